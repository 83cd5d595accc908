#include "platform/gdi/PixelStorage.h"

#include "platform/gdi/PixelPages.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// The large blocks in use, and the one kept for reuse. Like the handle
// table, this serves the process's one thread.
struct LargeBlocks {
    std::size_t inUse = 0;
    void* kept = nullptr;
    std::size_t keptSize = 0;

    void giveBackKept() noexcept
    {
        if (kept != nullptr) {
            unmapPixelPages(std::exchange(kept, nullptr), std::exchange(keptSize, 0));
        }
    }

    void* take(std::size_t bytes)
    {
        void* block = nullptr;
        if (kept != nullptr && keptSize == bytes) {
            block = std::exchange(kept, nullptr);
            keptSize = 0;
            // A fresh mapping would come zeroed; a kept block is cleared here.
            std::memset(block, 0, bytes);
        } else {
            giveBackKept();
            block = mapPixelPages(bytes);
        }
        if (block != nullptr) {
            ++inUse;
        }
        return block;
    }

    void giveBack(void* block, std::size_t bytes) noexcept
    {
        --inUse;
        giveBackKept();
        if (inUse == 0) {
            unmapPixelPages(block, bytes);
            return;
        }
        kept = block;
        keptSize = bytes;
    }
};

constinit LargeBlocks largeBlocks;

} // namespace

PixelStorage PixelStorage::allocate(std::size_t bytes)
{
    if (bytes == 0) {
        return {};
    }
    if (bytes >= largeBytes) {
        auto* block = static_cast<std::uint8_t*>(largeBlocks.take(bytes));
        return block != nullptr ? PixelStorage(block, bytes) : PixelStorage();
    }
    // The plain operator new, which a program that counts its heap replaces
    // together with operator delete.
    std::uint8_t* block = nullptr;
    try {
        block = static_cast<std::uint8_t*>(::operator new(bytes));
    } catch (const std::bad_alloc&) {
        return {};
    }
    std::memset(block, 0, bytes);
    return PixelStorage(block, bytes);
}

std::size_t PixelStorage::keptBytes()
{
    return largeBlocks.keptSize;
}

PixelStorage::PixelStorage(PixelStorage&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

PixelStorage& PixelStorage::operator=(PixelStorage&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void PixelStorage::release() noexcept
{
    if (data_ == nullptr) {
        return;
    }
    if (size_ >= largeBytes) {
        largeBlocks.giveBack(data_, size_);
    } else {
        ::operator delete(data_);
    }
    data_ = nullptr;
    size_ = 0;
}
