// The X11 display against an X server of the test's own: the hints on the
// server before a window is mapped, what a present shows, the server's input
// as the window layer's events, the density and the connection's failures.

#include "platform/user/DisplayLinux.h"

#include "platform/gdi/RectMath.h"
#include "tests/support/DisplayEventKinds.h"
#include "tests/support/NamedCases.h"
#include "tests/support/SeededPattern.h"
#include "tests/support/XdndSourceLinux.h"
#include "tests/support/XvfbServerLinux.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib through the display's own header, which names the event kinds that
// Xlib's macros would rewrite.
#include "platform/user/DisplayPrivateLinux.h"

#include <X11/cursorfont.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

using display_linux::exposeKind;
using display_linux::focusInKind;
using display_linux::focusOutKind;
using Kind = DisplayEvent::Kind;
using testing_support::ofKinds;
using testing_support::seededPatternRgb;

namespace {

using testing_support::PrintTo;

using ProbeHandle = display_linux::DisplayHandle;

// A window property as the server returned it. A property that is not there keeps type None, which
// is how the tests check for absence; which of the two containers is filled depends on format.
struct Property {
    Atom type = None;
    int format = 0;
    // Xlib hands over format 32 as C longs, which take 8 bytes each on 64-bit Linux, so the items
    // cannot be read as 32-bit integers.
    std::vector<long> items; // format 32
    std::string bytes;       // format 8
};

// The test picks the handles itself, as the window layer would. 99 is kept for syncDisplay, which
// makes and destroys a window under it, so no test may use it for a window of its own.
constexpr HWND mainWindow{1};
constexpr HWND secondWindow{2};
constexpr HWND scratchWindow{99};
// Where the main window's client begins on the screen. Pointer positions are given in screen
// coordinates, so client point 25, 47 is reached at 125, 127.
constexpr int mainLeft = 100;
constexpr int mainTop = 80;
constexpr int clientWidth = 320;
constexpr int clientHeight = 240;
// Holds letters that Latin-1 lacks, so a window with this title needs compound text for its
// old-style name.
const std::string polishTitle = "Zażółć gęślą jaźń";

// Compared for equality, so an event selected beyond these fails the hints test just as a missing
// one does.
constexpr long expectedEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                   PointerMotionMask | KeyPressMask | KeyReleaseMask |
                                   FocusChangeMask | StructureNotifyMask;

// Parameters of an ordinary window that creation accepts; the tests change the one field they are
// about. Windows that must not cover the main one are given another place.
TopLevelWindowParams windowParams(int left = mainLeft, int top = mainTop)
{
    TopLevelWindowParams params;
    params.titleUtf8 = "Odejmowanie bitmap.";
    params.left = left;
    params.top = top;
    params.clientWidth = clientWidth;
    params.clientHeight = clientHeight;
    params.programName = "odejmowanie";
    return params;
}

// A 32-bit surface of the client's size in one of the row layouts that
// DisplayPixels can describe.
struct TestSurface {
    enum class Rows { TopDownTight, TopDownPadded, BottomUp };

    std::vector<std::uint8_t> bytes;
    // Points into bytes, so it is valid as long as this object lives and bytes is not resized.
    DisplayPixels surface;

    TestSurface(int width, int height, Rows rows)
    {
        // The bytes from one row to the next: 320 * 4 = 1280 for a tight row of the client's
        // width, 1292 with padding. A display that assumed width * 4 would shear the padded
        // picture.
        const std::ptrdiff_t step = width * 4 + (rows == Rows::TopDownPadded ? 12 : 0);
        // A filler that stays in the padding and in each pixel's fourth byte, so that a display
        // reading them as colour shows a wrong pixel.
        bytes.assign(static_cast<std::size_t>(step * height), 0xEE);
        surface.width = width;
        surface.height = height;
        // Bottom-up rows are told by a negative step from the last row in memory. With 240 rows of
        // 1280 bytes, row 0 begins at 1280 * 239 and row 239 at 0.
        surface.rowStep = rows == Rows::BottomUp ? -step : step;
        surface.firstRow =
            rows == Rows::BottomUp ? bytes.data() + step * (height - 1) : bytes.data();
    }

    // Writes a pattern that depends on place and seed, so that shifted rows, swapped channels and
    // stale contents all differ from what is expected. The same function gives the expected
    // colours when the screen is read back.
    void fill(int seed)
    {
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                const std::uint32_t rgb = seededPatternRgb(x, y, seed);
                // Blue, green, red, unused in memory.
                auto* p = const_cast<std::uint8_t*>(surface.at(x, y));
                p[0] = static_cast<std::uint8_t>(rgb);
                p[1] = static_cast<std::uint8_t>(rgb >> 8);
                p[2] = static_cast<std::uint8_t>(rgb >> 16);
            }
        }
    }
};

// Gives each test its own X server with two connections to it: display_, the one under test, and
// the probe, a second client that reads the server's state and plays the user, the window manager
// or another program. Requests on different connections have no order between them, so a test must
// sync the one side before it looks from the other.
class LinuxDisplay : public testing::Test {
protected:
    // The order matters: both connections need the running server. A fatal failure here keeps the
    // test body from running, so the tests may use the pointers unchecked.
    void SetUp() override
    {
        ASSERT_TRUE(server_.running()) << server_.failure();
        probe_.reset(XOpenDisplay(server_.name()));
        ASSERT_NE(probe_, nullptr) << "cannot connect to " << server_.name();
        display_ = DisplayLinux::open(server_.name());
        ASSERT_NE(display_, nullptr);
    }

    Display* probe() const { return probe_.get(); }
    // The X window behind a handle, or 0 where the display has none; the tests use that 0 to see
    // that a window was refused or forgotten.
    Window xWindow(HWND window) const { return display_->nativeWindow(window); }
    Atom atom(const char* name) const { return XInternAtom(probe(), name, False); }

    Property readProperty(Window window, const char* name) const
    {
        Property property;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is counted in units of 4 bytes, so LONG_MAX / 4 asks for the whole property
        // without overflowing. AnyPropertyType lets the caller check the type, where a fixed one
        // would return no data on a mismatch.
        if (XGetWindowProperty(probe(), window, atom(name), 0, LONG_MAX / 4, False, AnyPropertyType,
                               &property.type, &property.format, &count, &after,
                               &data) != Success) {
            return property;
        }
        if (property.format == 32) {
            const long* items = reinterpret_cast<const long*>(data);
            // The data are copied before XFree. For format 32 the count is of items, not bytes,
            // which suits the long pointer's arithmetic.
            property.items.assign(items, items + count);
        } else if (property.format == 8) {
            property.bytes.assign(reinterpret_cast<const char*>(data), count);
        }
        XFree(data);
        return property;
    }

    // Returns once the window is mapped and holds the focus, having consumed the events up to
    // then. A test that wants the first exposure must therefore create and show by itself. A
    // failed ASSERT leaves this helper, not the calling test.
    void createAndShow(HWND window, const TopLevelWindowParams& params = windowParams())
    {
        ASSERT_TRUE(display_->createWindow(window, HWND{}, params));
        display_->showWindow(window);
        // The display takes the focus once the window is mapped.
        takeUntil([&](const DisplayEvent& e) {
            return e.kind == focusInKind && e.window == toDisplayId(window);
        });
    }

    // createWindow waits for the server, so everything sent before it has
    // been carried out when it returns.
    void syncDisplay()
    {
        // A failure here also stands for a lost connection, so this is not for use once the server
        // is gone.
        ASSERT_TRUE(display_->createWindow(scratchWindow, HWND{}, windowParams()));
        display_->destroyWindow(scratchWindow);
    }

    // Takes events until one satisfies done; gives up after a few seconds
    // so that a missing event fails the test instead of hanging it.
    std::vector<DisplayEvent> takeUntil(const std::function<bool(const DisplayEvent&)>& done)
    {
        // Holds everything taken, not just the match: the events before it, and those after it
        // that came in the same batch. Callers filter by kind for that reason.
        std::vector<DisplayEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Marks where the new batch starts, so that done sees each event once.
            const std::size_t before = events.size();
            EXPECT_TRUE(display_->takeEvents(events, false));
            for (std::size_t i = before; i < events.size(); ++i) {
                if (done(events[i])) {
                    return events;
                }
            }
            // takeEvents was told not to wait, so the pause keeps the loop from spinning while the
            // server works.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Marks the test as failed but still returns what came, so callers must cope with a list
        // that lacks the awaited event.
        ADD_FAILURE() << "the awaited event did not arrive";
        return events;
    }

    // Sends a WM_PROTOCOLS message as a window manager does, with the protocol's atom in the first
    // item and the time in the second.
    void sendClientMessage(Window window, Atom protocol)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(protocol);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers to the client that created the window,
        // which is the display under test.
        XSendEvent(probe(), window, False, NoEventMask, &event);
        // Waits until the server has handled the message, and with it everything the probe
        // requested before.
        XSync(probe(), False);
    }

    // The events that arrive before a close request the probe sends after
    // everything it did so far; the server keeps the order.
    std::vector<DisplayEvent> takeUntilSentinel(HWND window)
    {
        sendClientMessage(xWindow(window), atom("WM_DELETE_WINDOW"));
        std::vector<DisplayEvent> events =
            takeUntil([](const DisplayEvent& e) { return e.kind == Kind::CloseRequest; });
        const auto sentinel = std::find_if(events.begin(), events.end(), [](const DisplayEvent& e) {
            return e.kind == Kind::CloseRequest;
        });
        // Missing only after a timeout. Just the first close request is removed, so a further one
        // stays visible to the test.
        if (sentinel != events.end()) {
            events.erase(sentinel);
        }
        return events;
    }

    // The focus changes among the events, in order: each one's kind and
    // window.
    using FocusChange = std::pair<Kind, DisplayWindowId>;
    static std::vector<FocusChange> focusChanges(const std::vector<DisplayEvent>& events)
    {
        std::vector<FocusChange> changes;
        // Keeps the order of arrival, which the tests compare: the window losing the focus comes
        // before the one gaining it.
        for (const DisplayEvent& e : ofKinds(events, {focusInKind, focusOutKind})) {
            changes.emplace_back(e.kind, e.window);
        }
        return changes;
    }
    // Those that arrive up to the sentinel.
    std::vector<FocusChange> focusChangesUntilSentinel()
    {
        return focusChanges(takeUntilSentinel(mainWindow));
    }

    // Presses or releases the key that the server's keyboard has for a keysym. The request may
    // stay in the probe's buffer, so the caller ends its sequence with XSync.
    void pressKeysym(KeySym symbol, bool press)
    {
        const KeyCode code = XKeysymToKeycode(probe(), symbol);
        // Keycode 0 means that the keyboard has no such key; faking it would make an X error
        // instead of a readable failure.
        ASSERT_NE(code, 0) << "no key for keysym 0x" << std::hex << symbol;
        XTestFakeKeyEvent(probe(), code, press ? True : False, CurrentTime);
    }

    // Reads the window's pixels back as 0xRRGGBB.
    std::vector<std::uint32_t> windowPixels(HWND window, int width, int height)
    {
        XImage* image = XGetImage(probe(), xWindow(window), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::vector<std::uint32_t> pixels;
        if (!image) {
            ADD_FAILURE() << "XGetImage failed";
            return pixels;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The mask removes what lies above the 24 colour bits, whose content is not part
                // of the picture.
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // The server goes first among the members, so that it goes last.
    testing_support::XvfbServerLinux server_;
    ProbeHandle probe_;
    std::unique_ptr<DisplayLinux> display_;
};

// ---- hints, read back before the window is ever mapped ----

struct HintCase {
    const char* name;
    // Whether the window is a fixed-size dialog: this decides the size limits, the decorations and
    // the window type.
    bool dialog;
    // Whether secondWindow owns it. Separate from dialog, because an owned window can be a normal
    // one.
    bool owned;
};

class LinuxDisplayHints : public LinuxDisplay, public testing::WithParamInterface<HintCase> {};

TEST_P(LinuxDisplayHints, AreAllOnTheServerBeforeTheWindowIsMapped)
{
    const HintCase& c = GetParam();
    // Made in all the cases, though it is the owner in some of them, at a place unlike the one
    // checked below.
    ASSERT_TRUE(display_->createWindow(secondWindow, HWND{}, windowParams(500, 400)));

    TopLevelWindowParams params = windowParams(37, 55);
    params.titleUtf8 = polishTitle;
    params.dialog = c.dialog;
    params.iconWidth = 32;
    params.iconHeight = 32;
    for (int i = 0; i < 32 * 32; ++i) {
        // Opaque pixels from a multiplicative pattern, so that shifted or swapped ones are
        // noticed. The product wraps at 32 bits and the shift leaves 24: i = 1 gives 0x9E3779B1,
        // then 0x9E3779, then pixel 0xFF9E3779.
        params.iconArgb.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8));
    }
    ASSERT_TRUE(display_->createWindow(mainWindow, c.owned ? secondWindow : HWND{}, params));
    const Window window = xWindow(mainWindow);
    ASSERT_NE(window, 0u);

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(probe(), window, &attributes));
    // Shows that the test looks before mapping; a window manager reads the hints when a window is
    // mapped, so later ones could come too late.
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.c_class, InputOutput);
    EXPECT_EQ(attributes.visual->c_class, TrueColor);
    EXPECT_EQ(attributes.all_event_masks, expectedEventMask);
    EXPECT_EQ(attributes.width, clientWidth);
    EXPECT_EQ(attributes.height, clientHeight);

    // The icon name, which taskbars show, is the title too.
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        const Property utf8 = readProperty(window, name);
        EXPECT_EQ(utf8.type, atom("UTF8_STRING")) << name;
        EXPECT_EQ(utf8.format, 8) << name;
        EXPECT_EQ(utf8.bytes, polishTitle) << name;
    }

    using Getter = Status (*)(Display*, Window, XTextProperty*);
    for (const auto& [name, get] :
         {std::pair<const char*, Getter>{"WM_NAME", XGetWMName},
          std::pair<const char*, Getter>{"WM_ICON_NAME", XGetWMIconName}}) {
        XTextProperty text{};
        ASSERT_TRUE(get(probe(), window, &text)) << name;
        EXPECT_EQ(text.encoding, atom("COMPOUND_TEXT")) << name;
        char** list = nullptr;
        int count = 0;
        // A positive result would be the number of characters that could not be converted, so
        // Success also says that the whole title came through.
        ASSERT_EQ(Xutf8TextPropertyToTextList(probe(), &text, &list, &count), Success) << name;
        ASSERT_EQ(count, 1) << name;
        EXPECT_EQ(std::string(list[0]), polishTitle) << name;
        // The list and the property's value are separate allocations with different ways to free
        // them.
        XFreeStringList(list);
        XFree(text.value);
    }

    const Property sizeHints = readProperty(window, "WM_NORMAL_HINTS");
    EXPECT_EQ(sizeHints.type, XA_WM_SIZE_HINTS);
    EXPECT_EQ(sizeHints.format, 32);
    // The words: flags, x, y, width and height (no size is hinted), minimum
    // and maximum size, size increments, aspect ratios, base size, gravity.
    std::vector<long> expectedSizeHints(18, 0);
    // The flags say which of the words count. The place is marked as both the user's and the
    // program's, so that a window manager keeps it.
    expectedSizeHints[0] = USPosition | PPosition | PWinGravity;
    expectedSizeHints[1] = 37;
    expectedSizeHints[2] = 55;
    if (c.dialog) {
        expectedSizeHints[0] |= PMinSize | PMaxSize;
        // Equal minimum and maximum sizes are how X says that a window cannot be resized.
        expectedSizeHints[5] = expectedSizeHints[7] = clientWidth;
        expectedSizeHints[6] = expectedSizeHints[8] = clientHeight;
    }
    expectedSizeHints[17] = NorthWestGravity;
    EXPECT_EQ(sizeHints.items, expectedSizeHints);

    const Property motif = readProperty(window, "_MOTIF_WM_HINTS");
    if (c.dialog) {
        EXPECT_EQ(motif.type, atom("_MOTIF_WM_HINTS"));
        EXPECT_EQ(motif.format, 32);
        // functions | decorations; move | close; border | title | menu
        EXPECT_EQ(motif.items, (std::vector<long>{1 | 2, 4 | 32, 2 | 8 | 16, 0, 0}));
    } else {
        // A normal window must not have the property at all, which leaves its decorations to the
        // window manager.
        EXPECT_EQ(motif.type, None);
    }

    const Property type = readProperty(window, "_NET_WM_WINDOW_TYPE");
    EXPECT_EQ(type.type, XA_ATOM);
    EXPECT_EQ(type.items,
              (std::vector<long>{static_cast<long>(
                  atom(c.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL"))}));

    const Property transient = readProperty(window, "WM_TRANSIENT_FOR");
    if (c.owned) {
        EXPECT_EQ(transient.type, XA_WINDOW);
        // The value is the owner's X window id, not the handle the test chose.
        EXPECT_EQ(transient.items, (std::vector<long>{static_cast<long>(xWindow(secondWindow))}));
    } else {
        EXPECT_EQ(transient.type, None);
    }

    const Property icon = readProperty(window, "_NET_WM_ICON");
    EXPECT_EQ(icon.type, XA_CARDINAL);
    EXPECT_EQ(icon.format, 32);
    // Width and height, then the pixels: 2 + 1024 = 1026 words. Fatal, because the lines below
    // index into them.
    ASSERT_EQ(icon.items.size(), 2u + 32 * 32);
    EXPECT_EQ(icon.items[0], 32);
    EXPECT_EQ(icon.items[1], 32);
    for (std::size_t i = 0; i < params.iconArgb.size(); ++i) {
        // The cast keeps the low 32 bits. Opaque pixels have their top bit set, and a 64-bit long
        // may hold them sign-extended, which would not equal the unsigned value.
        ASSERT_EQ(static_cast<std::uint32_t>(icon.items[2 + i]), params.iconArgb[i])
            << "pixel " << i;
    }

    const Property wmClass = readProperty(window, "WM_CLASS");
    EXPECT_EQ(wmClass.type, XA_STRING);
    // Two strings, instance and class, each with its zero: 11 + 1 + 11 + 1 = 24. The length is
    // given because a string made from the bare literal would end at the first zero.
    EXPECT_EQ(wmClass.bytes, std::string("odejmowanie\0Odejmowanie\0", 24));

    const Property pid = readProperty(window, "_NET_WM_PID");
    EXPECT_EQ(pid.type, XA_CARDINAL);
    EXPECT_EQ(pid.items, (std::vector<long>{getpid()}));
    char host[256] = {};
    // One byte less than the buffer, whose zeros then end the name even where gethostname cuts it
    // short.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const Property machine = readProperty(window, "WM_CLIENT_MACHINE");
    EXPECT_EQ(machine.type, XA_STRING);
    EXPECT_EQ(machine.bytes, host);

    const Property protocols = readProperty(window, "WM_PROTOCOLS");
    EXPECT_EQ(protocols.type, XA_ATOM);
    EXPECT_EQ(protocols.items, (std::vector<long>{static_cast<long>(atom("WM_DELETE_WINDOW"))}));

    const Property wmHints = readProperty(window, "WM_HINTS");
    EXPECT_EQ(wmHints.type, XA_WM_HINTS);
    // flags (input | state), input, initial state, then nothing else
    EXPECT_EQ(wmHints.items,
              (std::vector<long>{InputHint | StateHint, True, NormalState, 0, 0, 0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LinuxDisplayHints,
                         testing::Values(HintCase{"MainWindow", false, false},
                                         HintCase{"MessageBox", true, true},
                                         HintCase{"OwnedNormalWindow", false, true}),
                         testing_support::caseName);

struct TitleCase {
    const char* name;
    std::string utf8;
    // The name of the atom that the old-style names must have as their type.
    const char* encoding;
    // The raw bytes in that encoding, not UTF-8.
    std::string wmName;
};

class LinuxDisplayTitle : public LinuxDisplay, public testing::WithParamInterface<TitleCase> {};

// WM_NAME is Latin-1 where the title fits it, so that any window manager
// shows it; otherwise compound text. The icon name goes the same way.
TEST_P(LinuxDisplayTitle, OldStyleNameIsLatin1WhereItFits)
{
    TopLevelWindowParams params = windowParams();
    params.titleUtf8 = GetParam().utf8;
    ASSERT_TRUE(display_->createWindow(mainWindow, HWND{}, params));
    for (const char* property : {"WM_NAME", "WM_ICON_NAME"}) {
        const Property name = readProperty(xWindow(mainWindow), property);
        EXPECT_EQ(name.type, atom(GetParam().encoding)) << property;
        // Type and format are checked beside the bytes, because the same bytes would read as other
        // letters under another type.
        EXPECT_EQ(name.format, 8) << property;
        EXPECT_EQ(name.bytes, GetParam().wmName) << property;
    }
    // The UTF-8 names must hold the title unchanged in all the cases, whichever encoding the
    // old-style names needed.
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        EXPECT_EQ(readProperty(xWindow(mainWindow), property).bytes, GetParam().utf8) << property;
    }
}

// Some literals are split because a hex escape takes every hex digit that follows: "\xF3ba" would
// be one escape and not ó, b, a.
INSTANTIATE_TEST_SUITE_P(Titles, LinuxDisplayTitle,
                         testing::Values(TitleCase{"Ascii", "Odejmowanie bitmap.", "STRING",
                                                   "Odejmowanie bitmap."},
                                         TitleCase{"Latin1", "Ósma próba", "STRING",
                                                   "\xD3sma pr\xF3"
                                                   "ba"},
                                         // Compound text switches the right half between
                                         // ISO 8859-2 (ESC - B: Ł 0xA3, ź 0xBC) and Latin-1
                                         // (ESC - A: ó 0xF3).
                                         TitleCase{"CentralEuropean", "Łódź", "COMPOUND_TEXT",
                                                   "\x1B-B\xA3\x1B-A\xF3"
                                                   "d\x1B-B\xBC"}),
                         testing_support::caseName);

TEST_F(LinuxDisplay, IconIsLeftOutWhenItsPixelsDoNotMatchItsSize)
{
    TopLevelWindowParams params = windowParams();
    params.iconWidth = 32;
    params.iconHeight = 32;
    // One row short: 32 * 31 = 992 pixels where 1024 are due. The window must still be made, since
    // an icon is no reason to refuse it.
    params.iconArgb.assign(32 * 31, 0xFF00FF00u);
    ASSERT_TRUE(display_->createWindow(mainWindow, HWND{}, params));
    EXPECT_EQ(readProperty(xWindow(mainWindow), "_NET_WM_ICON").type, None);

    // The other way to have no icon: no size and no pixels given.
    ASSERT_TRUE(display_->createWindow(secondWindow, HWND{}, windowParams()));
    EXPECT_EQ(readProperty(xWindow(secondWindow), "_NET_WM_ICON").type, None);
}

TEST_F(LinuxDisplay, CreationRefusesAnUnusableSizeOrATakenHandle)
{
    TopLevelWindowParams params = windowParams();
    // X refuses a zero size. 40000, tried next, would fit the protocol's unsigned 16-bit size but
    // passes 32767, the largest of its signed coordinates.
    params.clientWidth = 0;
    EXPECT_FALSE(display_->createWindow(mainWindow, HWND{}, params));
    params.clientWidth = 40000;
    EXPECT_FALSE(display_->createWindow(mainWindow, HWND{}, params));
    // A refused creation must not leave a half-made window under the handle, which the successful
    // creation below also relies on.
    EXPECT_EQ(xWindow(mainWindow), 0u);

    ASSERT_TRUE(display_->createWindow(mainWindow, HWND{}, windowParams()));
    const Window first = xWindow(mainWindow);
    EXPECT_FALSE(display_->createWindow(mainWindow, HWND{}, windowParams()));
    // The refused duplicate must leave the first window in place under its handle.
    EXPECT_EQ(xWindow(mainWindow), first);
    // The null handle means "no window" elsewhere, so it cannot name one.
    EXPECT_FALSE(display_->createWindow(HWND{}, HWND{}, windowParams()));
}

// ---- showing, hiding, destroying ----

TEST_F(LinuxDisplay, ShownWindowIsWhereItsParamsPutIt)
{
    createAndShow(mainWindow, windowParams(37, 55));
    const Window window = xWindow(mainWindow);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(probe(), window, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, clientWidth);
    EXPECT_EQ(attributes.height, clientHeight);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a place relative to the parent, which may be a window manager's frame.
    // Translating client point 0, 0 to the root gives the place on the screen in either case.
    ASSERT_TRUE(
        XTranslateCoordinates(probe(), window, DefaultRootWindow(probe()), 0, 0, &x, &y, &child));
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 55);

    Window focused = 0;
    int revert = 0;
    XGetInputFocus(probe(), &focused, &revert);
    EXPECT_EQ(focused, window);
}

// A dialog resized keeps its place, and its size hints stay those of a
// window that cannot be resized, at the new size: the window manager would
// otherwise hold it to the old one.
TEST_F(LinuxDisplay, AResizedDialogKeepsItsPlaceAndStaysFixedAtItsNewSize)
{
    TopLevelWindowParams params = windowParams(37, 55);
    params.dialog = true;
    createAndShow(mainWindow, params);
    const Window window = xWindow(mainWindow);
    // A size unlike the old one in both directions, so that a limit or dimension left behind
    // shows.
    display_->resizeWindow(mainWindow, 711, 494);
    // The resize does not report back, so the probe could otherwise read the old size.
    syncDisplay();

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(probe(), window, &attributes));
    EXPECT_EQ(attributes.width, 711);
    EXPECT_EQ(attributes.height, 494);
    int x = 0;
    int y = 0;
    Window child = 0;
    ASSERT_TRUE(
        XTranslateCoordinates(probe(), window, DefaultRootWindow(probe()), 0, 0, &x, &y, &child));
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 55);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(probe(), window, &hints, &supplied));
    // Both flags must be set, or a window manager ignores the four limits compared below.
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
    EXPECT_EQ(hints.min_width, 711);
    EXPECT_EQ(hints.max_width, 711);
    EXPECT_EQ(hints.min_height, 494);
    EXPECT_EQ(hints.max_height, 494);
    EXPECT_EQ(hints.x, 37) << "the other hints stay";
    EXPECT_EQ(hints.win_gravity, NorthWestGravity);
}

TEST_F(LinuxDisplay, AResizedNormalWindowGetsNoSizeLimits)
{
    createAndShow(mainWindow);
    const Window window = xWindow(mainWindow);
    display_->resizeWindow(mainWindow, 300, 200);
    syncDisplay();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(probe(), window, &attributes));
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 200);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(probe(), window, &hints, &supplied));
    // Just the two limit flags are tested; other hints, such as the place, may stay.
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), 0);
}

TEST_F(LinuxDisplay, ClientOriginIsWhereTheServerHasTheClient)
{
    // A handle without a window has no origin, and the call must say so rather than answer 0, 0.
    POINT origin{-1, -1};
    EXPECT_FALSE(display_->clientOrigin(mainWindow, origin));
    createAndShow(mainWindow, windowParams(37, 55));
    ASSERT_TRUE(display_->clientOrigin(mainWindow, origin));
    EXPECT_EQ(origin.x, 37);
    EXPECT_EQ(origin.y, 55);
    // Moved by someone else (a window manager, the user), it says the new place.
    XMoveWindow(probe(), xWindow(mainWindow), 140, 90);
    // The move is made on the probe's connection, so it has to be carried out before the display
    // asks on its own.
    XSync(probe(), False);
    ASSERT_TRUE(display_->clientOrigin(mainWindow, origin));
    EXPECT_EQ(origin.x, 140);
    EXPECT_EQ(origin.y, 90);
}

// A pipe whose read end the display watches, as a bridge's connection.
struct WatchedPipe {
    // Stays -1 where no pipe could be made, which the test checks before it watches the
    // descriptor.
    int read = -1;
    int write = -1;
    WatchedPipe()
    {
        int ends[2];
        if (pipe(ends) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~WatchedPipe()
    {
        close(read);
        close(write);
    }
    void fill() const { EXPECT_EQ(::write(write, "x", 1), 1); }
    // Takes out the one byte that fill put in. On an empty pipe this read would block, so the two
    // are called in pairs.
    void drain() const
    {
        char byte = 0;
        EXPECT_EQ(::read(read, &byte, 1), 1);
    }
};

// Looks for the descriptor itself, not just the kind, since events of other sources may be in the
// same list.
bool readyFor(const std::vector<DisplayEvent>& events, int descriptor)
{
    return std::any_of(events.begin(), events.end(), [&](const DisplayEvent& e) {
        return e.kind == Kind::DescriptorReady && e.descriptor == descriptor;
    });
}

TEST_F(LinuxDisplay, AWatchedDescriptorsInputEndsTheWaitAndIsReported)
{
    createAndShow(mainWindow);
    const WatchedPipe pipe;
    ASSERT_GE(pipe.read, 0);
    ASSERT_TRUE(display_->watchDescriptor(pipe.read));
    std::vector<DisplayEvent> events;
    ASSERT_TRUE(display_->takeEvents(events, false));
    EXPECT_FALSE(readyFor(events, pipe.read)) << "reported before it had input";

    // The waiting call returns once the other descriptor has input, with
    // nothing from the server at all.
    std::thread writer([&] {
        // Gives the main thread time to enter the waiting call, so that the byte ends a wait that
        // has begun. If it comes earlier the loop still ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pipe.fill();
    });
    events.clear();
    // A loop, because the waiting call may also return for an event from the server that has
    // nothing to do with the pipe.
    while (!readyFor(events, pipe.read)) {
        ASSERT_TRUE(display_->takeEvents(events, true));
    }
    writer.join();
    // Reported while it has input, and no longer once read.
    events.clear();
    ASSERT_TRUE(display_->takeEvents(events, false));
    EXPECT_TRUE(readyFor(events, pipe.read));
    pipe.drain();
    events.clear();
    ASSERT_TRUE(display_->takeEvents(events, false));
    EXPECT_FALSE(readyFor(events, pipe.read));

    // Unwatched, its input is no one's business.
    display_->unwatchDescriptor(pipe.read);
    // This byte is left unread, so the silence below comes from the unwatching and not from an
    // empty pipe.
    pipe.fill();
    events.clear();
    ASSERT_TRUE(display_->takeEvents(events, false));
    EXPECT_FALSE(readyFor(events, pipe.read));
}

TEST_F(LinuxDisplay, HideUnmapsAndDestroyForgets)
{
    createAndShow(mainWindow);
    const Window window = xWindow(mainWindow);
    display_->hideWindow(mainWindow);
    // The probe may look once the display's requests are carried out; before that the window could
    // still be mapped.
    syncDisplay();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(probe(), window, &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped);

    display_->destroyWindow(mainWindow);
    syncDisplay();
    // The handle is forgotten on the display's side; the query of the root's children below shows
    // that the window is gone from the server too.
    EXPECT_EQ(xWindow(mainWindow), 0u);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(probe(), DefaultRootWindow(probe()), &root, &parent, &children, &count));
    EXPECT_EQ(std::count(children, children + count, window), 0);
    XFree(children);

    // Calls for a window that is gone do nothing.
    TestSurface pixels(clientWidth, clientHeight, TestSurface::Rows::TopDownTight);
    display_->present(mainWindow, pixels.surface, RECT{0, 0, clientWidth, clientHeight});
    display_->showWindow(mainWindow);
    display_->focusWindow(mainWindow);
    display_->destroyWindow(mainWindow);
    std::vector<DisplayEvent> events;
    // Still true: none of the calls above cost the display its connection.
    EXPECT_TRUE(display_->takeEvents(events, false));
}

// ---- presenting ----

class LinuxDisplayPresent : public LinuxDisplay,
                            public testing::WithParamInterface<TestSurface::Rows> {};

// Runs for each row layout: the first present must fill the window with pattern 1, the second must
// bring pattern 2 into one rectangle and nowhere else.
TEST_P(LinuxDisplayPresent, ScreenShowsTheSurfacePixelsExactly)
{
    createAndShow(mainWindow);
    TestSurface pixels(clientWidth, clientHeight, GetParam());
    pixels.fill(1);
    display_->present(mainWindow, pixels.surface, RECT{0, 0, clientWidth, clientHeight});
    // Presenting does not have to wait for the server, so the pixels are read back after
    // everything sent has been carried out.
    syncDisplay();
    std::vector<std::uint32_t> screen = windowPixels(mainWindow, clientWidth, clientHeight);
    // Fatal, because a failed read gives an empty list and the loops index into it.
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(clientWidth * clientHeight));
    for (int y = 0; y < clientHeight; ++y) {
        for (int x = 0; x < clientWidth; ++x) {
            ASSERT_EQ(screen[static_cast<std::size_t>(y * clientWidth + x)],
                      seededPatternRgb(x, y, 1))
                << "at " << x << ", " << y;
        }
    }

    // Only the given area changes.
    pixels.fill(2);
    // The whole surface now holds pattern 2, so a display that sent more than this area would
    // change pixels outside it, and one that read from the surface's corner would show the wrong
    // part of the pattern.
    const RECT area{20, 150, 60, 200};
    display_->present(mainWindow, pixels.surface, area);
    syncDisplay();
    screen = windowPixels(mainWindow, clientWidth, clientHeight);
    for (int y = 0; y < clientHeight; ++y) {
        for (int x = 0; x < clientWidth; ++x) {
            const bool inside = contains(area, POINT{x, y});
            ASSERT_EQ(screen[static_cast<std::size_t>(y * clientWidth + x)],
                      seededPatternRgb(x, y, inside ? 2 : 1))
                << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LinuxDisplayPresent,
                         testing::Values(TestSurface::Rows::TopDownTight,
                                         TestSurface::Rows::TopDownPadded,
                                         TestSurface::Rows::BottomUp),
                         [](const auto& info) {
                             switch (info.param) {
                             case TestSurface::Rows::TopDownTight:
                                 return std::string("TopDownTight");
                             case TestSurface::Rows::TopDownPadded:
                                 return std::string("TopDownPadded");
                             case TestSurface::Rows::BottomUp:
                                 return std::string("BottomUp");
                             }
                             // Reached for no listed layout; it gives the function a result where
                             // the switch has none.
                             return std::string();
                         });

// ---- events ----

TEST_F(LinuxDisplay, MappingExposesTheWholeClientAndExposuresMerge)
{
    // Not createAndShow, which would swallow the exposure that this test is about.
    ASSERT_TRUE(display_->createWindow(mainWindow, HWND{}, windowParams()));
    display_->showWindow(mainWindow);
    std::vector<DisplayEvent> events =
        takeUntil([](const DisplayEvent& e) { return e.kind == exposeKind; });
    // Collects what else the mapping caused, so that a second exposure would be counted below.
    const std::vector<DisplayEvent> later = takeUntilSentinel(mainWindow);
    events.insert(events.end(), later.begin(), later.end());
    const std::vector<DisplayEvent> mapped = ofKinds(events, {exposeKind});
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped[0].window, toDisplayId(mainWindow));
    EXPECT_EQ(mapped[0].area.left, 0);
    EXPECT_EQ(mapped[0].area.top, 0);
    EXPECT_EQ(mapped[0].area.right, clientWidth);
    EXPECT_EQ(mapped[0].area.bottom, clientHeight);

    // True asks for an Expose event along with the clearing. The two areas, 10 to 40 by 20 to 60
    // and 100 to 110 by 5 to 15, merge into the smallest rectangle around both: 10, 5, 110, 60.
    XClearArea(probe(), xWindow(mainWindow), 10, 20, 30, 40, True);
    XClearArea(probe(), xWindow(mainWindow), 100, 5, 10, 10, True);
    const std::vector<DisplayEvent> exposures =
        ofKinds(takeUntilSentinel(mainWindow), {exposeKind});
    ASSERT_EQ(exposures.size(), 1u);
    EXPECT_EQ(exposures[0].window, toDisplayId(mainWindow));
    EXPECT_EQ(exposures[0].area.left, 10);
    EXPECT_EQ(exposures[0].area.top, 5);
    EXPECT_EQ(exposures[0].area.right, 110);
    EXPECT_EQ(exposures[0].area.bottom, 60);
}

TEST_F(LinuxDisplay, LeftClickArrivesAtItsClientPoint)
{
    createAndShow(mainWindow);
    Display* p = probe();
    // Screen coordinates: 100 + 25 and 80 + 47 must come back as client point 25, 47.
    XTestFakeMotionEvent(p, DefaultScreen(p), mainLeft + 25, mainTop + 47, CurrentTime);
    // Other buttons are not the program's.
    XTestFakeButtonEvent(p, 3, True, CurrentTime);
    XTestFakeButtonEvent(p, 3, False, CurrentTime);
    XTestFakeButtonEvent(p, 1, True, CurrentTime);
    XTestFakeButtonEvent(p, 1, False, CurrentTime);
    // Moves on after the click, so that button events which took the latest pointer position
    // instead of their own would show 200, 150.
    XTestFakeMotionEvent(p, DefaultScreen(p), mainLeft + 200, mainTop + 150, CurrentTime);
    XSync(p, False);

    const std::vector<DisplayEvent> events = takeUntilSentinel(mainWindow);
    const std::vector<DisplayEvent> buttons = ofKinds(events, {Kind::MouseDown, Kind::MouseUp});
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].kind, Kind::MouseDown);
    EXPECT_EQ(buttons[1].kind, Kind::MouseUp);
    for (const DisplayEvent& e : buttons) {
        EXPECT_EQ(e.window, toDisplayId(mainWindow));
        EXPECT_EQ(e.x, 25);
        EXPECT_EQ(e.y, 47);
    }
    const std::vector<DisplayEvent> moves = ofKinds(events, {Kind::MouseMove});
    // The first and the last move are checked and not their number, so moves merged or added in
    // between do not matter.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front().x, 25);
    EXPECT_EQ(moves.front().y, 47);
    EXPECT_EQ(moves.back().x, 200);
    EXPECT_EQ(moves.back().y, 150);
}

struct KeyCase {
    const char* name;
    // Held down around the key, to see the shift and control flags set.
    KeySym modifier; // NoSymbol for none
    KeySym key;
    // A letter's code is its capital, with Shift or without, so XK_o is expected as 'O'.
    unsigned virtualKey;
    bool shift;
    bool control;
};

class LinuxDisplayKeys : public LinuxDisplay, public testing::WithParamInterface<KeyCase> {};

TEST_P(LinuxDisplayKeys, KeyArrivesAsItsVirtualKey)
{
    const KeyCase& c = GetParam();
    createAndShow(mainWindow);
    // The modifier goes down before the other keys and up after them, so it is in force for both
    // the press and the release that are checked.
    if (c.modifier != NoSymbol) {
        pressKeysym(c.modifier, true);
    }
    // A key without a virtual key first, to be dropped.
    pressKeysym(XK_F1, true);
    pressKeysym(XK_F1, false);
    pressKeysym(c.key, true);
    pressKeysym(c.key, false);
    if (c.modifier != NoSymbol) {
        pressKeysym(c.modifier, false);
    }
    XSync(probe(), False);

    std::vector<DisplayEvent> keys =
        ofKinds(takeUntilSentinel(mainWindow), {Kind::KeyDown, Kind::KeyUp});
    // Shift and Control have no virtual key here.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, Kind::KeyDown);
    EXPECT_EQ(keys[1].kind, Kind::KeyUp);
    // The release must carry the same key and flags as the press.
    for (const DisplayEvent& e : keys) {
        EXPECT_EQ(e.window, toDisplayId(mainWindow));
        EXPECT_EQ(e.virtualKey, c.virtualKey);
        EXPECT_FALSE(e.alt);
        EXPECT_EQ(e.shift, c.shift);
        EXPECT_EQ(e.control, c.control);
    }
}

// The keypad's Enter and the main Return are different keysyms that share one virtual key; Shift
// changes the flag of Tab but not its code.
INSTANTIATE_TEST_SUITE_P(
    Keys, LinuxDisplayKeys,
    testing::Values(KeyCase{"Space", NoSymbol, XK_space, VK_SPACE, false, false},
                    KeyCase{"Return", NoSymbol, XK_Return, VK_RETURN, false, false},
                    KeyCase{"KeypadEnter", NoSymbol, XK_KP_Enter, VK_RETURN, false, false},
                    KeyCase{"Escape", NoSymbol, XK_Escape, VK_ESCAPE, false, false},
                    KeyCase{"Tab", NoSymbol, XK_Tab, VK_TAB, false, false},
                    KeyCase{"Letter", NoSymbol, XK_o, 'O', false, false},
                    KeyCase{"Digit", NoSymbol, XK_7, '7', false, false},
                    KeyCase{"ShiftLetter", XK_Shift_L, XK_b, 'B', true, false},
                    KeyCase{"ShiftTab", XK_Shift_L, XK_Tab, VK_TAB, true, false},
                    KeyCase{"ControlLetter", XK_Control_L, XK_c, 'C', false, true}),
    testing_support::caseName);

TEST_F(LinuxDisplay, AltF4CarriesAlt)
{
    createAndShow(mainWindow);
    // Alt is released last, so that F4's release still has it held.
    pressKeysym(XK_Alt_L, true);
    pressKeysym(XK_F4, true);
    pressKeysym(XK_F4, false);
    pressKeysym(XK_Alt_L, false);
    XSync(probe(), False);

    const std::vector<DisplayEvent> keys =
        ofKinds(takeUntilSentinel(mainWindow), {Kind::KeyDown, Kind::KeyUp});
    // Unlike Shift and Control, Alt has a virtual key of its own and so adds two events to F4's
    // two.
    ASSERT_EQ(keys.size(), 4u);
    const std::array<Kind, 4> kinds = {Kind::KeyDown, Kind::KeyDown, Kind::KeyUp, Kind::KeyUp};
    const std::array<unsigned, 4> virtualKeys = {VK_MENU, VK_F4, VK_F4, VK_MENU};
    // The state is the one before the key: Alt's own press is without Alt.
    const std::array<bool, 4> alt = {false, true, true, true};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].kind, kinds[i]) << i;
        EXPECT_EQ(keys[i].virtualKey, virtualKeys[i]) << i;
        EXPECT_EQ(keys[i].alt, alt[i]) << i;
        EXPECT_FALSE(keys[i].shift) << i;
        EXPECT_FALSE(keys[i].control) << i;
    }
}

// A held key repeats as a release and a press of the same moment; the pair
// is dropped, a release and a press at different moments are not.
TEST_F(LinuxDisplay, AutoRepeatPairsAreDropped)
{
    createAndShow(mainWindow);
    const KeyCode space = XKeysymToKeycode(probe(), XK_space);
    // Sent as ready-made events rather than faked key strokes, because the times must be exact and
    // the server would stamp faked ones itself.
    const auto send = [&](int type, Time time) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.window = xWindow(mainWindow);
        event.xkey.root = DefaultRootWindow(probe());
        event.xkey.time = time;
        event.xkey.keycode = space;
        event.xkey.same_screen = True;
        XSendEvent(probe(), xWindow(mainWindow), False, KeyPressMask | KeyReleaseMask, &event);
    };
    // The pairs at 1500 and at 1530 are repeats and vanish. The release at 1600 and the press at
    // 1700 differ in time and stay, so eight events leave four: down at 1000, up at 1600, down at
    // 1700, up at 1800.
    send(KeyPress, 1000);
    send(KeyRelease, 1500);
    send(KeyPress, 1500);
    send(KeyRelease, 1530);
    send(KeyPress, 1530);
    send(KeyRelease, 1600);
    send(KeyPress, 1700);
    send(KeyRelease, 1800);
    XSync(probe(), False);

    const std::vector<DisplayEvent> keys =
        ofKinds(takeUntilSentinel(mainWindow), {Kind::KeyDown, Kind::KeyUp});
    const std::vector<Kind> expected = {Kind::KeyDown, Kind::KeyUp, Kind::KeyDown, Kind::KeyUp};
    ASSERT_EQ(keys.size(), expected.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].kind, expected[i]) << i;
        EXPECT_EQ(keys[i].virtualKey, VK_SPACE) << i;
    }
}

TEST_F(LinuxDisplay, DeleteWindowMessageIsACloseRequestForItsWindow)
{
    createAndShow(mainWindow);
    createAndShow(secondWindow, windowParams(600, 500));
    // Empties the queue of what creating the two windows left in it.
    takeUntilSentinel(mainWindow);

    // Another protocol's message is not a close request.
    sendClientMessage(xWindow(secondWindow), atom("WM_TAKE_FOCUS"));
    sendClientMessage(xWindow(secondWindow), atom("WM_DELETE_WINDOW"));
    std::vector<DisplayEvent> events =
        takeUntil([](const DisplayEvent& e) { return e.kind == Kind::CloseRequest; });
    // Reads on to a later close request of the main window, which is taken out again; a wrong or
    // doubled request for the second window would then be in the list.
    const std::vector<DisplayEvent> later = takeUntilSentinel(mainWindow);
    events.insert(events.end(), later.begin(), later.end());
    const std::vector<DisplayEvent> closes = ofKinds(events, {Kind::CloseRequest});
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].window, toDisplayId(secondWindow));
}

TEST_F(LinuxDisplay, WaitingBlocksUntilAnEventArrives)
{
    createAndShow(mainWindow);
    // The queue must be empty, or the waiting call would return at once with something left from
    // the creation.
    takeUntilSentinel(mainWindow);
    const Window window = xWindow(mainWindow);
    const std::string name = server_.name();
    std::thread sender([window, name] {
        // Long enough for the main thread to be inside the waiting call when the message comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The thread opens its own connection instead of sharing the probe's with the main thread.
        const ProbeHandle other(XOpenDisplay(name.c_str()));
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(other.get(), "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(other.get(), "WM_DELETE_WINDOW", False));
        XSendEvent(other.get(), window, False, NoEventMask, &event);
        // Sends the request on and waits for the server before the connection is closed at the end
        // of the thread.
        XSync(other.get(), False);
    });
    std::vector<DisplayEvent> events;
    const bool alive = display_->takeEvents(events, true);
    // Joined before the checks: a fatal one returns from the test, and destroying a thread that is
    // still joinable ends the process.
    sender.join();
    EXPECT_TRUE(alive);
    // Exactly one, so the call neither returned early with nothing nor brought anything else
    // along.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::CloseRequest);
    EXPECT_EQ(events[0].window, toDisplayId(mainWindow));
}

TEST_F(LinuxDisplay, FocusFollowsTheWindowShownOrAskedFor)
{
    createAndShow(mainWindow);
    ASSERT_TRUE(display_->createWindow(secondWindow, HWND{}, windowParams(600, 500)));
    display_->showWindow(secondWindow);
    std::vector<DisplayEvent> events = takeUntil([](const DisplayEvent& e) {
        return e.kind == focusInKind && e.window == toDisplayId(secondWindow);
    });
    // The main window's loss is reported along with the second window's gain, and before it.
    EXPECT_EQ(focusChanges(events), (std::vector<FocusChange>{
                                        {focusOutKind, toDisplayId(mainWindow)},
                                        {focusInKind, toDisplayId(secondWindow)},
                                    }));

    display_->focusWindow(mainWindow);
    EXPECT_EQ(focusChangesUntilSentinel(), (std::vector<FocusChange>{
                                               {focusOutKind, toDisplayId(secondWindow)},
                                               {focusInKind, toDisplayId(mainWindow)},
                                           }));
    // Asks the server as well, since the events alone would not show that the focus really moved
    // there.
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(probe(), &focused, &revert);
    EXPECT_EQ(focused, xWindow(mainWindow));
}

TEST_F(LinuxDisplay, FocusAskedForBeforeMappingIsTakenOnMapping)
{
    ASSERT_TRUE(display_->createWindow(mainWindow, HWND{}, windowParams()));
    // X refuses the focus to a window that is not viewable, so the wish has to be kept until the
    // mapping.
    display_->focusWindow(mainWindow);
    syncDisplay();
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(probe(), &focused, &revert);
    // The focus is still where a fresh server has it, so the early request was not sent on, or at
    // least had no effect.
    EXPECT_EQ(focused, static_cast<Window>(PointerRoot));

    display_->showWindow(mainWindow);
    takeUntil([](const DisplayEvent& e) { return e.kind == focusInKind; });
    XGetInputFocus(probe(), &focused, &revert);
    EXPECT_EQ(focused, xWindow(mainWindow));
}

// Focus moving to a window inside ours, or following the pointer while
// nobody holds it, is no focus change of the window.
TEST_F(LinuxDisplay, FocusWithinTheWindowOrByPointerIsNoChange)
{
    createAndShow(mainWindow);
    // Takes out the focus gained on showing, so that the lists below begin empty.
    takeUntilSentinel(mainWindow);
    Display* p = probe();
    // A child of the display's window but made by the probe, so the display knows nothing of it.
    const Window inner = XCreateSimpleWindow(p, xWindow(mainWindow), 10, 10, 50, 50, 0, 0, 0);
    XMapWindow(p, inner);
    XSync(p, False);
    // The server tells the outer window of a loss and a gain marked as going to and coming from an
    // inferior; taken at face value, they would deactivate and reactivate the window.
    XSetInputFocus(p, inner, RevertToParent, CurrentTime);
    XSetInputFocus(p, xWindow(mainWindow), RevertToParent, CurrentTime);
    XSync(p, False);
    // The second wait for the sentinel also separates the two halves: what is reported below
    // belongs to the pointer's part.
    EXPECT_TRUE(focusChangesUntilSentinel().empty());

    // Focus following the pointer, with the pointer over the window, tells
    // the window of its loss and then of a pointer-detail focus, which is
    // not the window's own.
    XTestFakeMotionEvent(p, DefaultScreen(p), mainLeft + 200, mainTop + 150, CurrentTime);
    XSetInputFocus(p, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(p, False);
    EXPECT_EQ(focusChangesUntilSentinel(),
              (std::vector<FocusChange>{{focusOutKind, toDisplayId(mainWindow)}}));
}

// Another client's window taking the keyboard focus deactivates ours, and
// giving it back activates it again.
TEST_F(LinuxDisplay, AnotherClientTakingTheFocusAndGivingItBack)
{
    createAndShow(mainWindow);
    takeUntilSentinel(mainWindow);
    Display* p = probe();
    // Lies clear of the main window, which covers 100 to 420 by 80 to 320.
    const Window other = XCreateSimpleWindow(p, DefaultRootWindow(p), 700, 500, 80, 60, 0, 0, 0);
    XMapWindow(p, other);
    XSync(p, False);
    XSetInputFocus(p, other, RevertToParent, CurrentTime);
    XSync(p, False);
    // One loss and nothing more: the other window is the probe's and must not appear as a gain.
    EXPECT_EQ(focusChangesUntilSentinel(),
              (std::vector<FocusChange>{{focusOutKind, toDisplayId(mainWindow)}}));

    XSetInputFocus(p, xWindow(mainWindow), RevertToParent, CurrentTime);
    XSync(p, False);
    EXPECT_EQ(focusChangesUntilSentinel(),
              (std::vector<FocusChange>{{focusInKind, toDisplayId(mainWindow)}}));
    XDestroyWindow(p, other);
}

// A keyboard grab (a window manager's key binding, say) lends the keys to
// another client for a moment; the focus stays ours throughout.
TEST_F(LinuxDisplay, AKeyboardGrabIsNoFocusChange)
{
    createAndShow(mainWindow);
    takeUntilSentinel(mainWindow);
    Display* p = probe();
    // The server reports a grab to the focused window as a loss and a gain of focus with a grab
    // mode, which is what the display has to tell from a real change. Fatal, because without the
    // grab the empty list below would prove nothing.
    ASSERT_EQ(
        XGrabKeyboard(p, DefaultRootWindow(p), False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XSync(p, False);
    XUngrabKeyboard(p, CurrentTime);
    XSync(p, False);
    EXPECT_TRUE(focusChangesUntilSentinel().empty());
}

// ---- screen density ----

struct DpiCase {
    const char* name;
    const char* resources; // null: no resource database at all
    // The density expected from dotsPerInch, with 96 wherever the resources give no usable one.
    int dpi;
};

class LinuxDisplayDpi : public LinuxDisplay, public testing::WithParamInterface<DpiCase> {};

TEST_P(LinuxDisplayDpi, ComesFromXftDpi)
{
    const DpiCase& c = GetParam();
    const Window root = DefaultRootWindow(probe());
    if (c.resources) {
        const std::string text = c.resources;
        // The root window's RESOURCE_MANAGER property is where xrdb keeps the resources. Replacing
        // it gives the case exactly this text.
        XChangeProperty(probe(), root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    } else {
        XDeleteProperty(probe(), root, XA_RESOURCE_MANAGER);
    }
    // The new display uses another connection, so the property must be in place before that one is
    // opened.
    XSync(probe(), False);
    // The resource database is read when a display is opened.
    const std::unique_ptr<DisplayLinux> fresh = DisplayLinux::open(server_.name());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->dotsPerInch(), c.dpi);
}

// A fraction is rounded, 143.6 to 144, and blanks around the number do not matter. A missing
// entry, a word, a negative number and zero each fall back to 96.
INSTANTIATE_TEST_SUITE_P(
    Resources, LinuxDisplayDpi,
    testing::Values(DpiCase{"None", nullptr, 96},
                    DpiCase{"Whole", "Xft.antialias:\t1\nXft.dpi:\t120\n", 120},
                    DpiCase{"Fraction", "Xft.dpi: 143.6\n", 144},
                    DpiCase{"TrailingBlanks", "Xft.dpi: 192 \t\n", 192},
                    DpiCase{"Other", "Xft.antialias: 1\n*background: grey\n", 96},
                    DpiCase{"NotANumber", "Xft.dpi: wide\n", 96},
                    DpiCase{"Negative", "Xft.dpi: -120\n", 96},
                    DpiCase{"Zero", "Xft.dpi: 0\n", 96}),
    testing_support::caseName);

// ---- connection ----

// Sets DISPLAY (or, for null, unsets it) for one scope.
class DisplayVariable {
public:
    // Copies the old value into a string, because the memory getenv points to may change with the
    // setenv that follows.
    explicit DisplayVariable(const char* value)
    {
        if (const char* old = std::getenv("DISPLAY")) {
            saved_ = old;
        }
        value ? setenv("DISPLAY", value, 1) : unsetenv("DISPLAY");
    }
    // Not copyable: a copy would restore the variable a second time, at the end of its own scope.
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;
    ~DisplayVariable() { saved_ ? setenv("DISPLAY", saved_->c_str(), 1) : unsetenv("DISPLAY"); }

private:
    // Empty where DISPLAY was not set, which differs from set to an empty string; the destructor
    // puts back the one or the other.
    std::optional<std::string> saved_;
};

TEST(LinuxDisplayOpen, FailureNamesTheDisplayTried)
{
    struct Case {
        const char* variable;    // DISPLAY, or null for unset
        const char* displayName; // what open is given
        const char* failure;
    };
    const char* const notSet =
        "DISPLAY is not set; run the program in an X session, or under xvfb-run";
    // An empty variable counts as unset. The last case has no variable but a name given to open,
    // so the message must speak of that name.
    const Case cases[] = {
        {nullptr, nullptr, notSet},
        {"", nullptr, notSet},
        {":64999", nullptr, "The X display \":64999\" cannot be opened"},
        {nullptr, ":64998", "The X display \":64998\" cannot be opened"},
    };
    for (const Case& c : cases) {
        // Lives for one turn of the loop, so each case starts from the DISPLAY the test was run
        // with.
        const DisplayVariable variable(c.variable);
        std::string failure;
        EXPECT_EQ(DisplayLinux::open(c.displayName, &failure), nullptr);
        EXPECT_EQ(failure, c.failure) << (c.variable ? c.variable : "(unset)");
    }
    // Without a place for the reason it fails all the same.
    EXPECT_EQ(DisplayLinux::open(":64999"), nullptr);
}

TEST_F(LinuxDisplay, IsNamedAfterItsServerAndNotLost)
{
    // The name holds the server's, so that a message about the connection says which display is
    // meant.
    EXPECT_EQ(display_->name(), std::string("X display \"") + server_.name() + "\"");
    EXPECT_FALSE(display_->lost());
}

// Another client destroying our X window (xdotool windowclose) ends that
// window only: it is reported gone and forgotten, and nothing is sent to it
// after.
TEST_F(LinuxDisplay, AWindowDestroyedByAnotherClientIsReportedGoneAndForgotten)
{
    createAndShow(mainWindow);
    createAndShow(secondWindow, windowParams(600, 500));
    // Clears the events of both creations before the window is destroyed from outside.
    takeUntilSentinel(mainWindow);
    XDestroyWindow(probe(), xWindow(mainWindow));
    XSync(probe(), False);
    const std::vector<DisplayEvent> events =
        takeUntil([](const DisplayEvent& e) { return e.kind == Kind::WindowGone; });
    const std::vector<DisplayEvent> gone = ofKinds(events, {Kind::WindowGone});
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].window, toDisplayId(mainWindow));
    // Forgotten along with the report, without a destroyWindow call from the window layer.
    EXPECT_EQ(xWindow(mainWindow), 0u);

    // An X error for a request to a dead window would be printed here, so the capture has to begin
    // before the calls.
    testing::internal::CaptureStderr();
    TestSurface pixels(clientWidth, clientHeight, TestSurface::Rows::TopDownTight);
    display_->present(mainWindow, pixels.surface, RECT{0, 0, clientWidth, clientHeight});
    display_->showWindow(mainWindow);
    display_->hideWindow(mainWindow);
    display_->focusWindow(mainWindow);
    display_->destroyWindow(mainWindow);
    // Waits for the server, so that errors caused by the calls above have arrived before the
    // output is read.
    syncDisplay();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "requests for a window that is gone";

    // The other window is as it was.
    EXPECT_FALSE(display_->lost());
    EXPECT_NE(xWindow(secondWindow), 0u);
    // The second window still receives its close request, and no report of its end comes with it.
    const std::vector<DisplayEvent> later = takeUntilSentinel(secondWindow);
    EXPECT_TRUE(ofKinds(later, {Kind::WindowGone}).empty());
}

// Another client having our connection killed (xdotool windowkill): the
// display is lost, and nothing of Xlib's own is printed.
TEST_F(LinuxDisplay, AConnectionKilledByAnotherClientIsLostQuietly)
{
    createAndShow(mainWindow);
    // Copied while the connection lives, to compare with what name() says after the loss.
    const std::string name = display_->name();
    testing::internal::CaptureStderr();
    // Any resource of a client names it for XKillClient, so one window's id is enough to end the
    // whole connection.
    XKillClient(probe(), xWindow(mainWindow));
    XSync(probe(), False);
    std::vector<DisplayEvent> events;
    bool alive = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loss is noticed by some later takeEvents and not at a fixed moment, so the loop asks
    // until it answers false or the time is up.
    while (alive && std::chrono::steady_clock::now() < deadline) {
        alive = display_->takeEvents(events, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(alive) << "the connection outlived its killing";
    EXPECT_TRUE(display_->lost());
    EXPECT_EQ(display_->name(), name);
    EXPECT_FALSE(display_->createWindow(secondWindow, HWND{}, windowParams()));
    // Destroyed while stderr is still captured, so that the destructor must be quiet too.
    display_.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LinuxDisplay, LostServerEndsTheEventsWithoutEndingTheProcess)
{
    createAndShow(mainWindow);
    // Left for the destructor to free after the loss.
    createAndShow(secondWindow, windowParams(600, 500));
    // The probe would take the process down with its own connection.
    probe_.reset();
    // Ends the server under the open connection, where the test before had just the one client
    // killed.
    server_.stop();

    TestSurface pixels(clientWidth, clientHeight, TestSurface::Rows::TopDownTight);
    pixels.fill(3);
    // The first request after the loss, made before the display has been told of it.
    display_->present(mainWindow, pixels.surface, RECT{0, 0, clientWidth, clientHeight});
    std::vector<DisplayEvent> events;
    // The waiting call must return false at once: no event can come any more, and a wait would not
    // end.
    EXPECT_FALSE(display_->takeEvents(events, true));
    EXPECT_FALSE(display_->takeEvents(events, false));
    EXPECT_TRUE(display_->lost());
    EXPECT_FALSE(display_->createWindow(secondWindow, HWND{}, windowParams()));
    // From here the loss is known, and the calls must neither fail the process nor bring a window
    // back.
    display_->showWindow(mainWindow);
    display_->hideWindow(mainWindow);
    display_->focusWindow(mainWindow);
    display_->present(mainWindow, pixels.surface, RECT{0, 0, clientWidth, clientHeight});
    display_->destroyWindow(mainWindow);
    // The handle is forgotten even though no server could confirm the destruction.
    EXPECT_EQ(display_->nativeWindow(mainWindow), 0u);
    // The density does not need the server and stays available after the loss.
    EXPECT_EQ(display_->dotsPerInch(), 96);
    // Frees what is left, the second window among it, without a server to talk to.
    display_.reset();
}

// ---- files dragged onto a window, by a drag source on the probe ----

TopLevelWindowParams takingFiles()
{
    TopLevelWindowParams params = windowParams();
    params.acceptsFiles = true;
    return params;
}

class LinuxDisplayDrops : public LinuxDisplay {
protected:
    // How long a step of the drag may take; a limit for failures, since the loops stop as soon as
    // the answer is there.
    static constexpr auto patience = std::chrono::seconds(10);

    // Where a client point of the main window lies on the screen.
    POINT onScreen(POINT client)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        // Asks the server instead of adding the window's wanted place, so the result holds
        // wherever the window really is.
        XTranslateCoordinates(probe(), xWindow(mainWindow), DefaultRootWindow(probe()), client.x,
                              client.y, &x, &y, &child);
        return POINT{x, y};
    }

    // Moves the drag to a client point; the display hands on the position.
    DisplayEvent dragTo(testing_support::XdndSourceLinux& source, POINT client)
    {
        const POINT screen = onScreen(client);
        // Positions are sent in screen coordinates, and the display must turn them back into
        // client ones.
        source.position(xWindow(mainWindow), screen.x, screen.y);
        const std::vector<DisplayEvent> events =
            takeUntil([](const DisplayEvent& e) { return e.kind == Kind::DragOver; });
        // The last event of the batch, which is the DragOver as long as nothing follows it there.
        // After a timeout with no events, an empty one keeps the caller's checks from reading past
        // the list.
        return events.empty() ? DisplayEvent{} : events.back();
    }

    // Drops, serving the source's side while the display fetches the list.
    std::optional<DisplayEvent> dropAndTake(testing_support::XdndSourceLinux& source)
    {
        // The source and the display run on one thread, so neither may block for the other; the
        // loop gives each a turn.
        source.drop(xWindow(mainWindow));
        std::vector<DisplayEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            // Called for its side effect and not its result: it lets the source answer the
            // display's request for the file list.
            source.takeStatus();
            display_->takeEvents(events, false);
            for (const DisplayEvent& e : events) {
                if (e.kind == Kind::Drop) {
                    return e;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // No drop within the time; the caller's check of the optional fails the test.
        return std::nullopt;
    }
};

TEST_F(LinuxDisplayDrops, OnlyAWindowThatTakesFilesSaysSo)
{
    testing_support::XdndSourceLinux source(server_.name(), "");
    createAndShow(mainWindow, takingFiles());
    createAndShow(secondWindow, windowParams(600, 500));
    EXPECT_TRUE(source.isAware(xWindow(mainWindow)));
    EXPECT_FALSE(source.isAware(xWindow(secondWindow)));
    const Property aware = readProperty(xWindow(mainWindow), "XdndAware");
    // The XDND protocol has this property hold the version the window supports.
    EXPECT_EQ(aware.items, std::vector<long>{5});
}

TEST_F(LinuxDisplayDrops, TheAnswerToAPositionIsTheWindowLayersWithItsRectangleOnTheScreen)
{
    testing_support::XdndSourceLinux source(server_.name(), "file:///tmp/a.png\r\n");
    createAndShow(mainWindow, takingFiles());
    // A source enters before it sends positions; entering is where the display learns what the
    // drag offers.
    source.enter(xWindow(mainWindow));
    const DisplayEvent over = dragTo(source, POINT{30, 40});
    EXPECT_EQ(over.window, toDisplayId(mainWindow));
    EXPECT_EQ(over.x, 30);
    EXPECT_EQ(over.y, 40);
    // The display leaves the decision to the window layer and must not answer for it.
    EXPECT_FALSE(source.takeStatus()) << "no answer before the window layer's";

    display_->answerDragOver(mainWindow, true, RECT{10, 20, 110, 220});
    const std::optional<testing_support::XdndSourceLinux::Answer> taken =
        source.waitForStatus(patience);
    ASSERT_TRUE(taken);
    // The rectangle is given in client coordinates and answered in screen ones: 10, 20 moves with
    // the window, while the size stays 110 - 10 = 100 by 220 - 20 = 200.
    const POINT corner = onScreen(POINT{10, 20});
    EXPECT_TRUE(taken->accepted);
    // With a rectangle in which the answer holds, the source need not report each move inside it.
    // The refusal below has an empty one and so asks for them all.
    EXPECT_FALSE(taken->wantsEveryMove);
    EXPECT_EQ(taken->x, corner.x);
    EXPECT_EQ(taken->y, corner.y);
    EXPECT_EQ(taken->width, 100);
    EXPECT_EQ(taken->height, 200);
    EXPECT_EQ(taken->action, atom("XdndActionCopy"));

    // Outside the rectangle answered before, where a source that keeps to it would send a new
    // position.
    dragTo(source, POINT{200, 230});
    display_->answerDragOver(mainWindow, false, RECT{});
    const std::optional<testing_support::XdndSourceLinux::Answer> refused =
        source.waitForStatus(patience);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->accepted);
    EXPECT_TRUE(refused->wantsEveryMove);
    source.leave(xWindow(mainWindow));
}

TEST_F(LinuxDisplayDrops, ATakenDropBringsTheFilesOfThisComputerAndIsFinishedAsTaken)
{
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // Three kinds of file address: with no host and with percent escapes, with this computer's
    // host name, and with another's. The first two become paths; the third cannot be opened here.
    testing_support::XdndSourceLinux source(server_.name(),
                                            "file:///tmp/wa%C5%BCne%20zdj%C4%99cie.png\r\n"
                                            "file://" +
                                                std::string(host) +
                                                "/tmp/b.jpg\r\n"
                                                "file://serwer/tmp/c.png\r\n");
    createAndShow(mainWindow, takingFiles());
    source.enter(xWindow(mainWindow));
    dragTo(source, POINT{50, 60});
    display_->answerDragOver(mainWindow, true, RECT{0, 0, 100, 100});
    // The answer must have reached the source before it drops, since the drop goes by it.
    ASSERT_TRUE(source.waitForStatus(patience));

    const std::optional<DisplayEvent> dropped = dropAndTake(source);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->window, toDisplayId(mainWindow));
    EXPECT_EQ(dropped->x, 50);
    EXPECT_EQ(dropped->y, 60);
    // The escapes decoded to UTF-8 bytes, such as %C5%BC to 0xC5 0xBC. The literal is split
    // because the c of "cie" would count as a hex digit.
    const std::vector<std::filesystem::path> files{"/tmp/wa\xC5\xBCne zdj\xC4\x99"
                                                   "cie.png",
                                                   "/tmp/b.jpg"};
    EXPECT_EQ(dropped->files, files);
    ASSERT_EQ(dropped->refusedUtf8.size(), 1u);
    // Searches for the address inside the entry, which leaves the rest of its wording free.
    EXPECT_NE(dropped->refusedUtf8[0].find("file://serwer/tmp/c.png"), std::string::npos);
    EXPECT_EQ(source.waitForFinished(patience), std::optional<bool>(true));
    // One fetch of the list serves the whole drop.
    EXPECT_EQ(source.listRequests(), 1);
}

TEST_F(LinuxDisplayDrops, ADropWhereTheAnswerWasNoIsFinishedAsRefusedWithoutAskingForTheList)
{
    testing_support::XdndSourceLinux source(server_.name(), "file:///tmp/a.png\r\n");
    createAndShow(mainWindow, takingFiles());
    source.enter(xWindow(mainWindow));
    dragTo(source, POINT{50, 60});
    display_->answerDragOver(mainWindow, false, RECT{});
    ASSERT_TRUE(source.waitForStatus(patience));
    // Not dropAndTake, which waits for a Drop event that must not come here.
    source.drop(xWindow(mainWindow));
    std::optional<bool> finished;
    std::vector<DisplayEvent> events;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!finished && std::chrono::steady_clock::now() < deadline) {
        display_->takeEvents(events, false);
        finished = source.takeFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // False is an answer, unlike an empty optional: the source is told that the drag is over and
    // was not taken.
    EXPECT_EQ(finished, std::optional<bool>(false));
    EXPECT_EQ(source.listRequests(), 0);
    // Checked over the whole time of waiting, since events keeps everything that was taken.
    EXPECT_TRUE(ofKinds(events, {Kind::Drop}).empty());
}

TEST_F(LinuxDisplayDrops, ADragOfferingNoFilesIsRefusedAtOnceWithoutAskingTheWindowLayer)
{
    // The last argument makes the source offer something other than a list of files.
    testing_support::XdndSourceLinux source(server_.name(), "just text", false);
    createAndShow(mainWindow, takingFiles());
    source.enter(xWindow(mainWindow));
    const POINT screen = onScreen(POINT{30, 40});
    // Sent directly, because dragTo would wait for a DragOver that must not be reported.
    source.position(xWindow(mainWindow), screen.x, screen.y);
    const std::optional<testing_support::XdndSourceLinux::Answer> status = [&] {
        std::optional<testing_support::XdndSourceLinux::Answer> taken;
        std::vector<DisplayEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!taken && std::chrono::steady_clock::now() < deadline) {
            display_->takeEvents(events, false);
            taken = source.takeStatus();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The display decided alone, from the types offered, so the window layer heard nothing of
        // the position.
        EXPECT_TRUE(ofKinds(events, {Kind::DragOver}).empty());
        return taken;
    }();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->accepted);
}

TEST_F(LinuxDisplayDrops, TheTitleChangesOnTheServer)
{
    createAndShow(mainWindow, takingFiles());
    // Changes the title after the window was shown; the probe then reads it from the server, not
    // from the display's own record.
    display_->setTitle(mainWindow, polishTitle);
    syncDisplay();
    EXPECT_EQ(readProperty(xWindow(mainWindow), "_NET_WM_NAME").bytes, polishTitle);
}

// ---- the busy cursor, as the server shows it under the pointer ----

struct CursorPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;

    // Compares size and pixels, so two cursors are equal when they look the same, whoever made
    // them.
    friend bool operator==(const CursorPicture&, const CursorPicture&) = default;
};

CursorPicture cursorNow(Display* display)
{
    CursorPicture picture;
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    // An empty picture stands for a failed read. Two of them would compare equal, so the caller
    // has to check for a real one.
    if (image == nullptr) {
        return picture;
    }
    picture.width = image->width;
    picture.height = image->height;
    // The XFixes pixels come as longs, one to a pixel, so they are copied as longs without a
    // conversion.
    picture.pixels.assign(image->pixels, image->pixels + image->width * image->height);
    XFree(image);
    return picture;
}

TEST_F(LinuxDisplay, TheBusyCursorIsTheWatchOverTheWindowUntilItIsTakenBack)
{
    createAndShow(mainWindow);
    // -1 means the screen the pointer is on. The pointer has to be over the window, because the
    // server shows the cursor of the window beneath it.
    XTestFakeMotionEvent(probe(), -1, mainLeft + 50, mainTop + 50, CurrentTime);
    XSync(probe(), False);
    const CursorPicture usual = cursorNow(probe());

    display_->setBusyCursor(mainWindow, true);
    syncDisplay();
    // Kept for the comparison below, since the watch to compare it with is made after the window's
    // own cursor is back.
    const CursorPicture busy = cursorNow(probe());
    display_->setBusyCursor(mainWindow, false);
    syncDisplay();
    EXPECT_EQ(cursorNow(probe()), usual);

    // The cursor font's watch, as the probe makes it.
    const Cursor watch = XCreateFontCursor(probe(), XC_watch);
    // Set on the root window with the pointer moved to 5, 5, outside the main window, so the
    // server shows the probe's own watch.
    XDefineCursor(probe(), DefaultRootWindow(probe()), watch);
    XTestFakeMotionEvent(probe(), -1, 5, 5, CurrentTime);
    XSync(probe(), False);
    const CursorPicture expected = cursorNow(probe());
    XUndefineCursor(probe(), DefaultRootWindow(probe()));
    XFreeCursor(probe(), watch);
    // Without this, two failed reads would be equal empty pictures and the comparison below would
    // pass.
    ASSERT_GT(expected.width, 0);
    EXPECT_EQ(busy, expected);
    // The busy cursor must differ from the usual one; otherwise a server showing the watch
    // throughout would also pass.
    EXPECT_NE(busy, usual);
}

} // namespace
