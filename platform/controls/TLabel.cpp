#include "platform/controls/TLabel.h"

#include "platform/classes/TComponent.h"
#include "platform/controls/TextMeasure.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/graphics/TCanvas.h"

namespace {

const PropertyInfo properties[] = {
    property<&TLabel::SetAlignment>("Alignment"),
    property<&TLabel::SetAutoSize>("AutoSize"),
    property<&TLabel::SetTransparent>("Transparent"),
    property<&TLabel::SetWordWrap>("WordWrap"),
};

} // namespace

const ClassInfo& TLabel::classInfo()
{
    static const ClassInfo info{"TLabel", &TControl::classInfo(), createOwned<TLabel>, properties};
    return info;
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetWidth(65);
    SetHeight(17);
}

void TLabel::SetAlignment(TAlignment Value)
{
    if (Value != alignment_) {
        alignment_ = Value;
        Invalidate();
    }
}

void TLabel::SetAutoSize(bool Value)
{
    autoSize_ = Value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool Value)
{
    if (Value != transparent_) {
        transparent_ = Value;
        Invalidate();
    }
}

// The lines break elsewhere, so the text is drawn anew even where the size
// stays.
void TLabel::SetWordWrap(bool Value)
{
    if (Value != wordWrap_) {
        wordWrap_ = Value;
        Invalidate();
    }
    AdjustBounds();
}

unsigned TLabel::TextFormat() const
{
    unsigned format = wordWrap_ ? DT_WORDBREAK : 0;
    if (alignment_ == TAlignment::taCenter) {
        format |= DT_CENTER;
    } else if (alignment_ == TAlignment::taRightJustify) {
        format |= DT_RIGHT;
    }
    return format;
}

void TLabel::Paint(TCanvas& Canvas)
{
    RECT area{0, 0, Width(), Height()};
    if (!transparent_) {
        Canvas.Brush().Color = Color();
        Canvas.Brush().Style = TBrushStyle::bsSolid;
        Canvas.FillRect(area);
    }
    Canvas.Brush().Style = TBrushStyle::bsClear;
    Canvas.TextRect(area, Caption(), TextFormat());
}

void TLabel::DescribeAccessible(accessible::Node& Node) const
{
    TGraphicControl::DescribeAccessible(Node);
    Node.role = accessible::Role::StaticText;
    Node.name = CaptionUtf8();
    if (wordWrap_) {
        Node.states |= accessible::MultiLine;
    }
}

void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::ScaleBy(int M, int D)
{
    TGraphicControl::ScaleBy(M, D);
    AdjustBounds();
}

void TLabel::CaptionChanged()
{
    AdjustBounds();
    TGraphicControl::CaptionChanged();
}

void TLabel::FontChanged()
{
    AdjustBounds();
    TGraphicControl::FontChanged();
}

bool TLabel::HoldsContentScaledBy(int M, int D) const
{
    // A label that sizes itself always holds its text; one on a single line
    // of fixed width may be meant to cut it short.
    if (autoSize_ || !wordWrap_ || Caption().empty()) {
        return true;
    }
    const RECT bounds = ScaledBounds(M, D);
    TFont font;
    font.Assign(&Font());
    font.SetHeight(ScaledFontHeight(M, D));
    const RECT needed = MeasureText(font, bounds.right - bounds.left);
    return needed.right <= bounds.right - bounds.left &&
           needed.bottom <= bounds.bottom - bounds.top;
}

RECT TLabel::MeasureText(const TFont& font, int width) const
{
    // An empty caption is as high as a line of text.
    return TextMeasure::layout(font, Caption().empty() ? std::string_view(" ") : Caption(),
                               wordWrap_ ? width : 0, TextFormat());
}

void TLabel::AdjustBounds()
{
    // Only once the stream is read: until then the font and the caption may
    // still change.
    if (!autoSize_ || Loading()) {
        return;
    }
    const RECT area = MeasureText(Font(), Width());
    SetBounds(Left(), Top(), wordWrap_ ? Width() : area.right - area.left, area.bottom - area.top);
}
