#pragma once

#include "platform/controls/TWinControl.h"

// A push button. It can take the keyboard focus; a click, by mouse or by
// Space or Enter while it has the focus, calls OnClick.
class TButton final : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    static const ClassInfo& classInfo();

    bool Default() const { return default_; }
    void SetDefault(bool Value) { default_ = Value; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool Value) { cancel_ = Value; }

    // Calls OnClick with this button as sender.
    void Click();

    TNotifyEvent OnClick;

    std::string_view ClassName() const override { return "TButton"; }

private:
    bool default_ = false;
    bool cancel_ = false;
};
