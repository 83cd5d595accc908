// The X11 display's connection: opening it, the handlers of Xlib's errors,
// the visual the windows are made in and the screen's density.

#include "platform/user/DisplayPrivateLinux.h"

#include <bit>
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
    "XdndAware",
    "XdndEnter",
    "XdndPosition",
    "XdndStatus",
    "XdndLeave",
    "XdndDrop",
    "XdndFinished",
    "XdndSelection",
    "XdndTypeList",
    "XdndActionCopy",
    "text/uri-list",
    // Where a drop's list of files is delivered, on the target window.
    "ODEJMOWANIE_DROP",
    "COMPOUND_TEXT",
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

// Atoms in one round trip, however many.
void internAtoms(Display* display, std::array<Atom, atomCount>& atoms)
{
    // XInternAtoms only reads the names.
    std::array<char*, atomCount> names{};
    for (std::size_t i = 0; i < atomCount; ++i) {
        names[i] = const_cast<char*>(atomNames[i]);
    }
    XInternAtoms(display, names.data(), static_cast<int>(atomCount), False, atoms.data());
}

// Fewer bits than 15 show the pictures as little more than noise; and where
// such a visual is not the default one (Xvfb's 8-bit true colour beside its
// default colour map), it shows right only while its colour map is
// installed, which on a display of one hardware map takes the others'
// colours away.
constexpr int minimumDepth = 15;

// 0 for the first visual to prefer, 1 for the next, and so on.
int visualRank(const XVisualInfo& info, VisualID defaultVisual)
{
    int rank = info.c_class == TrueColor ? 0 : 4;
    if (info.visualid != defaultVisual) {
        rank += 2;
    }
    if (info.depth != 24) {
        rank += 1;
    }
    return rank;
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
    internAtoms(display.get(), atoms);
}

DisplayConnectionLinux::~DisplayConnectionLinux()
{
    // Once the connection is broken these requests go nowhere, but XFreeGC
    // still frees the client's side of the GC.
    for (const auto& [value, native] : windows) {
        XFreeGC(display.get(), native.gc);
        XDestroyWindow(display.get(), native.window);
    }
    if (busyCursor != 0) {
        XFreeCursor(display.get(), busyCursor);
    }
    if (ownsColormap) {
        XFreeColormap(display.get(), colormap);
    }
}

int display_linux::bitsPerPixelOf(std::span<const XPixmapFormatValues> formats, int depth)
{
    for (const XPixmapFormatValues& format : formats) {
        if (format.depth == depth) {
            return format.bits_per_pixel;
        }
    }
    return 0;
}

const XVisualInfo* display_linux::pickVisual(std::span<const XVisualInfo> visuals,
                                             std::span<const XPixmapFormatValues> formats,
                                             VisualID defaultVisual)
{
    const XVisualInfo* best = nullptr;
    for (const XVisualInfo& info : visuals) {
        if ((info.c_class != TrueColor && info.c_class != DirectColor) ||
            info.depth < minimumDepth ||
            !PixelFormatLinux::supports(info.red_mask, info.green_mask, info.blue_mask, info.depth,
                                        bitsPerPixelOf(formats, info.depth))) {
            continue;
        }
        if (best == nullptr) {
            best = &info;
            continue;
        }
        const int rank = visualRank(info, defaultVisual);
        const int bestRank = visualRank(*best, defaultVisual);
        if (rank < bestRank || (rank == bestRank && info.depth > best->depth)) {
            best = &info;
        }
    }
    return best;
}

bool DisplayConnectionLinux::chooseVisual()
{
    XVisualInfo wanted{};
    wanted.screen = screen;
    int count = 0;
    const XMemory<XVisualInfo> visuals(
        XGetVisualInfo(display.get(), VisualScreenMask, &wanted, &count));
    int formatCount = 0;
    const XMemory<XPixmapFormatValues> formats(XListPixmapFormats(display.get(), &formatCount));
    if (!visuals || !formats) {
        return false;
    }
    const std::span<const XPixmapFormatValues> formatList(formats.get(),
                                                          static_cast<std::size_t>(formatCount));
    const XVisualInfo* chosen =
        pickVisual(std::span<const XVisualInfo>(visuals.get(), static_cast<std::size_t>(count)),
                   formatList, XVisualIDFromVisual(DefaultVisual(display.get(), screen)));
    if (chosen == nullptr) {
        return false;
    }
    useVisual(*chosen, bitsPerPixelOf(formatList, chosen->depth));
    return true;
}

void DisplayConnectionLinux::useVisual(const XVisualInfo& info, int bitsPerPixel)
{
    visual = info.visual;
    depth = info.depth;
    format.emplace(info.red_mask, info.green_mask, info.blue_mask, bitsPerPixel);
    if (info.c_class == DirectColor) {
        // Direct colour looks each channel up in a colour map; with linear
        // ramps in a map of its own it shows what true colour would.
        colormap = XCreateColormap(display.get(), root, visual, AllocAll);
        ownsColormap = true;
        installRamps(info);
        return;
    }
    if (visual == DefaultVisual(display.get(), screen)) {
        colormap = DefaultColormap(display.get(), screen);
        return;
    }
    // A window of another visual than the root's needs a colormap of it.
    colormap = XCreateColormap(display.get(), root, visual, AllocNone);
    ownsColormap = true;
}

void DisplayConnectionLinux::installRamps(const XVisualInfo& info)
{
    // Entry i of each channel gets the intensity i of the channel's bits.
    const auto place = [](unsigned long mask, int i, unsigned short& intensity, char& flags,
                          char flag, unsigned long& pixel) {
        const int shift = std::countr_zero(mask);
        const unsigned long top = mask >> shift;
        if (static_cast<unsigned long>(i) > top) {
            return;
        }
        intensity = static_cast<unsigned short>(i * 65535UL / top);
        flags = static_cast<char>(flags | flag);
        pixel |= static_cast<unsigned long>(i) << shift;
    };
    std::vector<XColor> ramps(static_cast<std::size_t>(info.colormap_size));
    for (int i = 0; i < info.colormap_size; ++i) {
        XColor& entry = ramps[static_cast<std::size_t>(i)];
        place(info.red_mask, i, entry.red, entry.flags, DoRed, entry.pixel);
        place(info.green_mask, i, entry.green, entry.flags, DoGreen, entry.pixel);
        place(info.blue_mask, i, entry.blue, entry.flags, DoBlue, entry.pixel);
    }
    XStoreColors(display.get(), colormap, ramps.data(), info.colormap_size);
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
                       " has no true-colour visual of 15 bits or more";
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
