#pragma once

// The native part of the Windows display: what it takes from USER32, in
// standard types only, so that both the display's face (DisplayWindows.cpp,
// which speaks the window layer's types) and the files that include
// <windows.h> can include it. The system's handles travel as numbers.

#include "platform/user/DisplayTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Answers WM_GETOBJECT for one of the program's system windows: true, with
// the result to return, where it has an object for what is asked (the
// window's handle, the message's parameters); false for the system to answer.
using DisplayObjectAnswer = std::function<bool(std::uintptr_t window, std::uintptr_t wParam,
                                               std::intptr_t objectId, std::intptr_t& result)>;

namespace display_windows {

// The one window class of the program's windows, registered in the
// program's module by the first connection and kept for the process.
inline constexpr wchar_t windowClassName[] = L"odejmowanie.window";

// The system's message box with the error sign and OK, owned by the given
// window (0 for none), which it keeps disabled while it shows; returns once
// it is dismissed. DisplayWindowWindows.cpp.
void showErrorBox(std::uintptr_t owner, const std::string& captionUtf8,
                  const std::string& textUtf8);

// The density of the screen the window is on, in dots per inch; where the
// system has one density for every screen (before Windows 10), the
// screen's. DisplayWindowWindows.cpp.
int densityOf(std::uintptr_t window);
// The outer size of the window around a client of the given size, with its
// frame as the window's styles make it at the given density.
// DisplayWindowWindows.cpp.
void outerSizeAt(std::uintptr_t window, int dotsPerInch, int clientWidth, int clientHeight,
                 int& width, int& height);

} // namespace display_windows

// The program's connection to the desktop: its window class, the system's
// windows made for the window layer's, and the events they have had. Its
// parts are in three files: the class and the screen
// (DisplayConnectionWindows.cpp), the windows and what they show
// (DisplayWindowWindows.cpp), and the system's messages turned into events
// (DisplayEventsWindows.cpp).
class DisplayConnectionWindows {
public:
    // DisplayConnectionWindows.cpp

    // Registers the window class, or gives null and failure, which then
    // names the call that failed with the system's own words and code.
    static std::unique_ptr<DisplayConnectionWindows> open(std::string& failure);

    DisplayConnectionWindows() = default;
    DisplayConnectionWindows(const DisplayConnectionWindows&) = delete;
    DisplayConnectionWindows& operator=(const DisplayConnectionWindows&) = delete;
    ~DisplayConnectionWindows();

    int dotsPerInch() const;

    // DisplayWindowWindows.cpp

    // Hidden; false when the system refuses, or the number is taken.
    bool create(DisplayWindowId window, DisplayWindowId owner, const TopLevelWindowParams& params);
    void destroy(DisplayWindowId window);
    void show(DisplayWindowId window);
    void hide(DisplayWindowId window);
    void focus(DisplayWindowId window);
    void setTitle(DisplayWindowId window, const std::string& titleUtf8);
    void setBusyCursor(DisplayWindowId window, bool busy);
    // Keeps the outer top-left corner, and gives the frame the window's
    // density.
    void resize(DisplayWindowId window, int clientWidth, int clientHeight);
    // The area lies within the pixels, which are the client's size.
    void present(DisplayWindowId window, const DisplayPixels& pixels, const DisplayArea& area);
    // The system's handle, as a number; 0 for none.
    std::uintptr_t nativeWindow(DisplayWindowId window) const;
    // The application's window: the owner of every window made without
    // one, of no size and so never seen, whose taskbar button and entry in
    // the task switcher stand for the program under the application's
    // title. Shown while a window it owns is; 0 while there is none.
    std::uintptr_t applicationWindow() const { return application_; }

    // DisplayEventsWindows.cpp

    // Appends what has arrived; with wait, blocks until at least one event
    // has (or a quit has come from outside).
    void takeEvents(std::vector<DisplayEvent>& events, bool wait);
    // The window procedure's body, for a message of the system's to one of
    // the connection's windows: the window's handle, the message and its
    // parameters as numbers, the result as the system takes it.
    std::intptr_t handleMessage(std::uintptr_t window, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam);
    // Asked when the system wants to know what client a window will take on
    // a screen of another density.
    void setClientSizeAtDensity(ClientSizeAtDensity answer)
    {
        clientSizeAtDensity_ = std::move(answer);
    }
    // Who answers WM_GETOBJECT (see DisplayWindows::setObjectAnswer).
    void setObjectAnswer(DisplayObjectAnswer answer) { objectAnswer_ = std::move(answer); }
    // Ends the wait that is going on, or the next one, at once.
    void wake() { woken_ = true; }

private:
    struct NativeWindow {
        std::uintptr_t handle = 0;
        // The icon it brought (0 for none), freed with it.
        std::uintptr_t icon = 0;
        // Made without an owner, so the application's window owns it.
        bool ownedByApplication = false;
        // Shows the busy cursor over its client.
        bool busy = false;
    };

    // DisplayWindowWindows.cpp
    DisplayWindowId idOf(std::uintptr_t native) const;
    // The application's window, made for the first window that needs it,
    // at that window's place, so that its taskbar button is on that
    // window's screen; 0 when the system refuses it.
    std::uintptr_t applicationWindowFor(const TopLevelWindowParams& params);
    // Shown while a window it owns shows, hidden otherwise, and destroyed
    // once it owns none, so that its taskbar button comes and goes with them.
    void updateApplicationWindow();

    // DisplayEventsWindows.cpp
    std::intptr_t handleApplicationMessage(unsigned message, std::uintptr_t wParam,
                                           std::intptr_t lParam);
    // The program chosen on the taskbar or in the task switcher: the window
    // it was last in takes the activation, or the enabled box above it.
    void handOnActivation();
    void addSchemeChange();
    std::intptr_t densityChanged(std::uintptr_t window, std::uintptr_t wParam,
                                 std::intptr_t lParam);
    std::intptr_t scaledSize(std::uintptr_t window, std::uintptr_t wParam, std::intptr_t lParam);

    // DisplayEventsWindows.cpp
    void add(DisplayEvent::Kind kind, std::uintptr_t window, std::intptr_t position = 0);
    void addKey(DisplayEvent::Kind kind, std::uintptr_t window, std::uintptr_t key);
    void addPaint(std::uintptr_t window);
    // Files dropped on a window that takes them (the system's HDROP).
    void addDrop(std::uintptr_t window, std::uintptr_t drop);
    // WM_SETCURSOR: the busy cursor over a busy window's client; false to
    // leave the cursor to the system.
    bool setCursorFor(std::uintptr_t window, std::intptr_t hitTest);
    // Dispatches what the queue holds, the messages sent meanwhile
    // included; false at a quit, which asks every window to close.
    bool dispatchQueued();
    void requestEveryWindowsClose();

    // In creation order, since numbers are handed out rising.
    std::map<DisplayWindowId, NativeWindow> windows_;
    std::map<std::uintptr_t, DisplayWindowId> ids_;
    std::vector<DisplayEvent> pending_;
    std::uintptr_t application_ = 0;
    ClientSizeAtDensity clientSizeAtDensity_;
    DisplayObjectAnswer objectAnswer_;
    bool woken_ = false;
};
