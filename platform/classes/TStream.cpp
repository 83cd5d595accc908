/*
 * Builds all-or-nothing reads on the virtual Read, Size and Position. ReadBuffer, Skip and
 * ReadView compare the request with Remaining before they move, and the number reads go through
 * ReadBuffer, so a short input raises EReadError.
 */
#include "platform/classes/TStream.h"

#include "platform/classes/Exception.h"
#include "platform/classes/LittleEndian.h"

#include <string>

namespace {

[[noreturn]] void throwShortRead(std::size_t wanted, std::size_t left)
{
    throw EReadError("Stream read error: " + std::to_string(wanted) + " bytes wanted, " +
                     std::to_string(left) + " left");
}

} // namespace

void TStream::ReadBuffer(void* buffer, std::size_t count)
{
    // Checking first keeps the position where it was on failure.
    const std::size_t left = Remaining();
    if (count > left) {
        throwShortRead(count, left);
    }
    Read(buffer, count);
}

void TStream::Skip(std::size_t count)
{
    const std::size_t left = Remaining();
    if (count > left) {
        throwShortRead(count, left);
    }
    SetPosition(Position() + count);
}

std::span<const std::uint8_t> TStream::ReadView(std::size_t count,
                                                std::vector<std::uint8_t>& storage)
{
    // An empty stream in memory may give null as well; the copying path then gives the same
    // results.
    if (const std::uint8_t* memory = Memory()) {
        const std::size_t at = Position();
        // The start is taken before this moves the position: at 4, a count of 3 views bytes 4 to 6
        // and leaves the position at 7.
        Skip(count);
        return {memory + at, count};
    }
    const std::size_t left = Remaining();
    if (count > left) {
        throwShortRead(count, left);
    }
    storage.resize(count);
    Read(storage.data(), count);
    // The span refers to the caller's storage, so resizing that ends the view.
    return storage;
}

std::uint8_t TStream::ReadByte()
{
    std::uint8_t value = 0;
    ReadBuffer(&value, 1);
    return value;
}

std::uint16_t TStream::ReadUInt16()
{
    std::uint8_t bytes[2];
    ReadBuffer(bytes, sizeof bytes);
    return little_endian::u16(bytes, 0);
}

std::uint32_t TStream::ReadUInt32()
{
    std::uint8_t bytes[4];
    ReadBuffer(bytes, sizeof bytes);
    return little_endian::u32(bytes, 0);
}

std::int32_t TStream::ReadInt32()
{
    return static_cast<std::int32_t>(ReadUInt32());
}
