// The Windows display's windows: top-level windows of the right kind made
// of the program's class, shown, hidden, focused, resized and destroyed, the
// finished pixels shown in them, the application's window that owns them,
// and the system's message box. The system's own handling stays for what it
// does best: moving the window, its system menu, and Alt+F4, which it turns
// into a close request like the close button.

#include "platform/user/DisplayPrivateWindows.h"

#include "platform/gdi/SystemLibraryWindows.h"
#include "platform/gdi/TopDownBitmapInfoWindows.h"
#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <algorithm>

namespace {

HWND handleOf(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}

std::uintptr_t numberOf(HWND window)
{
    return reinterpret_cast<std::uintptr_t>(window);
}

// The frame of a dialog: caption and close button, no minimise or maximise
// box, not sizeable; the modal frame leaves the icon out of the caption.
DWORD styleOf(const TopLevelWindowParams& params)
{
    return params.dialog ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW;
}

// An owned window has no taskbar button: the application's window, its
// owner, has the program's. Only where that window could not be made does a
// window have a button of its own.
DWORD extendedStyleOf(const TopLevelWindowParams& params, HWND owner)
{
    DWORD style = params.dialog ? WS_EX_DLGMODALFRAME : 0;
    if (owner == nullptr) {
        style |= WS_EX_APPWINDOW;
    }
    // What DragAcceptFiles sets, without loading shell32 at start-up: the
    // system then sends the window WM_DROPFILES.
    if (params.acceptsFiles) {
        style |= WS_EX_ACCEPTFILES;
    }
    return style;
}

// A function of USER32 that older systems lack, looked up rather than
// imported, so that the program still starts on them; null where it is
// missing.
template <typename Function> Function userFunction(const char* name)
{
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    return user != nullptr ? system_library::function<Function>(user, name) : nullptr;
}

// Windows 10, version 1607, and later.
using DpiForWindow = UINT(WINAPI*)(HWND);
using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// The icon from its pixels: a 32-bit colour image with its alpha, and an
// empty mask, which the alpha makes unused.
HICON iconOf(const TopLevelWindowParams& params)
{
    const int width = params.iconWidth;
    const int height = params.iconHeight;
    if (width <= 0 || height <= 0 ||
        params.iconArgb.size() !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return nullptr;
    }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = width;
    header.bV5Height = -height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HICON icon = nullptr;
    if (colour != nullptr && mask != nullptr && bits != nullptr) {
        std::copy(params.iconArgb.begin(), params.iconArgb.end(),
                  static_cast<std::uint32_t*>(bits));
        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmMask = mask;
        info.hbmColor = colour;
        icon = CreateIconIndirect(&info);
    }
    if (colour != nullptr) {
        DeleteObject(colour);
    }
    if (mask != nullptr) {
        DeleteObject(mask);
    }
    return icon;
}

} // namespace

void display_windows::showErrorBox(std::uintptr_t owner, const std::string& captionUtf8,
                                   const std::string& textUtf8)
{
    // Owned, the box keeps its owner disabled while it shows, so that no
    // second click starts under it. The messages that reach the program's
    // windows meanwhile wait in the connection's events, for after it.
    const std::wstring caption = wide_text::fromBytes(captionUtf8);
    const std::wstring text = wide_text::fromBytes(textUtf8);
    MessageBoxW(handleOf(owner), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

int display_windows::densityOf(std::uintptr_t window)
{
    static const auto forWindow = userFunction<DpiForWindow>("GetDpiForWindow");
    return forWindow != nullptr ? static_cast<int>(forWindow(handleOf(window))) : 0;
}

void display_windows::outerSizeAt(std::uintptr_t window, int dotsPerInch, int clientWidth,
                                  int clientHeight, int& width, int& height)
{
    static const auto forDpi = userFunction<AdjustForDpi>("AdjustWindowRectExForDpi");
    HWND handle = handleOf(window);
    const auto style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongW(handle, GWL_EXSTYLE));
    RECT outer{0, 0, clientWidth, clientHeight};
    // Without densities per window, the frame has the one of the screen.
    if (forDpi == nullptr || dotsPerInch <= 0 ||
        !forDpi(&outer, style, FALSE, extended, static_cast<UINT>(dotsPerInch))) {
        outer = RECT{0, 0, clientWidth, clientHeight};
        AdjustWindowRectEx(&outer, style, FALSE, extended);
    }
    width = outer.right - outer.left;
    height = outer.bottom - outer.top;
}

bool DisplayConnectionWindows::create(DisplayWindowId window, DisplayWindowId owner,
                                      const TopLevelWindowParams& params)
{
    if (window == 0 || windows_.contains(window) || params.clientWidth <= 0 ||
        params.clientHeight <= 0) {
        return false;
    }
    const bool ownedByApplication = owner == 0 || nativeWindow(owner) == 0;
    HWND ownerHandle =
        handleOf(ownedByApplication ? applicationWindowFor(params) : nativeWindow(owner));
    const DWORD style = styleOf(params);
    const DWORD extendedStyle = extendedStyleOf(params, ownerHandle);
    RECT outer{0, 0, params.clientWidth, params.clientHeight};
    if (!AdjustWindowRectEx(&outer, style, FALSE, extendedStyle)) {
        updateApplicationWindow();
        return false;
    }
    const std::wstring title = wide_text::fromBytes(params.titleUtf8);
    HWND created =
        CreateWindowExW(extendedStyle, display_windows::windowClassName, title.c_str(), style,
                        params.left, params.top, outer.right - outer.left, outer.bottom - outer.top,
                        ownerHandle, nullptr, GetModuleHandleW(nullptr), this);
    if (created == nullptr) {
        updateApplicationWindow();
        return false;
    }
    // The icon goes on the window class, not on the window: the taskbar and
    // the task switcher take it from there, while a dialog frame shows in
    // its caption only an icon set on the window itself, and this one is to
    // show none. The class is shared, so the last window to bring an icon
    // sets it.
    HICON icon = iconOf(params);
    if (icon != nullptr) {
        SetClassLongPtrW(created, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    }
    windows_[window] = NativeWindow{numberOf(created), reinterpret_cast<std::uintptr_t>(icon),
                                    ownedByApplication && ownerHandle != nullptr};
    ids_[numberOf(created)] = window;
    // Its layout was made for the screen's density; on a screen of another
    // one it is to fit itself to that, as when it is moved there. The
    // system sends no change for a window made there.
    if (const int density = display_windows::densityOf(numberOf(created));
        density > 0 && density != dotsPerInch()) {
        DisplayEvent event;
        event.kind = DisplayEvent::Kind::DensityChanged;
        event.window = window;
        event.dotsPerInch = density;
        pending_.push_back(event);
    }
    return true;
}

void DisplayConnectionWindows::destroy(DisplayWindowId window)
{
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    HWND handle = handleOf(found->second.handle);
    auto* icon = reinterpret_cast<HICON>(found->second.icon);
    if (icon != nullptr &&
        GetClassLongPtrW(handle, GCLP_HICON) == reinterpret_cast<ULONG_PTR>(icon)) {
        SetClassLongPtrW(handle, GCLP_HICON, 0);
    }
    DestroyWindow(handle);
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
    ids_.erase(found->second.handle);
    windows_.erase(found);
    // Nothing is told about a window that is gone.
    std::erase_if(pending_, [window](const DisplayEvent& event) { return event.window == window; });
    updateApplicationWindow();
}

void DisplayConnectionWindows::show(DisplayWindowId window)
{
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    // The taskbar button first, without taking the activation that the
    // window is to have.
    if (found->second.ownedByApplication && application_ != 0) {
        ShowWindow(handleOf(application_), SW_SHOWNA);
    }
    ShowWindow(handleOf(found->second.handle), SW_SHOW);
}

void DisplayConnectionWindows::hide(DisplayWindowId window)
{
    if (const std::uintptr_t native = nativeWindow(window)) {
        ShowWindow(handleOf(native), SW_HIDE);
        updateApplicationWindow();
    }
}

void DisplayConnectionWindows::resize(DisplayWindowId window, int clientWidth, int clientHeight)
{
    const std::uintptr_t native = nativeWindow(window);
    if (native == 0 || clientWidth <= 0 || clientHeight <= 0) {
        return;
    }
    const int density = display_windows::densityOf(native);
    int width = 0;
    int height = 0;
    display_windows::outerSizeAt(native, density > 0 ? density : dotsPerInch(), clientWidth,
                                 clientHeight, width, height);
    SetWindowPos(handleOf(native), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::uintptr_t DisplayConnectionWindows::applicationWindowFor(const TopLevelWindowParams& params)
{
    if (application_ != 0) {
        return application_;
    }
    const std::wstring title = wide_text::fromBytes(
        params.applicationTitleUtf8.empty() ? params.titleUtf8 : params.applicationTitleUtf8);
    // A pop-up of no size: unowned and no tool window, it has a taskbar
    // button and an entry in the task switcher, with the class's icon, and
    // nothing of it is ever seen. Its system menu is the one the taskbar
    // offers for the button.
    HWND created = CreateWindowExW(0, display_windows::windowClassName, title.c_str(),
                                   WS_POPUP | WS_SYSMENU, params.left, params.top, 0, 0, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), this);
    application_ = numberOf(created);
    return application_;
}

void DisplayConnectionWindows::updateApplicationWindow()
{
    if (application_ == 0) {
        return;
    }
    bool owns = false;
    bool shows = false;
    for (const auto& [id, native] : windows_) {
        if (native.ownedByApplication) {
            owns = true;
            shows = shows || IsWindowVisible(handleOf(native.handle)) != FALSE;
        }
    }
    HWND application = handleOf(application_);
    if (!owns) {
        application_ = 0;
        DestroyWindow(application);
        return;
    }
    ShowWindow(application, shows ? SW_SHOWNA : SW_HIDE);
}

void DisplayConnectionWindows::focus(DisplayWindowId window)
{
    if (const std::uintptr_t native = nativeWindow(window)) {
        SetForegroundWindow(handleOf(native));
        SetFocus(handleOf(native));
    }
}

void DisplayConnectionWindows::present(DisplayWindowId window, const DisplayPixels& pixels,
                                       const DisplayArea& area)
{
    const std::uintptr_t native = nativeWindow(window);
    if (native == 0) {
        return;
    }
    // The window layer has clipped the area to the pixels.
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // The area's rows, top-down and packed, as one device-independent
    // bitmap.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.at(area.left, area.top + y);
        std::copy_n(reinterpret_cast<const std::uint32_t*>(row), width,
                    rows.data() + static_cast<std::size_t>(y) * width);
    }
    const BITMAPINFO info = topDownBitmapInfo(width, height);
    HWND handle = handleOf(native);
    HDC dc = GetDC(handle);
    if (dc == nullptr) {
        return;
    }
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(width),
                      static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height), rows.data(),
                      &info, DIB_RGB_COLORS);
    ReleaseDC(handle, dc);
}

std::uintptr_t DisplayConnectionWindows::nativeWindow(DisplayWindowId window) const
{
    const auto found = windows_.find(window);
    return found != windows_.end() ? found->second.handle : 0;
}

DisplayWindowId DisplayConnectionWindows::idOf(std::uintptr_t native) const
{
    const auto found = ids_.find(native);
    return found != ids_.end() ? found->second : 0;
}

void DisplayConnectionWindows::setTitle(DisplayWindowId window, const std::string& titleUtf8)
{
    if (const std::uintptr_t native = nativeWindow(window); native != 0) {
        SetWindowTextW(handleOf(native), wide_text::fromBytes(titleUtf8).c_str());
    }
}

void DisplayConnectionWindows::setBusyCursor(DisplayWindowId window, bool busy)
{
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    found->second.busy = busy;
    // The cursor is the thread's to set only while it is over the window's
    // client; the system asks again (WM_SETCURSOR) whenever it moves, which
    // the program answers once it handles messages again.
    const HWND native = handleOf(found->second.handle);
    POINT at{};
    RECT client{};
    if (!GetCursorPos(&at) || WindowFromPoint(at) != native || !ScreenToClient(native, &at) ||
        !GetClientRect(native, &client) || !PtInRect(&client, at)) {
        return;
    }
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(busy ? IDC_WAIT : IDC_ARROW)));
}

bool DisplayConnectionWindows::setCursorFor(std::uintptr_t window, std::intptr_t hitTest)
{
    const auto found = windows_.find(idOf(window));
    if (found == windows_.end() || !found->second.busy || LOWORD(hitTest) != HTCLIENT) {
        return false;
    }
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    return true;
}
