// The X11 display's events: the server's events for the program's windows
// turned into the window layer's, and the wait for them.

#include "platform/user/DisplayPrivateLinux.h"

#include "platform/gdi/RectMath.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

using namespace display_linux;

namespace {

unsigned virtualKeyOf(KeySym symbol)
{
    switch (symbol) {
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_space:
        return VK_SPACE;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_F4:
        return VK_F4;
    case XK_Tab:
        return VK_TAB;
    case XK_Alt_L:
    case XK_Alt_R:
        return VK_MENU;
    default:
        break;
    }
    if (symbol >= XK_a && symbol <= XK_z) {
        return static_cast<unsigned>('A' + (symbol - XK_a));
    }
    if ((symbol >= XK_A && symbol <= XK_Z) || (symbol >= XK_0 && symbol <= XK_9)) {
        return static_cast<unsigned>(symbol);
    }
    return 0;
}

void setModifiers(DisplayEvent& event, unsigned state)
{
    event.alt = (state & Mod1Mask) != 0;
    event.shift = (state & ShiftMask) != 0;
    event.control = (state & ControlMask) != 0;
}

} // namespace

void DisplayConnectionLinux::drainQueue(std::vector<DisplayEvent>& events, std::size_t first)
{
    // XPending reads what has arrived; a broken connection ends up in the
    // exit handler, which marks it.
    while (!broken && XPending(display.get()) > 0) {
        XEvent event;
        XNextEvent(display.get(), &event);
        translate(event, events, first);
    }
}

void DisplayConnectionLinux::addReadyDescriptors(std::vector<DisplayEvent>& events)
{
    // Nothing to ask the kernel while nothing else is watched, as at every
    // start without an accessibility bus.
    if (others.empty()) {
        return;
    }
    std::vector<pollfd> descriptors;
    for (const int other : others) {
        descriptors.push_back(pollfd{other, POLLIN, 0});
    }
    while (poll(descriptors.data(), descriptors.size(), 0) < 0 && errno == EINTR) {
    }
    for (const pollfd& descriptor : descriptors) {
        // A descriptor closed at the other end is ready too: its owner reads
        // the end there.
        if ((descriptor.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            DisplayEvent event;
            event.kind = DisplayEvent::Kind::DescriptorReady;
            event.descriptor = descriptor.fd;
            events.push_back(event);
        }
    }
}

void DisplayConnectionLinux::waitForInput()
{
    std::vector<pollfd> descriptors{pollfd{ConnectionNumber(display.get()), POLLIN, 0}};
    for (const int other : others) {
        descriptors.push_back(pollfd{other, POLLIN, 0});
    }
    while (poll(descriptors.data(), descriptors.size(), -1) < 0 && errno == EINTR) {
    }
}

void DisplayConnectionLinux::translate(const XEvent& event, std::vector<DisplayEvent>& events,
                                       std::size_t first)
{
    const HWND handle = handleOf(event.xany.window);
    if (!handle) {
        return;
    }
    switch (event.type) {
    case Expose:
        addExpose(event.xexpose, handle, events, first);
        return;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        addPointer(event, handle, events);
        return;
    case KeyPress:
    case KeyRelease:
        addKey(event.xkey, handle, events);
        return;
    case ClientMessage:
        addClientMessage(event.xclient, handle, events);
        return;
    case FocusIn:
    case FocusOut:
        noteFocus(event.xfocus, handle, events);
        return;
    case ConfigureNotify:
        if (NativeWindow* native = find(handle)) {
            native->width = event.xconfigure.width;
            native->height = event.xconfigure.height;
        }
        return;
    case SelectionNotify:
        addDroppedFiles(event.xselection, handle, events);
        return;
    case MapNotify:
    case UnmapNotify:
        noteMapped(handle, event.type == MapNotify);
        return;
    case DestroyNotify:
        forgetDestroyed(handle, events);
        return;
    default:
        return;
    }
}

void DisplayConnectionLinux::addExpose(const XExposeEvent& expose, HWND handle,
                                       std::vector<DisplayEvent>& events, std::size_t first)
{
    NativeWindow& native = *find(handle);
    native.exposed = true;
    const RECT exposed{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height};
    // Beyond the client's pixels the background is all there is to show.
    fillBeyondClient(native, exposed);
    const RECT area = intersect(exposed, RECT{0, 0, native.clientWidth, native.clientHeight});
    if (isEmpty(area)) {
        return;
    }
    const DisplayWindowId window = toDisplayId(handle);
    // One area a window: later exposures join the first one still queued.
    const auto queued = std::find_if(
        events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
        [&](const DisplayEvent& d) { return d.kind == exposeKind && d.window == window; });
    if (queued != events.end()) {
        queued->area = toDisplayArea(unite(toRect(queued->area), area));
        return;
    }
    DisplayEvent added;
    added.kind = exposeKind;
    added.window = window;
    added.area = toDisplayArea(area);
    events.push_back(added);
}

void DisplayConnectionLinux::noteFocus(const XFocusChangeEvent& focus, HWND handle,
                                       std::vector<DisplayEvent>& events)
{
    // Focus moving within the window, or following the pointer while
    // nobody holds it, is no change of the window's focus; nor is a
    // keyboard grab (a window manager's key binding), which lends the keys
    // elsewhere for a moment and leaves the focus where it was.
    if (focus.detail == NotifyInferior || focus.detail == NotifyPointer ||
        focus.mode == NotifyGrab || focus.mode == NotifyUngrab) {
        return;
    }
    DisplayEvent added;
    added.kind = focus.type == FocusIn ? focusInKind : focusOutKind;
    added.window = toDisplayId(handle);
    events.push_back(added);
}

void DisplayConnectionLinux::addPointer(const XEvent& event, HWND handle,
                                        std::vector<DisplayEvent>& events)
{
    DisplayEvent added;
    added.window = toDisplayId(handle);
    if (event.type == MotionNotify) {
        added.kind = DisplayEvent::Kind::MouseMove;
        added.x = event.xmotion.x;
        added.y = event.xmotion.y;
        setModifiers(added, event.xmotion.state);
        events.push_back(added);
        return;
    }
    if (event.xbutton.button != Button1) {
        return;
    }
    added.kind =
        event.type == ButtonPress ? DisplayEvent::Kind::MouseDown : DisplayEvent::Kind::MouseUp;
    added.x = event.xbutton.x;
    added.y = event.xbutton.y;
    setModifiers(added, event.xbutton.state);
    events.push_back(added);
}

void DisplayConnectionLinux::addKey(const XKeyEvent& key, HWND handle,
                                    std::vector<DisplayEvent>& events)
{
    if (key.type == KeyRelease && isAutoRepeat(key)) {
        // Drop the repeat's press too.
        XEvent press;
        XNextEvent(display.get(), &press);
        return;
    }
    XKeyEvent copy = key;
    const unsigned virtualKey = virtualKeyOf(XLookupKeysym(&copy, 0));
    if (virtualKey == 0) {
        return;
    }
    DisplayEvent added;
    added.kind = key.type == KeyPress ? DisplayEvent::Kind::KeyDown : DisplayEvent::Kind::KeyUp;
    added.window = toDisplayId(handle);
    added.virtualKey = virtualKey;
    setModifiers(added, key.state);
    events.push_back(added);
}

bool DisplayConnectionLinux::isAutoRepeat(const XKeyEvent& release)
{
    // A held key repeats as a release and a press of the same moment.
    if (XEventsQueued(display.get(), QueuedAfterReading) == 0) {
        return false;
    }
    XEvent next;
    XPeekEvent(display.get(), &next);
    return next.type == KeyPress && next.xkey.window == release.window &&
           next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

void DisplayConnectionLinux::addClientMessage(const XClientMessageEvent& message, HWND handle,
                                              std::vector<DisplayEvent>& events)
{
    if (addDragMessage(message, handle, events)) {
        return;
    }
    if (message.message_type != atoms[wmProtocols] || message.format != 32 ||
        static_cast<Atom>(message.data.l[0]) != atoms[wmDeleteWindow]) {
        return;
    }
    DisplayEvent added;
    added.kind = DisplayEvent::Kind::CloseRequest;
    added.window = toDisplayId(handle);
    events.push_back(added);
}

void DisplayConnectionLinux::noteMapped(HWND handle, bool mapped)
{
    NativeWindow* native = find(handle);
    native->mapped = mapped;
    native->exposed = false;
    if (mapped && native->wantsFocus) {
        takeFocus(*native);
    }
}

void DisplayConnectionLinux::forgetDestroyed(HWND handle, std::vector<DisplayEvent>& events)
{
    // Our own destroy forgets the window before the server reports it, so
    // this is someone else's doing. The X window is no more: nothing may be
    // sent to it again.
    const NativeWindow* native = find(handle);
    XFreeGC(display.get(), native->gc);
    handles.erase(native->window);
    windows.erase(handle.value);
    DisplayEvent added;
    added.kind = DisplayEvent::Kind::WindowGone;
    added.window = toDisplayId(handle);
    events.push_back(added);
}
