// Live-value binding: lookups through a real dashboard's callbacks, the clock variables and the
// smoother on fake clocks, and the binding's file element through the real XML back end.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/model/quentboard.h"
#include "morvex/core/quentclock.h"
#include "morvex/model/quentobdiivalue.h"
#include "morvextest.h"

namespace {

// Milliseconds. Neither clock is reset between tests, so a test may rely only on differences of
// g_monotonic and must set g_local itself before reading a time of day.
int64_t g_monotonic = 1000000;
int64_t g_local = 0;

int64_t FakeMonotonic()
{
    return g_monotonic;
}

int64_t FakeLocal()
{
    return g_local;
}

// The answers the callbacks give and a record of what they were last asked. A null lastName means
// that no lookup has reached the callbacks. It is the caller's pointer and not a copy, so read it
// only while the binding that asked is alive and keeps its name.
struct Source {
    double number = 0.0;
    const char16_t *text = u"";
    const char16_t *lastName = nullptr;
    int32_t lastType = 0;
};

double SourceNumber(const char16_t *name, int32_t type, int32_t, void *context)
{
    auto *source = static_cast<Source *>(context);
    source->lastName = name;
    source->lastType = type;
    return source->number;
}

const char16_t *SourceText(const char16_t *name, int32_t type, int32_t, void *context)
{
    auto *source = static_cast<Source *>(context);
    source->lastName = name;
    source->lastType = type;
    return source->text;
}

// Puts both clocks under the test's control and connects one dashboard to m_source: slot 1 answers
// texts, slot 2 numbers. The casts drop the function types, so the compiler cannot check the
// callbacks' signatures; a changed parameter list must be matched here by hand.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuentSetClocks(&FakeMonotonic, &FakeLocal);
        m_board.SetCallback(1, reinterpret_cast<void (*)()>(&SourceText), &m_source);
        m_board.SetCallback(2, reinterpret_cast<void (*)()>(&SourceNumber), &m_source);
    }
    // The clocks are set by a free function and not on m_board, so without this the fakes would
    // stay in place after the fixture is gone.
    void TearDown() override { QuentSetClocks(nullptr, nullptr); }

    Quentboard m_board;
    Source m_source;
};

TEST_F(BindingTest, NewBindingShowsDataAndZeroAndFirstZeroIsNoChange)
{
    QuentObdiiValue value;
    EXPECT_EQ(morvextest::Narrow(value.GetPid()), "SAE.RPM");
    EXPECT_EQ(value.GetValueType(), 4);
    EXPECT_EQ(morvextest::Narrow(value.GetString()), "DATA");
    // The result and the text part ways here: 0 equals the starting number, so no change is
    // reported, yet the update still replaces the "DATA" placeholder with an empty text.
    EXPECT_FALSE(value.UpdateLiveValue(m_board));
    EXPECT_EQ(morvextest::Narrow(value.GetString()), "");
    m_source.number = 3000.0;
    EXPECT_TRUE(value.UpdateLiveValue(m_board));
    EXPECT_EQ(value.GetNumber(), 3000.0);
    // Two units in the last place are no change.
    m_source.number = std::nextafter(std::nextafter(3000.0, 4000.0), 4000.0);
    // Near 3000 one step is about 4.5e-13, so the two steps add about 9.1e-13. An exact comparison
    // would report a change.
    EXPECT_FALSE(value.UpdateLiveValue(m_board));
}

TEST_F(BindingTest, KindsOfValueTypes)
{
    struct Case {
        int32_t type;
        bool text;
        bool number;
    };
    // Texts are 1, 2, 3, 10 and 12, numbers 4 to 8 and 11; 0, 9 and 13 are neither.
    const Case cases[] = {{0, false, false},  {1, true, false},  {2, true, false},  {3, true, false},
                          {4, false, true},   {5, false, true},  {6, false, true},  {7, false, true},
                          {8, false, true},   {9, false, false}, {10, true, false}, {11, false, true},
                          {12, true, false},  {13, false, false}};
    for (const Case &c : cases) {
        QuentObdiiValue value;
        value.SetValueType(c.type);
        EXPECT_EQ(value.IsStringValue(), c.text) << c.type;
        EXPECT_EQ(value.IsNumberValue(), c.number) << c.type;
        // Codes of neither kind update as numbers.
        m_source.number = 7.0;
        // Both answers are set for each case, so asking the wrong callback would show up as a
        // wrong value.
        m_source.text = u"seven";
        value.UpdateLiveValue(m_board);
        if (c.type == 11 || c.type == 12)
            continue; // user-defined: no per-dashboard callback, so 0 or empty
        if (c.text)
            EXPECT_EQ(morvextest::Narrow(value.GetString()), "seven") << c.type;
        else
            EXPECT_EQ(value.GetNumber(), 7.0) << c.type;
        // m_source lives through the whole loop, so lastType still holds an earlier case's type
        // until this binding asks. Equality therefore also proves that the lookup took place,
        // except for type 0, which is the initial value.
        EXPECT_EQ(m_source.lastType, c.type);
    }
}

TEST_F(BindingTest, UserDefinedWithoutCallbackReadZeroAndEmpty)
{
    QuentObdiiValue number;
    number.SetValueType(11);
    number.SetPid(PString(u"speed"));
    // The dashboard's number callback would answer 9, so the 0 read below shows that it is not
    // consulted for type 11.
    m_source.number = 9.0;
    EXPECT_FALSE(number.UpdateLiveValue(m_board));
    EXPECT_EQ(number.GetNumber(), 0.0);
    QuentObdiiValue text;
    text.SetValueType(12);
    EXPECT_TRUE(text.UpdateLiveValue(m_board)); // "DATA" becomes empty
    EXPECT_EQ(morvextest::Narrow(text.GetString()), "");
}

TEST_F(BindingTest, ClockVariables)
{
    struct Case {
        const char16_t *pid;
        int32_t type;
        int64_t time;
        const char *text;
        double number;
    };
    // Times are milliseconds since local midnight; 13 * h + 5 * m is 13:05.
    const int64_t h = 3600000, m = 60000, s = 1000;
    // Hour 0 reads 12 on the 12-hour clock and 13 reads 1. In the clock texts minutes and seconds
    // have two digits but the hour is not padded, as in "9:05:09". The mixed-case name shows that
    // letter case is ignored after "MORVEX.".
    const Case cases[] = {
        {u"MORVEX.TIME.HOUR12", 4, 30 * m, nullptr, 12},
        {u"MORVEX.TIME.HOUR12", 4, 13 * h + 5 * m, nullptr, 1},
        {u"MORVEX.TIME.HOUR24", 4, 13 * h + 5 * m, nullptr, 13},
        {u"MORVEX.TIME.MIN", 4, 13 * h + 5 * m, nullptr, 5},
        {u"MORVEX.time.sec", 4, 9 * s + 250, nullptr, 9},
        {u"MORVEX.TIME.MS", 4, 9 * s + 250, nullptr, 250},
        {u"MORVEX.TIME.AMPM", 1, 13 * h, "PM", 0},
        {u"MORVEX.TIME.AMPM", 1, 11 * h, "AM", 0},
        {u"MORVEX.TIME.CLOCK12", 1, 13 * h + 5 * m + 9 * s, "1:05:09 PM", 0},
        {u"MORVEX.TIME.CLOCK12", 1, 5 * m, "12:05:00 AM", 0},
        {u"MORVEX.TIME.CLOCK24", 1, 9 * h + 5 * m + 9 * s, "9:05:09", 0},
        // A whole day later is the same time of day.
        {u"MORVEX.TIME.CLOCK24", 1, 24 * h + 9 * h + 5 * m + 9 * s, "9:05:09", 0},
    };
    for (const Case &c : cases) {
        QuentObdiiValue value;
        value.SetPid(PString(c.pid));
        value.SetValueType(c.type);
        g_local = c.time;
        value.UpdateLiveValue(m_board);
        // A null expected text marks a number case.
        if (c.text)
            EXPECT_EQ(morvextest::Narrow(value.GetString()), c.text) << morvextest::Narrow(c.pid);
        else
            EXPECT_EQ(value.GetNumber(), c.number) << morvextest::Narrow(c.pid);
    }
}

TEST_F(BindingTest, ClockVariablesOfTheOtherKindAndUnknownNamesNeverChange)
{
    g_local = 13 * 3600000;
    // A new binding has type 4, so this pairs a text variable with a number binding; the next one
    // pairs a number variable with a text binding.
    QuentObdiiValue text;
    text.SetPid(PString(u"MORVEX.TIME.CLOCK24"));
    EXPECT_FALSE(text.UpdateLiveValue(m_board)); // number type: SetString refuses
    QuentObdiiValue number;
    number.SetPid(PString(u"MORVEX.TIME.SEC"));
    number.SetValueType(1);
    EXPECT_FALSE(number.UpdateLiveValue(m_board));
    // The refused number leaves the placeholder alone, unlike an ordinary update, which would
    // replace it.
    EXPECT_EQ(morvextest::Narrow(number.GetString()), "DATA");
    QuentObdiiValue unknown;
    unknown.SetPid(PString(u"MORVEX.TIME.WEEK"));
    EXPECT_FALSE(unknown.UpdateLiveValue(m_board));
    EXPECT_EQ(m_source.lastName, nullptr); // no lookup asked
    // The prefix is case-sensitive: this one is a parameter name.
    QuentObdiiValue lower;
    lower.SetPid(PString(u"morvex.time.sec"));
    EXPECT_FALSE(lower.IsInternalVariable());
    lower.UpdateLiveValue(m_board);
    ASSERT_NE(m_source.lastName, nullptr);
    EXPECT_EQ(morvextest::Narrow(PString(m_source.lastName)), "morvex.time.sec");
}

TEST_F(BindingTest, RequiredPids)
{
    struct Case {
        const char16_t *pid;
        int32_t type;
        bool required;
    };
    // Two things exempt a binding: a clock variable as its name, or one of the types 8, 10, 11 and
    // 12 whatever the name. The lower-case clock name is an ordinary parameter and so is required.
    const Case cases[] = {{u"MORVEX.TIME.SEC", 4, false}, {u"SAE.RPM", 11, false},
                          {u"SAE.RPM", 8, false},          {u"SAE.RPM", 10, false},
                          {u"SAE.RPM", 12, false},         {u"INTERNAL.IS_CONNECTED", 4, true},
                          {u"SAE.VSS", 3, true},           {u"morvex.time.sec", 4, true}};
    for (const Case &c : cases) {
        QuentObdiiValue value;
        value.SetPid(PString(c.pid));
        value.SetValueType(c.type);
        // A new array for each case keeps the count to this binding's own names.
        PArrayString pids;
        value.GetRequiredPids(pids);
        EXPECT_EQ(pids.GetCount(), c.required ? 1u : 0u) << morvextest::Narrow(c.pid) << c.type;
    }
}

TEST_F(BindingTest, SmootherGlidesBetweenSamplesOnTheMonotonicClock)
{
    QuentObdiiValue value;
    // The last argument caps the glide interval in milliseconds; 500 is high enough not to matter
    // in this test.
    value.SetValueSmoothing(true, 500, true, 500);
    m_source.number = 10.0;
    value.UpdateLiveValue(m_board);
    EXPECT_EQ(value.GetNumber(), 10.0);
    g_monotonic += 100;
    m_source.number = 20.0;
    value.UpdateLiveValue(m_board);
    EXPECT_EQ(value.GetSmoother().GetInterval(), 100u); // (4 * 100 + 100) / 5
    // The glide begins when the new sample arrives, so the binding still shows the old number at
    // that moment.
    EXPECT_EQ(value.GetNumber(), 10.0);
    g_monotonic += 50;
    value.UpdateLiveValue(m_board); // the repeat is queued once
    // Half of the 100 ms interval has passed: 10 + (20 - 10) * 50 / 100 = 15.
    EXPECT_EQ(value.GetNumber(), 15.0);
    // A wall-clock step does nothing to the glide.
    g_local -= 3600000;
    g_monotonic += 50;
    value.UpdateLiveValue(m_board);
    EXPECT_EQ(value.GetNumber(), 20.0);
    // Once the glide reaches 20 the older sample is dropped and only the target stays queued.
    EXPECT_EQ(value.GetSmoother().GetSampleCount(), 1u);
}

TEST_F(BindingTest, SmootherIntervalFollowsArrivalsCappedAndQueuesSurviveSettings)
{
    QuentObdiiValue value;
    value.SetValueSmoothing(true, 0, true, 150);
    m_source.number = 1.0;
    value.UpdateLiveValue(m_board);
    g_monotonic += 400;
    m_source.number = 2.0;
    value.UpdateLiveValue(m_board);
    // The average starts at 100 and weighs the old interval four times against the new gap: (4 *
    // 100 + 400) / 5 = 160.
    EXPECT_EQ(value.GetSmoother().GetInterval(), 150u); // (400 + 400) / 5 = 160, capped
    g_monotonic += 10;
    m_source.number = 3.0;
    value.UpdateLiveValue(m_board);
    // The capped 150 is what feeds the next average, not the 160: 4 * 150 = 600.
    EXPECT_EQ(value.GetSmoother().GetInterval(), 122u); // (600 + 10) / 5
    const uint32_t queued = value.GetSmoother().GetSampleCount();
    // Turning smoothing off must not empty the queue; the count is compared with the one taken
    // just before.
    value.SetValueSmoothing(false, 0, false, 0);
    EXPECT_EQ(value.GetSmoother().GetSampleCount(), queued);
    // Switched off, numbers show at once; per-binding opt-out does the same.
    m_source.number = 4.0;
    value.UpdateLiveValue(m_board);
    EXPECT_EQ(value.GetNumber(), 4.0);
    QuentObdiiValue optOut;
    optOut.SetValueSmoothing(true, 0, true, 500);
    optOut.SetDisableSmoothing(true);
    // The first sample is the 4 left in m_source. With smoothing in force the binding would still
    // show 4 when the 8 arrives.
    optOut.UpdateLiveValue(m_board);
    m_source.number = 8.0;
    g_monotonic += 10;
    optOut.UpdateLiveValue(m_board);
    EXPECT_EQ(optOut.GetNumber(), 8.0);
    // A zero maximum shows the newest sample at once.
    QuentObdiiValue zero;
    zero.SetValueSmoothing(true, 0, true, 0);
    // Starts from 8, the number left by the part above, so reading 9 below is a real step without
    // a glide.
    zero.UpdateLiveValue(m_board);
    m_source.number = 9.0;
    g_monotonic += 10;
    zero.UpdateLiveValue(m_board);
    EXPECT_EQ(zero.GetNumber(), 9.0);
}

TEST_F(BindingTest, CopyKeepsTheQueues)
{
    QuentObdiiValue value;
    value.SetValueSmoothing(true, 0, true, 500);
    m_source.number = 10.0;
    value.UpdateLiveValue(m_board);
    g_monotonic += 100;
    m_source.number = 20.0;
    value.UpdateLiveValue(m_board);
    QuentObdiiValue copy;
    // Assignment must take over the samples together with their times and the interval; otherwise
    // the copy could not show the halfway value 15 after 50 ms.
    copy = value;
    g_monotonic += 50;
    copy.UpdateLiveValue(m_board);
    EXPECT_EQ(copy.GetNumber(), 15.0);
    // The copy's update leaves the original's queue as it was, with the samples 10 and 20, so the
    // two do not share one.
    EXPECT_EQ(value.GetSmoother().GetSampleCount(), 2u);
}

TEST_F(BindingTest, SetNumberAndSetStringRefuseTheOtherKind)
{
    QuentObdiiValue number;
    EXPECT_FALSE(number.SetString(PString(u"x")));
    EXPECT_TRUE(number.SetNumber(5.0, false));
    EXPECT_FALSE(number.SetNumber(5.0, false));
    // The sum is again 5, so nothing changes, and the second argument being true makes no
    // difference to that.
    EXPECT_FALSE(number.SetNumber(-0.0 + 5.0, true));
    QuentObdiiValue zero;
    EXPECT_FALSE(zero.SetNumber(-0.0, false)); // 0 and minus 0 are equal
    QuentObdiiValue text;
    text.SetValueType(3);
    EXPECT_FALSE(text.SetNumber(1.0, false));
    // A new text binding already holds "DATA", so setting it again is accepted as a value but
    // reported as no change.
    EXPECT_FALSE(text.SetString(PString(u"DATA")));
    EXPECT_TRUE(text.SetString(PString(u"abc")));
}

// Uses no fixture because reading and writing the element needs neither clocks nor callbacks.
TEST(BindingXml, WritesFourChildrenAndMissingPartsReadEmpty)
{
    TiXmlElement root("root");
    QuentObdiiValue value;
    value.SetPid(PString(u"SAE.VSS"));
    value.SetValueType(7);
    value.SetUnitSystem(2);
    value.SetDisableSmoothing(true);
    value.WriteXml(&root, u"obdii_value");
    // Compares the whole printed text, so the order of the children and the spelling "yes" are
    // part of what is checked.
    EXPECT_EQ(morvextest::ToText(&root),
              "<root>\n    <obdii_value>\n        <pid>SAE.VSS</pid>\n        <value_type>7</value_type>\n"
              "        <unit_system>2</unit_system>\n"
              "        <disable_data_smoothing>yes</disable_data_smoothing>\n    </obdii_value>\n</root>\n");
    // Reading goes through a document parsed from the printed text. It is kept in a local because
    // the root element passed to ReadXml comes from it.
    auto xml = morvextest::Reparse(&root);
    QuentObdiiValue read;
    read.ReadXml(*xml, xml->GetRootElement(), u"obdii_value");
    EXPECT_EQ(morvextest::Narrow(read.GetPid()), "SAE.VSS");
    EXPECT_EQ(read.GetValueType(), 7);
    EXPECT_EQ(read.GetUnitSystem(), 2);
    EXPECT_TRUE(read.GetDisableSmoothing());

    TiXmlElement bare("root");
    TiXmlElement *element = XmlAppendChildElement(&bare, u"obdii_value");
    XmlReplaceChildText(element, u"pid", u"SAE.RPM");
    auto bareXml = morvextest::Reparse(&bare);
    // The same object is read into again on purpose. It still holds type 7, unit system 2 and the
    // opt-out, so the zeros below prove that absent children reset the fields. The type becomes 0,
    // not the 4 of a new binding.
    read.ReadXml(*bareXml, bareXml->GetRootElement(), u"obdii_value");
    EXPECT_EQ(read.GetValueType(), 0);
    EXPECT_EQ(read.GetUnitSystem(), 0);
    EXPECT_FALSE(read.GetDisableSmoothing());
    read.ReadXml(*bareXml, bareXml->GetRootElement(), u"missing");
    // With the element absent the name is emptied; it neither keeps "SAE.RPM" from the last read
    // nor returns to a default.
    EXPECT_EQ(morvextest::Narrow(read.GetPid()), "");
}

} // namespace
