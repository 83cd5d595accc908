#pragma once

// What the files of the X11 display share: Xlib itself, and the connection
// with its windows. Nothing outside them includes this but the display's own
// tests, which speak Xlib to the same server.

#include "platform/user/DisplayLinux.h"
#include "platform/user/PixelFormatLinux.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// Xlib's headers define Expose, FocusIn, FocusOut, None, True and False as
// macros, which rewrite every later use of those words; the event kinds of
// the same names are given other names first, and whoever uses Xlib beside
// the window layer includes it here, after its own headers.
namespace display_linux {
inline constexpr DisplayEvent::Kind exposeKind = DisplayEvent::Kind::Expose;
inline constexpr DisplayEvent::Kind focusInKind = DisplayEvent::Kind::FocusIn;
inline constexpr DisplayEvent::Kind focusOutKind = DisplayEvent::Kind::FocusOut;
} // namespace display_linux

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace display_linux {

inline constexpr int defaultDpi = 96;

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
    xdndAware,
    xdndEnter,
    xdndPosition,
    xdndStatus,
    xdndLeave,
    xdndDrop,
    xdndFinished,
    xdndSelection,
    xdndTypeList,
    xdndActionCopy,
    textUriList,
    dropProperty,
    compoundText,
    atomCount,
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

struct XFreeDeleter {
    void operator()(void* memory) const { XFree(memory); }
};
template <typename T> using XMemory = std::unique_ptr<T, XFreeDeleter>;

// The visual the windows are made in: of the screen's visuals, one of true
// colour (or else of direct colour) of 15 bits or more whose pixels can be
// written
// (PixelFormatLinux::supports, with the bits a pixel of its depth takes);
// the default visual first, which needs no colour map of its own, then
// depth 24, whose pixels are the back buffer's own, then the deepest.
// Null when there is none, as on a display of 8 bits.
const XVisualInfo* pickVisual(std::span<const XVisualInfo> visuals,
                              std::span<const XPixmapFormatValues> formats, VisualID defaultVisual);
// The bits a pixel of the depth takes in an image, 0 for a depth the
// display has no format for.
int bitsPerPixelOf(std::span<const XPixmapFormatValues> formats, int depth);

// How a message names a display: the X display ":0".
std::string describeDisplay(const char* name);

// The version of the drag-and-drop protocol (XDND) the windows speak.
inline constexpr long xdndVersion = 5;

} // namespace display_linux

// One connection to the X server and the X windows made on it. Its parts
// are in three files: the connection itself, its visual and its density
// (DisplayConnectionLinux.cpp); the windows, their hints and what they show
// (DisplayWindowLinux.cpp); the server's events (DisplayEventsLinux.cpp).
class DisplayConnectionLinux {
public:
    struct NativeWindow {
        Window window = 0;
        GC gc = nullptr;
        bool mapped = false;
        // Since mapped, the server has exposed it: it shows on the screen,
        // and what was presented before is shown again anyway.
        bool exposed = false;
        // Take the keyboard focus as soon as the window is mapped.
        bool wantsFocus = false;
        // The client's pixels, and the X window's size, which a window
        // manager may make larger; what lies beyond the pixels is filled
        // with the background.
        int clientWidth = 0;
        int clientHeight = 0;
        int width = 0;
        int height = 0;
    };

    display_linux::DisplayHandle display;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool ownsColormap = false;
    std::optional<PixelFormatLinux> format;
    std::array<Atom, display_linux::atomCount> atoms{};
    std::map<std::uint32_t, NativeWindow> windows;
    std::unordered_map<Window, HWND> handles;
    // The drag over one of the windows, if any (source 0 for none): who
    // drags, whether it offers files, the last point and answer.
    struct Drag {
        Window source = 0;
        Window target = 0;
        long version = 0;
        bool offersFiles = false;
        bool accepted = false;
        bool dropping = false;
        int x = 0; // in the target's client coordinates
        int y = 0;
        Time time = CurrentTime;
    };
    Drag drag;
    // The busy cursor, made on first use.
    Cursor busyCursor = 0;
    int dpi = display_linux::defaultDpi;
    bool broken = false;
    // Descriptors besides the connection's own that its wait watches (a
    // bridge's to assistive technology).
    std::vector<int> others;

    // DisplayConnectionLinux.cpp
    explicit DisplayConnectionLinux(display_linux::DisplayHandle connection);
    DisplayConnectionLinux(const DisplayConnectionLinux&) = delete;
    DisplayConnectionLinux& operator=(const DisplayConnectionLinux&) = delete;
    ~DisplayConnectionLinux();

    bool chooseVisual();
    void useVisual(const XVisualInfo& info, int bitsPerPixel);
    void installRamps(const XVisualInfo& info);
    NativeWindow* find(HWND handle);
    const NativeWindow* find(HWND handle) const;
    HWND handleOf(Window window) const;

    // DisplayWindowLinux.cpp
    bool create(HWND handle, HWND owner, const TopLevelWindowParams& params);
    void setHints(Window window, HWND owner, const TopLevelWindowParams& params);
    void setTitle(Window window, const std::string& titleUtf8);
    void setSizeHints(Window window, const TopLevelWindowParams& params);
    void setDialogFrame(Window window);
    void setWindowType(Window window, bool dialog);
    void setOwner(Window window, HWND owner);
    void setIcon(Window window, const TopLevelWindowParams& params);
    void setClass(Window window, const std::string& programName);
    void setProcess(Window window);
    void setProtocolsAndInput(Window window);
    void setDropTarget(Window window);
    void setBusyCursor(HWND handle, bool busy);
    void destroy(HWND handle);
    void show(HWND handle);
    void hide(HWND handle);
    void focus(HWND handle);
    void takeFocus(NativeWindow& native);
    void resize(HWND handle, int clientWidth, int clientHeight);
    bool clientOrigin(HWND handle, POINT& origin) const;

    void present(const NativeWindow& native, const DisplayPixels& pixels, const RECT& area);
    void putSurface(const NativeWindow& native, const DisplayPixels& pixels, const RECT& area);
    void putConverted(const NativeWindow& native, const DisplayPixels& pixels, const RECT& area);
    void fillBeyondClient(const NativeWindow& native, const RECT& area);

    // DisplayEventsLinux.cpp
    void drainQueue(std::vector<DisplayEvent>& events, std::size_t first);
    // A DescriptorReady event for each other descriptor that has input now.
    void addReadyDescriptors(std::vector<DisplayEvent>& events);
    // Until the connection or another descriptor has input.
    void waitForInput();
    void translate(const XEvent& event, std::vector<DisplayEvent>& events, std::size_t first);
    void addPointer(const XEvent& event, HWND handle, std::vector<DisplayEvent>& events);
    void addExpose(const XExposeEvent& expose, HWND handle, std::vector<DisplayEvent>& events,
                   std::size_t first);
    void noteFocus(const XFocusChangeEvent& focus, HWND handle, std::vector<DisplayEvent>& events);

    void addKey(const XKeyEvent& key, HWND handle, std::vector<DisplayEvent>& events);
    bool isAutoRepeat(const XKeyEvent& release);
    void addClientMessage(const XClientMessageEvent& message, HWND handle,
                          std::vector<DisplayEvent>& events);
    void noteMapped(HWND handle, bool mapped);

    // DisplayDragLinux.cpp: files dragged onto the windows (XDND).
    bool addDragMessage(const XClientMessageEvent& message, HWND handle,
                        std::vector<DisplayEvent>& events);
    void answerDragOver(HWND handle, bool accepted, const RECT& area);
    void addDroppedFiles(const XSelectionEvent& selection, HWND handle,
                         std::vector<DisplayEvent>& events);
    void sendToSource(Atom type, const std::array<long, 5>& data);
    void finishDrop(bool accepted);
    void forgetDestroyed(HWND handle, std::vector<DisplayEvent>& events);
};
