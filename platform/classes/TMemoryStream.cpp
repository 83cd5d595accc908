#include "platform/classes/TMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

TMemoryStream::TMemoryStream(std::vector<std::uint8_t> bytes)
    : owned_(std::move(bytes)), bytes_(owned_)
{
}

TMemoryStream TMemoryStream::View(std::span<const std::uint8_t> bytes)
{
    TMemoryStream stream;
    stream.bytes_ = bytes;
    return stream;
}

TMemoryStream::TMemoryStream(TMemoryStream&& other) noexcept
    : owned_(std::move(other.owned_)), position_(other.position_)
{
    // A moved vector keeps its buffer, so an owned span stays valid; a view
    // is copied as it is.
    bytes_ = owned_.empty() ? other.bytes_ : std::span<const std::uint8_t>(owned_);
    // The other stream is left empty rather than viewing bytes it no longer
    // owns.
    other.owned_.clear();
    other.bytes_ = {};
    other.position_ = 0;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count)
{
    const std::size_t n = std::min(count, bytes_.size() - position_);
    if (n > 0) {
        std::memcpy(buffer, bytes_.data() + position_, n);
    }
    position_ += n;
    return n;
}

void TMemoryStream::SetPosition(std::size_t position)
{
    position_ = std::min(position, bytes_.size());
}
