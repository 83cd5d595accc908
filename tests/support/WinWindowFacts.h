#pragma once

#include <cstdint>
#include <string>

// What the system says about one of its windows, for tests of the Windows
// display. Only standard types here, so that tests can use it beside the
// platform layer's own headers; windows are known by the system's handle as
// a number.
namespace testing_support {

struct WindowFacts {
    bool exists = false;
    bool visible = false;
    // Takes input: not disabled, as a modal box's owner is while it shows.
    bool enabled = false;
    bool caption = false;
    bool systemMenu = false;
    bool sizeable = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
    // The modal dialog frame, which shows no icon in the caption.
    bool dialogFrame = false;
    bool taskbarButton = false;
    // An icon set on the window itself, which a dialog frame shows in its
    // caption.
    bool hasOwnIcon = false;
    // The icon of its class, which the taskbar and task switcher show.
    bool hasClassIcon = false;
    std::uintptr_t owner = 0;
    int outerLeft = 0;
    int outerTop = 0;
    int outerRight = 0;
    int outerBottom = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::string titleUtf8;
};

WindowFacts windowFacts(std::uintptr_t window);

// A pixel of the window's client as it shows it, 0x00BBGGRR.
std::uint32_t windowPixel(std::uintptr_t window, int x, int y);

// Whether the window has this thread's keyboard focus, as the system sees it.
bool hasKeyboardFocus(std::uintptr_t window);

// Puts a message in the window's queue, as the system does with input.
void postToWindow(std::uintptr_t window, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam);

} // namespace testing_support
