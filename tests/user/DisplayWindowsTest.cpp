// The Windows display against the system's own windows (under Wine, on an
// X server of the test harness's own): the frame each kind of window gets,
// the application's window that stands for them on the taskbar, what a
// present shows, the system's input and focus as the window layer's events,
// the changes of scheme and density, the waits that sent messages end, and a
// quit from outside.

#include "platform/user/DisplayWindows.h"

#include "platform/gdi/RectMath.h"
#include "platform/user/DisplayPrivateWindows.h"
#include "tests/support/DisplayEventKinds.h"
#include "tests/support/SeededPattern.h"
#include "tests/support/WindowFactsWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using testing_support::windowFacts;
using testing_support::WindowFacts;
using Kind = DisplayEvent::Kind;
using testing_support::ofKinds;
using testing_support::seededPatternRgb;

namespace {

constexpr HWND mainWindow{1};
constexpr HWND ownedWindow{2};
constexpr int clientWidth = 508;
constexpr int clientHeight = 353;

TopLevelWindowParams mainWindowParams()
{
    TopLevelWindowParams params;
    params.titleUtf8 = "Odejmowanie bitmap. Łódź";
    params.applicationTitleUtf8 = "odejmowanie Łódź";
    params.left = 264;
    params.top = 155;
    params.clientWidth = clientWidth;
    params.clientHeight = clientHeight;
    params.dialog = true;
    params.iconWidth = 32;
    params.iconHeight = 32;
    params.iconArgb.assign(32 * 32, 0xFF2040C0u);
    return params;
}

// Client pixels in the window layer's layout, 0x00RRGGBB words.
struct Surface {
    std::vector<std::uint32_t> words;
    DisplayPixels pixels;

    Surface() : words(static_cast<std::size_t>(clientWidth) * clientHeight)
    {
        pixels.firstRow = reinterpret_cast<const std::uint8_t*>(words.data());
        pixels.rowStep = clientWidth * 4;
        pixels.width = clientWidth;
        pixels.height = clientHeight;
    }

    // The seed's pattern as the window shows it, 0x00BBGGRR.
    static std::uint32_t colourAt(int x, int y, int seed)
    {
        const std::uint32_t rgb = seededPatternRgb(x, y, seed);
        return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    }
    void fill(int seed)
    {
        for (int y = 0; y < clientHeight; ++y) {
            for (int x = 0; x < clientWidth; ++x) {
                words[static_cast<std::size_t>(y) * clientWidth + x] = seededPatternRgb(x, y, seed);
            }
        }
    }
};

// Where the client shows other pixels than expected: the first few, or
// nothing when it shows them all.
std::string differences(const std::vector<std::uint32_t>& shown,
                        const std::function<std::uint32_t(int, int)>& expected)
{
    if (shown.size() != static_cast<std::size_t>(clientWidth) * clientHeight) {
        return "the window's pixels could not be read";
    }
    std::string text;
    int count = 0;
    for (int y = 0; y < clientHeight; ++y) {
        for (int x = 0; x < clientWidth; ++x) {
            const std::uint32_t colour = shown[static_cast<std::size_t>(y) * clientWidth + x];
            if (colour != expected(x, y) && ++count <= 5) {
                text += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ, first " + text;
}

class WindowsDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = DisplayWindows::open();
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(display->createWindow(mainWindow, HWND{}, mainWindowParams()));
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
            return event.kind == Kind::Expose || event.kind == Kind::FocusIn ||
                   event.kind == Kind::FocusOut;
        });
        return events;
    }

    // Takes events until one satisfies done; gives up after a few seconds,
    // so that a missing event fails the test instead of hanging it.
    std::vector<DisplayEvent> takeUntil(const std::function<bool(const DisplayEvent&)>& done)
    {
        std::vector<DisplayEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::size_t before = events.size();
            display->takeEvents(events, false);
            if (std::any_of(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(),
                            done)) {
                return events;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the awaited event did not arrive";
        return events;
    }

    // Takes events until the condition holds, or gives up after a few
    // seconds; whether it holds.
    bool takeWhileNot(const std::function<bool()>& condition)
    {
        std::vector<DisplayEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            display->takeEvents(events, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    // Shows the main window and takes what showing it brings, its first
    // paint among it.
    void showMain()
    {
        display->showWindow(mainWindow);
        takeUntil([](const DisplayEvent& e) { return e.kind == Kind::Expose; });
        input();
    }

    std::unique_ptr<DisplayWindows> display;
    std::uintptr_t native = 0;
};

} // namespace

// The class is the program's once registered, and opening again finds it;
// a class of its name that is someone else's fails the opening, which says
// so in the system's own words, with the call and its code.
TEST(WindowsDisplayOpen, ARefusedClassIsToldInTheSystemsWordsWithTheCallAndItsCode)
{
    EXPECT_NE(DisplayWindows::open(), nullptr);
    EXPECT_NE(DisplayWindows::open(), nullptr) << "the program's own class, kept";

    const testing_support::ClassTakenByAnother taken(display_windows::windowClassName);
    ASSERT_TRUE(taken.taken());
    std::string failure;
    EXPECT_EQ(DisplayWindows::open(&failure), nullptr);
    const std::string start = "The Windows desktop refused the program's window class: ";
    const std::string end = " (RegisterClassExW, error 1410)";
    ASSERT_GT(failure.size(), start.size() + end.size()) << failure;
    EXPECT_EQ(failure.substr(0, start.size()), start);
    EXPECT_EQ(failure.substr(failure.size() - end.size()), end);
    // Without a place for the reason it fails all the same.
    EXPECT_EQ(DisplayWindows::open(), nullptr);
}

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
    // Its taskbar button is the application window's, which owns it.
    EXPECT_FALSE(facts.taskbarButton);
    EXPECT_FALSE(facts.hasOwnIcon);
    EXPECT_TRUE(facts.hasClassIcon);
    EXPECT_NE(facts.owner, 0u);
    EXPECT_EQ(facts.owner, display->applicationWindow());
    EXPECT_EQ(facts.titleUtf8, "Odejmowanie bitmap. Łódź");
    EXPECT_EQ(facts.outerLeft, 264);
    EXPECT_EQ(facts.outerTop, 155);
    EXPECT_EQ(facts.clientWidth, clientWidth);
    EXPECT_EQ(facts.clientHeight, clientHeight);
    // The frame lies around the client, not inside it.
    EXPECT_GT(facts.outerRight - facts.outerLeft, clientWidth);
    EXPECT_GT(facts.outerBottom - facts.outerTop, clientHeight);

    display->showWindow(mainWindow);
    EXPECT_TRUE(windowFacts(native).visible);
    display->hideWindow(mainWindow);
    EXPECT_FALSE(windowFacts(native).visible);
}

// The program is one button on the taskbar, under the application's title,
// shown while a window of it is: the application window's, which has no
// size, so that nothing of it is ever seen, and the class's icon.
TEST_F(WindowsDisplay, TheApplicationsWindowIsTheProgramsTaskbarButtonUnderItsTitle)
{
    const std::uintptr_t application = display->applicationWindow();
    ASSERT_NE(application, 0u);
    const unsigned long process = testing_support::currentProcessId();
    EXPECT_TRUE(testing_support::taskbarWindows(process).empty()) << "nothing is shown yet";

    TopLevelWindowParams boxParams = mainWindowParams();
    boxParams.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(ownedWindow, mainWindow, boxParams));
    showMain();
    display->showWindow(ownedWindow);
    EXPECT_EQ(testing_support::taskbarWindows(process), std::vector<std::uintptr_t>{application});
    const WindowFacts facts = windowFacts(application);
    EXPECT_EQ(facts.titleUtf8, "odejmowanie Łódź");
    EXPECT_TRUE(facts.visible);
    EXPECT_EQ(facts.outerRight - facts.outerLeft, 0);
    EXPECT_EQ(facts.outerBottom - facts.outerTop, 0);
    EXPECT_EQ(facts.owner, 0u);
    EXPECT_TRUE(facts.hasClassIcon);

    // Hidden, the program leaves the taskbar.
    display->hideWindow(ownedWindow);
    display->hideWindow(mainWindow);
    EXPECT_FALSE(windowFacts(application).visible);
    EXPECT_TRUE(testing_support::taskbarWindows(process).empty());
}

TEST_F(WindowsDisplay, WithoutAnApplicationTitleTheTaskbarShowsTheWindowsTitle)
{
    display->destroyWindow(mainWindow);
    TopLevelWindowParams params = mainWindowParams();
    params.applicationTitleUtf8.clear();
    ASSERT_TRUE(display->createWindow(mainWindow, HWND{}, params));
    EXPECT_EQ(windowFacts(display->applicationWindow()).titleUtf8, "Odejmowanie bitmap. Łódź");
}

// The application's window goes with the last window it owns, and a later
// window has a new one.
TEST_F(WindowsDisplay, TheApplicationsWindowGoesWithTheLastWindowItOwns)
{
    TopLevelWindowParams params = mainWindowParams();
    params.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(ownedWindow, HWND{}, params));
    const std::uintptr_t application = display->applicationWindow();
    EXPECT_EQ(windowFacts(display->nativeWindow(ownedWindow)).owner, application);

    display->destroyWindow(mainWindow);
    EXPECT_TRUE(windowFacts(application).exists) << "it still owns a window";
    display->destroyWindow(ownedWindow);
    EXPECT_FALSE(windowFacts(application).exists);
    EXPECT_EQ(display->applicationWindow(), 0u);

    ASSERT_TRUE(display->createWindow(mainWindow, HWND{}, mainWindowParams()));
    EXPECT_NE(display->applicationWindow(), 0u);
    EXPECT_EQ(windowFacts(display->nativeWindow(mainWindow)).owner, display->applicationWindow());
}

// Chosen on the taskbar or in the task switcher, the application's window
// is activated by the system; the program's own window takes over at once,
// or, where a box keeps that one disabled, the box.
TEST_F(WindowsDisplay, ChosenOnTheTaskbarTheProgramActivatesItsWindow)
{
    showMain();
    const std::uintptr_t application = display->applicationWindow();
    testing_support::activate(application);
    EXPECT_TRUE(takeWhileNot([&] { return testing_support::activeWindow() == native; }))
        << "active: " << testing_support::activeWindow();

    TopLevelWindowParams boxParams = mainWindowParams();
    boxParams.iconArgb.clear();
    boxParams.left = 400;
    ASSERT_TRUE(display->createWindow(ownedWindow, mainWindow, boxParams));
    const std::uintptr_t box = display->nativeWindow(ownedWindow);
    display->showWindow(ownedWindow);
    testing_support::enableWindow(native, false);
    testing_support::activate(application);
    EXPECT_TRUE(takeWhileNot([&] { return testing_support::activeWindow() == box; }))
        << "active: " << testing_support::activeWindow();
    testing_support::enableWindow(native, true);
}

// "Close window" on the taskbar closes the application's window: each
// window it stands for is asked to close, as from its close button.
TEST_F(WindowsDisplay, ClosedFromTheTaskbarEveryWindowItStandsForIsAskedToClose)
{
    TopLevelWindowParams params = mainWindowParams();
    params.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(ownedWindow, mainWindow, params));
    testing_support::postToWindow(display->applicationWindow(), WM_CLOSE, 0, 0);
    const std::vector<DisplayEvent> closes =
        ofKinds(takeUntil([](const DisplayEvent& e) { return e.kind == Kind::CloseRequest; }),
                {Kind::CloseRequest});
    ASSERT_EQ(closes.size(), 1u) << "not the box its main window owns";
    EXPECT_EQ(closes[0].window, toDisplayId(mainWindow));
    EXPECT_TRUE(windowFacts(display->applicationWindow()).exists);
}

TEST_F(WindowsDisplay, AnOwnedWindowBelongsToItsOwnerAndHasNoTaskbarButton)
{
    TopLevelWindowParams params = mainWindowParams();
    params.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(ownedWindow, mainWindow, params));
    const WindowFacts facts = windowFacts(display->nativeWindow(ownedWindow));
    EXPECT_EQ(facts.owner, native);
    EXPECT_FALSE(facts.taskbarButton);
    EXPECT_FALSE(facts.hasOwnIcon);
}

TEST_F(WindowsDisplay, CreationRefusesAnUnusableSizeOrATakenNumber)
{
    TopLevelWindowParams params = mainWindowParams();
    params.clientWidth = 0;
    EXPECT_FALSE(display->createWindow(ownedWindow, HWND{}, params));
    EXPECT_EQ(display->nativeWindow(ownedWindow), 0u);
    EXPECT_FALSE(display->createWindow(mainWindow, HWND{}, mainWindowParams()));
    EXPECT_EQ(display->nativeWindow(mainWindow), native);
    EXPECT_FALSE(display->createWindow(HWND{}, HWND{}, mainWindowParams()));
}

// Every pixel read back: a present shows its area exactly where it belongs,
// and nothing outside it.
TEST_F(WindowsDisplay, APresentShowsThePixelsOfItsAreaOnly)
{
    showMain();
    Surface surface;
    surface.fill(1);
    display->present(mainWindow, surface.pixels, RECT{0, 0, clientWidth, clientHeight});
    EXPECT_EQ(differences(testing_support::windowPixels(native, clientWidth, clientHeight),
                          [](int x, int y) { return Surface::colourAt(x, y, 1); }),
              "");

    surface.fill(2);
    const RECT area{37, 41, 301, 199};
    display->present(mainWindow, surface.pixels, area);
    EXPECT_EQ(differences(testing_support::windowPixels(native, clientWidth, clientHeight),
                          [&](int x, int y) {
                              return Surface::colourAt(x, y, contains(area, POINT{x, y}) ? 2 : 1);
                          }),
              "");
}

// Something else drew over the window, and the system asks for that area
// again: it comes back as an exposure of exactly that area, which presented
// shows the window's own pixels there again.
TEST_F(WindowsDisplay, ASystemRepaintIsAnExposureOfItsAreaAndPresentedMendsIt)
{
    showMain();
    Surface surface;
    surface.fill(3);
    display->present(mainWindow, surface.pixels, RECT{0, 0, clientWidth, clientHeight});
    const RECT spoilt{120, 60, 260, 140};
    testing_support::spoilAndInvalidate(native, spoilt.left, spoilt.top, spoilt.right,
                                        spoilt.bottom, 0x0000FF00u);
    const std::vector<DisplayEvent> exposures = ofKinds(
        takeUntil([](const DisplayEvent& e) { return e.kind == Kind::Expose; }), {Kind::Expose});
    ASSERT_EQ(exposures.size(), 1u);
    EXPECT_EQ(exposures[0].window, toDisplayId(mainWindow));
    EXPECT_EQ(exposures[0].area, toDisplayArea(spoilt));

    display->present(mainWindow, surface.pixels, toRect(exposures[0].area));
    EXPECT_EQ(differences(testing_support::windowPixels(native, clientWidth, clientHeight),
                          [](int x, int y) { return Surface::colourAt(x, y, 3); }),
              "");
}

TEST_F(WindowsDisplay, TheSystemsInputBecomesTheWindowLayersEvents)
{
    showMain();
    testing_support::postToWindow(native, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 320));
    testing_support::postToWindow(native, WM_MOUSEMOVE, 1, MAKELPARAM(-5, 400));
    testing_support::postToWindow(native, WM_LBUTTONUP, 0, MAKELPARAM(-5, 400));
    testing_support::postToWindow(native, WM_KEYDOWN, VK_SPACE, 1);
    testing_support::postToWindow(native, WM_KEYUP, VK_SPACE, 1 | 3 << 30);
    testing_support::postToWindow(native, WM_CLOSE, 0, 0);

    struct Expected {
        Kind kind;
        int x;
        int y;
        unsigned key;
    };
    const Expected expected[] = {
        {Kind::MouseDown, 10, 320, 0}, {Kind::MouseMove, -5, 400, 0},
        {Kind::MouseUp, -5, 400, 0},   {Kind::KeyDown, 0, 0, VK_SPACE},
        {Kind::KeyUp, 0, 0, VK_SPACE}, {Kind::CloseRequest, 0, 0, 0},
    };
    const std::vector<DisplayEvent> events = input();
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].window, toDisplayId(mainWindow));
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

// The button pressed on the window, the pointer dragged off it and the
// button released there: the release still comes to the window, at its
// point outside the client, so that a press under way always ends.
TEST_F(WindowsDisplay, AReleaseOffTheWindowStillArrivesAfterAPressOnIt)
{
    // A place of its own on the desktop, above every other window, so that
    // the press finds it whatever other tests show meanwhile.
    TopLevelWindowParams params = mainWindowParams();
    params.left = 900;
    params.top = 700;
    params.clientWidth = 200;
    params.clientHeight = 150;
    ASSERT_TRUE(display->createWindow(ownedWindow, HWND{}, params));
    const std::uintptr_t window = display->nativeWindow(ownedWindow);
    display->showWindow(ownedWindow);
    testing_support::raiseAboveOthers(window);
    display->focusWindow(ownedWindow);
    takeUntil([](const DisplayEvent& e) { return e.kind == Kind::Expose; });

    // The press taken in before the drag, as a user's hand is slower than
    // the program: the system routes the release by the capture it finds.
    testing_support::pointerTo(testing_support::clientToScreen(window, 50, 60));
    testing_support::leftButton(true);
    std::vector<DisplayEvent> buttons =
        ofKinds(takeUntil([](const DisplayEvent& e) { return e.kind == Kind::MouseDown; }),
                {Kind::MouseDown, Kind::MouseUp});
    testing_support::pointerTo(testing_support::clientToScreen(window, -60, 80));
    testing_support::leftButton(false);
    const std::vector<DisplayEvent> later =
        ofKinds(takeUntil([](const DisplayEvent& e) { return e.kind == Kind::MouseUp; }),
                {Kind::MouseDown, Kind::MouseUp});
    buttons.insert(buttons.end(), later.begin(), later.end());
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].kind, Kind::MouseDown);
    EXPECT_EQ(buttons[0].window, toDisplayId(ownedWindow));
    EXPECT_EQ(buttons[0].x, 50);
    EXPECT_EQ(buttons[0].y, 60);
    EXPECT_EQ(buttons[1].kind, Kind::MouseUp);
    EXPECT_EQ(buttons[1].window, toDisplayId(ownedWindow));
    EXPECT_EQ(buttons[1].x, -60);
    EXPECT_EQ(buttons[1].y, 80);
}

TEST_F(WindowsDisplay, AltF4IsTheSystemsCloseRequest)
{
    showMain();
    // Alt held: bit 29 of a system key's lParam.
    testing_support::postToWindow(native, WM_SYSKEYDOWN, VK_F4, 1 | 1 << 29);
    const std::vector<DisplayEvent> events = input();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::CloseRequest);
    EXPECT_EQ(events[0].window, toDisplayId(mainWindow));
}

// Another window taking the keyboard focus is the window's focus-out, and
// the focus given back its focus-in.
TEST_F(WindowsDisplay, FocusGoesToAnotherWindowAndComesBack)
{
    // Shown, the window has the focus, or takes it when asked (another
    // test's window, on the same desktop, may have it).
    showMain();
    display->focusWindow(mainWindow);
    input();
    ASSERT_TRUE(testing_support::hasKeyboardFocus(native));

    const testing_support::ForeignWindow other;
    ASSERT_TRUE(testing_support::hasKeyboardFocus(other.handle()));
    std::vector<DisplayEvent> focus =
        ofKinds(takeUntil([](const DisplayEvent& e) { return e.kind == Kind::FocusOut; }),
                {Kind::FocusIn, Kind::FocusOut});
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].kind, Kind::FocusOut);
    EXPECT_EQ(focus[0].window, toDisplayId(mainWindow));

    display->focusWindow(mainWindow);
    focus = ofKinds(takeUntil([](const DisplayEvent& e) { return e.kind == Kind::FocusIn; }),
                    {Kind::FocusIn, Kind::FocusOut});
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].kind, Kind::FocusIn);
    EXPECT_EQ(focus[0].window, toDisplayId(mainWindow));
    EXPECT_TRUE(testing_support::hasKeyboardFocus(native));
}

namespace {

// Runs the step on a thread of its own while the test's thread waits in
// takeEvents; should the wait not end within a few seconds, the thread
// posts the window a close to end it, so that the test fails rather than
// hangs. The events the wait ended with, and whether the step's message
// was handled.
struct WaitEndedFromOutside {
    std::vector<DisplayEvent> events;
    bool handled = false;
};

WaitEndedFromOutside waitWhile(DisplayWindows& display, std::uintptr_t window,
                               const std::function<bool()>& step)
{
    WaitEndedFromOutside result;
    std::mutex mutex;
    std::condition_variable ended;
    bool waitEnded = false;
    std::thread other([&] {
        // Nothing tells when the other thread has begun to wait; a moment
        // is almost always enough, and too short a one only makes the test
        // pass without trying what it is for.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        result.handled = step();
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, std::chrono::seconds(5), [&] { return waitEnded; })) {
            testing_support::postToWindow(window, WM_CLOSE, 0, 0);
        }
    });
    display.takeEvents(result.events, true);
    {
        const std::lock_guard lock(mutex);
        waitEnded = true;
    }
    ended.notify_one();
    other.join();
    return result;
}

} // namespace

// The system sends a deactivation from another thread rather than posting
// it (the focus leaving for another program's window): that alone ends a
// wait for events.
TEST_F(WindowsDisplay, AMessageSentFromAnotherThreadEndsAWait)
{
    showMain();
    const std::uintptr_t window = native;
    const WaitEndedFromOutside wait = waitWhile(*display, native, [window] {
        return testing_support::sendToWindow(window, WM_KILLFOCUS, 0, 0, 5000);
    });
    EXPECT_TRUE(wait.handled) << "the sent message waited in vain";
    const std::vector<DisplayEvent> events =
        ofKinds(wait.events, {Kind::FocusOut, Kind::CloseRequest});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::FocusOut);
    EXPECT_EQ(events[0].window, toDisplayId(mainWindow));
}

// A quit posted to the program's thread from outside (another program, a
// task manager) asks the program to end: every window gets a close request,
// as from its close button, and stays for the window layer to close.
TEST_F(WindowsDisplay, AQuitFromOutsideIsACloseRequestOfEveryWindow)
{
    TopLevelWindowParams params = mainWindowParams();
    params.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(ownedWindow, mainWindow, params));
    showMain();

    testing_support::postToThread(testing_support::currentThreadId(), WM_QUIT);
    std::vector<DisplayEvent> closes =
        ofKinds(takeUntil([](const DisplayEvent& e) { return e.kind == Kind::CloseRequest; }),
                {Kind::CloseRequest});
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[0].window, toDisplayId(mainWindow));
    EXPECT_EQ(closes[1].window, toDisplayId(ownedWindow));
    EXPECT_TRUE(windowFacts(native).exists);

    // And from another thread, while the program waits.
    const unsigned long thread = testing_support::currentThreadId();
    const WaitEndedFromOutside wait = waitWhile(*display, native, [thread] {
        testing_support::postToThread(thread, WM_QUIT);
        return true;
    });
    closes = ofKinds(wait.events, {Kind::CloseRequest});
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(closes[0].window, toDisplayId(mainWindow));
    EXPECT_EQ(closes[1].window, toDisplayId(ownedWindow));
}

// A colour scheme or another setting of the look changed: every top-level
// window hears of it, and the window layer one repaint of everything.
TEST_F(WindowsDisplay, ASchemeChangeIsOneRepaintOfEverything)
{
    TopLevelWindowParams params = mainWindowParams();
    params.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(ownedWindow, HWND{}, params));
    for (const unsigned message :
         {0x0015u /* WM_SYSCOLORCHANGE */, 0x001Au /* WM_SETTINGCHANGE */}) {
        SCOPED_TRACE(message);
        for (const HWND window : {mainWindow, ownedWindow}) {
            testing_support::sendToWindow(display->nativeWindow(window), message, 0, 0, 5000);
        }
        const std::vector<DisplayEvent> changes = ofKinds(input(), {Kind::SchemeChanged});
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].window, 0u);
    }
}

// The system moves the window to a screen of another density: it takes the
// place suggested there at once, and the window layer hears of the density.
TEST_F(WindowsDisplay, ADensityChangeTakesTheSuggestedPlaceAndIsReported)
{
    testing_support::sendDensityChange(native, 144, 300, 200, 1100, 800);
    const WindowFacts facts = windowFacts(native);
    EXPECT_EQ(facts.outerLeft, 300);
    EXPECT_EQ(facts.outerTop, 200);
    EXPECT_EQ(facts.outerRight, 1100);
    EXPECT_EQ(facts.outerBottom, 800);
    const std::vector<DisplayEvent> changes = ofKinds(input(), {Kind::DensityChanged});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].window, toDisplayId(mainWindow));
    EXPECT_EQ(changes[0].dotsPerInch, 144);
}

// Asked beforehand what size the window will take there: the client the
// window layer answers, in the frame the window has at that density; with
// no answer, the system's own proportional size.
TEST_F(WindowsDisplay, TheSizeAtAnotherDensityIsTheWindowLayersClientInThatFrame)
{
    std::vector<int> asked;
    display->setClientSizeAtDensity([&asked](DisplayWindowId window, int dpi, int& w, int& h) {
        asked.push_back(dpi);
        if (window != toDisplayId(mainWindow)) {
            return false;
        }
        w = 711;
        h = 494;
        return true;
    });
    int width = 1;
    int height = 2;
    ASSERT_TRUE(testing_support::askScaledSize(native, 144, width, height));
    int frameWidth = 0;
    int frameHeight = 0;
    testing_support::outerSizeFor(native, 144, 711, 494, frameWidth, frameHeight);
    EXPECT_EQ(width, frameWidth);
    EXPECT_EQ(height, frameHeight);
    EXPECT_GT(width, 711);
    EXPECT_EQ(asked, std::vector<int>{144});

    TopLevelWindowParams params = mainWindowParams();
    params.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(ownedWindow, HWND{}, params));
    width = 1;
    height = 2;
    EXPECT_FALSE(
        testing_support::askScaledSize(display->nativeWindow(ownedWindow), 144, width, height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
}

TEST_F(WindowsDisplay, AResizeGivesTheClientItsSizeAndKeepsTheOuterCorner)
{
    display->resizeWindow(mainWindow, 711, 494);
    WindowFacts facts = windowFacts(native);
    EXPECT_EQ(facts.clientWidth, 711);
    EXPECT_EQ(facts.clientHeight, 494);
    EXPECT_EQ(facts.outerLeft, 264);
    EXPECT_EQ(facts.outerTop, 155);
    display->resizeWindow(mainWindow, clientWidth, clientHeight);
    facts = windowFacts(native);
    EXPECT_EQ(facts.clientWidth, clientWidth);
    EXPECT_EQ(facts.clientHeight, clientHeight);
    EXPECT_EQ(facts.outerLeft, 264);
    EXPECT_EQ(facts.outerTop, 155);
}

TEST_F(WindowsDisplay, ADestroyedWindowIsGoneAndForgotten)
{
    testing_support::postToWindow(native, WM_CLOSE, 0, 0);
    display->destroyWindow(mainWindow);
    EXPECT_FALSE(windowFacts(native).exists);
    EXPECT_EQ(display->nativeWindow(mainWindow), 0u);
    EXPECT_TRUE(input().empty());
    // Its number may be used again; the class keeps no icon of the gone
    // window's, and takes the new one's.
    TopLevelWindowParams plain = mainWindowParams();
    plain.iconArgb.clear();
    ASSERT_TRUE(display->createWindow(mainWindow, HWND{}, plain));
    EXPECT_FALSE(windowFacts(display->nativeWindow(mainWindow)).hasClassIcon);
}

// Files dropped on a window that takes them, as the system delivers them
// (WM_DROPFILES): a Drop with the names, whole, and the client point; a
// window that does not take them has no such style.
TEST_F(WindowsDisplay, FilesDroppedOnAWindowThatTakesThemAreADropWithTheirNamesAndPoint)
{
    display->destroyWindow(mainWindow);
    TopLevelWindowParams params = mainWindowParams();
    params.acceptsFiles = true;
    ASSERT_TRUE(display->createWindow(mainWindow, HWND{}, params));
    native = display->nativeWindow(mainWindow);
    EXPECT_TRUE(windowFacts(native).acceptsFiles);
    ASSERT_TRUE(display->createWindow(ownedWindow, HWND{}, mainWindowParams()));
    EXPECT_FALSE(windowFacts(display->nativeWindow(ownedWindow)).acceptsFiles);
    showMain();

    const std::string first = "C:\\zdj\u0119cia pr\u00F3ba\\wa\u017Cne zdj\u0119cie.png";
    const std::string second = "C:\\b.jpg";
    testing_support::postDroppedFiles(native, 200, 150, {first, second});
    const std::vector<DisplayEvent> drops = ofKinds(
        takeUntil([](const DisplayEvent& e) { return e.kind == Kind::Drop; }), {Kind::Drop});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].window, toDisplayId(mainWindow));
    EXPECT_EQ(drops[0].x, 200);
    EXPECT_EQ(drops[0].y, 150);
    ASSERT_EQ(drops[0].files.size(), 2u);
    EXPECT_EQ(drops[0].files[0].u8string(), std::u8string(first.begin(), first.end()));
    EXPECT_EQ(drops[0].files[1].u8string(), std::u8string(second.begin(), second.end()));
}

// The busy cursor over the client while it is asked for, and the usual one
// again after.
TEST_F(WindowsDisplay, TheBusyCursorIsTheSystemsWaitCursorOverTheClient)
{
    showMain();
    // The program handles nothing while it is busy: the cursor changes at
    // once where the pointer is, with no message taken.
    testing_support::pointAtClient(native);
    display->setBusyCursor(mainWindow, true);
    EXPECT_TRUE(testing_support::waitCursorShown());
    display->setBusyCursor(mainWindow, false);
    EXPECT_FALSE(testing_support::waitCursorShown());
}

// A new title is the system window's.
TEST_F(WindowsDisplay, ANewTitleIsTheSystemWindowsTitle)
{
    display->setTitle(mainWindow, "Odejmowanie bitmap. (A 640 \u00D7 480, B 800 \u00D7 600)");
    EXPECT_EQ(windowFacts(native).titleUtf8,
              "Odejmowanie bitmap. (A 640 \u00D7 480, B 800 \u00D7 600)");
}
