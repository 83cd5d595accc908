#pragma once

#include "platform/controls/TGraphicControl.h"

#include <memory>

class TBitmap;
class TGraphic;
class TPicture;

// Shows a picture. With the default settings (no stretching, no centring,
// opaque, no auto-size, not proportional) the picture is drawn at its
// natural size with its top-left pixel at the control's top-left corner,
// clipped to the control.
//
// Proportional: a picture larger than the control is drawn scaled down, in
// proportion, to fit it (by area averaging), from the same corner; one
// that fits is drawn as without it, and none is enlarged.
class TImage final : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    static const ClassInfo& classInfo();

    // Owned by the image.
    TPicture* Picture() const { return picture_.get(); }

    bool Stretch() const { return stretch_; }
    void SetStretch(bool Value) { stretch_ = Value; }
    bool Center() const { return center_; }
    void SetCenter(bool Value) { center_ = Value; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value) { transparent_ = Value; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value) { autoSize_ = Value; }
    bool Proportional() const { return proportional_; }
    void SetProportional(bool Value);

    // Draws the picture from the top-left corner, at natural size or, with
    // Proportional, scaled down to fit; nothing without one, so the
    // parent's background shows.
    void Paint(TCanvas& Canvas) override;
    // An image of its picture's size; its description says whether it
    // shows one, in the program's language: "Brak obrazu" (no picture) or
    // the picture's size, "157 × 200 pikseli". Its name is its caption's,
    // which the window's description finds (AccessibleWindow).
    void DescribeAccessible(accessible::Node& Node) const override;

    std::string_view ClassName() const override { return "TImage"; }

private:
    // What Paint draws: the picture's graphic, or its copy scaled to fit,
    // which is made once for each change of the picture or of the
    // control's size, not at every paint.
    TGraphic* ShownGraphic();

    std::unique_ptr<TPicture> picture_;
    std::unique_ptr<TBitmap> scaled_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
    bool proportional_ = false;
};
