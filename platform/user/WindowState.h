#pragma once

#include "platform/user/DisplayBackend.h"
#include "platform/user/PixelSnapshot.h"
#include "platform/user/WindowSystem.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the files of the window layer share among themselves; nothing
// outside platform/user/ includes this. Each mechanism keeps its logic in
// a file of its own and offers the others the few calls listed under its
// name below.

namespace window_layer {

struct Window {
    HWND handle;
    HWND parent;
    RECT rect; // in the parent's client coordinates; (0, 0, w, h) at the top
    bool visible = false;
    bool enabled = true;
    std::vector<HWND> children; // in creation order, later ones on top
    WNDPROC procedure;
    bool invalid = false;
    // A paint that could not get a device context: tried again once
    // something else has happened, so that a shortage does not spin.
    bool paintDeferred = false;
    RECT invalidArea;   // in client coordinates
    HBITMAP backBuffer; // top-level windows only
    // What of the back buffer is still to be shown (top-level windows
    // only): painted or exposed since the display last had it. Shown once
    // nothing more is due to be painted, so that an area is sent once
    // however many windows paint in it.
    std::vector<RECT> toPresent;
    // Shown at least once: from then on a paint shows only what it changed.
    bool presentedOnce = false;
    // The pixels under a paint in progress, as they were before it.
    PixelSnapshot beforePaint;
    bool destroying = false;
};

// Files dropped and not yet handled.
struct Drop {
    POINT at;
    std::vector<std::filesystem::path> files;
    std::vector<std::string> refused;
};

// Everything the window layer keeps. One per process, like the display.
struct State {
    std::map<std::uint32_t, Window> windows;
    std::vector<HWND> topLevels; // in creation order
    std::uint32_t nextHandle = 1;
    std::deque<MSG> queue;
    HWND focus;
    HWND active;
    HWND capture;
    std::map<WPARAM, Drop> drops;
    // The top-level window showing the busy cursor, if any.
    HWND busy;
    WPARAM nextDrop = 1;
    std::unique_ptr<DisplayBackend> backend;
    ErrorBoxWithoutDisplay errorBoxWithoutDisplay;
    std::map<int, std::function<void()>> watched;
};

// WindowState.cpp
State& state();
// Null for a window that is not there or is on its way out.
Window* find(HWND handle);

// WindowTree.cpp: the tree and its geometry.
HWND topLevelOf(HWND handle);
// Where a window's client (0, 0) lies in its top-level window's client area.
POINT originInTopLevel(const Window& window);
RECT clientRect(const Window& window);
// Visible itself and every window above it.
bool showing(const Window& window);

// Painting.cpp: invalidation and the paint schedule.
void invalidate(Window& window, const RECT& area);
// A paint message for the first window due, if any.
bool makePaintMessage(MSG& message);
// Anything happening may have freed what a deferred paint lacked.
void retryDeferredPaints();
// Notes an area of a top-level window to be shown from its back buffer once
// nothing more is due to be painted.
void presentLater(Window& topLevel, const RECT& area);
// Shows what every top-level window has to show, each area clipped to the
// back buffer, and nothing at all where that leaves it empty. The one place
// that hands the display pixels.
void presentPending();

// MessageQueue.cpp: the queue.
void post(HWND window, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
void dropMessagesFor(HWND window);

// DisplayEvents.cpp: the display's events turned into messages and state.
void translate(const DisplayEvent& event);
void forgetActivation(HWND window);

// FileDrops.cpp: drags and drops of files.
void askAboutDrag(HWND topLevel, const DisplayEvent& event);
void deliverDrop(HWND topLevel, const DisplayEvent& event);
// A drop's data are let go once its message has been handled, or its
// window has gone.
void releaseDrop(WPARAM drop);

// BusyCursor.cpp
// The busy cursor goes once nothing is left to handle or paint.
void endBusyCursor();

// InputRouting.cpp: which window the user's input reaches.
void routeMouse(const DisplayEvent& event);
void routeKey(const DisplayEvent& event);
void routeCloseRequest(HWND topLevel);

// FocusAndCapture.cpp
void forgetFocusAndCapture(HWND window);

} // namespace window_layer
