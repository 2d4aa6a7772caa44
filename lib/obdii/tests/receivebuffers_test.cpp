// The interface's received queue and buffered list stay bounded however much traffic arrives
// that answers nothing.
#include <gtest/gtest.h>

#include "interfacebench.h"

namespace {

// Delivers a whole burst of frames in one receive, as a driver draining a full device buffer.
class BurstLink : public ScriptedInterface
{
public:
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override
    {
        if (burst == 0)
            return ScriptedInterface::RealReceivePendingObdiiMessages(timeoutMs);
        for (uint32_t i = 0; i < burst; ++i)
            OnObdiiMessageReceived(Build({0x7E8, {0x41, 0x0C, static_cast<uint8_t>(i >> 8),
                                                  static_cast<uint8_t>(i)}}));
        burst = 0;
        return true;
    }
    uint32_t burst = 0;
};

class ReceiveBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 100);
        link.SetInstance(&instance);
        instance.SetInterface(&link);
    }
    void TearDown() override { instance.SetInterface(nullptr); }

    ObdiiInstance instance;
    BurstLink link;
};

TEST_F(ReceiveBufferTest, AFullQueueKeepsTheNewestMessages)
{
    link.burst = kObdiiMaxQueuedMessages + 500;
    ObdiiMessage first;
    ASSERT_TRUE(link.ReceiveObdiiMessage(first, 10));
    EXPECT_EQ(kObdiiMaxQueuedMessages - 1, link.GetReceivedMessages().GetCount());
    EXPECT_EQ(500u, static_cast<uint32_t>(first.GetDataByte(2) << 8 | first.GetDataByte(3)));
}

TEST_F(ReceiveBufferTest, CollectingEndsAtItsTimeOutHoweverMuchTrafficArrives)
{
    // Traffic every 10 ms on a 100 ms time-out would keep the collection going for ever.
    link.SetNoise({0x7E9, {0x41, 0x0D, 0x20}}, 10);
    const int64_t start = link.clock.now;
    EXPECT_TRUE(link.CollectReceivedMessages(-1));
    EXPECT_LE(link.clock.now - start, 110);
    EXPECT_GE(link.GetBufferedMessages().GetCount(), 9u);
    EXPECT_LE(link.GetBufferedMessages().GetCount(), 11u);
}

TEST_F(ReceiveBufferTest, AFullBufferedListMakesRoomForTheNewestReplies)
{
    // A list full of old replies must not shut out the ones still awaited.
    ObdiiMessageList &buffered = link.GetBufferedMessages();
    for (uint32_t i = 0; i < kObdiiMaxQueuedMessages; ++i)
        buffered.Add(link.Build({0x7E8, {0x41, 0x0C, 0x00, 0x00}}));
    link.Deliver({0x7E8, {0x41, 0x0D, 0x32}});
    EXPECT_TRUE(link.CollectReceivedMessages(0));
    ASSERT_EQ(kObdiiMaxQueuedMessages, buffered.GetCount());
    EXPECT_EQ(0x0D, buffered.GetAt(buffered.GetCount() - 1).GetDataByte(1));
}

TEST_F(ReceiveBufferTest, RepliesThatNobodyWantsAreDroppedAsTheyCome)
{
    // Another ECU's trouble codes and a Mode $01 reply: only what the filter wants is kept, and
    // the unwanted replies use none of the list's room, however many arrive.
    auto wanted = [](const ObdiiMessage &message) { return message.GetDataByte(0) == 0x41; };
    for (int frame = 0; frame < 3 * static_cast<int>(kObdiiMaxQueuedMessages); ++frame) {
        link.Deliver({0x7E9, {0x43, 0x01, 0x07, 0x01}});
        if (frame % 100 == 0)
            link.Deliver({0x7E8, {0x41, 0x0D, static_cast<uint8_t>(frame / 100)}});
        link.CollectReceivedMessages(0, wanted);
    }
    const ObdiiMessageList &buffered = link.GetBufferedMessages();
    ASSERT_EQ(31u, buffered.GetCount());
    for (uint32_t i = 0; i < buffered.GetCount(); ++i)
        EXPECT_EQ(0x41, buffered.GetAt(i).GetDataByte(0));
    EXPECT_FALSE(link.CollectReceivedMessages(0, wanted));
}

} // namespace
