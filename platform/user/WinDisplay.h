#pragma once

#include "platform/user/DisplayBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace win_user {
class Session;
}

// The display on Windows, through USER32 (see WinUser.h): one system window
// for each top-level window, presented from the window layer's finished
// pixels, and the system's input turned into the window layer's events.
class WinDisplay final : public DisplayBackend {
public:
    // Null when the system's window class cannot be registered.
    static std::unique_ptr<WinDisplay> open();

    WinDisplay(const WinDisplay&) = delete;
    WinDisplay& operator=(const WinDisplay&) = delete;
    ~WinDisplay() override;

    bool createWindow(HWND window, const TopLevelWindowParams& params) override;
    void destroyWindow(HWND window) override;
    void showWindow(HWND window) override;
    void hideWindow(HWND window) override;
    void focusWindow(HWND window) override;
    void present(HWND window, const PixelSurface& pixels, const RECT& area) override;
    bool takeEvents(std::vector<DisplayEvent>& events, bool wait) override;
    int dotsPerInch() const override;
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

private:
    explicit WinDisplay(std::unique_ptr<win_user::Session> session);

    HWND handleOf(std::uintptr_t native) const;

    std::unique_ptr<win_user::Session> session_;
    std::map<std::uint32_t, std::uintptr_t> natives_;
    std::map<std::uintptr_t, HWND> handles_;
};
