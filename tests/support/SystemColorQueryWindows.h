#pragma once

#include <cstdint>

// The system's own answer for a system colour index, asked of the system
// directly, for comparing with what the platform layer gives. Only standard
// types here, so that tests can use it beside the platform layer's headers.
namespace testing_support {

// 0x00BBGGRR.
std::uint32_t systemsOwnColor(int index);

} // namespace testing_support
