/*
 * Reads and temporarily replaces system colours through the Windows API, keeping the earlier value
 * for the restore.
 */
#include "tests/support/SystemColorQueryWindows.h"

#include <windows.h>

namespace testing_support {

std::uint32_t systemsOwnColor(int index)
{
    return GetSysColor(index);
}

SystemColorChange::SystemColorChange(int index, std::uint32_t colour)
    : index_(index), before_(GetSysColor(index))
{
    const INT element = index;
    const COLORREF value = colour;
    changed_ = SetSysColors(1, &element, &value) != FALSE;
}

SystemColorChange::~SystemColorChange()
{
    // After a refused change there is nothing to undo, and setting the colour would only notify
    // every window again.
    if (changed_) {
        const INT element = index_;
        const COLORREF value = before_;
        SetSysColors(1, &element, &value);
    }
}

} // namespace testing_support
