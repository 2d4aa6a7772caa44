// When a captured parameter counts as stale: it has stopped getting values while the others go
// on getting theirs, for at least the minimum time or several of its own intervals. The times
// are given, never read from a clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/pclock.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/pidfreshness.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiicallbacks.h"

namespace {

std::vector<std::string> Names(const std::vector<PString> &ids)
{
    std::vector<std::string> names;
    for (const PString &id : ids)
        names.push_back(WideToUtf8String(id.c_str()).c_str());
    return names;
}

// Both parameters get a value every `intervalMs` from 1000 to `untilMs`; the engine speed's
// values end at `rpmEndsMs`.
void Feed(PidFreshness &freshness, int64_t intervalMs, int64_t rpmEndsMs, int64_t untilMs)
{
    for (int64_t t = 1000; t <= untilMs; t += intervalMs) {
        freshness.OnValue(u"SAE.ECT", t);
        if (t <= rpmEndsMs)
            freshness.OnValue(u"SAE.RPM", t);
    }
}

TEST(PidFreshnessTest, StaleOnlyWhenItsValuesStopWhileOthersGoOn)
{
    struct Case {
        const char *what;
        int64_t intervalMs;
        int64_t rpmEndsMs;
        int64_t untilMs;  // the last value of the coolant temperature
        int64_t nowMs;
        bool stale;
    } cases[] = {
        {"values keep coming", 10, 60000, 60000, 60000, false},
        {"silent for less than the minimum", 10, 10000, 12000, 12000, false},
        {"silent past the minimum, others go on", 10, 10000, 14000, 14000, true},
        {"everything silent: a pause, not this parameter", 10, 10000, 10000, 30000, false},
        {"others went on only briefly after it", 10, 10000, 11000, 30000, false},
        // A slow parameter (one value in two seconds) is given five of its intervals.
        {"slow, silent for four intervals", 2000, 20000, 28000, 28000, false},
        {"slow, silent for six intervals", 2000, 20000, 32000, 32000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PidFreshness freshness;
        Feed(freshness, c.intervalMs, c.rpmEndsMs, c.untilMs);
        int64_t age = -1;
        EXPECT_EQ(c.stale, freshness.IsStale(u"SAE.RPM", c.nowMs, &age));
        if (c.stale) {
            EXPECT_EQ(c.nowMs - (c.rpmEndsMs - (c.rpmEndsMs - 1000) % c.intervalMs), age);
        }
        EXPECT_FALSE(freshness.IsStale(u"SAE.ECT", c.nowMs));
        EXPECT_FALSE(freshness.IsStale(u"SAE.NEVER_SEEN", c.nowMs));
    }
}

TEST(PidFreshnessTest, EachSilenceIsNamedOnceAndANewValueEndsIt)
{
    PidFreshness freshness;
    Feed(freshness, 10, 10000, 14000);
    EXPECT_EQ(std::vector<std::string>{"SAE.RPM"}, Names(freshness.TakeNewlyStale(14000)));
    EXPECT_TRUE(Names(freshness.TakeNewlyStale(14010)).empty());
    EXPECT_TRUE(freshness.IsStale(u"SAE.RPM", 14010));

    // The value after the silence does not stretch the parameter's usual interval: the next
    // silence is noticed as soon as the first one was.
    freshness.OnValue(u"SAE.RPM", 14020);
    EXPECT_FALSE(freshness.IsStale(u"SAE.RPM", 14020));
    for (int64_t t = 14020; t <= 18100; t += 10)
        freshness.OnValue(u"SAE.ECT", t);
    EXPECT_TRUE(Names(freshness.TakeNewlyStale(16000)).empty());
    EXPECT_EQ(std::vector<std::string>{"SAE.RPM"}, Names(freshness.TakeNewlyStale(18100)));

    freshness.Reset();
    EXPECT_FALSE(freshness.IsStale(u"SAE.RPM", 18100));
    EXPECT_TRUE(freshness.TakeNewlyStale(18100).empty());
}

// A time in which the connection was gone (no parameter got anything) is nobody's: after the
// adapter is back, a slow parameter is named only when it stays silent while the others get
// theirs again; one named before the loss is not named again.
TEST(PidFreshnessTest, TheTimeTheConnectionWasGoneCountsAgainstNoParameter)
{
    PidFreshness freshness;
    // Both every 10 ms until 10 s; the coolant every 2 s only.
    for (int64_t t = 1000; t <= 10000; t += 10) {
        freshness.OnValue(u"SAE.RPM", t);
        if (t % 2000 == 0)
            freshness.OnValue(u"SAE.ECT", t);
    }
    // 22.9 s without any answer, then the adapter is back and the fast parameter gets values.
    const int64_t back = 32900;
    freshness.ForgiveSilence(back);
    for (int64_t t = back; t <= back + 2000; t += 10)
        freshness.OnValue(u"SAE.RPM", t);
    EXPECT_TRUE(freshness.TakeNewlyStale(back + 2000).empty());
    EXPECT_FALSE(freshness.IsStale(u"SAE.ECT", back + 2000));
    // Its own silence after the return still counts.
    for (int64_t t = back + 2000; t <= back + 12000; t += 10)
        freshness.OnValue(u"SAE.RPM", t);
    EXPECT_EQ(std::vector<std::string>{"SAE.ECT"}, Names(freshness.TakeNewlyStale(back + 12000)));
    int64_t age = 0;
    ASSERT_TRUE(freshness.IsStale(u"SAE.ECT", back + 12000, &age));
    EXPECT_EQ(age, 12000);

    // Named already: a second loss and return do not name it again.
    freshness.ForgiveSilence(back + 40000);
    for (int64_t t = back + 40000; t <= back + 52000; t += 10)
        freshness.OnValue(u"SAE.RPM", t);
    EXPECT_TRUE(freshness.TakeNewlyStale(back + 52000).empty());
}

// The worker's logging callback names a parameter once when it falls stale, on the console.
TEST(PidFreshnessConsoleTest, TheConsoleNamesAStaleParameterOnce)
{
    LogFileClear();
    OutputLogStringInfo line;
    while (PopLogLine(line)) {
    }
    const int64_t now = GetMonotonicTimeMs();
    PidFreshness &freshness = CapturePidFreshness();
    freshness.Reset();
    for (int64_t t = now - 20000; t <= now; t += 100) {
        freshness.OnValue(u"SAE.ECT", t);
        if (t <= now - 10000)
            freshness.OnValue(u"SAE.RPM", t);
    }
    SetCaptureMode(kObdiiCaptureMonitoring);
    uint32_t priority = 1;
    ObdiiCallbackLogging(kObdiiLoggingFrameEnd, &priority);
    ObdiiCallbackLogging(kObdiiLoggingFrameEnd, &priority);
    SetCaptureMode(kObdiiCaptureIdle);
    freshness.Reset();

    int named = 0;
    while (PopLogLine(line)) {
        const std::string text = line.text.utf8_string();
        if (line.info && text.find("SAE.RPM") != std::string::npos) {
            ++named;
            EXPECT_NE(text.find("no new value"), std::string::npos) << text;
        }
        EXPECT_EQ(text.find("SAE.ECT"), std::string::npos) << text;
    }
    EXPECT_EQ(named, 1);
    LogFileClear();
}

} // namespace
