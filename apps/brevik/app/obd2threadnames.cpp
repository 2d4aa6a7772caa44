#include "brevik/app/obd2thread.h"

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/translation.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "base/core/parraystring.h"
#include "base/ports/pdataportrs232posix.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

constexpr int kComPortCount = 32;
// More decimals than a double carries only pads zeros; a precision from a broken description
// must not ask for a text of millions of characters.
constexpr int32_t kMaxDecimals = 17;

std::atomic<SerialDeviceEnumerator> g_serialDeviceEnumerator{nullptr};

// The serial devices of this system, from the data port's enumeration (or a test's), the ttyS
// ports among them only where they answer.
PArrayString EnumerateSerialDevices()
{
    SerialDeviceEnumerator enumerate = g_serialDeviceEnumerator.load();
    return enumerate ? enumerate() : PDataPortRs232Posix::EnumValidPorts(true);
}

bool HasNumberedPrefix(const wxString &name, const wxString &prefix)
{
    if (!name.StartsWith(prefix) || name.length() == prefix.length())
        return false;
    for (size_t i = prefix.length(); i < name.length(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}

// The serial device names a setting keeps as stored: absolute paths inside /dev (what the lists
// offer, pseudo-terminals too) and the short "ttyUSB0", "ttyACM0" and "rfcomm0" of older
// settings.
bool IsSerialDeviceName(const wxString &name)
{
    if (name.StartsWith(wxS("/dev/")))
        return name.length() > 5 && name.Find(wxS("/..")) == wxNOT_FOUND;
    return HasNumberedPrefix(name, wxS("ttyUSB")) || HasNumberedPrefix(name, wxS("ttyACM"))
           || HasNumberedPrefix(name, wxS("rfcomm"));
}

// "COM1" to "COM32": no list offers them any more, but a setting that holds one keeps it.
bool IsComPortName(const wxString &name)
{
    if (!HasNumberedPrefix(name, wxS("COM")) || name.length() > 5 || name[3] == '0')
        return false;
    unsigned long number = 0;
    return name.Mid(3).ToULong(&number) && number >= 1 && number <= static_cast<unsigned long>(kComPortCount);
}

bool IsKeptStoredName(const wxString &name)
{
    return IsSerialDeviceName(name) || IsComPortName(name);
}

// USB adapters first, then USB modems, the board's own ports and Bluetooth links.
int DeviceKindRank(const wxString &path)
{
    static const wxChar *const kStems[] = {wxS("/dev/ttyUSB"), wxS("/dev/ttyACM"), wxS("/dev/ttyS"),
                                           wxS("/dev/rfcomm")};
    int rank = 0;
    for (const wxChar *stem : kStems) {
        if (HasNumberedPrefix(path, stem))
            return rank;
        ++rank;
    }
    return rank;
}

// Devices in a steady order: by kind, then by number ("/dev/ttyUSB2" before "/dev/ttyUSB10").
bool ComesBefore(const wxString &a, const wxString &b)
{
    const int rankA = DeviceKindRank(a);
    const int rankB = DeviceKindRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    auto split = [](const wxString &name, wxString &stem, unsigned long &number) {
        size_t digits = name.length();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        stem = name.Left(digits);
        number = 0;
        name.Mid(digits).ToULong(&number);
    };
    wxString stemA;
    wxString stemB;
    unsigned long numberA = 0;
    unsigned long numberB = 0;
    split(a, stemA, numberA);
    split(b, stemB, numberB);
    if (stemA != stemB)
        return stemA < stemB;
    if (numberA != numberB)
        return numberA < numberB;
    return a < b;
}

// The devices as Linux names them, each as its path inside /dev.
wxArrayString SerialDeviceNames()
{
    std::vector<wxString> devices;
    const PArrayString found = EnumerateSerialDevices();
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
        wxString name = found.GetAt(i)->ToWxString();
        if (!name.StartsWith(wxS("/")))
            name = wxS("/dev/") + name;
        if (!IsSerialDeviceName(name))
            continue;
        if (std::find(devices.begin(), devices.end(), name) == devices.end())
            devices.push_back(name);
    }
    std::sort(devices.begin(), devices.end(), ComesBefore);
    wxArrayString names;
    for (const wxString &name : devices)
        names.Add(name);
    return names;
}

// The names a set of flags includes, in list order; the serial ports are the devices found.
wxArrayString IncludedPortNames(bool includeNone, bool includeAuto, bool includeComPorts,
                                bool includeWifi)
{
    wxArrayString names;
    if (includeNone)
        names.Add(wxS("None"));
    if (includeAuto)
        names.Add(wxS("AUTO"));
    if (includeComPorts) {
        for (const wxString &device : SerialDeviceNames())
            names.Add(device);
    }
    if (includeWifi)
        names.Add(wxS("WIFI"));
    return names;
}

// A device name is shown as it is; the fixed names are translated.
wxString PortDisplayText(const wxString &name)
{
    return IsSerialDeviceName(name) ? name : wxGetTranslation(name);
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
        text = PortDisplayText(text);
    return texts;
}

void SetSerialDeviceEnumerator(SerialDeviceEnumerator enumerate)
{
    g_serialDeviceEnumerator.store(enumerate);
}

wxString PortNameToDisplayText(const wxString &portName, bool includeNone, bool includeAuto,
                               bool includeComPorts, bool includeWifi)
{
    const wxArrayString names =
        IncludedPortNames(includeNone, includeAuto, includeComPorts, includeWifi);
    for (const wxString &name : names) {
        if (name == portName)
            return PortDisplayText(name);
    }
    // A device that is not plugged in now, a pseudo-terminal or a COM name keeps its stored name.
    if (includeComPorts && IsKeptStoredName(portName))
        return portName;
    return wxGetTranslation(FallbackPortName(includeAuto));
}

wxString DisplayTextToPortName(const wxString &displayText, bool includeNone, bool includeAuto,
                               bool includeComPorts, bool includeWifi)
{
    const wxArrayString names =
        IncludedPortNames(includeNone, includeAuto, includeComPorts, includeWifi);
    for (const wxString &name : names) {
        if (PortDisplayText(name) == displayText)
            return name;
    }
    if (includeComPorts && IsKeptStoredName(displayText))
        return displayText;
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

PString FormatPidValue(const ObdiiPidValue &value, bool english)
{
    if (!value.IsNumber())
        return FormatNumber(value, english, nullptr);
    // The current log file's description first; while monitoring, before the log has one, the
    // open configuration's parameter information (the scanned list, scripts included).
    PidInfoRecord logged;
    if (LogFileGetPidInfo(value.m_uniqueId.c_str(), logged)) {
        ObdiiPidInfoRecord info{};
        info.EnglishPrecision = logged.m_englishPrecision;
        info.MetricPrecision = logged.m_metricPrecision;
        return FormatNumber(value, english, &info);
    }
    ObdiiPidInfoRecord info{};
    VehiclePidSelection *selection = GetCurrentVehiclePidSelection();
    if (selection && selection->GetPidInfoByUniqueId(value.m_uniqueId, info))
        return FormatNumber(value, english, &info);
    return FormatNumber(value, english, nullptr);
}
