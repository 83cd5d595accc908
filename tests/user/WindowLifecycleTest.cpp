// The window layer on a headless display: which window is active, a native
// window that another client destroys, and a display whose connection
// breaks.

#include "platform/user/HeadlessDisplay.h"
#include "platform/user/WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Received {
    HWND window;
    unsigned message;
    WPARAM wParam;

    friend bool operator==(const Received&, const Received&) = default;
};

void PrintTo(const Received& r, std::ostream* out)
{
    *out << "{window " << r.window.value << ", message 0x" << std::hex << r.message << ", wParam "
         << r.wParam << "}";
}

class WindowLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto headless = std::make_unique<HeadlessDisplay>();
        display_ = headless.get();
        setDisplayBackend(std::move(headless));
    }
    void TearDown() override { shutDownWindows(); }

    // A shown top-level window that notes the activation and closing
    // messages it gets, and otherwise does what every window does; it has
    // taken in what its showing brought when this returns.
    HWND topLevel(int left)
    {
        WindowParams params;
        params.rect = RECT{0, 0, 100, 80};
        params.topLevel.left = left;
        params.topLevel.clientWidth = 100;
        params.topLevel.clientHeight = 80;
        params.procedure = [this](HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_ACTIVATE || message == WM_CLOSE || message == WM_DESTROY) {
                received_.push_back({window, message, wParam});
            }
            return DefWindowProc(window, message, wParam, lParam);
        };
        const HWND window = CreateWindow(params);
        EXPECT_TRUE(window);
        ShowWindow(window, true);
        pump();
        return window;
    }

    // Dispatches everything that has arrived.
    void pump()
    {
        MSG message;
        while (PeekMessage(message)) {
            DispatchMessage(message);
        }
    }

    HeadlessDisplay* display_ = nullptr;
    std::vector<Received> received_;
};

} // namespace

TEST_F(WindowLifecycle, ActivatingAWindowDeactivatesTheOneBefore)
{
    // The display reports only the new window's focus, as a headless one or
    // a careless window manager may.
    const HWND first = topLevel(0);
    const HWND second = topLevel(200);
    EXPECT_EQ(received_, (std::vector<Received>{{first, WM_ACTIVATE, WA_ACTIVE},
                                                {first, WM_ACTIVATE, WA_INACTIVE},
                                                {second, WM_ACTIVATE, WA_ACTIVE}}));

    // A display that also reports the loss first deactivates only once.
    received_.clear();
    display_->focusOut(second);
    display_->focusIn(first);
    pump();
    EXPECT_EQ(received_, (std::vector<Received>{{second, WM_ACTIVATE, WA_INACTIVE},
                                                {first, WM_ACTIVATE, WA_ACTIVE}}));
}

TEST_F(WindowLifecycle, AWindowDestroyedFromOutsideIsDeactivatedAndClosedEvenWhenDisabled)
{
    const HWND other = topLevel(200);
    const HWND window = topLevel(0);
    // A disabled window ignores its close button, but not its end.
    EnableWindow(window, false);
    display_->closeRequest(window);
    pump();
    ASSERT_TRUE(IsWindow(window));

    received_.clear();
    display_->destroyFromOutside(window);
    pump();
    EXPECT_EQ(received_, (std::vector<Received>{{window, WM_ACTIVATE, WA_INACTIVE},
                                                {window, WM_CLOSE, 0},
                                                {window, WM_DESTROY, 0}}));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindow(other));
    EXPECT_TRUE(IsWindowVisible(other));
}

TEST_F(WindowLifecycle, ALostConnectionEndsTheLoopAndNoWindowCanBeMade)
{
    const HWND window = topLevel(0);
    EXPECT_FALSE(displayBackend()->lost());

    display_->key(window, VK_SPACE);
    display_->loseConnection();
    MSG message;
    EXPECT_FALSE(GetMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_TRUE(displayBackend()->lost());

    WindowParams params;
    params.rect = RECT{0, 0, 10, 10};
    params.topLevel.clientWidth = 10;
    params.topLevel.clientHeight = 10;
    EXPECT_FALSE(CreateWindow(params));
    // What exists still goes in order.
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
}
