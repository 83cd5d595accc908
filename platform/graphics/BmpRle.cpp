#include "platform/graphics/BmpRle.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the stream writes: x from the left, the line counted from the
// bottom. Both only grow; past the right edge or the top nothing is drawn.
class RleCursor {
public:
    RleCursor(const std::vector<std::uint8_t>& table, const BgraImage& image)
        : table_(table), image_(image), width_(static_cast<unsigned>(image.width())),
          height_(static_cast<unsigned>(image.height()))
    {
    }

    bool done() const { return line_ >= height_; }

    // Draws count pixels whose colour indices come from index(i).
    template <typename Index> void put(unsigned count, Index index)
    {
        if (!done() && x_ < width_) {
            const unsigned end = std::min(width_, x_ + count);
            std::uint8_t* out = image_.row(static_cast<int>(height_ - 1 - line_)) + 4 * x_;
            for (unsigned i = 0; x_ + i < end; ++i, out += 4) {
                std::memcpy(out, &table_[4 * index(i)], 3);
            }
        }
        x_ = std::min(width_, x_ + count);
    }

    void endLine()
    {
        x_ = 0;
        line_ = std::min(height_, line_ + 1);
    }

    void move(unsigned dx, unsigned dy)
    {
        x_ = std::min(width_, x_ + dx);
        line_ = std::min(height_, line_ + dy);
    }

private:
    const std::vector<std::uint8_t>& table_;
    const BgraImage& image_;
    unsigned width_;
    unsigned height_;
    unsigned x_ = 0;
    unsigned line_ = 0;
};

} // namespace

void decodeRle(std::span<const std::uint8_t> stream, bool fourBits,
               const std::vector<std::uint8_t>& table, const BgraImage& image)
{
    RleCursor cursor(table, image);
    std::size_t at = 0;
    while (!cursor.done() && stream.size() - at >= 2) {
        const unsigned count = stream[at];
        const unsigned value = stream[at + 1];
        at += 2;
        if (count > 0) {
            // A run: one index, or in RLE4 two taken in turn.
            if (fourBits) {
                cursor.put(count, [&](unsigned i) { return i % 2 == 0 ? value >> 4 : value & 15; });
            } else {
                cursor.put(count, [&](unsigned) { return value; });
            }
            continue;
        }
        if (value == 0) {
            cursor.endLine();
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (stream.size() - at < 2) {
                return;
            }
            cursor.move(stream[at], stream[at + 1]);
            at += 2;
        } else {
            // Absolute mode: value indices as they stand, padded to a whole
            // 16-bit word; a stream cut short inside them draws those that
            // are there.
            const std::size_t bytes = fourBits ? (value + 1) / 2 : value;
            const std::size_t present = std::min(bytes, stream.size() - at);
            const unsigned drawn =
                fourBits ? std::min<unsigned>(value, static_cast<unsigned>(2 * present))
                         : static_cast<unsigned>(present);
            const std::uint8_t* indices = stream.data() + at;
            if (fourBits) {
                cursor.put(drawn, [&](unsigned i) {
                    return i % 2 == 0 ? indices[i / 2] >> 4 : indices[i / 2] & 15;
                });
            } else {
                cursor.put(drawn, [&](unsigned i) { return indices[i]; });
            }
            at += std::min(bytes + (bytes & 1), stream.size() - at);
        }
    }
}
