/*
 * Decodes a JPEG file into a picture turned the way its EXIF orientation asks. decodeJpegFile has
 * readFrame walk the segments as far as the first scan, so that the coding kind, the size limits
 * and the end marker are all checked before memory for the pixels is taken. The codec then fills
 * the image, applyOrientation turns it, and the finished bitmap is released to the caller.
 * Failures in the checks go through the shared error object, whose functions throw and do not
 * return.
 */
#include "platform/graphics/JpegDecoder.h"

#include "platform/graphics/BgraImage.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/FormatError.h"
#include "platform/graphics/PictureCodec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

const FormatError error("JPEG image");

[[noreturn]] void cutShort()
{
    error.notValid("the file is cut short");
}

// The sides are those of the stored picture, before any turning; firstScan is where the search for
// the end marker begins.
struct JpegFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Where the first scan's header starts.
    std::size_t firstScan = 0;
};

// Returns only for the three kinds that are decoded. The other cases need no break, since
// notSupported does not return. The caller passes only markers that isFrameMarker accepts, which
// leaves C9 to CF, without CC, for the default.
void checkFrameKind(std::uint8_t marker)
{
    switch (marker) {
    case 0xC0: // baseline
    case 0xC1: // extended sequential
    case 0xC2: // progressive
        return;
    case 0xC3:
        error.notSupported("lossless coding");
    case 0xC5:
    case 0xC6:
    case 0xC7:
        error.notSupported("hierarchical coding");
    default:
        error.notSupported("arithmetic coding");
    }
}

bool isFrameMarker(std::uint8_t marker)
{
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The frame header's fields, from the segments up to the first scan.
JpegFrame readFrame(std::span<const std::uint8_t> file)
{
    if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) {
        error.notValid("the file does not begin with a start-of-image marker");
    }
    JpegFrame frame;
    bool haveFrame = false;
    std::size_t at = 2;
    for (;;) {
        // The position never passes the end of the file, because each step forward is checked
        // first; the unsigned subtraction therefore cannot wrap.
        if (file.size() - at < 2) {
            cutShort();
        }
        if (file[at] != 0xFF) {
            error.notValid("no marker at byte " + std::to_string(at));
        }
        const std::uint8_t marker = file[at + 1];
        // A fill byte: move on by one only, since the next 0xFF may be the one that begins the
        // marker.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // None of these markers has a length after it, so the step at the loop's end would take
        // unrelated bytes for one.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 ||
            (marker >= 0xD0 && marker <= 0xD7)) {
            error.notValid("marker " + std::to_string(marker) + " before the first scan");
        }
        if (file.size() - at < 4) {
            cutShort();
        }
        const std::size_t length = std::size_t{file[at + 2]} << 8 | file[at + 3];
        if (length < 2) {
            error.notValid("a segment of length " + std::to_string(length));
        }
        // The length includes its own two bytes but not the marker's, hence the 2 taken off. It is
        // also what makes the step of 2 + length stay within the file.
        if (length > file.size() - at - 2) {
            cutShort();
        }
        if (marker == 0xDA) {
            if (!haveFrame) {
                error.notValid("a scan before the frame header");
            }
            frame.firstScan = at;
            return frame;
        }
        if (isFrameMarker(marker)) {
            if (haveFrame) {
                error.notValid("a second frame header");
            }
            checkFrameKind(marker);
            // Eight bytes hold the length (2), precision (1), height (2), width (2) and component
            // count (1). The reads below go up to at + 9, the last of these, so a shorter segment
            // must be refused first.
            if (length < 8) {
                error.notValid("the frame header is " + std::to_string(length) + " bytes");
            }
            const std::uint8_t precision = file[at + 4];
            frame.height = std::uint32_t{file[at + 5]} << 8 | file[at + 6];
            frame.width = std::uint32_t{file[at + 7]} << 8 | file[at + 8];
            const std::uint8_t components = file[at + 9];
            if (precision != 8) {
                error.notSupported(std::to_string(precision) + "-bit samples");
            }
            // JPEG lets a file leave the height 0 here and give it after the first scan. The image
            // is allocated from this header, so such a file cannot be handled.
            if (frame.height == 0) {
                error.notSupported("a height given after the first scan");
            }
            if (frame.width == 0) {
                error.notValid("the width is 0");
            }
            if (components != 1 && components != 3 && components != 4) {
                error.notSupported(std::to_string(components) + " colour components");
            }
            haveFrame = true;
        }
        at += 2 + length;
    }
}

// Entropy-coded data escapes every 0xFF it holds, so after the first scan
// the bytes FF D9 are the end marker and nothing else.
void requireEndMarker(std::span<const std::uint8_t> file, std::size_t from)
{
    static constexpr std::uint8_t endMarker[2] = {0xFF, 0xD9};
    // Starting at the first scan matters: an embedded thumbnail in an earlier segment may have an
    // end marker of its own, which would hide that the main picture is cut short.
    const auto end = std::search(file.begin() + static_cast<std::ptrdiff_t>(from), file.end(),
                                 std::begin(endMarker), std::end(endMarker));
    if (end == file.end()) {
        cutShort();
    }
}

} // namespace

// Orientations 5 to 8 swap the sides, so they build a new image and move it into the caller's; 2
// to 4 work in place. 1, or a number outside 1 to 8, leaves the picture as it is. Callers must ask
// for width and height again afterwards.
void applyOrientation(BgraImage& image, int orientation)
{
    const int width = image.width();
    const int height = image.height();
    const auto pixel = [](const BgraImage& in, int x, int y) {
        return in.row(y) + 4 * static_cast<std::size_t>(x);
    };
    if (orientation >= 5 && orientation <= 8) {
        // The sides swap: each output pixel (x, y) comes from a stored one.
        BgraImage turned(height, width);
        // The loops run over the output, whose height is the stored width: a stored picture of 640
        // by 480 gives rows 0 to 639 of 480 pixels each.
        for (int y = 0; y < width; ++y) {
            std::uint8_t* out = turned.row(y);
            for (int x = 0; x < height; ++x, out += 4) {
                int sx = 0;
                int sy = 0;
                switch (orientation) {
                case 5: // transposed
                    sx = y, sy = x;
                    break;
                case 6: // turned a quarter clockwise to view
                    // For a stored picture 3 wide and 2 high, output (0, 0) comes from stored (0,
                    // 1): the bottom left corner moves to the top left, as in a clockwise turn.
                    sx = y, sy = height - 1 - x;
                    break;
                case 7: // transposed the other way
                    sx = width - 1 - y, sy = height - 1 - x;
                    break;
                default: // 8: a quarter anticlockwise
                    // With the same 3 by 2 picture, output (0, 0) comes from stored (2, 0), the
                    // top right corner.
                    sx = width - 1 - y, sy = x;
                    break;
                }
                std::memcpy(out, pixel(image, sx, sy), 4);
            }
        }
        image = std::move(turned);
        return;
    }
    // Orientation 3 is in both conditions: a mirror and a flip together make a half turn.
    const bool mirrorLeftRight = orientation == 2 || orientation == 3;
    const bool flipTopBottom = orientation == 3 || orientation == 4;
    if (mirrorLeftRight) {
        for (int y = 0; y < height; ++y) {
            // Only half the row is walked, as each swap places two pixels. At width 5 the pairs
            // are 0 with 4 and 1 with 3, and the middle one stays; going on would undo the swaps.
            for (int x = 0; x < width / 2; ++x) {
                std::swap_ranges(pixel(image, x, y), pixel(image, x, y) + 4,
                                 pixel(image, width - 1 - x, y));
            }
        }
    }
    if (flipTopBottom) {
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(image.row(y), image.row(y) + image.stride(),
                             image.row(height - 1 - y));
        }
    }
}

std::shared_ptr<BitmapImage> decodeJpegFile(std::span<const std::uint8_t> file,
                                            const PictureLimits& limits)
{
    const JpegFrame frame = readFrame(file);
    // Must come before the image is made: the sides are still only the file's claim, and the
    // allocation below is sized from them.
    requireWithinLimits(frame.width, frame.height, limits, error);
    // Done ahead of decoding, so that a file without its end is refused as a whole and not shown
    // in part.
    requireEndMarker(file, frame.firstScan);

    BgraImage image(static_cast<int>(frame.width), static_cast<int>(frame.height));
    picture_codec::decodeJpeg(file, image, error);
    applyOrientation(image, readJpegOrientation(file));
    // The sides are taken from the image and not from the frame, because the turn may have
    // replaced it with one whose sides are swapped.
    clearFourthBytes(image.bits(), static_cast<std::size_t>(image.width()) *
                                       static_cast<std::size_t>(image.height()));
    return image.release();
}
