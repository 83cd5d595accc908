#include "platform/controls/TImage.h"

#include "platform/classes/TMemoryStream.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"

namespace {

using Binder = const FormBinder&;

const PropertyInfo properties[] = {
    {"Picture.Data",
     [](TPersistent& o, const FormValue& v, Binder) {
         TMemoryStream stream = TMemoryStream::View(v.asBinary());
         as<TImage>(o).Picture()->ReadData(stream);
     }},
    {"Stretch",
     [](TPersistent& o, const FormValue& v, Binder) { as<TImage>(o).SetStretch(v.asBoolean()); }},
    {"Center",
     [](TPersistent& o, const FormValue& v, Binder) { as<TImage>(o).SetCenter(v.asBoolean()); }},
    {"Transparent", [](TPersistent& o, const FormValue& v,
                       Binder) { as<TImage>(o).SetTransparent(v.asBoolean()); }},
    {"AutoSize",
     [](TPersistent& o, const FormValue& v, Binder) { as<TImage>(o).SetAutoSize(v.asBoolean()); }},
};

} // namespace

const ClassInfo& TImage::classInfo()
{
    static const ClassInfo info{"TImage", &TControl::classInfo(),
                                [](TComponent* owner) -> TComponent* { return new TImage(owner); },
                                properties};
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
