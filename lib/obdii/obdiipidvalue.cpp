/*
 * Clears a value in place for reuse, letting the application's SecondText outlive the reset.
 */
#include "obdii/obdiipidvalue.h"

void ObdiiPidValue::Reset()
{
    UniqueId.Empty();
    PidValueType = kObdiiPidValueNone;
    EnglishValue = 0.0;
    MetricValue = 0.0;
    EnglishValueString.Empty();
    MetricValueString.Empty();
    TimeStamp = 0;
}
