#pragma once

// The main window shown on a headless display of some density, and the
// check that its whole layout follows one scale with every caption whole:
// shared by the density cases, which run on every system, and the cases in
// another face, which need a font configuration of their own.

#include "app/Unit1.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/controls/TextReference.h"

#include <memory>
#include <string>

namespace scaling_test {

int scaled(int value, int m, int d);

// The main window built and shown on a headless display of some density,
// as the program would show it there.
class ShownForm {
public:
    explicit ShownForm(int dpi);
    ShownForm(const ShownForm&) = delete;
    ShownForm& operator=(const ShownForm&) = delete;
    ~ShownForm();

    TForm1& form() { return *form_; }
    HeadlessDisplay& display() { return *display_; }
    const HeadlessDisplay::WindowState* window() const;
    COLORREF shown(int x, int y) const;

    // Where the shown pixels at (left, top) differ from the picture: the
    // first such point, or nothing.
    std::string differenceFrom(int left, int top, const text_reference::Picture& picture) const;

private:
    HeadlessDisplay* display_ = nullptr;
    std::unique_ptr<TForm1> form_;
};

// Which face the window font should fall to.
enum class Face {
    // The layout's own, or its metric-compatible stand-in: the layout then
    // follows the text height alone.
    Installed,
    // Any other: the layout may grow further until the explanation fits.
    UrwGothicHidden,
};

// Shows the main window at the density and checks, with gtest's
// expectations, that the layout follows one scale, every caption holds its
// whole text where it should, the explanation fits its band and picture A
// keeps its natural size.
void checkShownLayout(int dpi, Face face);

} // namespace scaling_test
