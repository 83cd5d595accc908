#pragma once

#include "platform/classes/PublishedInterface.h"
#include "platform/controls/TControlScrollBar.h"
#include "platform/controls/TWinControl.h"
#include "platform/gdi/Text.h"

#include <optional>
#include <vector>

// A top-level window whose content is data: constructing a form reads the
// form resource named after its class (TForm1 reads "TFORM1"), which
// creates its controls, sets their properties and binds them and their
// events to the class's published members and handlers.
enum class TModalResult { mrNone, mrOk, mrCancel };

class TForm : public TWinControl {
public:
    TForm(TComponent* AOwner, const PublishedInterface& published);
    // A form built in code, without a form resource.
    struct CreateNewTag {};
    TForm(TComponent* AOwner, CreateNewTag);
    ~TForm() override;

    static const ClassInfo& classInfo();

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value) { borderStyle_ = Value; }
    int ClientWidth() const { return clientWidth_; }
    void SetClientWidth(int Value) { clientWidth_ = Value; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientHeight(int Value) { clientHeight_ = Value; }
    TControlScrollBar& HorzScrollBar() { return horzScrollBar_; }
    TControlScrollBar& VertScrollBar() { return vertScrollBar_; }
    bool OldCreateOrder() const { return oldCreateOrder_; }
    void SetOldCreateOrder(bool Value) { oldCreateOrder_ = Value; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int Value) { pixelsPerInch_ = Value; }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int Value) { textHeight_ = Value; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    bool Scaled() const { return scaled_; }
    void SetScaled(bool Value) { scaled_ = Value; }

    // Makes the window (hidden until now) and shows it.
    void Show();
    void Hide();
    // Closes the form: the main form ends the application, any other is
    // hidden (a modal one with mrCancel unless a result is set).
    void Close();
    // Shows the form with every other window disabled and runs messages
    // until it has a modal result or is closed.
    TModalResult ShowModal();
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }
    // The control that gets the keyboard focus when the form is activated:
    // the one that had it when the form was last deactivated, or else the
    // first one in tab order that can take it.
    TWinControl* ActiveControl();
    // Whether the form is the active window, the one the user works in.
    bool Active() const { return active_; }

    // A dialog or a frame by its border, named by its caption, with its
    // client area as its place; Active while it is the active window, Modal
    // while it shows modally.
    void DescribeAccessible(accessible::Node& Node) const override;

    void Loaded() override;

    std::string_view ClassName() const override { return "TForm"; }

protected:
    WindowParams CreateParams() override;
    LRESULT WndProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    // The caption is the window's title, which follows it.
    void CaptionChanged() override;
    void PaintWindow(TCanvas& Canvas) override;

private:
    // The layout as the form resource gives it, before any scaling. Every
    // scaling starts from it, so that a form back on a screen of the density
    // it started on is exactly as it was, and at any density exactly as if
    // it had started there.
    struct DesignedLayout {
        struct Control {
            TControl* control = nullptr;
            RECT bounds;
            bool parentFont = true;
            int fontHeight = 0;
        };
        int fontHeight = 0;
        int pixelsPerInch = 96;
        int textHeight = 0;
        int clientWidth = 0;
        int clientHeight = 0;
        std::vector<Control> controls;
    };

    void RememberDesign();
    void RestoreDesign();
    // Fits the layout to a screen of the given density: the font keeps its
    // size in points, and the layout follows the text height it has there,
    // in proportion.
    void ScaleToDensity(int dpi);
    // The client size the form takes at the given density, asked before it
    // moves there; the form stays as it is.
    SIZE ClientSizeAt(int dpi);
    // Now on a screen of the given density: with Scaled, the layout follows
    // it, and the window's client follows the layout.
    void FollowDensity(int dpi);
    // The keyboard focus belongs to the active window: deactivated, the form
    // takes it from its control (whose focus cue goes with it) and keeps
    // note of which one had it.
    void Deactivated();
    void setActive(bool active);
    // The child control whose window this is, or null.
    TWinControl* ControlOfWindow(HWND window);
    // The M of the layout's scale M / D, where D is the stored text height:
    // the measured text height, or more where a control needs it.
    int LayoutScale(int measured, int d);

    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    TControlScrollBar horzScrollBar_;
    TControlScrollBar vertScrollBar_;
    bool oldCreateOrder_ = true;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    TPosition position_ = TPosition::poDesigned;
    bool scaled_ = true;
    TModalResult modalResult_ = TModalResult::mrNone;
    bool modal_ = false;
    bool active_ = false;
    // The window that had the focus when the form was deactivated.
    HWND focusBeforeDeactivation_;
    std::optional<DesignedLayout> designed_;
    // Whether the layout is the designed one as it stands, unscaled.
    bool atDesign_ = true;
};
