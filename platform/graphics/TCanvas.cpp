/*
 * Draws through a device context that a derived class supplies through CreateHandle and SetHandle.
 * A drawing call gets the context on demand and draws between the Changing and Changed notices.
 * Fonts are made late: a change to the font only sets a flag, and RequireFont makes the new handle
 * at the next text call.
 */
#include "platform/graphics/TCanvas.h"

#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/graphics/TGraphic.h"

TCanvas::TCanvas()
{
    // This takes the font's one OnChange handler. Replacing it through Font() would leave the
    // canvas drawing with an outdated font.
    font_.OnChange = [this](TObject*) { fontChanged_ = true; };
}

TCanvas::~TCanvas()
{
    SetHandle(HDC{});
    if (fontHandle_) {
        DeleteObject(fontHandle_);
    }
}

void TCanvas::SetHandle(HDC handle)
{
    // Setting the same handle again leaves the selected font and the pixel window as they are.
    if (handle != context_.get()) {
        context_ = ScopedDeviceContext::borrow(handle);
        pixels_ = PixelWindow(handle);
    }
}

void TCanvas::RefreshPixels()
{
    // Getting the context can replace pixels_ through SetHandle, so the refresh has to come
    // second.
    RequiredHandle();
    pixels_.refresh();
}

void TCanvas::AcquireHandle()
{
    CreateHandle();
    if (!context_) {
        throw EInvalidOperation("Canvas does not allow drawing");
    }
}

void TCanvas::FillRect(const TRect& Rect)
{
    Changing();
    ::FillRect(RequiredHandle(), Rect, ColorToRGB(brush_.Color));
    Changed();
}

void TCanvas::RequireFont()
{
    if (fontChanged_ || !fontHandle_) {
        LOGFONT description;
        description.lfHeight = font_.Height();
        description.lfWidth = 0;
        description.lfWeight = font_.HasStyle(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
        description.lfItalic = font_.HasStyle(TFontStyle::fsItalic);
        description.lfCharSet = font_.Charset();
        description.lfFaceName = font_.Name();
        const HFONT made = CreateFontIndirect(description);
        // The flag is still set when this raises, so the next text call tries again.
        if (!made) {
            throw EOutOfResources("Out of system resources: no font " + font_.Name());
        }
        // Selected first, so that the font it replaces is free to go.
        context_.select(made);
        if (fontHandle_) {
            DeleteObject(fontHandle_);
        }
        fontHandle_ = made;
        fontChanged_ = false;
    }
    // Needed for an unchanged font too, as the context may have been replaced since the font was
    // last selected.
    context_.select(fontHandle_);
}

void TCanvas::PrepareText(HDC dc)
{
    RequireFont();
    SetTextColor(dc, ColorToRGB(font_.Color()));
    SetBkColor(dc, ColorToRGB(brush_.Color));
    SetBkMode(dc, brush_.Style == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE);
}

void TCanvas::TextOut(int X, int Y, std::string_view Text)
{
    Changing();
    const HDC dc = RequiredHandle();
    PrepareText(dc);
    ::TextOut(dc, X, Y, Text);
    Changed();
}

int TCanvas::TextRect(TRect& Rect, std::string_view Text, unsigned Format)
{
    const HDC dc = RequiredHandle();
    PrepareText(dc);
    // Measuring changes no pixels, so it gives no notices, and a bitmap that shares its image is
    // not made to copy it.
    if ((Format & DT_CALCRECT) != 0) {
        return DrawText(dc, Text, Rect, Format);
    }
    Changing();
    const int height = DrawText(dc, Text, Rect, Format);
    Changed();
    return height;
}

SIZE TCanvas::TextExtent(std::string_view Text)
{
    const HDC dc = RequiredHandle();
    RequireFont();
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, Text, size);
    return size;
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic)
{
    if (Graphic == nullptr || Graphic->Empty()) {
        return;
    }
    Changing();
    // A 30 x 20 graphic at (5, 7) gets the rectangle 5, 7, 35, 27.
    Graphic->Draw(*this, TRect{X, Y, X + Graphic->Width(), Y + Graphic->Height()});
    Changed();
}

void TCanvas::Changing()
{
    if (OnChanging) {
        OnChanging(this);
    }
}

void TCanvas::Changed()
{
    if (OnChange) {
        OnChange(this);
    }
}
