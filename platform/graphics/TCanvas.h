#pragma once

#include "platform/classes/TNotifyEvent.h"
#include "platform/classes/TPersistent.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelWindow.h"
#include "platform/gdi/ScopedDeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/graphics/TColor.h"
#include "platform/graphics/TFont.h"

#include <string_view>

class TGraphic;
using TRect = RECT;

// What fills areas: a solid colour, or nothing (bsClear), which leaves
// the background under text alone.
enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// A drawing surface over a device context. The context is obtained when it
// is first needed; a canvas that cannot get one raises EInvalidOperation.
// Every drawing call reports Changing before it draws and Changed after.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    HDC Handle() { return RequiredHandle(); }
    bool HandleAllocated() const { return static_cast<bool>(context_); }

    // The pixel at (X, Y) as a colour value; CLR_INVALID (-1) outside the
    // surface. Inline, like the calls beneath: the click makes three of
    // these for every pixel.
    TColor GetPixel(int X, int Y) { return static_cast<TColor>(RequiredPixels().getPixel(X, Y)); }
    // Sets the pixel at (X, Y), after converting Color with ColorToRGB.
    void SetPixel(int X, int Y, TColor Color)
    {
        Changing();
        WritePixel(X, Y, Color);
        Changed();
    }

    TFont& Font() { return font_; }
    TBrush& Brush() { return brush_; }

    // Fills with the brush colour.
    void FillRect(const TRect& Rect);
    // Draws text in the font, its cell's top-left at (X, Y), over the brush
    // colour or, with a clear brush, over what is there.
    void TextOut(int X, int Y, std::string_view Text);
    // Draws text laid out in a rectangle, with the text format flags of
    // DrawText; with DT_CALCRECT it only measures, adjusting Rect.
    int TextRect(TRect& Rect, std::string_view Text, unsigned Format);
    // The size of the text in the font.
    SIZE TextExtent(std::string_view Text);
    int TextWidth(std::string_view Text) { return TextExtent(Text).cx; }
    int TextHeight(std::string_view Text) { return TextExtent(Text).cy; }
    // Draws a graphic at its natural size, its top-left at (X, Y).
    void Draw(int X, int Y, TGraphic* Graphic);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    std::string_view ClassName() const override { return "TCanvas"; }

protected:
    // Makes the device context, or leaves the canvas without one.
    virtual void CreateHandle() {}
    virtual void Changing();
    virtual void Changed();

    void SetHandle(HDC handle);
    // Whether anyone listens to this canvas's notices.
    bool Listened() const { return OnChanging || OnChange; }
    // The pixel write of SetPixel, between its notices.
    void WritePixel(int X, int Y, TColor Color)
    {
        RequiredPixels().setPixel(X, Y, ColorToRGB(Color));
    }

private:
    HDC RequiredHandle()
    {
        if (!context_) {
            AcquireHandle();
        }
        return context_.get();
    }
    // The pixels of the context as the pixel calls reach them: taken again
    // only after something has happened that could move them, which one
    // compare tells. A canvas without a context has a window that is never
    // current, so the first pixel call gets the context.
    const PixelWindow& RequiredPixels()
    {
        if (!pixels_.current()) [[unlikely]] {
            RefreshPixels();
        }
        return pixels_;
    }
    void RefreshPixels();
    void AcquireHandle();
    // Selects the font's handle, made anew after the font changes.
    void RequireFont();
    void PrepareText(HDC dc);

    // The context drawn on, which stays its maker's: the font the canvas
    // selects into it is put back when the canvas lets go of it.
    ScopedDeviceContext context_;
    PixelWindow pixels_;
    TFont font_;
    TBrush brush_;
    HFONT fontHandle_;
    bool fontChanged_ = true;
};
