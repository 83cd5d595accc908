#include "platform/controls/TButton.h"

namespace {

using Binder = const FormBinder&;

const PropertyInfo properties[] = {
    {"OnClick",
     [](TPersistent& o, const FormValue& v, Binder binder) {
         as<TButton>(o).OnClick = binder.method(v.asIdentifier());
     }},
    {"Default",
     [](TPersistent& o, const FormValue& v, Binder) { as<TButton>(o).SetDefault(v.asBoolean()); }},
    {"Cancel",
     [](TPersistent& o, const FormValue& v, Binder) { as<TButton>(o).SetCancel(v.asBoolean()); }},
};

} // namespace

const ClassInfo& TButton::classInfo()
{
    static const ClassInfo info{"TButton", &TWinControl::classInfo(),
                                [](TComponent* owner) -> TComponent* { return new TButton(owner); },
                                properties};
    return info;
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetWidth(75);
    SetHeight(25);
    SetTabStop(true);
}

void TButton::Click()
{
    if (OnClick) {
        OnClick(this);
    }
}
