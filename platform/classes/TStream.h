#pragma once

#include "platform/classes/TObject.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A readable sequence of bytes with a position. Readers of binary data use
// ReadBuffer, which either delivers every byte asked for or raises
// EReadError, so a short input can never be mistaken for data.
class TStream : public TObject {
public:
    // Reads up to count bytes; returns how many were read.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Size() const = 0;
    virtual std::size_t Position() const = 0;
    virtual void SetPosition(std::size_t position) = 0;

    std::size_t Remaining() const { return Size() - Position(); }

    // The stream's bytes, for a stream held in memory; null otherwise.
    // Readers use it to look at data in place instead of copying it.
    virtual const std::uint8_t* Memory() const { return nullptr; }
    // The next count bytes, in place for a stream in memory, copied into
    // storage otherwise; the position moves past them. Raises EReadError
    // where fewer are left.
    std::span<const std::uint8_t> ReadView(std::size_t count, std::vector<std::uint8_t>& storage);

    void ReadBuffer(void* buffer, std::size_t count);
    // Moves the position on by count bytes, raising EReadError where fewer
    // are left.
    void Skip(std::size_t count);

    std::uint8_t ReadByte();
    // Numbers are stored little-endian.
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32();

    std::string_view ClassName() const override { return "TStream"; }
};
