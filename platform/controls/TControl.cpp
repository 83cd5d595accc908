#include "platform/controls/TControl.h"

#include "platform/classes/Exception.h"
#include "platform/controls/TWinControl.h"

namespace {

using Binder = const FormBinder&;

// A colour is stored as a number or as the identifier of a named colour.
TColor colorValue(const FormValue& value)
{
    if (value.type != FormValueType::Identifier) {
        return value.asInteger();
    }
    const std::optional<TColor> color = IdentToColor(value.text);
    if (!color) {
        throw EReadError("unknown identifier '" + value.text + "'");
    }
    return *color;
}

const PropertyInfo properties[] = {
    {"Left",
     [](TPersistent& o, const FormValue& v, Binder) { as<TControl>(o).SetLeft(v.asInteger()); }},
    {"Top",
     [](TPersistent& o, const FormValue& v, Binder) { as<TControl>(o).SetTop(v.asInteger()); }},
    {"Width",
     [](TPersistent& o, const FormValue& v, Binder) { as<TControl>(o).SetWidth(v.asInteger()); }},
    {"Height",
     [](TPersistent& o, const FormValue& v, Binder) { as<TControl>(o).SetHeight(v.asInteger()); }},
    {"Align", [](TPersistent& o, const FormValue& v,
                 Binder) { as<TControl>(o).SetAlign(v.asIdentifier(alignNames)); }},
    {"Caption",
     [](TPersistent& o, const FormValue& v, Binder) { as<TControl>(o).SetCaption(v.asString()); }},
    {"Visible",
     [](TPersistent& o, const FormValue& v, Binder) { as<TControl>(o).SetVisible(v.asBoolean()); }},
    {"Enabled",
     [](TPersistent& o, const FormValue& v, Binder) { as<TControl>(o).SetEnabled(v.asBoolean()); }},
    {"Color",
     [](TPersistent& o, const FormValue& v, Binder) { as<TControl>(o).SetColor(colorValue(v)); }},
    {"ParentColor", [](TPersistent& o, const FormValue& v,
                       Binder) { as<TControl>(o).SetParentColor(v.asBoolean()); }},
    {"ParentFont", [](TPersistent& o, const FormValue& v,
                      Binder) { as<TControl>(o).SetParentFont(v.asBoolean()); }},
    {"Font.Charset",
     [](TPersistent& o, const FormValue& v, Binder) {
         const int charset =
             v.type == FormValueType::Identifier ? v.asIdentifier(charsetNames) : v.asInteger();
         as<TControl>(o).OwnFont().SetCharset(static_cast<TFontCharset>(charset));
     }},
    {"Font.Color", [](TPersistent& o, const FormValue& v,
                      Binder) { as<TControl>(o).OwnFont().SetColor(colorValue(v)); }},
    {"Font.Height", [](TPersistent& o, const FormValue& v,
                       Binder) { as<TControl>(o).OwnFont().SetHeight(v.asInteger()); }},
    {"Font.Name", [](TPersistent& o, const FormValue& v,
                     Binder) { as<TControl>(o).OwnFont().SetName(v.asString()); }},
    {"Font.Style", [](TPersistent& o, const FormValue& v,
                      Binder) { as<TControl>(o).OwnFont().SetStyle(v.asSet(fontStyleNames)); }},
};

} // namespace

const ClassInfo& TControl::classInfo()
{
    static const ClassInfo info{"TControl", nullptr, nullptr, properties};
    return info;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    font_.OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl()
{
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* Value)
{
    if (Value == parent_) {
        return;
    }
    if (parent_ != nullptr) {
        parent_->RemoveControl(this);
    }
    if (Value != nullptr) {
        Value->InsertControl(this);
    }
}

void TControl::SetParentComponent(TComponent* Value)
{
    SetParent(dynamic_cast<TWinControl*>(Value));
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) {
        return;
    }
    Invalidate();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    Invalidate();
}

void TControl::Invalidate()
{
    if (parent_ != nullptr) {
        parent_->InvalidateArea(BoundsRect());
    }
}

void TControl::ScaleBy(int M, int D)
{
    const auto scale = [M, D](int v) {
        return static_cast<int>((static_cast<long long>(v) * M + (v >= 0 ? D / 2 : -D / 2)) / D);
    };
    SetBounds(scale(left_), scale(top_), scale(left_ + width_) - scale(left_),
              scale(top_ + height_) - scale(top_));
    if (!parentFont_) {
        font_.SetHeight(scale(font_.Height()));
    }
}

void TControl::SetCaption(std::string Value)
{
    if (Value != caption_) {
        caption_ = std::move(Value);
        CaptionChanged();
    }
}

TColor TControl::Color() const
{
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

TFont& TControl::OwnFont()
{
    if (parentFont_) {
        if (parent_ != nullptr) {
            font_.Assign(&parent_->Font());
        }
        parentFont_ = false;
    }
    return font_;
}
