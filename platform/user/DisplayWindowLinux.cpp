// The X11 display's windows: made with every hint the window manager reads
// set before they are mapped, shown, hidden, focused, destroyed, and the
// finished pixels put on them.

#include "platform/user/DisplayPrivateLinux.h"

#include "platform/gdi/RectMath.h"
#include "platform/user/TitlePropertyLinux.h"

#include <unistd.h>

#include <algorithm>

using namespace display_linux;

namespace {

// The largest window side the protocol can carry.
constexpr int maxWindowSide = 32767;

constexpr long windowEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                 PointerMotionMask | KeyPressMask | KeyReleaseMask |
                                 FocusChangeMask | StructureNotifyMask;

// The Motif toolkit's frame hints, which window managers still read: which
// functions and decorations the frame offers.
constexpr long motifHintsFunctions = 1L << 0;
constexpr long motifHintsDecorations = 1L << 1;
constexpr long motifFunctionMove = 1L << 2;
constexpr long motifFunctionClose = 1L << 5;
constexpr long motifDecorationBorder = 1L << 1;
constexpr long motifDecorationTitle = 1L << 3;
constexpr long motifDecorationMenu = 1L << 4;

// Converted pixels go out in bands of about this many bytes, so that a
// large area needs no copy of its whole size.
constexpr std::size_t convertedBandBytes = 128 * 1024;

// Images here always lie over memory that is not Xlib's: the surface itself
// or a vector. XDestroyImage would free the data too, so it is let go first.
struct BorrowedImageDeleter {
    void operator()(XImage* image) const
    {
        image->data = nullptr;
        XDestroyImage(image);
    }
};
using ImageHandle = std::unique_ptr<XImage, BorrowedImageDeleter>;

bool validSize(const TopLevelWindowParams& params)
{
    return params.clientWidth > 0 && params.clientHeight > 0 &&
           params.clientWidth <= maxWindowSide && params.clientHeight <= maxWindowSide;
}

void setLongs(Display* display, Window window, Atom property, Atom type, const long* values,
              int count)
{
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
}

void setBytes(Display* display, Window window, Atom property, Atom type, const std::string& bytes)
{
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

std::string hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

} // namespace

bool DisplayConnectionLinux::create(HWND handle, HWND owner, const TopLevelWindowParams& params)
{
    if (broken || !handle || find(handle) || !validSize(params)) {
        return false;
    }
    XSetWindowAttributes attributes{};
    // The program presents every pixel itself; a background would only
    // flash before it does.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.colormap = colormap;
    attributes.event_mask = windowEventMask;
    const Window window = XCreateWindow(
        display.get(), root, params.left, params.top, static_cast<unsigned>(params.clientWidth),
        static_cast<unsigned>(params.clientHeight), 0, depth, InputOutput, visual,
        CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    // The GC's foreground fills what lies beyond the client's pixels.
    XGCValues values{};
    values.foreground = format->pixelOfRgb(params.backgroundRgb);
    NativeWindow native;
    native.window = window;
    native.gc = XCreateGC(display.get(), window, GCForeground, &values);
    native.clientWidth = native.width = params.clientWidth;
    native.clientHeight = native.height = params.clientHeight;
    windows[handle.value] = native;
    handles[window] = handle;
    setHints(window, owner, params);
    // Where no window manager runs, the creation position is where it shows.
    XMoveWindow(display.get(), window, params.left, params.top);
    // The window and its hints are on the server when this returns.
    XSync(display.get(), False);
    return !broken;
}

void DisplayConnectionLinux::setHints(Window window, HWND owner, const TopLevelWindowParams& params)
{
    setTitle(window, params.titleUtf8);
    setSizeHints(window, params);
    if (params.dialog) {
        setDialogFrame(window);
    }
    setWindowType(window, params.dialog);
    setOwner(window, owner);
    setIcon(window, params);
    setClass(window, params.programName);
    setProcess(window);
    setProtocolsAndInput(window);
    if (params.acceptsFiles) {
        setDropTarget(window);
    }
}

void DisplayConnectionLinux::setTitle(Window window, const std::string& titleUtf8)
{
    // The name a taskbar or an iconified window shows is the title too.
    setBytes(display.get(), window, atoms[netWmName], atoms[utf8String], titleUtf8);
    setBytes(display.get(), window, atoms[netWmIconName], atoms[utf8String], titleUtf8);
    const TitlePropertyLinux old = TitlePropertyLinux::encode(titleUtf8);
    const Atom type = old.encoding == TitlePropertyLinux::Encoding::String ? XA_STRING
                      : old.encoding == TitlePropertyLinux::Encoding::CompoundText
                          ? atoms[compoundText]
                          : atoms[utf8String];
    setBytes(display.get(), window, XA_WM_NAME, type, old.bytes);
    setBytes(display.get(), window, XA_WM_ICON_NAME, type, old.bytes);
}

void DisplayConnectionLinux::setSizeHints(Window window, const TopLevelWindowParams& params)
{
    XSizeHints hints{};
    // The place is the program's choice, and it is the frame's outer corner.
    hints.flags = USPosition | PPosition | PWinGravity;
    hints.x = params.left;
    hints.y = params.top;
    hints.win_gravity = NorthWestGravity;
    if (params.dialog) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = params.clientWidth;
        hints.min_height = hints.max_height = params.clientHeight;
    }
    XSetWMNormalHints(display.get(), window, &hints);
}

void DisplayConnectionLinux::setDialogFrame(Window window)
{
    // flags, functions, decorations, input mode, status
    const std::array<long, 5> hints = {
        motifHintsFunctions | motifHintsDecorations, motifFunctionMove | motifFunctionClose,
        motifDecorationBorder | motifDecorationTitle | motifDecorationMenu, 0, 0};
    setLongs(display.get(), window, atoms[motifWmHints], atoms[motifWmHints], hints.data(),
             static_cast<int>(hints.size()));
}

void DisplayConnectionLinux::setWindowType(Window window, bool dialog)
{
    const long type =
        static_cast<long>(atoms[dialog ? netWmWindowTypeDialog : netWmWindowTypeNormal]);
    setLongs(display.get(), window, atoms[netWmWindowType], XA_ATOM, &type, 1);
}

void DisplayConnectionLinux::setOwner(Window window, HWND owner)
{
    const NativeWindow* native = find(owner);
    if (native) {
        XSetTransientForHint(display.get(), window, native->window);
    }
}

void DisplayConnectionLinux::setIcon(Window window, const TopLevelWindowParams& params)
{
    const std::size_t pixelCount = static_cast<std::size_t>(std::max(params.iconWidth, 0)) *
                                   static_cast<std::size_t>(std::max(params.iconHeight, 0));
    if (pixelCount == 0 || params.iconArgb.size() != pixelCount) {
        return;
    }
    // 32-bit items travel as longs in Xlib, whatever the size of a long.
    std::vector<long> data;
    data.reserve(pixelCount + 2);
    data.push_back(params.iconWidth);
    data.push_back(params.iconHeight);
    data.insert(data.end(), params.iconArgb.begin(), params.iconArgb.end());
    setLongs(display.get(), window, atoms[netWmIcon], XA_CARDINAL, data.data(),
             static_cast<int>(data.size()));
}

void DisplayConnectionLinux::setClass(Window window, const std::string& programName)
{
    if (programName.empty()) {
        return;
    }
    std::string instance = programName;
    std::string className = programName;
    if (className[0] >= 'a' && className[0] <= 'z') {
        className[0] = static_cast<char>(className[0] - 'a' + 'A');
    }
    XClassHint hint{instance.data(), className.data()};
    XSetClassHint(display.get(), window, &hint);
}

void DisplayConnectionLinux::setProcess(Window window)
{
    const long pid = static_cast<long>(getpid());
    setLongs(display.get(), window, atoms[netWmPid], XA_CARDINAL, &pid, 1);
    // A process id means something only together with the machine it runs on.
    const std::string host = hostName();
    if (!host.empty()) {
        setBytes(display.get(), window, XA_WM_CLIENT_MACHINE, XA_STRING, host);
    }
}

void DisplayConnectionLinux::setProtocolsAndInput(Window window)
{
    Atom protocols[] = {atoms[wmDeleteWindow]};
    XSetWMProtocols(display.get(), window, protocols, 1);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display.get(), window, &hints);
}

void DisplayConnectionLinux::setDropTarget(Window window)
{
    // A drag source looks for this on the window under the pointer, and
    // speaks the lower of its version and this one.
    const long version = xdndVersion;
    XChangeProperty(display.get(), window, atoms[xdndAware], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

void DisplayConnectionLinux::setBusyCursor(HWND handle, bool busy)
{
    const NativeWindow* native = find(handle);
    if (native == nullptr) {
        return;
    }
    if (!busy) {
        // The window's parent's, the screen's usual pointer.
        XUndefineCursor(display.get(), native->window);
    } else {
        if (busyCursor == 0) {
            busyCursor = XCreateFontCursor(display.get(), XC_watch);
        }
        XDefineCursor(display.get(), native->window, busyCursor);
    }
    // Shown now: the program handles nothing until the work is done.
    XFlush(display.get());
}

void DisplayConnectionLinux::destroy(HWND handle)
{
    const NativeWindow* native = find(handle);
    if (!native) {
        return;
    }
    XFreeGC(display.get(), native->gc);
    XDestroyWindow(display.get(), native->window);
    XFlush(display.get());
    handles.erase(native->window);
    windows.erase(handle.value);
}

void DisplayConnectionLinux::show(HWND handle)
{
    NativeWindow* native = find(handle);
    if (!native) {
        return;
    }
    native->wantsFocus = true;
    XMapWindow(display.get(), native->window);
    XFlush(display.get());
}

void DisplayConnectionLinux::hide(HWND handle)
{
    NativeWindow* native = find(handle);
    if (!native) {
        return;
    }
    native->wantsFocus = false;
    native->mapped = false;
    XUnmapWindow(display.get(), native->window);
    XFlush(display.get());
}

void DisplayConnectionLinux::focus(HWND handle)
{
    NativeWindow* native = find(handle);
    if (!native) {
        return;
    }
    if (!native->mapped) {
        native->wantsFocus = true;
        return;
    }
    takeFocus(*native);
    XFlush(display.get());
}

void DisplayConnectionLinux::resize(HWND handle, int clientWidth, int clientHeight)
{
    const NativeWindow* native = find(handle);
    if (!native || clientWidth <= 0 || clientHeight <= 0) {
        return;
    }
    // A dialog's size is fixed at its minimum and maximum: both move with it,
    // or the window manager would hold the window to the old size.
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display.get(), native->window, &hints, &supplied) &&
        (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 &&
        hints.min_width == hints.max_width && hints.min_height == hints.max_height) {
        hints.min_width = hints.max_width = clientWidth;
        hints.min_height = hints.max_height = clientHeight;
        XSetWMNormalHints(display.get(), native->window, &hints);
    }
    XResizeWindow(display.get(), native->window, static_cast<unsigned>(clientWidth),
                  static_cast<unsigned>(clientHeight));
    XFlush(display.get());
}

void DisplayConnectionLinux::takeFocus(NativeWindow& native)
{
    // Without a window manager nobody else gives a new window the keyboard.
    native.wantsFocus = false;
    XSetInputFocus(display.get(), native.window, RevertToParent, CurrentTime);
}

void DisplayConnectionLinux::present(const NativeWindow& native, const DisplayPixels& pixels,
                                     const RECT& area)
{
    // The window layer has clipped the area to the pixels.
    const bool rowsFit =
        pixels.rowStep >= static_cast<std::ptrdiff_t>(pixels.width) * 4 && pixels.rowStep % 4 == 0;
    if (format->isSurfaceFormat() && rowsFit) {
        putSurface(native, pixels, area);
    } else {
        putConverted(native, pixels, area);
    }
    XFlush(display.get());
}

void DisplayConnectionLinux::putSurface(const NativeWindow& native, const DisplayPixels& pixels,
                                        const RECT& area)
{
    // XPutImage only reads the image's data.
    char* data = const_cast<char*>(reinterpret_cast<const char*>(pixels.firstRow));
    const ImageHandle image(XCreateImage(display.get(), visual, static_cast<unsigned>(depth),
                                         ZPixmap, 0, data, static_cast<unsigned>(pixels.width),
                                         static_cast<unsigned>(pixels.height), 32,
                                         static_cast<int>(pixels.rowStep)));
    if (!image) {
        return;
    }
    // Blue, green, red, unused in memory is a pixel value stored least
    // significant byte first, whatever this machine's byte order.
    image->byte_order = LSBFirst;
    XPutImage(display.get(), native.window, native.gc, image.get(), area.left, area.top, area.left,
              area.top, static_cast<unsigned>(area.right - area.left),
              static_cast<unsigned>(area.bottom - area.top));
}

void DisplayConnectionLinux::putConverted(const NativeWindow& native, const DisplayPixels& pixels,
                                          const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(format->bytesPerPixel()) + 3) /
        4 * 4;
    const int bandRows =
        static_cast<int>(std::clamp<std::size_t>(convertedBandBytes / rowBytes, 1, height));
    std::vector<char> buffer(rowBytes * static_cast<std::size_t>(bandRows));
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        for (int y = 0; y < rows; ++y) {
            format->convertRow(pixels.at(area.left, area.top + top + y), width,
                               reinterpret_cast<std::uint8_t*>(buffer.data()) + rowBytes * y);
        }
        const ImageHandle image(
            XCreateImage(display.get(), visual, static_cast<unsigned>(depth), ZPixmap, 0,
                         buffer.data(), static_cast<unsigned>(width), static_cast<unsigned>(rows),
                         32, static_cast<int>(rowBytes)));
        if (!image) {
            return;
        }
        // The values are written least significant byte first.
        image->byte_order = LSBFirst;
        XPutImage(display.get(), native.window, native.gc, image.get(), 0, 0, area.left,
                  area.top + top, static_cast<unsigned>(width), static_cast<unsigned>(rows));
    }
}

void DisplayConnectionLinux::fillBeyondClient(const NativeWindow& native, const RECT& area)
{
    // Right of the client's pixels, and below them.
    const RECT right = intersect(area, RECT{native.clientWidth, 0, native.width, native.height});
    const RECT below =
        intersect(area, RECT{0, native.clientHeight, native.clientWidth, native.height});
    for (const RECT& part : {right, below}) {
        if (!isEmpty(part)) {
            XFillRectangle(display.get(), native.window, native.gc, part.left, part.top,
                           static_cast<unsigned>(part.right - part.left),
                           static_cast<unsigned>(part.bottom - part.top));
        }
    }
}

bool DisplayConnectionLinux::clientOrigin(HWND handle, POINT& origin) const
{
    const NativeWindow* native = find(handle);
    Window child = 0;
    int x = 0;
    int y = 0;
    if (native == nullptr ||
        !XTranslateCoordinates(display.get(), native->window, root, 0, 0, &x, &y, &child)) {
        return false;
    }
    origin = POINT{x, y};
    return true;
}
