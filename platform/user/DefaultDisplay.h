#pragma once

#include "platform/user/DisplayBackend.h"

#include <memory>

// The display the program opens at start-up: the X server named by DISPLAY.
// Null when there is none to be had.
std::unique_ptr<DisplayBackend> openDefaultDisplay();
