#include "platform/controls/TImage.h"

#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TGraphic.h"
#include "platform/graphics/TPicture.h"

#include <string>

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
    picture_->OnChange = [this](TObject*) {
        Invalidate();
        AccessibleChanged(accessible::Change::Content);
    };
}

void TImage::DescribeAccessible(accessible::Node& Node) const
{
    TGraphicControl::DescribeAccessible(Node);
    Node.role = accessible::Role::Image;
    const TGraphic* graphic = picture_->Graphic();
    if (graphic == nullptr || graphic->Empty()) {
        Node.description = "Brak obrazu";
        return;
    }
    Node.imageWidth = graphic->Width();
    Node.imageHeight = graphic->Height();
    Node.description = std::to_string(Node.imageWidth) + " \u00D7 " +
                       std::to_string(Node.imageHeight) + " pikseli";
}

void TImage::Paint(TCanvas& Canvas)
{
    Canvas.Draw(0, 0, picture_->Graphic());
}

TImage::~TImage() = default;
