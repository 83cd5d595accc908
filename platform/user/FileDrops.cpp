#include "platform/user/WindowState.h"

// Drags and drops of files: a drag over a window that takes them is
// answered by asking the window, and a drop is kept until its message has
// been handled. A disabled window (one a message box keeps disabled) is
// asked nothing and takes nothing.

namespace window_layer {

namespace {

const Drop* findDrop(WPARAM drop)
{
    const auto found = state().drops.find(drop);
    return found == state().drops.end() ? nullptr : &found->second;
}

} // namespace

void askAboutDrag(HWND topLevel, const DisplayEvent& event)
{
    const Window* window = find(topLevel);
    DROPQUERY query;
    query.pt = POINT{event.x, event.y};
    if (window != nullptr && window->enabled) {
        SendMessage(topLevel, WM_QUERYDROP, 0, reinterpret_cast<LPARAM>(&query));
    }
    // Answered whatever happens, since the drag source waits for it.
    if (DisplayBackend* display = state().backend.get()) {
        display->answerDragOver(topLevel, query.accepted, query.accepted ? query.area : RECT{});
    }
}

void deliverDrop(HWND topLevel, const DisplayEvent& event)
{
    const Window* window = find(topLevel);
    if (window == nullptr || !window->enabled) {
        return;
    }
    State& s = state();
    const WPARAM drop = s.nextDrop++;
    s.drops[drop] = Drop{POINT{event.x, event.y}, event.files, event.refusedUtf8};
    post(topLevel, WM_DROPFILES, drop);
}

void releaseDrop(WPARAM drop)
{
    state().drops.erase(drop);
}

} // namespace window_layer

using namespace window_layer;

std::vector<std::filesystem::path> DragQueryFiles(WPARAM drop)
{
    const Drop* found = findDrop(drop);
    return found != nullptr ? found->files : std::vector<std::filesystem::path>{};
}

POINT DragQueryPoint(WPARAM drop)
{
    const Drop* found = findDrop(drop);
    return found != nullptr ? found->at : POINT{};
}

std::vector<std::string> DragQueryRefused(WPARAM drop)
{
    const Drop* found = findDrop(drop);
    return found != nullptr ? found->refused : std::vector<std::string>{};
}
