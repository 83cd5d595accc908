#include "platform/controls/TForm.h"

#include "platform/classes/Exception.h"
#include "platform/classes/Resources.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/classes/TReader.h"
#include "platform/controls/StandardClasses.h"

#include <cctype>

namespace {

using Binder = const FormBinder&;

const PropertyInfo properties[] = {
    {"BorderStyle",
     [](TPersistent& o, const FormValue& v, Binder) {
         as<TForm>(o).SetBorderStyle(v.asIdentifier(borderStyleNames));
     }},
    {"ClientWidth",
     [](TPersistent& o, const FormValue& v, Binder) { as<TForm>(o).SetClientWidth(v.asInteger()); }},
    {"ClientHeight",
     [](TPersistent& o, const FormValue& v, Binder) { as<TForm>(o).SetClientHeight(v.asInteger()); }},
    {"HorzScrollBar.Visible",
     [](TPersistent& o, const FormValue& v, Binder) {
         as<TForm>(o).HorzScrollBar().SetVisible(v.asBoolean());
     }},
    {"VertScrollBar.Visible",
     [](TPersistent& o, const FormValue& v, Binder) {
         as<TForm>(o).VertScrollBar().SetVisible(v.asBoolean());
     }},
    {"OldCreateOrder",
     [](TPersistent& o, const FormValue& v, Binder) {
         as<TForm>(o).SetOldCreateOrder(v.asBoolean());
     }},
    {"PixelsPerInch",
     [](TPersistent& o, const FormValue& v, Binder) { as<TForm>(o).SetPixelsPerInch(v.asInteger()); }},
    {"TextHeight",
     [](TPersistent& o, const FormValue& v, Binder) { as<TForm>(o).SetTextHeight(v.asInteger()); }},
    {"Position",
     [](TPersistent& o, const FormValue& v, Binder) {
         as<TForm>(o).SetPosition(v.asIdentifier(positionNames));
     }},
    {"Scaled",
     [](TPersistent& o, const FormValue& v, Binder) { as<TForm>(o).SetScaled(v.asBoolean()); }},
};

std::string resourceNameOf(std::string_view className)
{
    std::string name(className);
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

} // namespace

const ClassInfo& TForm::classInfo()
{
    static const ClassInfo info{"TForm", &TWinControl::classInfo(), nullptr, properties};
    return info;
}

TForm::TForm(TComponent* AOwner, const PublishedInterface& published) : TWinControl(AOwner)
{
    SetParentColor(false);
    SetParentFont(false);
    RegisterStandardClasses();
    const std::string resourceName = resourceNameOf(published.rootClass->name);
    const ResourceEntry* resource = FindResource(resourceName, RT_RCDATA);
    if (resource == nullptr) {
        throw EResNotFound("Resource " + resourceName + " not found");
    }
    TMemoryStream stream = TMemoryStream::View(resource->bytes);
    TReader(stream, *this, published).ReadRootComponent();
}

TForm::~TForm() = default;
