#include "tests/support/SystemColorQueryWindows.h"

#include <windows.h>

namespace testing_support {

std::uint32_t systemsOwnColor(int index)
{
    return GetSysColor(index);
}

} // namespace testing_support
