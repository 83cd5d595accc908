#pragma once

#include <cstddef>
#include <cstdint>

// The zero-filled memory that holds one bitmap's pixels.
//
// Small blocks come from the heap. Large ones, from one huge page (2 MiB)
// up, come straight from the system (PixelPages.h), whose pages arrive
// zeroed. On Linux it is asked to back them with huge pages: each row of a
// photo-sized picture lies on a page of its own, and a walk down a column of
// a few thousand rows, as the click makes, would otherwise touch more pages
// than the processor's address cache holds.
//
// A large block given back while other large blocks are in use is kept for
// the next large block of its size rather than unmapped. The click makes
// exactly such a pair: it gives back picture C's previous image when it
// assigns the new one, and wants a new one of the same size at the next
// click; reusing it spares mapping, faulting and clearing that much memory
// anew, or waiting while the system assembles huge pages. At most one block
// is kept: keeping another, or making a large block of another size, gives
// the kept one back first, and so does giving back the last large block in
// use, so nothing is kept once the pictures have gone.
class PixelStorage {
public:
    static constexpr std::size_t largeBytes = std::size_t{2} << 20;

    PixelStorage() = default;
    // Zero-filled; empty when the memory cannot be had.
    static PixelStorage allocate(std::size_t bytes);

    PixelStorage(PixelStorage&& other) noexcept;
    PixelStorage& operator=(PixelStorage&& other) noexcept;
    PixelStorage(const PixelStorage&) = delete;
    PixelStorage& operator=(const PixelStorage&) = delete;
    ~PixelStorage() { release(); }

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

    // The size of the large block kept for reuse, 0 for none.
    static std::size_t keptBytes();

private:
    PixelStorage(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    void release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
