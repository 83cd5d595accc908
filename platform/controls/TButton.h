#pragma once

#include "platform/controls/TWinControl.h"

// A push button. It can take the keyboard focus; a click, by mouse or by
// Space or Enter while it has the focus, calls OnClick. So does its one
// accessible action, "press", and BM_CLICK, which that action posts.
inline constexpr unsigned BM_CLICK = 0x00F5;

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

    // A push button, named by its caption; Default where Enter presses it:
    // when it is the window's default button, or while it has the focus.
    void DescribeAccessible(accessible::Node& Node) const override;
    // "press": clicks the button as Space would, once the message loop gets
    // to it, so that the caller is answered first and whatever the click
    // raises is shown in the error box like any click's. Refused while the
    // button takes no input.
    bool DoAccessibleAction(std::size_t Index) override;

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
