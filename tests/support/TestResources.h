#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// The resource table of a test program: it holds "TFORM1" with whatever
// bytes the test puts there, or no form at all.
void setTestForm(std::vector<std::uint8_t> bytes);
void removeTestForm();

} // namespace testing_support
