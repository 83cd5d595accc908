/*
 * Flattens a form's control tree into two parallel vectors, controls_ and parents_, which the
 * constructor fills in pre-order; an object's index is its place in both. Parent and child queries
 * use these vectors alone, while descriptions, hit tests and focus ask the controls for their
 * present state. The controls are held by plain pointers, so an instance must not be used after
 * the form's controls change.
 */
#include "platform/controls/AccessibleWindow.h"

#include "platform/controls/TForm.h"
#include "platform/gdi/RectMath.h"

#include <algorithm>

namespace {

bool isCaption(const TControl& control, const accessible::Node& node)
{
    // A hidden text labels nothing, so an image does not take its name from a caption the user
    // cannot see.
    return node.role == accessible::Role::StaticText && control.Showing();
}

} // namespace

AccessibleWindow::AccessibleWindow(TForm& form) : form_(form)
{
    add(form, 0);
}

void AccessibleWindow::add(TControl& control, std::size_t parent)
{
    // Taken before the push, so it is the control's own index and the parent of what is added
    // below. A form holding a panel with a button, then a text, gives the parents 0, 0, 1, 0.
    const std::size_t index = controls_.size();
    controls_.push_back(&control);
    parents_.push_back(parent);
    if (auto* container = dynamic_cast<TWinControl*>(&control)) {
        for (std::size_t i = 0; i < container->ControlCount(); ++i) {
            add(*container->Controls(i), index);
        }
    }
}

std::optional<std::size_t> AccessibleWindow::IndexOf(const TControl& control) const
{
    const auto found = std::find(controls_.begin(), controls_.end(), &control);
    if (found == controls_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - controls_.begin());
}

std::vector<std::size_t> AccessibleWindow::ChildrenOf(std::size_t index) const
{
    std::vector<std::size_t> children;
    // Starts at 1 because the window is recorded as its own parent; counted as its own child, it
    // would send deepestAt into endless recursion.
    for (std::size_t i = 1; i < controls_.size(); ++i) {
        if (parents_[i] == index) {
            children.push_back(i);
        }
    }
    return children;
}

std::size_t AccessibleWindow::IndexInParent(std::size_t index) const
{
    if (index == 0) {
        return 0;
    }
    const std::vector<std::size_t> siblings = ChildrenOf(parents_.at(index));
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), index) -
                                    siblings.begin());
}

std::optional<std::size_t> AccessibleWindow::labelOf(std::size_t image) const
{
    const RECT bounds = controls_[image]->BoundsRect();
    std::optional<std::size_t> best;
    int bestGap = 0;
    // Only siblings are compared, so both rectangles are in the coordinates of the same parent.
    for (const std::size_t sibling : ChildrenOf(parents_[image])) {
        const TControl& caption = *controls_[sibling];
        accessible::Node node;
        caption.DescribeAccessible(node);
        if (!isCaption(caption, node)) {
            continue;
        }
        const RECT above = caption.BoundsRect();
        const int gap = bounds.top - above.bottom;
        const bool over = above.left >= bounds.left && above.left < bounds.right;
        // With an image at left 10, right 110, top 40, a caption at left 10, top 20, bottom 36 has
        // a gap of 4 against a height of 16 and qualifies. A caption reaching below the image's
        // top has a negative gap and does not. On equal gaps the earlier sibling stays.
        if (over && gap >= 0 && gap <= above.bottom - above.top && (!best || gap < bestGap)) {
            best = sibling;
            bestGap = gap;
        }
    }
    return best;
}

accessible::Node AccessibleWindow::Describe(std::size_t index) const
{
    accessible::Node node;
    // An index out of range raises std::out_of_range here, before the unchecked accesses below.
    controls_.at(index)->DescribeAccessible(node);
    if (node.role == accessible::Role::Image) {
        if (const std::optional<std::size_t> label = labelOf(index)) {
            node.labelledBy.push_back(*label);
            // A name the image gives itself wins over the caption's; the label link is recorded
            // either way.
            if (node.name.empty()) {
                accessible::Node caption;
                controls_[*label]->DescribeAccessible(caption);
                node.name = caption.name;
            }
        }
    } else if (node.role == accessible::Role::StaticText) {
        for (const std::size_t sibling : ChildrenOf(parents_[index])) {
            accessible::Node other;
            controls_[sibling]->DescribeAccessible(other);
            // Asks labelOf again instead of measuring from the caption's side, so both directions
            // agree: of two captions above an image, only the nearer one lists it.
            if (other.role == accessible::Role::Image && labelOf(sibling) == index) {
                node.labelFor.push_back(sibling);
            }
        }
    }
    return node;
}

std::optional<std::size_t> AccessibleWindow::deepestAt(std::size_t index, int x, int y) const
{
    // Windowed controls lie over the others, and later ones over earlier
    // ones, so the search goes from the top down.
    const std::vector<std::size_t> children = ChildrenOf(index);
    for (const bool windowed : {true, false}) {
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            const TControl& control = *controls_[*child];
            // BoundsInWindow is relative to the window at every level, so x and y go down the
            // recursion unchanged.
            if ((dynamic_cast<const TWinControl*>(&control) != nullptr) != windowed ||
                !control.Showing() || !contains(control.BoundsInWindow(), POINT{x, y})) {
                continue;
            }
            const std::optional<std::size_t> deeper = deepestAt(*child, x, y);
            // The first hit settles the search: a control covered by this one is not considered,
            // even if nothing deeper is found.
            return deeper ? deeper : *child;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> AccessibleWindow::At(int x, int y) const
{
    if (!contains(RECT{0, 0, form_.ClientWidth(), form_.ClientHeight()}, POINT{x, y})) {
        return std::nullopt;
    }
    const std::optional<std::size_t> control = deepestAt(0, x, y);
    // No control was hit, but the point is in the client area, so it belongs to the window at
    // index 0.
    return control ? control : std::size_t{0};
}

std::optional<std::size_t> AccessibleWindow::Focused() const
{
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const auto* windowed = dynamic_cast<const TWinControl*>(controls_[i]);
        if (windowed != nullptr && windowed->Focused()) {
            return i;
        }
    }
    return std::nullopt;
}

bool AccessibleWindow::DoAction(std::size_t index, std::size_t action) const
{
    // The check makes a stale index give false, where Describe would raise.
    return index < controls_.size() && controls_[index]->DoAccessibleAction(action);
}
