/*
 * Plays the source side of an XDND drag over its own X connection. The constructor opens the
 * display, makes a 1 x 1 window, gets a server timestamp and takes the XdndSelection selection
 * with it. The step methods send client messages straight away; what comes back waits in the
 * connection's queue until a take or wait method runs handlePending(), which answers selection
 * requests and keeps the newest status and finish verdict. A target that asks for the list is
 * therefore served only while the test calls one of those methods.
 */
#include "tests/support/XdndSourceLinux.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <stdexcept>
#include <utility>

namespace testing_support {

// Owns the connection. If opening fails, display stays null and the constructor throws; this
// destructor still runs then, hence its check.
struct XdndSourceLinux::Connection {
    Display* display = nullptr;
    ~Connection()
    {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

namespace {

// Answers one selection request. The reply starts as a refusal, property None, and names the
// property only when the target is text/uri-list and the requestor gave a property to fill; the
// counter goes up just for those.
void serve(Display* display, const XSelectionRequestEvent& request, const std::string& list,
           int& listRequests)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.target == XInternAtom(display, "text/uri-list", False) &&
        request.property != None) {
        ++listRequests;
        // The data must be in place before the notification goes out, because the requestor reads
        // the property on hearing of it.
        XChangeProperty(display, request.requestor, request.property, request.target, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(list.data()),
                        static_cast<int>(list.size()));
        reply.xselection.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

} // namespace

XdndSourceLinux::XdndSourceLinux(const char* displayName, std::string list, bool offersFiles,
                                 long version)
    : connection_(std::make_unique<Connection>()), list_(std::move(list)),
      offersFiles_(offersFiles), version_(version)
{
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        throw std::runtime_error("the drag source cannot connect to its display");
    }
    connection_->display = display;
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // A timestamp of the server's own, for owning the selection: the time of
    // a property change on the source's window.
    XSelectInput(display, window_, PropertyChangeMask);
    // The length 11 counts the characters of "xdnd source" without the closing null. The event
    // mask has to be selected before this change, or the wait below would find no event and block.
    XChangeProperty(display, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("xdnd source"), 11);
    XEvent event;
    XWindowEvent(display, window_, PropertyChangeMask, &event);
    time_ = event.xproperty.time;
    XSetSelectionOwner(display, atom("XdndSelection"), window_, time_);
    // Waits until the server has handled the ownership change, so a target on another connection
    // can find the owner once the constructor returns.
    XSync(display, False);
}

XdndSourceLinux::~XdndSourceLinux() = default;

unsigned long XdndSourceLinux::atom(const char* name) const
{
    return XInternAtom(connection_->display, name, False);
}

bool XdndSourceLinux::isAware(unsigned long target) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection_->display, target, atom("XdndAware"), 0, 1, False, XA_ATOM,
                           &type, &format, &count, &after, &data) != Success) {
        return false;
    }
    // Xlib hands back format 32 items as long, whatever the width of long. A missing property has
    // type None and count 0, so data is not read then.
    const bool aware =
        type == XA_ATOM && format == 32 && count == 1 && *reinterpret_cast<const long*>(data) >= 3;
    XFree(data);
    return aware;
}

void XdndSourceLinux::send(unsigned long target, const char* type, long l1, long l2, long l3,
                           long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(window_);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(connection_->display, target, False, NoEventMask, &event);
    XFlush(connection_->display);
}

void XdndSourceLinux::enter(unsigned long target)
{
    const unsigned long offered = offersFiles_ ? atom("text/uri-list") : atom("text/plain");
    // The version sits in the top byte, so 5 becomes 0x05000000. Bit 0 stays clear, which tells
    // the target that the three type slots hold the whole offer; the last is empty.
    send(target, "XdndEnter", version_ << 24, static_cast<long>(atom("UTF8_STRING")),
         static_cast<long>(offered), 0);
}

void XdndSourceLinux::position(unsigned long target, int rootX, int rootY)
{
    // Drops an answer to an earlier position that was read but not taken.
    status_.reset();
    // x goes in the upper 16 bits and y in the lower: (100, 50) becomes 0x00640032. The mask keeps
    // a negative y from overwriting the x half.
    send(target, "XdndPosition", 0, (static_cast<long>(rootX) << 16) | (rootY & 0xFFFF),
         static_cast<long>(time_), static_cast<long>(atom("XdndActionCopy")));
}

void XdndSourceLinux::drop(unsigned long target)
{
    finished_.reset();
    send(target, "XdndDrop", 0, static_cast<long>(time_), 0, 0);
}

void XdndSourceLinux::leave(unsigned long target)
{
    send(target, "XdndLeave", 0, 0, 0, 0);
}

void XdndSourceLinux::handlePending()
{
    Display* display = connection_->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            serve(display, event.xselectionrequest, list_, listRequests_);
            continue;
        }
        if (event.type != ClientMessage || event.xclient.format != 32) {
            continue;
        }
        const XClientMessageEvent& message = event.xclient;
        if (message.message_type == atom("XdndStatus")) {
            Answer answer;
            answer.accepted = (message.data.l[1] & 1) != 0;
            answer.wantsEveryMove = (message.data.l[1] & 2) != 0;
            answer.x = static_cast<int>((message.data.l[2] >> 16) & 0xFFFF);
            answer.y = static_cast<int>(message.data.l[2] & 0xFFFF);
            answer.width = static_cast<int>((message.data.l[3] >> 16) & 0xFFFF);
            answer.height = static_cast<int>(message.data.l[3] & 0xFFFF);
            answer.action = static_cast<unsigned long>(message.data.l[4]);
            status_ = answer;
        } else if (message.message_type == atom("XdndFinished")) {
            finished_ = (message.data.l[1] & 1) != 0;
        }
    }
}

std::optional<XdndSourceLinux::Answer> XdndSourceLinux::takeStatus()
{
    handlePending();
    return std::exchange(status_, std::nullopt);
}

std::optional<bool> XdndSourceLinux::takeFinished()
{
    handlePending();
    return std::exchange(finished_, std::nullopt);
}

namespace {

// Tries take() before looking at the clock, so even a zero timeout reads what has arrived; after
// the deadline the empty result is returned.
template <typename Take>
auto waitFor(Display* display, std::chrono::milliseconds timeout, Take take)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto taken = take();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (taken || left.count() <= 0) {
            return taken;
        }
        // take() has read everything queued, so the next answer comes in
        // through the connection.
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        // Other events may end the poll too, so the loop takes again and recomputes the time left.
        // left is above zero here; a negative value would make poll wait without limit.
        poll(&descriptor, 1, static_cast<int>(left.count()));
    }
}

} // namespace

std::optional<XdndSourceLinux::Answer>
XdndSourceLinux::waitForStatus(std::chrono::milliseconds timeout)
{
    return waitFor(connection_->display, timeout, [&] { return takeStatus(); });
}

std::optional<bool> XdndSourceLinux::waitForFinished(std::chrono::milliseconds timeout)
{
    return waitFor(connection_->display, timeout, [&] { return takeFinished(); });
}

} // namespace testing_support
