#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/user/HeadlessDisplay.h"
#include "platform/user/WindowSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

// Window handles by number in failure messages.
inline void PrintTo(HWND window, std::ostream* out)
{
    *out << "window " << window.value;
}

namespace window_layer_test {

// One message as a window procedure received it.
struct Received {
    HWND window;
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// One paint as a window did it: the area it was asked to paint, in its
// client coordinates, and whether it had a context to paint with.
struct Painted {
    HWND window;
    RECT area;
    bool hadContext = false;

    friend bool operator==(const Painted& a, const Painted& b)
    {
        return a.window == b.window && a.hadContext == b.hadContext && a.area.left == b.area.left &&
               a.area.top == b.area.top && a.area.right == b.area.right &&
               a.area.bottom == b.area.bottom;
    }
};

void PrintTo(const Painted& p, std::ostream* out);

// Windows on a headless display, each painting itself in a colour of its
// own and noting every message it gets; a window may take the mouse capture
// when the button goes down on it, as a push button does.
class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Destroys every window and starts again on a new display.
    void freshDisplay();

    // A hidden top-level window of the given client size.
    HWND topLevel(int width, int height, COLORREF colour);
    // A shown child at rect in its parent's client coordinates.
    HWND child(HWND parent, const RECT& rect, COLORREF colour);
    void captureOnPress(HWND window) { capturing_[window.value] = true; }

    // Dispatches every message there is, paints included.
    void pump();
    // Shows a top-level window and takes in what showing it brings.
    void showAndPump(HWND window);

    // The windows that received the message, in order.
    std::vector<HWND> receiversOf(unsigned message) const;
    // The last such message, or one with a null window.
    Received lastOf(unsigned message) const;
    void forget()
    {
        received_.clear();
        painted_.clear();
    }

    // Whether every presented pixel of the area shows the colour.
    ::testing::AssertionResult shows(HWND topLevel, const RECT& area, COLORREF colour) const;

    // A mouse event at a client point of a top-level window, delivered
    // when the layer next asks the display.
    void mouse(DisplayEvent::Kind kind, HWND topLevel, int x, int y);

    HeadlessDisplay* display_ = nullptr;
    std::vector<Received> received_;
    std::vector<Painted> painted_;

private:
    void expectPresentsKeptToTheirContract() const;
    HWND create(const WindowParams& params, COLORREF colour);
    LRESULT procedure(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

    std::map<std::uint32_t, COLORREF> colours_;
    std::map<std::uint32_t, bool> capturing_;
    std::size_t handlesBefore_ = 0;
};

} // namespace window_layer_test
