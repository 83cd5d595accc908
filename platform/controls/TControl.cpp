/*
 * Keeps what controls have in common: place, caption, visibility, colour, font and the link to a
 * parent. Colour and font are looked up through the parents for as long as parentColor_ and
 * parentFont_ say so, and a font change travels down to the children that inherit it. Setters that
 * alter what assistive technology is told report it through AccessibleChanged to the application
 * object, after the new value is stored.
 */
#include "platform/controls/TControl.h"

#include "platform/controls/TApplication.h"
#include "platform/controls/TWinControl.h"
#include "platform/gdi/CodePage.h"

namespace {

// A colour is stored as a number or as the identifier of a named colour.
TColor colorValue(const FormValue& value)
{
    if (value.type != FormValueType::Identifier) {
        return value.asInteger();
    }
    const std::optional<TColor> color = IdentToColor(value.text);
    // unknownIdentifier must not return: the dereference below needs a colour.
    if (!color) {
        FormValue::unknownIdentifier(value.text);
    }
    return *color;
}

// A character set is stored as a number or as the identifier of one.
TFontCharset charsetValue(const FormValue& value)
{
    const int charset = value.type == FormValueType::Identifier ? value.asIdentifier(charsetNames)
                                                                : value.asInteger();
    return static_cast<TFontCharset>(charset);
}

// The Font entries reach the font through OwnFont, so reading one of them ends the use of the
// parent's font. ParentFont acts in stream order: true after a Font entry brings the parent's font
// back.
const PropertyInfo properties[] = {
    property<&TControl::SetLeft>("Left"),
    property<&TControl::SetTop>("Top"),
    property<&TControl::SetWidth>("Width"),
    property<&TControl::SetHeight>("Height"),
    property<&TControl::SetAlign>("Align"),
    property<&TControl::SetCaption>("Caption"),
    property<&TControl::SetVisible>("Visible"),
    property<&TControl::SetEnabled>("Enabled"),
    property<&TControl::SetColor, colorValue>("Color"),
    property<&TControl::SetParentColor>("ParentColor"),
    property<&TControl::SetParentFont>("ParentFont"),
    property<&TControl::OwnFont, &TFont::SetCharset, charsetValue>("Font.Charset"),
    property<&TControl::OwnFont, &TFont::SetColor, colorValue>("Font.Color"),
    property<&TControl::OwnFont, &TFont::SetHeight>("Font.Height"),
    property<&TControl::OwnFont, &TFont::SetName>("Font.Name"),
    property<&TControl::OwnFont, &TFont::SetStyle, setOf<fontStyleNames>>("Font.Style"),
};

} // namespace

const ClassInfo& TControl::classInfo()
{
    static const ClassInfo info{"TControl", nullptr, nullptr, properties};
    return info;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // While the parent's font is in use, the control's own one is only
    // being prepared (see OwnFont) and changes nothing on screen.
    font_.OnChange = [this](TObject*) {
        // The flag is tested at the time of the change, which lets OwnFont copy the parent's font
        // silently.
        if (!parentFont_ || parent_ == nullptr) {
            NotifyFontChanged();
        }
    };
}

TControl::~TControl()
{
    // The parent's list holds a plain pointer to this control, which would dangle if it stayed
    // there.
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* Value)
{
    if (Value == parent_) {
        return;
    }
    // parent_ is not written here: RemoveControl and InsertControl have to keep it in step with
    // the parent's list.
    if (parent_ != nullptr) {
        parent_->RemoveControl(this);
    }
    if (Value != nullptr) {
        Value->InsertControl(this);
        if (parentFont_) {
            NotifyFontChanged();
        }
    }
}

void TControl::SetParentComponent(TComponent* Value)
{
    // A component that is not a windowed control, or null, leaves the control without a parent.
    SetParent(dynamic_cast<TWinControl*>(Value));
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) {
        return;
    }
    // Invalidated at both the old and the new place: the first call clears what the control leaves
    // behind, the second draws it where it now is.
    Invalidate();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    Invalidate();
    AccessibleChanged(accessible::Change::Bounds);
}

void TControl::SetVisible(bool Value)
{
    if (Value != visible_) {
        visible_ = Value;
        AccessibleChanged(accessible::Change::State);
    }
}

void TControl::SetEnabled(bool Value)
{
    if (Value != enabled_) {
        enabled_ = Value;
        AccessibleChanged(accessible::Change::State);
    }
}

std::string TControl::CaptionUtf8() const
{
    // The bytes of the caption are read in the character set of the font in effect, which may be a
    // parent's.
    return CodePage::forCharSet(Font().Charset()).toUtf8(caption_);
}

RECT TControl::BoundsInWindow() const
{
    // A top-level window's own client area starts at (0, 0); every control
    // inside it lies at its bounds, moved by each windowed parent's place.
    if (parent_ == nullptr) {
        return RECT{0, 0, width_, height_};
    }
    RECT bounds = BoundsRect();
    // The walk stops before the top-level window, whose Left and Top place the window itself. A
    // button at (10, 20) in a panel at (5, 5) on a form gives (15, 25).
    for (const TWinControl* p = parent_; p != nullptr && p->Parent() != nullptr; p = p->Parent()) {
        bounds.left += p->Left();
        bounds.top += p->Top();
        bounds.right += p->Left();
        bounds.bottom += p->Top();
    }
    return bounds;
}

bool TControl::Showing() const
{
    for (const TControl* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) {
            return false;
        }
    }
    return true;
}

void TControl::DescribeAccessible(accessible::Node& Node) const
{
    const RECT bounds = BoundsInWindow();
    Node.bounds = {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    if (visible_) {
        Node.states |= accessible::Visible;
    }
    if (Showing()) {
        Node.states |= accessible::Showing;
    }
    // A control takes input when it and every control it lies in are
    // enabled, and the window they lie in too (a modal box disables it).
    bool enabled = true;
    // After the loop this is the outermost control, or the control itself where it has no parent.
    const TControl* top = this;
    for (const TControl* c = this; c != nullptr; c = c->parent_) {
        enabled = enabled && c->enabled_;
        top = c;
    }
    // Before the window has a handle, the enabled_ flags alone decide.
    if (const auto* window = dynamic_cast<const TWinControl*>(top);
        window != nullptr && window->HandleAllocated()) {
        enabled = enabled && IsWindowEnabled(window->AllocatedHandle());
    }
    if (enabled) {
        Node.states |= accessible::Enabled;
    }
}

void TControl::AccessibleChanged(accessible::Change Change)
{
    if (Application != nullptr) {
        Application->AccessibleChanged(*this, Change);
    }
}

void TControl::Invalidate()
{
    if (parent_ != nullptr) {
        parent_->InvalidateArea(BoundsRect());
    }
}

namespace {

// Rounded to the nearest pixel, halves away from zero.
int scaleValue(int value, int m, int d)
{
    // The product is taken in 64 bits so that it cannot overflow an int. Division cuts toward
    // zero, so half of d is added with the value's sign: 7 by 3/2 gives (21 + 1) / 2 = 11, and -7
    // gives -11. d must be positive.
    return static_cast<int>((static_cast<long long>(value) * m + (value >= 0 ? d / 2 : -d / 2)) /
                            d);
}

} // namespace

RECT TControl::ScaledBounds(int M, int D) const
{
    // The edges are scaled, not the size, so that neighbours stay apart.
    return RECT{scaleValue(left_, M, D), scaleValue(top_, M, D), scaleValue(left_ + width_, M, D),
                scaleValue(top_ + height_, M, D)};
}

int TControl::ScaledFontHeight(int M, int D) const
{
    // An inherited height is returned as it stands: it belongs to the parent, and scaling it here
    // too would count the factor twice.
    return parentFont_ ? Font().Height() : scaleValue(font_.Height(), M, D);
}

void TControl::ScaleBy(int M, int D)
{
    const RECT bounds = ScaledBounds(M, D);
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    if (!parentFont_) {
        font_.SetHeight(ScaledFontHeight(M, D));
    }
}

void TControl::SetCaption(std::string Value)
{
    if (Value != caption_) {
        caption_ = std::move(Value);
        // The caption is stored first, so that CaptionChanged and the bridge read the new one.
        CaptionChanged();
        AccessibleChanged(accessible::Change::Name);
    }
}

TColor TControl::Color() const
{
    // Climbs until a control has a colour of its own or no parent; color_ is kept unused
    // meanwhile.
    return parentColor_ && parent_ != nullptr ? parent_->Color() : color_;
}

void TControl::SetColor(TColor Value)
{
    color_ = Value;
    parentColor_ = false;
}

const TFont& TControl::Font() const
{
    return parentFont_ && parent_ != nullptr ? parent_->Font() : font_;
}

void TControl::SetParentFont(bool Value)
{
    if (Value == parentFont_) {
        return;
    }
    parentFont_ = Value;
    // Without a parent, Font() gives font_ whatever the flag says, so nothing has changed.
    if (parent_ != nullptr) {
        NotifyFontChanged();
    }
}

void TControl::NotifyFontChanged()
{
    FontChanged();
    if (const auto* container = dynamic_cast<const TWinControl*>(this)) {
        for (TControl* control : container->controls_) {
            // A child with its own font is passed over together with all it contains, since those
            // inside that inherit take their font from it.
            if (control->parentFont_) {
                control->NotifyFontChanged();
            }
        }
    }
}

TFont& TControl::OwnFont()
{
    if (parentFont_) {
        if (parent_ != nullptr) {
            // Copied while parentFont_ is still set, so OnChange stays quiet; the look is the same
            // until the caller changes something. Setting just the colour thus keeps the parent's
            // name, height and style.
            font_.Assign(&parent_->Font());
        }
        parentFont_ = false;
    }
    return font_;
}
