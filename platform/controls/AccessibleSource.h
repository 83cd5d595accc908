#pragma once

#include "platform/controls/AccessibleNode.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace accessible {

// One top-level window's objects as a system's bridge walks them, in
// standard types only, for a bridge whose system headers cannot meet the
// platform's (Windows'). Index 0 is the window itself; see AccessibleWindow
// for the order and what each index means. A client of the system may hold
// on to an object after its window has gone: the source is then
// disconnected, has no objects and does nothing.
class Source {
public:
    virtual ~Source() = default;

    virtual bool connected() const = 0;
    virtual std::size_t count() const = 0;
    virtual Node describe(std::size_t index) const = 0;
    virtual std::size_t parentOf(std::size_t index) const = 0;
    virtual std::vector<std::size_t> childrenOf(std::size_t index) const = 0;
    // In the window's client coordinates.
    virtual std::optional<std::size_t> at(int x, int y) const = 0;
    virtual std::optional<std::size_t> focused() const = 0;
    virtual bool doAction(std::size_t index, std::size_t action) = 0;
};

} // namespace accessible
