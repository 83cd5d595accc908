#pragma once

#include "platform/classes/TNotifyEvent.h"
#include "platform/classes/TPersistent.h"

#include <filesystem>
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

    // Null empties the picture and reports the change; no other source is
    // taken (EConvertError).
    void Assign(const TPersistent* Source) override;

    int Width() const;
    int Height() const;

    // Reads a picture record: the graphic's class name as a short string,
    // then that graphic's own data. A class name that names no graphic class
    // leaves the picture empty.
    void ReadData(TStream& Stream);

    // Reads a BMP, PNG or JPEG file into a new TBitmap, which replaces what
    // the picture holds, and reports the change. The format is told by the
    // file's first bytes. On failure (EFOpenError, EInvalidGraphic,
    // EOutOfResources, each naming the file and why) the picture keeps
    // what it had.
    void LoadFromFile(const std::filesystem::path& FileName);

    TNotifyEvent OnChange;

    std::string_view ClassName() const override { return "TPicture"; }

private:
    void TakeGraphic(std::unique_ptr<TGraphic> graphic);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};
