/*
 * Shows an error text in a dialog sized to fit it. The constructor sets the font before measuring,
 * because the text rectangle, the client size, the position and the button's place all follow from
 * that measurement. PaintWindow later draws the same text with the same break and prefix flags
 * into the stored rectangle, so the lines fall where they were measured.
 */
#include "platform/controls/TMessageForm.h"

#include "platform/controls/StylePainter.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TextMeasure.h"
#include "platform/gdi/CodePage.h"
#include "platform/gdi/Text.h"
#include "platform/graphics/TCanvas.h"

#include <algorithm>

namespace {

constexpr int margin = 12;
constexpr int signSize = 32;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;

} // namespace

TMessageForm::TMessageForm(TComponent* AOwner, const std::string& caption, const std::string& text)
    : TForm(AOwner, CreateNewTag{}), text_(text)
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetCaption(caption);
    OwnFont().SetName("Century Gothic");
    OwnFont().SetHeight(-11);
    OwnFont().SetCharset(EASTEUROPE_CHARSET);

    // The box is sized around its text.
    const RECT measured =
        TextMeasure::layout(Font(), text_, maxTextWidth, DT_WORDBREAK | DT_NOPREFIX);
    const int textLeft = margin + signSize + margin;
    const int textHeight = std::max(measured.bottom, signSize);
    textRect_ = RECT{textLeft, margin + (textHeight - measured.bottom) / 2,
                     textLeft + measured.right, margin + (textHeight + measured.bottom) / 2};
    // The floor of 75 + 24 = 99 counts only for text narrower than 31 pixels, as the sign and the
    // margins already take 68.
    const int width = std::max(textLeft + measured.right + margin, buttonWidth + 2 * margin);
    const int height = margin + textHeight + margin + buttonHeight + margin;
    SetClientWidth(width);
    SetClientHeight(height);
    // Over the middle of the main window, where the user is looking.
    int left = 200;
    int top = 200;
    if (const TForm* main = Application->MainForm()) {
        left = main->Left() + (main->ClientWidth() - width) / 2;
        top = main->Top() + (main->ClientHeight() - height) / 2;
    }
    // A main window smaller than the box, or one close to the left or top edge, can give a
    // negative corner, which is raised to 0.
    SetBounds(std::max(left, 0), std::max(top, 0), width, height);

    auto* okButton = new TButton(this);
    okButton->SetParent(this);
    okButton->SetCaption("OK");
    okButton->SetDefault(true);
    okButton->SetCancel(true);
    okButton->SetTabOrder(0);
    okButton->SetBounds((width - buttonWidth) / 2, height - margin - buttonHeight, buttonWidth,
                        buttonHeight);
    okButton->OnClick = [this](TObject*) { SetModalResult(TModalResult::mrOk); };
}

void TMessageForm::DescribeAccessible(accessible::Node& Node) const
{
    TForm::DescribeAccessible(Node);
    Node.role = accessible::Role::Alert;
    // text_ holds bytes in the code page of the font's charset, so that charset picks the decoder.
    Node.description = CodePage::forCharSet(Font().Charset()).toUtf8(text_);
}

void TMessageForm::PaintWindow(TCanvas& Canvas)
{
    TForm::PaintWindow(Canvas);
    StylePainter::drawErrorSign(Canvas, margin, margin);
    RECT area = textRect_;
    Canvas.Brush().Style = TBrushStyle::bsClear;
    Canvas.TextRect(area, text_, DT_WORDBREAK | DT_NOPREFIX);
}
