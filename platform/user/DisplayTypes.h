#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What the window layer and a display hand each other: a top-level window's
// parameters, the events the display reports, and the finished pixels to
// show. Standard types only, so that a display's native part can take them
// as they are beside its system's own headers, whose names (HWND, RECT)
// would clash with the window layer's. A window is known by its number, 0
// for none; DisplayBackend.h turns these into the window layer's types.

using DisplayWindowId = std::uint32_t;

// The pixels from (left, top) up to, but not including, (right, bottom).
struct DisplayArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const DisplayArea&, const DisplayArea&) = default;
};

struct TopLevelWindowParams {
    std::string titleUtf8;
    // Where the window's outer top-left corner (its frame's, if a window
    // manager adds one) should be, and the size of its client area.
    int left = 0;
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    // Cannot be resized; the frame offers move and close only (a dialog).
    bool dialog = false;
    // 32 x 32 (or other) icon as 0xAARRGGBB, rows top-down; empty for none.
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<std::uint32_t> iconArgb;
    // The program's name, for the window class hint.
    std::string programName;
    // Takes files dropped on it (XdndAware on X, WS_EX_ACCEPTFILES on
    // Windows).
    bool acceptsFiles = false;
    // The colour, as 0x00RRGGBB, that a display shows beyond the client's
    // pixels where its window is made larger than the client (a window
    // manager's full screen or tiling): the window's background.
    std::uint32_t backgroundRgb = 0;
    // The application's title, in UTF-8, where the system names the running
    // program apart from its windows (the taskbar button on Windows); empty
    // to name it by the window's title.
    std::string applicationTitleUtf8;
};

struct DisplayEvent {
    enum class Kind {
        Expose,    // area of the client needs presenting again
        MouseDown, // left button, at (x, y) in client coordinates
        MouseUp,
        MouseMove,
        KeyDown, // virtualKey with the modifiers held
        KeyUp,
        CloseRequest, // the window manager's close button or menu
        FocusIn,
        FocusOut,
        // The native window is gone, destroyed from outside; the display has
        // already forgotten it.
        WindowGone,
        // A drag carrying files is over (x, y) of a window that takes files;
        // the display waits for answerDragOver before it says anything to
        // the drag source.
        DragOver,
        // Files dropped at (x, y): files, in the drag source's order, and
        // refusedUtf8, what the display could not take as a file of this
        // computer, each naming it and why.
        Drop,
        // The system's colours, or other settings of how windows look, have
        // changed: every window is to be painted again in the colours of the
        // moment. Not about one window: window is 0.
        SchemeChanged,
        // The window is now on a screen of another density, dotsPerInch;
        // the display has given it the place the system chose for it there.
        DensityChanged,
        // A descriptor the display was asked to watch has input; no window.
        DescriptorReady,
    };

    Kind kind = Kind::Expose;
    DisplayWindowId window = 0;
    int x = 0;
    int y = 0;
    unsigned virtualKey = 0;
    bool alt = false;
    bool shift = false;
    bool control = false;
    DisplayArea area;    // for Expose
    int dotsPerInch = 0; // for DensityChanged
    int descriptor = -1; // for DescriptorReady
    // For Drop.
    std::vector<std::filesystem::path> files;
    std::vector<std::string> refusedUtf8;
};

// The window layer's answer to a display whose system asks, before it moves
// a window to a screen of another density, what size the window's client
// area is to have there: true with the size, or false to leave the size to
// the system, which scales the window in proportion.
using ClientSizeAtDensity =
    std::function<bool(DisplayWindowId window, int dotsPerInch, int& width, int& height)>;

// A top-level window's finished client pixels: rows of 32-bit words
// 0x00RRGGBB stored least significant byte first (blue, green, red, unused
// in memory), rowStep bytes apart (negative for rows stored bottom-up).
struct DisplayPixels {
    const std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t rowStep = 0;
    int width = 0;
    int height = 0;

    const std::uint8_t* at(int x, int y) const { return firstRow + y * rowStep + x * 4; }
    // The pixel as 0x00RRGGBB.
    std::uint32_t rgb(int x, int y) const
    {
        const std::uint8_t* p = at(x, y);
        return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 |
               p[0];
    }
};
