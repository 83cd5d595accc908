/*
 * Keeps the transparency flag and passes each real change on to OnChange.
 */
#include "platform/graphics/TGraphic.h"

void TGraphic::SetTransparent(bool Value)
{
    if (Value != transparent_) {
        transparent_ = Value;
        Changed();
    }
}

void TGraphic::Changed()
{
    if (OnChange) {
        OnChange(this);
    }
}
