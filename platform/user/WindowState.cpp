#include "platform/user/WindowState.h"

// The layer's state and the display it shows windows on.

namespace window_layer {

State& state()
{
    static State windowState;
    return windowState;
}

Window* find(HWND handle)
{
    auto& windows = state().windows;
    const auto found = windows.find(handle.value);
    return found == windows.end() || found->second.destroying ? nullptr : &found->second;
}

} // namespace window_layer

using namespace window_layer;

void setDisplayBackend(std::unique_ptr<DisplayBackend> backend)
{
    state().backend = std::move(backend);
}

DisplayBackend* displayBackend()
{
    return state().backend.get();
}

bool WatchDescriptor(int descriptor, std::function<void()> onInput)
{
    State& s = state();
    if (!s.backend || descriptor < 0 || !s.backend->watchDescriptor(descriptor)) {
        return false;
    }
    s.watched[descriptor] = std::move(onInput);
    return true;
}

void UnwatchDescriptor(int descriptor)
{
    State& s = state();
    if (s.watched.erase(descriptor) > 0 && s.backend) {
        s.backend->unwatchDescriptor(descriptor);
    }
}

void shutDownWindows()
{
    State& s = state();
    while (!s.topLevels.empty()) {
        DestroyWindow(s.topLevels.back());
    }
    s.queue.clear();
    s.focus = s.active = s.capture = HWND{};
    s.watched.clear();
    s.backend.reset();
}

void prepareWindows()
{
    state();
}
