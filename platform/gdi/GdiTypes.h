#pragma once

#include <cstdint>

// The plain types of the graphics interface: colour references, handles and
// the headers that describe a device-independent bitmap.

// A colour reference, 0x00BBGGRR in its plain form. The top byte selects how
// the rest is read: 0 a red/green/blue triple, 1 an index into the device
// context's palette (low 16 bits), 2 a triple matched against the palette.
using COLORREF = std::uint32_t;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

constexpr COLORREF RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 |
           static_cast<COLORREF>(blue) << 16;
}
constexpr std::uint8_t GetRValue(COLORREF c)
{
    return static_cast<std::uint8_t>(c);
}
constexpr std::uint8_t GetGValue(COLORREF c)
{
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t GetBValue(COLORREF c)
{
    return static_cast<std::uint8_t>(c >> 16);
}
constexpr COLORREF PALETTEINDEX(std::uint16_t index)
{
    return 0x01000000u | index;
}

// A handle names one object in the process's handle table. Each kind of
// object has a handle type of its own, so that a device context cannot be
// passed where a bitmap is meant. The value 0 is the null handle.
template <typename Kind> struct GdiHandle {
    std::uint32_t value = 0;

    explicit operator bool() const { return value != 0; }
    friend bool operator==(GdiHandle, GdiHandle) = default;
};

struct BitmapKind;
struct DeviceContextKind;
struct FontKind;
using HBITMAP = GdiHandle<BitmapKind>;
using HDC = GdiHandle<DeviceContextKind>;
using HFONT = GdiHandle<FontKind>;

struct POINT {
    int x = 0;
    int y = 0;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The information header of a device-independent bitmap, as a bitmap file
// stores it. A positive height means the rows are stored bottom-up.
struct BITMAPINFOHEADER {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
};

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr unsigned DIB_RGB_COLORS = 0;

// What GetObject tells about a bitmap.
struct BITMAP {
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    int bmPlanes = 1;
    int bmBitsPixel = 0;
    void* bmBits = nullptr;
};

// Raster operations that PatBlt and BitBlt know.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020u;
inline constexpr std::uint32_t BLACKNESS = 0x00000042u;
inline constexpr std::uint32_t WHITENESS = 0x00FF0062u;
