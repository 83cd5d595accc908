/*
 * Shows a picture at the top-left corner of the control, shrunk in proportion when asked to and
 * when it is too large. Each paint asks ShownGraphic what to draw: the picture itself or a scaled
 * bitmap kept in scaled_ between paints. That copy is made on demand and dropped when the picture
 * or the Proportional setting changes.
 */
#include "platform/controls/TImage.h"

#include "platform/classes/Exception.h"
#include "platform/graphics/PictureScaling.h"
#include "platform/graphics/TBitmap.h"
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
    property<&TImage::SetProportional>("Proportional"),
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
    // The copy is later checked by size only, so without this reset a new picture of equal
    // proportions could be drawn with the old one's pixels.
    picture_->OnChange = [this](TObject*) {
        scaled_.reset();
        Invalidate();
        AccessibleChanged(accessible::Change::Content);
    };
}

TImage::~TImage() = default;

void TImage::SetProportional(bool Value)
{
    if (Value == proportional_) {
        return;
    }
    proportional_ = Value;
    scaled_.reset();
    Invalidate();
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
    // The size told is the picture's own, even while a smaller copy is on screen.
    Node.imageWidth = graphic->Width();
    Node.imageHeight = graphic->Height();
    Node.description = std::to_string(Node.imageWidth) + " \u00D7 " +
                       std::to_string(Node.imageHeight) + " pikseli";
}

void TImage::Paint(TCanvas& Canvas)
{
    Canvas.Draw(0, 0, ShownGraphic());
}

// The result stays owned by picture_ or scaled_, and is null when the picture has no graphic. One
// side too long is enough to scale: in a 105 by 105 control, a 100 by 80 picture is returned as it
// is, a 210 by 80 one goes on.
TGraphic* TImage::ShownGraphic()
{
    TGraphic* graphic = picture_->Graphic();
    if (!proportional_ || graphic == nullptr || graphic->Empty() ||
        (graphic->Width() <= Width() && graphic->Height() <= Height())) {
        return graphic;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(graphic);
    const ScaledSize size = sizeToFit(graphic->Width(), graphic->Height(), Width(), Height());
    // Graphics other than bitmaps are drawn unscaled.
    if (bitmap == nullptr || size.width == 0) {
        return graphic;
    }
    // The control's size changes with the layout's scaling, so the copy is
    // made again when it no longer has the size that fits.
    if (!scaled_ || scaled_->Width() != size.width || scaled_->Height() != size.height) {
        try {
            scaled_ = ScaleBitmap(*bitmap, size.width, size.height);
        } catch (const EOutOfResources&) {
            // No room for the copy: the picture is drawn clipped, as it
            // would be without Proportional, rather than not at all; the
            // next paint tries again.
            scaled_.reset();
            return graphic;
        }
    }
    return scaled_.get();
}
