#pragma once

#include "platform/classes/ClassInfo.h"
#include "platform/classes/TComponent.h"
#include "platform/controls/AccessibleNode.h"
#include "platform/controls/ControlTypes.h"
#include "platform/graphics/TColor.h"
#include "platform/graphics/TFont.h"

#include <string>

class TCanvas;
class TWinControl;

// A control: a rectangle in its parent's client area, with a caption, a
// colour and a font. Unless given its own, a control takes its parent's
// font and colour (ParentFont, ParentColor).
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    static const ClassInfo& classInfo();

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* Value);
    void SetParentComponent(TComponent* Value) override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int Value) { SetBounds(Value, top_, width_, height_); }
    void SetTop(int Value) { SetBounds(left_, Value, width_, height_); }
    void SetWidth(int Value) { SetBounds(left_, top_, Value, height_); }
    void SetHeight(int Value) { SetBounds(left_, top_, width_, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign Value) { align_ = Value; }
    // In code page 1250, as stored.
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string Value);
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);

    // The colour and font the control draws with: its own, or its parent's.
    TColor Color() const;
    void SetColor(TColor Value);
    void SetParentColor(bool Value) { parentColor_ = Value; }
    const TFont& Font() const;
    // The control's own font; changing it ends ParentFont.
    TFont& OwnFont();
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool Value);

    // The control's rectangle in its parent's client area.
    RECT BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
    // Has the control painted again, once the message loop gets to it.
    virtual void Invalidate();
    // Draws a control without a window of its own; the canvas's origin is
    // the control's top-left corner and drawing is clipped to it.
    virtual void Paint(TCanvas& /*Canvas*/) {}
    // Multiplies position, size and font height by M / D.
    virtual void ScaleBy(int M, int D);
    // Whether the control, scaled by M / D, would still show all of what it
    // holds; a form grows its layout until every control does.
    virtual bool HoldsContentScaledBy(int /*M*/, int /*D*/) const { return true; }
    // The bounds and the font height that ScaleBy gives; a parent's font
    // is the parent's to scale.
    RECT ScaledBounds(int M, int D) const;
    int ScaledFontHeight(int M, int D) const;

    // What assistive technology is told about the control: every control
    // gives its place and the states of its visibility and input; each kind
    // adds its role, its name and its own states.
    virtual void DescribeAccessible(accessible::Node& Node) const;
    // Does the action of that index of the description's; false when the
    // control has no such action or cannot take it now.
    virtual bool DoAccessibleAction(std::size_t /*Index*/) { return false; }
    // The caption in UTF-8, read in the code page of the control's font.
    std::string CaptionUtf8() const;
    // Where the control's rectangle lies in its top-level window's client
    // area.
    RECT BoundsInWindow() const;
    // Visible itself and every control it lies in.
    bool Showing() const;

    std::string_view ClassName() const override { return "TControl"; }

protected:
    // Tells assistive technology, through the application object, that
    // something of the description has changed.
    void AccessibleChanged(accessible::Change Change);
    virtual void CaptionChanged() { Invalidate(); }
    // The font the control draws with has changed: its own, or, with
    // ParentFont, its parent's.
    virtual void FontChanged() { Invalidate(); }

private:
    friend class TWinControl;

    // Tells the control that the font it draws with has changed, and with
    // it every control inside it that takes its parent's font, however deep.
    void NotifyFontChanged();

    TWinControl* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    TAlign align_ = TAlign::alNone;
    std::string caption_;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TFont font_;
    bool parentFont_ = true;
};
