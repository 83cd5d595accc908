/*
 * Gives a control a window made on demand and turns the window's messages into calls on the
 * control. Messages pass through HandleMessage, which catches the platform's exceptions, to
 * WndProc, which hands them to the paint, mouse, key and focus methods. Painting covers the
 * window's own area first, then draws the visible windowless children in list order through the
 * same device context, shifted and clipped for each. InsertControl and RemoveControl keep the
 * child list and the children's parent pointers in step.
 */
#include "platform/controls/TWinControl.h"

#include "platform/classes/Exception.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TControlCanvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/Text.h"
#include "platform/user/PaintScope.h"

#include <algorithm>

namespace {

const PropertyInfo properties[] = {
    property<&TWinControl::SetTabOrder>("TabOrder"),
    property<&TWinControl::SetTabStop>("TabStop"),
};

} // namespace

const ClassInfo& TWinControl::classInfo()
{
    // The null stands where TLabel gives createOwned, so this class info offers no way to create
    // an instance; the TControl entry links to the inherited properties.
    static const ClassInfo info{"TWinControl", &TControl::classInfo(), nullptr, properties};
    return info;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    DestroyHandle();
    // The children outlive this part of the object while the owner destroys
    // them, so they must no longer point here.
    for (TControl* control : controls_) {
        control->parent_ = nullptr;
    }
}

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
    control->parent_ = this;
    control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control)
{
    // Comes before parent_ is cleared, while the control can still reach the window it was shown
    // in.
    control->Invalidate();
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    control->parent_ = nullptr;
}

WindowParams TWinControl::CreateParams()
{
    WindowParams params;
    params.parent = Parent() != nullptr ? Parent()->Handle() : HWND{};
    params.rect = BoundsRect();
    return params;
}

HWND TWinControl::Handle()
{
    if (!handle_) {
        CreateHandle();
    }
    return handle_;
}

void TWinControl::CreateHandle()
{
    WindowParams params = CreateParams();
    // The procedure keeps a bare pointer to this control, so the window must not outlive it; the
    // destructor therefore destroys the window before anything else.
    params.procedure = [this](HWND, unsigned message, WPARAM wParam, LPARAM lParam) {
        return HandleMessage(message, wParam, lParam);
    };
    handle_ = CreateWindow(params);
    if (!handle_) {
        throw EOutOfResources("Out of system resources: no window for " + Name());
    }
    // handle_ is already set here, so when a child's CreateParams asks its parent for Handle(), it
    // gets this window back instead of starting another creation.
    for (TControl* control : controls_) {
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
            windowed->Handle();
            ShowWindow(windowed->handle_, windowed->Visible());
        }
    }
}

void TWinControl::DestroyHandle()
{
    if (handle_) {
        // handle_ is cleared first, so a call to Invalidate or DestroyHandle made while the window
        // is going away finds no window and does nothing.
        const HWND handle = handle_;
        handle_ = HWND{};
        DestroyWindow(handle);
    }
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Without a parent control only the stored bounds change here; the window itself is not moved.
    if (handle_ && Parent() != nullptr) {
        MoveWindow(handle_, ALeft, ATop, AWidth, AHeight);
    }
}

void TWinControl::Invalidate()
{
    if (handle_) {
        InvalidateRect(handle_, nullptr);
    }
}

void TWinControl::InvalidateArea(const RECT& area)
{
    if (handle_) {
        InvalidateRect(handle_, &area);
    }
}

bool TWinControl::CanFocus() const
{
    return TabStop() && Visible() && Enabled();
}

bool TWinControl::Focused() const
{
    // GetFocus() is null when no window has the focus, so handle_ is tested first: otherwise a
    // control without a window would count as focused.
    return handle_ && GetFocus() == handle_;
}

void TWinControl::SetFocus()
{
    ::SetFocus(Handle());
}

void TWinControl::DescribeAccessible(accessible::Node& Node) const
{
    TControl::DescribeAccessible(Node);
    if (CanFocus()) {
        Node.states |= accessible::Focusable;
    }
    if (Focused()) {
        Node.states |= accessible::Focused;
    }
}

// Only the Exception family is caught; an exception of another type leaves through the window
// procedure.
LRESULT TWinControl::HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    try {
        return WndProc(message, wParam, lParam);
    } catch (const Exception& e) {
        Application->ShowException(e);
        return 0;
    }
}

LRESULT TWinControl::WndProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintHandler();
        return 0;
    case WM_LBUTTONDOWN:
        MouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        MouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_KEYDOWN:
        // A key the control does not use breaks out of the switch and gets the default handling.
        if (KeyDown(static_cast<unsigned>(wParam))) {
            return 0;
        }
        break;
    case WM_KEYUP:
        if (KeyUp(static_cast<unsigned>(wParam))) {
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        FocusChanged();
        AccessibleChanged(accessible::Change::Focus);
        return 0;
    default:
        break;
    }
    return DefWindowProc(handle_, message, wParam, lParam);
}

void TWinControl::PaintHandler()
{
    // Ended on every path, whatever a control's painting raises.
    const PaintScope paint(handle_);
    if (!paint.dc()) {
        return;
    }
    TControlCanvas canvas(paint.dc());
    canvas.Font().Assign(&Font());
    PaintWindow(canvas);
    PaintControls(canvas, paint.dc(), paint.area());
}

void TWinControl::PaintControls(TCanvas& canvas, HDC dc, const RECT& paintArea)
{
    POINT origin;
    // Setting an origin is what returns the old one, so the first call reads it and the second
    // puts it back.
    SetViewportOrgEx(dc, 0, 0, &origin);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    RECT windowClip;
    const bool clipped = GetClipRect(dc, windowClip);
    for (TControl* control : controls_) {
        // Windowed children are skipped because they paint themselves on their own WM_PAINT.
        if (!control->Visible() || dynamic_cast<TWinControl*>(control) != nullptr) {
            continue;
        }
        const RECT bounds = control->BoundsRect();
        const RECT area = intersect(bounds, paintArea);
        if (isEmpty(area)) {
            continue;
        }
        // The clip is set in device coordinates while bounds are relative to the window, so the
        // origin is added: with an origin of (5, 5), an area from x = 10 is clipped from 15.
        const RECT deviceArea{area.left + origin.x, area.top + origin.y, area.right + origin.x,
                              area.bottom + origin.y};
        const RECT clip = clipped ? intersect(deviceArea, windowClip) : deviceArea;
        SetClipRect(dc, &clip);
        // The child now draws with (0, 0) at its own top-left corner: with origin.x 5 and
        // bounds.left 40, its x = 3 lands on device x = 48.
        SetViewportOrgEx(dc, origin.x + bounds.left, origin.y + bounds.top, nullptr);
        canvas.Font().Assign(&control->Font());
        control->Paint(canvas);
        // Origin and clip are put back after each child, since the next one is placed relative to
        // the window and not to its sibling.
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        SetClipRect(dc, clipped ? &windowClip : nullptr);
    }
}
