#include "platform/user/WindowState.h"

// The busy cursor: shown at once over a top-level window, it goes when the
// message loop next finds nothing to handle or paint, so that it lasts
// until the result of the long work is on the screen.

namespace window_layer {

void endBusyCursor()
{
    State& s = state();
    const HWND busy = s.busy;
    if (!busy) {
        return;
    }
    s.busy = HWND{};
    if (find(busy) != nullptr && s.backend) {
        s.backend->setBusyCursor(busy, false);
    }
}

} // namespace window_layer

using namespace window_layer;

bool ShowBusyCursor(HWND window)
{
    State& s = state();
    const Window* w = find(window);
    if (w == nullptr || w->parent || !s.backend) {
        return false;
    }
    if (s.busy && s.busy != window) {
        endBusyCursor();
    }
    s.busy = window;
    s.backend->setBusyCursor(window, true);
    return true;
}
