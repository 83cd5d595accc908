/*
 * Answers each question through a new AccessibleWindow, so an index counts only for the form's
 * controls at that moment. Once disconnect has cleared form_, count is 0, has refuses every index
 * and the queries give empty results without touching the form.
 */
#include "platform/controls/AccessibleFormSource.h"

#include "platform/controls/AccessibleWindow.h"

std::size_t AccessibleFormSource::count() const
{
    return form_ != nullptr ? AccessibleWindow(*form_).Count() : 0;
}

accessible::Node AccessibleFormSource::describe(std::size_t index) const
{
    return has(index) ? AccessibleWindow(*form_).Describe(index) : accessible::Node{};
}

std::size_t AccessibleFormSource::parentOf(std::size_t index) const
{
    // For an index out of range the answer is 0, which is also the window's own index.
    return has(index) ? AccessibleWindow(*form_).ParentOf(index) : 0;
}

std::vector<std::size_t> AccessibleFormSource::childrenOf(std::size_t index) const
{
    return has(index) ? AccessibleWindow(*form_).ChildrenOf(index) : std::vector<std::size_t>{};
}

std::optional<std::size_t> AccessibleFormSource::at(int x, int y) const
{
    return form_ != nullptr ? AccessibleWindow(*form_).At(x, y) : std::nullopt;
}

std::optional<std::size_t> AccessibleFormSource::focused() const
{
    return form_ != nullptr ? AccessibleWindow(*form_).Focused() : std::nullopt;
}

bool AccessibleFormSource::doAction(std::size_t index, std::size_t action)
{
    return has(index) && AccessibleWindow(*form_).DoAction(index, action);
}
