#pragma once

#include "platform/controls/TControl.h"

#include <vector>

// A control that holds other controls. Its child controls are kept in the
// order they were placed in it, which is the order they are painted in.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    static const ClassInfo& classInfo();

    std::size_t ControlCount() const { return controls_.size(); }
    TControl* Controls(std::size_t Index) const { return controls_.at(Index); }

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int Value) { tabOrder_ = Value; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool Value) { tabStop_ = Value; }

    std::string_view ClassName() const override { return "TWinControl"; }

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
    bool tabStop_ = false;
};
