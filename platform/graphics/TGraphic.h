#pragma once

#include "platform/classes/TNotifyEvent.h"
#include "platform/classes/TPersistent.h"

class TCanvas;
class TStream;
struct RECT;

// The base of the picture formats a TPicture can hold.
class TGraphic : public TPersistent {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    virtual bool Empty() const = 0;

    // Draws the graphic into the rectangle of the canvas.
    virtual void Draw(TCanvas& Canvas, const RECT& Rect) = 0;

    virtual void LoadFromStream(TStream& Stream) = 0;
    // Reads the graphic's part of a picture record, the data after the
    // class name.
    virtual void ReadData(TStream& Stream) { LoadFromStream(Stream); }

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);

    // Told after every change of size or pixels.
    TNotifyEvent OnChange;

    std::string_view ClassName() const override { return "TGraphic"; }

protected:
    void Changed();

private:
    bool transparent_ = false;
};
