#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <optional>
#include <vector>

// Where files dropped on the window go. Panes A and B take drops, nothing
// else does: one file dropped on a pane replaces that pane's picture, two
// become pictures A and B in the order the drag source gives them,
// whichever of the two panes they are dropped on.

enum class DropPane { A, B };

struct DropPanes {
    RECT a; // pane A's rectangle in the window's client area
    RECT b; // pane B's
};

// The pane a drop at a client point would land on, if any; its rectangle
// is where that answer holds.
std::optional<DropPane> paneAt(const DropPanes& panes, POINT at);

// For each dropped file in order, the pane it replaces the picture of:
// empty where the drop is not taken (not on pane A or B, no files, or
// more than two).
std::vector<DropPane> routeDrop(const DropPanes& panes, POINT at, std::size_t fileCount);
