#pragma once

#include "platform/controls/TControl.h"

// A control without a window of its own, drawn by its parent in its
// parent's client area.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

    std::string_view ClassName() const override { return "TGraphicControl"; }
};
