#include "platform/gdi/HandleTable.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint32_t maxGeneration = (1u << 12) - 1;

} // namespace

constinit HandleTableStorage handleTableStorage;

void HandleTable::setLimit(std::size_t limit)
{
    limit_ = std::min(limit, maxSlots);
}

std::uint32_t HandleTable::add(std::unique_ptr<GdiObject> object)
{
    if (!object || live_ >= limit_) {
        return 0;
    }
    if (failAfter_ != SIZE_MAX && failAfter_-- == 0) {
        return 0;
    }
    try {
        std::uint32_t index = 0;
        if (freeSlots_.empty()) {
            // Room for what a window and a click hold at once, so that the
            // table does not grow while the program runs.
            if (slots_.capacity() == 0) {
                slots_.reserve(initialSlots);
            }
            slots_.emplace_back();
            slotCount_ = static_cast<std::uint32_t>(slots_.size());
            // The free list never holds more entries than there are slots;
            // growing it here keeps remove() from ever allocating.
            freeSlots_.reserve(slots_.capacity());
            index = static_cast<std::uint32_t>(slots_.size() - 1);
        } else {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        }
        Slot& slot = slots_[index];
        slot.kind = object->kind();
        slot.object = std::move(object);
        ++live_;
        return slot.generation << indexBits | (index + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

std::unique_ptr<GdiObject> HandleTable::remove(std::uint32_t value)
{
    if (findAny(value) == nullptr) {
        return nullptr;
    }
    const std::uint32_t index = (value & indexMask) - 1;
    Slot& slot = slots_[index];
    std::unique_ptr<GdiObject> object = std::move(slot.object);
    slot.generation = slot.generation == maxGeneration ? 1 : slot.generation + 1;
    freeSlots_.push_back(index);
    --live_;
    noteStateChange();
    return object;
}
