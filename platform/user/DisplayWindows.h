#pragma once

#include "platform/user/DisplayBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DisplayConnectionWindows;

// The display on Windows, through USER32: one system window for each
// top-level window, presented from the window layer's finished pixels, and
// the system's input turned into the window layer's events. <windows.h>
// cannot meet the window layer's headers, so this class only hands each
// call on to the native part behind DisplayPrivateWindows.h, in standard
// types: the connection to the desktop (DisplayConnectionWindows.cpp), the
// windows (DisplayWindowWindows.cpp) and their events
// (DisplayEventsWindows.cpp).
//
// A quit message posted to the program's thread from outside (by another
// program, or a task manager ending it) asks every window to close, as the
// close button would: the program ends as it ends then, with exit code 0.
//
// The program is one button on the taskbar and one entry in the task
// switcher, under the application's title: they belong to the
// application's window, which is never seen and owns every window made
// without an owner; those have none of their own. Chosen there, the program
// activates the window the user was last in.
//
// The windows follow the system: a colour scheme or a setting of the look
// changed while the program runs has every window painted again, and a
// window moved to a screen of another density takes the place the system
// suggests there, with the client size the window layer answers for it.
class DisplayWindows final : public DisplayBackend {
public:
    // Registers the program's window class. Null when the system refuses;
    // failure, if given, then gets one sentence that names the desktop and
    // gives the system's own words and code for the call that failed.
    static std::unique_ptr<DisplayWindows> open(std::string* failure = nullptr);

    // The system's message box with the error sign and OK, owned by no
    // window, for a failure before any display is open: it needs no window
    // class of the program's. Returns once it is dismissed.
    static void showErrorBoxWithoutDisplay(const std::string& captionUtf8,
                                           const std::string& textUtf8);

    DisplayWindows(const DisplayWindows&) = delete;
    DisplayWindows& operator=(const DisplayWindows&) = delete;
    ~DisplayWindows() override;

    bool createWindow(HWND window, HWND owner, const TopLevelWindowParams& params) override;
    void destroyWindow(HWND window) override;
    void showWindow(HWND window) override;
    void hideWindow(HWND window) override;
    void focusWindow(HWND window) override;
    void resizeWindow(HWND window, int clientWidth, int clientHeight) override;
    void present(HWND window, const DisplayPixels& pixels, const RECT& area) override;
    bool takeEvents(std::vector<DisplayEvent>& events, bool wait) override;
    // The system's wait cursor (IDC_WAIT).
    void setBusyCursor(HWND window, bool busy) override;
    void setTitle(HWND window, const std::string& titleUtf8) override;
    // The system's density, which every screen had where the system has one
    // density for all (before Windows 10); the density of each window's
    // screen arrives as DensityChanged.
    int dotsPerInch() const override;
    void setClientSizeAtDensity(ClientSizeAtDensity answer) override;
    // The system's message box: the error box as the system's own programs
    // show theirs.
    bool showErrorBox(HWND owner, const std::string& captionUtf8,
                      const std::string& textUtf8) override;
    // The session's desktop does not go away under a running program: it
    // ends with the session, and the program with it.
    bool lost() const override { return false; }
    std::string name() const override { return "Windows desktop"; }

    // The system's handle of the window that shows the given one, as a
    // number; 0 for none.
    std::uintptr_t nativeWindow(HWND window) const;
    // The system's handle of the application's window, as a number; 0 while
    // there is none.
    std::uintptr_t applicationWindow() const;

    // Who answers WM_GETOBJECT for the program's windows: the bridge to
    // assistive technology, given the system window's handle, the message's
    // parameters and where to put the result; true where it answered. None
    // by default, and the system answers.
    void setObjectAnswer(std::function<bool(std::uintptr_t window, std::uintptr_t wParam,
                                            std::intptr_t objectId, std::intptr_t& result)>
                             answer);
    // Ends the wait for input that is going on at once: a client of
    // assistive technology calls in while the display waits, and what its
    // call posts for the window layer (a click) makes no event of the
    // system's that would end it.
    void wake();

private:
    explicit DisplayWindows(std::unique_ptr<DisplayConnectionWindows> connection);

    std::unique_ptr<DisplayConnectionWindows> connection_;
};
