#pragma once

// The system's header for a device-independent bitmap of 32 bits a pixel,
// rows top-down, each pixel blue, green, red and an unused byte: the layout
// of the window layer's pixels, so that they reach the system as they are,
// and a window read back arrives in whole words. Header-only, so that a
// helper program of the tests can use it without linking the platform.

#include <windows.h>

inline BITMAPINFO topDownBitmapInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
