// The Windows display against the system's own windows (under Wine, on an
// X server of the test harness's own): the frame each kind of window gets,
// what a present shows, and the system's input as the window layer's
// events.

#include "platform/user/WinDisplay.h"
#include "tests/support/WinWindowFacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using testing_support::windowFacts;
using testing_support::WindowFacts;

namespace {

// Numbers the tests choose for the window layer's side. The system's own handle is a separate
// value, which nativeWindow looks up from such a number.
constexpr HWND mainWindow{1};
constexpr HWND ownedWindow{2};

// The dialog that SetUp creates and the other tests vary. Its sizes are those of the client, and
// the checks and pixel arithmetic below repeat 508 by 353 as literals, so a change here has to be
// made there too.
TopLevelWindowParams mainWindowParams()
{
    TopLevelWindowParams params;
    // The Polish letters take two bytes each in UTF-8, so a title converted through the wrong
    // encoding would not compare equal when it is read back.
    params.titleUtf8 = "Odejmowanie bitmap. Łódź";
    params.left = 264;
    params.top = 155;
    params.clientWidth = 508;
    params.clientHeight = 353;
    params.dialog = true;
    params.iconWidth = 32;
    params.iconHeight = 32;
    // One word for each pixel, 1024 in all, with 0xFF in the top byte for full opacity.
    params.iconArgb.assign(32 * 32, 0xFF2040C0u);
    return params;
}

class WindowsDisplay : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use display and
    // native without checking them. The window is created but still hidden, and a test that needs
    // it on screen shows it itself.
    void SetUp() override
    {
        display = WinDisplay::open();
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(display->createWindow(mainWindow, mainWindowParams()));
        native = display->nativeWindow(mainWindow);
        ASSERT_NE(native, 0u);
    }

    // What has arrived, less the paints and focus changes that showing a
    // window brings.
    std::vector<DisplayEvent> input()
    {
        std::vector<DisplayEvent> events;
        display->takeEvents(events, false);
        std::erase_if(events, [](const DisplayEvent& event) {
            return event.kind == DisplayEvent::Kind::Expose ||
                   event.kind == DisplayEvent::Kind::FocusIn ||
                   event.kind == DisplayEvent::Kind::FocusOut;
        });
        return events;
    }

    std::unique_ptr<WinDisplay> display;
    std::uintptr_t native = 0;
};

} // namespace

TEST_F(WindowsDisplay, ADialogHasACloseOnlyFrameAtItsPlaceAroundItsClient)
{
    WindowFacts facts = windowFacts(native);
    EXPECT_FALSE(facts.visible);
    EXPECT_TRUE(facts.caption);
    EXPECT_TRUE(facts.systemMenu);
    EXPECT_FALSE(facts.sizeable);
    EXPECT_FALSE(facts.minimizeBox);
    EXPECT_FALSE(facts.maximizeBox);
    EXPECT_TRUE(facts.dialogFrame);
    EXPECT_TRUE(facts.taskbarButton);
    // The icon from the parameters is found on the window class and not on the window itself.
    EXPECT_FALSE(facts.hasOwnIcon);
    EXPECT_TRUE(facts.hasClassIcon);
    EXPECT_EQ(facts.owner, 0u);
    EXPECT_EQ(facts.titleUtf8, "Odejmowanie bitmap. Łódź");
    // left and top place the outer corner of the frame, while the width and height are those of
    // the client. The client itself therefore starts further in than (264, 155).
    EXPECT_EQ(facts.outerLeft, 264);
    EXPECT_EQ(facts.outerTop, 155);
    EXPECT_EQ(facts.clientWidth, 508);
    EXPECT_EQ(facts.clientHeight, 353);
    // The frame lies around the client, not inside it.
    EXPECT_GT(facts.outerRight - facts.outerLeft, 508);
    EXPECT_GT(facts.outerBottom - facts.outerTop, 353);

    display->showWindow(mainWindow);
    EXPECT_TRUE(windowFacts(native).visible);
    display->hideWindow(mainWindow);
    EXPECT_FALSE(windowFacts(native).visible);
}

TEST_F(WindowsDisplay, AnOwnedWindowBelongsToItsOwnerAndHasNoTaskbarButton)
{
    TopLevelWindowParams params = mainWindowParams();
    params.owner = mainWindow;
    params.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(ownedWindow, params));
    const WindowFacts facts = windowFacts(display->nativeWindow(ownedWindow));
    // The owner was given as the layer's number 1, and the system must report the native handle
    // that stands behind it.
    EXPECT_EQ(facts.owner, native);
    EXPECT_FALSE(facts.taskbarButton);
    EXPECT_FALSE(facts.hasOwnIcon);
}

TEST_F(WindowsDisplay, APresentShowsThePixelsOfItsAreaOnly)
{
    display->showWindow(mainWindow);
    // Takes what showing the window brought and drops it, before the test presents anything.
    input();
    std::vector<std::uint32_t> pixels(508 * 353);
    // The colour tells the position: red is the low byte of x, green the low byte of y, blue a
    // constant 0x40. A picture that is shifted, flipped or has its channels swapped then reads
    // back wrong. At (340, 110) it is 0x00406E54, since 340 & 0xFF is 0x54 and 110 is 0x6E.
    const auto colourAt = [](int x, int y) {
        return static_cast<std::uint32_t>((x & 0xFF) | (y & 0xFF) << 8 | 0x40 << 16);
    };
    for (int y = 0; y < 353; ++y) {
        for (int x = 0; x < 508; ++x) {
            // The surface holds 0x00RRGGBB words; the window shows 0x00BBGGRR.
            const std::uint32_t c = colourAt(x, y);
            // Swaps red and blue and leaves green: 0x00406E54 is stored as 0x00546E40.
            pixels[static_cast<std::size_t>(y) * 508 + x] =
                (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    }
    PixelSurface surface;
    surface.firstRow = reinterpret_cast<std::uint8_t*>(pixels.data());
    // The step is in bytes, 2032 for a row, and positive because the first row in memory is the
    // top one.
    surface.rowStep = 508 * 4;
    surface.width = 508;
    surface.height = 353;
    surface.bytesPerPixel = 4;
    display->present(mainWindow, surface, RECT{0, 0, 508, 353});
    struct Point {
        int x;
        int y;
    };
    // The four corners catch a picture that is cut off or off by one at an edge; the other two
    // points lie inside.
    for (const Point p : {Point{0, 0}, Point{507, 0}, Point{0, 352}, Point{507, 352},
                          Point{340, 110}, Point{123, 45}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(testing_support::windowPixel(native, p.x, p.y), colourAt(p.x, p.y));
    }

    // The surface points into this vector, so refilling it changes what the next present reads.
    // All of it turns white, and a pixel copied from outside the area would show.
    std::fill(pixels.begin(), pixels.end(), 0x00FFFFFFu);
    // The right and bottom edges are excluded: (199, 59) is the last white pixel, while (200, 59)
    // and (150, 60) keep the first picture.
    display->present(mainWindow, surface, RECT{100, 50, 200, 60});
    EXPECT_EQ(testing_support::windowPixel(native, 100, 50), 0x00FFFFFFu);
    EXPECT_EQ(testing_support::windowPixel(native, 199, 59), 0x00FFFFFFu);
    EXPECT_EQ(testing_support::windowPixel(native, 200, 59), colourAt(200, 59));
    EXPECT_EQ(testing_support::windowPixel(native, 99, 50), colourAt(99, 50));
    EXPECT_EQ(testing_support::windowPixel(native, 150, 60), colourAt(150, 60));
}

TEST_F(WindowsDisplay, TheSystemsInputBecomesTheWindowLayersEvents)
{
    display->showWindow(mainWindow);
    input();
    testing_support::postToWindow(native, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 320));
    // A drag that has left the client at the left and below. The low word of the lParam is 0xFFFB
    // and has to be read as signed, giving -5 and not 65531.
    testing_support::postToWindow(native, WM_MOUSEMOVE, 1, MAKELPARAM(-5, 400));
    testing_support::postToWindow(native, WM_LBUTTONUP, 0, MAKELPARAM(-5, 400));
    testing_support::postToWindow(native, WM_KEYDOWN, VK_SPACE, 1);
    // Bits 30 and 31 say that the key was down and is now being released; the 1 is the repeat
    // count.
    testing_support::postToWindow(native, WM_KEYUP, VK_SPACE, 1 | 3 << 30);
    testing_support::postToWindow(native, WM_CLOSE, 0, 0);

    using Kind = DisplayEvent::Kind;
    struct Expected {
        Kind kind;
        int x;
        int y;
        unsigned key;
    };
    // A key of 0 marks a row whose x and y are compared; a row with a key has only its virtual key
    // compared. The order is that of the posts above.
    const Expected expected[] = {
        {Kind::MouseDown, 10, 320, 0}, {Kind::MouseMove, -5, 400, 0},
        {Kind::MouseUp, -5, 400, 0},   {Kind::KeyDown, 0, 0, VK_SPACE},
        {Kind::KeyUp, 0, 0, VK_SPACE}, {Kind::CloseRequest, 0, 0, 0},
    };
    const std::vector<DisplayEvent> events = input();
    // This has to be fatal, because the loop indexes expected by the number of events.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].window, mainWindow);
        if (expected[i].key == 0) {
            EXPECT_EQ(events[i].x, expected[i].x);
            EXPECT_EQ(events[i].y, expected[i].y);
        } else {
            EXPECT_EQ(events[i].virtualKey, expected[i].key);
        }
    }
    // A close request leaves the window to the window layer.
    EXPECT_TRUE(windowFacts(native).exists);
}

TEST_F(WindowsDisplay, AltF4IsTheSystemsCloseRequest)
{
    display->showWindow(mainWindow);
    input();
    // Alt held: bit 29 of a system key's lParam.
    testing_support::postToWindow(native, WM_SYSKEYDOWN, VK_F4, 1 | 1 << 29);
    // One event in all: the key press must not come through as a KeyDown beside the close request.
    const std::vector<DisplayEvent> events = input();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DisplayEvent::Kind::CloseRequest);
    EXPECT_EQ(events[0].window, mainWindow);
}

TEST_F(WindowsDisplay, ADestroyedWindowIsGoneAndForgotten)
{
    // Posted and not taken, so that the window goes with a message of its own outstanding. The
    // empty input below shows that no event reaches the layer for a window it has given up.
    testing_support::postToWindow(native, WM_CLOSE, 0, 0);
    display->destroyWindow(mainWindow);
    EXPECT_FALSE(windowFacts(native).exists);
    // A number without a window gives 0.
    EXPECT_EQ(display->nativeWindow(mainWindow), 0u);
    EXPECT_TRUE(input().empty());
    // Its number may be used again; the class keeps no icon of the gone
    // window's, and takes the new one's.
    TopLevelWindowParams plain = mainWindowParams();
    plain.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(mainWindow, plain));
    EXPECT_FALSE(windowFacts(display->nativeWindow(mainWindow)).hasClassIcon);
}
