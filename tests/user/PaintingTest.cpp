// Invalidation and painting on the headless display: what is repainted,
// in which order, when, and what the screen shows afterwards.

#include "platform/gdi/Gdi.h"
#include "platform/user/PaintScope.h"
#include "tests/user/WindowLayerFixture.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace window_layer_test {
namespace {

// Builds small trees of flat-coloured windows, disturbs them by invalidating, showing, moving,
// destroying or exposing, and pumps the queue so that the resulting paints run. Two records are
// then compared with what is expected: painted_, the paints in their order, and the pixels the
// headless display holds. A paint is recorded in its window's own coordinates, while shows() takes
// those of the top-level window. Tests that look at painted_ after a set-up pump call forget()
// first, or the paints of the set-up would be counted too. The tests that need special drawing
// bring their own window procedure and open a PaintScope in it.
constexpr COLORREF red = RGB(200, 0, 0);
constexpr COLORREF blue = RGB(0, 0, 200);
constexpr COLORREF green = RGB(0, 200, 0);
constexpr COLORREF yellow = RGB(200, 200, 0);

constexpr unsigned customMessage = 0x0400;

using Painting = WindowLayerTest;

TEST_F(Painting, ChildrenArePaintedOverWhateverTheirParentRepaintsUnderThem)
{
    // Each child's rectangle is relative to its parent, so the mark at 5, 5 in the button covers
    // 15, 15 to 25, 25 of the top window. The checks of the screen below rely on that sum.
    const HWND top = topLevel(100, 80, red);
    const HWND button = child(top, RECT{10, 10, 40, 30}, blue);
    const HWND mark = child(button, RECT{5, 5, 15, 15}, green);
    const HWND other = child(top, RECT{60, 50, 90, 70}, yellow);
    showAndPump(top);

    struct Case {
        std::string name;
        std::optional<RECT> area; // none: the whole client
        std::vector<Painted> expected;
    };
    // Each expected area is the invalidated one cut to the window and moved into its coordinates.
    // For the corner 0, 0 to 20, 20, the button starts at 10, 10 and so repaints its own 0, 0 to
    // 10, 10; the mark starts at 15, 15 and repaints 0, 0 to 5, 5. A window the area does not
    // touch gets no paint at all.
    const Case cases[] = {
        {"the whole window",
         std::nullopt,
         {{top, {0, 0, 100, 80}, true},
          {button, {0, 0, 30, 20}, true},
          {mark, {0, 0, 10, 10}, true},
          {other, {0, 0, 30, 20}, true}}},
        {"a corner over the button and its mark",
         RECT{0, 0, 20, 20},
         {{top, {0, 0, 20, 20}, true}, {button, {0, 0, 10, 10}, true}, {mark, {0, 0, 5, 5}, true}}},
        {"an area past the window's edge, over the other child",
         RECT{80, 60, 200, 200},
         {{top, {80, 60, 100, 80}, true}, {other, {20, 10, 30, 20}, true}}},
        {"an area clear of every child", RECT{0, 0, 5, 5}, {{top, {0, 0, 5, 5}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        InvalidateRect(top, c.area ? &*c.area : nullptr);
        pump();
        EXPECT_EQ(painted_, c.expected);
        // The whole picture is checked after every case, also where little was repainted, since a
        // parent painting over a child it should have left alone would show here. The two blue
        // strips lie left and right of the mark, which takes columns 15 to 25.
        EXPECT_TRUE(shows(top, RECT{0, 0, 100, 10}, red));
        EXPECT_TRUE(shows(top, RECT{10, 10, 15, 30}, blue));
        EXPECT_TRUE(shows(top, RECT{25, 10, 40, 30}, blue));
        EXPECT_TRUE(shows(top, RECT{15, 15, 25, 25}, green));
        EXPECT_TRUE(shows(top, RECT{60, 50, 90, 70}, yellow));
        EXPECT_TRUE(shows(top, RECT{90, 70, 100, 80}, red));
    }
}

TEST_F(Painting, ParentsComeBeforeTheirChildrenAndTopLevelWindowsInCreationOrder)
{
    const HWND first = topLevel(50, 50, red);
    const HWND firstChild = child(first, RECT{0, 0, 10, 10}, blue);
    const HWND second = topLevel(50, 50, green);
    const HWND secondChild = child(second, RECT{0, 0, 10, 10}, blue);
    showAndPump(first);
    showAndPump(second);
    forget();

    // Children first, and the later window before the earlier: the order of
    // painting must not follow the order of invalidating.
    const RECT clearOfTheChild{20, 20, 30, 30};
    InvalidateRect(secondChild, nullptr);
    // The parents' areas stay clear of their children, so each of the four windows is due through
    // its own invalidation and must appear exactly once.
    InvalidateRect(second, &clearOfTheChild);
    InvalidateRect(firstChild, nullptr);
    InvalidateRect(first, &clearOfTheChild);
    pump();
    EXPECT_EQ(receiversOf(WM_PAINT), (std::vector<HWND>{first, firstChild, second, secondChild}));
}

TEST_F(Painting, APaintComesOnlyOnceNothingElseIsWaiting)
{
    const HWND top = topLevel(50, 50, red);
    showAndPump(top);

    InvalidateRect(top, nullptr);
    // The paint became due before this message and the key were queued, yet it is expected after
    // both.
    PostMessage(top, customMessage, 0, 0);
    display_->key(top, VK_SPACE);
    std::vector<unsigned> order;
    MSG message;
    while (PeekMessage(message)) {
        order.push_back(message.message);
        // Dispatching inside the loop matters: handling the paint is what makes the area valid,
        // and a paint left undone stays due and would be handed out again.
        DispatchMessage(message);
    }
    EXPECT_EQ(order, (std::vector<unsigned>{customMessage, WM_KEYDOWN, WM_KEYUP, WM_PAINT}));
}

TEST_F(Painting, HiddenWindowsArePaintedOnlyOnceShown)
{
    const HWND top = topLevel(100, 80, red);
    const HWND button = child(top, RECT{10, 10, 40, 30}, blue);
    // The button is hidden on its own account, so showing its parent later does not bring it up as
    // well.
    ShowWindow(button, false);
    InvalidateRect(top, nullptr);
    InvalidateRect(button, nullptr);
    pump();
    EXPECT_TRUE(painted_.empty());

    showAndPump(top);
    EXPECT_EQ(receiversOf(WM_PAINT), std::vector<HWND>{top});
    EXPECT_TRUE(shows(top, RECT{0, 0, 100, 80}, red));

    forget();
    ShowWindow(button, true);
    pump();
    // Showing a child makes its place in the parent due too: the parent repaints 10, 10 to 40, 30,
    // and the button then covers it with its own 0, 0 to 30, 20.
    EXPECT_EQ(painted_, (std::vector<Painted>{{top, {10, 10, 40, 30}, true},
                                              {button, {0, 0, 30, 20}, true}}));
    EXPECT_TRUE(shows(top, RECT{10, 10, 40, 30}, blue));
}

TEST_F(Painting, WhereAChildWasItsParentShowsAgain)
{
    struct Case {
        std::string name;
        std::function<void(HWND)> leave;
    };
    const Case cases[] = {
        {"hidden", [](HWND button) { ShowWindow(button, false); }},
        {"moved", [](HWND button) { MoveWindow(button, 50, 40, 30, 20); }},
        {"destroyed", [](HWND button) { DestroyWindow(button); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh pair of windows, because the button does not survive the last
        // one and has left its place in the others.
        const HWND top = topLevel(100, 80, red);
        const HWND button = child(top, RECT{10, 10, 40, 30}, blue);
        showAndPump(top);
        ASSERT_TRUE(shows(top, RECT{10, 10, 40, 30}, blue));

        c.leave(button);
        pump();
        EXPECT_TRUE(shows(top, RECT{10, 10, 40, 30}, red));
        RECT rect;
        // Only the moved button gets past this condition: the destroyed one has no rectangle to
        // give and the hidden one is not visible. Its rectangle is 50, 40 to 80, 60 in the parent,
        // which is also what shows() expects.
        if (GetWindowRect(button, rect) && IsWindowVisible(button)) {
            EXPECT_TRUE(shows(top, rect, blue));
        }
        DestroyWindow(top);
    }
}

TEST_F(Painting, AWindowThatGetsNoContextIsPaintedLaterAndItsChildrenWaitForIt)
{
    const HWND top = topLevel(100, 80, red);
    const HWND button = child(top, RECT{10, 10, 40, 30}, blue);
    showAndPump(top);
    forget();

    // The window's context cannot be made: it stays due, and its button,
    // which it would paint over, waits with it rather than going first.
    failGdiCreationAfter(0);
    InvalidateRect(top, nullptr);
    pump();
    // One failed attempt is recorded, with false for the missing context, and pump() returns
    // although the window is still due. Trying again at once would keep the loop busy for as long
    // as the context cannot be made.
    EXPECT_EQ(painted_, (std::vector<Painted>{{top, {0, 0, 100, 80}, false}}));

    // The next message may have freed what was lacking.
    forget();
    // Nothing is invalidated again here: the message alone brings the new attempt, and the whole
    // 100 by 80 area is still due from before.
    PostMessage(top, customMessage, 0, 0);
    pump();
    EXPECT_EQ(painted_,
              (std::vector<Painted>{{top, {0, 0, 100, 80}, true}, {button, {0, 0, 30, 20}, true}}));
    EXPECT_TRUE(shows(top, RECT{10, 10, 40, 30}, blue));
    EXPECT_TRUE(shows(top, RECT{40, 30, 100, 80}, red));
}

TEST_F(Painting, AnExposedAreaIsShownAgainFromWhatWasPainted)
{
    const HWND top = topLevel(50, 50, red);
    showAndPump(top);
    // Showing the window has already presented it, so the count is kept as a starting point and
    // only the difference is checked.
    const int presented = display_->state(top)->presentCount;
    forget();

    DisplayEvent expose;
    expose.kind = DisplayEvent::Kind::Expose;
    expose.window = toDisplayId(top);
    expose.area = DisplayArea{0, 0, 20, 20};
    display_->push(expose);
    pump();
    // One more present with no paint recorded means that the pixels came from what the window had
    // painted earlier, without asking its procedure.
    EXPECT_EQ(display_->state(top)->presentCount, presented + 1);
    EXPECT_TRUE(painted_.empty());
    EXPECT_TRUE(shows(top, RECT{0, 0, 50, 50}, red));
}

// The display is given areas within the window's pixels only, never an
// empty one: the window layer clips once, for every display.
TEST_F(Painting, WhatIsPresentedIsClippedToTheWindowsPixelsAndNeverEmpty)
{
    const HWND top = topLevel(50, 40, red);
    showAndPump(top);
    struct Case {
        const char* name;
        DisplayArea exposed;
        std::optional<RECT> presented; // none: nothing at all
    };
    // Right and bottom edges are exclusive. That is why an exposure starting at column 50 of a 50
    // pixel wide window holds none of its pixels, while one from -20, -5 to 60, 70 is cut to 0, 0
    // to 50, 40.
    const Case cases[] = {
        {"within", {5, 6, 20, 30}, RECT{5, 6, 20, 30}},
        {"past every edge", {-20, -5, 60, 70}, RECT{0, 0, 50, 40}},
        {"past the right and bottom", {30, 25, 90, 99}, RECT{30, 25, 50, 40}},
        {"wholly outside", {50, 0, 80, 40}, std::nullopt},
        {"inverted", {20, 20, 10, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = display_->state(top)->presentCount;
        DisplayEvent expose;
        expose.kind = DisplayEvent::Kind::Expose;
        expose.window = toDisplayId(top);
        expose.area = c.exposed;
        display_->push(expose);
        pump();
        const HeadlessDisplay::WindowState& shown = *display_->state(top);
        // An area with nothing left after clipping must not reach the display even as an empty
        // present, so the count has to stand still; lastPresented would still describe an earlier
        // case.
        if (!c.presented) {
            EXPECT_EQ(shown.presentCount, before);
            continue;
        }
        ASSERT_EQ(shown.presentCount, before + 1);
        EXPECT_EQ(shown.lastPresented.left, c.presented->left);
        EXPECT_EQ(shown.lastPresented.top, c.presented->top);
        EXPECT_EQ(shown.lastPresented.right, c.presented->right);
        EXPECT_EQ(shown.lastPresented.bottom, c.presented->bottom);
    }
    EXPECT_EQ(display_->refusedPresents(), 0);
    EXPECT_TRUE(shows(top, RECT{0, 0, 50, 40}, red));
}

// Shown for the first time, with the display's exposure of it arriving
// before anything is painted (as a window's mapping does), each pixel goes
// to the display once, after the window and its children have painted.
TEST_F(Painting, AWindowShownIsSentToTheDisplayOncePixelByPixel)
{
    const HWND top = topLevel(100, 80, red);
    child(top, RECT{10, 10, 40, 30}, blue);
    child(top, RECT{60, 50, 90, 70}, yellow);
    DisplayEvent expose;
    expose.kind = DisplayEvent::Kind::Expose;
    expose.window = toDisplayId(top);
    expose.area = DisplayArea{0, 0, 100, 80};
    display_->push(expose);
    showAndPump(top);
    // Each child covers 30 by 20 pixels. Sending the window first and its children afterwards
    // would make 8000 + 600 + 600 = 9200, and answering the exposure separately would add a
    // further 8000.
    EXPECT_EQ(display_->state(top)->presentedPixels, 100 * 80);
    EXPECT_TRUE(shows(top, RECT{10, 10, 40, 30}, blue));
    EXPECT_TRUE(shows(top, RECT{60, 50, 90, 70}, yellow));
    EXPECT_TRUE(shows(top, RECT{0, 0, 100, 10}, red));
}

// Once shown, a repaint sends only the pixels it changed: a dotted outline
// drawn in a window is sent as its edges, a repaint that changes nothing
// sends nothing.
TEST_F(Painting, ARepaintSendsOnlyWhatItChanged)
{
    // The procedure holds this by reference, so the test can change what the same window draws
    // between two repaints. It has to outlive the window, which is destroyed before the test
    // returns.
    bool outlined = false;
    WindowParams params;
    params.rect = RECT{0, 0, 120, 60};
    params.topLevel.clientWidth = 120;
    params.topLevel.clientHeight = 60;
    params.procedure = [&outlined](HWND window, unsigned message, WPARAM wParam,
                                   LPARAM lParam) -> LRESULT {
        if (message != WM_PAINT) {
            return DefWindowProc(window, message, wParam, lParam);
        }
        const PaintScope paint(window);
        // The full green fill comes first in every paint, also where the screen is green already.
        // What counts is the difference between the pixels before and after the whole paint, not
        // how much was drawn.
        FillRect(paint.dc(), RECT{0, 0, 120, 60}, green);
        if (outlined) {
            // The dots stand on every second pixel of rows 10 and 49, from column 10 to 108, and
            // the loop below adds columns 10 and 108 between them.
            for (int x = 10; x < 110; x += 2) {
                SetPixel(paint.dc(), x, 10, blue);
                SetPixel(paint.dc(), x, 49, blue);
            }
            for (int y = 12; y < 49; y += 2) {
                SetPixel(paint.dc(), 10, y, blue);
                SetPixel(paint.dc(), 108, y, blue);
            }
        }
        return 0;
    };
    const HWND top = CreateWindow(params);
    ASSERT_TRUE(top);
    showAndPump(top);
    const long first = display_->state(top)->presentedPixels;
    EXPECT_EQ(first, 120 * 60);

    InvalidateRect(top, nullptr);
    pump();
    EXPECT_EQ(display_->state(top)->presentedPixels, first);

    outlined = true;
    InvalidateRect(top, nullptr);
    pump();
    const long sent = display_->state(top)->presentedPixels - first;
    EXPECT_GT(sent, 0);
    // The bound allows two rows of 100 pixels and two columns of 40, 280 in all, against 7200 for
    // the whole window. The gaps between dots may be sent along with them, but not the face inside
    // the outline.
    EXPECT_LE(sent, 2 * 100 + 2 * 40);
    EXPECT_EQ(display_->pixel(top, 10, 10), blue);
    EXPECT_EQ(display_->pixel(top, 108, 48), blue);
    // Columns 11 to 107 and rows 11 to 48 lie just inside the dots, as the right and bottom edges
    // are exclusive.
    EXPECT_TRUE(shows(top, RECT{11, 11, 108, 49}, green));
    DestroyWindow(top);
}

TEST_F(Painting, APaintScopeEndsItsPaintWhateverThePaintingRaises)
{
    WindowParams params;
    params.rect = RECT{0, 0, 40, 30};
    params.topLevel.clientWidth = 40;
    params.topLevel.clientHeight = 30;
    params.procedure = [](HWND window, unsigned message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_PAINT) {
            // The scope's destructor runs while the exception leaves the procedure, and that is
            // what ends the paint. An end written after the drawing would be skipped by the throw.
            const PaintScope paint(window);
            FillRect(paint.dc(), paint.area(), green);
            throw std::runtime_error("painting failed half-way");
        }
        return DefWindowProc(window, message, wParam, lParam);
    };
    const HWND top = CreateWindow(params);
    ASSERT_TRUE(top);
    ShowWindow(top, true);

    int paints = 0;
    MSG message;
    // The limit of ten messages keeps a failure finite: were the area still invalid after the
    // throw, a new WM_PAINT would be waiting each time and the loop would not end.
    for (int i = 0; i < 10 && PeekMessage(message); ++i) {
        if (message.message == WM_PAINT) {
            ++paints;
            // The exception travels out through DispatchMessage to its caller, so it has to be
            // caught here for the loop to go on.
            EXPECT_THROW(DispatchMessage(message), std::runtime_error);
        } else {
            DispatchMessage(message);
        }
    }
    // Painted once: the area is valid again, what was drawn is on the screen,
    // and the context is gone (the fixture counts the handles at the end).
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(shows(top, RECT{0, 0, 40, 30}, green));
    DestroyWindow(top);
}

} // namespace
} // namespace window_layer_test
