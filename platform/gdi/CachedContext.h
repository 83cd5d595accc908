#pragma once

#include "platform/gdi/DeviceContextObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/HandleTable.h"

#include <cstdint>

// A device context's handle with the context it names kept beside it, for
// a caller that makes many pixel calls through one context. The handle is
// looked up again only after some graphics object has been removed, the one
// event that can end the context, so a deleted context is never reached
// through it, nor another one that reuses its slot.
class CachedContext {
public:
    CachedContext() = default;
    explicit CachedContext(HDC dc) : dc_(dc) {}

    // The context, or null for an unknown handle.
    const DeviceContextObject* get()
    {
        if (seenRemovals_ != HandleTable::instance().removalCount()) {
            lookUp();
        }
        return context_;
    }

private:
    void lookUp()
    {
        context_ = HandleTable::instance().find<DeviceContextObject>(dc_.value);
        // An unknown handle is looked up again next time: a handle never
        // issued yet could be issued meanwhile without any removal.
        seenRemovals_ = context_ != nullptr ? HandleTable::instance().removalCount() : notSeen;
    }

    static constexpr std::uint64_t notSeen = UINT64_MAX;

    HDC dc_;
    const DeviceContextObject* context_ = nullptr;
    std::uint64_t seenRemovals_ = notSeen;
};
