// Windows made and destroyed on the headless display: the order they hear
// of their end, what is forgotten with them, and creations that fail.

#include "platform/gdi/Gdi.h"
#include "tests/user/WindowLayerFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace window_layer_test {
namespace {

using Kind = DisplayEvent::Kind;
using Destruction = WindowLayerTest;

constexpr COLORREF grey = RGB(128, 128, 128);
constexpr unsigned customMessage = 0x0400;

// Builds the same tree for each case and destroys it at a different height. The expected order is
// depth first: a window's children in the order they were made, each after its own children, then
// the window itself.
TEST_F(Destruction, ChildrenHearOfTheirEndBeforeTheirParentInCreationOrder)
{
    struct Tree {
        HWND top, panel, first, second, last;
    };
    struct Case {
        // The cases hold functions of the tree, not handles, because the windows are not made
        // until the loop runs.
        std::string name;
        std::function<HWND(const Tree&)> destroyed;
        std::function<std::vector<HWND>(const Tree&)> told;
    };
    const Case cases[] = {
        {"the top-level window", [](const Tree& t) { return t.top; },
         [](const Tree& t) {
             // The panel's two children come before the panel, and the panel before its later
             // sibling; the top-level window is last.
             return std::vector<HWND>{t.first, t.second, t.panel, t.last, t.top};
         }},
        {"the panel", [](const Tree& t) { return t.panel; },
         [](const Tree& t) {
             return std::vector<HWND>{t.first, t.second, t.panel};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        t.top = topLevel(100, 80, grey);
        t.panel = child(t.top, RECT{0, 0, 50, 50}, grey);
        t.first = child(t.panel, RECT{0, 0, 10, 10}, grey);
        t.second = child(t.panel, RECT{10, 0, 20, 10}, grey);
        t.last = child(t.top, RECT{60, 0, 70, 10}, grey);
        showAndPump(t.top);
        // Drops what creation and showing recorded, so that the messages looked at below come from
        // the destruction.
        forget();

        const HWND destroyed = c.destroyed(t);
        EXPECT_TRUE(DestroyWindow(destroyed));
        const std::vector<HWND> told = c.told(t);
        EXPECT_EQ(receiversOf(WM_DESTROY), told);
        for (const HWND window : told) {
            EXPECT_FALSE(IsWindow(window)) << window.value;
        }
        EXPECT_FALSE(DestroyWindow(destroyed)) << "gone already";
        // The display's own window must outlive the panel's destruction and go with the top-level
        // window's.
        EXPECT_EQ(display_->state(t.top) != nullptr, destroyed != t.top);
        // Clears up after the panel case. In the other case the handle is gone already and the
        // call does nothing but fail.
        DestroyWindow(t.top);
    }
}

TEST_F(Destruction, NothingReachesADestroyedWindow)
{
    const HWND top = topLevel(100, 80, grey);
    const HWND button = child(top, RECT{10, 10, 40, 30}, grey);
    showAndPump(top);
    forget();

    // Queued while the button still exists: its message and its repaint must vanish with it, while
    // the message to the top-level window, numbered one higher, must survive.
    PostMessage(button, customMessage, 0, 0);
    PostMessage(top, customMessage + 1, 0, 0);
    InvalidateRect(button, nullptr);
    EXPECT_TRUE(DestroyWindow(button));
    // Ends the GetMessage loop below; without it the loop would have no end once the queue is
    // empty. The 3 comes back as wParam.
    PostQuitMessage(3);

    EXPECT_FALSE(PostMessage(button, customMessage, 0, 0));
    EXPECT_EQ(SendMessage(button, customMessage, 1, 0), 0);
    EXPECT_FALSE(InvalidateRect(button, nullptr));
    std::vector<unsigned> toTop;
    MSG message;
    while (GetMessage(message)) {
        EXPECT_EQ(message.hwnd, top) << "message 0x" << std::hex << message.message;
        toTop.push_back(message.message);
        DispatchMessage(message);
    }
    EXPECT_EQ(message.wParam, WPARAM{3});
    EXPECT_EQ(toTop, std::vector<unsigned>{customMessage + 1});
    EXPECT_EQ(receiversOf(WM_DESTROY), std::vector<HWND>{button});
    // WM_DESTROY to the button and customMessage + 1 to the top-level window; a third entry would
    // be something delivered to the dead button.
    EXPECT_EQ(received_.size(), 2u) << "the button's end and the one message to its window";
}

TEST_F(Destruction, TheFocusAndTheCaptureGoWithTheirWindow)
{
    for (const bool wholeWindow : {false, true}) {
        SCOPED_TRACE(wholeWindow ? "the top-level window destroyed" : "the button destroyed");
        const HWND top = topLevel(100, 80, grey);
        const HWND button = child(top, RECT{10, 10, 40, 30}, grey);
        captureOnPress(button);
        showAndPump(top);
        SetFocus(button);
        // The point 20, 20 lies inside the button's 10 to 40 by 10 to 30, so the press reaches the
        // button and gives it the capture.
        mouse(Kind::MouseDown, top, 20, 20);
        pump();
        // Fatal preconditions: had the button not held both, the checks for empty handles below
        // would pass without proving anything.
        ASSERT_EQ(GetFocus(), button);
        ASSERT_EQ(GetCapture(), button);

        DestroyWindow(wholeWindow ? top : button);
        EXPECT_EQ(GetFocus(), HWND{});
        EXPECT_EQ(GetCapture(), HWND{});
        if (!wholeWindow) {
            // The window goes on taking the input that the button had.
            forget();
            mouse(Kind::MouseUp, top, 20, 20);
            display_->key(top, VK_SPACE);
            pump();
            EXPECT_EQ(receiversOf(WM_LBUTTONUP), std::vector<HWND>{top});
            EXPECT_EQ(receiversOf(WM_KEYDOWN), std::vector<HWND>{top});
            EXPECT_EQ(SetFocus(button), HWND{}) << "a window that is gone takes no focus";
            EXPECT_EQ(GetFocus(), HWND{});
        }
        DestroyWindow(top);
    }
}

TEST_F(Destruction, AWindowThatCannotBeMadeLeavesNothingBehind)
{
    struct Case {
        std::string name;
        std::function<void(HeadlessDisplay&)> prepare;
        bool topLevel;
    };
    const Case cases[] = {
        {"a child of no window", [](HeadlessDisplay&) {}, false},
        {"no room for the back buffer", [](HeadlessDisplay&) { failGdiCreationAfter(0); }, true},
        {"the display lost", [](HeadlessDisplay& display) { display.loseConnection(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshDisplay();
        // Counted after the new display is made and before the failure is prepared, so the count
        // is the level that a failed creation must return to.
        const std::size_t handles = liveGdiHandleCount();
        c.prepare(*display_);
        WindowParams params;
        // A handle that no window was made with, so the child case fails for its parent; the sizes
        // are usable in all three cases.
        params.parent = c.topLevel ? HWND{} : HWND{12345};
        params.rect = RECT{0, 0, 20, 20};
        params.topLevel.clientWidth = 20;
        params.topLevel.clientHeight = 20;
        EXPECT_FALSE(CreateWindow(params));
        EXPECT_EQ(liveGdiHandleCount(), handles);
        EXPECT_TRUE(display_->created().empty());
    }

    // And none is made without a display.
    setDisplayBackend(nullptr);
    // The same usable size as above, so the missing display is what is left to refuse it.
    WindowParams params;
    params.topLevel.clientWidth = 20;
    params.topLevel.clientHeight = 20;
    EXPECT_FALSE(CreateWindow(params));
}

} // namespace
} // namespace window_layer_test
