// The in-memory data port: what is fed comes out in order and at once, writes are kept and can
// be answered, and an empty read reports its time-out to the idle hook.
#include "support/bytebufferport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testsupport::ByteBufferPort;

TEST(ByteBufferPort, ReadsHandOutWhatIsBufferedAndNoMore)
{
    ByteBufferPort port;
    port.Feed(std::string("abc"));
    uint8_t buffer[8] = {};
    uint32_t count = 0;
    // A read succeeds with fewer bytes than asked for and fails only when nothing is left: three
    // bytes come out as 2, then 1, then a failure.
    ASSERT_TRUE(port.ReadBytes(buffer, 2, count, 100));
    EXPECT_EQ(2u, count);
    EXPECT_EQ('a', buffer[0]);
    EXPECT_EQ('b', buffer[1]);
    ASSERT_TRUE(port.ReadBytes(buffer, 8, count, 100));
    EXPECT_EQ(1u, count);
    EXPECT_EQ('c', buffer[0]);
    EXPECT_FALSE(port.ReadBytes(buffer, 8, count, 100));
    // The previous read left 1 here, so the failing read must have reset the count.
    EXPECT_EQ(0u, count);
    uint8_t byte = 0;
    EXPECT_FALSE(port.ReadByte(byte, 0));
    EXPECT_EQ(0u, port.Pending());
}

TEST(ByteBufferPort, EmptyReadsReportTheirTimeoutToTheIdleHook)
{
    ByteBufferPort port;
    std::vector<uint32_t> idles;
    port.SetIdleHook([&](uint32_t ms) { idles.push_back(ms); });
    uint8_t byte = 0;
    EXPECT_FALSE(port.ReadByte(byte, 250));
    port.Feed(std::string("x"));
    EXPECT_TRUE(port.ReadByte(byte, 40));
    // Only the empty read is reported; the 40 ms read found its byte at once.
    EXPECT_EQ(std::vector<uint32_t>({250}), idles);
}

TEST(ByteBufferPort, WritesAreKeptAndTheHookCanAnswerThem)
{
    ByteBufferPort port;
    // Answers only a write that ends in a carriage return, so "AT" alone leaves nothing pending
    // and the '\r' brings in the four bytes of the reply.
    port.SetWriteHook([](ByteBufferPort &p, const uint8_t *bytes, uint32_t count) {
        if (count > 0 && bytes[count - 1] == '\r')
            p.Feed(std::string("OK\r>"));
    });
    ASSERT_TRUE(port.WriteBytes(reinterpret_cast<const uint8_t *>("AT"), 2));
    EXPECT_EQ(0u, port.Pending());
    ASSERT_TRUE(port.WriteByte('\r'));
    EXPECT_EQ("AT\r", port.WrittenText());
    EXPECT_EQ(4u, port.Pending());
    port.ClearWritten();
    EXPECT_TRUE(port.Written().empty());

    // The written bytes were cleared just before, so an empty list afterwards shows that a failed
    // write is not kept.
    port.SetWriteFails(true);
    EXPECT_FALSE(port.WriteByte('A'));
    EXPECT_TRUE(port.Written().empty());
}

TEST(ByteBufferPort, FlushDropsPendingInputOnly)
{
    ByteBufferPort port(PDataPort::TypeRs232);
    EXPECT_EQ(PDataPort::TypeRs232, port.GetType());
    port.Feed(std::vector<uint8_t>{1, 2, 3});
    // This byte has to outlive the flush, which discards the three fed bytes.
    port.WriteByte(9);
    port.Flush();
    EXPECT_EQ(0u, port.Pending());
    EXPECT_EQ(std::vector<uint8_t>({9}), port.Written());
    EXPECT_EQ(1u, port.GetFlushCount());
}
