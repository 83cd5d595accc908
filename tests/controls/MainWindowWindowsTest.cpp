// The main window on the Windows display, in this process: the system's
// window has the form's frame, place and title, and shows the form's paint,
// pane A's picture among it, pixel for pixel; a key the system delivers
// presses the button and pane C shows the difference. The program is one
// taskbar button under the application's title, and the window follows a
// move to a screen of another density.

#include "app/Unit1.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/CodePage.h"
#include "platform/user/DisplayWindows.h"
#include "platform/user/WindowSystem.h"
#include "tests/support/SystemColorQueryWindows.h"
#include "tests/support/WindowFactsWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes storedPicture(const char* name)
{
    std::ifstream in(std::string(ODEJ_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The colour 0x00BBGGRR of pixel (x, y) of a stored 157 x 200 picture.
std::uint32_t bmpPixel(const Bytes& file, int x, int y)
{
    const std::size_t at = 54 + static_cast<std::size_t>((199 - y) * 472 + 3 * x);
    return file[at + 2] | file[at + 1] << 8 | static_cast<std::uint32_t>(file[at]) << 16;
}

class WindowsMainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::unique_ptr<DisplayWindows> opened = DisplayWindows::open();
        ASSERT_NE(opened, nullptr);
        display = opened.get();
        setDisplayBackend(std::move(opened));
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->Show();
        Application->ProcessMessages();
    }

    static std::uintptr_t native() { return display->nativeWindow(Form1->Handle()); }

    static bool paneShows(int left, int top, const Bytes& picture)
    {
        for (int y = 0; y < 200; y += 7) {
            for (int x = 0; x < 157; x += 5) {
                if (testing_support::windowPixel(native(), left + x, top + y) !=
                    bmpPixel(picture, x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    static DisplayWindows* display;
};

DisplayWindows* WindowsMainWindow::display = nullptr;

} // namespace

TEST_F(WindowsMainWindow, TheSystemsWindowIsTheFormsDialogAtItsPlace)
{
    ASSERT_NE(native(), 0u);
    const testing_support::WindowFacts facts = testing_support::windowFacts(native());
    EXPECT_TRUE(facts.visible);
    EXPECT_EQ(facts.titleUtf8, "Odejmowanie bitmap.");
    EXPECT_EQ(facts.outerLeft, 264);
    EXPECT_EQ(facts.outerTop, 155);
    EXPECT_EQ(facts.clientWidth, 508);
    EXPECT_EQ(facts.clientHeight, 353);
    EXPECT_FALSE(facts.sizeable);
    EXPECT_FALSE(facts.minimizeBox);
    EXPECT_FALSE(facts.maximizeBox);
    EXPECT_FALSE(facts.hasOwnIcon);
    EXPECT_TRUE(facts.hasClassIcon);
}

TEST_F(WindowsMainWindow, ItShowsTheFormsPaintWithTheStoredPictures)
{
    EXPECT_TRUE(paneShows(10, 110, storedPicture("picture-a.bmp")));
    EXPECT_TRUE(paneShows(175, 110, storedPicture("picture-b.bmp")));
    // Pane C shows only the background, the system's button face.
    EXPECT_EQ(testing_support::windowPixel(native(), 400, 200),
              testing_support::systemsOwnColor(COLOR_BTNFACE));
}

TEST_F(WindowsMainWindow, SpaceFromTheSystemPressesTheButton)
{
    // The key goes to the button only while the window is active; other
    // tests' windows, shown on the same desktop at the same time, may have
    // taken that from it.
    for (int attempt = 0; attempt < 100 && !testing_support::hasKeyboardFocus(native());
         ++attempt) {
        display->focusWindow(Form1->Handle());
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Application->ProcessMessages();
    }
    ASSERT_TRUE(testing_support::hasKeyboardFocus(native()));
    testing_support::postToWindow(native(), WM_KEYDOWN, VK_SPACE, 1);
    testing_support::postToWindow(native(), WM_KEYUP, VK_SPACE, 1 | 3u << 30);
    Application->ProcessMessages();
    Application->ProcessMessages();
    // B - A + blue, where A and B agree: pure blue.
    EXPECT_EQ(testing_support::windowPixel(native(), 341, 111), 0x00FF0000u);
}

TEST_F(WindowsMainWindow, TheProgramIsOneTaskbarButtonUnderTheApplicationsTitle)
{
    const std::uintptr_t application = display->applicationWindow();
    ASSERT_NE(application, 0u);
    EXPECT_EQ(testing_support::taskbarWindows(testing_support::currentProcessId()),
              std::vector<std::uintptr_t>{application});
    // The title the error box is captioned with, not the window's caption.
    EXPECT_EQ(testing_support::windowFacts(application).titleUtf8,
              CodePage::centralEuropean().toUtf8(Application->Title()));
    EXPECT_EQ(testing_support::windowFacts(native()).owner, application);
}

// The system moves the window to a screen of 144 dpi and back, having asked
// each time what size it will take there.
TEST_F(WindowsMainWindow, ItFollowsAMoveToAScreenOfAnotherDensity)
{
    int width = 0;
    int height = 0;
    ASSERT_TRUE(testing_support::askScaledSize(native(), 144, width, height));
    testing_support::sendDensityChange(native(), 144, 300, 200, 300 + width, 200 + height);
    Application->ProcessMessages();
    Application->ProcessMessages();

    EXPECT_EQ(Form1->PixelsPerInch(), 144);
    EXPECT_GT(Form1->ClientWidth(), 508);
    // The answer was the client the window then took, in a frame of 144 dpi.
    int answered = 0;
    int answeredHeight = 0;
    testing_support::outerSizeFor(native(), 144, Form1->ClientWidth(), Form1->ClientHeight(),
                                  answered, answeredHeight);
    EXPECT_EQ(width, answered);
    EXPECT_EQ(height, answeredHeight);
    testing_support::WindowFacts facts = testing_support::windowFacts(native());
    EXPECT_EQ(facts.outerLeft, 300);
    EXPECT_EQ(facts.outerTop, 200);
    EXPECT_EQ(facts.clientWidth, Form1->ClientWidth());
    EXPECT_EQ(facts.clientHeight, Form1->ClientHeight());
    EXPECT_TRUE(
        paneShows(Form1->Image2->Left(), Form1->Image2->Top(), storedPicture("picture-a.bmp")));

    ASSERT_TRUE(testing_support::askScaledSize(native(), 96, width, height));
    testing_support::sendDensityChange(native(), 96, 264, 155, 264 + width, 155 + height);
    Application->ProcessMessages();
    Application->ProcessMessages();
    facts = testing_support::windowFacts(native());
    EXPECT_EQ(facts.outerLeft, 264);
    EXPECT_EQ(facts.outerTop, 155);
    EXPECT_EQ(facts.clientWidth, 508);
    EXPECT_EQ(facts.clientHeight, 353);
    EXPECT_TRUE(paneShows(10, 110, storedPicture("picture-a.bmp")));
}
