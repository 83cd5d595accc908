// The error box as the user sees it: the application object shows an
// exception, and the box's pixels hold the message under the full-stop rule,
// drawn whole and nothing besides, until its key closes it.

#include "platform/classes/Exception.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TMessageForm.h"
#include "platform/gdi/SystemColors.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/controls/TextReference.h"
#include "tests/support/ForwardingDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The headless display, which also looks at the screen whenever the program
// has painted everything and waits for the user: where a user would read
// the box before pressing its key.
class WatchedDisplay final : public testing_support::ForwardingDisplay {
public:
    // Called once, the next time the program waits for input.
    std::function<void()> whenWaiting;

    bool takeEvents(std::vector<DisplayEvent>& events, bool wait) override
    {
        if (wait && whenWaiting) {
            std::exchange(whenWaiting, nullptr)();
        }
        return ForwardingDisplay::takeEvents(events, wait);
    }
};

WatchedDisplay* display = nullptr;

const COLORREF background = GetSysColor(COLOR_BTNFACE);

// The box's text font, as the box describes it.
void setBoxFont(TFont& font)
{
    font.SetName("Century Gothic");
    font.SetHeight(-11);
    font.SetCharset(EASTEUROPE_CHARSET);
}

constexpr unsigned boxTextFormat = DT_WORDBREAK | DT_NOPREFIX;

// What the box showed while it waited for its key.
struct SeenBox {
    HWND window;
    HeadlessDisplay::WindowState state;
};

class ErrorBoxText : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto watched = std::make_unique<WatchedDisplay>();
        display = watched.get();
        setDisplayBackend(std::move(watched));
    }
    static void TearDownTestSuite()
    {
        setDisplayBackend(nullptr);
        display = nullptr;
    }

    // Shows the exception as the program does, looks at the box once it is
    // painted, then presses Enter in it.
    static std::optional<SeenBox> show(const std::string& message)
    {
        std::optional<SeenBox> seen;
        HeadlessDisplay& headless = display->headless();
        display->whenWaiting = [&] {
            const std::vector<HWND> shown = headless.shownWindows();
            if (shown.size() == 1) {
                seen = SeenBox{shown.front(), *headless.state(shown.front())};
            }
            headless.key(HWND{}, VK_RETURN);
        };
        Application->ShowException(EInvalidOperation(message));
        display->whenWaiting = nullptr;
        if (seen) {
            EXPECT_EQ(headless.state(seen->window), nullptr) << "Enter closed the box";
        }
        return seen;
    }
};

std::uint32_t pixelOf(const HeadlessDisplay::WindowState& state, int x, int y)
{
    return state
        .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(state.params.clientWidth) +
                static_cast<std::size_t>(x)];
}

bool showsAt(const HeadlessDisplay::WindowState& state, int left, int top,
             const text_reference::Picture& picture)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (pixelOf(state, left + x, top + y) != picture.at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Where the box shows the picture, pixel for pixel.
std::optional<POINT> find(const HeadlessDisplay::WindowState& state,
                          const text_reference::Picture& picture)
{
    for (int top = 0; top + picture.height <= state.params.clientHeight; ++top) {
        for (int left = 0; left + picture.width <= state.params.clientWidth; ++left) {
            if (showsAt(state, left, top, picture)) {
                return POINT{left, top};
            }
        }
    }
    return std::nullopt;
}

// The rectangle holding every pixel other than the background in a part of
// the box; empty where there is none.
RECT inkIn(const HeadlessDisplay::WindowState& state, const RECT& part)
{
    RECT ink{part.right, part.bottom, part.left, part.top};
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
            if (pixelOf(state, x, y) != background) {
                ink = RECT{std::min<int>(ink.left, x), std::min<int>(ink.top, y),
                           std::max<int>(ink.right, x + 1), std::max<int>(ink.bottom, y + 1)};
            }
        }
    }
    return ink.left < ink.right ? ink : RECT{};
}

struct Message {
    const char* raised;
    const char* shown;
};

} // namespace

TEST_F(ErrorBoxText, ShowsTheMessageWithAFullStopWhereTheRuleAddsOneAndNothingElse)
{
    const Message messages[] = {
        {"Nothing to subtract", "Nothing to subtract."},
        {"Error 42", "Error 42."},
        {"Why?", "Why?."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"Zapis pliku si\xEA nie uda\xB3", "Zapis pliku si\xEA nie uda\xB3."}, // code page 1250
        {"Error reading form stream: Stream read error: 5 bytes wanted, 2 left while reading "
         "the picture of Image2 in TForm1",
         "Error reading form stream: Stream read error: 5 bytes wanted, 2 left while reading "
         "the picture of Image2 in TForm1."},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.raised);
        const std::optional<SeenBox> box = show(m.raised);
        ASSERT_TRUE(box.has_value()) << "no box waited for its key";
        EXPECT_EQ(box->state.params.titleUtf8, Application->Title());

        TFont font;
        setBoxFont(font);
        const RECT lines =
            text_reference::layout(font, m.shown, TMessageForm::maxTextWidth, boxTextFormat);
        const text_reference::Picture expected =
            text_reference::draw(font, m.shown, lines.right, boxTextFormat, background);
        ASSERT_GT(expected.width, 0);
        const std::optional<POINT> at = find(box->state, expected);
        ASSERT_TRUE(at.has_value()) << "the box does not show \"" << m.shown << "\"";

        // Between the sign on the left and the button below, nothing but the
        // text: no character more, none cut off.
        const int width = box->state.params.clientWidth;
        const RECT textColumn{at->x, 0, width, at->y + expected.height};
        const RECT ink = inkIn(box->state, textColumn);
        EXPECT_GE(ink.left, at->x);
        EXPECT_GE(ink.top, at->y);
        EXPECT_LE(ink.right, at->x + expected.width);
        EXPECT_LE(ink.bottom, at->y + expected.height);
        EXPECT_LE(at->x + expected.width, width) << "the text fits in the box";
    }
}

TEST_F(ErrorBoxText, AnEmptyMessageShowsABoxWithoutText)
{
    const std::optional<SeenBox> box = show("");
    ASSERT_TRUE(box.has_value());
    // The sign takes the top left corner (12 + 32 + 12 pixels wide) and the
    // button the bottom (25 pixels and a margin of 12); right of the sign
    // and above the button, where the text would be, the box is bare.
    const RECT whereTextGoes{56, 0, box->state.params.clientWidth,
                             box->state.params.clientHeight - 37};
    const RECT ink = inkIn(box->state, whereTextGoes);
    EXPECT_EQ(ink.right - ink.left, 0);
}

TEST_F(ErrorBoxText, ALongMessageBreaksIntoLinesThatAllShow)
{
    std::string message = "Out of system resources";
    for (int i = 0; i < 12; ++i) {
        message += " while drawing";
    }
    const std::optional<SeenBox> box = show(message);
    ASSERT_TRUE(box.has_value());
    TFont font;
    setBoxFont(font);
    const RECT lines =
        text_reference::layout(font, message + ".", TMessageForm::maxTextWidth, boxTextFormat);
    ASSERT_GE(lines.bottom, 3 * text_reference::extent(font, "O").cy) << "three lines or more";
    const text_reference::Picture expected =
        text_reference::draw(font, message + ".", lines.right, boxTextFormat, background);
    EXPECT_TRUE(find(box->state, expected).has_value());
    EXPECT_GE(box->state.params.clientHeight, lines.bottom + 12 + 12 + 25 + 12)
        << "the box grows around its lines and the button";
}
