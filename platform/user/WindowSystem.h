#pragma once

#include "platform/gdi/BitmapObject.h"
#include "platform/user/DisplayTypes.h"
#include "platform/user/UserTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The window layer: windows, the message queue and painting, under their
// usual names.
//
// A top-level window owns a back buffer, a 32-bit bitmap of its client
// size. Its child windows (push buttons) are areas of it: everything paints
// into the back buffer through ordinary device contexts, and the display
// back end only presents the finished pixels. So a headless test sees the
// very pixels the screen shows.
//
// The queue works the usual way: posted messages and input come first; a
// paint message is made only when the queue is otherwise empty and some
// window has an invalid area, parents before their children, so that a
// child is painted over its parent. Handlers run one at a time on the one
// thread.
//
// The declarations stay in this one header; the sections below are
// implemented one a file: WindowTree.cpp, InputRouting.cpp, Painting.cpp,
// MessageQueue.cpp, FocusAndCapture.cpp and WindowState.cpp, with
// DisplayEvents.cpp turning the display's events into messages and
// WindowState.cpp keeping the display. What the controls need of the
// display they ask here; its interface (DisplayBackend.h) stays inside this
// layer and the place where the program is put together.

using WNDPROC = std::function<LRESULT(HWND, unsigned message, WPARAM, LPARAM)>;

struct WindowParams {
    // Null for a top-level window.
    HWND parent;
    // The window a top-level window belongs to (a message box's main
    // window), or null; unused for a child.
    HWND owner;
    // A child's rectangle in its parent's client coordinates; unused for a
    // top-level window, whose client size and place are in topLevel.
    RECT rect;
    TopLevelWindowParams topLevel;
    WNDPROC procedure;
};

// The window tree and its geometry.

// Returns null when the window cannot be made (no display, no room for its
// back buffer).
HWND CreateWindow(const WindowParams& params);
// Destroys the window and its children, children first, each told
// WM_DESTROY before it goes. Its parent repaints the place it leaves.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);

bool ShowWindow(HWND window, bool show);
// Visible itself and every window above it.
bool IsWindowVisible(HWND window);

bool MoveWindow(HWND window, int x, int y, int width, int height);
// A child's rectangle in its parent's client coordinates; a top-level
// window's client rectangle at (0, 0).
bool GetWindowRect(HWND window, RECT& rect);
// Gives a top-level window's client area a new size, its back buffer with
// it; the outer top-left corner stays. Everything in it is to be painted
// again. False for a window that is not there or not top-level, or when no
// back buffer of that size can be had (the window then keeps its size).
bool SetClientSize(HWND topLevel, int width, int height);
// The deepest visible child of a top-level window at a client point, or the
// top-level window itself.
HWND ChildWindowFromPoint(HWND topLevel, POINT point);
// Turns a point of the window's client area into screen coordinates, as far
// as the display knows where the window is; false where it cannot tell.
bool ClientToScreen(HWND window, POINT& point);

// The system's busy cursor over a top-level window, at once, until the
// messages now waiting (and those they bring) have been handled and what
// they changed has been painted: for work that takes long on the one thread,
// during which nothing is handled.
bool ShowBusyCursor(HWND window);

// A top-level window's title, in UTF-8.
bool SetWindowText(HWND window, const std::string& textUtf8);

// Input. A disabled window, and every window in it, gets no input from the
// user; disabling a window ends the mouse capture in its top-level window.
bool EnableWindow(HWND window, bool enable);
// Whether the window itself is enabled.
bool IsWindowEnabled(HWND window);

// Files dropped on a top-level window that takes them (its
// topLevel.acceptsFiles). While a drag carrying files passes over it, the
// window is sent WM_QUERYDROP, whose lParam points to a DROPQUERY: the
// point, and what the window fills in, whether a drop there would be taken
// and the rectangle around the point where that answer holds. A drop
// arrives as WM_DROPFILES, whose wParam is an HDROP, readable until the
// message has been handled. A disabled window is asked nothing and takes no
// drop, as it takes no other input.
struct DROPQUERY {
    POINT pt; // in client coordinates
    bool accepted = false;
    RECT area; // in client coordinates
};
// The files, in the order the drag source gave them.
std::vector<std::filesystem::path> DragQueryFiles(WPARAM drop);
// Where they were dropped, in client coordinates.
POINT DragQueryPoint(WPARAM drop);
// What the display could not take as a file of this computer, one line of
// UTF-8 each, naming it and why.
std::vector<std::string> DragQueryRefused(WPARAM drop);

// Invalidation and painting.

bool InvalidateRect(HWND window, const RECT* rect);

struct PAINTSTRUCT {
    HDC hdc;
    RECT rcPaint; // in the window's client coordinates
};

// A context for the invalid area: the top-level back buffer, moved to the
// window's client origin and clipped to what needs painting. Null when no
// context can be had: the area then stays invalid and is painted once some
// other message has been taken, and the window's children wait for it.
HDC BeginPaint(HWND window, PAINTSTRUCT& paint);
// Releases the context and shows what was painted.
bool EndPaint(HWND window, const PAINTSTRUCT& paint);
// The top-level back buffer, for tests and screenshots.
const PixelSurface* GetWindowPixels(HWND topLevel);

// The queue, its pump and the message handlers.

bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits for the next message; false once it is WM_QUIT (or the display is
// gone for good).
bool GetMessage(MSG& message);
// Takes the next message if there is one, without waiting.
bool PeekMessage(MSG& message);
LRESULT DispatchMessage(const MSG& message);
// What a window does with a message it does not handle itself: paints
// nothing, closes on WM_CLOSE, closes its top-level window on Alt+F4.
LRESULT DefWindowProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// The keyboard focus and the mouse capture; a window that goes takes them
// with it.
HWND SetFocus(HWND window);
// Asks the display to give a shown top-level window the keyboard focus, as
// when a dialog has closed and its owner is the user's again; false for a
// window that is not there or not top-level.
bool SetForegroundWindow(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
bool ReleaseCapture();
HWND GetCapture();

// The display.

class DisplayBackend;
// Opens the display the program runs on, or raises an exception that says
// why it cannot. Chosen where the program is put together.
using DisplayOpener = std::function<std::unique_ptr<DisplayBackend>()>;
// The system's error box where it needs no display of the program's (the
// message box on Windows): the caption and the text, shown unowned until
// the user dismisses it.
using ErrorBoxWithoutDisplay =
    std::function<void(const std::string& captionUtf8, const std::string& textUtf8)>;

// Opens the display through the opener, unless there is one already (a
// test's). False when the opener gives none; what it raises goes on.
bool openDisplay(const DisplayOpener& opener);
bool hasDisplay();
// The screen's density in dots per inch; 0 without a display.
int screenDotsPerInch();
// Whether the connection to the display has broken (see DisplayBackend).
bool displayLost();
// The display as its user knows it, for messages; empty without one.
std::string displayName();
// Where the system has an error box that needs no display, the one to show
// a failure in when no display could be opened. Set at start-up.
void setErrorBoxWithoutDisplay(ErrorBoxWithoutDisplay box);
// The system's own message box for an error, owned by the given window
// (none if null): the display's, or without a display the one set above.
// Returns once the user has dismissed it; false at once where the system
// has none, and the caller shows a box of its own.
bool showSystemErrorBox(HWND owner, const std::string& captionUtf8, const std::string& textUtf8);

// Descriptors besides the display's (a bridge's connection), watched while
// the queue waits: onInput runs on the one thread whenever one has input,
// from GetMessage or PeekMessage like any message's handler. False where
// the display cannot watch one.
bool WatchDescriptor(int descriptor, std::function<void()> onInput);
void UnwatchDescriptor(int descriptor);

// The display everything is shown on; set once at start-up (or by a test).
void setDisplayBackend(std::unique_ptr<DisplayBackend> backend);
DisplayBackend* displayBackend();
// Destroys every window left and forgets the display.
void shutDownWindows();
// Makes the window layer's state now, so that it outlives whatever calls
// this from its constructor (the application object, which destroys its
// windows last).
void prepareWindows();
