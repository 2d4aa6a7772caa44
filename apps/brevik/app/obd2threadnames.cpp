#include "brevik/app/obd2thread.h"

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/translation.h>

#include <cmath>

#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

constexpr int kComPortCount = 32;
// More decimals than a double carries only pads zeros; a precision from a broken description
// must not ask for a text of millions of characters.
constexpr int32_t kMaxDecimals = 17;

// The names a set of flags includes, in list order.
wxArrayString IncludedPortNames(bool includeNone, bool includeAuto, bool includeComPorts,
                                bool includeWifi)
{
    wxArrayString names;
    if (includeNone)
        names.Add(wxS("None"));
    if (includeAuto)
        names.Add(wxS("AUTO"));
    if (includeComPorts) {
        for (int i = 1; i <= kComPortCount; ++i)
            names.Add(wxString::Format(wxS("COM%d"), i));
    }
    if (includeWifi)
        names.Add(wxS("WIFI"));
    return names;
}

wxString FallbackPortName(bool includeAuto)
{
    return includeAuto ? wxString(wxS("AUTO")) : wxString(wxS("None"));
}

} // namespace

wxArrayString GetCommPortNames(bool includeNone, bool includeAuto, bool includeComPorts,
                               bool includeWifi)
{
    wxArrayString texts =
        IncludedPortNames(includeNone, includeAuto, includeComPorts, includeWifi);
    for (wxString &text : texts)
        text = wxGetTranslation(text);
    return texts;
}

wxString PortNameToDisplayText(const wxString &portName, bool includeNone, bool includeAuto,
                               bool includeComPorts, bool includeWifi)
{
    const wxArrayString names =
        IncludedPortNames(includeNone, includeAuto, includeComPorts, includeWifi);
    for (const wxString &name : names) {
        if (name == portName)
            return wxGetTranslation(name);
    }
    return wxGetTranslation(FallbackPortName(includeAuto));
}

wxString DisplayTextToPortName(const wxString &displayText, bool includeNone, bool includeAuto,
                               bool includeComPorts, bool includeWifi)
{
    const wxArrayString names =
        IncludedPortNames(includeNone, includeAuto, includeComPorts, includeWifi);
    for (const wxString &name : names) {
        if (wxGetTranslation(name) == displayText)
            return name;
    }
    return FallbackPortName(includeAuto);
}

PString GetProtocolDisplayName(uint32_t protocolCode)
{
    const wxChar *name = wxS("N/A");
    switch (protocolCode & 0xFF) {
    case 0x10:
        name = wxS("J1850-VPW");
        break;
    case 0x11:
        name = wxS("J1850-PWM");
        break;
    case 0x12:
    case 0x20:
        name = wxS("ISO-9141");
        break;
    case 0x13:
        name = wxS("ISO-14230");
        break;
    case 0x14:
        name = wxS("CAN (11-bit)");
        break;
    case 0x15:
        name = wxS("CAN (29-bit)");
        break;
    case 0x23:
    case 0x26:
        name = wxS("SWCAN (11-bit)");
        break;
    case 0x24:
        name = wxS("SSM");
        break;
    default:
        break;
    }
    return PString(wxGetTranslation(name));
}

PString GetConnectedProtocolName()
{
    return GetProtocolDisplayName(GetConnectedProtocolCode());
}

double GetPidValueEnglishOrMetric(const ObdiiPidValue &value, bool english)
{
    return english ? value.m_englishValue : value.m_metricValue;
}

PString FormatNumber(const ObdiiPidValue &value, bool english, const ObdiiPidInfoRecord *info)
{
    if (!value.IsNumber())
        return english ? value.m_englishText : value.m_metricText;
    const double number = GetPidValueEnglishOrMetric(value, english);
    if (!std::isfinite(number))
        return PString(u"### NAN or INF ###");
    if (!info)
        return PString::Format(u"%g", number);
    int32_t decimals = english ? info->EnglishPrecision : info->MetricPrecision;
    if (decimals < 0)
        decimals = 0;
    if (decimals > kMaxDecimals)
        decimals = kMaxDecimals;
    return PString::Format(u"%.*f", static_cast<int>(decimals), number);
}
