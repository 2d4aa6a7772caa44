/*
 * Judges one condition against one PID value and folds the results of an alert's conditions into a
 * single status. The kind of value picks the path: numbers go to the numeric comparison, anything
 * else to the text match. Whether a condition is complete is a separate question that the
 * evaluation does not ask, so a caller has to ask it first. Only the combiner keeps state, three
 * flags that record what it was fed.
 */
#include "brevik/dataviews/alertevaluation.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/text/pstringconv.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

bool NumberRuleHolds(int32_t op, double v, double t)
{
    // Equality shares the default branch with codes outside the six, so an operator of -1 would
    // compare as equal here; IsConditionComplete turns such codes away.
    switch (op) {
    case kAlertNotEqual:
        return v != t;
    case kAlertGreater:
        return v > t;
    case kAlertLess:
        return v < t;
    case kAlertGreaterOrEqual:
        return v >= t;
    case kAlertLessOrEqual:
        return v <= t;
    default:
        return v == t;
    }
}

bool TextRuleHolds(int32_t op, const PString &text, const PString &wanted)
{
    const bool same = text.CompareNoCase(wanted.GetData()) == 0;
    if (op == kAlertEqual)
        return same;
    if (op == kAlertNotEqual)
        return !same;
    return false;
}

bool HasText(const PString &text)
{
    for (const char16_t *c = text.GetData(); c && *c; ++c) {
        if (*c != u' ' && *c != u'\t')
            return true;
    }
    return false;
}

// The whole text is one finite number in the C form, blanks around it allowed.
bool IsWholeNumber(const PString &text)
{
    std::string narrow;
    for (const char16_t *c = text.GetData(); c && *c; ++c) {
        // Refused before narrowing, because the cast keeps only the low byte: U+0131 would turn
        // into 0x31, the digit 1.
        if (*c > 0x7f)
            return false;
        narrow.push_back(static_cast<char>(*c));
    }
    const size_t first = narrow.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const size_t last = narrow.find_last_not_of(" \t");
    const char *begin = narrow.data() + first;
    const char *end = narrow.data() + last + 1;
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over and "+5"
    // counts as 5.
    if (*begin == '+')
        ++begin;
    double number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    // The parse has to stop exactly at the last non-blank: "12 rpm" stops after 12 and fails.
    // "inf" parses to its end but is not finite.
    return error == std::errc() && stop == end && std::isfinite(number);
}

AlertStatus FromRule(bool holds)
{
    return holds ? kAlertTrue : kAlertFalse;
}

} // namespace

AlertStatus EvaluateConditionStatus(const ConditionSettings &condition, const ObdiiPidValue *value)
{
    if (!value)
        return kAlertNoData;
    if (!value->IsNumber()) {
        const PString &text = condition.metric ? value->m_metricText : value->m_englishText;
        return FromRule(TextRuleHolds(condition.op, text, condition.value));
    }
    const double v = condition.metric ? value->m_metricValue : value->m_englishValue;
    const double t = WideTextToDouble(condition.value.GetData());
    if (!std::isfinite(v) || !std::isfinite(t))
        return kAlertFalse;
    return FromRule(NumberRuleHolds(condition.op, v, t));
}

bool IsConditionComplete(const ConditionSettings &condition)
{
    if (condition.pid.IsEmpty() || condition.op < 0 || condition.op >= kAlertOperatorCount)
        return false;
    if (condition.op == kAlertEqual || condition.op == kAlertNotEqual)
        return HasText(condition.value);
    return IsWholeNumber(condition.value);
}

void AlertStatusCombiner::Add(AlertStatus condition)
{
    m_any = true;
    m_anyFalse = m_anyFalse || condition == kAlertFalse;
    m_anyNoData = m_anyNoData || condition == kAlertNoData;
}

AlertStatus AlertStatusCombiner::GetStatus() const
{
    if (!m_any)
        return kAlertNoConditions;
    // False outranks missing data: true, no data and false together give false, while true and no
    // data give no data.
    if (m_anyFalse)
        return kAlertFalse;
    return m_anyNoData ? kAlertNoData : kAlertTrue;
}

const char16_t *AlertOperatorSymbol(int32_t op)
{
    // Indexed by operator code, so the order of the symbols has to follow the codes.
    static const char16_t *const kSymbols[kAlertOperatorCount] = {u" == ", u" != ", u" > ",
                                                                  u" < ",  u" >= ", u" <= "};
    if (op < 0 || op >= kAlertOperatorCount)
        return kSymbols[kAlertEqual];
    return kSymbols[op];
}
