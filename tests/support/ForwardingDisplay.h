#pragma once

#include "platform/user/HeadlessDisplay.h"

#include <string>
#include <vector>

namespace testing_support {

// A display that hands every call a display must answer to a headless
// display of its own, for a test that watches or replaces one of them: the
// test derives from it and overrides just that call. The calls a display
// may leave out (the system's error box, a window's place on the screen, a
// watched descriptor, the size at another density) keep the interface's
// answer that it cannot, as a display without a system of its own gives.
class ForwardingDisplay : public DisplayBackend {
public:
    HeadlessDisplay& headless() { return headless_; }

    bool createWindow(HWND window, HWND owner, const TopLevelWindowParams& params) override
    {
        return headless_.createWindow(window, owner, params);
    }
    void destroyWindow(HWND window) override { headless_.destroyWindow(window); }
    void showWindow(HWND window) override { headless_.showWindow(window); }
    void hideWindow(HWND window) override { headless_.hideWindow(window); }
    void focusWindow(HWND window) override { headless_.focusWindow(window); }
    void resizeWindow(HWND window, int clientWidth, int clientHeight) override
    {
        headless_.resizeWindow(window, clientWidth, clientHeight);
    }
    void present(HWND window, const DisplayPixels& pixels, const RECT& area) override
    {
        headless_.present(window, pixels, area);
    }
    bool takeEvents(std::vector<DisplayEvent>& events, bool wait) override
    {
        return headless_.takeEvents(events, wait);
    }
    void setBusyCursor(HWND window, bool busy) override { headless_.setBusyCursor(window, busy); }
    void setTitle(HWND window, const std::string& titleUtf8) override
    {
        headless_.setTitle(window, titleUtf8);
    }
    int dotsPerInch() const override { return headless_.dotsPerInch(); }
    bool lost() const override { return headless_.lost(); }
    std::string name() const override { return headless_.name(); }

private:
    HeadlessDisplay headless_;
};

} // namespace testing_support
