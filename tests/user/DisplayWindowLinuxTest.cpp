// The X11 display's windows on servers of every depth it takes: what a
// present shows, read back off the server, and the background beyond the
// client once another client makes the window larger.

#include "platform/user/DisplayLinux.h"

#include "tests/support/XvfbServerLinux.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/DisplayPrivateLinux.h"

using display_linux::exposeKind;

namespace {

constexpr HWND mainWindow{1};
constexpr int clientWidth = 200;
constexpr int clientHeight = 120;
constexpr std::uint32_t backgroundRgb = 0xF0E0D0;

// The value a channel of the mask holds for an 8-bit component: scaled to
// the channel's largest value and rounded to the nearest, so that 255 keeps
// every bit.
unsigned long channelValue(unsigned long mask, unsigned component)
{
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long top = mask >> shift;
    return static_cast<unsigned long>(component * static_cast<double>(top) / 255.0 + 0.5) << shift;
}

struct Visual {
    unsigned long red = 0, green = 0, blue = 0;

    unsigned long pixelOf(std::uint32_t rgb) const
    {
        return channelValue(red, rgb >> 16 & 0xFF) | channelValue(green, rgb >> 8 & 0xFF) |
               channelValue(blue, rgb & 0xFF);
    }
};

// Every pixel differs from its neighbours in each channel.
std::uint32_t patternRgb(int x, int y)
{
    return static_cast<std::uint32_t>((x * 7 + y) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 5 + x * 3) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x + y * 11) & 0xFF);
}

class DepthWindow : public testing::TestWithParam<int> {
protected:
    DepthWindow() : server_(GetParam()) {}

    void SetUp() override
    {
        ASSERT_TRUE(server_.running()) << server_.failure();
        probe_.reset(XOpenDisplay(server_.name()));
        ASSERT_NE(probe_, nullptr);
        std::string failure;
        display_ = DisplayLinux::open(server_.name(), &failure);
        ASSERT_NE(display_, nullptr) << failure;

        TopLevelWindowParams params;
        params.titleUtf8 = "depth";
        params.left = 30;
        params.top = 40;
        params.clientWidth = clientWidth;
        params.clientHeight = clientHeight;
        params.backgroundRgb = backgroundRgb;
        ASSERT_TRUE(display_->createWindow(mainWindow, HWND{}, params));
        display_->showWindow(mainWindow);
        waitForExpose();

        surface_.resize(static_cast<std::size_t>(clientWidth * clientHeight) * 4);
        for (int y = 0; y < clientHeight; ++y) {
            for (int x = 0; x < clientWidth; ++x) {
                const std::uint32_t rgb = patternRgb(x, y);
                std::uint8_t* p = surface_.data() + (y * clientWidth + x) * 4;
                p[0] = static_cast<std::uint8_t>(rgb);
                p[1] = static_cast<std::uint8_t>(rgb >> 8);
                p[2] = static_cast<std::uint8_t>(rgb >> 16);
            }
        }
    }

    Window xWindow() const { return display_->nativeWindow(mainWindow); }

    void waitForExpose()
    {
        std::vector<DisplayEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            events.clear();
            ASSERT_TRUE(display_->takeEvents(events, false));
            for (const DisplayEvent& e : events) {
                if (e.kind == exposeKind) {
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        FAIL() << "no exposure arrived";
    }

    void presentAll()
    {
        const DisplayPixels pixels{surface_.data(), clientWidth * 4, clientWidth, clientHeight};
        display_->present(mainWindow, pixels, RECT{0, 0, clientWidth, clientHeight});
    }

    // The window's pixel values as the server holds them, and the visual's
    // masks.
    std::vector<unsigned long> readBack(int width, int height, Visual& visual)
    {
        // The display's requests are carried out before the probe's: a
        // window's creation waits for the server.
        constexpr HWND scratch{99};
        TopLevelWindowParams params;
        params.clientWidth = params.clientHeight = 1;
        EXPECT_TRUE(display_->createWindow(scratch, HWND{}, params));
        display_->destroyWindow(scratch);
        XImage* image = XGetImage(probe_.get(), xWindow(), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::vector<unsigned long> values;
        if (image == nullptr) {
            ADD_FAILURE() << "XGetImage failed";
            return values;
        }
        visual = Visual{image->red_mask, image->green_mask, image->blue_mask};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                values.push_back(XGetPixel(image, x, y));
            }
        }
        XDestroyImage(image);
        return values;
    }

    // The server first among the members, so that it goes last.
    testing_support::XvfbServerLinux server_;
    display_linux::DisplayHandle probe_;
    std::unique_ptr<DisplayLinux> display_;
    std::vector<std::uint8_t> surface_;
};

TEST_P(DepthWindow, IsMadeInTheServersOwnDepth)
{
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(probe_.get(), xWindow(), &attributes));
    EXPECT_EQ(attributes.depth, GetParam());
    EXPECT_EQ(attributes.visual->c_class, TrueColor);
}

// What the server holds is each colour reduced (or widened) to the visual's
// channels, to the nearest value: the pixels a display of that depth shows.
TEST_P(DepthWindow, ShowsEveryPixelInTheVisualsChannels)
{
    presentAll();
    Visual visual;
    const std::vector<unsigned long> shown = readBack(clientWidth, clientHeight, visual);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(clientWidth * clientHeight));
    int wrong = 0;
    for (int y = 0; y < clientHeight; ++y) {
        for (int x = 0; x < clientWidth; ++x) {
            const unsigned long expected = visual.pixelOf(patternRgb(x, y));
            const unsigned long got = shown[static_cast<std::size_t>(y * clientWidth + x)];
            if (got != expected && ++wrong <= 5) {
                ADD_FAILURE() << "(" << x << ", " << y << ") holds 0x" << std::hex << got
                              << ", not 0x" << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Another client (a window manager going full screen, or tiling) makes the
// window larger: what lies beyond the client shows the background, and the
// client's pixels stay as they were.
TEST_P(DepthWindow, MadeLargerFromOutsideShowsTheBackgroundBeyondTheClient)
{
    presentAll();
    constexpr int width = clientWidth + 90;
    constexpr int height = clientHeight + 70;
    XResizeWindow(probe_.get(), xWindow(), width, height);
    XSync(probe_.get(), False);
    // The server exposes the window anew; the display fills beyond the
    // client itself and hands on the client's part, which is shown again.
    waitForExpose();
    presentAll();
    Visual visual;
    const std::vector<unsigned long> shown = readBack(width, height, visual);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(width * height));
    const unsigned long background = visual.pixelOf(backgroundRgb);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool client = x < clientWidth && y < clientHeight;
            const unsigned long expected = client ? visual.pixelOf(patternRgb(x, y)) : background;
            const unsigned long got = shown[static_cast<std::size_t>(y * width + x)];
            if (got != expected && ++wrong <= 5) {
                ADD_FAILURE() << "(" << x << ", " << y << ") holds 0x" << std::hex << got
                              << ", not 0x" << expected << (client ? " (client)" : " (beyond)");
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthWindow, testing::Values(16, 24, 30),
                         [](const auto& info) { return "Depth" + std::to_string(info.param); });

} // namespace
