/*
 * Passes the index unchanged to the platform's own colour source.
 */
#include "platform/gdi/SystemColors.h"

#include "platform/gdi/SystemColorsSource.h"

COLORREF GetSysColor(int index)
{
    return system_colors::colorOf(index);
}
