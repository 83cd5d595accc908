#pragma once

#include "platform/controls/TControl.h"
#include "platform/user/WindowSystem.h"

#include <vector>

class TCanvas;

// A control with a window of its own, which may hold other controls. Its
// child controls are kept in the order they were placed in it, which is
// the order they are painted in; windowed children lie over the others.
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

    // The window, made (with its children's) on first use. Raises
    // EOutOfResources when it cannot be made.
    HWND Handle();
    bool HandleAllocated() const { return static_cast<bool>(handle_); }
    // The window if it has been made, null otherwise; makes none.
    HWND AllocatedHandle() const { return handle_; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Invalidate() override;
    // Invalidates an area of the client, in client coordinates.
    void InvalidateArea(const RECT& area);

    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

    // Focusable when it can take the focus, and Focused while it has it.
    void DescribeAccessible(accessible::Node& Node) const override;

    std::string_view ClassName() const override { return "TWinControl"; }

protected:
    // How the window is made: a child window at the control's bounds by
    // default; a form makes a top-level window.
    virtual WindowParams CreateParams();
    virtual void CreateHandle();
    void DestroyHandle();

    // Every message of the window comes here first. An exception of the
    // platform's family raised while handling one is shown in the error box
    // and the message counts as handled.
    virtual LRESULT WndProc(unsigned message, WPARAM wParam, LPARAM lParam);
    // Paints the window's own area (background, say) before its graphic
    // controls are painted over it.
    virtual void PaintWindow(TCanvas& /*Canvas*/) {}

    virtual void MouseDown(int /*X*/, int /*Y*/) {}
    virtual void MouseMove(int /*X*/, int /*Y*/) {}
    virtual void MouseUp(int /*X*/, int /*Y*/) {}
    // Returns whether the key was used.
    virtual bool KeyDown(unsigned /*Key*/) { return false; }
    virtual bool KeyUp(unsigned /*Key*/) { return false; }
    virtual void FocusChanged() { Invalidate(); }

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    LRESULT HandleMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    void PaintHandler();
    void PaintControls(TCanvas& canvas, HDC dc, const RECT& paintArea);

    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    HWND handle_;
};
