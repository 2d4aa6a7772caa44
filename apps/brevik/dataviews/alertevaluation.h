#pragma once
// How an alert's conditions are judged against the current frame's values, apart from any
// window: a condition is false, true or without data; an alert has no conditions, is not met,
// fires, or waits for data.
#include <cstdint>

#include "brevik/dataviews/alertsxml.h"

struct ObdiiPidValue;

enum AlertStatus : int32_t
{
    kAlertNoConditions = 0,
    kAlertFalse = 1,
    kAlertTrue = 2,
    kAlertNoData = 3,
};

// The condition's status for the PID's value in the current frame (null: the frame has none).
// Numbers compare the metric or English value with the number the condition value starts with
// (0 when it starts with none, '.' as the decimal point in every language); a value or threshold
// that is not a finite number makes the condition false. Texts compare the metric or English
// text ignoring case for "equal" and "not equal"; the other operators are never true of a text.
AlertStatus EvaluateConditionStatus(const ConditionSettings &condition, const ObdiiPidValue *value);

// A condition is a rule only when it is whole: a parameter, one of the six operators and a value,
// which for the ordering operators (>, <, >=, <=) is a number written whole ('.' as the decimal
// point). A condition that is not whole judges nothing: it has no data.
bool IsConditionComplete(const ConditionSettings &condition);

// Combines conditions in tree order: feed each status, then ask the alert's.
class AlertStatusCombiner
{
public:
    void Add(AlertStatus condition);
    AlertStatus GetStatus() const;

private:
    bool m_any = false;
    bool m_anyFalse = false;
    bool m_anyNoData = false;
};

// The operator as item labels show it (" == " for any code outside the six).
const char16_t *AlertOperatorSymbol(int32_t op);
