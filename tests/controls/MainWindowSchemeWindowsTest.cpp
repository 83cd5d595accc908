// The main window on the Windows display while the user chooses another
// colour scheme: it is painted again at once, everywhere, in the new
// scheme's colours, with nothing of the old ones left; back in the old
// scheme, in the old ones. The session's colours change for the length of
// the test, so it runs alone.

#include "app/Unit1.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/SystemColors.h"
#include "platform/user/DisplayWindows.h"
#include "platform/user/WindowSystem.h"
#include "tests/support/SystemColorQueryWindows.h"
#include "tests/support/WindowFactsWindows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int clientWidth = 508;
constexpr int clientHeight = 353;

bool inPaneAOrB(int x, int y)
{
    return y >= 110 && y < 310 && ((x >= 10 && x < 167) || (x >= 175 && x < 332));
}

// What the client shows of one colour, outside the two pictures, which may
// hold any colour: how many pixels have it, and how many of the given area.
struct Count {
    int outsidePictures = 0;
    int inArea = 0;
};

Count countOf(const std::vector<std::uint32_t>& pixels, std::uint32_t colour, const RECT& area)
{
    Count count;
    for (int y = 0; y < clientHeight; ++y) {
        for (int x = 0; x < clientWidth; ++x) {
            if (pixels[static_cast<std::size_t>(y) * clientWidth + x] != colour) {
                continue;
            }
            count.outsidePictures += inPaneAOrB(x, y) ? 0 : 1;
            count.inArea += x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        }
    }
    return count;
}

int areaOf(const RECT& r)
{
    return (r.right - r.left) * (r.bottom - r.top);
}

} // namespace

TEST(WindowsMainWindowScheme, AnotherSchemeChosenWhileItRunsRepaintsEverything)
{
    std::unique_ptr<DisplayWindows> opened = DisplayWindows::open();
    ASSERT_NE(opened, nullptr);
    DisplayWindows* display = opened.get();
    setDisplayBackend(std::move(opened));
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
    const std::uintptr_t native = display->nativeWindow(Form1->Handle());

    // Pane C, empty, and the strip between the explanation and the
    // captions show nothing but the background.
    const RECT paneC{340, 110, 497, 310};
    const RECT strip{0, 74, clientWidth, 89};
    const std::uint32_t face = testing_support::systemsOwnColor(COLOR_BTNFACE);
    std::vector<std::uint32_t> pixels =
        testing_support::windowPixels(native, clientWidth, clientHeight);
    ASSERT_EQ(countOf(pixels, face, paneC).inArea, areaOf(paneC));

    {
        const std::uint32_t other = face == RGB(40, 90, 160) ? RGB(160, 90, 40) : RGB(40, 90, 160);
        const testing_support::SystemColorChange change(COLOR_BTNFACE, other);
        ASSERT_TRUE(change.changed());
        Application->ProcessMessages();
        pixels = testing_support::windowPixels(native, clientWidth, clientHeight);
        EXPECT_EQ(countOf(pixels, face, paneC).outsidePictures, 0)
            << "the old button face is left somewhere";
        EXPECT_EQ(countOf(pixels, other, paneC).inArea, areaOf(paneC));
        EXPECT_EQ(countOf(pixels, other, strip).inArea, areaOf(strip));
        // The button's face too, beside its caption.
        EXPECT_EQ(testing_support::windowPixel(native, 30, 332), other);
    }

    Application->ProcessMessages();
    pixels = testing_support::windowPixels(native, clientWidth, clientHeight);
    EXPECT_EQ(countOf(pixels, face, paneC).inArea, areaOf(paneC));
    EXPECT_EQ(countOf(pixels, face, strip).inArea, areaOf(strip));
}
