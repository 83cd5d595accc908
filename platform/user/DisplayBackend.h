#pragma once

#include "platform/gdi/BitmapObject.h"
#include "platform/user/UserTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// What the window layer asks of a display: top-level windows with the
// hints that make them the right kind of window, finished pixels to show,
// and the user's input. Two implement it: X11 for the program and a
// headless one for in-process tests. Child windows never reach the display;
// the window layer draws them into their top-level window's pixels.
//
// Two ways a display can fail the program: one native window goes away
// behind its back (another client destroys it), which arrives as a
// WindowGone event, and the whole connection breaks, after which lost()
// is true and takeEvents returns false for good.

struct TopLevelWindowParams {
    std::string titleUtf8;
    // Where the window's outer top-left corner (its frame's, if a window
    // manager adds one) should be, and the size of its client area.
    int left = 0;
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    // Cannot be resized; the frame offers move and close only (a dialog).
    bool dialog = false;
    // The window this one belongs to (a message box's main window), or null.
    HWND owner;
    // 32 x 32 (or other) icon as 0xAARRGGBB, rows top-down; empty for none.
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<std::uint32_t> iconArgb;
    // The program's name, for the window class hint.
    std::string programName;
};

struct DisplayEvent {
    enum class Kind {
        Expose,    // area of the client needs presenting again
        MouseDown, // left button, at (x, y) in client coordinates
        MouseUp,
        MouseMove,
        KeyDown, // virtualKey with the modifiers held
        KeyUp,
        CloseRequest, // the window manager's close button or menu
        FocusIn,
        FocusOut,
        // The native window is gone, destroyed from outside; the display has
        // already forgotten it.
        WindowGone,
        // A descriptor the display was asked to watch has input; no window.
        DescriptorReady,
    };

    Kind kind = Kind::Expose;
    HWND window;
    int x = 0;
    int y = 0;
    unsigned virtualKey = 0;
    bool alt = false;
    bool shift = false;
    bool control = false;
    RECT area;           // for Expose
    int descriptor = -1; // for DescriptorReady
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // Creates the native window, hidden, with every hint set.
    virtual bool createWindow(HWND window, const TopLevelWindowParams& params) = 0;
    virtual void destroyWindow(HWND window) = 0;
    virtual void showWindow(HWND window) = 0;
    virtual void hideWindow(HWND window) = 0;
    // Asks for the keyboard focus for a shown window.
    virtual void focusWindow(HWND window) = 0;

    // Shows the given area of a window's finished client pixels: a 32-bit
    // surface of exactly the client's size.
    virtual void present(HWND window, const PixelSurface& pixels, const RECT& area) = 0;

    // Appends the events that have arrived; with wait, blocks until at least
    // one has (or the display is gone). Returns false once the display is
    // gone for good.
    virtual bool takeEvents(std::vector<DisplayEvent>& events, bool wait) = 0;

    // The system's own message box for an error, where the display's system
    // has one: the text, the caption, the error sign and one OK button,
    // owned by the given window (none if null). Returns once the user has
    // dismissed it; false at once where there is no such box, and the
    // platform then shows a box of its own.
    virtual bool showErrorBox(HWND /*owner*/, const std::string& /*captionUtf8*/,
                              const std::string& /*textUtf8*/)
    {
        return false;
    }

    // Watches a descriptor besides the display's own (a connection of the
    // program's bridge to assistive technology): while it has input,
    // takeEvents reports DescriptorReady for it, and a waiting takeEvents
    // returns. False where the display cannot watch one.
    virtual bool watchDescriptor(int /*descriptor*/) { return false; }
    virtual void unwatchDescriptor(int /*descriptor*/) {}

    // Where the window's client area lies on the screen; false where the
    // display cannot tell.
    virtual bool clientOrigin(HWND /*window*/, POINT& /*origin*/) const { return false; }

    // The screen density in dots per inch (96 unless the display says
    // otherwise).
    virtual int dotsPerInch() const = 0;

    // Whether the connection to the display has broken: nothing more comes
    // from it or reaches it. A headless display whose script has run out is
    // not lost, though its takeEvents returns false to a waiting caller.
    virtual bool lost() const = 0;
    // The display as its user knows it, for messages: the X display ":0".
    virtual std::string name() const = 0;
};
