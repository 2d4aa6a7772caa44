/*
 * Checks the table of callbacks: what an invoker returns while its slot is empty, how arguments
 * and results pass through a registered function, and that an id beyond the table is refused.
 * Functions are stored as one general pointer type, so the signature registered for an id has to
 * be the one its invoker calls with. The connection callback leaves its arguments in globals, as a
 * plain function pointer carries no state.
 */
#include "obdii/obdiicallbacks.h"

#include <gtest/gtest.h>

namespace {

// Starts at -1, which neither expected argument equals, so a callback that is not called shows up
// as a failure.
int g_lastMask = -1;
int g_lastValue = -1;

int RecordConnection(uint32_t mask, uint32_t value)
{
    g_lastMask = static_cast<int>(mask);
    g_lastValue = static_cast<int>(value);
    return 0;
}

int ChooseSecond(const PString &, const PString &, const PArrayString &choices)
{
    return choices.GetCount() > 1 ? 1 : -1;
}

int ChooseThird(const PString &, const PString &, const PArrayString &)
{
    // Index 2 lies past the two choices the test offers, so its arrival shows that the invoker
    // passes the result on without checking it against the list.
    return 2;
}

// The second argument arrives untyped and is read as a PString, so the caller must pass the
// address of one. Returning the code lets the test see that it came through: 14 in, 14 out.
int AnswerText(uint32_t code, const PString &first, const void *second, uint32_t &kind,
               int64_t &, double &, PString &text)
{
    kind = kObdiiLookupKindText;
    text = first;
    text.Append(*static_cast<const PString *>(second));
    return static_cast<int>(code);
}

template <typename F>
ObdiiCallbackFunction AsCallback(F f)
{
    // The cast switches off the compiler's check of the signature. Calling through the pointer is
    // valid only once it has been cast back to its real type.
    return reinterpret_cast<ObdiiCallbackFunction>(f);
}

} // namespace

TEST(ObdiiCallbacks, UnsetSlotsGiveTheirFixedResults)
{
    ObdiiCallbacks callbacks;
    PArrayString choices;
    choices.Add(u"a");
    PString text;
    // A marker: the lookup and the setting read with empty slots must leave the 5 alone.
    double number = 5;
    uint32_t kind = 0;
    int64_t integer = 0;

    // An empty slot gives -1, which cannot be mistaken for the valid index 0.
    EXPECT_EQ(-1, callbacks.AskUserForStringSelection(u"m", u"c", choices));
    EXPECT_EQ(-1, callbacks.AskUserForChoice(u"c", u"m", choices));
    EXPECT_EQ(1, callbacks.ProgressText(u"x", 50.0, nullptr));
    EXPECT_EQ(1, callbacks.ProgressValue(50.0, nullptr));
    EXPECT_EQ(1, callbacks.ConnectionStatus(kObdiiConnectionReconnecting, 0));
    EXPECT_EQ(0, callbacks.LookupPidValue(1, u"", nullptr, kind, integer, number, text));
    EXPECT_EQ(0, callbacks.SetSetting(u"g", u"k", u"v", 1.0, 1));
    EXPECT_EQ(0, callbacks.GetSetting(u"g", u"k", text, &number, 0));
    EXPECT_EQ(0, callbacks.KeepAlive());
    EXPECT_EQ(5.0, number);
    // The invokers without a result must simply return.
    callbacks.Logging(kObdiiLoggingFrameStart, nullptr);
    callbacks.MessageReceived(0, nullptr);
    callbacks.UserAlert(u"c", u"m");
}

TEST(ObdiiCallbacks, RegisteredFunctionGetsArgumentsAndReregisteringReplaces)
{
    ObdiiCallbacks callbacks;
    ASSERT_TRUE(callbacks.SetCallback(kObdiiCallbackConnectionStatus, AsCallback(&RecordConnection)));
    EXPECT_EQ(0, callbacks.ConnectionStatus(7, 4));
    EXPECT_EQ(7, g_lastMask);
    EXPECT_EQ(4, g_lastValue);

    PArrayString choices;
    choices.Add(u"a");
    choices.Add(u"b");
    callbacks.SetCallback(kObdiiCallbackAskUserForChoice, AsCallback(&ChooseSecond));
    EXPECT_EQ(1, callbacks.AskUserForChoice(u"c", u"m", choices));
    // Set over ChooseSecond without emptying the slot first.
    callbacks.SetCallback(kObdiiCallbackAskUserForChoice, AsCallback(&ChooseThird));
    EXPECT_EQ(2, callbacks.AskUserForChoice(u"c", u"m", choices));
    // Registering none empties the slot again.
    callbacks.SetCallback(kObdiiCallbackAskUserForChoice, nullptr);
    EXPECT_EQ(-1, callbacks.AskUserForChoice(u"c", u"m", choices));
    // Slots are per id: the string-selection prompt was never registered.
    EXPECT_EQ(-1, callbacks.AskUserForStringSelection(u"m", u"c", choices));

    callbacks.SetCallback(kObdiiCallbackLookupPidValue, AsCallback(&AnswerText));
    const PString second(u"-units");
    uint32_t kind = 0;
    int64_t integer = 0;
    double number = 0;
    PString text;
    EXPECT_EQ(14, callbacks.LookupPidValue(14, u"SPEED", &second, kind, integer, number, text));
    EXPECT_EQ(kObdiiLookupKindText, kind);
    EXPECT_EQ(PString(u"SPEED-units"), text);
}

TEST(ObdiiCallbacks, IdWithoutSlotIsRefused)
{
    ObdiiCallbacks callbacks;
    // The count is the first id past the last slot.
    EXPECT_FALSE(callbacks.SetCallback(kObdiiCallbackCount, AsCallback(&RecordConnection)));
    EXPECT_EQ(nullptr, callbacks.GetCallback(kObdiiCallbackCount));
    // The refused function must not have landed in the slot where it would fit.
    EXPECT_EQ(nullptr, callbacks.GetCallback(kObdiiCallbackConnectionStatus));
}
