// Files dragged onto the X11 display's windows, by the drag-and-drop
// protocol file managers speak (XDND, version 5 and the versions before it
// down to 3). A window that takes files says so (XdndAware). While a drag
// offering a list of files (text/uri-list) moves over it, each position is
// handed to the window layer as a DragOver, whose answer goes back to the
// source as XdndStatus: taken or not, and the rectangle within which that
// holds. A drop the last answer took is fetched through the selection
// XdndSelection and reported as a Drop with the files of this computer in
// the list; the source is told at once that it is done (XdndFinished),
// before the program reads a single file, so that it does not wait while
// the pictures are decoded or an error box is shown.

#include "platform/user/DisplayPrivateLinux.h"

#include "platform/user/UriList.h"

#include <unistd.h>

#include <climits>
#include <string>
#include <string_view>

using namespace display_linux;

namespace {

// The list of files is text of a few lines; a drop of more than this many
// bytes is refused rather than read (one of 4 MiB names thousands of files).
constexpr long maxListLongs = 1L << 20;

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

long packed(int high, int low)
{
    return static_cast<long>((static_cast<unsigned long>(high & 0xFFFF) << 16) |
                             static_cast<unsigned long>(low & 0xFFFF));
}

} // namespace

bool DisplayConnectionLinux::addDragMessage(const XClientMessageEvent& message, HWND handle,
                                            std::vector<DisplayEvent>& events)
{
    const Atom type = message.message_type;
    if (message.format != 32 || (type != atoms[xdndEnter] && type != atoms[xdndPosition] &&
                                 type != atoms[xdndLeave] && type != atoms[xdndDrop])) {
        return false;
    }
    const auto source = static_cast<Window>(message.data.l[0]);
    if (type == atoms[xdndEnter]) {
        drag = Drag{};
        drag.source = source;
        drag.target = message.window;
        drag.version = std::min<long>((message.data.l[1] >> 24) & 0xFF, xdndVersion);
        const bool moreTypes = (message.data.l[1] & 1) != 0;
        if (drag.version < 3) {
            // Too old to be told that a drop is finished.
            drag.source = 0;
            return true;
        }
        for (int i = 2; i <= 4; ++i) {
            drag.offersFiles =
                drag.offersFiles || static_cast<Atom>(message.data.l[i]) == atoms[textUriList];
        }
        if (moreTypes && !drag.offersFiles) {
            Atom actualType = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display.get(), source, atoms[xdndTypeList], 0, 1024, False,
                                   XA_ATOM, &actualType, &format, &count, &after,
                                   &data) == Success) {
                const XMemory<unsigned char> owned(data);
                if (actualType == XA_ATOM && format == 32) {
                    const auto* types = reinterpret_cast<const Atom*>(data);
                    for (unsigned long i = 0; i < count; ++i) {
                        drag.offersFiles = drag.offersFiles || types[i] == atoms[textUriList];
                    }
                }
            }
        }
        return true;
    }
    if (source != drag.source || message.window != drag.target || drag.source == 0) {
        return true;
    }
    if (type == atoms[xdndLeave]) {
        drag = Drag{};
        return true;
    }
    if (type == atoms[xdndPosition]) {
        const int rootX = static_cast<int>((message.data.l[2] >> 16) & 0xFFFF);
        const int rootY = static_cast<int>(message.data.l[2] & 0xFFFF);
        drag.time = static_cast<Time>(message.data.l[3]);
        Window child = 0;
        XTranslateCoordinates(display.get(), root, drag.target, rootX, rootY, &drag.x, &drag.y,
                              &child);
        if (!drag.offersFiles) {
            answerDragOver(handle, false, RECT{});
            return true;
        }
        DisplayEvent added;
        added.kind = DisplayEvent::Kind::DragOver;
        added.window = toDisplayId(handle);
        added.x = drag.x;
        added.y = drag.y;
        events.push_back(added);
        return true;
    }
    // XdndDrop: one the last answer took is fetched, any other is over.
    if (!drag.accepted) {
        finishDrop(false);
        return true;
    }
    drag.dropping = true;
    const Time time = static_cast<Time>(message.data.l[2]);
    XConvertSelection(display.get(), atoms[xdndSelection], atoms[textUriList], atoms[dropProperty],
                      drag.target, time != 0 ? time : drag.time);
    XFlush(display.get());
    return true;
}

void DisplayConnectionLinux::answerDragOver(HWND handle, bool accepted, const RECT& area)
{
    const NativeWindow* native = find(handle);
    if (native == nullptr || drag.source == 0 || native->window != drag.target) {
        return;
    }
    drag.accepted = accepted;
    // The rectangle is on the screen: the client's origin there, plus the
    // area. Without one the source asks again at every move.
    int originX = 0;
    int originY = 0;
    Window child = 0;
    XTranslateCoordinates(display.get(), drag.target, root, 0, 0, &originX, &originY, &child);
    const bool hasArea = area.right > area.left && area.bottom > area.top;
    std::array<long, 5> data{};
    data[0] = static_cast<long>(drag.target);
    data[1] = (accepted ? 1 : 0) | (hasArea ? 0 : 2);
    if (hasArea) {
        data[2] = packed(originX + area.left, originY + area.top);
        data[3] = packed(area.right - area.left, area.bottom - area.top);
    }
    data[4] = accepted ? static_cast<long>(atoms[xdndActionCopy]) : 0;
    sendToSource(atoms[xdndStatus], data);
}

void DisplayConnectionLinux::addDroppedFiles(const XSelectionEvent& selection, HWND handle,
                                             std::vector<DisplayEvent>& events)
{
    if (!drag.dropping || selection.requestor != drag.target ||
        selection.selection != atoms[xdndSelection]) {
        return;
    }
    if (selection.property == 0) {
        // The source could not give the list after all.
        finishDrop(false);
        return;
    }
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int read =
        XGetWindowProperty(display.get(), drag.target, atoms[dropProperty], 0, maxListLongs, True,
                           AnyPropertyType, &actualType, &format, &count, &after, &data);
    const XMemory<unsigned char> owned(data);
    // A list sent in pieces (INCR) or longer than the limit is not taken.
    if (read != Success || format != 8 || after != 0 || actualType == 0 || data == nullptr) {
        finishDrop(false);
        return;
    }
    const UriListFiles list =
        parseUriList(std::string_view(reinterpret_cast<const char*>(data), count), hostName());
    DisplayEvent added;
    added.kind = DisplayEvent::Kind::Drop;
    added.window = toDisplayId(handle);
    added.x = drag.x;
    added.y = drag.y;
    for (const std::string& file : list.files) {
        added.files.emplace_back(file);
    }
    added.refusedUtf8 = list.refused;
    events.push_back(std::move(added));
    finishDrop(true);
}

void DisplayConnectionLinux::sendToSource(Atom type, const std::array<long, 5>& data)
{
    XEvent event{};
    XClientMessageEvent& message = event.xclient;
    message.type = ClientMessage;
    message.display = display.get();
    message.window = drag.source;
    message.message_type = type;
    message.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) {
        message.data.l[i] = data[i];
    }
    XSendEvent(display.get(), drag.source, False, NoEventMask, &event);
    XFlush(display.get());
}

void DisplayConnectionLinux::finishDrop(bool accepted)
{
    std::array<long, 5> data{};
    data[0] = static_cast<long>(drag.target);
    // Version 5 says whether the drop was taken and what was done.
    if (drag.version >= 5) {
        data[1] = accepted ? 1 : 0;
        data[2] = accepted ? static_cast<long>(atoms[xdndActionCopy]) : 0;
    }
    sendToSource(atoms[xdndFinished], data);
    drag = Drag{};
}
