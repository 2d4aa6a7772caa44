/*
 * Fetches, stores and edits the value an object is bound to. UpdateLiveValue picks the source from
 * the name first and the value type second: the clock, the user-defined variables or the parameter
 * lookups. The result ends in SetString or StoreNumber, which empty the field of the other kind
 * and report a change, so a caller can tell whether a redraw is due. The grid and XML functions
 * carry the binding's settings (name, type, unit system, smoothing opt-out) but not the fetched
 * value.
 */
#include "morvex/model/quentobdiivalue.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "base/core/pclock.h"
#include "base/xml/xmlfunctions.h"
#include "morvex/model/quentboard.h"
#include "morvex/core/quentclock.h"
#include "morvex/core/quentmath.h"
#include "morvex/quentproperties/quentgridrows.h"

namespace {

// The value types in the order of the grid's choice list (code 9 is never offered).
const int32_t kValueTypeCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
// Paired by position with kValueTypeCodes, whose length also sizes this list, so a new type needs
// its code and its label at the same place in both.
const char *const kValueTypeLabels[] = {
    "Name (String)",         "Unit (String)",
    "Value (String)",        "Value (Number)",
    "Value Min (Number)",    "Value Max (Number)",
    "Value Average (Number)", "PID Support Status (Number)",
    "Unit/Format Setting (String)", "User-Defined Value (Number)",
    "User-Defined Value (String)",
};
// In the order of the grid's choices; a code without a label (0) shows the first.
const char *const kUnitSystemLabels[] = {"Metric", "English", "Vehicle's"};
const int32_t kUnitSystemCodes[] = {QuentObdiiValue::kMetric, QuentObdiiValue::kEnglish,
                                    QuentObdiiValue::kVehicle};
constexpr size_t kUnitSystemCount = sizeof(kUnitSystemCodes) / sizeof(kUnitSystemCodes[0]);
const char *const kPidChoices[] = {
    "MORVEX.TIME.HOUR12",     "MORVEX.TIME.HOUR24",    "MORVEX.TIME.MIN",
    "MORVEX.TIME.SEC",        "MORVEX.TIME.MS",        "MORVEX.TIME.AMPM",
    "MORVEX.TIME.CLOCK12",    "MORVEX.TIME.CLOCK24",   "INTERNAL.IS_MONITORING",
    "INTERNAL.IS_RECORDING",  "INTERNAL.IS_PLAYING",   "INTERNAL.IS_STOPPED",
    "INTERNAL.IS_CONNECTED",
};
constexpr size_t kValueTypeCount = sizeof(kValueTypeCodes) / sizeof(kValueTypeCodes[0]);

// Translated once per run, on first use.
const wxArrayString &ValueTypeLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kValueTypeLabels, kValueTypeCount);
    return labels;
}

const wxArrayString &UnitSystemLabels()
{
    static const wxArrayString labels = QuentTranslatedLabels(kUnitSystemLabels, kUnitSystemCount);
    return labels;
}

int UnitSystemChoice(int32_t code)
{
    for (size_t i = 0; i < kUnitSystemCount; ++i) {
        if (kUnitSystemCodes[i] == code)
            return int(i);
    }
    return 0;
}

wxString RowName(const char *base, uint32_t index)
{
    wxString name(base);
    if (index > 0)
        name << index;
    return name;
}

int ValueTypeChoice(int32_t code)
{
    for (size_t i = 0; i < kValueTypeCount; ++i) {
        if (kValueTypeCodes[i] == code)
            return int(i);
    }
    return 0;
}

} // namespace

bool QuentObdiiValue::IsStringValue() const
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

bool QuentObdiiValue::IsNumberValue() const
{
    return (m_valueType >= kValueNumber && m_valueType <= kSupportStatus) || m_valueType == kUserNumber;
}

bool QuentObdiiValue::IsInternalVariable() const
{
    return m_pid.StartsWith(u"MORVEX.");
}

bool QuentObdiiValue::StoreNumber(double number, bool applySmoothing)
{
    // Three conditions must agree: the caller wants smoothing, it is switched on through
    // SetValueSmoothing, and the binding itself has not opted out.
    if (applySmoothing && m_smoothingEnabled && !m_smoothingDisabled) {
        m_smoother.AddSample(number);
        number = m_smoother.GetValue();
    }
    // Compared after smoothing, so the answer concerns the number that is stored and not the raw
    // sample. The new number is stored even when the two count as equal.
    const bool changed = !QuentDoublesEqual(number, m_number);
    m_string.Empty();
    m_number = number;
    return changed;
}

bool QuentObdiiValue::SetNumber(double number, bool applySmoothing)
{
    // Only the string types are refused, so a code such as 9 still takes a number here;
    // QuentObject::SetNumericValue is stricter and asks IsNumberValue.
    if (IsStringValue())
        return false;
    return StoreNumber(number, applySmoothing);
}

bool QuentObdiiValue::SetString(const PString &text)
{
    if (!IsStringValue())
        return false;
    const bool changed = m_string != text;
    m_string = text;
    m_number = 0.0;
    return changed;
}

bool QuentObdiiValue::UpdateLiveValue(Quentboard &dashboard)
{
    // Clock names are settled before the value type is looked at and never reach the dashboard's
    // lookups.
    if (IsInternalVariable())
        return UpdateInternalVariable();
    if (IsStringValue()) {
        const PString text = m_valueType == kUserString
                                 ? dashboard.GetUserText(m_pid)
                                 : dashboard.GetValueText(m_pid, m_valueType, m_unitSystem);
        return SetString(text);
    }
    // Codes of neither kind, such as 0 or 9, arrive here too and are passed on to GetValueNumber
    // as they are.
    const double number = m_valueType == kUserNumber
                              ? dashboard.GetUserNumber(m_pid)
                              : dashboard.GetValueNumber(m_pid, m_valueType, m_unitSystem);
    return StoreNumber(number, true);
}

bool QuentObdiiValue::UpdateInternalVariable()
{
    PTimeOfDay time;
    SplitTimeOfDay(time, uint64_t(QuentLocalTimeMs()));
    // Skips the seven characters of "MORVEX.", so "MORVEX.TIME.SEC" leaves "TIME.SEC". The
    // upper-casing makes only this remainder case-blind: "MORVEX.time.sec" works, while a
    // lower-case prefix would have failed IsInternalVariable.
    PString name = m_pid.Mid(7, m_pid.GetLength() - 7);
    name.MakeUpper();
    // The binding's type must suit the variable, because the setters refuse the wrong kind: the
    // hour, minute, second and millisecond need a type that is not a string, the AM/PM mark and
    // the formatted clocks a string type. On a mismatch the old value stays and the answer is
    // false.
    if (name == u"TIME.HOUR12")
        return SetNumber(time.hour12, false);
    if (name == u"TIME.HOUR24")
        return SetNumber(time.hour24, false);
    if (name == u"TIME.MIN")
        return SetNumber(time.minute, false);
    // Clock numbers bypass the smoother, so the step from 59 back to 0 is stored at once instead
    // of gliding through the values between.
    if (name == u"TIME.SEC")
        return SetNumber(time.second, false);
    if (name == u"TIME.MS")
        return SetNumber(time.millisecond, false);
    const bool afternoon = time.hour24 >= 12;
    if (name == u"TIME.AMPM")
        return SetString(PString(afternoon ? u"PM" : u"AM"));
    if (name == u"TIME.CLOCK12")
        return SetString(PString::Format(afternoon ? u"%u:%02u:%02u PM" : u"%u:%02u:%02u AM",
                                         unsigned(time.hour12), unsigned(time.minute),
                                         unsigned(time.second)));
    // The hour is not padded but minutes and seconds are: five minutes and seven seconds past nine
    // in the morning gives "9:05:07".
    if (name == u"TIME.CLOCK24")
        return SetString(PString::Format(u"%u:%02u:%02u", unsigned(time.hour24), unsigned(time.minute),
                                         unsigned(time.second)));
    // An unknown name after the prefix keeps the stored value and counts as unchanged.
    return false;
}

void QuentObdiiValue::SetValueSmoothing(bool enabled, int32_t, bool adaptive, uint32_t maxIntervalMs)
{
    m_smoothingEnabled = enabled;
    m_smoother.SetAdaptive(adaptive);
    m_smoother.SetMaxInterval(uint64_t(maxIntervalMs));
}

void QuentObdiiValue::GetRequiredPids(PArrayString &pids) const
{
    // These four types add no name to the list, whatever the binding is called.
    switch (m_valueType) {
    case kSupportStatus:
    case kUnitFormatSetting:
    case kUserNumber:
    case kUserString:
        return;
    default:
        break;
    }
    // Only the "MORVEX." prefix counts as internal, so a name such as "INTERNAL.IS_RECORDING" is
    // still added.
    if (!IsInternalVariable())
        pids.Add(m_pid);
}

void QuentObdiiValue::PopulateProperties(wxPropertyGrid *grid, uint32_t index) const
{
    wxString category = wxGetTranslation("OBD-II Value");
    if (index > 0)
        category << wxString::Format(" %u", index);
    grid->Append(new wxPropertyCategory(category));

    wxArrayString pids;
    for (const char *pid : kPidChoices)
        pids.Add(pid);
    // An editable choice: the list only suggests names, and others can be typed in.
    grid->Append(new wxEditEnumProperty(wxGetTranslation("PID"), RowName("Obdii_Pid", index), pids,
                                        wxArrayInt(), m_pid.ToWxString()));
    // With an empty value array the property works with label positions and not with type codes,
    // hence the conversion: type 10 is shown as choice 8.
    grid->Append(new wxEnumProperty(wxGetTranslation("Value Type"), RowName("Obdii_ValueType", index),
                                    ValueTypeLabels(), wxArrayInt(), ValueTypeChoice(m_valueType)));
    grid->Append(new wxEnumProperty(wxGetTranslation("Unit System"), RowName("Obdii_UnitSystem", index),
                                    UnitSystemLabels(), wxArrayInt(), UnitSystemChoice(m_unitSystem)));
    grid->Append(new wxBoolProperty(wxGetTranslation("Disable Data Smoothing"),
                                    RowName("Obdii_DisableDataSmoothing", index), m_smoothingDisabled));
}

void QuentObdiiValue::ReadProperties(wxPropertyGrid *grid, uint32_t index)
{
    m_pid = QuentGridText(grid, RowName("Obdii_Pid", index));
    const int32_t type = QuentGridLabelIndex(grid, RowName("Obdii_ValueType", index), ValueTypeLabels(), -1);
    // A code without a label (0, 9: numbers) shows the first label; left on it, the code stays.
    const bool unlabelled = kValueTypeCodes[ValueTypeChoice(m_valueType)] != m_valueType;
    // With type 9 the row shows choice 0; if it is left there, both sides are 0 and the 9
    // survives. Picking "Value Min (Number)" gives 4 and stores kValueTypeCodes[4], which is 5. A
    // text that matches no label gives -1 and falls back to kName.
    if (!(unlabelled && type == ValueTypeChoice(m_valueType)))
        m_valueType = type < 0 ? kName : kValueTypeCodes[type];
    const int32_t system =
        QuentGridLabelIndex(grid, RowName("Obdii_UnitSystem", index), UnitSystemLabels(), 0);
    // Unlike the value type, a unit system without a label is not kept: a 0 shows as "Metric" and
    // is stored back as kMetric, 1.
    m_unitSystem = system > 0 && size_t(system) < kUnitSystemCount ? kUnitSystemCodes[system] : kMetric;
    m_smoothingDisabled = QuentGridBool(grid, RowName("Obdii_DisableDataSmoothing", index));
}

void QuentObdiiValue::WriteXml(TiXmlNode *parent, const char16_t *name) const
{
    TiXmlElement *element = XmlAppendChildElement(parent, name);
    XmlReplaceChildText(element, u"pid", m_pid);
    XmlReplaceChildUInt(element, u"value_type", uint32_t(m_valueType));
    XmlReplaceChildUInt(element, u"unit_system", uint32_t(m_unitSystem));
    XmlReplaceChildBool(element, u"disable_data_smoothing", m_smoothingDisabled);
}

void QuentObdiiValue::ReadXml(PXml &xml, PXmlNode parent, const char16_t *name)
{
    PXmlElement element = xml.FindChildElement(parent, name);
    m_pid = xml.GetChildText(element, u"pid");
    // Both codes are taken as read, with no range check, which is why the rest of the class has to
    // cope with values outside the enums.
    m_valueType = int32_t(xml.GetChildUInt32(element, u"value_type"));
    m_unitSystem = int32_t(xml.GetChildUInt32(element, u"unit_system"));
    // Any text other than exactly "yes" leaves smoothing allowed.
    m_smoothingDisabled = PString(xml.GetChildText(element, u"disable_data_smoothing")) == u"yes";
}
