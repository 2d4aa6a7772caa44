#include "obdii/interfaces/elm32xvoltage.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLineEnd(char c)
{
    return c == 0 || c == '\r' || c == '\n' || c == '>';
}

// No supply an adapter reads has more digits than this; more is not a voltage.
constexpr int kMaxIntegerDigits = 3;
constexpr int kMaxFractionDigits = 6;

} // namespace

bool ParseElmVoltageAnswer(const char *answer, double &volts)
{
    if (!answer)
        return false;
    const char *p = answer;
    while (*p == '\r' || *p == '\n' || *p == ' ')
        ++p;
    double value = 0.0;
    int integerDigits = 0;
    for (; IsDigit(*p); ++p) {
        if (++integerDigits > kMaxIntegerDigits)
            return false;
        value = value * 10.0 + (*p - '0');
    }
    if (integerDigits == 0)
        return false;
    if (*p == '.') {
        ++p;
        int fractionDigits = 0;
        double scale = 0.1;
        for (; IsDigit(*p); ++p, scale /= 10.0) {
            if (++fractionDigits > kMaxFractionDigits)
                return false;
            value += (*p - '0') * scale;
        }
        if (fractionDigits == 0)
            return false;
    }
    if (*p == 'V' || *p == 'v')
        ++p;
    while (*p == ' ')
        ++p;
    if (!IsLineEnd(*p))
        return false;
    volts = value;
    return true;
}
