#pragma once

#include "platform/gdi/Gdi.h"

namespace testing_support {

// A memory context with a bitmap of its own selected, both released at the
// end of a test.
struct MemorySurface {
    HDC dc = CreateCompatibleDC(HDC{});
    HBITMAP bitmap;

    explicit MemorySurface(HBITMAP b) : bitmap(b) { SelectObject(dc, bitmap); }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;
    ~MemorySurface()
    {
        SelectObject(dc, HBITMAP{});
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// A 24-bit section, bottom-up for a positive height and top-down for a
// negative one; its pixels' address in bits, where given.
inline HBITMAP makeSection24(int width, int height, void** bits = nullptr)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = 24;
    return CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

} // namespace testing_support
