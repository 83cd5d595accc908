#pragma once

#include "platform/user/DisplayTypes.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace testing_support {

// The events of the given kinds, in the order the display gave them; for
// tests of a display that look at some kinds among all it reports.
inline std::vector<DisplayEvent> ofKinds(const std::vector<DisplayEvent>& events,
                                         std::initializer_list<DisplayEvent::Kind> kinds)
{
    std::vector<DisplayEvent> kept;
    for (const DisplayEvent& e : events) {
        if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end()) {
            kept.push_back(e);
        }
    }
    return kept;
}

} // namespace testing_support
