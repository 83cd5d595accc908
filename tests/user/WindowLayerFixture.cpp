/*
 * Drives the window layer step by step and keeps a record to check. Events queued on the headless
 * display become messages when pump asks for them, and those for windows made by create end in
 * procedure, which records them and paints. The query methods read that record, or the pixels that
 * were presented. A test starts from a count of live GDI handles and must return to it once its
 * windows are shut down, so a leaked context or bitmap fails the test that caused it.
 */
#include "tests/user/WindowLayerFixture.h"

#include "platform/gdi/Gdi.h"

#include <memory>
#include <sstream>

namespace window_layer_test {

void PrintTo(const Painted& p, std::ostream* out)
{
    *out << "{window " << p.window.value << ", area (" << p.area.left << ", " << p.area.top << ")-("
         << p.area.right << ", " << p.area.bottom << ")" << (p.hadContext ? "" : ", no context")
         << "}";
}

void WindowLayerTest::SetUp()
{
    handlesBefore_ = liveGdiHandleCount();
    freshDisplay();
}

void WindowLayerTest::freshDisplay()
{
    // Has to come first, while the old display still exists to be asked. On the call from SetUp
    // display_ is null and nothing is checked.
    expectPresentsKeptToTheirContract();
    shutDownWindows();
    auto headless = std::make_unique<HeadlessDisplay>();
    // The backend is handed over below, so this pointer only observes it and is good only while
    // that display stays installed.
    display_ = headless.get();
    setDisplayBackend(std::move(headless));
}

void WindowLayerTest::expectPresentsKeptToTheirContract() const
{
    // Whatever a test did, the layer kept to the display's contract; unless
    // the test took the display away itself.
    if (display_ != nullptr && displayBackend() == display_) {
        // The comparison above comes before this read because display_ does not own its display
        // and may point to one that is gone.
        EXPECT_EQ(display_->refusedPresents(), 0);
    }
}

void WindowLayerTest::TearDown()
{
    expectPresentsKeptToTheirContract();
    shutDownWindows();
    // Back buffers and paint contexts all given back.
    EXPECT_EQ(liveGdiHandleCount(), handlesBefore_);
}

HWND WindowLayerTest::create(const WindowParams& params, COLORREF colour)
{
    WindowParams withProcedure = params;
    // Replaces any procedure in params. The closure holds this, so the windows must not outlive
    // the fixture; TearDown shuts them down.
    withProcedure.procedure = [this](HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
        return procedure(window, message, wParam, lParam);
    };
    const HWND window = CreateWindow(withProcedure);
    if (window) {
        // The number is known only once CreateWindow returns. A paint handled before that would
        // find no entry and use colour 0, black.
        colours_[window.value] = colour;
    }
    return window;
}

HWND WindowLayerTest::topLevel(int width, int height, COLORREF colour)
{
    WindowParams params;
    params.rect = RECT{0, 0, width, height};
    params.topLevel.clientWidth = width;
    params.topLevel.clientHeight = height;
    const HWND window = create(params, colour);
    // ASSERT cannot be used in a function that returns a value, so after a failure the caller goes
    // on with a null window.
    EXPECT_TRUE(window);
    return window;
}

HWND WindowLayerTest::child(HWND parent, const RECT& rect, COLORREF colour)
{
    WindowParams params;
    params.parent = parent;
    params.rect = rect;
    const HWND window = create(params, colour);
    EXPECT_TRUE(window);
    ShowWindow(window, true);
    return window;
}

LRESULT WindowLayerTest::procedure(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // Noted before it is handled, so messages that the handling itself sends come later in the
    // record.
    received_.push_back({window, message, wParam, lParam});
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, paint);
        // Recorded even without a context, and EndPaint is called in that case too.
        painted_.push_back({window, paint.rcPaint, static_cast<bool>(dc)});
        if (dc) {
            FillRect(dc, paint.rcPaint, colours_[window.value]);
        }
        EndPaint(window, paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // A window that never asked for capture gets a false entry here and takes none.
        if (capturing_[window.value]) {
            SetCapture(window);
        }
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void WindowLayerTest::pump()
{
    MSG message;
    while (PeekMessage(message)) {
        DispatchMessage(message);
    }
}

void WindowLayerTest::showAndPump(HWND window)
{
    ShowWindow(window, true);
    pump();
}

std::vector<HWND> WindowLayerTest::receiversOf(unsigned message) const
{
    std::vector<HWND> windows;
    for (const Received& r : received_) {
        if (r.message == message) {
            windows.push_back(r.window);
        }
    }
    return windows;
}

Received WindowLayerTest::lastOf(unsigned message) const
{
    for (auto r = received_.rbegin(); r != received_.rend(); ++r) {
        if (r->message == message) {
            return *r;
        }
    }
    return Received{};
}

::testing::AssertionResult WindowLayerTest::shows(HWND topLevel, const RECT& area,
                                                  COLORREF colour) const
{
    // Right and bottom are excluded, so an empty area passes without reading a pixel. The first
    // wrong pixel, going row by row, ends the check.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF shown = display_->pixel(topLevel, x, y);
            if (shown != colour) {
                std::ostringstream text;
                text << "(" << x << ", " << y << ") shows 0x" << std::hex << shown << ", not 0x"
                     << colour;
                return ::testing::AssertionFailure() << text.str();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void WindowLayerTest::mouse(DisplayEvent::Kind kind, HWND topLevel, int x, int y)
{
    DisplayEvent event;
    event.kind = kind;
    event.window = toDisplayId(topLevel);
    event.x = x;
    event.y = y;
    display_->push(event);
}

} // namespace window_layer_test
