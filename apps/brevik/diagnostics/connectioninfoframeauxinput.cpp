// The aux input grid of the connection page: whether aux input 1 is connected, and its port
// and kind (global settings), editable while no vehicle connection is open.
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/diagnostics/connectioninfoframegrid.h"

using namespace connectiongrid;

namespace {

wxString T(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

const wxString kConnectedRow = wxS("Connected1");
const wxString kPortRow = wxS("Port1");
const wxString kTypeRow = wxS("Type1");

// The kinds as stored, in the order a stored value is matched against them.
const char *const kAuxKinds[] = {"Innovate MTS", "AEM", "TechEdge", "PLX", "Zeitronix"};
// The choices in the order the list shows them.
const char *const kAuxKindChoices[] = {"None", "Innovate MTS", "AEM", "TechEdge", "Zeitronix",
                                       "PLX"};
const char16_t kNoAuxKind[] = u"NONE";

// Aux ports: "None", the serial ports and "WIFI"; never "AUTO".
wxString PortToText(const wxString &port)
{
    return PortNameToDisplayText(port, true, false, true, true);
}
wxString TextToPort(const wxString &text)
{
    return DisplayTextToPortName(text, true, false, true, true);
}

} // namespace

void ConnectionInfoFrame::CreateAuxInputGrid()
{
    wxPropertyGrid *grid = m_auxInputGrid;
    grid->Append(new wxPropertyCategory(_("Aux. Input 1"), wxS("AuxInput1")));
    grid->Append(new wxStringProperty(_("Connected"), kConnectedRow, _("No")));
    grid->EnableProperty(kConnectedRow, false);

    wxPGChoices ports;
    for (const wxString &text : GetCommPortNames(true, false, true, true))
        ports.Add(text);
    grid->Append(new wxEnumProperty(_("Port"), kPortRow, ports));
    SetAuxInputPortValue(kPortRow, wxS("None"));
    grid->EnableProperty(kPortRow, true);

    wxPGChoices kinds;
    for (const char *kind : kAuxKindChoices)
        kinds.Add(T(kind));
    grid->Append(new wxEnumProperty(_("Type"), kTypeRow, kinds));
    SetAuxInputTypeValue(kTypeRow, wxS("None"));
    grid->EnableProperty(kTypeRow, true);

    grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    grid->Refresh();
}

void ConnectionInfoFrame::SetAuxInputPortValue(const wxString &row, const wxString &port)
{
    const wxString text = PortToText(port);
    // A stored port no choice lists (a COM name, a device not plugged in now) shows as it is.
    wxPGProperty *property = m_auxInputGrid->GetPropertyByName(row);
    if (property && !text.empty() && property->GetChoices().Index(text) == wxNOT_FOUND)
        property->AddChoice(text);
    SetChoiceText(m_auxInputGrid, row, text);
}

wxString ConnectionInfoFrame::GetAuxInputPortValue(const wxString &row) const
{
    return TextToPort(GetChoiceText(m_auxInputGrid, row));
}

void ConnectionInfoFrame::SetAuxInputTypeValue(const wxString &row, const wxString &type)
{
    for (const char *kind : kAuxKinds) {
        if (type.CmpNoCase(kind) == 0) {
            SetChoiceText(m_auxInputGrid, row, T(kind));
            return;
        }
    }
    SetChoiceText(m_auxInputGrid, row, T("None"));
}

wxString ConnectionInfoFrame::GetAuxInputTypeValue(const wxString &row) const
{
    const wxString text = GetChoiceText(m_auxInputGrid, row);
    for (const char *kind : kAuxKinds) {
        if (text.CmpNoCase(T(kind)) == 0)
            return wxString::FromUTF8(kind);
    }
    return PString(kNoAuxKind).ToWxString();
}

void ConnectionInfoFrame::RefreshAuxInputGrid()
{
    wxPropertyGrid *grid = m_auxInputGrid;
    SetText(grid, kConnectedRow, IsAuxInputConnected() ? _("Yes") : _("No"));
    if (GlobalSettings *settings = GetGlobalSettings()) {
        SetAuxInputPortValue(kPortRow, settings->GetAuxInput1Port().ToWxString());
        SetAuxInputTypeValue(kTypeRow, settings->GetAuxInput1Type().ToWxString());
    }
    // The rows follow the vehicle connection, not the aux input's own state.
    const bool connected = IsObdiiConnected() != 0;
    LockRow(grid, kPortRow, connected);
    LockRow(grid, kTypeRow, connected);
    // Each row changed repaints itself: the rest of the grid stays as drawn.
}

void ConnectionInfoFrame::OnAuxInputGridChanged(wxPropertyGridEvent &event)
{
    GlobalSettings *settings = GetGlobalSettings();
    if (!settings)
        return;
    // A device that is not plugged in shows no choice; it stays stored unless its row changed.
    const bool keepPort =
        event.GetPropertyName() != kPortRow && !HasSelectedChoice(m_auxInputGrid, kPortRow);
    const PString port =
        keepPort ? settings->GetAuxInput1Port() : PString(GetAuxInputPortValue(kPortRow));
    settings->SetAuxInput1Port(port.GetData());
    settings->SetAuxInput1Type(PString(GetAuxInputTypeValue(kTypeRow)).GetData());
}
