/*
 * Owns one graphic and replaces it whole. A bitmap made on demand, read from a record or loaded
 * from a file goes through TakeGraphic, which ties the graphic's OnChange to the picture's own.
 * Changed follows each swap, so a listener finds the new graphic already in place.
 */
#include "platform/graphics/TPicture.h"

#include "platform/classes/TStream.h"
#include "platform/graphics/TBitmap.h"

#include <array>
#include <string>
#include <string_view>

namespace {

struct GraphicClass {
    std::string_view name;
    std::unique_ptr<TGraphic> (*create)();
};

// The graphic classes a picture record may name.
constexpr std::array graphicClasses = {
    GraphicClass{"TBitmap", [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); }},
};

// The match is exact, case included; null means no such class.
const GraphicClass* findGraphicClass(std::string_view name)
{
    for (const GraphicClass& graphicClass : graphicClasses) {
        if (graphicClass.name == name) {
            return &graphicClass;
        }
    }
    return nullptr;
}

} // namespace

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

TBitmap* TPicture::Bitmap()
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) {
        return bitmap;
    }
    auto bitmap = std::make_unique<TBitmap>();
    // Taken before the move, which leaves the unique_ptr null.
    TBitmap* result = bitmap.get();
    TakeGraphic(std::move(bitmap));
    Changed();
    return result;
}

void TPicture::Assign(const TPersistent* Source)
{
    if (Source != nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    TakeGraphic(nullptr);
    Changed();
}

int TPicture::Width() const
{
    return graphic_ ? graphic_->Width() : 0;
}

int TPicture::Height() const
{
    return graphic_ ? graphic_->Height() : 0;
}

void TPicture::ReadData(TStream& Stream)
{
    // The length byte allows 0 to 255 characters: 7 followed by "TBitmap" picks the bitmap entry.
    std::string name(Stream.ReadByte(), '\0');
    Stream.ReadBuffer(name.data(), name.size());
    const GraphicClass* graphicClass = findGraphicClass(name);
    if (graphicClass == nullptr) {
        // The stream stays just past the name; the graphic's data is not skipped.
        TakeGraphic(nullptr);
        Changed();
        return;
    }
    // Read fully before it replaces anything, so a damaged record leaves the
    // picture as it was.
    std::unique_ptr<TGraphic> graphic = graphicClass->create();
    graphic->ReadData(Stream);
    TakeGraphic(std::move(graphic));
    Changed();
}

void TPicture::LoadFromFile(const std::filesystem::path& FileName)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromFile(FileName);
    TakeGraphic(std::move(bitmap));
    Changed();
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> graphic)
{
    graphic_ = std::move(graphic);
    if (graphic_) {
        // Hooked only now, so changes made while loading stay unreported and the caller reports
        // the swap once. The handler captures this, so the picture must keep its address.
        graphic_->OnChange = [this](TObject*) { Changed(); };
    }
}

void TPicture::Changed()
{
    if (OnChange) {
        OnChange(this);
    }
}
