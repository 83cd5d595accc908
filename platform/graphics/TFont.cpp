/*
 * Keeps a font's description and reports changes to it. The setters and Assign store first and
 * then call OnChange, even when the value is the same, so a listener reads the new state.
 */
#include "platform/graphics/TFont.h"

const IdentifierValue<TFontStyle> fontStyleNames[4] = {
    {"fsBold", TFontStyle::fsBold},
    {"fsItalic", TFontStyle::fsItalic},
    {"fsUnderline", TFontStyle::fsUnderline},
    {"fsStrikeOut", TFontStyle::fsStrikeOut},
};

const IdentifierValue<int> charsetNames[3] = {
    {"ANSI_CHARSET", ANSI_CHARSET},
    {"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
};

void TFont::Assign(const TPersistent* Source)
{
    // OnChange is left out of the copy, so each font keeps its own listener, which hears once for
    // all five fields. A null or foreign source falls through to the base class.
    if (const auto* font = dynamic_cast<const TFont*>(Source)) {
        charset_ = font->charset_;
        color_ = font->color_;
        height_ = font->height_;
        name_ = font->name_;
        style_ = font->style_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TFont::SetCharset(TFontCharset Value)
{
    charset_ = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    color_ = Value;
    Changed();
}

void TFont::SetHeight(int Value)
{
    height_ = Value;
    Changed();
}

void TFont::SetName(std::string Value)
{
    name_ = std::move(Value);
    Changed();
}

void TFont::SetStyle(TFontStyles Value)
{
    style_ = Value;
    Changed();
}

void TFont::Changed()
{
    if (OnChange) {
        OnChange(this);
    }
}
