/*
 * Turns each key press into changes of the value, the operand, the pending operator and the
 * memory, and shows the result through the controls. A key that works on the shown number first
 * reads the display into m_value with SyncWithControls(true), calculates, then writes back with
 * SyncWithControls(false). Binary keys park the first number in m_operand, and Evaluate later
 * joins it with the number typed since. EndEntry closes a number, so that the next character
 * starts a new one. The arithmetic sits in functions without state, which report operands outside
 * their domain as NaN or infinity instead of failing.
 */
#include "brevik/tools/calcengine.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/text/cformnumber.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr char16_t kPiText[] = u"3.1415926535897932384626433832795";
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A value the integer keys can take: finite and inside the signed 64-bit range once truncated.
bool FitsInt64(double x)
{
    // The upper bound is exclusive because 2^63 is a double but one past the largest int64_t.
    // Casting a value outside this range to int64_t is undefined, so callers test here first.
    return x >= -9223372036854775808.0 && x < 9223372036854775808.0; // false for NaN too
}

// Truncated toward zero to 64 bits, then its low 32 bits as a signed number.
int32_t ToInt32(double x)
{
    // Needs a value that passed FitsInt64. Going through unsigned types keeps the low bits:
    // 4294967295 becomes -1, and -1.9 is first cut to -1.
    const auto wide = static_cast<int64_t>(x);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

// Both operands are narrowed to 32 bits before the operation, and the result is signed. Apply
// sends Mod to the default branch, where the remainder takes the sign of y: -7 Mod 3 gives -1. A
// divisor such as 4294967296 has 32 zero low bits, so it counts as 0 and gives NaN.
double Logic(CalcEngine::Operator op, double y, double x)
{
    if (!FitsInt64(y) || !FitsInt64(x))
        return kNaN;
    const int32_t a = ToInt32(y);
    const int32_t b = ToInt32(x);
    switch (op) {
    case CalcEngine::Operator::Or:
        return static_cast<int32_t>(a | b);
    case CalcEngine::Operator::And:
        return static_cast<int32_t>(a & b);
    case CalcEngine::Operator::Xor:
        return static_cast<int32_t>(a ^ b);
    default:
        // Integer division by 0 and INT32_MIN by -1 would trap: they have no remainder here.
        if (b == 0 || (a == INT32_MIN && b == -1))
            return kNaN;
        return a % b;
    }
}

double Square(double x) { return std::pow(x, 2); }
double Cube(double x) { return std::pow(x, 3); }
double SquareRoot(double x) { return std::pow(x, 0.5); }
double Reciprocal(double x) { return 1 / x; }
double Negate(double x) { return -x; }

} // namespace

// y is the number entered first and x the second, which matters for Subtract, Divide, Power, Root
// and Mod. Root takes the x-th root of y: 8 Root 3 is 8 to the power 1/3, about 2.
double CalcEngine::Apply(Operator op, double y, double x)
{
    switch (op) {
    case Operator::Add:
        return y + x;
    case Operator::Subtract:
        return y - x;
    case Operator::Multiply:
        return y * x;
    case Operator::Divide:
        return y / x;
    case Operator::Power:
        return std::pow(y, x);
    case Operator::Root:
        return std::pow(y, 1 / x);
    case Operator::Or:
    case Operator::And:
    case Operator::Xor:
    case Operator::Mod:
        return Logic(op, y, x);
    case Operator::None:
        break;
    }
    return 0;
}

// Multiplies x by x - 1, x - 2 and so on until the factor reaches 1: 5 gives 20, 60, 120, 120.
// From 171 on the product overflows to infinity. For huge arguments c - 1 rounds back to c, so the
// test on c alone would never end the loop.
double CalcEngine::Factorial(double x)
{
    if (x == 0)
        return 1;
    double product = x;
    // Stops once the product is infinite (or NaN), so that any argument ends.
    for (double c = x; c > 1 && std::isfinite(product);) {
        c -= 1;
        product *= c;
    }
    return product;
}

// Works on all 64 bits, unlike Logic with its 32. The fraction is dropped first: 5.9 becomes 5 and
// gives -6.
double CalcEngine::Complement(double x)
{
    if (!FitsInt64(x))
        return kNaN;
    return static_cast<double>(~static_cast<int64_t>(x));
}

double CalcEngine::Trigonometric(CalcKey key, double x, bool inverse, bool hyperbolic)
{
    // Both flags together must be tested before either alone. These are the logarithm forms of the
    // inverse functions; cosh below 1 has no inverse and gives NaN.
    if (hyperbolic && inverse) {
        if (key == CalcKey::Sin)
            return std::log(x + std::sqrt(x * x + 1));
        if (key == CalcKey::Cos)
            return std::log(x + std::sqrt(x * x - 1));
        return 0.5 * std::log((1 + x) / (1 - x));
    }
    if (hyperbolic)
        return key == CalcKey::Sin ? std::sinh(x) : key == CalcKey::Cos ? std::cosh(x) : std::tanh(x);
    if (inverse) {
        const double r = key == CalcKey::Sin ? std::asin(x) : key == CalcKey::Cos ? std::acos(x)
                                                                                  : std::atan(x);
        // Degrees belong to the circular functions alone: inverse sine of 1 gives 90, and sine of
        // 30 gives 0.5. The hyperbolic branches above return without conversion.
        return r * kRadiansToDegrees;
    }
    const double r = x * kDegreesToRadians;
    return key == CalcKey::Sin ? std::sin(r) : key == CalcKey::Cos ? std::cos(r) : std::tan(r);
}

void CalcEngine::SyncWithControls(bool read)
{
    if (read) {
        m_inverse = m_controls.IsInverseChecked();
        m_hyperbolic = m_controls.IsHyperbolicChecked();
        const PString text = m_controls.GetDisplayText();
        double number = 0;
        // An empty text, "." or "-", or a number past the double range, keeps the value.
        if (CNumberTextToDouble(text.GetData(), number, nullptr))
            m_value = number;
        return;
    }
    m_controls.SetChecks(m_inverse, m_hyperbolic);
    PString text;
    // A double needs 17 significant digits to survive a trip through text, and the next key reads
    // this text back as the value. A shorter format would lose precision at each key.
    FormatCNumber(text, u"%.32g", m_value);
    m_controls.SetDisplayText(text);
}

void CalcEngine::EnterChar(char16_t c)
{
    // The character is appended while a number is being typed, otherwise it replaces the shown
    // result. A lone "0" is replaced too, so 0 then 5 shows "5". m_value stays behind the display
    // here until a later key reads it.
    PString text = m_controls.GetDisplayText();
    if (m_entering && !(text == PString(u"0"))) {
        text.Append(c);
    } else {
        text = PString();
        text.Append(c);
    }
    m_entering = true;
    m_controls.SetDisplayText(text);
}

// The caller must have read the display into m_value. The result becomes both value and operand,
// so a chain can go on from it. The operator stays set: after 2 + 3 Equals shows 5, another Equals
// adds 5 and 5.
void CalcEngine::Evaluate()
{
    const double r = Apply(m_pendingOperator, m_operand, m_value);
    m_value = r;
    m_operand = r;
    EndEntry();
    m_controls.FocusDisplay();
    SyncWithControls(false);
}

void CalcEngine::EndEntry()
{
    m_entering = false;
    m_pointEntered = false;
}

void CalcEngine::Arithmetic(Operator op)
{
    SyncWithControls(true);
    if (m_operationPending) {
        // Evaluate must run before the new operator is stored, since it applies the old one. With
        // 2 + 3 * 4 Equals, the * key makes 5 and Equals makes 20, without operator precedence.
        Evaluate();
        m_pendingOperator = op;
    } else {
        m_operand = m_value;
        m_pendingOperator = op;
        m_operationPending = true;
    }
    m_controls.FocusDisplay();
    EndEntry();
}

// Stores the first operand without evaluating and leaves m_operationPending as it was. From a
// cleared calculator, 2 Power 3 Equals gives 8.
void CalcEngine::SetBinary(Operator op)
{
    SyncWithControls(true);
    m_operand = m_value;
    m_pendingOperator = op;
    m_controls.FocusDisplay();
    EndEntry();
}

// Replaces the shown number and leaves the operand and operator alone, so 2 + 9 SquareRoot Equals
// gives 5.
void CalcEngine::Unary(double (*function)(double), bool focus)
{
    SyncWithControls(true);
    m_value = function(m_value);
    SyncWithControls(false);
    if (focus)
        m_controls.FocusDisplay();
    EndEntry();
}

void CalcEngine::Press(CalcKey key)
{
    switch (key) {
    case CalcKey::Digit0: case CalcKey::Digit1: case CalcKey::Digit2: case CalcKey::Digit3:
    case CalcKey::Digit4: case CalcKey::Digit5: case CalcKey::Digit6: case CalcKey::Digit7:
    case CalcKey::Digit8: case CalcKey::Digit9:
        // Relies on Digit0 to Digit9 being consecutive in CalcKey: Digit7 is 7 past Digit0 and
        // gives '7'.
        EnterChar(static_cast<char16_t>(u'0' + (static_cast<int>(key) - static_cast<int>(CalcKey::Digit0))));
        return;
    case CalcKey::Point:
        if (!m_pointEntered)
            EnterChar(u'.');
        m_pointEntered = true;
        return;
    case CalcKey::Backspace: {
        const PString text = m_controls.GetDisplayText();
        // The test keeps Left from being asked for a length of -1.
        if (!text.IsEmpty())
            m_controls.SetDisplayText(text.Left(text.GetLength() - 1));
        SyncWithControls(true);
        return;
    }
    // Keeps the operand and operator, so 2 + 7 Clear 3 Equals gives 5. AllClear drops them as
    // well; the memory survives both.
    case CalcKey::Clear:
        m_value = 0;
        SyncWithControls(false);
        EndEntry();
        return;
    case CalcKey::AllClear:
        m_value = 0;
        m_operand = 0;
        m_pendingOperator = Operator::None;
        m_inverse = false;
        m_hyperbolic = false;
        SyncWithControls(false);
        m_controls.FocusDisplay();
        m_operationPending = false;
        EndEntry();
        return;
    case CalcKey::Add: Arithmetic(Operator::Add); return;
    case CalcKey::Subtract: Arithmetic(Operator::Subtract); return;
    case CalcKey::Multiply: Arithmetic(Operator::Multiply); return;
    case CalcKey::Divide: Arithmetic(Operator::Divide); return;
    case CalcKey::Power: SetBinary(Operator::Power); return;
    case CalcKey::NthRoot: SetBinary(Operator::Root); return;
    case CalcKey::Mod: SetBinary(Operator::Mod); return;
    case CalcKey::And: SetBinary(Operator::And); return;
    case CalcKey::Or: SetBinary(Operator::Or); return;
    case CalcKey::Xor: SetBinary(Operator::Xor); return;
    case CalcKey::Equals:
        SyncWithControls(true);
        Evaluate();
        // The next arithmetic key must take the result as its first operand, not evaluate once
        // more.
        m_operationPending = false;
        return;
    case CalcKey::Sin:
    case CalcKey::Cos:
    case CalcKey::Tan:
        SyncWithControls(true);
        m_value = Trigonometric(key, m_value, m_inverse, m_hyperbolic);
        SyncWithControls(false);
        m_controls.FocusDisplay();
        EndEntry();
        return;
    case CalcKey::Log: Unary([](double x) { return std::log10(x); }, true); return;
    // Chooses its function by the Inv flag, which must be read first; Unary takes a function
    // chosen before its own read.
    case CalcKey::Ln:
        SyncWithControls(true);
        m_value = m_inverse ? std::exp(m_value) : std::log(m_value);
        SyncWithControls(false);
        m_controls.FocusDisplay();
        EndEntry();
        return;
    case CalcKey::Factorial: Unary(&CalcEngine::Factorial, true); return;
    case CalcKey::Square: Unary(&Square, true); return;
    case CalcKey::Cube: Unary(&Cube, true); return;
    case CalcKey::SquareRoot: Unary(&SquareRoot, false); return;
    case CalcKey::Reciprocal: Unary(&Reciprocal, true); return;
    case CalcKey::Negate: Unary(&Negate, false); return;
    case CalcKey::Complement: Unary(&CalcEngine::Complement, false); return;
    case CalcKey::Pi:
        // The text is set first and then read, so the value comes from the display like a typed
        // number.
        m_controls.SetDisplayText(PString(kPiText));
        SyncWithControls(true);
        m_controls.FocusDisplay();
        EndEntry();
        return;
    case CalcKey::MemoryStore:
        SyncWithControls(true);
        m_memory = m_value;
        SyncWithControls(false);
        m_controls.FocusDisplay();
        EndEntry();
        return;
    case CalcKey::MemoryAdd:
        SyncWithControls(true);
        m_memory += m_value;
        // The number moves into memory and the display returns to 0, ready for the next one to
        // add.
        m_value = 0;
        SyncWithControls(false);
        m_controls.FocusDisplay();
        EndEntry();
        return;
    case CalcKey::MemoryRecall:
        m_value = m_memory;
        SyncWithControls(false);
        m_controls.FocusDisplay();
        EndEntry();
        return;
    case CalcKey::MemoryClear:
        m_memory = 0;
        m_controls.FocusDisplay();
        EndEntry();
        return;
    case CalcKey::Inverse:
    case CalcKey::Hyperbolic:
        // Picks up the changed box at once. Clear and MemoryRecall write the flags without reading
        // them first, and would otherwise put the box back to its old state.
        SyncWithControls(true);
        return;
    }
}
