/*
 * Finds the pane under a point by rectangle tests, A before B, and lets the number of files decide
 * which panes a drop there replaces.
 */
#include "app/DropRouting.h"

namespace {

bool contains(const RECT& rect, POINT at)
{
    // Right and bottom edges are outside: left 10 and right 20 take x from 10 to 19.
    return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

} // namespace

std::optional<DropPane> paneAt(const DropPanes& panes, POINT at)
{
    if (contains(panes.a, at)) {
        return DropPane::A;
    }
    if (contains(panes.b, at)) {
        return DropPane::B;
    }
    return std::nullopt;
}

std::vector<DropPane> routeDrop(const DropPanes& panes, POINT at, std::size_t fileCount)
{
    const std::optional<DropPane> pane = paneAt(panes, at);
    if (!pane) {
        return {};
    }
    switch (fileCount) {
    case 1:
        return {*pane};
    case 2:
        return {DropPane::A, DropPane::B};
    default:
        return {};
    }
}
