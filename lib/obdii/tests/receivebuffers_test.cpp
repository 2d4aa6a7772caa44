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

TEST_F(ReceiveBufferTest, CollectingEndsWhenTheBufferedListIsFull)
{
    // Traffic every 10 ms on a 100 ms time-out would keep the collection going for ever.
    link.SetNoise({0x7E9, {0x41, 0x0D, 0x20}}, 10);
    EXPECT_TRUE(link.CollectReceivedMessages(-1));
    EXPECT_EQ(kObdiiMaxQueuedMessages, link.GetBufferedMessages().GetCount());
    EXPECT_FALSE(link.CollectReceivedMessages(-1));
}

} // namespace
