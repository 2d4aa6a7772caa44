// The connection settings grid of the connection page: link state rows, the vehicle interface
// (global settings) and the selected vehicle's protocol values (fleet database).
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/diagnostics/connectioninfoframegrid.h"
#include "brevik/documents/vehiclemanager.h"

using namespace connectiongrid;

namespace {

wxString T(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

const wxString kPortRow = wxS("ObdiiInterfacePort");
const wxString kTypeRow = wxS("InterfaceType");
const wxString kBaudRow = wxS("DesiredObdiiInterfaceBaudRate");
const wxString kKeepAliveRow = wxS("IsoKwpKeepAliveInterval");
const wxString kTimeoutRow = wxS("ObdiiResponseTimeout");
const wxString kMode09Row = wxS("DisableObdiiMode09Support");
const wxString kBusIdleRow = wxS("MinimumVehicleBusIdleTime");
const wxString kHexRow = wxS("DestinationAddressHex");
const wxString kDecimalRow = wxS("DestinationAddressDecimal");

constexpr long kKeepAliveMin = 500, kKeepAliveMax = 5000;
constexpr long kTimeoutMin = 5, kTimeoutMax = 1000;
constexpr long kBusIdleMin = 0, kBusIdleMax = 300;
constexpr long kT16AddressMax = 255;
constexpr uint32_t kDefaultT16Address = 34;

// The interface port list: "AUTO" and the serial ports; the conversions also know "WIFI", which
// is no choice, so a stored "WIFI" shows no selection.
wxString PortToText(const wxString &port)
{
    return PortNameToDisplayText(port, false, true, true, true);
}
wxString TextToPort(const wxString &text)
{
    return DisplayTextToPortName(text, false, true, true, true);
}

const char *const kBaudChoices[] = {"Default", "9600", "19200", "38400", "115200"};

// Settings of the running application; tests' windows run inside it too.
GlobalSettings *Settings()
{
    return GetGlobalSettings();
}

struct VehicleValues {
    uint32_t keepAlive = 3000;
    uint32_t timeout = 200;
    bool disableMode09 = false;
    uint32_t busIdle = 0;
    bool onFile = false;
};

VehicleValues ReadVehicleValues()
{
    VehicleValues values;
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return values;
    FleetDatabase &database = manager->GetFleetDatabase();
    const uint32_t key = manager->GetSelectedVehicleKey();
    // Each value is what its read leaves (the start value, or 0 without a row).
    database.GetIsoKwpKeepAliveInterval(key, values.keepAlive);
    database.GetObdiiResponseTimeout(key, values.timeout);
    database.GetDisableMode09Support(key, values.disableMode09);
    database.GetMinimumBusIdleTime(key, values.busIdle);
    values.onFile = database.VehicleExists(key) == kFleetDbSuccess;
    return values;
}

long Clamp(long value, long low, long high)
{
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}

} // namespace

void ConnectionInfoFrame::CreateSettingsGrid()
{
    wxPropertyGrid *grid = m_settingsGrid;
    GlobalSettings *settings = Settings();

    grid->Append(new wxPropertyCategory(_("OBD-II Connection Info"), wxS("ObdiiConnectionInfo")));
    const struct {
        const char *label;
        const char *name;
        const char *value;
    } infoRows[] = {{"Connected", "Connected", "No"},
                    {"Duration", "Duration", "00:00:00"},
                    {"Port", "Port", "N/A"},
                    {"Diagnostic Protocol", "DiagnosticProtocol", "N/A"}};
    for (const auto &row : infoRows) {
        grid->Append(new wxStringProperty(T(row.label), row.name,
                                          T(row.value)));
        grid->EnableProperty(row.name, false);
    }

    grid->Append(new wxPropertyCategory(_("OBD-II Interface"), wxS("ObdiiInterface")));
    wxPGChoices ports;
    for (const wxString &text : GetCommPortNames(false, true, true, false))
        ports.Add(text);
    grid->Append(new wxEnumProperty(_("Interface Port"), kPortRow, ports));
    SetInterfacePortValue(settings ? settings->GetObdiiInterfacePort().ToWxString()
                                   : wxString(wxS("AUTO")));
    wxPGChoices families;
    for (const InterfaceFamily &family : m_families)
        families.Add(family.displayName);
    grid->Append(new wxEnumProperty(_("Interface Type"), kTypeRow, families));
    SetInterfaceTypeValue(settings ? settings->GetObdiiInterfaceType().ToWxString() : wxString());
    wxPGChoices rates;
    for (const char *rate : kBaudChoices)
        rates.Add(wxString::FromUTF8(rate));
    grid->Append(new wxEnumProperty(_("Desired Interface Baud Rate"), kBaudRow, rates));
    SetBaudRateValue(settings ? settings->GetDesiredObdiiInterfaceBaudRate() : 0);

    grid->Append(new wxPropertyCategory(_("OBD-II Settings"), wxS("ObdiiSettings")));
    grid->Append(new wxUIntProperty(_("ISO/KWP Keep Alive Interval (milliseconds)"), kKeepAliveRow,
                                    3000ul));
    grid->Append(new wxUIntProperty(_("OBD-II Response Timeout (milliseconds)"), kTimeoutRow, 200ul));
    grid->Append(new wxBoolProperty(_("Disable OBD-II Mode $09 Support"), kMode09Row, false));
    grid->Append(new wxUIntProperty(_("Minimum Vehicle Bus Idle Time (milliseconds)"), kBusIdleRow,
                                    0ul));

    if (m_hasT16) {
        grid->Append(new wxPropertyCategory(_("T16 Settings"), wxS("T16Settings")));
        wxPGProperty *hex =
            grid->Append(new wxUIntProperty(_("Destination Address (hex)"), kHexRow, 34ul));
        hex->SetAttribute(wxPG_UINT_BASE, wxPG_BASE_HEX);
        hex->SetAttribute(wxPG_UINT_PREFIX, wxPG_PREFIX_0x);
        grid->Append(new wxUIntProperty(_("Destination Address (decimal)"), kDecimalRow, 34ul));
    }

    grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    grid->Refresh();
}

void ConnectionInfoFrame::SetInterfacePortValue(const wxString &port)
{
    const wxString text = PortToText(port);
    wxPGProperty *row = m_settingsGrid->GetPropertyByName(kPortRow);
    if (row) {
        // A stored port that no choice lists (a device not plugged in now, a pseudo-terminal)
        // shows as it is rather than as a blank row; only the latest such port is offered.
        if (!m_unlistedPortChoice.empty() && m_unlistedPortChoice != text) {
            const int old = row->GetChoices().Index(m_unlistedPortChoice);
            if (old != wxNOT_FOUND)
                row->DeleteChoice(old);
            m_unlistedPortChoice.clear();
        }
        if (!text.empty() && row->GetChoices().Index(text) == wxNOT_FOUND) {
            row->AddChoice(text);
            m_unlistedPortChoice = text;
        }
    }
    SetChoiceText(m_settingsGrid, kPortRow, text);
}

wxString ConnectionInfoFrame::GetInterfacePortValue() const
{
    return TextToPort(GetChoiceText(m_settingsGrid, kPortRow));
}

void ConnectionInfoFrame::SetInterfaceTypeValue(const wxString &key)
{
    wxString label;
    for (const InterfaceFamily &family : m_families) {
        if (family.name.CmpNoCase(key) == 0) {
            label = family.displayName;
            break;
        }
    }
    SetChoiceText(m_settingsGrid, kTypeRow, label);
}

wxString ConnectionInfoFrame::GetInterfaceTypeValue() const
{
    const wxString label = GetChoiceText(m_settingsGrid, kTypeRow);
    for (const InterfaceFamily &family : m_families) {
        if (family.displayName.CmpNoCase(label) == 0)
            return family.name;
    }
    return wxString();
}

void ConnectionInfoFrame::SetBaudRateValue(uint32_t rate)
{
    SetChoiceText(m_settingsGrid, kBaudRow,
                  rate == 0 ? wxString(wxS("Default")) : wxString::Format(wxS("%u"), rate));
}

uint32_t ConnectionInfoFrame::GetBaudRateValue() const
{
    unsigned long rate = 0;
    if (!GetChoiceText(m_settingsGrid, kBaudRow).ToULong(&rate) || rate > 0xFFFFFFFFul)
        return 0;
    return static_cast<uint32_t>(rate);
}

void ConnectionInfoFrame::ShowMainStatus(bool connected)
{
    if (!connected) {
        SetMainStatusText(_("Not Connected"));
        return;
    }
    // Before the worker names the diagnostic system, the page's own choice names it.
    wxString system = GetConnectedDiagnosticSystemName().ToWxString();
    if (system.empty() && m_diagnosticSystem)
        system = m_diagnosticSystem->GetStringSelection();
    if (IsMainStatusReconnecting())
        SetMainStatusText(system.empty() ? _("Reconnecting...") : _("Reconnecting: ") + system);
    else
        SetMainStatusText(system.empty() ? _("Connected") : _("Connected: ") + system);
}

void ConnectionInfoFrame::RefreshSettingsGrid()
{
    wxPropertyGrid *grid = m_settingsGrid;
    GlobalSettings *settings = Settings();
    const VehicleValues vehicle = ReadVehicleValues();
    const bool connected = IsObdiiConnected() != 0;

    if (connected) {
        SetText(grid, wxS("Connected"), _("Yes"));
        wxString duration = FormatDuration(GetConnectedSeconds());
        if (duration.empty())
            duration = _("N/A");
        SetText(grid, wxS("Duration"), duration);
        SetText(grid, wxS("Port"), GetConnectedPortName().ToWxString());
    } else {
        SetText(grid, wxS("Connected"), _("No"));
        SetText(grid, wxS("Duration"), _("00:00:00"));
        SetText(grid, wxS("Port"), _("N/A"));
    }
    ShowMainStatus(connected);
    SetText(grid, wxS("DiagnosticProtocol"), GetConnectedProtocolName().ToWxString());

    if (settings) {
        SetInterfacePortValue(settings->GetObdiiInterfacePort().ToWxString());
        SetInterfaceTypeValue(settings->GetObdiiInterfaceType().ToWxString());
        SetBaudRateValue(settings->GetDesiredObdiiInterfaceBaudRate());
    }
    LockRow(grid, kPortRow, connected);
    LockRow(grid, kTypeRow, connected);
    LockRow(grid, kBaudRow, connected);

    // Without a vehicle on file the protocol values have nowhere to go, so they are locked too.
    const bool vehicleLocked = connected || !vehicle.onFile;
    SetNumber(grid, kKeepAliveRow, static_cast<long>(vehicle.keepAlive));
    LockRow(grid, kKeepAliveRow, vehicleLocked);
    SetNumber(grid, kTimeoutRow, static_cast<long>(vehicle.timeout));
    LockRow(grid, kTimeoutRow, vehicleLocked);
    if (grid->GetPropertyValueAsBool(kMode09Row) != vehicle.disableMode09)
        grid->SetPropertyValue(kMode09Row, vehicle.disableMode09);
    LockRow(grid, kMode09Row, vehicleLocked);
    SetNumber(grid, kBusIdleRow, static_cast<long>(vehicle.busIdle));
    LockRow(grid, kBusIdleRow, vehicleLocked);

    if (m_hasT16) {
        const uint32_t address = settings ? settings->GetT16DestinationAddress()
                                          : kDefaultT16Address;
        SetNumber(grid, kHexRow, static_cast<long>(address));
        LockRow(grid, kHexRow, connected);
        SetNumber(grid, kDecimalRow, static_cast<long>(address));
        LockRow(grid, kDecimalRow, connected);
    }
    // Each row changed repaints itself: the rest of the grid stays as drawn.
}

void ConnectionInfoFrame::ClampChangedRow(const wxString &changedRow)
{
    wxPropertyGrid *grid = m_settingsGrid;
    const auto clampRow = [grid](const wxString &row, long low, long high) {
        const long value = GetNumber(grid, row);
        const long clamped = Clamp(value, low, high);
        if (clamped != value)
            SetNumber(grid, row, clamped);
    };
    if (changedRow == kKeepAliveRow) {
        clampRow(kKeepAliveRow, kKeepAliveMin, kKeepAliveMax);
    } else if (changedRow == kTimeoutRow) {
        clampRow(kTimeoutRow, kTimeoutMin, kTimeoutMax);
    } else if (changedRow == kBusIdleRow) {
        clampRow(kBusIdleRow, kBusIdleMin, kBusIdleMax);
    } else if (m_hasT16 && changedRow == kHexRow) {
        clampRow(kHexRow, 0, kT16AddressMax);
        SetNumber(grid, kDecimalRow, GetNumber(grid, kHexRow));
    } else if (m_hasT16 && changedRow == kDecimalRow) {
        clampRow(kDecimalRow, 0, kT16AddressMax);
        SetNumber(grid, kHexRow, GetNumber(grid, kDecimalRow));
    }
}

void ConnectionInfoFrame::StoreSettingsGrid(const wxString &changedRow)
{
    GlobalSettings *settings = Settings();
    if (settings) {
        // A stored value that no choice shows (a device not plugged in, "WIFI", a family or a
        // rate this edition does not list) is written back as it is unless its own row was
        // edited, so that another row's edit does not replace it.
        const PString port = changedRow == kPortRow ? PString(GetInterfacePortValue())
                                                    : settings->GetObdiiInterfacePort();
        settings->SetObdiiInterfacePort(port.GetData());
        const PString type = changedRow == kTypeRow ? PString(GetInterfaceTypeValue())
                                                    : settings->GetObdiiInterfaceType();
        settings->SetObdiiInterfaceType(type.GetData());
        settings->SetDesiredObdiiInterfaceBaudRate(changedRow == kBaudRow
                                                       ? GetBaudRateValue()
                                                       : settings->GetDesiredObdiiInterfaceBaudRate());
    }
    if (VehicleManager *manager = GetVehicleManager()) {
        FleetDatabase &database = manager->GetFleetDatabase();
        wxPropertyGrid *grid = m_settingsGrid;
        database.SetIsoKwpKeepAliveInterval(manager->GetSelectedVehicleKey(),
                                            static_cast<uint32_t>(GetNumber(grid, kKeepAliveRow)));
        database.SetObdiiResponseTimeout(manager->GetSelectedVehicleKey(),
                                         static_cast<uint32_t>(GetNumber(grid, kTimeoutRow)));
        database.SetDisableMode09Support(manager->GetSelectedVehicleKey(),
                                         GetNumber(grid, kMode09Row) != 0);
        database.SetMinimumBusIdleTime(manager->GetSelectedVehicleKey(),
                                       static_cast<uint32_t>(GetNumber(grid, kBusIdleRow)));
        manager->ApplyConnectionSettings();
    }
    if (m_hasT16 && settings)
        settings->SetT16DestinationAddress(static_cast<uint32_t>(GetNumber(m_settingsGrid, kHexRow)));
}

void ConnectionInfoFrame::OnSettingsGridChanged(wxPropertyGridEvent &event)
{
    const wxString changedRow = event.GetPropertyName();
    ClampChangedRow(changedRow);
    StoreSettingsGrid(changedRow);
}
