/*
 * Plays the part of a screen and its user in memory. Scripted input and the focus changes that
 * showing, hiding and focusing cause share one queue, which takeEvents empties one event at a
 * time. Presents copy pixels into a buffer kept for each window, which tests read back through
 * state and pixel. A window's entry goes when it is destroyed, but the records of what was created
 * and who owned it stay for later questions.
 */
#include "platform/user/HeadlessDisplay.h"

#include "platform/gdi/RectMath.h"

#include <algorithm>

namespace {

DisplayEvent eventFor(DisplayEvent::Kind kind, HWND window)
{
    DisplayEvent event;
    event.kind = kind;
    event.window = toDisplayId(window);
    return event;
}

// 0x00RRGGBB, as the pixels hold it, to 0x00BBGGRR, as GetPixel gives it.
std::uint32_t colourOf(std::uint32_t rgb)
{
    // The outer bytes change places and green stays: 0x00112233 gives 0x00330000, 0x00002200 and
    // 0x00000011, together 0x00332211.
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

} // namespace

bool HeadlessDisplay::createWindow(HWND window, HWND owner, const TopLevelWindowParams& params)
{
    if (lost_) {
        return false;
    }
    WindowState state;
    state.params = params;
    // The buffer always has one entry for each client pixel, row after row, and starts at 0, which
    // is black. The cast comes before the multiplication so that the product is worked out as a
    // size_t and not as an int.
    state.pixels.assign(static_cast<std::size_t>(params.clientWidth) * params.clientHeight, 0);
    windows_[window.value] = std::move(state);
    created_.push_back(window);
    owners_[window.value] = owner;
    return true;
}

void HeadlessDisplay::destroyWindow(HWND window)
{
    // created_ and owners_ are left alone, since they answer for windows that are gone too.
    windows_.erase(window.value);
    std::erase(shownOrder_, window);
}

void HeadlessDisplay::showWindow(HWND window)
{
    const auto found = windows_.find(window.value);
    if (found == windows_.end()) {
        return;
    }
    found->second.shown = true;
    // The last entry is the window that input without a window goes to.
    shownOrder_.push_back(window);
    // A window manager focuses a new window before anything else happens;
    // then comes the answer a test has for it.
    if (!answers_.empty()) {
        // Each event goes to the front of the queue, so they are pushed in reverse: key up, key
        // down, then the focus below. They are delivered as focus, key down, key up, ahead of all
        // input already scripted.
        for (const DisplayEvent::Kind kind :
             {DisplayEvent::Kind::KeyUp, DisplayEvent::Kind::KeyDown}) {
            DisplayEvent event = eventFor(kind, window);
            event.virtualKey = answers_.front();
            events_.push_front(event);
        }
        answers_.pop_front();
    }
    events_.push_front(eventFor(DisplayEvent::Kind::FocusIn, window));
}

void HeadlessDisplay::hideWindow(HWND window)
{
    const auto found = windows_.find(window.value);
    if (found != windows_.end() && found->second.shown) {
        // Only a shown window gets here, so hiding one twice reports a single loss of focus. That
        // event waits behind the input already queued, unlike the focus of a window just shown.
        found->second.shown = false;
        std::erase(shownOrder_, window);
        events_.push_back(eventFor(DisplayEvent::Kind::FocusOut, window));
    }
}

void HeadlessDisplay::focusWindow(HWND window)
{
    // Counted even for a window this display does not know. The order of shown windows stays as it
    // is, so input without a window still goes to the one shown last.
    ++focusRequests_;
    events_.push_back(eventFor(DisplayEvent::Kind::FocusIn, window));
}

void HeadlessDisplay::resizeWindow(HWND window, int clientWidth, int clientHeight)
{
    const auto found = windows_.find(window.value);
    if (found == windows_.end() || clientWidth <= 0 || clientHeight <= 0) {
        return;
    }
    WindowState& state = found->second;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(clientWidth) * clientHeight, 0);
    const int oldWidth = state.params.clientWidth;
    for (int y = 0; y < std::min(clientHeight, state.params.clientHeight); ++y) {
        for (int x = 0; x < std::min(clientWidth, oldWidth); ++x) {
            // The same pixel has another index in each buffer, because rows differ in length.
            // Going from 4 by 2 to 6 by 3, the pixel at x 3, y 1 moves from index 7 to index 9;
            // columns 4 and 5 and row 2 stay 0.
            pixels[static_cast<std::size_t>(y) * clientWidth + x] =
                state.pixels[static_cast<std::size_t>(y) * oldWidth + x];
        }
    }
    state.pixels = std::move(pixels);
    state.params.clientWidth = clientWidth;
    state.params.clientHeight = clientHeight;
    ++state.resizeCount;
}

void HeadlessDisplay::present(HWND window, const DisplayPixels& pixels, const RECT& area)
{
    const auto found = windows_.find(window.value);
    if (found == windows_.end()) {
        return;
    }
    WindowState& state = found->second;
    const int width = state.params.clientWidth;
    const RECT client{0, 0, width, state.params.clientHeight};
    // The buffer must match the client exactly, since one index serves for both sizes below. A
    // refused present changes neither the pixels nor the window's counts.
    if (isEmpty(area) || !containsRect(client, area) || pixels.width != width ||
        pixels.height != client.bottom) {
        ++refusedPresents_;
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            state.pixels[static_cast<std::size_t>(y) * width + x] = colourOf(pixels.rgb(x, y));
        }
    }
    ++state.presentCount;
    state.lastPresented = area;
    // Right and bottom lie outside the area: left 2, top 1, right 5, bottom 3 adds 3 times 2,
    // which is 6 pixels.
    state.presentedPixels += static_cast<long>(area.right - area.left) * (area.bottom - area.top);
}

bool HeadlessDisplay::takeEvents(std::vector<DisplayEvent>& events, bool wait)
{
    if (lost_) {
        return false;
    }
    if (events_.empty()) {
        // Nothing else will ever arrive: to a waiting loop the display is gone.
        return !wait;
    }
    // One at a time, as a user acts: each event is delivered only after
    // everything the one before it caused has been handled.
    DisplayEvent event = events_.front();
    // Taken off the queue before the checks below, so each call they make to skip an event has one
    // fewer left and the recursion ends. If the queue runs dry that way, the rule for an empty one
    // answers.
    events_.pop_front();
    // Resolved only now, so input can be scripted for a window that an earlier event will open.
    // With no window shown the id stays 0.
    if (event.window == 0 && event.kind != DisplayEvent::Kind::SchemeChanged &&
        !shownOrder_.empty()) {
        event.window = toDisplayId(shownOrder_.back());
    }
    if (event.kind == DisplayEvent::Kind::DragOver || event.kind == DisplayEvent::Kind::Drop) {
        // As on a screen, only a window that takes files hears of them.
        const auto found = windows_.find(event.window);
        if (found == windows_.end() || !found->second.params.acceptsFiles) {
            return takeEvents(events, wait);
        }
    }
    if (event.kind == DisplayEvent::Kind::WindowGone) {
        // Gone now, in the order of the script; a window never made (or
        // gone already) cannot go again.
        if (windows_.erase(event.window) == 0) {
            return takeEvents(events, wait);
        }
        // Otherwise later input without a window could still be sent to the one that has gone.
        std::erase(shownOrder_, toHandle(event.window));
    }
    events.push_back(event);
    return true;
}

void HeadlessDisplay::click(HWND window, int x, int y)
{
    for (const DisplayEvent::Kind kind :
         {DisplayEvent::Kind::MouseDown, DisplayEvent::Kind::MouseUp}) {
        DisplayEvent event = eventFor(kind, window);
        event.x = x;
        event.y = y;
        events_.push_back(event);
    }
}

void HeadlessDisplay::drag(HWND window, POINT from, POINT to)
{
    // Three separate events, so the window layer handles the press before it hears of the move.
    // The move goes straight to the end point, with no steps between.
    mouseDown(window, from);
    mouseMove(window, to);
    mouseUp(window, to);
}

void HeadlessDisplay::mouse(DisplayEvent::Kind kind, HWND window, POINT at)
{
    DisplayEvent event = eventFor(kind, window);
    event.x = at.x;
    event.y = at.y;
    events_.push_back(event);
}

void HeadlessDisplay::key(HWND window, unsigned virtualKey, bool alt)
{
    for (const DisplayEvent::Kind kind : {DisplayEvent::Kind::KeyDown, DisplayEvent::Kind::KeyUp}) {
        DisplayEvent event = eventFor(kind, window);
        event.virtualKey = virtualKey;
        event.alt = alt;
        events_.push_back(event);
    }
}

void HeadlessDisplay::closeRequest(HWND window)
{
    events_.push_back(eventFor(DisplayEvent::Kind::CloseRequest, window));
}

void HeadlessDisplay::focusOut(HWND window)
{
    events_.push_back(eventFor(DisplayEvent::Kind::FocusOut, window));
}

void HeadlessDisplay::focusIn(HWND window)
{
    events_.push_back(eventFor(DisplayEvent::Kind::FocusIn, window));
}

void HeadlessDisplay::destroyFromOutside(HWND window)
{
    events_.push_back(eventFor(DisplayEvent::Kind::WindowGone, window));
}

void HeadlessDisplay::densityChange(HWND window, int dotsPerInch)
{
    DisplayEvent event = eventFor(DisplayEvent::Kind::DensityChanged, window);
    event.dotsPerInch = dotsPerInch;
    events_.push_back(event);
}

void HeadlessDisplay::schemeChange()
{
    // Kept 0 when delivered, unlike a scripted window's input: it is about
    // no one window.
    events_.push_back(eventFor(DisplayEvent::Kind::SchemeChanged, HWND{}));
}

void HeadlessDisplay::loseConnection()
{
    // Nothing sets this back: from here on takeEvents and createWindow fail at once, even if more
    // input is scripted. The windows stay, so their last pixels can still be looked at.
    lost_ = true;
    events_.clear();
    answers_.clear();
}

const HeadlessDisplay::WindowState* HeadlessDisplay::state(HWND window) const
{
    const auto found = windows_.find(window.value);
    // The pointer leads into the map and holds while other windows come and go, but not once this
    // window is destroyed or reported gone.
    return found == windows_.end() ? nullptr : &found->second;
}

bool HeadlessDisplay::clientOrigin(HWND window, POINT& origin) const
{
    const WindowState* s = state(window);
    if (s == nullptr) {
        return false;
    }
    // The place given at creation, since a resize changes only the width and height. Without a
    // window, origin is left untouched.
    origin = POINT{s->params.left, s->params.top};
    return true;
}

COLORREF HeadlessDisplay::pixel(HWND window, int x, int y) const
{
    const WindowState* s = state(window);
    if (s == nullptr || x < 0 || y < 0 || x >= s->params.clientWidth ||
        y >= s->params.clientHeight) {
        return CLR_INVALID;
    }
    // No conversion here: present has already stored the colour in GetPixel's order.
    return s->pixels[static_cast<std::size_t>(y) * s->params.clientWidth + x];
}

HWND HeadlessDisplay::ownerOf(HWND window) const
{
    const auto found = owners_.find(window.value);
    return found == owners_.end() ? HWND{} : found->second;
}

std::vector<HWND> HeadlessDisplay::shownWindows() const
{
    std::vector<HWND> shown;
    // The map is sorted by handle value, so that is the order of the result, not the order in
    // which the windows were shown.
    for (const auto& [value, state] : windows_) {
        if (state.shown) {
            shown.push_back(HWND{value});
        }
    }
    return shown;
}

void HeadlessDisplay::setTitle(HWND window, const std::string& titleUtf8)
{
    if (const auto found = windows_.find(window.value); found != windows_.end()) {
        found->second.params.titleUtf8 = titleUtf8;
    }
}

void HeadlessDisplay::answerDragOver(HWND window, bool accepted, const RECT& area)
{
    dragAnswers_.push_back(DragAnswer{window, accepted, area});
}

void HeadlessDisplay::dragOver(HWND window, POINT at)
{
    DisplayEvent event;
    event.kind = DisplayEvent::Kind::DragOver;
    event.window = toDisplayId(window);
    event.x = at.x;
    event.y = at.y;
    events_.push_back(std::move(event));
}

void HeadlessDisplay::drop(HWND window, POINT at, std::vector<std::filesystem::path> files,
                           std::vector<std::string> refused)
{
    DisplayEvent event;
    event.kind = DisplayEvent::Kind::Drop;
    event.window = toDisplayId(window);
    event.x = at.x;
    event.y = at.y;
    event.files = std::move(files);
    event.refusedUtf8 = std::move(refused);
    events_.push_back(std::move(event));
}

void HeadlessDisplay::setBusyCursor(HWND window, bool busy)
{
    const auto found = windows_.find(window.value);
    // The count is copied now, so a test can tell whether the cursor changed before or after a
    // certain present. A window not known here is recorded with 0.
    cursorChanges_.push_back(
        CursorChange{window, busy, found != windows_.end() ? found->second.presentCount : 0});
}
