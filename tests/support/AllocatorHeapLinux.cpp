/*
 * Answers the heap query from glibc's mallinfo2, whose size_t fields hold totals too large for an
 * int.
 */
#include "tests/support/AllocatorHeap.h"

#include <malloc.h>

namespace testing_support {

std::size_t allocatorHeapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace testing_support
