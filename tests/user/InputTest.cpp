// Input on the headless display: which window the mouse and the keys
// reach, what disabling stops, and the mouse capture.

#include "tests/user/WindowLayerFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace window_layer_test {
namespace {

using Kind = DisplayEvent::Kind;
using Input = WindowLayerTest;

constexpr COLORREF grey = RGB(128, 128, 128);

TEST_F(Input, TheMouseReachesTheTopmostShownWindowUnderItInThatWindowsCoordinates)
{
    const HWND top = topLevel(100, 80, grey);
    const HWND panel = child(top, RECT{10, 10, 50, 40}, grey);
    const HWND inner = child(panel, RECT{5, 5, 15, 15}, grey);
    // Made later, so it lies over the panel where they overlap.
    const HWND over = child(top, RECT{40, 30, 70, 60}, grey);
    const HWND hidden = child(top, RECT{80, 0, 100, 20}, grey);
    ShowWindow(hidden, false);
    showAndPump(top);

    struct Case {
        POINT at;
        HWND window;
        POINT local;
    };
    const Case cases[] = {
        {{2, 2}, top, {2, 2}},       {{10, 10}, panel, {0, 0}},   {{16, 16}, inner, {1, 1}},
        {{24, 24}, inner, {9, 9}},   {{25, 25}, panel, {15, 15}}, {{45, 35}, over, {5, 5}},
        {{45, 25}, panel, {35, 15}}, {{50, 12}, top, {50, 12}},   {{69, 59}, over, {29, 29}},
        {{85, 5}, top, {85, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.at.x << ", " << c.at.y << ")");
        forget();
        mouse(Kind::MouseDown, top, c.at.x, c.at.y);
        mouse(Kind::MouseUp, top, c.at.x, c.at.y);
        pump();
        for (const unsigned message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            const Received r = lastOf(message);
            EXPECT_EQ(receiversOf(message), std::vector<HWND>{c.window});
            EXPECT_EQ(GET_X_LPARAM(r.lParam), c.local.x);
            EXPECT_EQ(GET_Y_LPARAM(r.lParam), c.local.y);
        }
    }
}

// A window manager may make the native window larger than the client (full
// screen, tiling): a click beyond the client reaches no window, unless a
// window holds the mouse capture, which has the mouse wherever it goes.
TEST_F(Input, TheMouseBeyondTheClientReachesNoWindowButTheCapturingOne)
{
    const HWND top = topLevel(100, 80, grey);
    const HWND button = child(top, RECT{10, 10, 40, 30}, grey);
    captureOnPress(button);
    showAndPump(top);
    for (const POINT at : {POINT{100, 5}, POINT{150, 40}, POINT{5, 80}, POINT{300, 200}}) {
        SCOPED_TRACE(testing::Message() << "at (" << at.x << ", " << at.y << ")");
        forget();
        mouse(Kind::MouseDown, top, at.x, at.y);
        mouse(Kind::MouseMove, top, at.x + 1, at.y);
        mouse(Kind::MouseUp, top, at.x + 1, at.y);
        pump();
        EXPECT_TRUE(receiversOf(WM_LBUTTONDOWN).empty());
        EXPECT_TRUE(receiversOf(WM_MOUSEMOVE).empty());
        EXPECT_TRUE(receiversOf(WM_LBUTTONUP).empty());
    }
    forget();
    mouse(Kind::MouseDown, top, 20, 20);
    mouse(Kind::MouseUp, top, 150, 40);
    pump();
    EXPECT_EQ(receiversOf(WM_LBUTTONUP), std::vector<HWND>{button});
}

// Where no window manager gives a window the keyboard when it is clicked,
// the click asks the display for it; an active window, or a disabled one,
// asks nothing.
TEST_F(Input, AClickIntoAnInactiveWindowAsksForTheKeyboard)
{
    const HWND top = topLevel(100, 80, grey);
    showAndPump(top);
    const int asked = display_->focusRequests();
    mouse(Kind::MouseDown, top, 50, 50);
    mouse(Kind::MouseUp, top, 50, 50);
    pump();
    EXPECT_EQ(display_->focusRequests(), asked);

    display_->focusOut(top);
    pump();
    forget();
    mouse(Kind::MouseDown, top, 50, 50);
    mouse(Kind::MouseUp, top, 50, 50);
    pump();
    EXPECT_EQ(display_->focusRequests(), asked + 1);
    EXPECT_EQ(lastOf(WM_ACTIVATE).window, top);
    EXPECT_EQ(lastOf(WM_ACTIVATE).wParam, WPARAM{WA_ACTIVE});

    display_->focusOut(top);
    EnableWindow(top, false);
    pump();
    mouse(Kind::MouseDown, top, 50, 50);
    pump();
    EXPECT_EQ(display_->focusRequests(), asked + 1);
}

TEST_F(Input, ADisabledWindowAndEverythingInItGetNoInput)
{
    const HWND top = topLevel(100, 80, grey);
    const HWND button = child(top, RECT{10, 10, 40, 30}, grey);
    showAndPump(top);
    SetFocus(button);

    // A disabled button: clicks on it reach no one, not even its parent.
    EnableWindow(button, false);
    forget();
    display_->click(top, 20, 20);
    display_->key(top, VK_SPACE);
    display_->click(top, 60, 60);
    pump();
    EXPECT_EQ(receiversOf(WM_LBUTTONDOWN), std::vector<HWND>{top});
    EXPECT_TRUE(receiversOf(WM_KEYDOWN).empty());

    // A disabled top-level window: nothing in it hears the mouse, the keys
    // or its close button.
    EnableWindow(button, true);
    EnableWindow(top, false);
    forget();
    display_->click(top, 20, 20);
    display_->click(top, 60, 60);
    display_->key(top, VK_SPACE);
    display_->key(top, VK_F4, true);
    display_->closeRequest(top);
    pump();
    EXPECT_TRUE(received_.empty())
        << received_.size() << " messages, the first 0x" << std::hex << received_.front().message;
    EXPECT_TRUE(IsWindow(top));

    EnableWindow(top, true);
    forget();
    display_->click(top, 20, 20);
    display_->key(top, VK_SPACE);
    pump();
    EXPECT_EQ(receiversOf(WM_LBUTTONDOWN), std::vector<HWND>{button});
    EXPECT_EQ(receiversOf(WM_KEYDOWN), std::vector<HWND>{button});
}

TEST_F(Input, DisablingTheCapturingWindowOrAWindowAboveItEndsTheCapture)
{
    struct Case {
        std::string name;
        // The window to disable, given the top-level window, its button
        // and another top-level window.
        std::function<HWND(HWND, HWND, HWND)> disabled;
        bool captureEnds;
    };
    const Case cases[] = {
        {"the button", [](HWND, HWND button, HWND) { return button; }, true},
        {"its window", [](HWND top, HWND, HWND) { return top; }, true},
        {"another window", [](HWND, HWND, HWND other) { return other; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND top = topLevel(100, 80, grey);
        const HWND button = child(top, RECT{10, 10, 40, 30}, grey);
        const HWND other = topLevel(50, 50, grey);
        captureOnPress(button);
        showAndPump(top);

        // Pressed on the button and dragged off it: the button still hears
        // the mouse, in its own coordinates.
        mouse(Kind::MouseDown, top, 20, 20);
        mouse(Kind::MouseMove, top, 60, 50);
        pump();
        ASSERT_EQ(GetCapture(), button);
        EXPECT_EQ(lastOf(WM_MOUSEMOVE).window, button);
        EXPECT_EQ(GET_X_LPARAM(lastOf(WM_MOUSEMOVE).lParam), 50);
        EXPECT_EQ(GET_Y_LPARAM(lastOf(WM_MOUSEMOVE).lParam), 40);

        forget();
        EnableWindow(c.disabled(top, button, other), false);
        mouse(Kind::MouseUp, top, 60, 50);
        pump();
        if (c.captureEnds) {
            EXPECT_EQ(GetCapture(), HWND{});
            EXPECT_EQ(receiversOf(WM_CAPTURECHANGED), std::vector<HWND>{button});
            EXPECT_TRUE(lastOf(WM_LBUTTONUP).window != button);
        } else {
            EXPECT_EQ(GetCapture(), button);
            EXPECT_EQ(receiversOf(WM_LBUTTONUP), std::vector<HWND>{button});
        }
        ReleaseCapture();
        DestroyWindow(other);
        DestroyWindow(top);
    }
}

TEST_F(Input, KeysReachTheFocusedWindowOfTheWindowTheyArriveAt)
{
    const HWND top = topLevel(100, 80, grey);
    const HWND button = child(top, RECT{10, 10, 40, 30}, grey);
    const HWND other = topLevel(50, 50, grey);
    showAndPump(top);
    showAndPump(other);

    forget();
    EXPECT_EQ(SetFocus(button), HWND{});
    EXPECT_EQ(receiversOf(WM_SETFOCUS), std::vector<HWND>{button});
    display_->key(top, VK_SPACE);
    display_->key(other, VK_RETURN);
    pump();
    EXPECT_EQ(receiversOf(WM_KEYDOWN), (std::vector<HWND>{button, other}));
    EXPECT_EQ(receiversOf(WM_KEYUP), (std::vector<HWND>{button, other}));
    EXPECT_EQ(lastOf(WM_KEYDOWN).wParam, WPARAM{VK_RETURN});

    // Moving the focus tells the one losing it who gains it.
    forget();
    EXPECT_EQ(SetFocus(top), button);
    EXPECT_EQ(receiversOf(WM_KILLFOCUS), std::vector<HWND>{button});
    EXPECT_EQ(lastOf(WM_KILLFOCUS).wParam, WPARAM{top.value});
    EXPECT_EQ(receiversOf(WM_SETFOCUS), std::vector<HWND>{top});
    SetFocus(button);

    // Alt+F4 at the button closes its top-level window.
    forget();
    display_->key(top, VK_F4, true);
    pump();
    EXPECT_EQ(receiversOf(WM_SYSKEYDOWN), std::vector<HWND>{button});
    EXPECT_EQ(receiversOf(WM_CLOSE), std::vector<HWND>{top});
    EXPECT_FALSE(IsWindow(top));
    EXPECT_TRUE(IsWindow(other));
}

} // namespace
} // namespace window_layer_test
