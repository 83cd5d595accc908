// The X11 display's connection: opening it, the handlers of Xlib's errors,
// the visual the windows are made in and the screen's density.

#include "platform/user/DisplayPrivateLinux.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

using namespace display_linux;

namespace {

constexpr std::array<const char*, atomCount> atomNames = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "UTF8_STRING",
    "_NET_WM_ICON",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_MOTIF_WM_HINTS",
};

struct DatabaseDeleter {
    void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};
using DatabaseHandle = std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DatabaseDeleter>;

// Protocol errors are reported and survived. A focus request can lose the
// race against its window being unmapped; that one is expected and quiet.
int reportError(Display* display, XErrorEvent* error)
{
    if (error->request_code == X_SetInputFocus) {
        return 0;
    }
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                 error->minor_code, error->resourceid);
    return 0;
}

// Returns quietly, where Xlib's own handler would print its text; then the
// connection's exit handler marks it broken, where Xlib's would end the
// process. The window layer's user says what happened, once.
int ignoreConnectionLoss(Display*)
{
    return 0;
}

// Xft.dpi as a resource string; anything but a positive number counts as
// unset.
int parseDpi(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    while (end != text && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    if (end == text || *end != '\0' || errno != 0 || !(value >= 0.5 && value < 100000)) {
        return defaultDpi;
    }
    return static_cast<int>(std::lround(value));
}

int readDpi(Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (!resources) {
        return defaultDpi;
    }
    XrmInitialize();
    const DatabaseHandle database(XrmGetStringDatabase(resources));
    char* type = nullptr;
    XrmValue value{};
    if (!database || !XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) ||
        !value.addr) {
        return defaultDpi;
    }
    return parseDpi(value.addr);
}

int bitsPerPixelOfDepth(Display* display, int depth)
{
    int count = 0;
    const XMemory<XPixmapFormatValues> formats(XListPixmapFormats(display, &count));
    for (int i = 0; i < count; ++i) {
        if (formats.get()[i].depth == depth) {
            return formats.get()[i].bits_per_pixel;
        }
    }
    return 0;
}

} // namespace

std::string display_linux::describeDisplay(const char* name)
{
    return std::string("X display \"") + name + "\"";
}

DisplayConnectionLinux::DisplayConnectionLinux(DisplayHandle connection)
    : display(std::move(connection)), screen(DefaultScreen(display.get())),
      root(RootWindow(display.get(), screen)), dpi(readDpi(display.get()))
{
    for (std::size_t i = 0; i < atomCount; ++i) {
        atoms[i] = XInternAtom(display.get(), atomNames[i], False);
    }
}

DisplayConnectionLinux::~DisplayConnectionLinux()
{
    // Once the connection is broken these requests go nowhere, but XFreeGC
    // still frees the client's side of the GC.
    for (const auto& [value, native] : windows) {
        XFreeGC(display.get(), native.gc);
        XDestroyWindow(display.get(), native.window);
    }
    if (ownsColormap) {
        XFreeColormap(display.get(), colormap);
    }
}

bool DisplayConnectionLinux::chooseVisual()
{
    XVisualInfo info{};
    if (!XMatchVisualInfo(display.get(), screen, surfaceDepth, TrueColor, &info)) {
        return false;
    }
    visual = info.visual;
    red = Channel(info.red_mask);
    green = Channel(info.green_mask);
    blue = Channel(info.blue_mask);
    surfaceIsNative = bitsPerPixelOfDepth(display.get(), surfaceDepth) == 32 &&
                      info.red_mask == 0xFF0000 && info.green_mask == 0xFF00 &&
                      info.blue_mask == 0xFF;
    if (visual == DefaultVisual(display.get(), screen)) {
        colormap = DefaultColormap(display.get(), screen);
        return true;
    }
    // A window of another visual than the root's needs a colormap of it.
    colormap = XCreateColormap(display.get(), root, visual, AllocNone);
    ownsColormap = true;
    return true;
}

DisplayConnectionLinux::NativeWindow* DisplayConnectionLinux::find(HWND handle)
{
    const auto it = windows.find(handle.value);
    return it == windows.end() ? nullptr : &it->second;
}

const DisplayConnectionLinux::NativeWindow* DisplayConnectionLinux::find(HWND handle) const
{
    const auto it = windows.find(handle.value);
    return it == windows.end() ? nullptr : &it->second;
}

HWND DisplayConnectionLinux::handleOf(Window window) const
{
    const auto it = handles.find(window);
    return it == handles.end() ? HWND{} : it->second;
}

std::unique_ptr<DisplayLinux> DisplayLinux::open(const char* displayName, std::string* failure)
{
    const char* name = XDisplayName(displayName);
    DisplayHandle display(XOpenDisplay(displayName));
    if (!display) {
        if (failure != nullptr) {
            *failure = *name == '\0' ? "DISPLAY is not set; run the program in an X session, or "
                                       "under xvfb-run"
                                     : "The " + describeDisplay(name) + " cannot be opened";
        }
        return nullptr;
    }
    XSetErrorHandler(reportError);
    XSetIOErrorHandler(ignoreConnectionLoss);
    auto connection = std::make_unique<DisplayConnectionLinux>(std::move(display));
    if (!connection->chooseVisual()) {
        if (failure != nullptr) {
            *failure = "The " + describeDisplay(DisplayString(connection->display.get())) +
                       " has no 24-bit true-colour visual";
        }
        return nullptr;
    }
    // Xlib ends the process after a broken connection unless this handler
    // returns; it marks the display lost instead.
    XSetIOErrorExitHandler(
        connection->display.get(),
        [](Display*, void* data) { static_cast<DisplayConnectionLinux*>(data)->broken = true; },
        connection.get());
    return std::unique_ptr<DisplayLinux>(new DisplayLinux(std::move(connection)));
}
