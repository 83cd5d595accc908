/*
 * Keeps a device context together with the bitmap and font that its first selections displaced.
 * Both select overloads go through selectInto, which judges success by the context's own record.
 * The reset method puts the displaced objects back before it deletes an owned context, while
 * release forgets them and hands out the bare handle. A move leaves its source with a null handle,
 * so the source's destructor has nothing to undo.
 */
#include "platform/gdi/ScopedDeviceContext.h"

#include "platform/gdi/DeviceContextObject.h"
#include "platform/gdi/HandleTable.h"

#include <utility>

namespace {

const DeviceContextObject* findContext(HDC dc)
{
    return HandleTable::instance().find<DeviceContextObject>(dc.value);
}

// Selects through SelectObject, which answers null both for "none was
// selected" and for a refusal; the context's own record tells them apart.
template <typename Handle, typename Current>
bool selectInto(HDC dc, Handle object, std::optional<Handle>& replaced, Current current)
{
    const DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return false;
    }
    const Handle before = current(*context);
    SelectObject(dc, object);
    if (current(*context) != object) {
        return false;
    }
    // Only the first displaced object is kept: selecting A and then B over an original O leaves O
    // here, so reset returns to O, not A. A stored null handle still counts as a value and means
    // that nothing was selected before.
    if (!replaced) {
        replaced = before;
    }
    return true;
}

} // namespace

ScopedDeviceContext ScopedDeviceContext::create()
{
    return ScopedDeviceContext(CreateCompatibleDC(HDC{}), true);
}

ScopedDeviceContext ScopedDeviceContext::adopt(HDC dc)
{
    return ScopedDeviceContext(dc, true);
}

ScopedDeviceContext ScopedDeviceContext::borrow(HDC dc)
{
    return ScopedDeviceContext(dc, false);
}

ScopedDeviceContext::ScopedDeviceContext(ScopedDeviceContext&& other) noexcept
    : dc_(std::exchange(other.dc_, HDC{})), owned_(other.owned_),
      replacedBitmap_(std::exchange(other.replacedBitmap_, std::nullopt)),
      replacedFont_(std::exchange(other.replacedFont_, std::nullopt))
{
}

ScopedDeviceContext& ScopedDeviceContext::operator=(ScopedDeviceContext&& other) noexcept
{
    if (this != &other) {
        // The context held so far must be restored and let go before the members are overwritten,
        // or its handle would be lost.
        reset();
        dc_ = std::exchange(other.dc_, HDC{});
        owned_ = other.owned_;
        replacedBitmap_ = std::exchange(other.replacedBitmap_, std::nullopt);
        replacedFont_ = std::exchange(other.replacedFont_, std::nullopt);
    }
    return *this;
}

bool ScopedDeviceContext::select(HBITMAP bitmap)
{
    return selectInto(dc_, bitmap, replacedBitmap_,
                      [](const DeviceContextObject& c) { return c.bitmapHandle; });
}

bool ScopedDeviceContext::select(HFONT font)
{
    return selectInto(dc_, font, replacedFont_,
                      [](const DeviceContextObject& c) { return c.fontHandle; });
}

void ScopedDeviceContext::reset() noexcept
{
    if (dc_) {
        if (replacedFont_) {
            SelectObject(dc_, *replacedFont_);
        }
        if (replacedBitmap_) {
            SelectObject(dc_, *replacedBitmap_);
        }
        if (owned_) {
            DeleteDC(dc_);
        }
    }
    release();
}

HDC ScopedDeviceContext::release() noexcept
{
    replacedBitmap_.reset();
    replacedFont_.reset();
    return std::exchange(dc_, HDC{});
}
