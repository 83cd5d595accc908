// What the system changes under running windows, on the headless display: a
// new colour scheme has everything painted again; a window on a screen of
// another density is told so, answers what size it will take there, and
// can give its client a new size.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "tests/user/WindowLayerFixture.h"

namespace window_layer_test {
namespace {

constexpr COLORREF red = RGB(200, 0, 0);
constexpr COLORREF blue = RGB(0, 0, 200);
constexpr COLORREF green = RGB(0, 200, 0);

using SystemChanges = WindowLayerTest;

TEST_F(SystemChanges, ASchemeChangeRepaintsEveryShownWindowWhole)
{
    const HWND first = topLevel(100, 80, red);
    const HWND button = child(first, RECT{10, 10, 40, 30}, blue);
    const HWND second = topLevel(60, 50, green);
    const HWND hidden = topLevel(30, 20, blue);
    showAndPump(first);
    showAndPump(second);
    forget();

    display_->schemeChange();
    pump();
    const std::vector<Painted> expected = {{first, {0, 0, 100, 80}, true},
                                           {button, {0, 0, 30, 20}, true},
                                           {second, {0, 0, 60, 50}, true}};
    EXPECT_EQ(painted_, expected);
    EXPECT_TRUE(shows(first, RECT{0, 0, 100, 10}, red));
    EXPECT_TRUE(shows(first, RECT{10, 10, 40, 30}, blue));
    EXPECT_TRUE(shows(second, RECT{0, 0, 60, 50}, green));

    // A hidden window is painted whole when it shows, as always.
    forget();
    showAndPump(hidden);
    EXPECT_EQ(painted_, (std::vector<Painted>{{hidden, {0, 0, 30, 20}, true}}));
}

TEST_F(SystemChanges, ANewClientSizeGivesANewBackBufferAndRepaintsIt)
{
    const HWND top = topLevel(100, 80, red);
    const HWND button = child(top, RECT{10, 10, 40, 30}, blue);
    showAndPump(top);
    forget();

    ASSERT_TRUE(SetClientSize(top, 150, 60));
    RECT client;
    ASSERT_TRUE(GetWindowRect(top, client));
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 60);
    const PixelSurface* pixels = GetWindowPixels(top);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 150);
    EXPECT_EQ(pixels->height, 60);
    const HeadlessDisplay::WindowState* native = display_->state(top);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->params.clientWidth, 150);
    EXPECT_EQ(native->params.clientHeight, 60);
    EXPECT_EQ(native->resizeCount, 1);

    pump();
    const std::vector<Painted> expected = {{top, {0, 0, 150, 60}, true},
                                           {button, {0, 0, 30, 20}, true}};
    EXPECT_EQ(painted_, expected);
    EXPECT_TRUE(shows(top, RECT{100, 0, 150, 60}, red));
    EXPECT_TRUE(shows(top, RECT{10, 10, 40, 30}, blue));

    // The same size again still reaches the display, which the system may
    // have resized meanwhile, but paints nothing.
    forget();
    ASSERT_TRUE(SetClientSize(top, 150, 60));
    EXPECT_EQ(native->resizeCount, 2);
    pump();
    EXPECT_TRUE(painted_.empty());
}

TEST_F(SystemChanges, ANewClientSizeIsRefusedWhereItCannotBe)
{
    const HWND top = topLevel(100, 80, red);
    const HWND button = child(top, RECT{10, 10, 40, 30}, blue);
    showAndPump(top);

    EXPECT_FALSE(SetClientSize(button, 50, 50)) << "a child";
    EXPECT_FALSE(SetClientSize(top, 0, 50));
    EXPECT_FALSE(SetClientSize(top, 50, -1));
    EXPECT_FALSE(SetClientSize(HWND{999}, 50, 50));

    // No room for the new back buffer: the window stays as it was, on the
    // screen too.
    failGdiCreationAfter(0);
    EXPECT_FALSE(SetClientSize(top, 150, 60));
    RECT client;
    ASSERT_TRUE(GetWindowRect(top, client));
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 80);
    EXPECT_EQ(GetWindowPixels(top)->width, 100);
    EXPECT_EQ(display_->state(top)->resizeCount, 0);
    forget();
    pump();
    EXPECT_TRUE(painted_.empty());
    EXPECT_TRUE(shows(top, RECT{40, 30, 100, 80}, red));
    EXPECT_TRUE(shows(top, RECT{10, 10, 40, 30}, blue));
}

TEST_F(SystemChanges, ADensityChangeReachesTheWindowWhichKeepsItsSizeUnlessItFollows)
{
    const HWND top = topLevel(100, 80, red);
    showAndPump(top);
    forget();

    display_->densityChange(top, 144);
    pump();
    ASSERT_EQ(receiversOf(WM_DPICHANGED), std::vector<HWND>{top});
    EXPECT_EQ(lastOf(WM_DPICHANGED).wParam, MAKEWPARAM(144, 144));
    // This window does not fit itself to the density: the display is told
    // its size again, which the system may have changed to what it suggests.
    const HeadlessDisplay::WindowState* native = display_->state(top);
    EXPECT_EQ(native->resizeCount, 1);
    EXPECT_EQ(native->params.clientWidth, 100);
    EXPECT_EQ(native->params.clientHeight, 80);
}

// The question the display puts before the system moves a window to a
// screen of another density, answered by the window itself.
TEST_F(SystemChanges, TheSizeAtAnotherDensityIsTheWindowsOwnAnswer)
{
    std::vector<WPARAM> asked;
    WindowParams params;
    params.topLevel.clientWidth = 100;
    params.topLevel.clientHeight = 80;
    params.procedure = [&asked](HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_GETDPISCALEDSIZE) {
            return DefWindowProc(window, message, wParam, lParam);
        }
        asked.push_back(wParam);
        auto* size = reinterpret_cast<SIZE*>(lParam);
        size->cx = static_cast<int>(wParam) * 2;
        size->cy = static_cast<int>(wParam) + 1;
        return LRESULT{1};
    };
    const HWND answering = CreateWindow(params);
    ASSERT_TRUE(answering);
    const HWND silent = topLevel(100, 80, red);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(display_->askClientSizeAtDensity(answering, 144, width, height));
    EXPECT_EQ(width, 288);
    EXPECT_EQ(height, 145);
    EXPECT_EQ(asked, std::vector<WPARAM>{144});

    // No answer: the size is left to the system.
    EXPECT_FALSE(display_->askClientSizeAtDensity(silent, 144, width, height));
    EXPECT_FALSE(display_->askClientSizeAtDensity(HWND{999}, 144, width, height));
    DestroyWindow(answering);
}

} // namespace
} // namespace window_layer_test
