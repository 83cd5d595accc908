/*
 * Shows top-level windows on an X server through Xlib. Opening connects, picks a 24-bit
 * true-colour visual and installs the error handlers; each window then gets an X window and a GC,
 * held in two maps that lead from handle to X id and back. takeEvents empties Xlib's queue into
 * DisplayEvents and on the way notes which windows are mapped, which decides whether pixels and
 * focus requests are sent. A lost connection sets a flag, after which takeEvents returns false and
 * showing, hiding, focusing and presenting send nothing.
 */
#include "platform/user/X11Display.h"

#include "platform/gdi/RectMath.h"

// Xlib's headers define Expose, FocusIn and FocusOut as macros, which would
// rewrite the event kinds of the same names from here on; name them first.
namespace {
constexpr DisplayEvent::Kind exposeKind = DisplayEvent::Kind::Expose;
constexpr DisplayEvent::Kind focusInKind = DisplayEvent::Kind::FocusIn;
constexpr DisplayEvent::Kind focusOutKind = DisplayEvent::Kind::FocusOut;
} // namespace

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

static_assert(std::is_same_v<Window, unsigned long>, "nativeWindow returns an X window id");

namespace {

// Stands in when the server has no Xft.dpi resource or its text is not a usable number.
constexpr int defaultDpi = 96;
// Counts colour bits, not storage: a pixel of this depth may take 32 bits, which chooseVisual
// checks.
constexpr int surfaceDepth = 24;
// The largest window side the protocol can carry.
constexpr int maxWindowSide = 32767;

// StructureNotifyMask brings the map, unmap and destroy notices that the mapped flag rests on.
// Close requests arrive as client messages, which need no mask.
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

// Indexes both atomNames and Connection::atoms, so the order must be the same as that of the names
// below. atomCount stays last, because it gives both arrays their size.
enum AtomId : std::size_t {
    wmProtocols,
    wmDeleteWindow,
    netWmName,
    netWmIconName,
    utf8String,
    netWmIcon,
    netWmPid,
    netWmWindowType,
    netWmWindowTypeDialog,
    netWmWindowTypeNormal,
    motifWmHints,
    atomCount,
};

// One name too many does not compile, but one too few leaves a null pointer at the end, which
// would go to XInternAtom.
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

// unique_ptr calls this only for a non-null pointer, so a connection that failed to open is not
// closed.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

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

// Memory that Xlib allocates has to go back through XFree, not through delete.
struct XFreeDeleter {
    void operator()(void* memory) const { XFree(memory); }
};
template <typename T> using XMemory = std::unique_ptr<T, XFreeDeleter>;

// XrmDatabase is itself a pointer type, so the handle below strips the pointer to name what it
// owns.
struct DatabaseDeleter {
    void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};
using DatabaseHandle = std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DatabaseDeleter>;

// Where one colour component lies in a pixel value of the visual.
struct Channel {
    // The mask 0xFF00 gives shift 8 and bits 8.
    int shift = 0;
    int bits = 0;

    // The mask must be one unbroken run of bits. Zero, which the members start with, is handled
    // apart: countr_zero would return the full width of the type, too far to shift by.
    explicit Channel(unsigned long mask)
        : shift(mask ? std::countr_zero(mask) : 0), bits(std::popcount(mask))
    {
    }
    // Scales 0 to 255 onto the component's range, rounding to the nearest step. With 5 bits at
    // shift 11, top is 31 and the value 128 gives (3968 + 127) / 255 = 16, placed as 32768. With 8
    // bits the value comes through unchanged.
    unsigned long place(std::uint8_t value) const
    {
        const unsigned long top = (1UL << bits) - 1;
        return (value * top + 127) / 255 << shift;
    }
};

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
    // Xlib ignores the value; that the handler returns at all is what lets the program go on.
    return 0;
}

// Returns quietly, where Xlib's own handler would print its text; then the
// connection's exit handler marks it broken, where Xlib's would end the
// process. The window layer's user says what happened, once.
int ignoreConnectionLoss(Display*)
{
    return 0;
}

// How a message names a display: the X display ":0".
std::string describeDisplay(const char* name)
{
    return std::string("X display \"") + name + "\"";
}

// X refuses windows with a side of zero, and create turns the sides into unsigned numbers, so they
// have to be positive by then.
bool validSize(const TopLevelWindowParams& params)
{
    return params.clientWidth > 0 && params.clientHeight > 0 &&
           params.clientWidth <= maxWindowSide && params.clientHeight <= maxWindowSide;
}

// Xft.dpi as a resource string; anything but a positive number counts as
// unset.
int parseDpi(const char* text)
{
    // strtod leaves this at the first character it could not use, which is the start of the text
    // when there is no number.
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    // Trailing blanks are accepted, so "120 " counts as 120 while "120x" falls back to the
    // default.
    while (end != text && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    // The range test is negated so that NaN, which fails both comparisons, is refused too. From
    // 0.5 upwards the rounded result is at least 1, and the upper limit keeps it within an int;
    // "143.6" gives 144.
    if (end == text || *end != '\0' || errno != 0 || !(value >= 0.5 && value < 100000)) {
        return defaultDpi;
    }
    return static_cast<int>(std::lround(value));
}

// Xlib keeps the resource string as it was when the display was opened, so a later change of the
// setting is not seen.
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
    // The value points into the database, so it is parsed before the database handle frees it on
    // return.
    return parseDpi(value.addr);
}

// Looks up how many bits the server stores for a pixel of this depth; 0 means that it lists no
// such format.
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

// 0 stands for a key without a virtual key code here, and addKey drops it.
unsigned virtualKeyOf(KeySym symbol)
{
    switch (symbol) {
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_space:
        return VK_SPACE;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_F4:
        return VK_F4;
    case XK_Tab:
        return VK_TAB;
    case XK_Alt_L:
    case XK_Alt_R:
        return VK_MENU;
    default:
        break;
    }
    // Small letters become the code of the capital: XK_a, 0x61, gives 'A', 0x41.
    if (symbol >= XK_a && symbol <= XK_z) {
        return static_cast<unsigned>('A' + (symbol - XK_a));
    }
    // The keysyms of capitals and digits equal their ASCII codes, which serve as virtual key codes
    // as they are.
    if ((symbol >= XK_A && symbol <= XK_Z) || (symbol >= XK_0 && symbol <= XK_9)) {
        return static_cast<unsigned>(symbol);
    }
    return 0;
}

// X gives the state from just before the event, so the press of Alt itself arrives with alt still
// false and its release with alt true. Mod1 is taken to be Alt.
void setModifiers(DisplayEvent& event, unsigned state)
{
    event.alt = (state & Mod1Mask) != 0;
    event.shift = (state & ShiftMask) != 0;
    event.control = (state & ControlMask) != 0;
}

// Both ways of sending read the surface's memory by these coordinates, so an area reaching past
// its edges has to be cut first.
RECT clipToSurface(const RECT& area, const PixelSurface& pixels)
{
    return intersect(area, RECT{0, 0, pixels.width, pixels.height});
}

// For format 32 Xlib reads an array of longs, even where a long has 64 bits; an array of 32-bit
// integers would be misread there. The count is in items, not bytes.
void setLongs(Display* display, Window window, Atom property, Atom type, const long* values,
              int count)
{
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
}

// The length is passed along, so the terminating zero does not become part of the property.
void setBytes(Display* display, Window window, Atom property, Atom type, const std::string& bytes)
{
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

std::string hostName()
{
    char name[256] = {};
    // The last byte is withheld from the call and stays zero, so a name cut short still ends
    // properly.
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

} // namespace

// The state of one connection. The display is declared first because screen, root and dpi are
// initialised from it, and members are initialised in the order of declaration.
struct X11Display::Connection {
    struct NativeWindow {
        Window window = 0;
        GC gc = nullptr;
        // Follows the server's notices rather than our own request to map, so it turns true only
        // once the window really is mapped.
        bool mapped = false;
        // Take the keyboard focus as soon as the window is mapped.
        bool wantsFocus = false;
    };

    DisplayHandle display;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    // Only a colormap created here is freed; the screen's default one is not ours.
    bool ownsColormap = false;
    // Whether the surface's bytes are the visual's pixels as they are.
    bool surfaceIsNative = false;
    // These hold nothing useful until chooseVisual has read the visual's masks.
    Channel red{0};
    Channel green{0};
    Channel blue{0};
    std::array<Atom, atomCount> atoms{};
    // Keyed by the value of the HWND. An entry here and its reverse in handles are added and
    // removed together; events rely on one implying the other.
    std::map<std::uint32_t, NativeWindow> windows;
    std::unordered_map<Window, HWND> handles;
    int dpi = defaultDpi;
    // Set by the exit handler inside whichever Xlib call notices the loss, so it has to be read
    // again after such calls. Nothing clears it.
    bool broken = false;

    explicit Connection(DisplayHandle connection);
    // Xlib's exit handler keeps the address of this object, so it must not be copied or moved
    // elsewhere.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    bool chooseVisual();
    NativeWindow* find(HWND handle);
    const NativeWindow* find(HWND handle) const;
    HWND handleOf(Window window) const;

    bool create(HWND handle, const TopLevelWindowParams& params);
    void setHints(Window window, const TopLevelWindowParams& params);
    void setTitle(Window window, const std::string& titleUtf8);
    void setSizeHints(Window window, const TopLevelWindowParams& params);
    void setDialogFrame(Window window);
    void setWindowType(Window window, bool dialog);
    void setOwner(Window window, HWND owner);
    void setIcon(Window window, const TopLevelWindowParams& params);
    void setClass(Window window, const std::string& programName);
    void setProcess(Window window);
    void setProtocolsAndInput(Window window);
    void destroy(HWND handle);
    void show(HWND handle);
    void hide(HWND handle);
    void focus(HWND handle);
    void takeFocus(NativeWindow& native);

    void present(const NativeWindow& native, const PixelSurface& pixels, const RECT& area);
    void putSurface(const NativeWindow& native, const PixelSurface& pixels, const RECT& area);
    void putConverted(const NativeWindow& native, const PixelSurface& pixels, const RECT& area);

    void drainQueue(std::vector<DisplayEvent>& events, std::size_t first);
    void waitForInput();
    void translate(const XEvent& event, std::vector<DisplayEvent>& events, std::size_t first);
    void addPointer(const XEvent& event, HWND handle, std::vector<DisplayEvent>& events);
    void addKey(const XKeyEvent& key, HWND handle, std::vector<DisplayEvent>& events);
    bool isAutoRepeat(const XKeyEvent& release);
    void addClientMessage(const XClientMessageEvent& message, HWND handle,
                          std::vector<DisplayEvent>& events);
    void noteMapped(HWND handle, bool mapped);
    void forgetDestroyed(HWND handle, std::vector<DisplayEvent>& events);
};

X11Display::Connection::Connection(DisplayHandle connection)
    : display(std::move(connection)), screen(DefaultScreen(display.get())),
      root(RootWindow(display.get(), screen)), dpi(readDpi(display.get()))
{
    // False lets the server create the atoms it does not know yet, so the hints can be set even
    // before a window manager has used their names.
    for (std::size_t i = 0; i < atomCount; ++i) {
        atoms[i] = XInternAtom(display.get(), atomNames[i], False);
    }
}

X11Display::Connection::~Connection()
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

// Has to succeed before the first window is created: the visual, the colormap and the channels set
// here are used by create and by both ways of presenting.
bool X11Display::Connection::chooseVisual()
{
    XVisualInfo info{};
    if (!XMatchVisualInfo(display.get(), screen, surfaceDepth, TrueColor, &info)) {
        return false;
    }
    visual = info.visual;
    red = Channel(info.red_mask);
    green = Channel(info.green_mask);
    blue = Channel(info.blue_mask);
    // Surface bytes can go out as they are only if a pixel fills 32 bits and blue, green and red
    // sit in its lowest three bytes in that order. Anything else goes through putConverted.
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

// The pointer stays good while other windows come and go, since map entries do not move, but not
// past the erasing of its own entry.
X11Display::Connection::NativeWindow* X11Display::Connection::find(HWND handle)
{
    const auto it = windows.find(handle.value);
    return it == windows.end() ? nullptr : &it->second;
}

const X11Display::Connection::NativeWindow* X11Display::Connection::find(HWND handle) const
{
    const auto it = windows.find(handle.value);
    return it == windows.end() ? nullptr : &it->second;
}

// The null handle for an X window that is not in the map, such as one just destroyed here;
// translate drops its late events for that reason.
HWND X11Display::Connection::handleOf(Window window) const
{
    const auto it = handles.find(window);
    return it == handles.end() ? HWND{} : it->second;
}

// Refuses a null handle and a handle that already has a native window. The window is left
// unmapped; show maps it.
bool X11Display::Connection::create(HWND handle, const TopLevelWindowParams& params)
{
    if (broken || !handle || find(handle) || !validSize(params)) {
        return false;
    }
    XSetWindowAttributes attributes{};
    // The program presents every pixel itself; a background would only
    // flash before it does.
    attributes.background_pixmap = None;
    // With a visual other than the root's, the server refuses the window unless both a border
    // pixel and a colormap are given; the defaults would be taken from the parent.
    attributes.border_pixel = 0;
    attributes.colormap = colormap;
    attributes.event_mask = windowEventMask;
    // The id is allotted on the client's side and is there at once, so the requests below can use
    // it before the server has acted on this one.
    const Window window = XCreateWindow(
        display.get(), root, params.left, params.top, static_cast<unsigned>(params.clientWidth),
        static_cast<unsigned>(params.clientHeight), 0, surfaceDepth, InputOutput, visual,
        CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    windows[handle.value] = NativeWindow{window, XCreateGC(display.get(), window, 0, nullptr)};
    handles[window] = handle;
    setHints(window, params);
    // Where no window manager runs, the creation position is where it shows.
    XMoveWindow(display.get(), window, params.left, params.top);
    // The window and its hints are on the server when this returns.
    XSync(display.get(), False);
    // XSync waits for the server's answer, so a connection lost during the requests above has
    // shown itself by now.
    return !broken;
}

// Runs before the window is first mapped, because that is when a window manager reads the hints to
// decide on frame, place and focus.
void X11Display::Connection::setHints(Window window, const TopLevelWindowParams& params)
{
    setTitle(window, params.titleUtf8);
    setSizeHints(window, params);
    if (params.dialog) {
        setDialogFrame(window);
    }
    setWindowType(window, params.dialog);
    setOwner(window, params.owner);
    setIcon(window, params);
    setClass(window, params.programName);
    setProcess(window);
    setProtocolsAndInput(window);
}

void X11Display::Connection::setTitle(Window window, const std::string& titleUtf8)
{
    // The name a taskbar or an iconified window shows is the title too.
    setBytes(display.get(), window, atoms[netWmName], atoms[utf8String], titleUtf8);
    setBytes(display.get(), window, atoms[netWmIconName], atoms[utf8String], titleUtf8);
    // WM_NAME and WM_ICON_NAME are Latin-1, or compound text where the
    // title does not fit it; Xlib chooses and converts.
    std::string title = titleUtf8;
    // Xlib wants pointers to writable text, hence the copy of the title.
    char* list[] = {title.data()};
    XTextProperty property{};
    // Only a negative result is a failure. A positive one counts the characters that could not be
    // converted, and the property is still filled in.
    if (Xutf8TextListToTextProperty(display.get(), list, 1, XStdICCTextStyle, &property) < 0) {
        return;
    }
    const XMemory<unsigned char> value(property.value);
    XSetWMName(display.get(), window, &property);
    XSetWMIconName(display.get(), window, &property);
}

void X11Display::Connection::setSizeHints(Window window, const TopLevelWindowParams& params)
{
    XSizeHints hints{};
    // The place is the program's choice, and it is the frame's outer corner.
    hints.flags = USPosition | PPosition | PWinGravity;
    hints.x = params.left;
    hints.y = params.top;
    hints.win_gravity = NorthWestGravity;
    // A smallest size equal to the largest tells the window manager that the user cannot resize
    // the dialog.
    if (params.dialog) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = params.clientWidth;
        hints.min_height = hints.max_height = params.clientHeight;
    }
    XSetWMNormalHints(display.get(), window, &hints);
}

// The frame can be moved and closed, but resizing, minimising and maximising are not among its
// functions. The first field, 1 | 2 = 3, says that only functions and decorations count; the zeros
// for input mode and status are not announced.
void X11Display::Connection::setDialogFrame(Window window)
{
    // flags, functions, decorations, input mode, status
    const std::array<long, 5> hints = {
        motifHintsFunctions | motifHintsDecorations, motifFunctionMove | motifFunctionClose,
        motifDecorationBorder | motifDecorationTitle | motifDecorationMenu, 0, 0};
    setLongs(display.get(), window, atoms[motifWmHints], atoms[motifWmHints], hints.data(),
             static_cast<int>(hints.size()));
}

// The property's value is itself an atom, widened to a long because setLongs sends format 32.
void X11Display::Connection::setWindowType(Window window, bool dialog)
{
    const long type =
        static_cast<long>(atoms[dialog ? netWmWindowTypeDialog : netWmWindowTypeNormal]);
    setLongs(display.get(), window, atoms[netWmWindowType], XA_ATOM, &type, 1);
}

// Marks the window as belonging to its owner, which window managers use to keep it above. A null
// owner is never in the map, so the hint is then left unset.
void X11Display::Connection::setOwner(Window window, HWND owner)
{
    const NativeWindow* native = find(owner);
    if (native) {
        XSetTransientForHint(display.get(), window, native->window);
    }
}

// The property holds width, height and then the ARGB pixels: an icon of 16 by 16 has 256 pixels
// and makes 258 items. An icon whose pixel count does not match its sides is left out.
void X11Display::Connection::setIcon(Window window, const TopLevelWindowParams& params)
{
    // Negative sides count as 0 here; turned into unsigned numbers as they are, they would become
    // huge.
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

// The instance is the program's name and the class is the same with a capital first letter, so
// "viewer" gives "viewer" and "Viewer". A name that does not start with a small ASCII letter is
// used unchanged for both.
void X11Display::Connection::setClass(Window window, const std::string& programName)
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

void X11Display::Connection::setProcess(Window window)
{
    const long pid = static_cast<long>(getpid());
    setLongs(display.get(), window, atoms[netWmPid], XA_CARDINAL, &pid, 1);
    // A process id means something only together with the machine it runs on.
    const std::string host = hostName();
    if (!host.empty()) {
        setBytes(display.get(), window, XA_WM_CLIENT_MACHINE, XA_STRING, host);
    }
}

// With WM_DELETE_WINDOW announced, the window manager asks before closing by a message that
// addClientMessage turns into a CloseRequest. Without it, closing the frame would typically cut
// the whole connection.
void X11Display::Connection::setProtocolsAndInput(Window window)
{
    Atom protocols[] = {atoms[wmDeleteWindow]};
    XSetWMProtocols(display.get(), window, protocols, 1);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    // Tells the window manager that it may give this window the keyboard focus.
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display.get(), window, &hints);
}

// Forgets the window at once, so events still on their way for it find no handle in translate.
void X11Display::Connection::destroy(HWND handle)
{
    const NativeWindow* native = find(handle);
    if (!native) {
        return;
    }
    XFreeGC(display.get(), native->gc);
    XDestroyWindow(display.get(), native->window);
    XFlush(display.get());
    // The reverse entry goes first, because native points into the entry that the next line
    // erases.
    handles.erase(native->window);
    windows.erase(handle.value);
}

// Mapping only takes effect once the server, and often a window manager, has acted. Focusing a
// window that is not viewable is an error, so the wish is noted here and carried out by
// noteMapped.
void X11Display::Connection::show(HWND handle)
{
    NativeWindow* native = find(handle);
    if (!native) {
        return;
    }
    native->wantsFocus = true;
    XMapWindow(display.get(), native->window);
    // Without this the request could sit in Xlib's buffer until the next time events are read.
    XFlush(display.get());
}

void X11Display::Connection::hide(HWND handle)
{
    NativeWindow* native = find(handle);
    if (!native) {
        return;
    }
    native->wantsFocus = false;
    // Cleared without waiting for the server's notice, so that present stops sending right away.
    native->mapped = false;
    XUnmapWindow(display.get(), native->window);
    XFlush(display.get());
}

// A mapped window gets the focus now; for one that is not mapped yet the wish is kept until
// MapNotify arrives.
void X11Display::Connection::focus(HWND handle)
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

void X11Display::Connection::takeFocus(NativeWindow& native)
{
    // Without a window manager nobody else gives a new window the keyboard.
    native.wantsFocus = false;
    // RevertToParent passes the focus to the parent window if this one stops being viewable.
    XSetInputFocus(display.get(), native.window, RevertToParent, CurrentTime);
}

void X11Display::Connection::present(const NativeWindow& native, const PixelSurface& pixels,
                                     const RECT& area)
{
    // Both ways of sending take a pixel to be four bytes.
    if (!pixels.firstRow || pixels.bytesPerPixel != 4) {
        return;
    }
    const RECT clipped = clipToSurface(area, pixels);
    if (isEmpty(clipped)) {
        return;
    }
    // An Xlib image with 32-bit padding needs rows that hold the full width and start on a
    // multiple of four bytes: a width of 100 needs a step of at least 400. A negative step fails
    // the first test, so such a surface is read pixel by pixel through pixels.at.
    const bool rowsFit =
        pixels.rowStep >= static_cast<std::ptrdiff_t>(pixels.width) * 4 && pixels.rowStep % 4 == 0;
    if (surfaceIsNative && rowsFit) {
        putSurface(native, pixels, clipped);
    } else {
        putConverted(native, pixels, clipped);
    }
    XFlush(display.get());
}

// Lays an image header over the whole surface without copying it and sends only the area. Source
// and destination use the same coordinates, because surface and window share their upper left
// corner.
void X11Display::Connection::putSurface(const NativeWindow& native, const PixelSurface& pixels,
                                        const RECT& area)
{
    const ImageHandle image(
        XCreateImage(display.get(), visual, surfaceDepth, ZPixmap, 0,
                     reinterpret_cast<char*>(pixels.firstRow), static_cast<unsigned>(pixels.width),
                     static_cast<unsigned>(pixels.height), 32, static_cast<int>(pixels.rowStep)));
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

// Builds an image of the area alone in the visual's own format. The source therefore starts at 0,0
// while the destination stays at the area's corner.
void X11Display::Connection::putConverted(const NativeWindow& native, const PixelSurface& pixels,
                                          const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<char> buffer;
    // Created without data and with a row step of 0, so that Xlib works out bytes_per_line for the
    // server's format; only then is the size of the buffer known.
    const ImageHandle image(XCreateImage(display.get(), visual, surfaceDepth, ZPixmap, 0, nullptr,
                                         static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 32, 0));
    if (!image) {
        return;
    }
    buffer.resize(static_cast<std::size_t>(image->bytes_per_line) *
                  static_cast<std::size_t>(height));
    image->data = buffer.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The surface stores blue, green, red in that order, so p[2] is red. XPutPixel takes
            // care of the image's pixel size and byte order.
            const std::uint8_t* p = pixels.at(area.left + x, area.top + y);
            XPutPixel(image.get(), x, y, red.place(p[2]) | green.place(p[1]) | blue.place(p[0]));
        }
    }
    XPutImage(display.get(), native.window, native.gc, image.get(), 0, 0, area.left, area.top,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
}

// Events before the index first were in the caller's vector already; translate must not merge new
// exposures into them.
void X11Display::Connection::drainQueue(std::vector<DisplayEvent>& events, std::size_t first)
{
    // XPending reads what has arrived; a broken connection ends up in the
    // exit handler, which marks it.
    while (!broken && XPending(display.get()) > 0) {
        XEvent event;
        XNextEvent(display.get(), &event);
        translate(event, events, first);
    }
}

// To be called only after drainQueue. Events that Xlib has already read no longer make the socket
// readable, and it is XPending that sends off the buffered requests whose answers may be awaited
// here.
void X11Display::Connection::waitForInput()
{
    pollfd descriptor{ConnectionNumber(display.get()), POLLIN, 0};
    // The wait has no time limit. A signal starts it again; any other outcome, a hang-up included,
    // ends it, and the next drainQueue finds out what happened.
    while (poll(&descriptor, 1, -1) < 0 && errno == EINTR) {
    }
}

// Turns one X event into at most one DisplayEvent. Map notices add none and only update the
// window's record, and events for unknown windows are dropped.
void X11Display::Connection::translate(const XEvent& event, std::vector<DisplayEvent>& events,
                                       std::size_t first)
{
    const HWND handle = handleOf(event.xany.window);
    if (!handle) {
        return;
    }
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        // X gives a size and RECT wants edges: x 10 with width 20 makes a right edge of 30.
        const RECT area{e.x, e.y, e.x + e.width, e.y + e.height};
        // One area a window: later exposures join the first one still queued.
        const auto queued = std::find_if(
            events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
            [&](const DisplayEvent& d) { return d.kind == exposeKind && d.window == handle; });
        if (queued != events.end()) {
            // The union is one rectangle and may cover more than was exposed: 0 to 10 and 20 to 30
            // become 0 to 30.
            queued->area = unite(queued->area, area);
            return;
        }
        DisplayEvent added;
        added.kind = exposeKind;
        added.window = handle;
        added.area = area;
        events.push_back(added);
        return;
    }
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        addPointer(event, handle, events);
        return;
    case KeyPress:
    case KeyRelease:
        addKey(event.xkey, handle, events);
        return;
    case ClientMessage:
        addClientMessage(event.xclient, handle, events);
        return;
    case FocusIn:
    case FocusOut: {
        // Focus moving within the window, or following the pointer while
        // nobody holds it, is no change of the window's focus; nor is a
        // keyboard grab (a window manager's key binding), which lends the
        // keys elsewhere for a moment and leaves the focus where it was.
        const XFocusChangeEvent& focus = event.xfocus;
        if (focus.detail == NotifyInferior || focus.detail == NotifyPointer ||
            focus.mode == NotifyGrab || focus.mode == NotifyUngrab) {
            return;
        }
        DisplayEvent added;
        added.kind = event.type == FocusIn ? focusInKind : focusOutKind;
        added.window = handle;
        events.push_back(added);
        return;
    }
    case MapNotify:
    case UnmapNotify:
        noteMapped(handle, event.type == MapNotify);
        return;
    case DestroyNotify:
        forgetDestroyed(handle, events);
        return;
    default:
        return;
    }
}

// Only motion and the first button make events. The other buttons are dropped, and with them the
// wheel, which X reports as button presses.
void X11Display::Connection::addPointer(const XEvent& event, HWND handle,
                                        std::vector<DisplayEvent>& events)
{
    DisplayEvent added;
    added.window = handle;
    if (event.type == MotionNotify) {
        added.kind = DisplayEvent::Kind::MouseMove;
        added.x = event.xmotion.x;
        added.y = event.xmotion.y;
        setModifiers(added, event.xmotion.state);
        events.push_back(added);
        return;
    }
    if (event.xbutton.button != Button1) {
        return;
    }
    added.kind =
        event.type == ButtonPress ? DisplayEvent::Kind::MouseDown : DisplayEvent::Kind::MouseUp;
    added.x = event.xbutton.x;
    added.y = event.xbutton.y;
    setModifiers(added, event.xbutton.state);
    events.push_back(added);
}

// A key held down gives one KeyDown, and a KeyUp only when it is really let go, because the
// release and press pairs in between are swallowed here.
void X11Display::Connection::addKey(const XKeyEvent& key, HWND handle,
                                    std::vector<DisplayEvent>& events)
{
    if (key.type == KeyRelease && isAutoRepeat(key)) {
        // Drop the repeat's press too.
        XEvent press;
        // This is the press that isAutoRepeat has just peeked at, so the call does not block.
        XNextEvent(display.get(), &press);
        return;
    }
    XKeyEvent copy = key;
    // Index 0 asks for the key's symbol without modifiers, so on a common layout the digit key 1
    // stays '1' while Shift is held.
    const unsigned virtualKey = virtualKeyOf(XLookupKeysym(&copy, 0));
    if (virtualKey == 0) {
        return;
    }
    DisplayEvent added;
    added.kind = key.type == KeyPress ? DisplayEvent::Kind::KeyDown : DisplayEvent::Kind::KeyUp;
    added.window = handle;
    added.virtualKey = virtualKey;
    setModifiers(added, key.state);
    events.push_back(added);
}

bool X11Display::Connection::isAutoRepeat(const XKeyEvent& release)
{
    // A held key repeats as a release and a press of the same moment.
    if (XEventsQueued(display.get(), QueuedAfterReading) == 0) {
        return false;
    }
    XEvent next;
    XPeekEvent(display.get(), &next);
    // Window, key and time all have to agree; a quick second press by hand carries a later time
    // and counts as a key press of its own.
    return next.type == KeyPress && next.xkey.window == release.window &&
           next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

void X11Display::Connection::addClientMessage(const XClientMessageEvent& message, HWND handle,
                                              std::vector<DisplayEvent>& events)
{
    // The format is checked before data.l is read, since only format 32 fills that member.
    if (message.message_type != atoms[wmProtocols] || message.format != 32 ||
        static_cast<Atom>(message.data.l[0]) != atoms[wmDeleteWindow]) {
        return;
    }
    DisplayEvent added;
    added.kind = DisplayEvent::Kind::CloseRequest;
    added.window = handle;
    events.push_back(added);
}

// The window is in the map for certain, because translate found its handle just before calling.
void X11Display::Connection::noteMapped(HWND handle, bool mapped)
{
    NativeWindow* native = find(handle);
    native->mapped = mapped;
    // takeFocus uses up the wish, so a window that the window manager later restores does not grab
    // the keyboard again.
    if (mapped && native->wantsFocus) {
        takeFocus(*native);
    }
}

void X11Display::Connection::forgetDestroyed(HWND handle, std::vector<DisplayEvent>& events)
{
    // Our own destroy forgets the window before the server reports it, so
    // this is someone else's doing. The X window is no more: nothing may be
    // sent to it again.
    const NativeWindow* native = find(handle);
    // The GC is a resource apart from the window and outlives it, so it still has to be freed.
    XFreeGC(display.get(), native->gc);
    handles.erase(native->window);
    windows.erase(handle.value);
    DisplayEvent added;
    added.kind = DisplayEvent::Kind::WindowGone;
    added.window = handle;
    events.push_back(added);
}

// On failure returns null and puts the reason in failure, if the caller passed one.
std::unique_ptr<X11Display> X11Display::open(const char* displayName, std::string* failure)
{
    // The name XOpenDisplay will try: the argument, or DISPLAY when that is null or empty. If this
    // is empty too, there was nothing to connect to.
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
    // This handler and the next hold for the whole process, not for one display. They are set
    // before the Connection is made, because its constructor already talks to the server.
    XSetErrorHandler(reportError);
    XSetIOErrorHandler(ignoreConnectionLoss);
    auto connection = std::make_unique<Connection>(std::move(display));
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
        [](Display*, void* data) { static_cast<Connection*>(data)->broken = true; },
        connection.get());
    // Moving the pointer leaves the Connection where it is on the heap, so the address given to
    // the exit handler stays right.
    return std::unique_ptr<X11Display>(new X11Display(std::move(connection)));
}

X11Display::X11Display(std::unique_ptr<Connection> connection) : connection_(std::move(connection))
{
}

// Defined here, where Connection is a complete type, as unique_ptr needs to delete it.
X11Display::~X11Display() = default;

bool X11Display::createWindow(HWND window, const TopLevelWindowParams& params)
{
    return connection_->create(window, params);
}

// Unlike showing, hiding and focusing, this also runs on a broken connection, so that the GC and
// the map entries are still released.
void X11Display::destroyWindow(HWND window)
{
    connection_->destroy(window);
}

void X11Display::showWindow(HWND window)
{
    if (!connection_->broken) {
        connection_->show(window);
    }
}

void X11Display::hideWindow(HWND window)
{
    if (!connection_->broken) {
        connection_->hide(window);
    }
}

void X11Display::focusWindow(HWND window)
{
    if (!connection_->broken) {
        connection_->focus(window);
    }
}

void X11Display::present(HWND window, const PixelSurface& pixels, const RECT& area)
{
    // An unmapped window shows nothing, and mapping it exposes it, which
    // presents it again. Its unmapping is also the first the server tells of
    // a window another client destroys, so nothing is sent to it after.
    const Connection::NativeWindow* native = connection_->find(window);
    if (native && native->mapped && !connection_->broken) {
        connection_->present(*native, pixels, area);
    }
}

// Appends to events and keeps what is there. With wait it returns only once an event has been
// added, since many X events yield none; without wait it drains once and returns. False means that
// the connection is lost, and events read before the loss stay in the vector.
bool X11Display::takeEvents(std::vector<DisplayEvent>& events, bool wait)
{
    Connection& connection = *connection_;
    const std::size_t first = events.size();
    for (;;) {
        connection.drainQueue(events, first);
        if (connection.broken) {
            return false;
        }
        if (!wait || events.size() > first) {
            return true;
        }
        connection.waitForInput();
    }
}

int X11Display::dotsPerInch() const
{
    return connection_->dpi;
}

bool X11Display::lost() const
{
    return connection_->broken;
}

std::string X11Display::name() const
{
    return describeDisplay(DisplayString(connection_->display.get()));
}

// 0 when the handle has no native window; X gives no window that id.
unsigned long X11Display::nativeWindow(HWND window) const
{
    const Connection::NativeWindow* native = connection_->find(window);
    return native ? native->window : 0;
}
