#include "platform/graphics/PictureScaling.h"

#include "platform/classes/Exception.h"
#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TBitmap.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// How the source's columns (or rows) fall into the target's. In units of
// 1 / target of a source pixel, source pixel i covers [i * target,
// (i + 1) * target) and target pixel t covers [t * source, (t + 1) *
// source); shrinking, a source pixel meets one target pixel or two.
struct Share {
    int first = 0;                 // the target pixel it falls in first
    std::uint32_t firstWeight = 0; // the part of it there; the rest, if any, is in first + 1
};

std::vector<Share> shares(int source, int target)
{
    std::vector<Share> result(static_cast<std::size_t>(source));
    for (int i = 0; i < source; ++i) {
        const std::uint64_t start = std::uint64_t(i) * std::uint64_t(target);
        const std::uint64_t end = start + std::uint64_t(target);
        const auto first = static_cast<int>(start / std::uint64_t(source));
        const std::uint64_t boundary = std::uint64_t(first + 1) * std::uint64_t(source);
        result[static_cast<std::size_t>(i)] = {
            first, static_cast<std::uint32_t>(std::min(end, boundary) - start)};
    }
    return result;
}

} // namespace

ScaledSize sizeToFit(int width, int height, int boxWidth, int boxHeight)
{
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) {
        return {};
    }
    if (width <= boxWidth && height <= boxHeight) {
        return {width, height};
    }
    const auto rounded = [](std::int64_t numerator, std::int64_t denominator) {
        return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
    };
    // Whichever side shrinks more binds: boxWidth / width against
    // boxHeight / height, crosswise in whole numbers.
    if (std::int64_t{boxWidth} * height <= std::int64_t{boxHeight} * width) {
        const int scaled = rounded(std::int64_t{height} * boxWidth, width);
        return {boxWidth, std::clamp(scaled, 1, boxHeight)};
    }
    const int scaled = rounded(std::int64_t{width} * boxHeight, height);
    return {std::clamp(scaled, 1, boxWidth), boxHeight};
}

void scaleByArea(const PixelSurface& source, const PixelSurface& target)
{
    const int sourceWidth = source.width;
    const int sourceHeight = source.height;
    const int width = target.width;
    const int height = target.height;
    if (width <= 0 || height <= 0 || width > sourceWidth || height > sourceHeight) {
        return;
    }
    const std::vector<Share> columns = shares(sourceWidth, width);
    const std::vector<Share> rows = shares(sourceHeight, height);
    const std::uint64_t total = std::uint64_t(sourceWidth) * std::uint64_t(sourceHeight);
    const auto channels = static_cast<std::size_t>(width) * 3;
    // One source row summed across, and the target row it adds to with the
    // next one, which the source row may reach into.
    std::vector<std::uint64_t> across(channels);
    std::vector<std::uint64_t> current(channels, 0);
    std::vector<std::uint64_t> next(channels, 0);
    int currentRow = 0;

    const auto emit = [&](int y) {
        for (int x = 0; x < width; ++x) {
            const std::uint64_t* sum = &current[3 * static_cast<std::size_t>(x)];
            const auto channel = [&](int c) {
                return static_cast<std::uint8_t>((sum[c] + total / 2) / total);
            };
            // Blue, green, red in memory order: channel 0 is blue.
            target.setPixel(x, y, RGB(channel(2), channel(1), channel(0)));
        }
    };

    for (int sy = 0; sy < sourceHeight; ++sy) {
        std::fill(across.begin(), across.end(), 0);
        const std::uint8_t* pixel = source.at(0, sy);
        for (int sx = 0; sx < sourceWidth; ++sx, pixel += source.bytesPerPixel) {
            const Share& share = columns[static_cast<std::size_t>(sx)];
            const std::uint32_t rest = static_cast<std::uint32_t>(width) - share.firstWeight;
            std::uint64_t* first = &across[3 * static_cast<std::size_t>(share.first)];
            for (int c = 0; c < 3; ++c) {
                first[c] += std::uint64_t{pixel[c]} * share.firstWeight;
            }
            if (rest != 0) {
                for (int c = 0; c < 3; ++c) {
                    first[3 + c] += std::uint64_t{pixel[c]} * rest;
                }
            }
        }
        const Share& share = rows[static_cast<std::size_t>(sy)];
        const std::uint32_t rest = static_cast<std::uint32_t>(height) - share.firstWeight;
        for (std::size_t i = 0; i < channels; ++i) {
            current[i] += across[i] * share.firstWeight;
            next[i] += across[i] * rest;
        }
        // The row is whole once the next source row starts in the next
        // target row, or there is none.
        const bool last = sy + 1 == sourceHeight;
        if (last || rows[static_cast<std::size_t>(sy) + 1].first != currentRow) {
            emit(currentRow);
            ++currentRow;
            std::swap(current, next);
            std::fill(next.begin(), next.end(), 0);
        }
    }
}

std::unique_ptr<TBitmap> ScaleBitmap(const TBitmap& source, int width, int height)
{
    auto result = std::make_unique<TBitmap>();
    const PixelSurface* from = bitmapPixels(source.Handle());
    if (from == nullptr) {
        return result;
    }
    if (width <= 0 || height <= 0 || width > from->width || height > from->height) {
        throw EInvalidOperation("Cannot scale a bitmap of " + std::to_string(from->width) + " x " +
                                std::to_string(from->height) + " pixels to " +
                                std::to_string(width) + " x " + std::to_string(height));
    }
    result->SetSize(width, height);
    // The new bitmap shares its image with nobody and has no canvas yet, so
    // its pixels may be written directly.
    const PixelSurface* to = bitmapPixels(result->Handle());
    if (to == nullptr) {
        throw EOutOfResources("Out of system resources: no bitmap for a scaled picture");
    }
    scaleByArea(*from, *to);
    return result;
}
