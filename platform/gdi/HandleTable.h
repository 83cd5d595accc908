#pragma once

#include "platform/gdi/GdiObject.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// The process's table of graphics objects. Like any graphics system it
// limits how many objects a process may hold at once; creating one more
// fails, and the classes above turn that failure into EOutOfResources.
// Tests lower the limit to make such failures happen for real.
//
// A handle value carries a slot index in its low 20 bits and the slot's
// generation above them, so a stale handle to a reused slot is refused.
class HandleTable {
    static constexpr unsigned indexBits = 20;
    static constexpr std::uint32_t indexMask = (1u << indexBits) - 1;
    static constexpr std::size_t initialSlots = 64;

public:
    static constexpr std::size_t defaultLimit = 10'000;
    static constexpr std::size_t maxSlots = (std::size_t{1} << indexBits) - 1;

    constexpr HandleTable() = default;

    static HandleTable& instance();

    // Returns the new handle value, or 0 when the limit is reached.
    std::uint32_t add(std::unique_ptr<GdiObject> object);
    // Returns the object, or nullptr for an unknown handle value.
    std::unique_ptr<GdiObject> remove(std::uint32_t value);

    template <typename Object> [[gnu::always_inline]] Object* find(std::uint32_t value) const
    {
        const std::uint32_t index = (value & indexMask) - 1;
        if (index >= slotCount_) {
            return nullptr;
        }
        const Slot& slot = slots_.data()[index];
        // An empty slot's generation never matches a live handle's.
        if (slot.generation != value >> indexBits || slot.kind != Object::objectKind) {
            return nullptr;
        }
        return static_cast<Object*>(slot.object.get());
    }

    std::size_t liveCount() const { return live_; }
    // Counts every event that can end an object or move what a device
    // context draws on: an object removed, a bitmap selected, a context's
    // clip or origin changed. Whatever was learnt from a context (where its
    // pixels lie, what may be drawn) holds while this count stands still;
    // a bitmap's pixels never move while it lives. It never wraps in
    // practice: 64 bits at one event a nanosecond last centuries.
    std::uint64_t stateCount() const { return state_; }
    void noteStateChange() { ++state_; }
    std::size_t limit() const { return limit_; }
    // The limit applies to creations from now on; objects beyond it stay.
    void setLimit(std::size_t limit);
    // For fault tests: after this many more successful creations, the next
    // one fails as if the limit were reached; once, then all is as before.
    void failCreationAfter(std::size_t successes) { failAfter_ = successes; }

private:
    // The kind sits beside the generation, so that a look-up checks both
    // without reaching into the object.
    struct Slot {
        std::uint32_t generation = 1;
        GdiObjectKind kind = GdiObjectKind::Bitmap;
        std::unique_ptr<GdiObject> object;
    };

    GdiObject* findAny(std::uint32_t value) const
    {
        const std::uint32_t index = (value & indexMask) - 1;
        if (index >= slotCount_) {
            return nullptr;
        }
        const Slot& slot = slots_[index];
        return slot.generation == value >> indexBits ? slot.object.get() : nullptr;
    }

    std::vector<Slot> slots_;
    std::uint32_t slotCount_ = 0; // slots_.size(), kept for the look-up
    std::vector<std::uint32_t> freeSlots_;
    std::size_t live_ = 0;
    std::uint64_t state_ = 0;
    std::size_t limit_ = defaultLimit;
    // Creations left before the injected failure; the largest value for none.
    std::size_t failAfter_ = SIZE_MAX;
};

// The table is never destroyed: whatever holds graphics objects until the
// process ends may release them during its exit, in any order. Constant
// initialisation makes it exist before anything runs, and reaching it costs
// no check.
union HandleTableStorage {
    HandleTable table;
    constexpr HandleTableStorage() : table() {}
    ~HandleTableStorage() {}
};
extern constinit HandleTableStorage handleTableStorage;

inline HandleTable& HandleTable::instance()
{
    return handleTableStorage.table;
}
