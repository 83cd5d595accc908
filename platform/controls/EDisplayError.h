#pragma once

#include "platform/classes/Exception.h"

// No display to show the program on: none could be opened (the message says
// which one was tried and why, or that none is named), or none was chosen at
// all. Where the system has an error box that needs no display (Windows),
// the application object shows it there, and the program ends with 0 as
// after any error box; elsewhere there is no box to show it in, so it goes
// to the standard error stream and the program ends with code 1.
class EDisplayError : public Exception {
    using Exception::Exception;
};
