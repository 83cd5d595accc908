#pragma once

#include "platform/classes/TNotifyEvent.h"
#include "platform/classes/TPersistent.h"

#include <memory>

class TBitmap;
class TGraphic;
class TStream;

// Holds at most one graphic and reports every change of it, so that the
// control showing the picture can repaint.
class TPicture final : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const { return graphic_.get(); }
    // The picture's bitmap. A picture that holds no bitmap drops what it
    // holds, makes a new empty one and reports the change. The picture keeps
    // owning the bitmap.
    TBitmap* Bitmap();

    int Width() const;
    int Height() const;

    // Reads a picture record: the graphic's class name as a short string,
    // then that graphic's own data. A class name that names no graphic class
    // leaves the picture empty.
    void ReadData(TStream& Stream);

    TNotifyEvent OnChange;

    std::string_view ClassName() const override { return "TPicture"; }

private:
    void TakeGraphic(std::unique_ptr<TGraphic> graphic);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};
