#include "platform/graphics/TCanvas.h"

#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"

TCanvas::~TCanvas() = default;

void TCanvas::AcquireHandle()
{
    CreateHandle();
    if (!handle_) {
        throw EInvalidOperation("Canvas does not allow drawing");
    }
}

TColor TCanvas::GetPixel(int X, int Y)
{
    return static_cast<TColor>(::GetPixel(RequiredHandle(), X, Y));
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    Changing();
    ::SetPixel(RequiredHandle(), X, Y, ColorToRGB(Color));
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
