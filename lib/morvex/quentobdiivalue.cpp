/*
 * Holds one bound value as either a string or a number, as the value type decides. Update asks the
 * dashboard's lookup for that kind and hands the result to SetString or SetNumber, which report
 * whether it changed. Each of these setters clears the other's field, so a successful set leaves
 * only one of the two carrying a value.
 */
#include "morvex/quentobdiivalue.h"

#include "base/xml/xmlfunctions.h"
#include "morvex/quentboard.h"
#include "morvex/quentmath.h"

bool QuentObdiiValue::IsStringKind() const
{
    switch (m_valueType) {
    case kName:
    case kUnit:
    case kValueString:
    case kUnitFormatSetting:
    case kUserString:
        return true;
    default:
        return false;
    }
}

// Types 0 and 9, and those above 12, are neither string nor numeric by these two tests. Update and
// SetNumber still treat them as numbers, as they ask only IsStringKind.
bool QuentObdiiValue::IsNumericKind() const
{
    return (m_valueType >= kValueNumber && m_valueType <= kSupportStatus) || m_valueType == kUserNumber;
}

bool QuentObdiiValue::IsInternalVariable() const
{
    return m_pid.StartsWith(u"MORVEX.");
}

bool QuentObdiiValue::SetNumber(double number, bool)
{
    if (IsStringKind())
        return false;
    // A drift of up to 2 units in the last place is stored but not reported as a change.
    const bool changed = !QuentDoublesEqual(number, m_number);
    m_number = number;
    m_string.Empty();
    return changed;
}

bool QuentObdiiValue::SetString(const PString &text)
{
    if (!IsStringKind())
        return false;
    const bool changed = m_string != text;
    m_string = text;
    m_number = 0.0;
    return changed;
}

bool QuentObdiiValue::Update(Quentboard &dashboard)
{
    if (IsStringKind()) {
        const PString text = m_valueType == kUserString
                                 ? dashboard.GetUserText(m_pid)
                                 : dashboard.GetValueText(m_pid, m_valueType, m_unitSystem);
        return SetString(text);
    }
    const double number = m_valueType == kUserNumber
                              ? dashboard.GetUserNumber(m_pid)
                              : dashboard.GetValueNumber(m_pid, m_valueType, m_unitSystem);
    return SetNumber(number, true);
}

void QuentObdiiValue::SetSmoothing(bool on, int32_t, int32_t second, int32_t third)
{
    m_smoothingOn = on;
    m_smoothingFlag = second != 0;
    m_smoothingSetting = third;
}

// User values, support status and the unit format setting ask for no pid, and neither do internal
// variables. Name and unit types do add theirs, although they are text.
void QuentObdiiValue::AddRequiredPids(PArrayString &pids) const
{
    switch (m_valueType) {
    case kSupportStatus:
    case kUnitFormatSetting:
    case kUserNumber:
    case kUserString:
        return;
    default:
        break;
    }
    if (!IsInternalVariable())
        pids.Add(m_pid);
}

void QuentObdiiValue::WriteXml(TiXmlNode *parent, const char16_t *name) const
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    XmlReplaceChildText(element, u"pid", m_pid);
    XmlReplaceChildUInt(element, u"value_type", uint32_t(m_valueType));
    XmlReplaceChildUInt(element, u"unit_system", uint32_t(m_unitSystem));
    XmlReplaceChildBool(element, u"disable_data_smoothing", m_smoothingDisabled);
}

// Leaves the current string and number as they were, so the old value stands until the next
// Update.
void QuentObdiiValue::ReadXml(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    m_pid = xml.GetChildText(element, u"pid");
    m_valueType = int32_t(xml.GetChildUInt32(element, u"value_type"));
    m_unitSystem = int32_t(xml.GetChildUInt32(element, u"unit_system"));
    m_smoothingDisabled = PString(xml.GetChildText(element, u"disable_data_smoothing")) == u"yes";
}
