/*
 * Checks the memory blocks behind bitmaps: they arrive zero-filled, and a released large block may
 * be kept for the next request of its size. The kept block is state shared by the whole process,
 * so the order of allocations and releases decides each expected value. Assigning an empty
 * PixelStorage is how the tests give a block back at a chosen moment.
 */
#include "platform/gdi/PixelStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The smallest size that counts as large, one byte past the threshold.
constexpr std::size_t large = PixelStorage::largeBytes + 1;

bool allZero(const PixelStorage& storage)
{
    return std::all_of(storage.data(), storage.data() + storage.size(),
                       [](std::uint8_t b) { return b == 0; });
}

} // namespace

TEST(PixelStorage, SmallAndLargeBlocksComeZeroFilled)
{
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{4097}, large, 3 * large}) {
        const PixelStorage storage = PixelStorage::allocate(bytes);
        ASSERT_TRUE(storage) << bytes;
        EXPECT_EQ(storage.size(), bytes);
        EXPECT_TRUE(allZero(storage)) << bytes;
        // Every byte can be written, the last one too.
        std::memset(storage.data(), 0xFF, bytes);
    }
    EXPECT_FALSE(PixelStorage::allocate(0));
}

TEST(PixelStorage, ALargeBlockGivenBackWhileOthersAreInUseIsReusedCleared)
{
    // This block stays in use throughout, because a large block released as the last one would not
    // be kept at all.
    const PixelStorage inUse = PixelStorage::allocate(large);
    auto given = PixelStorage::allocate(large);
    const std::uint8_t* at = given.data();
    // Dirties the block, so the zero check after reuse proves that it was cleared again.
    std::memset(given.data(), 0xAB, large);
    given = PixelStorage();
    EXPECT_EQ(PixelStorage::keptBytes(), large);

    const PixelStorage again = PixelStorage::allocate(large);
    // The same address shows that the kept block was handed out. It then no longer counts as kept,
    // hence the zero below.
    EXPECT_EQ(again.data(), at);
    EXPECT_TRUE(allZero(again));
    EXPECT_EQ(PixelStorage::keptBytes(), 0u);
}

TEST(PixelStorage, AtMostOneBlockIsKeptAndNoneOnceTheLastLargeOneHasGone)
{
    auto first = PixelStorage::allocate(large);
    auto second = PixelStorage::allocate(2 * large);
    // Held until the end, so that each release before it happens with a large block still in use.
    auto third = PixelStorage::allocate(large);

    first = PixelStorage();
    EXPECT_EQ(PixelStorage::keptBytes(), large);
    second = PixelStorage(); // the newest is kept, the older one goes
    EXPECT_EQ(PixelStorage::keptBytes(), 2 * large);

    // A block of another size is wanted: the kept one is no use and goes.
    auto other = PixelStorage::allocate(3 * large);
    EXPECT_EQ(PixelStorage::keptBytes(), 0u);
    other = PixelStorage();
    EXPECT_EQ(PixelStorage::keptBytes(), 3 * large);

    // Small blocks play no part.
    {
        const PixelStorage small = PixelStorage::allocate(64);
    }
    EXPECT_EQ(PixelStorage::keptBytes(), 3 * large);

    // The last large block in use goes, and the kept block of 3 * large goes with it.
    third = PixelStorage();
    EXPECT_EQ(PixelStorage::keptBytes(), 0u);
}
