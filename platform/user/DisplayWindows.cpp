// The Windows display's face to the window layer: each call handed to the
// native part with the window layer's handles and rectangles as numbers.

#include "platform/user/DisplayWindows.h"

#include "platform/user/DisplayPrivateWindows.h"

// The connection comes first and the object is built only around one that opened, so the methods
// below use connection_ without testing it for null.
std::unique_ptr<DisplayWindows> DisplayWindows::open(std::string* failure)
{
    std::string reason;
    std::unique_ptr<DisplayConnectionWindows> connection = DisplayConnectionWindows::open(reason);
    if (!connection) {
        // A caller may pass no string; one that is passed is written only here, so after a success
        // it still holds what it held before.
        if (failure != nullptr) {
            *failure = reason;
        }
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique, so the object is made with new
    // and owned at once.
    return std::unique_ptr<DisplayWindows>(new DisplayWindows(std::move(connection)));
}

void DisplayWindows::showErrorBoxWithoutDisplay(const std::string& captionUtf8,
                                                const std::string& textUtf8)
{
    display_windows::showErrorBox(0, captionUtf8, textUtf8);
}

DisplayWindows::DisplayWindows(std::unique_ptr<DisplayConnectionWindows> connection)
    : connection_(std::move(connection))
{
}

// Defaulted here and not in the header, where DisplayConnectionWindows is only declared: the
// unique_ptr needs the full type to delete the connection.
DisplayWindows::~DisplayWindows() = default;

bool DisplayWindows::createWindow(HWND window, HWND owner, const TopLevelWindowParams& params)
{
    return connection_->create(toDisplayId(window), toDisplayId(owner), params);
}

void DisplayWindows::destroyWindow(HWND window)
{
    connection_->destroy(toDisplayId(window));
}

void DisplayWindows::showWindow(HWND window)
{
    connection_->show(toDisplayId(window));
}

void DisplayWindows::hideWindow(HWND window)
{
    connection_->hide(toDisplayId(window));
}

void DisplayWindows::focusWindow(HWND window)
{
    connection_->focus(toDisplayId(window));
}

void DisplayWindows::resizeWindow(HWND window, int clientWidth, int clientHeight)
{
    connection_->resize(toDisplayId(window), clientWidth, clientHeight);
}

void DisplayWindows::present(HWND window, const DisplayPixels& pixels, const RECT& area)
{
    connection_->present(toDisplayId(window), pixels, toDisplayArea(area));
}

bool DisplayWindows::takeEvents(std::vector<DisplayEvent>& events, bool wait)
{
    // New events come back through the vector alone. The result only says that the display is
    // still there, so true may come with nothing added.
    connection_->takeEvents(events, wait);
    // The system's display does not go away while the program runs.
    return true;
}

bool DisplayWindows::showErrorBox(HWND owner, const std::string& captionUtf8,
                                  const std::string& textUtf8)
{
    // The owner is translated twice, from the window layer's handle to the display's id and from
    // there to the system's own handle. An owner without a system window gives 0, the value the
    // box without a display passes.
    display_windows::showErrorBox(connection_->nativeWindow(toDisplayId(owner)), captionUtf8,
                                  textUtf8);
    return true;
}

void DisplayWindows::setBusyCursor(HWND window, bool busy)
{
    connection_->setBusyCursor(toDisplayId(window), busy);
}

void DisplayWindows::setTitle(HWND window, const std::string& titleUtf8)
{
    connection_->setTitle(toDisplayId(window), titleUtf8);
}

int DisplayWindows::dotsPerInch() const
{
    return connection_->dotsPerInch();
}

std::uintptr_t DisplayWindows::nativeWindow(HWND window) const
{
    return connection_->nativeWindow(toDisplayId(window));
}

std::uintptr_t DisplayWindows::applicationWindow() const
{
    return connection_->applicationWindow();
}

void DisplayWindows::setClientSizeAtDensity(ClientSizeAtDensity answer)
{
    // Taken by value and moved on, so the callable is not copied a second time.
    connection_->setClientSizeAtDensity(std::move(answer));
}

void DisplayWindows::setObjectAnswer(
    std::function<bool(std::uintptr_t window, std::uintptr_t wParam, std::intptr_t objectId,
                       std::intptr_t& result)>
        answer)
{
    connection_->setObjectAnswer(std::move(answer));
}

void DisplayWindows::wake()
{
    connection_->wake();
}
