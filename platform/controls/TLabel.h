#pragma once

#include "platform/controls/TGraphicControl.h"

// A caption drawn in its parent's client area. By default it sizes itself
// to its text and paints its background; Transparent leaves the background
// alone, WordWrap breaks the text between words to fit the width.
class TLabel final : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);

    static const ClassInfo& classInfo();

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);

    void Paint(TCanvas& Canvas) override;
    // Static text, its caption the name.
    void DescribeAccessible(accessible::Node& Node) const override;
    void Loaded() override;
    // Scales the position in proportion; an auto-sized label then fits its
    // text again, which need not scale in proportion.
    void ScaleBy(int M, int D) override;
    // A word-wrapped label of fixed size holds its text when every line of
    // it fits.
    bool HoldsContentScaledBy(int M, int D) const override;

    std::string_view ClassName() const override { return "TLabel"; }

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    unsigned TextFormat() const;
    // The rectangle the caption needs in a font, as wide as width where the
    // text is broken into lines.
    RECT MeasureText(const TFont& font, int width) const;
    // Sizes an auto-sized label to its text in its font.
    void AdjustBounds();

    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool autoSize_ = true;
    bool transparent_ = false;
    bool wordWrap_ = false;
};
