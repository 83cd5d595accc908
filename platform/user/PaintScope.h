#pragma once

#include "platform/user/WindowSystem.h"

// One paint of a window, held for a scope: BeginPaint when made, EndPaint
// when the scope ends on any path, so that whatever the painting raises, the
// context is released and what was painted is shown.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window) { BeginPaint(window_, paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { EndPaint(window_, paint_); }

    // Null when nothing is to be painted or no context could be had.
    HDC dc() const { return paint_.hdc; }
    // In the window's client coordinates.
    const RECT& area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_;
};
