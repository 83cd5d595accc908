#pragma once

#include "platform/classes/TStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

// A stream that does not show its bytes (as a file's stream would not), so
// that readers must copy what they keep.
class OpaqueStream : public TStream {
public:
    explicit OpaqueStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t count) override
    {
        const std::size_t n = std::min(count, bytes_.size() - position_);
        if (n > 0) {
            std::memcpy(buffer, bytes_.data() + position_, n);
        }
        position_ += n;
        return n;
    }
    std::size_t Size() const override { return bytes_.size(); }
    std::size_t Position() const override { return position_; }
    void SetPosition(std::size_t position) override
    {
        position_ = std::min(position, bytes_.size());
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace testing_support
