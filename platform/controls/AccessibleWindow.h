#pragma once

#include "platform/controls/AccessibleNode.h"

#include <cstddef>
#include <optional>
#include <vector>

class TControl;
class TForm;

// The accessible objects of one top-level form, as the bridges walk them:
// the form itself at index 0, then every control inside it in pre-order
// (each control's own controls right after it), in the order they were
// placed in their parent, which is the form's reading order. A view of the
// form as it is now, made afresh for each question: it holds no state of
// its own beyond the call that made it.
//
// Besides what each control says of itself, the window knows what one
// control says of another: a caption directly above an image (its left
// edge within the image's width, no more than its own height above it)
// labels it, and names it, so that the image is called by its caption.
class AccessibleWindow {
public:
    explicit AccessibleWindow(TForm& form);

    std::size_t Count() const { return controls_.size(); }
    TControl& Control(std::size_t index) const { return *controls_.at(index); }
    TForm& Form() const { return form_; }
    std::optional<std::size_t> IndexOf(const TControl& control) const;
    // The index of the object's parent; the window's own is 0 as well.
    std::size_t ParentOf(std::size_t index) const { return parents_.at(index); }
    std::vector<std::size_t> ChildrenOf(std::size_t index) const;
    // Where an object comes among its parent's children.
    std::size_t IndexInParent(std::size_t index) const;

    accessible::Node Describe(std::size_t index) const;
    // The deepest showing object at a point of the client area: the window
    // itself where no control is; nothing outside the client area.
    std::optional<std::size_t> At(int x, int y) const;
    // The object that has the keyboard focus, if any of this window's does.
    std::optional<std::size_t> Focused() const;
    // Does an object's action; false when it has no such action or cannot
    // take it now.
    bool DoAction(std::size_t index, std::size_t action) const;

private:
    void add(TControl& control, std::size_t parent);
    // The caption that labels an image, if one does.
    std::optional<std::size_t> labelOf(std::size_t image) const;
    std::optional<std::size_t> deepestAt(std::size_t index, int x, int y) const;

    TForm& form_;
    std::vector<TControl*> controls_;
    std::vector<std::size_t> parents_;
};
