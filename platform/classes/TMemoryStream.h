#pragma once

#include "platform/classes/TStream.h"

#include <cstdint>
#include <span>
#include <vector>

// A stream over bytes held in memory. It either owns a copy of its bytes or,
// for data that outlives it (an embedded resource), only views them.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes);
    // Views bytes owned elsewhere; they must outlive the stream.
    static TMemoryStream View(std::span<const std::uint8_t> bytes);

    TMemoryStream(TMemoryStream&& other) noexcept;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Size() const override { return bytes_.size(); }
    std::size_t Position() const override { return position_; }
    void SetPosition(std::size_t position) override;

    const std::uint8_t* Memory() const override { return bytes_.data(); }

    std::string_view ClassName() const override { return "TMemoryStream"; }

private:
    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
