// The one reader and writer of the stored formats' little-endian fields.

#include "platform/classes/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The fields start at odd offsets, so no reader may rely on alignment: the u16 at offset 1 is 0x78
// + (0x56 << 8) = 0x5678.
TEST(LittleEndian, ReadsTheLowByteFirstAtAnyOffset)
{
    const Bytes bytes = {0xAA, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(little_endian::u16(bytes, 1), 0x5678u);
    EXPECT_EQ(little_endian::u32(bytes, 1), 0x12345678u);
    // Every byte counts in full: the top one is not sign-extended.
    EXPECT_EQ(little_endian::u16(bytes, 5), 0xFFFEu);
    EXPECT_EQ(little_endian::u32(bytes, 5), 0xFFFFFFFEu);
    EXPECT_EQ(little_endian::i32(bytes, 5), -2);
    // Offset 4 takes the last byte of one number and the first three of the next: 12 FE FF FF.
    EXPECT_EQ(little_endian::u32(bytes, 4), 0xFFFFFE12u);
}

TEST(LittleEndian, PutOverwritesOnlyItsFieldAndAppendAddsAtTheEnd)
{
    // The 0xEE filler gives away a stray write: put16 fills bytes 1 and 2, put32 bytes 3 to 6, so
    // bytes 0 and 7 must keep it.
    Bytes bytes(8, 0xEE);
    little_endian::put16(bytes, 1, 0xBEEF);
    little_endian::put32(bytes, 3, 0x80000001u);
    EXPECT_EQ(bytes, (Bytes{0xEE, 0xEF, 0xBE, 0x01, 0x00, 0x00, 0x80, 0xEE}));

    Bytes out = {0x07};
    little_endian::append16(out, 0x0102);
    little_endian::append32(out, 0xA0B0C0D0u);
    EXPECT_EQ(out, (Bytes{0x07, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0}));
    EXPECT_EQ(little_endian::u32(out, 3), 0xA0B0C0D0u);
}
