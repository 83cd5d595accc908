#pragma once

#include "platform/classes/PublishedInterface.h"
#include "platform/controls/TControlScrollBar.h"
#include "platform/controls/TWinControl.h"

// A top-level window whose content is data: constructing a form reads the
// form resource named after its class (TForm1 reads "TFORM1"), which
// creates its controls, sets their properties and binds them and their
// events to the class's published members and handlers.
class TForm : public TWinControl {
public:
    TForm(TComponent* AOwner, const PublishedInterface& published);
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

    std::string_view ClassName() const override { return "TForm"; }

private:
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
};
