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

protected:
    void PaintWindow(TCanvas& Canvas) override;
    void MouseDown(int X, int Y) override;
    void MouseMove(int X, int Y) override;
    void MouseUp(int X, int Y) override;
    bool KeyDown(unsigned Key) override;
    bool KeyUp(unsigned Key) override;
    LRESULT WndProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    void setPressed(bool pressed);

    // The look while the mouse holds the button or Space is down.
    bool pressed_ = false;
    bool mouseTracking_ = false;
    bool spaceDown_ = false;
    bool default_ = false;
    bool cancel_ = false;
};
