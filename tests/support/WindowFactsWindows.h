#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the system says about one of its windows, for tests of the Windows
// display. Only standard types here, so that tests can use it beside the
// platform layer's own headers; windows are known by the system's handle as
// a number.
namespace testing_support {

struct WindowFacts {
    bool exists = false;
    bool visible = false;
    // Takes input: not disabled, as a modal box's owner is while it shows.
    bool enabled = false;
    bool caption = false;
    bool systemMenu = false;
    bool sizeable = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
    // The modal dialog frame, which shows no icon in the caption.
    bool dialogFrame = false;
    bool taskbarButton = false;
    // The system sends it the files dropped on it (WS_EX_ACCEPTFILES).
    bool acceptsFiles = false;
    // An icon set on the window itself, which a dialog frame shows in its
    // caption.
    bool hasOwnIcon = false;
    // The icon of its class, which the taskbar and task switcher show.
    bool hasClassIcon = false;
    std::uintptr_t owner = 0;
    int outerLeft = 0;
    int outerTop = 0;
    int outerRight = 0;
    int outerBottom = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::string titleUtf8;
};

WindowFacts windowFacts(std::uintptr_t window);

// The process's visible top-level windows that have a button on the taskbar
// and an entry in the task switcher (Alt+Tab), by the system's documented
// rule for both: not a tool window, and unowned or marked as an application
// window. In the system's order, topmost first.
std::vector<std::uintptr_t> taskbarWindows(unsigned long processId);
// The process a window belongs to.
unsigned long processOf(std::uintptr_t window);
unsigned long currentProcessId();

// A pixel of the window's client as it shows it, 0x00BBGGRR.
std::uint32_t windowPixel(std::uintptr_t window, int x, int y);

// Whether the window has this thread's keyboard focus, as the system sees it.
bool hasKeyboardFocus(std::uintptr_t window);

// Every pixel of the window's client as it shows it, 0x00BBGGRR, rows
// top-down: copied from the window's device context in one go.
std::vector<std::uint32_t> windowPixels(std::uintptr_t window, int width, int height);

// Puts a message in the window's queue, as the system does with input.
void postToWindow(std::uintptr_t window, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam);

// Posts the window WM_DROPFILES as the system does for files dropped at a
// point of its client: a DROPFILES block of the names, in UTF-8 here, which
// the window's handler reads and frees.
void postDroppedFiles(std::uintptr_t window, int x, int y,
                      const std::vector<std::string>& namesUtf8);

// Puts the pointer over the middle of the window's client.
void pointAtClient(std::uintptr_t window);
// Whether the cursor this thread shows is the system's wait cursor.
bool waitCursorShown();

// Sends a message to the window from the calling thread and waits for it to
// be handled, at most timeoutMs; false when it was not handled in time.
bool sendToWindow(std::uintptr_t window, unsigned message, std::uintptr_t wParam,
                  std::intptr_t lParam, unsigned timeoutMs);

// Makes the window the active one of this thread, as the system does when
// the user chooses it (on the taskbar, say); and which window is active now.
void activate(std::uintptr_t window);
std::uintptr_t activeWindow();
// Enables or disables the window, as a modal box does its owner.
void enableWindow(std::uintptr_t window, bool enable);

// The system moving the window to a screen of another density: the message
// it sends, with the place it suggests there (outer rectangle, screen
// coordinates).
void sendDensityChange(std::uintptr_t window, int dotsPerInch, int left, int top, int right,
                       int bottom);
// The system's question before such a move, with the size the window has
// now; true with the outer size the window answered, false when it left the
// size to the system (width and height then as they were).
bool askScaledSize(std::uintptr_t window, int dotsPerInch, int& width, int& height);
// The outer size the system gives a window of this one's styles around a
// client of the given size, with its frame at the given density.
void outerSizeFor(std::uintptr_t window, int dotsPerInch, int clientWidth, int clientHeight,
                  int& width, int& height);

// Posts a message to a thread's queue, as another program would.
void postToThread(unsigned long threadId, unsigned message);
unsigned long currentThreadId();

// Paints an area of the window's client in one colour (0x00BBGGRR) behind
// the program's back, as another window's leftovers would, and then has the
// system mark that area as needing a repaint.
void spoilAndInvalidate(std::uintptr_t window, int left, int top, int right, int bottom,
                        std::uint32_t colour);

// Puts the window above every other, so that the pointer over it finds it.
void raiseAboveOthers(std::uintptr_t window);

// A client point of the window on the screen.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
ScreenPoint clientToScreen(std::uintptr_t window, int x, int y);

// The left button as the user works it, through the system's input: the
// pointer put at a screen point, and the button pressed or released there.
void pointerTo(ScreenPoint point);
void leftButton(bool down);

// A plain window of another class, made, shown and given the keyboard focus
// in the calling thread: another window of the desktop taking the focus
// from the program's. Gone with the object.
class ForeignWindow {
public:
    ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;
    ~ForeignWindow();

    std::uintptr_t handle() const { return window_; }

private:
    std::uintptr_t window_ = 0;
};

// A window class of the given name registered in the program's module by
// someone else, with the system's default procedure, for as long as the
// object lives: the name the program's own class would take.
class ClassTakenByAnother {
public:
    explicit ClassTakenByAnother(const wchar_t* name);
    ClassTakenByAnother(const ClassTakenByAnother&) = delete;
    ClassTakenByAnother& operator=(const ClassTakenByAnother&) = delete;
    ~ClassTakenByAnother();

    // False when the name could not be taken (the program's own class
    // holds it, with windows of it still there).
    bool taken() const { return taken_; }

private:
    std::wstring name_;
    bool taken_ = false;
};

// The system refusing to make any window of the given class on the calling
// thread, for as long as the object lives (through a hook on window
// creation); windows of other classes, a message box's, are made as usual.
class WindowsOfClassRefused {
public:
    explicit WindowsOfClassRefused(const wchar_t* name);
    WindowsOfClassRefused(const WindowsOfClassRefused&) = delete;
    WindowsOfClassRefused& operator=(const WindowsOfClassRefused&) = delete;
    ~WindowsOfClassRefused();

    bool active() const { return hook_ != 0; }

private:
    std::uintptr_t hook_ = 0;
};

// The first shown window of the given class in this process, 0 for none.
std::uintptr_t findShownWindowOfClass(const wchar_t* name);

} // namespace testing_support
