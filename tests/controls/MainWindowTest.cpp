// The main window on the headless display: the very pixels a screen would
// show, and scripted input through the real message loop.

#include "app/Unit1.h"
#include "picture/DifferencePicture.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/controls/TextReference.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

// Null until the fixture's SetUpTestSuite fills it in before the first MainWindow test. It only
// points at what startProgramHeadless returns a reference to, so nothing here deletes it. The
// helpers below use it without a check and must not run earlier.
HeadlessDisplay* display = nullptr;

HWND mainWindow()
{
    return Form1->Handle();
}

COLORREF shown(int x, int y)
{
    return display->pixel(mainWindow(), x, y);
}

// Asked for once, while the program's globals are being set up and before a test runs. The
// comparisons below therefore assume that the button face keeps its colour for the whole run.
const COLORREF background = GetSysColor(COLOR_BTNFACE);

Bytes storedPicture(const char* name)
{
    return readFile(std::string(ODEJ_RESOURCES_DIR) + "/" + name);
}

// Counts the clicks that reach Button1Click, which still runs.
struct ClickCounter {
    // Counted before the original handler is called, so a click counts even if that handler
    // throws.
    int clicks = 0;
    TNotifyEvent original;

    ClickCounter() : original(Form1->Button1->OnClick)
    {
        // The handler holds the address of this counter, so the counter must stay where it was
        // built, and its destructor must put the original back before the address goes stale. Two
        // counters alive at once must end in reverse order, as nested locals do.
        Form1->Button1->OnClick = [this](TObject* sender) {
            ++clicks;
            original(sender);
        };
    }
    ~ClickCounter() { Form1->Button1->OnClick = original; }
};

// One running program serves the whole suite, so whatever a test changes in the form is still
// there for the next one. SetUp resets pane C only; handlers, focus and a held mouse button are
// for each test to put back.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = &testing_support::startProgramHeadless(); }

    void SetUp() override { testing_support::emptyPaneC(); }
};

bool paneCShowsOnlyBackground()
{
    // Pane C covers columns 340 to 496 and rows 110 to 309, the stored rectangle of Image1 with
    // its right and bottom edges left out.
    for (int y = 110; y < 310; ++y) {
        for (int x = 340; x < 497; ++x) {
            if (shown(x, y) != background) {
                return false;
            }
        }
    }
    return true;
}

bool paneShowsPicture(int left, const Bytes& file)
{
    // The pictures are 157 x 200, the size of a pane, so picture pixel (x, y) must appear unscaled
    // at (left + x, 110 + y). The first pixel that differs settles the answer.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 157; ++x) {
            if (shown(left + x, 110 + y) != bmpPixel(file, x, y)) {
                return false;
            }
        }
    }
    return true;
}

bool paneCShowsTheDifference()
{
    const Bytes a = storedPicture("picture-a.bmp");
    const Bytes b = storedPicture("picture-b.bmp");
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 157; ++x) {
            // B comes first and A second; a subtraction gives another result the other way round.
            // The expected colour comes from the stored files through differenceColor itself, so
            // this checks the way from the pictures to the screen and not the formula.
            const auto expected = static_cast<COLORREF>(differenceColor(
                static_cast<TColor>(bmpPixel(b, x, y)), static_cast<TColor>(bmpPixel(a, x, y))));
            if (shown(340 + x, 110 + y) != expected) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST_F(MainWindow, OpensAsAFixedDialogAtItsStoredPlace)
{
    const HeadlessDisplay::WindowState* state = display->state(mainWindow());
    // A window that is gone has a null state, as the error box tests rely on, so this must stop
    // the test before the pointer is used.
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->shown);
    EXPECT_EQ(state->params.titleUtf8, "Odejmowanie bitmap.");
    EXPECT_EQ(state->params.clientWidth, 508);
    EXPECT_EQ(state->params.clientHeight, 353);
    EXPECT_EQ(state->params.left, 264);
    EXPECT_EQ(state->params.top, 155);
    EXPECT_TRUE(state->params.dialog);
    EXPECT_EQ(state->params.iconWidth, 32);
    EXPECT_EQ(state->params.iconArgb.size(), 32u * 32u);
}

TEST_F(MainWindow, ControlsKeepTheirStoredRectangles)
{
    struct Expected {
        TControl* control;
        RECT rect;
    };
    // Right and bottom are exclusive: Image1 from 340 to 497 is 157 pixels wide, and the button
    // from 10 to 497 is 487.
    const Expected controls[] = {
        {Form1->Image1, {340, 110, 497, 310}}, {Form1->Image2, {10, 110, 167, 310}},
        {Form1->Image3, {175, 110, 332, 310}}, {Form1->Label4, {0, 0, 508, 73}},
        {Form1->Button1, {10, 320, 497, 345}},
    };
    for (const Expected& e : controls) {
        const RECT r = e.control->BoundsRect();
        EXPECT_EQ(r.left, e.rect.left) << e.control->Name();
        EXPECT_EQ(r.top, e.rect.top) << e.control->Name();
        EXPECT_EQ(r.right, e.rect.right) << e.control->Name();
        EXPECT_EQ(r.bottom, e.rect.bottom) << e.control->Name();
    }
    // The captions size themselves to their text in the window font, which
    // comes within a pixel of the stored sizes (43, 42, 43): exactly, so
    // that a caption keeping its stored size shows.
    const std::pair<TLabel*, int> captions[] = {
        {Form1->Label1, 43}, {Form1->Label2, 42}, {Form1->Label3, 43}};
    for (const auto& [label, storedWidth] : captions) {
        const SIZE text = text_reference::extent(Form1->Font(), label->Caption());
        EXPECT_EQ(label->Top(), 90) << label->Name();
        EXPECT_EQ(label->Height(), 15) << label->Name();
        EXPECT_EQ(label->Width(), text.cx) << label->Name();
        EXPECT_EQ(label->Height(), text.cy) << label->Name();
        EXPECT_NEAR(label->Width(), storedWidth, 1) << label->Name();
    }
    RECT buttonRect;
    // The rectangle is in the coordinates of the form's client: 10 and 345 are the button's stored
    // edges, with nothing of the form's place at 264, 155 added.
    ASSERT_TRUE(GetWindowRect(Form1->Button1->Handle(), buttonRect));
    EXPECT_EQ(buttonRect.left, 10);
    EXPECT_EQ(buttonRect.bottom, 345);
}

TEST_F(MainWindow, PanesAAndBShowTheStoredPicturesAndPaneCOnlyBackground)
{
    EXPECT_TRUE(paneShowsPicture(10, storedPicture("picture-a.bmp")));
    EXPECT_TRUE(paneShowsPicture(175, storedPicture("picture-b.bmp")));
    EXPECT_TRUE(paneCShowsOnlyBackground());
}

TEST_F(MainWindow, LabelTextLiesWithinTheLabels)
{
    // Every pixel of the band between the explanation and the panes that is
    // not background belongs to one of the three captions.
    int ink = 0;
    for (int y = 73; y < 110; ++y) {
        for (int x = 0; x < 508; ++x) {
            if (shown(x, y) == background) {
                continue;
            }
            ++ink;
            bool inside = false;
            for (TLabel* label : {Form1->Label1, Form1->Label2, Form1->Label3}) {
                const RECT r = label->BoundsRect();
                inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            }
            EXPECT_TRUE(inside) << x << "," << y;
        }
    }
    // Without a least amount of ink the test would also pass on a band where no caption was
    // painted at all.
    EXPECT_GT(ink, 100);
}

TEST_F(MainWindow, TheExplanationIsCentredLineByLineInItsBand)
{
    // Lines are 15 pixels apart from the top of the band; each line's ink
    // has as much room on its left as on its right.
    int lines = 0;
    // The tops are 0, 15, 30 and 45; a fifth line would end at 75, past the band's 73. The four
    // lines expected at the end thus mean that each of these strips holds ink.
    for (int top = 0; top + 15 <= 73; top += 15) {
        // Both start outside the window, so the first inked pixel replaces them, and a right still
        // at -1 marks a strip with no ink.
        int left = 508;
        int right = -1;
        for (int y = top; y < top + 15; ++y) {
            for (int x = 0; x < 508; ++x) {
                if (shown(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        if (right < 0) {
            continue;
        }
        ++lines;
        // 507 is the last column, so 507 - right counts the free columns on the right. Ink from
        // column 100 to 407 leaves 100 on either side; up to 3 pixels of difference are accepted.
        EXPECT_NEAR(left, 507 - right, 3) << "line at " << top;
    }
    EXPECT_EQ(lines, 4);
}

TEST_F(MainWindow, EnterSpaceAndAClickEachPressTheButton)
{
    struct Press {
        const char* how;
        // A plain function pointer is enough, because the scripts capture nothing: display is a
        // global of this file.
        void (*script)();
    };
    const Press presses[] = {
        {"Enter", [] { display->key(mainWindow(), VK_RETURN); }},
        {"Space", [] { display->key(mainWindow(), VK_SPACE); }},
        {"click", [] { display->click(mainWindow(), 250, 332); }},
    };
    for (const Press& press : presses) {
        // The press before has left the difference in pane C. Emptying it again makes each round
        // prove its own press.
        SetUp();
        ASSERT_TRUE(paneCShowsOnlyBackground()) << press.how;
        ClickCounter counter;
        press.script();
        Application->ProcessMessages();
        EXPECT_EQ(counter.clicks, 1) << press.how;
        EXPECT_TRUE(paneCShowsTheDifference()) << press.how;
    }
}

TEST_F(MainWindow, EscapeAndAClickBesideTheButtonDoNothing)
{
    ClickCounter counter;
    display->key(mainWindow(), VK_ESCAPE);
    // Column 5 is left of the button's edge at 10, while row 332 is within its height, so only the
    // column keeps this click off the button.
    display->click(mainWindow(), 5, 332);
    Application->ProcessMessages();
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_TRUE(paneCShowsOnlyBackground());
}

namespace {

constexpr POINT onTheButton{250, 332};
// This point is inside pane C, which spans 340 to 496 across and 110 to 309 down, and not higher
// up in the window.
constexpr POINT abovePaneC{400, 250};
constexpr POINT besideTheButton{5, 332};

// The button as the window shows it.
std::vector<COLORREF> buttonLook()
{
    // Row by row, 487 x 25 pixels, so comparing two looks compares the frame, the face, the
    // caption and the focus rectangle together.
    std::vector<COLORREF> pixels;
    for (int y = 320; y < 345; ++y) {
        for (int x = 10; x < 497; ++x) {
            pixels.push_back(shown(x, y));
        }
    }
    return pixels;
}

struct Drag {
    const char* how;
    std::vector<POINT> path; // pressed at the first point, released at the last
    int clicks;
};

} // namespace

TEST_F(MainWindow, APressClicksTheButtonOnlyWhenReleasedOverIt)
{
    // The corner cases pin the exclusive edges: (496, 344) is the button's last pixel and clicks,
    // while (497, 345) is one step past it both ways and does not.
    const Drag drags[] = {
        {"released where pressed", {onTheButton, onTheButton}, 1},
        {"dragged off and released over a pane", {onTheButton, abovePaneC}, 0},
        {"dragged off and released beside it", {onTheButton, besideTheButton}, 0},
        {"released just past its corner", {onTheButton, {497, 345}}, 0},
        {"released on its last pixel", {onTheButton, {496, 344}}, 1},
        {"dragged off and back", {onTheButton, abovePaneC, {20, 340}}, 1},
        {"pressed beside it, released over it", {besideTheButton, onTheButton}, 0},
    };
    for (const Drag& drag : drags) {
        SetUp();
        ClickCounter counter;
        // A path of two points goes through the display's own drag; a longer one is spelled out so
        // that the pointer can leave and return while the mouse is held. The last point is then
        // both moved to and released at. A path must not be empty, since its first point is read
        // unchecked.
        if (drag.path.size() == 2) {
            display->drag(mainWindow(), drag.path.front(), drag.path.back());
        } else {
            display->mouseDown(mainWindow(), drag.path.front());
            for (std::size_t i = 1; i < drag.path.size(); ++i) {
                display->mouseMove(mainWindow(), drag.path[i]);
            }
            display->mouseUp(mainWindow(), drag.path.back());
        }
        Application->ProcessMessages();
        EXPECT_EQ(counter.clicks, drag.clicks) << drag.how;
        // Checked both ways: a drag that must not click has to leave pane C without the
        // difference.
        EXPECT_EQ(paneCShowsTheDifference(), drag.clicks == 1) << drag.how;
        EXPECT_EQ(GetCapture(), HWND{}) << "the button lets go of the mouse, " << drag.how;
    }
}

TEST_F(MainWindow, TheButtonLooksPressedWhileThePointerHoldsItAndIsOverIt)
{
    const std::vector<COLORREF> up = buttonLook();
    ClickCounter counter;

    display->mouseDown(mainWindow(), onTheButton);
    // Messages are processed after every step of the mouse, so that the button is repainted before
    // its look is taken.
    Application->ProcessMessages();
    const std::vector<COLORREF> pressed = buttonLook();
    EXPECT_NE(pressed, up);

    display->mouseMove(mainWindow(), abovePaneC);
    Application->ProcessMessages();
    EXPECT_EQ(buttonLook(), up) << "off the button it looks released";

    display->mouseMove(mainWindow(), onTheButton);
    Application->ProcessMessages();
    EXPECT_EQ(buttonLook(), pressed) << "back over it, pressed again";
    EXPECT_EQ(counter.clicks, 0) << "not before the release";

    display->mouseUp(mainWindow(), onTheButton);
    Application->ProcessMessages();
    EXPECT_EQ(buttonLook(), up);
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(MainWindow, AnExceptionInTheClickShowsOneErrorBoxAndTheWindowStaysUsable)
{
    const TNotifyEvent original = Form1->Button1->OnClick;
    Form1->Button1->OnClick = [](TObject*) { throw EInvalidOperation("Nothing to subtract"); };
    // The list of created windows keeps those already closed, so the box can still be counted and
    // found at its end after OK.
    const std::size_t windowsBefore = display->created().size();
    display->key(mainWindow(), VK_RETURN);
    // Queued before the messages run: the box opens inside ProcessMessages, which could not get
    // past it without an answer already waiting.
    display->answerNextWindow(VK_RETURN); // OK, in the box the click opens
    Application->ProcessMessages();
    // Put back before the assertions, because a failed ASSERT leaves the test at once and the
    // throwing handler would stay on the button for later tests.
    Form1->Button1->OnClick = original;

    ASSERT_EQ(display->created().size(), windowsBefore + 1);
    const HWND box = display->created().back();
    EXPECT_EQ(display->ownerOf(box), mainWindow()) << "the box belongs to the window";
    EXPECT_EQ(display->ownerOf(mainWindow()), HWND{});
    EXPECT_EQ(display->state(box), nullptr) << "the box is gone after OK";
    EXPECT_FALSE(Application->Terminated()) << "closed by OK, not for want of input";
    EXPECT_TRUE(display->state(mainWindow())->shown);

    ClickCounter counter;
    display->key(mainWindow(), VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_TRUE(paneCShowsTheDifference());
}

TEST_F(MainWindow, TheErrorBoxClosesWithEnterSpaceOrEscape)
{
    const TNotifyEvent original = Form1->Button1->OnClick;
    Form1->Button1->OnClick = [](TObject*) { throw EInvalidOperation("Nothing to subtract"); };
    for (const unsigned key : {VK_RETURN, VK_SPACE, VK_ESCAPE}) {
        // Enter opens a new box in every round and only the closing key differs, so the count is
        // taken afresh each time.
        const std::size_t windowsBefore = display->created().size();
        display->key(mainWindow(), VK_RETURN);
        display->answerNextWindow(key); // in the box the click opens
        Application->ProcessMessages();
        ASSERT_EQ(display->created().size(), windowsBefore + 1) << key;
        const HWND box = display->created().back();
        EXPECT_EQ(display->state(box), nullptr) << "the box is gone after key " << key;
        // Closed by the key, not given up for want of input.
        EXPECT_FALSE(Application->Terminated()) << key;
        EXPECT_TRUE(display->state(mainWindow())->shown) << key;
    }
    Form1->Button1->OnClick = original;
}

TEST_F(MainWindow, APaintThatCannotGetAContextIsDoneAfterTheNextMessage)
{
    // Called directly, so the handler has run before context creation is made to fail, and only
    // the paint that follows meets the failure.
    Form1->Button1->Click();
    failGdiCreationAfter(0); // the paint's context
    Application->ProcessMessages();
    // Lifts the failure again, so that the retried paint can get its context.
    failGdiCreationAfter(SIZE_MAX);
    EXPECT_TRUE(paneCShowsOnlyBackground()) << "not painted yet";
    EXPECT_TRUE(display->shownWindows().size() == 1) << "a lost paint shows no error box";

    // Escape does nothing to the button, so the difference can only come from the paint that was
    // put off.
    display->key(mainWindow(), VK_ESCAPE); // any message at all
    Application->ProcessMessages();
    EXPECT_TRUE(paneCShowsTheDifference());
}

// The dotted focus rectangle lies 4 pixels inside the button; its top edge
// has a dot on every other pixel, the button face inverted.
int focusCueDots()
{
    const RECT button = Form1->Button1->BoundsRect();
    const COLORREF dot = GetSysColor(COLOR_BTNFACE) ^ 0xFFFFFFu;
    int dots = 0;
    // Flipping the 24 colour bits turns a face of 0xC8D0D4, for instance, into dots of 0x372F2B.
    // The row runs from column 14 to 492, 4 pixels in from each side.
    for (int x = button.left + 4; x < button.right - 4; ++x) {
        dots += shown(x, button.top + 4) == dot ? 1 : 0;
    }
    return dots;
}

TEST_F(MainWindow, TheFocusCueGoesWhileTheWindowIsInactiveAndComesBack)
{
    // The row is 487 - 8 = 479 pixels long and begins with a dot, hence the rounding up: (479 + 1)
    // / 2 = 240 dots.
    const int dotsWhenFocused = (Form1->Button1->Width() - 8 + 1) / 2;
    ASSERT_TRUE(Form1->Button1->Focused());
    ASSERT_EQ(focusCueDots(), dotsWhenFocused);

    display->focusOut(mainWindow());
    Application->ProcessMessages();
    EXPECT_FALSE(Form1->Button1->Focused());
    EXPECT_EQ(GetFocus(), HWND{});
    EXPECT_EQ(focusCueDots(), 0);

    display->focusIn(mainWindow());
    Application->ProcessMessages();
    EXPECT_TRUE(Form1->Button1->Focused());
    EXPECT_EQ(focusCueDots(), dotsWhenFocused);

    // Focused again, the button takes its keys again.
    ClickCounter counter;
    display->key(mainWindow(), VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(MainWindow, ASpacePressUnderWayEndsWithoutAClickWhenTheWindowIsDeactivated)
{
    ClickCounter counter;
    // The events are pushed one by one so that the loss of focus falls between the key's press and
    // its release.
    DisplayEvent down;
    down.kind = DisplayEvent::Kind::KeyDown;
    down.window = toDisplayId(mainWindow());
    down.virtualKey = VK_SPACE;
    display->push(down);
    display->focusOut(mainWindow());
    // The release reaches the window no more with its focus gone; should it
    // come, it finds no press to end.
    DisplayEvent up = down;
    up.kind = DisplayEvent::Kind::KeyUp;
    display->push(up);
    display->focusIn(mainWindow());
    // All four events are handled here in the order they were pushed: press, focus out, release,
    // focus in.
    Application->ProcessMessages();
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_TRUE(Form1->Button1->Focused());
    // Drawn raised again: the press look has gone with the press.
    const RECT button = Form1->Button1->BoundsRect();
    // The top left pixel belongs to the raised edge, which is drawn in the highlight colour.
    EXPECT_EQ(shown(button.left, button.top), GetSysColor(COLOR_BTNHIGHLIGHT));
}

// No fixture is needed, since ExceptionText is called on the class and works on the text alone.
TEST(ErrorBox, AddsAFullStopAfterCharactersThatSortAfterIt)
{
    struct Case {
        const char* message;
        const char* text;
    };
    // The cases fit a comparison of the last byte with the full stop, 0x2E: "?" (0x3F) and ":"
    // (0x3A) are above it and get one, while "!" (0x21), ")" (0x29), "," (0x2C) and a space (0x20)
    // are below and do not. 0xB3 must count as 179; as a signed char it would be -77 and get none.
    // An empty message has no last character and stays empty.
    const Case cases[] = {
        {"Out of system resources", "Out of system resources."},
        {"Error 42", "Error 42."},
        {"Why?", "Why?."},
        {"Reading:", "Reading:."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"a, b,", "a, b,"},
        {"(see above)", "(see above)"},
        {"trailing ", "trailing "},
        {"", ""},
        {"ends in \xB3", "ends in \xB3."}, // a code page 1250 letter sorts after "."
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TApplication::ExceptionText(c.message), c.text) << c.message;
    }
}
