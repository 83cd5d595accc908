#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

// The plain types of windows and messages.

// A window handle. The windows live in a table of their own, outside the
// graphics-handle quota; 0 is the null window.
struct HWND {
    std::uint32_t value = 0;

    explicit operator bool() const { return value != 0; }
    friend bool operator==(HWND, HWND) = default;
};

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct MSG {
    HWND hwnd;
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_ACTIVATE = 0x0006;
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_SYSKEYDOWN = 0x0104;
inline constexpr unsigned WM_SYSKEYUP = 0x0105;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
// Files dropped on a window; wParam is the drop's HDROP.
inline constexpr unsigned WM_DROPFILES = 0x0233;
// The window layer's own, sent while a drag carrying files is over a
// window that takes them: lParam points to a DROPQUERY to fill in.
inline constexpr unsigned WM_QUERYDROP = 0x03F0;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_CAPTURECHANGED = 0x0215;
// A top-level window is now on a screen of another density: the dots per
// inch in both halves of wParam's low 32 bits (x in the low 16, y in the
// next). The window has already been given its place there; it is to fit
// its content to the density, and its client to the content.
inline constexpr unsigned WM_DPICHANGED = 0x02E0;
// Sent before such a move: wParam the new density, lParam a SIZE* that the
// window fills with the client size it will take there (the system's own
// message carries the outer size; the window layer deals in clients).
// Nonzero when the window has answered.
inline constexpr unsigned WM_GETDPISCALEDSIZE = 0x02E4;

// WM_ACTIVATE's wParam.
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;

inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_MENU = 0x12; // Alt
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_F4 = 0x73;

constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(static_cast<std::uint16_t>(low) |
                               static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16);
}
constexpr int LOWORD(WPARAM w)
{
    return static_cast<int>(w & 0xFFFF);
}

// Mouse positions travel in lParam: x in the low 16 bits, y in the next 16,
// both signed.
constexpr LPARAM MAKELPARAM(int x, int y)
{
    return static_cast<LPARAM>(static_cast<std::uint16_t>(x) |
                               static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}
constexpr int GET_X_LPARAM(LPARAM l)
{
    return static_cast<std::int16_t>(l & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM l)
{
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}
