// The usage-statistics record: what start-up records, how runs continue from the settings, the
// connection counters and the two timers on a fake clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "brevik/app/appanalytics.h"
#include "brevik/app/globalsettings.h"

namespace {

// A missing item fails the test without stopping it, so the caller then compares whatever GetItem
// left in the local item and may report a second failure.
uint32_t Value(AppAnalytics &analytics, const char16_t *name)
{
    PAnalyticsItem item;
    EXPECT_TRUE(analytics.GetItem(name, item)) << PString(name).ToWxString().utf8_string();
    return item.value;
}

std::string Text(AppAnalytics &analytics, const char16_t *name)
{
    PAnalyticsItem item;
    EXPECT_TRUE(analytics.GetItem(name, item));
    return item.text.ToWxString().utf8_string();
}

// Fixed values, so the tests can compare items exactly; width and height come back joined in one
// text, 1280x1024.
AppAnalytics::Environment TestEnvironment()
{
    AppAnalytics::Environment e;
    e.version = u"1.2.3";
    e.buildNumber = 77;
    e.platformType = u"Linux";
    e.osVersion = u"6.1";
    e.platformDescription = u"Linux 6.1";
    e.productType = u"Debian GNU/Linux 12";
    e.screenWidth = 1280;
    e.screenHeight = 1024;
    e.buildType = u"Release";
    e.country = u"US";
    e.language = u"en";
    e.productName = u"Brevik";
    return e;
}

// gtest builds a new fixture for each test, so settings, record and clock start afresh. The clock
// lambda reads now at each call: a test moves time by adding to now before it calls RecordTimes.
class AnalyticsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.Reset(kGlobalSettingsRootName);
        // Stored with braces and in lower case; once RecordEnvironment has run, the record gives
        // the id as AB-12.
        settings.SetInstallationId(u"{ab-12}");
        analytics.SetClock([this] { return now; });
    }
    GlobalSettings settings;
    AppAnalytics analytics;
    // In milliseconds, while the time items count seconds: adding 10000 here shows as 10.
    int64_t now = 1700000000000;
};

TEST_F(AnalyticsTest, TheFirstRunRecordsTheEnvironmentAndStartsEveryCounterAtZero)
{
    analytics.RecordEnvironment(settings, TestEnvironment());
    for (const char16_t *counter : {u"ObdiiConnects", u"FailedObdiiConnects", u"TimesCodesRead",
                                    u"TimesCodesCleared", u"ExecutionTime", u"ConnectionTime"})
        EXPECT_EQ(Value(analytics, counter), 0u);
    EXPECT_TRUE(analytics.HasItem(u"TimesAnalyticsReported"));
    EXPECT_EQ(Text(analytics, u"ScreenSize"), "1280x1024");
    EXPECT_EQ(Text(analytics, u"Version"), "1.2.3");
    EXPECT_EQ(Value(analytics, u"BuildNumber"), 77u);
    EXPECT_EQ(Text(analytics, u"Language"), "en");
    EXPECT_EQ(analytics.GetInstallationId().ToWxString().utf8_string(), "AB-12");
    EXPECT_EQ(analytics.GetProductName().ToWxString().utf8_string(), "Brevik");
}

TEST_F(AnalyticsTest, ConnectionsCountAndListsKeepEachKeyOnce)
{
    analytics.RecordEnvironment(settings, TestEnvironment());
    for (int i = 0; i < 2; ++i) {
        analytics.CountObdiiConnect();
        // A single text, not a list: the second pass replaces ELM327 with Innovate.
        analytics.SetObdiiInterfaceType(i ? u"Innovate" : u"ELM327");
        analytics.AddDiagnosticSystem(u"OBDII_GENERIC");
        analytics.AddVehicleObdiiKey(u"");
    }
    analytics.CountFailedObdiiConnect();
    analytics.CountCodesRead();
    EXPECT_EQ(Value(analytics, u"ObdiiConnects"), 2u);
    EXPECT_EQ(Value(analytics, u"FailedObdiiConnects"), 1u);
    EXPECT_EQ(Value(analytics, u"TimesCodesRead"), 1u);
    EXPECT_EQ(Text(analytics, u"ObdiiInterfaceType"), "Innovate");
    PAnalyticsItem systems;
    ASSERT_TRUE(analytics.GetItem(u"ObdiiDiagnosticSystems", systems));
    EXPECT_EQ(systems.list.GetCount(), 1u);
    // An empty key is not recorded; two calls with it do not even create the list item.
    EXPECT_FALSE(analytics.HasItem(u"VehicleObdiiKeys"));
}

// The settings object carries the counts from run to run: SaveToSettings writes them and
// RecordEnvironment of a new record picks them up.
TEST_F(AnalyticsTest, CountersContinueFromTheSettingsOfTheLastRun)
{
    analytics.RecordEnvironment(settings, TestEnvironment());
    analytics.CountObdiiConnect();
    analytics.SaveToSettings(settings);

    AppAnalytics next;
    next.RecordEnvironment(settings, TestEnvironment());
    EXPECT_EQ(Value(next, u"ObdiiConnects"), 1u);
    EXPECT_EQ(Value(next, u"TimesCodesCleared"), 0u);
}

// A stretch between two calls is connection time only when both calls say connected. Here these
// are the stretches from 10 to 20 s and from 45 to 50 s, 15 in all, while execution time takes all
// six: 10+10+10+10+5+5 = 50.
TEST_F(AnalyticsTest, ConnectionTimeGrowsOnlyWhileConnectedAndGapsAddNothing)
{
    analytics.RecordEnvironment(settings, TestEnvironment());
    analytics.RecordTimes(false);
    now += 10000;
    analytics.RecordTimes(true); // connected from here
    EXPECT_EQ(Value(analytics, u"ExecutionTime"), 10u);
    now += 10000;
    analytics.RecordTimes(true);
    EXPECT_EQ(Value(analytics, u"ConnectionTime"), 10u);
    now += 10000;
    analytics.RecordTimes(false);
    now += 10000;
    analytics.RecordTimes(false);
    now += 5000;
    analytics.RecordTimes(true); // the disconnected 15 seconds are not connection time
    now += 5000;
    analytics.RecordTimes(true);
    EXPECT_EQ(Value(analytics, u"ConnectionTime"), 15u);
    EXPECT_EQ(Value(analytics, u"ExecutionTime"), 50u);
    // A modal loop without idle passes: the pause is not counted.
    now += 120000;
    // Both ends are connected, yet a stretch of 120 s is too long to be accepted, so neither
    // counter moves.
    analytics.RecordTimes(true);
    EXPECT_EQ(Value(analytics, u"ExecutionTime"), 50u);
    EXPECT_EQ(Value(analytics, u"ConnectionTime"), 15u);
}

} // namespace
