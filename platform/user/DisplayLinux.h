#pragma once

#include "platform/user/DisplayBackend.h"

#include <memory>
#include <string>

class DisplayConnectionLinux;

// The display on an X server, through Xlib: one connection, and one X window
// for each top-level window. Xlib's own headers stay out of this one, since
// their macros (Expose, FocusIn, None, ...) would clash with the window
// layer's names; they are included once, in DisplayPrivateLinux.h, behind
// which the connection (DisplayConnectionLinux.cpp), the windows and their
// hints (DisplayWindowLinux.cpp) and the events (DisplayEventsLinux.cpp)
// each have a file.
//
// An X window that another client destroys is forgotten when the server
// says so (DestroyNotify) and reported as WindowGone.
//
// When the connection breaks (the server goes away, or a client has it
// killed), nothing is printed and the process goes on, where Xlib would print
// its own text and end it: the process-wide I/O error handler
// (XSetIOErrorHandler) returns quietly, and the connection's exit handler
// (XSetIOErrorExitHandler, libX11 1.7 and later) marks the display lost
// instead of exiting. From then on lost() is true, takeEvents returns false,
// createWindow fails and every other call reaches no server (destroyWindow
// still forgets the window); the program reports the loss itself.
//
// Xlib's handlers of protocol and connection errors are process-wide;
// opening a display installs ones that report protocol errors on stderr and
// carry on. A connection opened elsewhere in the process without an exit
// handler of its own still ends the process when it breaks.
class DisplayLinux final : public DisplayBackend {
public:
    // Connects to the named display, or $DISPLAY for null. Returns null when
    // no display can be opened or it offers no true-colour visual of 15 bits
    // or more (see pickVisual);
    // failure, if given, then gets one sentence that names the display tried
    // (or says that DISPLAY is not set, and how to run the program anyway).
    static std::unique_ptr<DisplayLinux> open(const char* displayName = nullptr,
                                              std::string* failure = nullptr);

    DisplayLinux(const DisplayLinux&) = delete;
    DisplayLinux& operator=(const DisplayLinux&) = delete;
    ~DisplayLinux() override;

    bool createWindow(HWND window, HWND owner, const TopLevelWindowParams& params) override;
    void destroyWindow(HWND window) override;
    void showWindow(HWND window) override;
    void hideWindow(HWND window) override;
    void focusWindow(HWND window) override;
    // A fixed-size window's size hints follow, so that it stays fixed.
    void resizeWindow(HWND window, int clientWidth, int clientHeight) override;
    void present(HWND window, const DisplayPixels& pixels, const RECT& area) override;
    bool takeEvents(std::vector<DisplayEvent>& events, bool wait) override;
    // The cursor font's watch, the X servers' busy cursor.
    void setBusyCursor(HWND window, bool busy) override;
    void setTitle(HWND window, const std::string& titleUtf8) override;
    // Answers the drag source (XdndStatus) for the window under it.
    void answerDragOver(HWND window, bool accepted, const RECT& area) override;
    bool watchDescriptor(int descriptor) override;
    void unwatchDescriptor(int descriptor) override;
    // Where the server has the client's top-left corner, frame or none.
    bool clientOrigin(HWND window, POINT& origin) const override;
    int dotsPerInch() const override;
    bool lost() const override;
    std::string name() const override;

    // The X window (an Xlib Window) that shows the given window, 0 for none.
    unsigned long nativeWindow(HWND window) const;

private:
    explicit DisplayLinux(std::unique_ptr<DisplayConnectionLinux> connection);

    std::unique_ptr<DisplayConnectionLinux> connection_;
};
