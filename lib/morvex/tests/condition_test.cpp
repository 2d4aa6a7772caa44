// Conditions: each operator on numbers (equality within 2 units in the last place) and on texts
// with and without case, the logic joins, the tester's percent, which branch shows and answers
// as visible, what binding 2 is asked for, and the file form written and read back.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

#include "drawing.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcondition.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

// Moves to the next representable double the given number of times, towards 1.0. That is upwards
// only for values below 1; a value above 1 would step down and 1 itself would stay.
double Ulps(double value, int steps)
{
    for (int i = 0; i < steps; ++i)
        value = std::nextafter(value, 1.0);
    return value;
}

// The live value stands on the left of the operator and the condition's text, read as a number, on
// the right: 3000.5 > "3000" holds. Not-equal uses the same tolerance as equal, so one step away
// from 0.1 still counts as the same number.
TEST(QuentCondition, NumberOperators)
{
    struct Case {
        int32_t op;
        const char16_t *value;
        double live;
        bool holds;
    } cases[] = {
        {QuentCondition::kGreaterThan, u"3000", 3000.0, false},
        {QuentCondition::kGreaterThan, u"3000", 3000.5, true},
        {QuentCondition::kGreaterThanOrEqual, u"3000", 3000.0, true},
        {QuentCondition::kLessThan, u"3000", 2999.9, true},
        {QuentCondition::kLessThanOrEqual, u"3000", 3000.1, false},
        {QuentCondition::kEqual, u"0.1", Ulps(0.1, 2), true},
        {QuentCondition::kEqual, u"0.1", Ulps(0.1, 3), false},
        {QuentCondition::kEqual, u"0.1", 0.10001, false},
        {QuentCondition::kNotEqual, u"0.1", Ulps(0.1, 1), false},
        {QuentCondition::kNotEqual, u"0.1", 0.2, true},
        {QuentCondition::kEqual, u"letters", 0.0, true}, // text that is no number reads 0
        {7, u"0", 0.0, false},                           // an unknown operator never holds
        {0, u"0", 0.0, false},
    };
    for (const Case &c : cases) {
        QuentCondition condition;
        condition.SetOperator(1, c.op);
        condition.SetConditionValue(1, c.value);
        // The number is put straight into binding 1, so the test needs neither a board nor a
        // callback. Condition 2 has no say, as no logic operator is set.
        condition.GetValue(1).SetNumber(c.live, false);
        EXPECT_EQ(condition.Evaluate(), c.holds) << c.op << " " << morvextest::Narrow(c.value) << " " << c.live;
    }
}

// Here too the live text is the left side: "abd" > "abc" holds. With case ignored, "abc" and "ABC"
// are one text, so not-equal fails.
TEST(QuentCondition, TextOperatorsWithAndWithoutCase)
{
    struct Case {
        int32_t op;
        const char16_t *value;
        const char16_t *live;
        bool caseSensitive;
        bool holds;
    } cases[] = {
        {QuentCondition::kEqual, u"ON", u"on", false, true},
        {QuentCondition::kEqual, u"ON", u"on", true, false},
        {QuentCondition::kLessThan, u"B", u"A", true, true},
        {QuentCondition::kLessThan, u"B", u"b", true, false}, // small letters sort after capitals
        {QuentCondition::kGreaterThan, u"abc", u"abd", false, true},
        {QuentCondition::kNotEqual, u"abc", u"ABC", false, false},
    };
    for (const Case &c : cases) {
        QuentCondition condition;
        // A binding compares numbers unless told otherwise, and letters would then read as 0, so
        // the type has to be text for these cases.
        condition.GetValue(1).SetValueType(QuentObdiiValue::kValueString);
        condition.SetOperator(1, c.op);
        condition.SetConditionValue(1, c.value);
        condition.SetCaseSensitive(1, c.caseSensitive);
        condition.GetValue(1).SetString(c.live);
        EXPECT_EQ(condition.Evaluate(), c.holds) << morvextest::Narrow(c.live) << " vs " << morvextest::Narrow(c.value);
    }
}

// A percent of -1 leaves the decision to the conditions. Any other percent used here overrides
// them: 50 holds although both conditions fail, and 49.9 does not hold although both are met.
TEST(QuentCondition, LogicJoinsAndThePercentDecideTheBranch)
{
    struct Case {
        int32_t logic;
        bool first, second;
        double percent;
        bool holds;
    } cases[] = {
        {QuentCondition::kLogicAnd, true, false, -1, false}, {QuentCondition::kLogicOr, true, false, -1, true},
        {QuentCondition::kLogicAnd, true, true, -1, true},   {QuentCondition::kLogicOr, false, false, -1, false},
        {QuentCondition::kLogicNone, true, false, -1, true}, {0, true, false, -1, true}, // unknown: condition 1 alone
        {QuentCondition::kLogicAnd, false, false, 50, true}, {QuentCondition::kLogicOr, true, true, 49.9, false},
    };
    for (const Case &c : cases) {
        Quentboard board;
        QuentCondition condition; // "Equal" to "0" on numbers
        condition.SetLogicOperator(c.logic);
        // A fresh condition asks whether the live value equals "0", so a live 0 makes it true and
        // a live 1 makes it false.
        condition.GetValue(1).SetNumber(c.first ? 0 : 1, false);
        condition.GetValue(2).SetNumber(c.second ? 0 : 1, false);
        // Set after the live values, so that the percent has the last word where it is not -1.
        condition.SetTestValue(board, c.percent);
        EXPECT_EQ(condition.Evaluate(), c.holds) << c.logic << c.first << c.second << " " << c.percent;
    }
}

TEST(QuentCondition, OnlyTheActiveChildShowsAndCountsAsVisible)
{
    Quentboard board;
    auto condition = new QuentCondition;
    auto yes = new QuentContainer;
    auto no = new QuentContainer;
    auto extra = new QuentContainer;
    condition->AddChild(yes);
    condition->AddChild(no);
    condition->AddChild(extra);
    board.GetFirstChild()->AddChild(condition);
    // The first child belongs to a condition that holds and the second to one that fails. The
    // fresh binding reads 0, which equals the default "0", so the first is active.
    EXPECT_EQ(condition->GetActiveChild(), yes);
    EXPECT_TRUE(yes->IsVisible(false));
    EXPECT_FALSE(no->IsVisible(false));
    EXPECT_FALSE(extra->IsVisible(false)) << "further children never show";
    // 5 does not equal "0", so the choice moves to the second child at once. Visibility follows
    // the parent's current choice and needs no call on the children themselves.
    condition->GetValue(1).SetNumber(5, false);
    EXPECT_EQ(condition->GetActiveChild(), no);
    EXPECT_FALSE(yes->IsVisible(false));
    EXPECT_TRUE(no->IsVisible(false));

    // With a failing condition and no second child there is no branch to show. The answer is null,
    // not the first child, so a caller has to check it.
    QuentCondition lonely;
    lonely.AddChild(new QuentContainer);
    lonely.GetValue(1).SetNumber(5, false);
    EXPECT_EQ(lonely.GetActiveChild(), nullptr);
}

TEST(QuentCondition, DrawsTheActiveBranch)
{
    QuentCondition condition;
    auto red = new QuentRectangle;
    red->SetCenterPoint(PGPoint{50, 50});
    red->GetBrush().SetColor(PGColor(255, 0, 0, 255));
    // The copy keeps the centre and the size, so both rectangles cover the pixel at (50, 50) and
    // its colour alone tells which branch was drawn.
    auto blue = new QuentRectangle(*red);
    blue->GetBrush().SetColor(PGColor(0, 0, 255, 255));
    condition.AddChild(red);
    condition.AddChild(blue);
    pgtest::Canvas canvas(100, 100);
    QuentRenderInfo info(canvas.cr(), 100, 100);
    condition.Render(info);
    EXPECT_EQ(canvas.At(50, 50), (pgtest::Rgba{255, 0, 0, 255}));
    // The canvas is not wiped between the two renders. The second rectangle is opaque and covers
    // the first, so a blue pixel proves that it was drawn on top.
    condition.GetValue(1).SetNumber(1, false);
    condition.Render(info);
    EXPECT_EQ(canvas.At(50, 50), (pgtest::Rgba{0, 0, 255, 255}));
}

// Stands in for the live data source: 40 for SAE.VSS and 3000 for every other name, so a value
// shows which binding was asked. The remaining arguments play no part.
double Number(const char16_t *pid, int32_t, int32_t, void *)
{
    return PString(pid) == u"SAE.VSS" ? 40.0 : 3000.0;
}

TEST(QuentCondition, WithoutLogicBindingTwoIsNeitherUpdatedNorAskedFor)
{
    Quentboard board;
    // The board stores callbacks under one general function type, and the number 2 selects the
    // kind. Calling through a wrong type is undefined, so the signature of Number has to match
    // what the board casts back to for that kind.
    board.SetCallback(2, reinterpret_cast<void (*)()>(&Number), nullptr);
    QuentCondition condition;
    condition.GetValue(2).SetPid(u"SAE.VSS");
    condition.UpdateLiveValue(board);
    EXPECT_DOUBLE_EQ(condition.GetValue(1).GetNumber(), 3000);
    // Without a logic operator the second binding is left out of the update and keeps its 0, and
    // its name is left out of the required list, although a PID is set.
    EXPECT_DOUBLE_EQ(condition.GetValue(2).GetNumber(), 0);
    EXPECT_EQ(condition.GetRequiredPids().GetCount(), 1u);

    condition.SetLogicOperator(QuentCondition::kLogicOr);
    // Clears the mark first, so that the check below sees the effect of the next update alone. In
    // that update binding 1 gets 3000 again while binding 2 goes from 0 to 40.
    condition.Invalidate(false);
    condition.UpdateLiveValue(board);
    EXPECT_TRUE(condition.IsInvalid());
    EXPECT_DOUBLE_EQ(condition.GetValue(2).GetNumber(), 40);
    const PArrayString pids = condition.GetRequiredPids();
    // An assert instead of an expect, because the second entry is dereferenced right after it.
    ASSERT_EQ(pids.GetCount(), 2u);
    EXPECT_EQ(morvextest::Narrow(*pids.GetAt(1)), "SAE.VSS");
}

// The test framework builds a new fixture object for each test, so each one works with its own
// TempDir member and its files do not meet those of another test.
class QuentConditionFileTest : public testing::Test {
protected:
    std::string File(const char *name) const { return m_dir.File(name); }
    testsupport::TempDir m_dir;
};

TEST_F(QuentConditionFileTest, BothConditionsReadBackFieldByField)
{
    // Only needed as the board argument of SetTestValue; the condition is never added to it.
    Quentboard scratch;
    QuentCondition condition;
    // The two conditions get different operators, texts, flags and names, so a field that is lost
    // or written under the other condition's number shows up in the checks.
    condition.SetOperator(1, QuentCondition::kGreaterThanOrEqual);
    condition.SetConditionValue(1, u"2500");
    condition.SetCaseSensitive(1, true);
    condition.GetValue(1).SetPid(u"SAE.RPM");
    condition.SetLogicOperator(QuentCondition::kLogicAnd);
    condition.SetOperator(2, QuentCondition::kNotEqual);
    condition.SetConditionValue(2, u"Park");
    condition.GetValue(2).SetValueType(QuentObdiiValue::kValueString);
    condition.GetValue(2).SetPid(u"SAE.GEAR");
    condition.SetTestValue(scratch, 80);
    condition.AddChild(new QuentContainer);
    condition.AddChild(new QuentContainer);
    auto board = morvextest::RoundTrip(condition, File("condition.mvx"));
    ASSERT_TRUE(board);
    auto read = static_cast<QuentCondition *>(morvextest::FirstObject(*board));
    // The cast above is unchecked, so the type code has to be confirmed before any member of the
    // condition is used.
    ASSERT_EQ(read->GetTypeCode(), 304);
    EXPECT_EQ(read->GetOperator(1), QuentCondition::kGreaterThanOrEqual);
    EXPECT_EQ(morvextest::Narrow(read->GetConditionValue(1)), "2500");
    EXPECT_TRUE(read->GetCaseSensitive(1));
    EXPECT_EQ(morvextest::Narrow(read->GetValue(1).GetPid()), "SAE.RPM");
    EXPECT_EQ(read->GetLogicOperator(), QuentCondition::kLogicAnd);
    EXPECT_EQ(read->GetOperator(2), QuentCondition::kNotEqual);
    EXPECT_EQ(morvextest::Narrow(read->GetConditionValue(2)), "Park");
    EXPECT_FALSE(read->GetCaseSensitive(2));
    EXPECT_EQ(read->GetValue(2).GetValueType(), QuentObdiiValue::kValueString);
    EXPECT_EQ(morvextest::Narrow(read->GetValue(2).GetPid()), "SAE.GEAR");
    // The test percent of 80 belongs to the tester and is not part of the file, so the object that
    // was read is back at -1.
    EXPECT_DOUBLE_EQ(read->GetTestValue(), -1);
    EXPECT_EQ(read->GetChildCount(), 2u);

    TiXmlElement properties("quent_object_properties");
    // With this operator the file still carries the operator's own element, with the value 1, but
    // drops the fields of condition 2 that are searched for below. The texts set earlier are still
    // in the object; they are just not written.
    condition.SetLogicOperator(QuentCondition::kLogicNone);
    condition.WriteXml(&properties);
    const std::string text = morvextest::ToText(&properties);
    EXPECT_NE(text.find("<condition_logic_operator2>1<"), std::string::npos);
    EXPECT_EQ(text.find("condition_value2"), std::string::npos);
    EXPECT_EQ(text.find("condition_obdii_value2"), std::string::npos);
}

TEST_F(QuentConditionFileTest, AFileWithoutTheLogicOperatorReadsConditionTwo)
{
    auto board = morvextest::ReadFixture(304,
                                         "<condition_operator1>3</condition_operator1>"
                                         "<condition_value1>10</condition_value1>"
                                         "<condition_operator2>5</condition_operator2>"
                                         "<condition_value2>x</condition_value2>"
                                         "<condition_case_sensitive2>yes</condition_case_sensitive2>",
                                         File("hand.mvx"));
    ASSERT_TRUE(board);
    auto read = static_cast<QuentCondition *>(morvextest::FirstObject(*board));
    // The missing element reads as 0, which differs from the 1 written for "no logic". Condition 2
    // is therefore still read and its PID still asked for, and only the outcome ignores it.
    EXPECT_EQ(read->GetLogicOperator(), 0);
    EXPECT_EQ(read->GetOperator(2), 5);
    EXPECT_EQ(morvextest::Narrow(read->GetConditionValue(2)), "x");
    EXPECT_TRUE(read->GetCaseSensitive(2));
    EXPECT_FALSE(read->GetCaseSensitive(1)) << "a missing flag reads false";
    EXPECT_EQ(read->GetRequiredPids().GetCount(), 2u);
    // 11 against "10" under operator 3 meets condition 1, and that alone settles the result,
    // whatever binding 2 holds.
    read->GetValue(1).SetNumber(11, false);
    read->GetValue(2).SetNumber(1e9, false);
    EXPECT_TRUE(read->Evaluate()) << "logic 0 gives condition 1's outcome";
}

} // namespace
