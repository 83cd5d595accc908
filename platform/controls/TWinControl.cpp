#include "platform/controls/TWinControl.h"

#include <algorithm>

namespace {

using Binder = const FormBinder&;

const PropertyInfo properties[] = {
    {"TabOrder",
     [](TPersistent& o, const FormValue& v, Binder) { as<TWinControl>(o).SetTabOrder(v.asInteger()); }},
    {"TabStop",
     [](TPersistent& o, const FormValue& v, Binder) { as<TWinControl>(o).SetTabStop(v.asBoolean()); }},
};

} // namespace

const ClassInfo& TWinControl::classInfo()
{
    static const ClassInfo info{"TWinControl", &TControl::classInfo(), nullptr, properties};
    return info;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // The children outlive this part of the object while the owner destroys
    // them, so they must no longer point here.
    for (TControl* control : controls_) {
        control->parent_ = nullptr;
    }
}

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
    control->parent_ = this;
}

void TWinControl::RemoveControl(TControl* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    control->parent_ = nullptr;
}
