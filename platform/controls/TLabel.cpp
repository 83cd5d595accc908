#include "platform/controls/TLabel.h"

namespace {

using Binder = const FormBinder&;

const PropertyInfo properties[] = {
    {"Alignment",
     [](TPersistent& o, const FormValue& v, Binder) {
         as<TLabel>(o).SetAlignment(v.asIdentifier(alignmentNames));
     }},
    {"AutoSize",
     [](TPersistent& o, const FormValue& v, Binder) { as<TLabel>(o).SetAutoSize(v.asBoolean()); }},
    {"Transparent",
     [](TPersistent& o, const FormValue& v, Binder) { as<TLabel>(o).SetTransparent(v.asBoolean()); }},
    {"WordWrap",
     [](TPersistent& o, const FormValue& v, Binder) { as<TLabel>(o).SetWordWrap(v.asBoolean()); }},
};

} // namespace

const ClassInfo& TLabel::classInfo()
{
    static const ClassInfo info{"TLabel", &TControl::classInfo(),
                                [](TComponent* owner) -> TComponent* { return new TLabel(owner); },
                                properties};
    return info;
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetWidth(65);
    SetHeight(17);
}
