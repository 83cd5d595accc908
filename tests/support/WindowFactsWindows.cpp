/*
 * Observes and drives real windows through the Windows API, for tests that need the system's view
 * rather than the program's. One group of functions reads state: styles, pixels, focus, taskbar
 * presence. Another plays the system or the user by posting, sending or injecting input; posted
 * messages and input take effect only once the receiving thread runs its message loop, while sent
 * ones are handled before the call returns. The classes at the end set up a disturbance in their
 * constructor and undo it in their destructor, so a test holds them just as long as it needs the
 * condition.
 */
#include "tests/support/WindowFactsWindows.h"

#include "platform/gdi/TopDownBitmapInfoWindows.h"
#include "platform/gdi/WideTextWindows.h"

#include <windows.h>
// After <windows.h>, on which it builds.
#include <shlobj.h>

#include <cstring>

namespace testing_support {

namespace {

HWND handleOf(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}

std::string utf8Title(HWND window)
{
    wchar_t title[512] = {};
    // At most 511 characters fit beside the terminator. An empty title and a failed call both come
    // back as zero.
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
    // Asking a dead handle for styles would give zeros that look like real answers, so the
    // defaults are returned instead.
    if (!facts.exists) {
        return facts;
    }
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    facts.visible = (style & WS_VISIBLE) != 0;
    facts.enabled = IsWindowEnabled(window) != FALSE;
    // Needs both bits of the mask: a window with only WS_BORDER (0x00800000 of 0x00C00000) has no
    // caption.
    facts.caption = (style & WS_CAPTION) == WS_CAPTION;
    facts.systemMenu = (style & WS_SYSMENU) != 0;
    facts.sizeable = (style & WS_THICKFRAME) != 0;
    facts.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
    facts.maximizeBox = (style & WS_MAXIMIZEBOX) != 0;
    facts.dialogFrame = (extended & WS_EX_DLGMODALFRAME) != 0;
    facts.taskbarButton = (extended & WS_EX_APPWINDOW) != 0;
    facts.acceptsFiles = (extended & WS_EX_ACCEPTFILES) != 0;
    // Asks the window procedure itself, so a window on another thread must be handling messages
    // for this to return.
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

namespace {

std::vector<HWND> visibleTopLevelWindows(DWORD processId)
{
    // The callback can capture nothing and still be a plain function pointer, so the process id
    // and the results travel through the LPARAM.
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == search->process && IsWindowVisible(window)) {
                search->found.push_back(window);
            }
            // TRUE keeps the enumeration going, whether or not this window matched.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool isToolWindow(HWND window)
{
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
}

} // namespace

std::vector<std::uintptr_t> taskbarWindows(unsigned long processId)
{
    std::vector<std::uintptr_t> windows;
    for (HWND window : visibleTopLevelWindows(processId)) {
        const bool appWindow = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
        // An owned dialog is left out unless it carries WS_EX_APPWINDOW; a tool window is left out
        // even with that style.
        if (!isToolWindow(window) && (GetWindow(window, GW_OWNER) == nullptr || appWindow)) {
            windows.push_back(reinterpret_cast<std::uintptr_t>(window));
        }
    }
    return windows;
}

unsigned long processOf(std::uintptr_t window)
{
    // Stays 0 when the handle names no window.
    DWORD process = 0;
    GetWindowThreadProcessId(handleOf(window), &process);
    return process;
}

unsigned long currentProcessId()
{
    return GetCurrentProcessId();
}

std::uint32_t windowPixel(std::uintptr_t native, int x, int y)
{
    HWND window = handleOf(native);
    HDC dc = GetDC(window);
    // CLR_INVALID (0xFFFFFFFF) comes back for a point outside the visible client.
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

bool hasKeyboardFocus(std::uintptr_t window)
{
    // GetFocus knows only the calling thread's queue, so call this from the thread that owns the
    // window.
    return GetFocus() == handleOf(window);
}

std::vector<std::uint32_t> windowPixels(std::uintptr_t native, int width, int height)
{
    HWND window = handleOf(native);
    std::vector<std::uint32_t> pixels;
    const BITMAPINFO info = topDownBitmapInfo(width, height);
    void* bits = nullptr;
    HDC source = GetDC(window);
    HDC copy = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If any of these could not be made, the result is an empty vector rather than width * height
    // pixels, which callers can tell by its size.
    if (source != nullptr && copy != nullptr && bitmap != nullptr && bits != nullptr) {
        HGDIOBJ previous = SelectObject(copy, bitmap);
        BitBlt(copy, 0, 0, width, height, source, 0, 0, SRCCOPY);
        // A bitmap still selected into a device context cannot be deleted, so the earlier one goes
        // back in first. The bits belong to the section and stay readable until DeleteObject
        // below.
        SelectObject(copy, previous);
        const auto* words = static_cast<const std::uint32_t*>(bits);
        for (int i = 0; i < width * height; ++i) {
            // 0x00RRGGBB in the section; 0x00BBGGRR as GetPixel gives it.
            const std::uint32_t w = words[i];
            // Swaps red and blue and keeps green: 0x00112233 becomes 0x00332211.
            pixels.push_back((w & 0xFF) << 16 | (w & 0xFF00) | (w >> 16 & 0xFF));
        }
    }
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    if (copy != nullptr) {
        DeleteDC(copy);
    }
    ReleaseDC(window, source);
    return pixels;
}

void postToWindow(std::uintptr_t window, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam)
{
    PostMessageW(handleOf(window), message, wParam, lParam);
}

void postDroppedFiles(std::uintptr_t window, int x, int y,
                      const std::vector<std::string>& namesUtf8)
{
    // Each name ends in a null and one more null ends the list: "a" and "b" become a, 0, b, 0, 0,
    // which is five characters or 10 bytes after the header.
    std::wstring names;
    for (const std::string& name : namesUtf8) {
        names += wide_text::fromBytes(name);
        names += L'\0';
    }
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND gives movable, zeroed memory, so it has to be locked to get a pointer for writing.
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the block to the names, which follow the header directly.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = POINT{x, y};
    // FALSE means the point is in client coordinates; fWide below says the names are UTF-16.
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    // Unlocked before posting, because from then on the receiving handler owns the block and may
    // free it at any moment.
    GlobalUnlock(memory);
    PostMessageW(handleOf(window), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

void pointAtClient(std::uintptr_t window)
{
    RECT client{};
    GetClientRect(handleOf(window), &client);
    // A client rectangle starts at 0, 0, so half of right and bottom is its middle: 200 by 100
    // gives (100, 50). The cursor is set in screen coordinates, hence the conversion.
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(handleOf(window), &middle);
    SetCursorPos(middle.x, middle.y);
}

bool waitCursorShown()
{
    // System cursors are shared, so loading the same one again gives the same handle and comparing
    // handles is enough.
    return GetCursor() == LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
}

bool sendToWindow(std::uintptr_t window, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam, unsigned timeoutMs)
{
    DWORD_PTR result = 0;
    // The return value says only whether the message was handled; the window's own answer lands in
    // result and is dropped.
    return SendMessageTimeoutW(handleOf(window), message, wParam, lParam, SMTO_NORMAL, timeoutMs,
                               &result) != 0;
}

void activate(std::uintptr_t window)
{
    // Works only for a window belonging to the calling thread's message queue.
    SetActiveWindow(handleOf(window));
}

std::uintptr_t activeWindow()
{
    return reinterpret_cast<std::uintptr_t>(GetActiveWindow());
}

void enableWindow(std::uintptr_t window, bool enable)
{
    EnableWindow(handleOf(window), enable ? TRUE : FALSE);
}

void sendDensityChange(std::uintptr_t window, int dotsPerInch, int left, int top, int right,
                       int bottom)
{
    RECT suggested{left, top, right, bottom};
    // Both halves of wParam carry the density, one for each axis: 144 gives 0x00900090. Sending
    // rather than posting keeps the local rectangle alive while the window reads it.
    SendMessageW(handleOf(window), WM_DPICHANGED, MAKEWPARAM(dotsPerInch, dotsPerInch),
                 reinterpret_cast<LPARAM>(&suggested));
}

bool askScaledSize(std::uintptr_t window, int dotsPerInch, int& width, int& height)
{
    // Goes in with the present size and is overwritten by a window that answers, so the arguments
    // serve both ways.
    SIZE size{width, height};
    const LRESULT answered =
        SendMessageW(handleOf(window), WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dotsPerInch),
                     reinterpret_cast<LPARAM>(&size));
    width = size.cx;
    height = size.cy;
    return answered != 0;
}

void outerSizeFor(std::uintptr_t window, int dotsPerInch, int clientWidth, int clientHeight,
                  int& width, int& height)
{
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    // Looked up at run time, since a direct import would stop the program from loading on a
    // Windows without this function.
    const auto adjust = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    HWND handle = handleOf(window);
    const auto style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongW(handle, GWL_EXSTYLE));
    // The adjustment grows the rectangle outwards, so left and top turn negative. With 8 pixels of
    // frame on each side, a client width of 200 becomes -8 to 208, an outer width of 216.
    RECT outer{0, 0, clientWidth, clientHeight};
    if (adjust != nullptr) {
        adjust(&outer, style, FALSE, extended, static_cast<UINT>(dotsPerInch));
    } else {
        // This fallback takes no density, so dotsPerInch has no effect here.
        AdjustWindowRectEx(&outer, style, FALSE, extended);
    }
    width = outer.right - outer.left;
    height = outer.bottom - outer.top;
}

void postToThread(unsigned long threadId, unsigned message)
{
    // The target thread must already have a message queue, or the post fails. The message belongs
    // to no window, so the thread's loop has to look for it itself.
    PostThreadMessageW(threadId, message, 0, 0);
}

unsigned long currentThreadId()
{
    return GetCurrentThreadId();
}

void spoilAndInvalidate(std::uintptr_t native, int left, int top, int right, int bottom,
                        std::uint32_t colour)
{
    HWND window = handleOf(native);
    const RECT area{left, top, right, bottom};
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    // Comes after the painting, so that the spoilt colour is there when the repaint is due. FALSE
    // asks for no background erase, leaving it to the program's own painting to cover the colour.
    InvalidateRect(window, &area, FALSE);
}

void raiseAboveOthers(std::uintptr_t window)
{
    // The flags make the zero position and size ignored, and keep the active window as it is.
    SetWindowPos(handleOf(window), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

ScreenPoint clientToScreen(std::uintptr_t window, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(handleOf(window), &point);
    return ScreenPoint{point.x, point.y};
}

void pointerTo(ScreenPoint point)
{
    SetCursorPos(point.x, point.y);
}

// Acts wherever the pointer is, so call pointerTo first. The system holds the button down after a
// press until a matching call with false.
void leftButton(bool down)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
}

ForeignWindow::ForeignWindow()
{
    HWND window =
        CreateWindowExW(0, L"STATIC", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                        120, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    window_ = reinterpret_cast<std::uintptr_t>(window);
    SetForegroundWindow(window);
    SetFocus(window);
}

ForeignWindow::~ForeignWindow()
{
    // A window can be destroyed only by the thread that made it, so the object must end on the
    // thread that built it.
    DestroyWindow(handleOf(window_));
}

ClassTakenByAnother::ClassTakenByAnother(const wchar_t* name) : name_(name)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The program's own class, left from an earlier start in this process,
    // goes first where it can.
    UnregisterClassW(name_.c_str(), instance);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name_.c_str();
    // Registration fails while the name is still held in this module, which is how the constructor
    // learns whether it got it.
    taken_ = RegisterClassExW(&windowClass) != 0;
}

ClassTakenByAnother::~ClassTakenByAnother()
{
    // Without this check, a failed take would try to unregister a class that belongs to the
    // program.
    if (taken_) {
        UnregisterClassW(name_.c_str(), GetModuleHandleW(nullptr));
    }
}

namespace {

// The class whose windows the hook refuses; one hook at a time.
std::wstring refusedClass;

// A nonzero return for HCBT_CREATEWND cancels the creation, and the caller's CreateWindowExW gives
// null. Everything else is passed along the hook chain.
LRESULT CALLBACK refuseCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const auto* creation = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const wchar_t* name = creation->lpcs->lpszClass;
        // A class named by its atom is none of the program's.
        if (!IS_INTRESOURCE(name) && refusedClass == name) {
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

WindowsOfClassRefused::WindowsOfClassRefused(const wchar_t* name)
{
    // Set before the hook goes in, so that the first call already sees it. It is a global because
    // a hook procedure gets no data of its own.
    refusedClass = name;
    hook_ = reinterpret_cast<std::uintptr_t>(
        SetWindowsHookExW(WH_CBT, refuseCreation, nullptr, GetCurrentThreadId()));
}

WindowsOfClassRefused::~WindowsOfClassRefused()
{
    // The hook is removed before the name is cleared, so it never runs with the name already gone.
    if (hook_ != 0) {
        UnhookWindowsHookEx(reinterpret_cast<HHOOK>(hook_));
    }
    refusedClass.clear();
}

std::uintptr_t findShownWindowOfClass(const wchar_t* name)
{
    struct Search {
        std::wstring name;
        HWND found = nullptr;
    } search{name};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t name[64] = {};
            // Holds names of up to 63 characters; a longer one is cut and will not match.
            GetClassNameW(window, name, 64);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
                search->name == name) {
                search->found = window;
                // FALSE ends the enumeration, so the topmost match is the one kept.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return reinterpret_cast<std::uintptr_t>(search.found);
}

} // namespace testing_support
