// The main window with pictures from the user's files, on the headless
// display: what the panes show, the title, pane C, the click, bad files and
// drops, through the real message loop.

#include "app/Unit1.h"
#include "picture/DifferencePicture.h"
#include "platform/classes/Exception.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;
using Colour = std::function<std::uint32_t(int, int)>;

// Null until SetUpTestSuite sets it. The helpers below use it unchecked, so they may only be
// called from within the fixture's tests.
HeadlessDisplay* display = nullptr;

const COLORREF background = GetSysColor(COLOR_BTNFACE);
// The panes' top-left corners in the window's client coordinates. With the width below, pane A
// covers x from 10 to 166 and pane B from 175 to 331.
constexpr POINT paneA{10, 110};
constexpr POINT paneB{175, 110};
constexpr POINT paneC{340, 110};
constexpr int paneWidth = 157;
constexpr int paneHeight = 200;

// Reads back what was really painted, as a COLORREF with red in the lowest byte. It is only up to
// date once the pending messages have been processed.
COLORREF shown(int x, int y)
{
    return display->pixel(Form1->Handle(), x, y);
}

// The window's title as the display was last given it, in UTF-8.
std::string title()
{
    return display->state(Form1->Handle())->params.titleUtf8;
}

// A picture whose every pixel differs from its neighbours'.
std::uint32_t gradient(int x, int y)
{
    // Each channel is masked to a byte before it is shifted, so none spills into the next. At (10,
    // 10) red is 70, green 50 and blue 60, which gives 0x003C3246.
    return static_cast<std::uint32_t>((x * 7) & 0xFF) |
           static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
           static_cast<std::uint32_t>(((x + y) * 3) & 0xFF) << 16;
}

// The gradient with a faint block in it, as a hidden text would be.
std::uint32_t gradientWithBlock(int x, int y)
{
    // Half-open on both axes: 50 pixels wide and 20 high.
    const bool inBlock = x >= 40 && x < 90 && y >= 60 && y < 80;
    // Flips the lowest bit of red and of green and leaves blue alone, so the two pictures differ
    // by one step in either direction: at (40, 60) red goes from 24 to 25, at (41, 60) from 31 to
    // 30.
    return gradient(x, y) ^ (inBlock ? 0x000101u : 0u);
}

// What a pane shows at (x, y) is expected(x, y) across its whole area.
::testing::AssertionResult paneShows(POINT pane, const Colour& expected)
{
    // Stops at the first pixel that differs and names it, so a wrong pane gives one message
    // instead of up to 31,400.
    for (int y = 0; y < paneHeight; ++y) {
        for (int x = 0; x < paneWidth; ++x) {
            if (shown(pane.x + x, pane.y + y) != expected(x, y)) {
                return ::testing::AssertionFailure()
                       << "the pane at " << pane.x << " shows " << std::hex
                       << shown(pane.x + x, pane.y + y) << " at " << std::dec << x << "," << y
                       << ", not " << std::hex << expected(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A picture of the given size drawn at natural size from the pane's corner,
// with the background beside and below it.
Colour natural(int width, int height, const Colour& colour)
{
    // Captures by value, so the returned function keeps its own copy of the colour function and
    // may outlive the arguments. A size of 0 x 0 gives background everywhere, which is how the
    // tests describe an empty pane.
    return [=](int x, int y) { return x < width && y < height ? colour(x, y) : background; };
}

// The program is started once and its main form is shared by all these tests, so each test
// inherits the state the one before left. SetUp puts the pictures back, and a test that changes
// anything else about the window must undo it itself.
class PictureFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = &startProgramHeadless(); }

    void SetUp() override
    {
        // The running test's line number makes the folder's name, so two tests in this file never
        // write into the same folder.
        folder_ = fs::temp_directory_path() /
                  ("odejmowanie-files-" +
                   std::to_string(::testing::UnitTest::GetInstance()->current_test_info()->line()));
        fs::create_directories(folder_);
        // Each test starts from the stored pair and an empty pane C.
        const fs::path resources = ODEJ_RESOURCES_DIR;
        const Paths stored{resources / "picture-a.bmp", resources / "picture-b.bmp"};
        // Two files replace both pictures and empty pane C, whatever the previous test left there.
        Form1->OpenPictureFiles(stored);
        // Opening only changes the form; the repaint happens when the messages are processed.
        // Pixel checks therefore come after this call throughout.
        Application->ProcessMessages();
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs from a
        // wrong start. The bare title means that the two sizes agree.
        ASSERT_EQ(title(), "Odejmowanie bitmap.");
    }

    void TearDown() override { fs::remove_all(folder_); }

    fs::path bitmapFile(const std::string& name, int width, int height, const Colour& colour)
    {
        return file(name, makeBmpFile(width, height, colour));
    }

    fs::path file(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = folder_ / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Presses Return in the window instead of calling Click(), so the key takes the way a user's
    // would. The messages are processed before it returns, so pane C can be read at once.
    static void click()
    {
        display->key(Form1->Handle(), VK_RETURN);
        Application->ProcessMessages();
    }

    // Opens the files, answering every error box they bring with OK.
    static std::size_t boxesWhileOpening(const Paths& files)
    {
        const std::size_t before = display->created().size();
        // One answer for each file, as each may fail once. They are lined up beforehand because a
        // box waits for its answer before the program goes on.
        for (std::size_t i = 0; i < files.size(); ++i) {
            display->answerNextWindow(VK_RETURN);
        }
        Form1->OpenPictureFiles(files);
        Application->ProcessMessages();
        // Counts the windows created meanwhile; the main window already exists, so these are the
        // boxes.
        return display->created().size() - before;
    }

    fs::path folder_;
};

TEST_F(PictureFiles, TwoFilesBecomePicturesAAndBAndTheClickSubtractsThem)
{
    Form1->OpenPictureFiles(Paths{bitmapFile("a.bmp", paneWidth, paneHeight, gradient),
                                  bitmapFile("b.bmp", paneWidth, paneHeight, gradientWithBlock)});
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneA, gradient));
    EXPECT_TRUE(paneShows(paneB, gradientWithBlock));
    // Opening pictures does not subtract them: pane C stays empty until the click.
    EXPECT_TRUE(paneShows(paneC, natural(0, 0, gradient)));
    EXPECT_EQ(title(), "Odejmowanie bitmap.") << "the sizes agree";

    click();
    EXPECT_TRUE(paneShows(paneC, [](int x, int y) {
        // B is the first argument and A the second, the order in which the click is expected to
        // pass them.
        return static_cast<COLORREF>(differenceColor(static_cast<TColor>(gradientWithBlock(x, y)),
                                                     static_cast<TColor>(gradient(x, y))));
    }));
}

TEST_F(PictureFiles, OneFileReplacesPictureAOnly)
{
    const Bytes storedB = readFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-b.bmp");
    Form1->OpenPictureFiles(Paths{bitmapFile("a.bmp", 100, 50, gradient)});
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneA, natural(100, 50, gradient)));
    // Compared with the file's own pixels, so that a stored picture which was merely repainted
    // wrongly would be noticed too.
    EXPECT_TRUE(paneShows(paneB, [&](int x, int y) { return bmpPixel(storedB, x, y); }));
    EXPECT_EQ(title(), "Odejmowanie bitmap. (A 100 \u00D7 50, B 157 \u00D7 200)");
}

TEST_F(PictureFiles, LargerPicturesAreShownScaledDownToFitAndPictureCToo)
{
    // Twice the pane's size in each direction, in blocks of 2 x 2 pixels of
    // one colour: halved by area, each block becomes one shown pixel of its
    // colour.
    const auto blocks = [](const Colour& colour) {
        // Integer division maps columns 0 and 1 to 0, and 312 and 313 to 156, so the doubled
        // picture covers exactly the pane's 157 x 200 colours.
        return [=](int x, int y) { return colour(x / 2, y / 2); };
    };
    Form1->OpenPictureFiles(
        Paths{bitmapFile("a.bmp", 2 * paneWidth, 2 * paneHeight, blocks(gradient)),
              bitmapFile("b.bmp", 2 * paneWidth, 2 * paneHeight, blocks(gradientWithBlock))});
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneA, gradient));
    EXPECT_TRUE(paneShows(paneB, gradientWithBlock));

    click();
    // Computed on the full pictures, then shown scaled.
    EXPECT_EQ(Form1->Image1->Picture()->Width(), 2 * paneWidth);
    EXPECT_EQ(Form1->Image1->Picture()->Height(), 2 * paneHeight);
    // The subtraction keeps the 2 x 2 blocks in one colour, so scaling the result down gives the
    // same colours as subtracting the small pictures.
    EXPECT_TRUE(paneShows(paneC, [](int x, int y) {
        return static_cast<COLORREF>(differenceColor(static_cast<TColor>(gradientWithBlock(x, y)),
                                                     static_cast<TColor>(gradient(x, y))));
    }));
}

TEST_F(PictureFiles, AWidePictureKeepsItsProportionsAndIsNeverEnlarged)
{
    // 628 x 200 in 157 x 200: a quarter in each direction, 157 x 50, at the
    // pane's top; of one colour, so the averages are that colour.
    const Colour teal = [](int, int) { return 0x00808000u; };
    Form1->OpenPictureFiles(Paths{bitmapFile("wide.bmp", 4 * paneWidth, paneHeight, teal),
                                  bitmapFile("small.bmp", 20, 10, gradient)});
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneA, natural(paneWidth, 50, teal)));
    // A picture smaller than the pane stays at 20 x 10 in the corner, with background around it.
    EXPECT_TRUE(paneShows(paneB, natural(20, 10, gradient)));
    EXPECT_EQ(title(), "Odejmowanie bitmap. (A 628 \u00D7 200, B 20 \u00D7 10)");
}

TEST_F(PictureFiles, TheTitleShowsTheSizesWhileTheyDifferAndNotAfter)
{
    Form1->OpenPictureFiles(
        Paths{bitmapFile("a.bmp", 640, 480, gradient), bitmapFile("b.bmp", 800, 600, gradient)});
    Application->ProcessMessages();
    // The title gives the pictures' own sizes, not the scaled ones that fit the panes.
    EXPECT_EQ(title(), "Odejmowanie bitmap. (A 640 \u00D7 480, B 800 \u00D7 600)");

    // A single file goes to pane A, which now has B's 800 x 600, so the sizes drop out of the
    // title.
    Form1->OpenPictureFiles(Paths{bitmapFile("c.bmp", 800, 600, gradient)});
    Application->ProcessMessages();
    EXPECT_EQ(title(), "Odejmowanie bitmap.");
}

TEST_F(PictureFiles, PicturesOfDifferentSizesAreSubtractedWithinAsBounds)
{
    // Neither picture contains the other: A is wider and B is taller, and they share only 60 x 90
    // pixels.
    Form1->OpenPictureFiles(Paths{bitmapFile("a.bmp", 120, 90, gradient),
                                  bitmapFile("b.bmp", 60, 200, gradientWithBlock)});
    Application->ProcessMessages();
    click();
    EXPECT_EQ(Form1->Image1->Picture()->Width(), 120);
    EXPECT_EQ(Form1->Image1->Picture()->Height(), 90);
    // Where B has pixels, the difference; pane C keeps A's size.
    EXPECT_EQ(shown(paneC.x + 10, paneC.y + 10),
              static_cast<COLORREF>(differenceColor(static_cast<TColor>(gradientWithBlock(10, 10)),
                                                    static_cast<TColor>(gradient(10, 10)))));
    // Column 120 and row 90 are the first ones past A's size. B is 200 high, so the second check
    // shows that B's extra rows do not make pane C taller.
    EXPECT_EQ(shown(paneC.x + 120, paneC.y + 10), background);
    EXPECT_EQ(shown(paneC.x + 10, paneC.y + 90), background);
}

TEST_F(PictureFiles, NewPicturesEmptyPaneCUntilTheNextClick)
{
    click();
    // Proves that the click painted something; otherwise finding the pane empty later would say
    // nothing about the new picture.
    ASSERT_FALSE(paneShows(paneC, natural(0, 0, gradient))) << "pane C shows the stored pair's";
    Form1->OpenPictureFiles(Paths{bitmapFile("b.bmp", paneWidth, paneHeight, gradient)});
    Application->ProcessMessages();
    // Both the picture object and the painted pixels are checked, as either could be cleared
    // without the other.
    EXPECT_EQ(Form1->Image1->Picture()->Graphic(), nullptr);
    EXPECT_TRUE(paneShows(paneC, natural(0, 0, gradient)));
}

TEST_F(PictureFiles, AFileThatCannotBeReadShowsOneBoxAndItsPaneKeepsItsPicture)
{
    click();
    const Bytes storedA = readFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-a.bmp");
    // The first six of the eight bytes of the PNG signature, so the file exists but cannot be
    // decoded.
    const fs::path damaged = file("damaged.png", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A});
    // Never created, so opening it fails for a different reason than the damaged file does.
    const fs::path missing = folder_ / "missing.jpg";
    const fs::path goodB = bitmapFile("b.bmp", 30, 30, gradient);

    // The damaged file comes first and is meant for A. Its failure must not keep the second file
    // from reaching B.
    EXPECT_EQ(boxesWhileOpening(Paths{damaged, goodB}), 1u);
    EXPECT_TRUE(paneShows(paneA, [&](int x, int y) { return bmpPixel(storedA, x, y); }));
    EXPECT_TRUE(paneShows(paneB, natural(30, 30, gradient)));
    EXPECT_TRUE(paneShows(paneC, natural(0, 0, gradient))) << "B is new, so C goes";

    // Fills pane C again, so that the next step can show that it survives when both files fail.
    click();
    EXPECT_EQ(boxesWhileOpening(Paths{missing, damaged}), 2u);
    EXPECT_TRUE(paneShows(paneA, [&](int x, int y) { return bmpPixel(storedA, x, y); }));
    EXPECT_TRUE(paneShows(paneB, natural(30, 30, gradient)));
    EXPECT_NE(Form1->Image1->Picture()->Graphic(), nullptr) << "nothing new, so C stays";
    EXPECT_TRUE(display->state(Form1->Handle())->shown);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(PictureFiles, OneFileDroppedOnAPaneReplacesThatPanesPicture)
{
    const Bytes storedA = readFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-a.bmp");
    const Paths one{bitmapFile("one.bmp", 40, 40, gradient)};
    // The point is in pane B, so the single file goes there; opened without a point, it would
    // replace A.
    EXPECT_TRUE(Form1->DropPictureFiles(POINT{200, 150}, one));
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneA, [&](int x, int y) { return bmpPixel(storedA, x, y); }));
    EXPECT_TRUE(paneShows(paneB, natural(40, 40, gradient)));

    // One pixel inside pane A's corner. The same file is used again, now for the other pane.
    EXPECT_TRUE(Form1->DropPictureFiles(POINT{11, 111}, one));
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneA, natural(40, 40, gradient)));
}

TEST_F(PictureFiles, TwoFilesDroppedOnEitherPaneBecomeAAndBInTheirOrder)
{
    const Paths two{bitmapFile("first.bmp", 40, 40, gradient),
                    bitmapFile("second.bmp", 50, 50, gradientWithBlock)};
    // The point is in pane B, yet the first file still becomes A: with two files, their order
    // decides and not the pane.
    EXPECT_TRUE(Form1->DropPictureFiles(POINT{300, 300}, two));
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneA, natural(40, 40, gradient)));
    EXPECT_TRUE(paneShows(paneB, natural(50, 50, gradientWithBlock)));
}

TEST_F(PictureFiles, ADropElsewhereOrOfThreeFilesChangesNothing)
{
    // Gives pane C a picture whose loss would show if a refused drop counted as new pictures.
    click();
    const Paths one{bitmapFile("one.bmp", 40, 40, gradient)};
    // Pane C, the explanation, the gap between panes A and B (x from 167 to 174) and the button.
    for (const POINT elsewhere :
         {POINT{400, 200}, POINT{250, 30}, POINT{170, 200}, POINT{250, 330}}) {
        EXPECT_FALSE(Form1->DropTargetAt(elsewhere)) << elsewhere.x << "," << elsewhere.y;
        EXPECT_FALSE(Form1->DropPictureFiles(elsewhere, one)) << elsewhere.x << "," << elsewhere.y;
    }
    const Paths three{one[0], one[0], one[0]};
    // The point is on pane A, so only the count is wrong. That is reported by an exception, while
    // a drop in the wrong place just returns false.
    EXPECT_THROW(Form1->DropPictureFiles(POINT{50, 150}, three), EInvalidOperation);
    Application->ProcessMessages();
    // Still the stored 157 and not the dropped file's 40.
    EXPECT_EQ(Form1->Image2->Picture()->Width(), paneWidth);
    EXPECT_NE(Form1->Image1->Picture()->Graphic(), nullptr) << "pane C keeps its picture";
}

TEST_F(PictureFiles, ADropIsTakenOverPanesAAndBWithinTheirRectangles)
{
    const std::optional<RECT> a = Form1->DropTargetAt(POINT{10, 110});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->left, 10);
    EXPECT_EQ(a->top, 110);
    EXPECT_EQ(a->right, 167);
    EXPECT_EQ(a->bottom, 310);
    // The last pixel of pane B: the right and bottom edges, 332 and 310, are exclusive.
    const std::optional<RECT> b = Form1->DropTargetAt(POINT{331, 309});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->left, 175);
    EXPECT_EQ(b->right, 332);
}

} // namespace

namespace {

TEST_F(PictureFiles, ADragIsTakenOverPanesAAndBWithinThePanesRectangleAndNowhereElse)
{
    struct Case {
        POINT at;
        bool accepted;
        RECT area;
    };
    // A refused drag is expected to answer with an empty rectangle, so no area from an earlier
    // answer may linger.
    const Case cases[] = {
        {{50, 150}, true, {10, 110, 167, 310}},
        {{331, 309}, true, {175, 110, 332, 310}},
        {{400, 150}, false, {}},
        {{250, 30}, false, {}},
        {{170, 150}, false, {}},
    };
    for (const Case& c : cases) {
        // The display only passes the question on; the window answers it while the messages are
        // processed.
        display->dragOver(Form1->Handle(), c.at);
        Application->ProcessMessages();
        // Fatal, as back() on an empty vector is undefined.
        ASSERT_FALSE(display->dragAnswers().empty());
        const HeadlessDisplay::DragAnswer& answer = display->dragAnswers().back();
        EXPECT_EQ(answer.window, Form1->Handle());
        EXPECT_EQ(answer.accepted, c.accepted) << c.at.x << "," << c.at.y;
        EXPECT_EQ(answer.area.left, c.area.left) << c.at.x << "," << c.at.y;
        EXPECT_EQ(answer.area.top, c.area.top) << c.at.x << "," << c.at.y;
        EXPECT_EQ(answer.area.right, c.area.right) << c.at.x << "," << c.at.y;
        EXPECT_EQ(answer.area.bottom, c.area.bottom) << c.at.x << "," << c.at.y;
    }
}

TEST_F(PictureFiles, FilesDroppedThroughTheDisplayReachThePaneTheyWereDroppedOn)
{
    // The window has to announce that it accepts files when it is created, before any drop can
    // reach it.
    EXPECT_TRUE(display->state(Form1->Handle())->params.acceptsFiles);
    display->drop(Form1->Handle(), POINT{250, 200}, Paths{bitmapFile("b.bmp", 60, 40, gradient)});
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneB, natural(60, 40, gradient)));
    EXPECT_EQ(title(), "Odejmowanie bitmap. (A 157 \u00D7 200, B 60 \u00D7 40)");

    // Inside pane C. Had the drop been taken, pane B or the title would be the likeliest to
    // change, so B is checked again.
    display->drop(Form1->Handle(), POINT{420, 200}, Paths{bitmapFile("c.bmp", 30, 30, gradient)});
    Application->ProcessMessages();
    EXPECT_TRUE(paneShows(paneB, natural(60, 40, gradient))) << "pane C takes no drop";
}

TEST_F(PictureFiles, WhatTheDisplayRefusedIsShownOneBoxEachAndTheFilesAreReadAllTheSame)
{
    const std::size_t before = display->created().size();
    // The last argument holds the messages for files the display turned down itself, delivered
    // along with the one it accepted.
    display->drop(Form1->Handle(), POINT{50, 200}, Paths{bitmapFile("a.bmp", 20, 20, gradient)},
                  {"Cannot open \"file://serwer/a.png\": the file is on another computer"});
    // Set before the messages are processed, since the drop is handled and its box shown only
    // then.
    display->answerNextWindow(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(display->created().size(), before + 1);
    EXPECT_TRUE(paneShows(paneA, natural(20, 20, gradient)));
}

TEST_F(PictureFiles, ADisabledWindowIsAskedNothingAndTakesNoDrop)
{
    // As while an error box it owns is shown.
    EnableWindow(Form1->Handle(), false);
    display->dragOver(Form1->Handle(), POINT{50, 150});
    display->drop(Form1->Handle(), POINT{50, 150}, Paths{bitmapFile("a.bmp", 20, 20, gradient)});
    // Processed while the window is still disabled, so both the drag and the drop meet it in that
    // state.
    Application->ProcessMessages();
    // The form is shared, so leaving it disabled would make the tests that follow fail.
    EnableWindow(Form1->Handle(), true);
    ASSERT_FALSE(display->dragAnswers().empty());
    EXPECT_FALSE(display->dragAnswers().back().accepted);
    EXPECT_EQ(Form1->Image2->Picture()->Width(), paneWidth);
}

} // namespace

namespace {

TEST_F(PictureFiles, ALongClickShowsTheBusyCursorUntilPictureCIsShown)
{
    // Over two million pixels: the click may take longer than a blink.
    Form1->OpenPictureFiles(Paths{bitmapFile("a.bmp", 2001, 1000, gradient),
                                  bitmapFile("b.bmp", 2001, 1000, gradientWithBlock)});
    Application->ProcessMessages();
    const std::size_t before = display->cursorChanges().size();
    // The number of times the window had been shown before the click. Each cursor change records
    // the same count, which places it before or after the painting of pane C.
    const int presentsBefore = display->state(Form1->Handle())->presentCount;
    click();
    // Copies only the changes made since the click. The iterators are taken after it, because a
    // growing vector would invalidate earlier ones.
    const std::vector<HeadlessDisplay::CursorChange> changes(
        display->cursorChanges().begin() + static_cast<std::ptrdiff_t>(before),
        display->cursorChanges().end());
    // One change to busy and one back, with no flicker between them.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].window, Form1->Handle());
    EXPECT_TRUE(changes[0].busy);
    EXPECT_EQ(changes[0].presentCount, presentsBefore) << "before the click's work";
    EXPECT_FALSE(changes[1].busy);
    EXPECT_GT(changes[1].presentCount, presentsBefore) << "after pane C was shown";
    EXPECT_NE(Form1->Image1->Picture()->Graphic(), nullptr);
}

TEST_F(PictureFiles, AQuickClickLeavesTheCursorAlone)
{
    const std::size_t before = display->cursorChanges().size();
    click();
    // 2000 x 1000 is exactly two million pixels, which still counts as quick; the 2001 x 1000 of
    // the test above does not.
    Form1->OpenPictureFiles(Paths{bitmapFile("a.bmp", 2000, 1000, gradient)});
    Application->ProcessMessages();
    click();
    EXPECT_EQ(display->cursorChanges().size(), before) << "the stored pair, and two million pixels";
}

} // namespace

namespace {

TEST_F(PictureFiles, TheScaledCopyIsMadeOnceForEachPictureNotAtEachPaint)
{
    Form1->OpenPictureFiles(Paths{bitmapFile("a.bmp", 2 * paneWidth, 2 * paneHeight, gradient)});
    Application->ProcessMessages();
    // The scaled copy lives beside the picture from its first paint on.
    const std::size_t shown = liveGdiHandleCount();
    // A copy made at each paint and kept would raise the handle count from one round to the next.
    for (int paint = 0; paint < 5; ++paint) {
        // A null rectangle marks the whole client area, so every pane is painted again.
        InvalidateRect(Form1->Handle(), nullptr);
        Application->ProcessMessages();
        ASSERT_EQ(liveGdiHandleCount(), shown) << "paint " << paint;
    }
    // A picture that fits needs no copy: the one before goes with its
    // picture.
    Form1->OpenPictureFiles(Paths{bitmapFile("b.bmp", 20, 20, gradient)});
    Application->ProcessMessages();
    // One picture replaces another, which leaves the count even; the one handle fewer is the
    // scaled copy.
    EXPECT_EQ(liveGdiHandleCount(), shown - 1);
}

} // namespace

namespace {

TEST_F(PictureFiles, ThreeFilesDroppedThroughTheDisplayBringOneBoxAndChangeNothing)
{
    const fs::path one = bitmapFile("one.bmp", 30, 30, gradient);
    const std::size_t before = display->created().size();
    // The point is on pane A, where one or two files would be taken, so the count alone causes the
    // refusal.
    display->drop(Form1->Handle(), POINT{50, 200}, Paths{one, one, one});
    display->answerNextWindow(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(display->created().size(), before + 1);
    // Had any of the files been opened, its pane would hold a picture 30 wide instead of 157.
    EXPECT_EQ(Form1->Image2->Picture()->Width(), paneWidth);
    EXPECT_EQ(Form1->Image3->Picture()->Width(), paneWidth);
    EXPECT_TRUE(display->state(Form1->Handle())->shown);
}

} // namespace
