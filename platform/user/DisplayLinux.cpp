// The X11 display's face to the window layer: each call handed to the
// connection, and nothing sent once the connection is broken.

#include "platform/user/DisplayLinux.h"

#include "platform/user/DisplayPrivateLinux.h"

#include <algorithm>
#include <type_traits>

static_assert(std::is_same_v<Window, unsigned long>, "nativeWindow returns an X window id");

DisplayLinux::DisplayLinux(std::unique_ptr<DisplayConnectionLinux> connection)
    : connection_(std::move(connection))
{
}

DisplayLinux::~DisplayLinux() = default;

bool DisplayLinux::createWindow(HWND window, HWND owner, const TopLevelWindowParams& params)
{
    return connection_->create(window, owner, params);
}

void DisplayLinux::destroyWindow(HWND window)
{
    connection_->destroy(window);
}

void DisplayLinux::showWindow(HWND window)
{
    if (!connection_->broken) {
        connection_->show(window);
    }
}

void DisplayLinux::hideWindow(HWND window)
{
    if (!connection_->broken) {
        connection_->hide(window);
    }
}

void DisplayLinux::focusWindow(HWND window)
{
    if (!connection_->broken) {
        connection_->focus(window);
    }
}

void DisplayLinux::resizeWindow(HWND window, int clientWidth, int clientHeight)
{
    if (!connection_->broken) {
        connection_->resize(window, clientWidth, clientHeight);
    }
}

void DisplayLinux::present(HWND window, const DisplayPixels& pixels, const RECT& area)
{
    // A window not yet exposed since it was mapped shows nothing, and its
    // exposure presents it again: sending it the pixels before would send
    // them twice (a window manager maps the client some time before its
    // frame, which is when it shows). Its unmapping is also the first the
    // server tells of a window another client destroys, so nothing is sent
    // to it after.
    const DisplayConnectionLinux::NativeWindow* native = connection_->find(window);
    if (native && native->mapped && native->exposed && !connection_->broken) {
        connection_->present(*native, pixels, area);
    }
}

bool DisplayLinux::takeEvents(std::vector<DisplayEvent>& events, bool wait)
{
    DisplayConnectionLinux& connection = *connection_;
    const std::size_t first = events.size();
    for (;;) {
        connection.drainQueue(events, first);
        if (connection.broken) {
            return false;
        }
        connection.addReadyDescriptors(events);
        if (!wait || events.size() > first) {
            return true;
        }
        connection.waitForInput();
    }
}

void DisplayLinux::setBusyCursor(HWND window, bool busy)
{
    if (!connection_->broken) {
        connection_->setBusyCursor(window, busy);
    }
}

void DisplayLinux::setTitle(HWND window, const std::string& titleUtf8)
{
    const DisplayConnectionLinux::NativeWindow* native = connection_->find(window);
    if (native && !connection_->broken) {
        connection_->setTitle(native->window, titleUtf8);
        XFlush(connection_->display.get());
    }
}

void DisplayLinux::answerDragOver(HWND window, bool accepted, const RECT& area)
{
    if (!connection_->broken) {
        connection_->answerDragOver(window, accepted, area);
    }
}

bool DisplayLinux::watchDescriptor(int descriptor)
{
    std::vector<int>& others = connection_->others;
    if (std::find(others.begin(), others.end(), descriptor) == others.end()) {
        others.push_back(descriptor);
    }
    return true;
}

void DisplayLinux::unwatchDescriptor(int descriptor)
{
    std::erase(connection_->others, descriptor);
}

bool DisplayLinux::clientOrigin(HWND window, POINT& origin) const
{
    return !connection_->broken && connection_->clientOrigin(window, origin);
}

int DisplayLinux::dotsPerInch() const
{
    return connection_->dpi;
}

bool DisplayLinux::lost() const
{
    return connection_->broken;
}

std::string DisplayLinux::name() const
{
    return display_linux::describeDisplay(DisplayString(connection_->display.get()));
}

unsigned long DisplayLinux::nativeWindow(HWND window) const
{
    const DisplayConnectionLinux::NativeWindow* native = connection_->find(window);
    return native ? native->window : 0;
}
