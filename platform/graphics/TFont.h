#pragma once

#include "platform/classes/FormValue.h"
#include "platform/classes/TNotifyEvent.h"
#include "platform/classes/TPersistent.h"
#include "platform/gdi/Text.h"
#include "platform/graphics/TColor.h"

#include <cstdint>
#include <string>

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = unsigned; // bit 1 << style

// The character set constants are the text layer's.
using TFontCharset = std::uint8_t;

extern const IdentifierValue<TFontStyle> fontStyleNames[4];
extern const IdentifierValue<int> charsetNames[3];

// A font as a control describes it: the face, its character height in
// pixels (negative: without internal leading), style, colour and
// character set. Drawing turns it into a font handle.
class TFont final : public TPersistent {
public:
    void Assign(const TPersistent* Source) override;

    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset Value);
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    int Height() const { return height_; }
    void SetHeight(int Value);
    const std::string& Name() const { return name_; }
    void SetName(std::string Value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles Value);
    bool HasStyle(TFontStyle style) const
    {
        return (style_ & 1u << static_cast<unsigned>(style)) != 0;
    }

    TNotifyEvent OnChange;

    std::string_view ClassName() const override { return "TFont"; }

private:
    void Changed();

    TFontCharset charset_ = DEFAULT_CHARSET;
    TColor color_ = clWindowText;
    int height_ = -11;
    std::string name_ = "Tahoma";
    TFontStyles style_ = 0;
};
