// The worker's connection handler counts into the application's usage statistics: a failed
// open through the real worker thread adds one failed connection and no successful one.
#include <gtest/gtest.h>

#include "../app/resultcollector.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/torvaneapp.h"

namespace {

uint32_t Counter(AppAnalytics &analytics, const char16_t *name)
{
    PAnalyticsItem item;
    return analytics.GetItem(name, item) ? item.value : 0;
}

TEST(AppAnalyticsWorker, AFailedOpenCountsAsAFailedConnection)
{
    TorvaneApp *app = GetApp();
    ASSERT_NE(app, nullptr);
    AppAnalytics &analytics = app->GetAnalytics();
    const uint32_t failedBefore = Counter(analytics, u"FailedObdiiConnects");
    const uint32_t connectsBefore = Counter(analytics, u"ObdiiConnects");

    ResultCollector frame;
    SetMainFrame(&frame);
    GlobalSettings settings;
    settings.Reset(kGlobalSettingsRootName);
    settings.SetAuxInput1Port(u"None");
    settings.SetAuxInput1Type(u"None");
    Obd2Thread::SetSettings(&settings);
    StartObdiiWorker();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    // An aux-input-only connection without an aux input is refused before any port is opened.
    PostObdiiWorkerRequest(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", true));
    auto pump = [&] {
        frame.ProcessQueued();
        OutputLogStringInfo line;
        while (PopLogLine(line)) {
        }
    };
    auto answered = [&] {
        for (const auto &event : frame.events) {
            if (event->GetEventType() == ObdiiConnectedEventType)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(PumpUntil(pump, answered));
    PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
    EXPECT_TRUE(PumpUntil(pump, [] { return !IsObdiiWorkerRunning(); }));
    JoinObdiiWorker();
    SetMainFrame(nullptr);
    Obd2Thread::SetSettings(nullptr);

    EXPECT_EQ(Counter(analytics, u"FailedObdiiConnects"), failedBefore + 1);
    EXPECT_EQ(Counter(analytics, u"ObdiiConnects"), connectsBefore);
}

} // namespace
