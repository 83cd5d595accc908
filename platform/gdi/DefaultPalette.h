#pragma once

#include "platform/gdi/GdiTypes.h"

#include <span>

// The palette that every new device context starts with: the 20 reserved
// system colours, 16 plain ones and 4 soft tints.
std::span<const COLORREF> defaultPalette();
