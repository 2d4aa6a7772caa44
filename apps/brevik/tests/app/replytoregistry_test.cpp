// The registry of windows that receive the worker's own answers: only a registered handler gets
// an answer, registrations nest, and handlers that come and go while another thread answers them
// never receive into freed memory (the point of the registry; a sanitizer build sees any slip).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/replytoregistry.h"
#include "resultcollector.h"

namespace {

TEST(ReplyToRegistry, OnlyRegisteredHandlersGetAnswersAndRegistrationsNest)
{
    ResultCollector window;
    const ObdiiVehicleObdiiKeyEvent answer(wxS("KEY"), true, false);
    EXPECT_FALSE(ReplyToRegistry::QueueTo(nullptr, answer));
    EXPECT_FALSE(ReplyToRegistry::QueueTo(&window, answer));
    {
        ReplyToRegistration outer(&window);
        {
            ReplyToRegistration inner(&window);
            EXPECT_TRUE(ReplyToRegistry::QueueTo(&window, answer));
        }
        EXPECT_TRUE(ReplyToRegistry::IsRegistered(&window));
        EXPECT_TRUE(ReplyToRegistry::QueueTo(&window, answer));
    }
    EXPECT_FALSE(ReplyToRegistry::IsRegistered(&window));
    EXPECT_FALSE(ReplyToRegistry::QueueTo(&window, answer));
    // An unregister without a register is ignored.
    ReplyToRegistry::Unregister(&window);
    window.ProcessQueued();
    ASSERT_EQ(window.events.size(), 2u);
    EXPECT_EQ(window.events[0]->GetEventType(), ObdiiVehicleObdiiKeyEventType);
}

TEST(ReplyToRegistry, HandlersThatGoWhileAnotherThreadAnswersAreNeverReached)
{
    std::atomic<wxEvtHandler *> target{nullptr};
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread answering([&] {
        const ObdiiVehicleObdiiKeyEvent answer(wxS("KEY"), true, false);
        while (!stop)
            delivered += ReplyToRegistry::QueueTo(target.load(), answer) ? 1 : 0;
    });
    for (int round = 0; round < 500; ++round) {
        auto window = std::make_unique<wxEvtHandler>();
        {
            ReplyToRegistration registration(window.get());
            target = window.get();
            std::this_thread::yield();
        }
        // Unregistered: from here on nothing may be queued to it, so it can go.
        window.reset();
    }
    stop = true;
    answering.join();
    // What counts is that no answer reached a freed handler (a sanitizer build reports one);
    // the answers queued to live handlers went with them.
    SUCCEED() << delivered.load() << " answers reached live handlers";
}

} // namespace
