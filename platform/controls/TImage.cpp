#include "platform/controls/TImage.h"

#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"

namespace {

const PropertyInfo properties[] = {
    property<&TImage::Picture, &TPicture::ReadData>("Picture.Data"),
    property<&TImage::SetStretch>("Stretch"),
    property<&TImage::SetCenter>("Center"),
    property<&TImage::SetTransparent>("Transparent"),
    property<&TImage::SetAutoSize>("AutoSize"),
};

} // namespace

const ClassInfo& TImage::classInfo()
{
    static const ClassInfo info{"TImage", &TControl::classInfo(), createOwned<TImage>, properties};
    return info;
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>())
{
    SetWidth(105);
    SetHeight(105);
    picture_->OnChange = [this](TObject*) { Invalidate(); };
}

void TImage::Paint(TCanvas& Canvas)
{
    Canvas.Draw(0, 0, picture_->Graphic());
}

TImage::~TImage() = default;
