/*
 * Gathers a window's state from the system into one plain struct, and offers small probes for its
 * pixels, focus and message queue. Handles arrive as integers and are turned back into HWND at
 * each call. windowFacts takes a snapshot, so it has to be called again after the window changes.
 */
#include "tests/support/WinWindowFacts.h"

#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

namespace testing_support {

namespace {

HWND handleOf(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}

std::string utf8Title(HWND window)
{
    wchar_t title[512] = {};
    // The count includes the terminator, so a title is cut at 511 characters. Zero means an empty
    // title as well as a failure, and both give an empty string.
    const int length = GetWindowTextW(window, title, 512);
    if (length <= 0) {
        return {};
    }
    return wide_text::toBytes(std::wstring_view(title, static_cast<std::size_t>(length)));
}

} // namespace

WindowFacts windowFacts(std::uintptr_t native)
{
    HWND window = handleOf(native);
    WindowFacts facts;
    facts.exists = IsWindow(window) != FALSE;
    // For a handle that names no window, every other field keeps its default.
    if (!facts.exists) {
        return facts;
    }
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    facts.visible = (style & WS_VISIBLE) != 0;
    facts.enabled = IsWindowEnabled(window) != FALSE;
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a mere border
    // would pass a test against zero.
    facts.caption = (style & WS_CAPTION) == WS_CAPTION;
    facts.systemMenu = (style & WS_SYSMENU) != 0;
    facts.sizeable = (style & WS_THICKFRAME) != 0;
    facts.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
    facts.maximizeBox = (style & WS_MAXIMIZEBOX) != 0;
    facts.dialogFrame = (extended & WS_EX_DLGMODALFRAME) != 0;
    facts.taskbarButton = (extended & WS_EX_APPWINDOW) != 0;
    // These are sent, so the window's own procedure answers before the call returns.
    facts.hasOwnIcon = SendMessageW(window, WM_GETICON, ICON_BIG, 0) != 0 ||
                       SendMessageW(window, WM_GETICON, ICON_SMALL, 0) != 0;
    facts.hasClassIcon = GetClassLongPtrW(window, GCLP_HICON) != 0;
    facts.owner = reinterpret_cast<std::uintptr_t>(GetWindow(window, GW_OWNER));
    RECT outer{};
    GetWindowRect(window, &outer);
    facts.outerLeft = outer.left;
    facts.outerTop = outer.top;
    facts.outerRight = outer.right;
    facts.outerBottom = outer.bottom;
    RECT client{};
    GetClientRect(window, &client);
    facts.clientWidth = client.right - client.left;
    facts.clientHeight = client.bottom - client.top;
    facts.titleUtf8 = utf8Title(window);
    return facts;
}

std::uint32_t windowPixel(std::uintptr_t native, int x, int y)
{
    HWND window = handleOf(native);
    HDC dc = GetDC(window);
    // A point outside the visible client gives CLR_INVALID, 0xFFFFFFFF, which is no colour.
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

bool hasKeyboardFocus(std::uintptr_t window)
{
    return GetFocus() == handleOf(window);
}

void postToWindow(std::uintptr_t window, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam)
{
    // Returns at once; the message is handled when the window's thread next fetches it.
    PostMessageW(handleOf(window), message, wParam, lParam);
}

} // namespace testing_support
