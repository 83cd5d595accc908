#pragma once

#include "platform/user/DisplayTypes.h"
#include "platform/user/UserTypes.h"

#include <string>
#include <vector>

// What the window layer asks of a display: top-level windows with the
// hints that make them the right kind of window, finished pixels to show,
// and the user's input. Three implement it: the X server's on Linux
// (DisplayLinux), the system's own on Windows (DisplayWindows), and a
// headless one for in-process tests. Child windows never reach the display;
// the window layer draws them into their top-level window's pixels.
//
// Two ways a display can fail the program: one native window goes away
// behind its back (another client destroys it), which arrives as a
// WindowGone event, and the whole connection breaks, after which lost()
// is true and takeEvents returns false for good.
//
// Only the window layer (platform/user/) and the place where the program is
// put together (app/) see this interface; the controls reach the display
// through the window layer's functions.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // Creates the native window, hidden, with every hint set; owned by the
    // given window (a message box by its main window), or by none if null.
    virtual bool createWindow(HWND window, HWND owner, const TopLevelWindowParams& params) = 0;
    virtual void destroyWindow(HWND window) = 0;
    virtual void showWindow(HWND window) = 0;
    virtual void hideWindow(HWND window) = 0;
    // Asks for the keyboard focus for a shown window.
    virtual void focusWindow(HWND window) = 0;
    // Gives the window's client area a new size; its outer top-left corner
    // stays where it is.
    virtual void resizeWindow(HWND window, int clientWidth, int clientHeight) = 0;

    // Shows the given area of a window's finished client pixels, which are
    // exactly the client's size. The window layer clips the area once, so
    // every display may rely on it: it lies within the pixels and is not
    // empty.
    virtual void present(HWND window, const DisplayPixels& pixels, const RECT& area) = 0;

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

    // The system's busy cursor over the window, or its usual one again. The
    // change shows at once, even while the program handles nothing.
    virtual void setBusyCursor(HWND window, bool busy) = 0;

    // Gives a window a new title.
    virtual void setTitle(HWND window, const std::string& titleUtf8) = 0;

    // The window layer's answer to a DragOver: whether a drop there would be
    // taken, and the area of the client, around the point, where that
    // answer holds (empty for "ask again at the next move"). A display
    // whose system never asks has nothing to do.
    virtual void answerDragOver(HWND /*window*/, bool /*accepted*/, const RECT& /*area*/) {}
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
    // Where the system asks what size a window will take on a screen of
    // another density before it moves it there (Windows does), the display
    // asks this; the window layer sets it. Other displays ignore it.
    virtual void setClientSizeAtDensity(ClientSizeAtDensity /*answer*/) {}

    // Whether the connection to the display has broken: nothing more comes
    // from it or reaches it. A headless display whose script has run out is
    // not lost, though its takeEvents returns false to a waiting caller.
    virtual bool lost() const = 0;
    // The display as its user knows it, for messages: "X display \":0\"" on
    // an X server, "Windows desktop" on Windows.
    virtual std::string name() const = 0;
};

// The display's plain numbers against the window layer's types, in both
// directions; the one place where the two meet.
constexpr DisplayWindowId toDisplayId(HWND window)
{
    return window.value;
}

constexpr HWND toHandle(DisplayWindowId window)
{
    return HWND{window};
}

constexpr DisplayArea toDisplayArea(const RECT& r)
{
    return DisplayArea{r.left, r.top, r.right, r.bottom};
}

constexpr RECT toRect(const DisplayArea& a)
{
    return RECT{a.left, a.top, a.right, a.bottom};
}
