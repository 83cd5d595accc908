/*
 * Keeps the window layer's single shared state and passes the program's questions about the
 * display to whichever backend is installed. Without a backend the answers are neutral: zero,
 * false or an empty string. Both ways of installing a backend also hand it a callback through
 * which it can ask a window for its size at another density. Shutting down destroys the windows
 * first, while the backend showing them still exists.
 */
#include "platform/user/WindowState.h"

#include "platform/gdi/Text.h"

// The layer's state and the display it shows windows on.

namespace window_layer {

State& state()
{
    static State windowState;
    return windowState;
}

Window* find(HWND handle)
{
    // The pointer stays good while other windows are added or removed, because map nodes do not
    // move; it dies with its own entry.
    auto& windows = state().windows;
    const auto found = windows.find(handle.value);
    return found == windows.end() || found->second.destroying ? nullptr : &found->second;
}

namespace {

// The display's question of what client a window will take at another
// density, put to the window itself.
void answerDensityQuestions(DisplayBackend& display)
{
    display.setClientSizeAtDensity([](DisplayWindowId id, int dpi, int& width, int& height) {
        SIZE size{0, 0};
        const LRESULT answered =
            SendMessage(toHandle(id), WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi),
                        reinterpret_cast<LPARAM>(&size));
        // Both dimensions must be positive: an answered size of 300 by 0 is refused like no
        // answer, and width and height are left untouched.
        if (answered == 0 || size.cx <= 0 || size.cy <= 0) {
            return false;
        }
        width = size.cx;
        height = size.cy;
        return true;
    });
}

} // namespace

} // namespace window_layer

using namespace window_layer;

void setDisplayBackend(std::unique_ptr<DisplayBackend> backend)
{
    state().backend = std::move(backend);
    if (state().backend) {
        answerDensityQuestions(*state().backend);
    }
}

DisplayBackend* displayBackend()
{
    return state().backend.get();
}

bool openDisplay(const DisplayOpener& opener)
{
    State& s = state();
    // A display already installed wins and the opener is not even called. If the opener throws,
    // the state still has no backend, so a later call can try again.
    if (!s.backend && opener) {
        s.backend = opener();
        if (s.backend) {
            answerDensityQuestions(*s.backend);
        }
    }
    return s.backend != nullptr;
}

bool hasDisplay()
{
    return state().backend != nullptr;
}

int screenDotsPerInch()
{
    const DisplayBackend* display = state().backend.get();
    return display != nullptr ? display->dotsPerInch() : 0;
}

bool displayLost()
{
    const DisplayBackend* display = state().backend.get();
    return display != nullptr && display->lost();
}

std::string displayName()
{
    const DisplayBackend* display = state().backend.get();
    return display != nullptr ? display->name() : std::string();
}

void setErrorBoxWithoutDisplay(ErrorBoxWithoutDisplay box)
{
    state().errorBoxWithoutDisplay = std::move(box);
}

bool showSystemErrorBox(HWND owner, const std::string& captionUtf8, const std::string& textUtf8)
{
    State& s = state();
    if (!s.backend) {
        if (!s.errorBoxWithoutDisplay) {
            return false;
        }
        s.errorBoxWithoutDisplay(captionUtf8, textUtf8);
        return true;
    }
    return s.backend->showErrorBox(owner, captionUtf8, textUtf8);
}

bool WatchDescriptor(int descriptor, std::function<void()> onInput)
{
    State& s = state();
    // The callback is stored only once the backend has agreed to watch; watching the same
    // descriptor again replaces its callback.
    if (!s.backend || descriptor < 0 || !s.backend->watchDescriptor(descriptor)) {
        return false;
    }
    s.watched[descriptor] = std::move(onInput);
    return true;
}

void UnwatchDescriptor(int descriptor)
{
    State& s = state();
    // Erasing first means the backend hears only of descriptors that were being watched.
    if (s.watched.erase(descriptor) > 0 && s.backend) {
        s.backend->unwatchDescriptor(descriptor);
    }
}

void shutDownWindows()
{
    State& s = state();
    // The last element is read afresh each round, since destroying a window changes the list and
    // its handler may change it further.
    while (!s.topLevels.empty()) {
        DestroyWindow(s.topLevels.back());
    }
    s.queue.clear();
    s.drops.clear();
    s.focus = s.active = s.capture = s.busy = HWND{};
    s.watched.clear();
    s.backend.reset();
    s.errorBoxWithoutDisplay = nullptr;
}

void prepareWindows()
{
    state();
}
