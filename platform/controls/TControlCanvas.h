#pragma once

#include "platform/graphics/TCanvas.h"

// A canvas over a context that someone else made and releases: the paint
// context of a window. It lets go of the context, and of the font it
// selected there, before the context goes.
class TControlCanvas final : public TCanvas {
public:
    explicit TControlCanvas(HDC dc) { SetHandle(dc); }
    ~TControlCanvas() override { SetHandle(HDC{}); }

    std::string_view ClassName() const override { return "TControlCanvas"; }
};
