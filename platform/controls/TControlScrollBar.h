#pragma once

// One of a form's two scroll bars; the program's form keeps both hidden.
class TControlScrollBar {
public:
    bool Visible() const { return visible_; }
    void SetVisible(bool Value) { visible_ = Value; }

private:
    bool visible_ = true;
};
