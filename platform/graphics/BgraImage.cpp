/*
 * Makes a 32-bit section whose pixels a decoder writes through a raw pointer, then passes its
 * ownership on as a shared BitmapImage. The two free functions finish such pixels by leaving their
 * fourth byte 0.
 */
#include "platform/graphics/BgraImage.h"

#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"

#include <string>
#include <utility>

BgraImage::BgraImage(int width, int height) : width_(width), height_(height)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, which row() relies on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP handle = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle) {
        throw EOutOfResources("Out of system resources: no bitmap of " + std::to_string(width) +
                              " x " + std::to_string(height) + " pixels");
    }
    try {
        image_ = std::make_shared<BitmapImage>(handle, width, height);
    } catch (...) {
        // Until the BitmapImage exists, nothing else owns the handle.
        DeleteObject(handle);
        throw;
    }
    bits_ = static_cast<std::uint8_t*>(bits);
}

std::shared_ptr<BitmapImage> BgraImage::release()
{
    // The pointer goes too, since the pixels now live only as long as the receiver keeps them.
    bits_ = nullptr;
    return std::exchange(image_, nullptr);
}

void composeOverWhite(std::uint8_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        const unsigned alpha = pixels[3];
        if (alpha != 255) {
            // Black at alpha 128 becomes (0 + 255 * 127 + 127) / 255 = 127.
            const unsigned white = 255 * (255 - alpha);
            for (int channel = 0; channel < 3; ++channel) {
                pixels[channel] =
                    static_cast<std::uint8_t>((pixels[channel] * alpha + white + 127) / 255);
            }
        }
        pixels[3] = 0;
    }
}

void clearFourthBytes(std::uint8_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        pixels[4 * i + 3] = 0;
    }
}
