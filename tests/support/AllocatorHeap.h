#pragma once

#include <cstddef>

namespace testing_support {

// The bytes the C library's allocator holds in blocks in use, its own
// bookkeeping included: what every library in the process has allocated and
// not freed.
std::size_t allocatorHeapInUse();

} // namespace testing_support
