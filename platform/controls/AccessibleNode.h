#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What assistive technology (a screen reader, a testing tool) is told about
// one object of a window: what it is, what it is called, what state it is in,
// where it lies and what it can do. The controls describe themselves in these
// terms once; each system's bridge only translates them into that system's
// protocol. Standard types only, so that a bridge can take this header beside
// its system's own.
namespace accessible {

enum class Role {
    Unknown,
    // A top-level window: a dialog has a dialog frame, a frame any other.
    Dialog,
    Frame,
    // A dialog that tells of an error, its text the description.
    Alert,
    // Text that the user reads and cannot change, its text the name.
    StaticText,
    Image,
    PushButton,
};

// States, as bits of Node::states.
enum State : std::uint32_t {
    // The window is the one the user works in.
    Active = 1u << 0,
    // Takes input from the user: itself and every window it lies in enabled.
    Enabled = 1u << 1,
    Focusable = 1u << 2,
    Focused = 1u << 3,
    // Enter presses it.
    Default = 1u << 4,
    // Visible itself; Showing when its window is shown too.
    Visible = 1u << 5,
    Showing = 1u << 6,
    // Held down, by the mouse or by Space.
    Pressed = 1u << 7,
    // Every other window of the program is disabled while it shows.
    Modal = 1u << 8,
    // Text broken into several lines to fit its width.
    MultiLine = 1u << 9,
};

// A rectangle in the client coordinates of the object's top-level window.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct Node {
    Role role = Role::Unknown;
    // UTF-8.
    std::string name;
    std::string description;
    std::uint32_t states = 0;
    Bounds bounds;
    // The names of what it can do, as the bridges offer them ("press").
    std::vector<std::string> actions;
    // For an image: the size of the picture it shows, 0 x 0 for none.
    int imageWidth = 0;
    int imageHeight = 0;
    // The objects of the same window that name this one, or that it names,
    // as indices (see AccessibleWindow).
    std::vector<std::size_t> labelledBy;
    std::vector<std::size_t> labelFor;

    bool has(State state) const { return (states & state) != 0; }
};

// What changed about an object, for the bridges to pass on.
enum class Change {
    Name,
    Description,
    // Any state but the two below.
    State,
    // It gained or lost the keyboard focus.
    Focus,
    // Its window became the active one, or stopped being it.
    Activation,
    Bounds,
    // What it shows (an image's picture).
    Content,
    // A top-level window shown or hidden.
    Shown,
    Hidden,
};

} // namespace accessible
