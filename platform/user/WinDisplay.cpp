/*
 * Carries the window layer's calls to a win_user::Session and the session's events back,
 * translating handles both ways. Two maps, each the inverse of the other, pair the layer's HWND
 * values with the system's handles, which appear here only as numbers. createWindow fills both and
 * destroyWindow empties both, and the calls between look a window up first, so one without a
 * system window is passed over. Events wait in the session until takeEvents collects them.
 */
#include "platform/user/WinDisplay.h"

#include "platform/user/WinUser.h"

namespace {

// The switch has no default, so a compiler can warn when a new kind is left out. The return after
// it serves only a value outside the enumeration.
DisplayEvent::Kind kindOf(win_user::Event::Kind kind)
{
    using Native = win_user::Event::Kind;
    switch (kind) {
    case Native::Paint:
        return DisplayEvent::Kind::Expose;
    case Native::MouseDown:
        return DisplayEvent::Kind::MouseDown;
    case Native::MouseUp:
        return DisplayEvent::Kind::MouseUp;
    case Native::MouseMove:
        return DisplayEvent::Kind::MouseMove;
    case Native::KeyDown:
        return DisplayEvent::Kind::KeyDown;
    case Native::KeyUp:
        return DisplayEvent::Kind::KeyUp;
    case Native::Close:
        return DisplayEvent::Kind::CloseRequest;
    case Native::FocusIn:
        return DisplayEvent::Kind::FocusIn;
    case Native::FocusOut:
        return DisplayEvent::Kind::FocusOut;
    }
    return DisplayEvent::Kind::Expose;
}

} // namespace

// Null when the session cannot be opened. The constructor is private, which std::make_unique could
// not reach, hence the plain new.
std::unique_ptr<WinDisplay> WinDisplay::open()
{
    std::unique_ptr<win_user::Session> session = win_user::Session::open();
    if (!session) {
        return nullptr;
    }
    return std::unique_ptr<WinDisplay>(new WinDisplay(std::move(session)));
}

WinDisplay::WinDisplay(std::unique_ptr<win_user::Session> session) : session_(std::move(session)) {}

// Defined here because the header only declares Session, and unique_ptr needs the whole type to
// delete it. The session destroys the windows still open as it goes.
WinDisplay::~WinDisplay() = default;

bool WinDisplay::createWindow(HWND window, const TopLevelWindowParams& params)
{
    // A second system window for the same handle would overwrite the first one's entry in
    // natives_, and the first could then no longer be destroyed through this class.
    if (natives_.contains(window.value)) {
        return false;
    }
    win_user::WindowParams native;
    native.titleUtf8 = params.titleUtf8;
    native.left = params.left;
    native.top = params.top;
    native.clientWidth = params.clientWidth;
    native.clientHeight = params.clientHeight;
    native.dialog = params.dialog;
    // An owner that is null or has no system window gives 0, and the new window is then created
    // unowned.
    native.owner = nativeWindow(params.owner);
    native.iconWidth = params.iconWidth;
    native.iconHeight = params.iconHeight;
    native.iconArgb = params.iconArgb;
    const win_user::NativeWindow created = session_->create(native);
    if (created == 0) {
        return false;
    }
    // Recorded only after the session has succeeded, so a failed creation leaves neither map
    // changed.
    natives_[window.value] = created;
    handles_[created] = window;
    return true;
}

void WinDisplay::destroyWindow(HWND window)
{
    const auto found = natives_.find(window.value);
    if (found == natives_.end()) {
        return;
    }
    // The session also drops its pending events for this window. natives_ is erased last, since
    // found points into it and the two lines before still read the system's handle from there.
    session_->destroy(found->second);
    handles_.erase(found->second);
    natives_.erase(found);
}

void WinDisplay::showWindow(HWND window)
{
    if (const std::uintptr_t native = nativeWindow(window)) {
        session_->show(native);
    }
}

void WinDisplay::hideWindow(HWND window)
{
    if (const std::uintptr_t native = nativeWindow(window)) {
        session_->hide(native);
    }
}

void WinDisplay::focusWindow(HWND window)
{
    if (const std::uintptr_t native = nativeWindow(window)) {
        session_->focus(native);
    }
}

void WinDisplay::present(HWND window, const PixelSurface& pixels, const RECT& area)
{
    const std::uintptr_t native = nativeWindow(window);
    // The session copies the pixels as 32-bit values, so a surface of any other depth is not
    // shown. It also clips the area to the surface.
    if (native == 0 || pixels.bytesPerPixel != 4) {
        return;
    }
    const win_user::Pixels surface{pixels.firstRow, pixels.rowStep, pixels.width, pixels.height};
    session_->present(native, surface, area.left, area.top, area.right, area.bottom);
}

// Appends to events and leaves what is already there. Even with wait set it may add nothing, as
// when the session's wait ends at WM_QUIT.
bool WinDisplay::takeEvents(std::vector<DisplayEvent>& events, bool wait)
{
    std::vector<win_user::Event> native;
    session_->takeEvents(native, wait);
    for (const win_user::Event& from : native) {
        // An event whose window is not in the map has no handle the window layer would know, so it
        // is left out.
        const HWND window = handleOf(from.window);
        if (!window) {
            continue;
        }
        DisplayEvent event;
        event.kind = kindOf(from.kind);
        event.window = window;
        event.x = from.x;
        event.y = from.y;
        event.virtualKey = from.virtualKey;
        event.alt = from.alt;
        event.shift = from.shift;
        event.control = from.control;
        event.area = RECT{from.left, from.top, from.right, from.bottom};
        events.push_back(event);
    }
    // The system's display does not go away while the program runs.
    return true;
}

// Returns only when the user has closed the box. Events that reach the program's windows meanwhile
// stay in the session for the next takeEvents.
bool WinDisplay::showErrorBox(HWND owner, const std::string& captionUtf8,
                              const std::string& textUtf8)
{
    session_->showErrorBox(nativeWindow(owner), captionUtf8, textUtf8);
    return true;
}

int WinDisplay::dotsPerInch() const
{
    return session_->dotsPerInch();
}

// Looks up without inserting, as operator[] would; a stray entry of 0 would make createWindow
// refuse that handle.
std::uintptr_t WinDisplay::nativeWindow(HWND window) const
{
    const auto found = natives_.find(window.value);
    return found != natives_.end() ? found->second : 0;
}

HWND WinDisplay::handleOf(std::uintptr_t native) const
{
    const auto found = handles_.find(native);
    return found != handles_.end() ? found->second : HWND{};
}
