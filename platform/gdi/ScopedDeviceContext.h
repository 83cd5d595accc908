#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"

#include <optional>

// A device context held for a scope. When the scope ends, on every path,
// what it selected is put back and a context it owns is deleted, so neither
// a bitmap nor a font is left selected where it would refuse deletion.
class ScopedDeviceContext {
public:
    // Holds no context.
    ScopedDeviceContext() = default;
    // A new memory context, owned; holds none when it cannot be made.
    static ScopedDeviceContext create();
    // Owns a context made elsewhere, such as the one a paint hands out.
    static ScopedDeviceContext adopt(HDC dc);
    // Draws through a context that stays someone else's: only what this
    // selects is put back.
    static ScopedDeviceContext borrow(HDC dc);

    ScopedDeviceContext(ScopedDeviceContext&& other) noexcept;
    ScopedDeviceContext& operator=(ScopedDeviceContext&& other) noexcept;
    ScopedDeviceContext(const ScopedDeviceContext&) = delete;
    ScopedDeviceContext& operator=(const ScopedDeviceContext&) = delete;
    ~ScopedDeviceContext() { reset(); }

    HDC get() const { return dc_; }
    explicit operator bool() const { return static_cast<bool>(dc_); }

    // Selects an object (the null handle to select none). The first
    // selection of each kind remembers what it replaced, to put back at the
    // end. False, changing nothing, for an unknown object or without a
    // context.
    bool select(HBITMAP bitmap);
    bool select(HFONT font);

    // Puts back what was selected and lets go of the context, deleting it
    // when owned.
    void reset() noexcept;
    // Hands the context over as it is, its selections included: nothing is
    // put back and nothing deleted.
    HDC release() noexcept;

private:
    ScopedDeviceContext(HDC dc, bool owned) : dc_(dc), owned_(owned) {}

    HDC dc_;
    bool owned_ = false;
    std::optional<HBITMAP> replacedBitmap_;
    std::optional<HFONT> replacedFont_;
};
