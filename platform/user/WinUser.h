#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the Windows display takes from USER32: top-level windows of the
// right kind, finished pixels shown in them, and the user's input as plain
// events. Only standard types here, so that the display, which speaks the
// window layer's types, can use it; windows are known by the system's
// handle as a number.
namespace win_user {

using NativeWindow = std::uintptr_t;

struct WindowParams {
    std::string titleUtf8;
    // The outer top-left corner, frame included, and the client's size.
    int left = 0;
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    // A dialog frame: caption with a close button only, not sizeable, no
    // icon in the caption.
    bool dialog = false;
    NativeWindow owner = 0;
    // The application icon as 0xAARRGGBB, rows top-down; none when empty.
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<std::uint32_t> iconArgb;
};

struct Event {
    enum class Kind {
        Paint, // the area [left, right) x [top, bottom) needs presenting
        MouseDown,
        MouseUp,
        MouseMove,
        KeyDown,
        KeyUp,
        Close,
        FocusIn,
        FocusOut,
    };

    Kind kind = Kind::Paint;
    NativeWindow window = 0;
    int x = 0;
    int y = 0;
    unsigned virtualKey = 0;
    bool alt = false;
    bool shift = false;
    bool control = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The pixels to show: rows of 32-bit 0x00RRGGBB words (blue first in
// memory), rowStep bytes apart.
struct Pixels {
    const std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t rowStep = 0;
    int width = 0;
    int height = 0;
};

// The windows of one thread, with the events they have had.
class Session {
public:
    // Nothing when the window class cannot be registered.
    static std::unique_ptr<Session> open();

    virtual ~Session() = default;

    // Hidden; 0 when the system refuses.
    virtual NativeWindow create(const WindowParams& params) = 0;
    virtual void destroy(NativeWindow window) = 0;
    virtual void show(NativeWindow window) = 0;
    virtual void hide(NativeWindow window) = 0;
    virtual void focus(NativeWindow window) = 0;
    // Shows [left, right) x [top, bottom) of the pixels, which are the
    // client's size.
    virtual void present(NativeWindow window, const Pixels& pixels, int left, int top, int right,
                         int bottom) = 0;
    // Appends what has arrived; with wait, blocks until at least one event
    // has.
    virtual void takeEvents(std::vector<Event>& events, bool wait) = 0;
    virtual int dotsPerInch() const = 0;
    // The system's message box with the error sign and OK, owned by the
    // window (none if 0); returns once it is dismissed.
    virtual void showErrorBox(NativeWindow owner, const std::string& captionUtf8,
                              const std::string& textUtf8) = 0;
};

} // namespace win_user
