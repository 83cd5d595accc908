#pragma once

#include "platform/gdi/GdiTypes.h"

#include <algorithm>

// Rectangle arithmetic shared by every layer. A rectangle holds the pixels
// from (left, top) up to, but not including, (right, bottom); one with no
// pixels is empty, whatever its corners.

constexpr bool isEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

constexpr RECT intersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The smallest rectangle holding both; an empty one adds nothing.
constexpr RECT unite(const RECT& a, const RECT& b)
{
    if (isEmpty(a)) {
        return b;
    }
    if (isEmpty(b)) {
        return a;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

constexpr RECT offset(const RECT& r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

constexpr bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Every pixel of inner lies in outer (an empty inner lies anywhere).
constexpr bool containsRect(const RECT& outer, const RECT& inner)
{
    return isEmpty(inner) || (inner.left >= outer.left && inner.top >= outer.top &&
                              inner.right <= outer.right && inner.bottom <= outer.bottom);
}

// The rectangle from (left, top) to (right, bottom), given in 64 bits so that
// coordinates moved far off any bitmap cannot overflow, with each corner
// pulled into area. Area must not be inverted; what lies outside it comes
// out empty.
constexpr RECT clampInto(const RECT& area, long long left, long long top, long long right,
                         long long bottom)
{
    const auto x = [&](long long v) {
        return static_cast<int>(std::clamp<long long>(v, area.left, area.right));
    };
    const auto y = [&](long long v) {
        return static_cast<int>(std::clamp<long long>(v, area.top, area.bottom));
    };
    return RECT{x(left), y(top), x(right), y(bottom)};
}
