#pragma once

#include <cstdint>

// Where the system colours come from: the system's own scheme on Windows, a
// fixed one elsewhere. Only standard types here, so that each system's file
// can include its own headers beside this one.
namespace system_colors {

// The colour of a system colour index, 0x00BBGGRR, as the scheme has it;
// an index the scheme gives no colour gives 0, black.
std::uint32_t colorOf(int index);

} // namespace system_colors
