// The calculator's keys without a window: sequences of key presses and what the display shows
// after them, the pure functions behind the keys, and the integer keys' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/text/pstringconv.h"
#include "brevik/tools/calcengine.h"

namespace {

// Runs the calculator engine against controls that are plain fields, so a test can read what the
// engine displays and plant text or checks for it to read. Type turns key labels into Press calls,
// and the results come back through the display text or GetValue. The engine is built on the
// controls, which are declared first and so outlive it. Table cases each get a new pair, so no
// memory, pending operator or check carries over from one case to the next.
class FakeControls : public CalcControls
{
public:
    PString GetDisplayText() const override { return display; }
    void SetDisplayText(const PString &text) override { display = text; }
    bool IsInverseChecked() const override { return inverse; }
    bool IsHyperbolicChecked() const override { return hyperbolic; }
    void SetChecks(bool inv, bool hyp) override
    {
        inverse = inv;
        hyperbolic = hyp;
    }
    void FocusDisplay() override { ++focused; }

    PString display;
    bool inverse = false;
    bool hyperbolic = false;
    int focused = 0;
};

std::string Narrow(const PString &text)
{
    return WideToUtf8String(text.GetData()).c_str();
}

// Keys by their labels; a run of digits and points is typed character by character.
void Type(CalcEngine &engine, FakeControls &controls, const std::vector<std::string> &keys)
{
    static const std::vector<std::pair<std::string, CalcKey>> named = {
        {"Backspace", CalcKey::Backspace}, {"C", CalcKey::Clear}, {"AC", CalcKey::AllClear},
        {"+", CalcKey::Add}, {"-", CalcKey::Subtract}, {"*", CalcKey::Multiply},
        {"/", CalcKey::Divide}, {"x^y", CalcKey::Power}, {"n root", CalcKey::NthRoot},
        {"Mod", CalcKey::Mod}, {"And", CalcKey::And}, {"Or", CalcKey::Or}, {"Xor", CalcKey::Xor},
        {"=", CalcKey::Equals}, {"sin", CalcKey::Sin}, {"cos", CalcKey::Cos},
        {"tan", CalcKey::Tan}, {"log", CalcKey::Log}, {"ln", CalcKey::Ln},
        {"n!", CalcKey::Factorial}, {"x^2", CalcKey::Square}, {"x^3", CalcKey::Cube},
        {"root", CalcKey::SquareRoot}, {"1/x", CalcKey::Reciprocal}, {"+/-", CalcKey::Negate},
        {"Compl", CalcKey::Complement}, {"pi", CalcKey::Pi}, {"M", CalcKey::MemoryStore},
        {"M+", CalcKey::MemoryAdd}, {"MR", CalcKey::MemoryRecall}, {"MC", CalcKey::MemoryClear},
    };
    for (const std::string &key : keys) {
        // The fake's flag flips before the key is pressed, as a real check box has already changed
        // when its click arrives. Pressing the same key twice unchecks it again.
        if (key == "Inv" || key == "Hyp") {
            (key == "Inv" ? controls.inverse : controls.hyperbolic) ^= true;
            engine.Press(key == "Inv" ? CalcKey::Inverse : CalcKey::Hyperbolic);
            continue;
        }
        bool found = false;
        for (const auto &n : named) {
            if (n.first == key) {
                engine.Press(n.second);
                found = true;
                break;
            }
        }
        if (found)
            continue;
        // Only a label missing from the table is spelled out: "007" becomes Digit0, Digit0,
        // Digit7. The cast needs the ten digit keys to stay consecutive in CalcKey.
        for (char c : key) {
            // A mistyped label stops here, but the assertion leaves only Type, so the calling test
            // goes on. Negative numbers need the "+/-" key, since "-5" would fail on its first
            // character.
            ASSERT_TRUE(c == '.' || (c >= '0' && c <= '9')) << key;
            engine.Press(c == '.' ? CalcKey::Point
                                  : static_cast<CalcKey>(static_cast<int>(CalcKey::Digit0) + (c - '0')));
        }
    }
}

// Operators run strictly left to right: in 2 + 3 * 4 the second operator first finishes the sum,
// showing 5, and "=" then gives 20. The operator stays in force after "=", so 2 + 3 = 4 = gives 5
// + 4, which is 9. Function keys change only the shown operand: 2 + 30 sin = is 2 + 0.5.
TEST(CalcEngine, KeySequencesShowTheirDisplay)
{
    struct Case
    {
        std::vector<std::string> keys;
        const char *display;
    };
    // Integer keys drop the fraction and work on 32 bits: 2.7 becomes 2, whose complement is -3,
    // and 4294967297 is 2^32 + 1, which leaves 1. Mod by 0.5 is therefore Mod by 0, and gives NaN.
    // The factorial multiplies down in steps of one while the factor is positive: 2.5 * 1.5 * 0.5
    // is 1.875.
    const Case cases[] = {
        {{"+", "5", "="}, "5"},
        {{"007"}, "7"},
        {{"0."}, "."},
        {{"1.5."}, "1.5"},
        {{"1.", "Backspace", "."}, "1"},
        {{"2", "+", "3", "*"}, "5"},
        {{"2", "+", "3", "*", "4", "="}, "20"},
        {{"2", "+", "3", "-", "4", "="}, "1"},
        {{"2", "+", "3", "=", "="}, "10"},
        {{"2", "+", "3", "=", "4", "="}, "9"},
        {{"5", "="}, "0"},
        {{"3", "x^y", "2", "="}, "9"},
        {{"3", "x^y", "2", "+", "1", "="}, "3"},
        {{"27", "n root", "3", "="}, "3"},
        {{"7", "Mod", "3", "="}, "1"},
        {{"7", "+/-", "Mod", "3", "="}, "-1"},
        {{"4294967297", "Or", "0", "="}, "1"},
        {{"12", "And", "10", "="}, "8"},
        {{"12", "Xor", "10", "="}, "6"},
        {{"5", "Compl"}, "-6"},
        {{"1", "+/-", "Compl"}, "0"},
        {{"2.7", "Compl"}, "-3"},
        {{"2", "+", "30", "sin", "="}, "2.5"},
        {{"Hyp", "0", "cos"}, "1"},
        {{"Inv", "Hyp", "0", "tan"}, "0"},
        {{"5", "n!"}, "120"},
        {{"0", "n!"}, "1"},
        {{"2.5", "n!"}, "1.875"},
        {{"3", "+/-", "n!"}, "-3"},
        {{"171", "n!"}, "inf"},
        {{"9", "root"}, "3"},
        {{"0", "1/x"}, "inf"},
        {{"5", "M+", "3", "M+", "MR"}, "8"},
        {{"5", "M+"}, "0"},
        {{"5", "M", "AC", "MR"}, "5"},
        {{"4", "MC"}, "4"},
        {{"pi"}, "3.1415926535897932384626433832795"},
        {{"5", "+/-", "3"}, "3"},
        {{"100", "log"}, "2"},
        {{"Inv", "0", "ln"}, "1"},
        {{"2", "x^3"}, "8"},
        {{"1.5", "x^2"}, "2.25"},
        {{"5", "C"}, "0"},
        {{"2", "+", "5", "C", "3", "="}, "5"},
        // Integer keys of values they cannot take give NaN instead of trapping.
        {{"5", "Mod", "0.5", "="}, "nan"},
        {{"2147483648", "+/-", "Mod", "1", "+/-", "="}, "nan"},
        {{"171", "n!", "Or", "1", "="}, "nan"},
        {{"99999999999999999999", "Compl"}, "nan"},
    };
    for (const Case &c : cases) {
        FakeControls controls;
        CalcEngine engine(controls);
        Type(engine, controls, c.keys);
        std::string shown = Narrow(controls.display);
        // The sign of a NaN depends on how it was computed and means nothing here, so both
        // spellings count as one.
        if (shown == "-nan")
            shown = "nan";
        std::string keys;
        for (const auto &k : c.keys)
            keys += k + " ";
        EXPECT_EQ(shown, c.display) << keys;
    }
}

TEST(CalcEngine, TrigonometryInDegreesWithinRounding)
{
    struct Case
    {
        std::vector<std::string> keys;
        double value;
    };
    // Degrees apply to the plain functions and their inverses; the hyperbolic ones take and give
    // bare numbers, so Hyp 1 sin is sinh(1), about 1.1752.
    const Case cases[] = {
        {{"30", "sin"}, 0.5},
        {{"Inv", "0.5", "sin"}, 30},
        {{"60", "cos"}, 0.5},
        {{"45", "tan"}, 1},
        {{"Inv", "1", "tan"}, 45},
        {{"Hyp", "1", "sin"}, std::sinh(1.0)},
        {{"Inv", "Hyp", "2", "cos"}, std::acosh(2.0)},
    };
    for (const Case &c : cases) {
        FakeControls controls;
        CalcEngine engine(controls);
        Type(engine, controls, c.keys);
        // The value is compared instead of the display text, because converting degrees to radians
        // is inexact.
        EXPECT_NEAR(engine.GetValue(), c.value, 1e-12) << c.keys.back();
    }
}

TEST(CalcEngine, DisplayThatCannotBeReadKeepsTheValue)
{
    FakeControls controls;
    CalcEngine engine(controls);
    Type(engine, controls, {"42", "+"});
    // Among these, "1e999" is well formed but too large for a double. The engine is shared by all
    // the texts, so each must leave 42 in place for the next.
    for (const char16_t *text : {u"", u".", u"-", u"1e999", u"abc"}) {
        controls.display = PString(text);
        engine.SyncWithControls(true);
        EXPECT_EQ(engine.GetValue(), 42) << Narrow(PString(text));
    }
    // A readable start is enough: 12.5 is taken and the letters after it are ignored.
    controls.display = PString(u"12.5xyz");
    engine.SyncWithControls(true);
    EXPECT_EQ(engine.GetValue(), 12.5);
}

TEST(CalcEngine, ChecksFollowTheirKeysAndAllClearUnchecksThem)
{
    FakeControls controls;
    CalcEngine engine(controls);
    Type(engine, controls, {"Inv", "Inv", "C", "MR"});
    EXPECT_FALSE(controls.inverse);
    // C clears the entry but leaves both checks on; AC, pressed next on the same engine, takes
    // them off.
    Type(engine, controls, {"Inv", "Hyp", "C"});
    EXPECT_TRUE(controls.inverse);
    EXPECT_TRUE(controls.hyperbolic);
    Type(engine, controls, {"AC"});
    EXPECT_FALSE(controls.inverse);
    EXPECT_FALSE(controls.hyperbolic);
    EXPECT_EQ(Narrow(controls.display), "0");
}

TEST(CalcEngine, FactorialOfHugeArgumentsEnds)
{
    // Counting down by one would never end for 1e300, where subtracting 1 changes nothing, so the
    // result has to be settled early. 171 is the first whole number whose factorial overflows a
    // double. At 1e18 doubles lie 128 apart, so the added 0.5 is rounded away.
    for (double x : {171.0, 1e300, static_cast<double>(INFINITY), 1e18 + 0.5})
        EXPECT_TRUE(std::isinf(CalcEngine::Factorial(x))) << x;
    // Comparisons with NaN are false, so range checks alone do not catch it; it must come out as
    // NaN, not as infinity.
    EXPECT_TRUE(std::isnan(CalcEngine::Factorial(NAN)));
}

} // namespace
