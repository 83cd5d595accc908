// Top-level windows on Windows USER32, for the Windows display. The window
// procedure turns the system's messages into plain events; the system's own
// handling stays for what it does best: moving the window, its system menu,
// and Alt+F4, which it turns into a close request like the close button.

#include "platform/user/WinUser.h"

#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <algorithm>
#include <map>

namespace {

using win_user::Event;
using win_user::NativeWindow;

constexpr wchar_t windowClassName[] = L"odejmowanie.window";

HWND handleOf(NativeWindow window)
{
    return reinterpret_cast<HWND>(window);
}

NativeWindow numberOf(HWND window)
{
    return reinterpret_cast<NativeWindow>(window);
}

// The frame of a dialog: caption and close button, no minimise or maximise
// box, not sizeable; the modal frame leaves the icon out of the caption.
// An unowned one is the application's own and has its taskbar button.
DWORD styleOf(const win_user::WindowParams& params)
{
    return params.dialog ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW;
}

DWORD extendedStyleOf(const win_user::WindowParams& params)
{
    DWORD style = params.dialog ? WS_EX_DLGMODALFRAME : 0;
    if (params.owner == 0) {
        style |= WS_EX_APPWINDOW;
    }
    return style;
}

// The icon from its pixels: a 32-bit colour image with its alpha, and an
// empty mask, which the alpha makes unused.
HICON iconOf(const win_user::WindowParams& params)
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

class SystemSession final : public win_user::Session {
public:
    SystemSession() = default;
    SystemSession(const SystemSession&) = delete;
    SystemSession& operator=(const SystemSession&) = delete;
    ~SystemSession() override;

    static bool registerClass();

    NativeWindow create(const win_user::WindowParams& params) override;
    void destroy(NativeWindow window) override;
    void show(NativeWindow window) override;
    void hide(NativeWindow window) override;
    void focus(NativeWindow window) override;
    void present(NativeWindow window, const win_user::Pixels& pixels, int left, int top, int right,
                 int bottom) override;
    void takeEvents(std::vector<Event>& events, bool wait) override;
    int dotsPerInch() const override;
    void showErrorBox(NativeWindow owner, const std::string& captionUtf8,
                      const std::string& textUtf8) override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void add(Event::Kind kind, HWND window, LPARAM position = 0);
    void addKey(Event::Kind kind, HWND window, WPARAM key);
    void dispatch(MSG& message);
    // Dispatches what the queue holds, the messages sent meanwhile
    // included; false at WM_QUIT.
    bool dispatchQueued();

    std::vector<Event> pending_;
    // The windows made here, each with the icon it brought (or none),
    // freed with it.
    std::map<HWND, HICON> windows_;
};

SystemSession::~SystemSession()
{
    while (!windows_.empty()) {
        destroy(numberOf(windows_.begin()->first));
    }
}

bool SystemSession::registerClass()
{
    // One class for the process, registered with the first session and kept.
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = windowClassName;
    // No background brush: every pixel of the client is the program's.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

NativeWindow SystemSession::create(const win_user::WindowParams& params)
{
    if (params.clientWidth <= 0 || params.clientHeight <= 0) {
        return 0;
    }
    const DWORD style = styleOf(params);
    const DWORD extendedStyle = extendedStyleOf(params);
    RECT outer{0, 0, params.clientWidth, params.clientHeight};
    if (!AdjustWindowRectEx(&outer, style, FALSE, extendedStyle)) {
        return 0;
    }
    const std::wstring title = wide_text::fromBytes(params.titleUtf8);
    HWND window = CreateWindowExW(extendedStyle, windowClassName, title.c_str(), style, params.left,
                                  params.top, outer.right - outer.left, outer.bottom - outer.top,
                                  handleOf(params.owner), nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        return 0;
    }
    // The icon goes on the window class, not on the window: the taskbar and
    // the task switcher take it from there, while a dialog frame shows in
    // its caption only an icon set on the window itself, and this one is to
    // show none. The class is shared, so the last window to bring an icon
    // sets it.
    HICON icon = iconOf(params);
    if (icon != nullptr) {
        SetClassLongPtrW(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    }
    windows_[window] = icon;
    return numberOf(window);
}

void SystemSession::destroy(NativeWindow native)
{
    HWND window = handleOf(native);
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    HICON icon = found->second;
    if (icon != nullptr &&
        GetClassLongPtrW(window, GCLP_HICON) == reinterpret_cast<ULONG_PTR>(icon)) {
        SetClassLongPtrW(window, GCLP_HICON, 0);
    }
    DestroyWindow(window);
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
    windows_.erase(found);
    // Nothing is told about a window that is gone.
    std::erase_if(pending_, [native](const Event& event) { return event.window == native; });
}

void SystemSession::show(NativeWindow window)
{
    ShowWindow(handleOf(window), SW_SHOW);
}

void SystemSession::hide(NativeWindow window)
{
    ShowWindow(handleOf(window), SW_HIDE);
}

void SystemSession::focus(NativeWindow native)
{
    HWND window = handleOf(native);
    SetForegroundWindow(window);
    SetFocus(window);
}

void SystemSession::present(NativeWindow native, const win_user::Pixels& pixels, int left, int top,
                            int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, pixels.width);
    bottom = std::min(bottom, pixels.height);
    if (left >= right || top >= bottom || pixels.firstRow == nullptr) {
        return;
    }
    const int width = right - left;
    const int height = bottom - top;
    // The area's rows, top-down and packed, as one device-independent
    // bitmap.
    std::vector<std::uint32_t> area(static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.firstRow + (top + y) * pixels.rowStep + left * 4;
        std::copy_n(reinterpret_cast<const std::uint32_t*>(row), width,
                    area.data() + static_cast<std::size_t>(y) * width);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HWND window = handleOf(native);
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return;
    }
    SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), area.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(window, dc);
}

void SystemSession::dispatch(MSG& message)
{
    // Translated, so that the system's keyboard handling (Alt with a key for
    // the system menu) sees the characters it needs.
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void SystemSession::takeEvents(std::vector<Event>& events, bool wait)
{
    // Some messages make no event (the system's own); wait for one that
    // does. Those the system sends rather than posts (the focus leaving for
    // another program's window) are handled inside a wait for a posted
    // message without ending it, so this waits for input of any kind and
    // looks again.
    bool quit = !dispatchQueued();
    while (wait && !quit && pending_.empty()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        quit = !dispatchQueued();
    }
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

bool SystemSession::dispatchQueued()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return false;
        }
        dispatch(message);
    }
    return true;
}

int SystemSession::dotsPerInch() const
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

void SystemSession::showErrorBox(NativeWindow owner, const std::string& captionUtf8,
                                 const std::string& textUtf8)
{
    // Owned, the box keeps its owner disabled while it shows, so that no
    // second click starts under it. The messages that reach the program's
    // windows meanwhile wait in the session's events, for after it.
    const std::wstring caption = wide_text::fromBytes(captionUtf8);
    const std::wstring text = wide_text::fromBytes(textUtf8);
    MessageBoxW(handleOf(owner), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

LRESULT CALLBACK SystemSession::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* session = reinterpret_cast<SystemSession*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (session == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return session->handle(window, message, wParam, lParam);
}

void SystemSession::add(Event::Kind kind, HWND window, LPARAM position)
{
    Event event;
    event.kind = kind;
    event.window = numberOf(window);
    event.x = static_cast<short>(LOWORD(position));
    event.y = static_cast<short>(HIWORD(position));
    pending_.push_back(event);
}

void SystemSession::addKey(Event::Kind kind, HWND window, WPARAM key)
{
    Event event;
    event.kind = kind;
    event.window = numberOf(window);
    event.virtualKey = static_cast<unsigned>(key);
    event.alt = GetKeyState(VK_MENU) < 0;
    event.shift = GetKeyState(VK_SHIFT) < 0;
    event.control = GetKeyState(VK_CONTROL) < 0;
    pending_.push_back(event);
}

LRESULT SystemSession::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint) != nullptr) {
            const RECT area = paint.rcPaint;
            EndPaint(window, &paint);
            if (area.left < area.right && area.top < area.bottom) {
                Event event;
                event.kind = Event::Kind::Paint;
                event.window = numberOf(window);
                event.left = area.left;
                event.top = area.top;
                event.right = area.right;
                event.bottom = area.bottom;
                pending_.push_back(event);
            }
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // The next paint covers the client whole.
        return 1;
    case WM_LBUTTONDOWN:
        // The release comes to this window wherever it happens.
        SetCapture(window);
        add(Event::Kind::MouseDown, window, lParam);
        return 0;
    case WM_LBUTTONUP:
        add(Event::Kind::MouseUp, window, lParam);
        if (GetCapture() == window) {
            ReleaseCapture();
        }
        return 0;
    case WM_MOUSEMOVE:
        add(Event::Kind::MouseMove, window, lParam);
        return 0;
    case WM_KEYDOWN:
        addKey(Event::Kind::KeyDown, window, wParam);
        return 0;
    case WM_KEYUP:
        addKey(Event::Kind::KeyUp, window, wParam);
        return 0;
    case WM_CLOSE:
        // The window layer decides; the window stays until it is destroyed.
        add(Event::Kind::Close, window);
        return 0;
    case WM_SETFOCUS:
        add(Event::Kind::FocusIn, window);
        return 0;
    case WM_KILLFOCUS:
        add(Event::Kind::FocusOut, window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

namespace win_user {

std::unique_ptr<Session> Session::open()
{
    if (!SystemSession::registerClass()) {
        return nullptr;
    }
    return std::make_unique<SystemSession>();
}

} // namespace win_user
