// The system colours on Windows: the user's scheme, as the system reports
// it at the moment of asking, so that what is painted after the user
// changes it takes the new colours.
// An index the system defines no colour for gives what the system gives
// for it (0, black).

#include "platform/gdi/SystemColorsSource.h"

#include <windows.h>

namespace system_colors {

std::uint32_t colorOf(int index)
{
    return GetSysColor(index);
}

} // namespace system_colors
