#pragma once

#include "platform/classes/Exception.h"

// No display to show the program on: none could be opened (the message says
// which one was tried, or that none is named), or none was chosen at all.
// Without a display there is no error box either, so the application object
// reports it on the standard error stream and the program ends with code 1.
class EDisplayError : public Exception {
    using Exception::Exception;
};
