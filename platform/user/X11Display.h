#pragma once

#include "platform/user/DisplayBackend.h"

#include <memory>

// The display on an X server, through Xlib: one connection, and one X window
// for each top-level window. Xlib's own headers stay out of this one, since
// their macros (Expose, FocusIn, None, ...) would clash with the window
// layer's names.
//
// When the connection breaks (the server goes away), a line says so on
// stderr and the process goes on, where Xlib would end it. From then on the
// display is gone: takeEvents returns false, createWindow fails and every
// other call reaches no server (destroyWindow still forgets the window).
//
// Xlib's handlers of protocol and connection errors are process-wide;
// opening a display installs ones that report on stderr and carry on. A
// connection opened elsewhere in the process without an exit handler of its
// own (XSetIOErrorExitHandler) still ends the process when it breaks.
class X11Display final : public DisplayBackend {
public:
    // Connects to the named display, or $DISPLAY for null. Returns null when
    // no display can be opened or it offers no 24-bit true-colour visual.
    static std::unique_ptr<X11Display> open(const char* displayName = nullptr);

    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;
    ~X11Display() override;

    bool createWindow(HWND window, const TopLevelWindowSpec& spec) override;
    void destroyWindow(HWND window) override;
    void showWindow(HWND window) override;
    void hideWindow(HWND window) override;
    void focusWindow(HWND window) override;
    void present(HWND window, const PixelSurface& pixels, const RECT& area) override;
    bool takeEvents(std::vector<DisplayEvent>& events, bool wait) override;
    int dotsPerInch() const override;

    // The X window (an Xlib Window) that shows the given window, 0 for none.
    unsigned long nativeWindow(HWND window) const;

private:
    struct Connection;

    explicit X11Display(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
};
