#pragma once

#include "platform/controls/TForm.h"

#include <string>

// The error box: a small modal dialog with the error sign, the text and
// one OK button, which Enter, Space and Escape also press.
class TMessageForm final : public TForm {
public:
    TMessageForm(TComponent* AOwner, const std::string& caption, const std::string& text);

    // The widest the text runs before it is broken into lines.
    static constexpr int maxTextWidth = 360;

    // An alert, its text the description.
    void DescribeAccessible(accessible::Node& Node) const override;

    std::string_view ClassName() const override { return "TMessageForm"; }

protected:
    void PaintWindow(TCanvas& Canvas) override;

private:
    std::string text_;
    RECT textRect_{};
};
