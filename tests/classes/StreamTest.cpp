// Streams: numbers read little-endian, reads that deliver every byte or
// fail, data looked at in place where it is in memory, and a memory
// stream's bytes owned or viewed.

#include "platform/classes/Exception.h"
#include "platform/classes/TMemoryStream.h"
#include "tests/support/OpaqueStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using testing_support::OpaqueStream;

TEST(Stream, ReadsNumbersLittleEndian)
{
    // The four reads take 1 + 2 + 4 + 4 = 11 bytes, the whole stream, which is why nothing remains
    // at the end. The first byte is above 0x7F, so a signed read would show up as -127.
    TMemoryStream stream(Bytes{0x81, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(stream.ReadByte(), 0x81);
    EXPECT_EQ(stream.ReadUInt16(), 0x1234);
    EXPECT_EQ(stream.ReadUInt32(), 0x12345678u);
    EXPECT_EQ(stream.ReadInt32(), -2);
    EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(Stream, AReadPastTheEndFailsAndLeavesThePositionWhereItWas)
{
    // Each case asks for more than the three bytes left once the position is 2 in a stream of
    // five. The message must name both counts, the one wanted and the one left.
    const struct {
        const char* what;
        std::function<void(TStream&)> read;
        const char* message;
    } cases[] = {
        {"ReadBuffer",
         [](TStream& s) {
             std::uint8_t buffer[4];
             s.ReadBuffer(buffer, sizeof buffer);
         },
         "Stream read error: 4 bytes wanted, 3 left"},
        {"ReadUInt32", [](TStream& s) { s.ReadUInt32(); },
         "Stream read error: 4 bytes wanted, 3 left"},
        {"Skip", [](TStream& s) { s.Skip(5); }, "Stream read error: 5 bytes wanted, 3 left"},
        {"ReadView",
         [](TStream& s) {
             Bytes storage;
             s.ReadView(4, storage);
         },
         "Stream read error: 4 bytes wanted, 3 left"},
    };
    for (const auto& c : cases) {
        for (const bool inMemory : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (inMemory ? " in memory" : " not in memory"));
            const Bytes bytes = {1, 2, 3, 4, 5};
            TMemoryStream memory(bytes);
            OpaqueStream opaque(bytes);
            // The two operands have different types, so one is cast to the common base and the
            // other converts to it; the reference then binds to the stream itself.
            TStream& stream = inMemory ? static_cast<TStream&>(memory) : opaque;
            stream.SetPosition(2);
            try {
                c.read(stream);
                ADD_FAILURE() << "no error";
            } catch (const EReadError& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
            // A failed read must not use up the three bytes that were there, or a caller that
            // catches the error would go on from the wrong place.
            EXPECT_EQ(stream.Position(), 2u);
        }
    }
}

TEST(Stream, AViewLiesInPlaceInMemoryAndIsACopyOtherwise)
{
    const Bytes bytes = {10, 20, 30, 40, 50};
    // The view points into the vector, so the vector must outlive the stream and keep its buffer
    // while the stream is in use.
    TMemoryStream memory = TMemoryStream::View(bytes);
    Bytes storage;
    memory.Skip(1);
    const auto inPlace = memory.ReadView(3, storage);
    EXPECT_EQ(inPlace.data(), bytes.data() + 1);
    EXPECT_EQ(inPlace.size(), 3u);
    // The caller's storage is only a fallback. It stays empty when the bytes can be shown where
    // they lie.
    EXPECT_TRUE(storage.empty());
    EXPECT_EQ(memory.Position(), 4u);

    OpaqueStream opaque(bytes);
    opaque.Skip(1);
    // Here the view points into storage, so it holds only as long as storage is neither changed
    // nor destroyed.
    const auto copied = opaque.ReadView(3, storage);
    EXPECT_EQ(copied.data(), storage.data());
    EXPECT_EQ(Bytes(copied.begin(), copied.end()), (Bytes{20, 30, 40}));
    EXPECT_EQ(opaque.Position(), 4u);
}

TEST(MemoryStream, APositionPastTheEndStopsAtTheEnd)
{
    TMemoryStream stream(Bytes{1, 2, 3});
    stream.SetPosition(10);
    EXPECT_EQ(stream.Position(), 3u);
    std::uint8_t byte = 0;
    // Read reports how many bytes it got, here 0, where ReadBuffer throws when it falls short.
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
}

TEST(MemoryStream, AMoveTakesTheBytesAndPositionAndLeavesTheOtherEmpty)
{
    const Bytes viewed = {7, 8, 9};
    // Both kinds of stream go through the same checks, since a move has to hand over an owned
    // buffer as well as a borrowed pointer.
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "viewed");
        TMemoryStream from = owned ? TMemoryStream(Bytes{7, 8, 9}) : TMemoryStream::View(viewed);
        from.SetPosition(1);
        TMemoryStream to(std::move(from));
        ASSERT_EQ(to.Size(), 3u);
        EXPECT_EQ(Bytes(to.Memory(), to.Memory() + to.Size()), (Bytes{7, 8, 9}));
        EXPECT_EQ(to.Position(), 1u);
        // Position 1 came along with the bytes, so the next byte is the second one, 8.
        EXPECT_EQ(to.ReadByte(), 8);
        if (!owned) {
            EXPECT_EQ(to.Memory(), viewed.data());
        }
        // The moved-from stream must not go on showing bytes it has given
        // away.
        EXPECT_EQ(from.Size(), 0u);
        EXPECT_EQ(from.Position(), 0u);
        EXPECT_EQ(from.Remaining(), 0u);
    }
}
