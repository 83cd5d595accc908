/*
 * Turns mouse, keyboard and BM_CLICK input into clicks, which end in Click and so in OnClick. A
 * mouse press or a held Space shows the button sunken through setPressed and clicks on release,
 * while Enter clicks on the way down. mouseTracking_ and spaceDown_ remember which press is under
 * way; losing the capture drops the first, losing the focus the second.
 */
#include "platform/controls/TButton.h"

#include "platform/controls/StylePainter.h"

namespace {

const PropertyInfo properties[] = {
    property<&TButton::OnClick>("OnClick"),
    property<&TButton::SetDefault>("Default"),
    property<&TButton::SetCancel>("Cancel"),
};

} // namespace

const ClassInfo& TButton::classInfo()
{
    static const ClassInfo info{"TButton", &TWinControl::classInfo(), createOwned<TButton>,
                                properties};
    return info;
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetWidth(75);
    SetHeight(25);
    SetTabStop(true);
}

void TButton::Click()
{
    if (OnClick) {
        OnClick(this);
    }
}

void TButton::setPressed(bool pressed)
{
    // Mouse moves call this repeatedly during a press; without the test each would repaint and
    // send a State change.
    if (pressed != pressed_) {
        pressed_ = pressed;
        Invalidate();
        AccessibleChanged(accessible::Change::State);
    }
}

void TButton::DescribeAccessible(accessible::Node& Node) const
{
    TWinControl::DescribeAccessible(Node);
    Node.role = accessible::Role::PushButton;
    Node.name = CaptionUtf8();
    if (default_ || Focused()) {
        Node.states |= accessible::Default;
    }
    if (pressed_) {
        Node.states |= accessible::Pressed;
    }
    Node.actions = {"press"};
}

bool TButton::DoAccessibleAction(std::size_t Index)
{
    // The description also weighs the parents and a window disabled by a modal box, which the
    // button's own flags would miss.
    accessible::Node node;
    DescribeAccessible(node);
    if (Index != 0 || !node.has(accessible::Enabled) || !node.has(accessible::Showing)) {
        return false;
    }
    return PostMessage(Handle(), BM_CLICK, 0, 0);
}

void TButton::PaintWindow(TCanvas& Canvas)
{
    StylePainter::drawPushButton(Canvas, TRect{0, 0, Width(), Height()}, Caption(), pressed_,
                                 Focused());
}

void TButton::MouseDown(int X, int Y)
{
    if (CanFocus()) {
        SetFocus();
    }
    // With the capture, moves and the release arrive even outside the button, so the press can end
    // there.
    SetCapture(Handle());
    mouseTracking_ = true;
    setPressed(contains(X, Y));
}

void TButton::MouseMove(int X, int Y)
{
    if (mouseTracking_) {
        setPressed(contains(X, Y));
    }
}

void TButton::MouseUp(int X, int Y)
{
    if (!mouseTracking_) {
        return;
    }
    // Cleared before the release, so that a WM_CAPTURECHANGED it brings finds no press to cancel.
    mouseTracking_ = false;
    ReleaseCapture();
    setPressed(false);
    if (contains(X, Y)) {
        Click();
    }
}

bool TButton::KeyDown(unsigned Key)
{
    switch (Key) {
    case VK_SPACE:
        spaceDown_ = true;
        setPressed(true);
        return true;
    case VK_RETURN:
        Click();
        return true;
    case VK_ESCAPE:
        // Escape counts as handled even where it does not click.
        if (cancel_) {
            Click();
        }
        return true;
    default:
        return false;
    }
}

bool TButton::KeyUp(unsigned Key)
{
    // A Space whose press began elsewhere, or was dropped with the focus, must not click.
    if (Key != VK_SPACE || !spaceDown_) {
        return false;
    }
    spaceDown_ = false;
    setPressed(false);
    Click();
    return true;
}

LRESULT TButton::WndProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == BM_CLICK) {
        Click();
        return 0;
    }
    // Losing the mouse or the focus midway ends a press without a click.
    if (message == WM_CAPTURECHANGED && mouseTracking_) {
        mouseTracking_ = false;
        setPressed(false);
    } else if (message == WM_KILLFOCUS) {
        spaceDown_ = false;
        setPressed(false);
    }
    return TWinControl::WndProc(message, wParam, lParam);
}
