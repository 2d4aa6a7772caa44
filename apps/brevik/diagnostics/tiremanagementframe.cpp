/*
 * Asks the worker for ten tire values in one scan, keeps what comes back by data id and redraws
 * three views from it: the table, the four wheel boxes and the vehicle picture. The click handler
 * only posts the request; the views change when the answer event arrives. Values and failures are
 * held between scans, and an answer replaces just the ids it names. The views read that state
 * through GetTireValue, so UpdateTireDisplay has to run after a change to it. The controls must
 * exist before the table is set up or a view is updated.
 */
#include "brevik/diagnostics/tiremanagementframe.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/tirepressuredisplaypanel.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/steadyscrolledwindow.h"

wxIMPLEMENT_ABSTRACT_CLASS(TireManagementFrame, TorvaneChildFrame);

namespace {

enum : wxWindowID {
    kPanelId = 18501,
    kTableId = 10396,
    kPictureId = 10398,
};

wxString T(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

// Table rows in the order of the positions: right front, left front, left rear, right rear, spare.
struct Position {
    const char *location;
    const char *pressureId;
    const char *sensorId;
};
// Locations stay untranslated here and go through T when a cell is filled. The index is also the
// grid row, so a new order here has to be matched in kWheelRow.
const Position kPositions[] = {
    {"Right Front", "TIRE_PRES_RF", "TIRE_TRANSID_RF"},
    {"Left Front", "TIRE_PRES_LF", "TIRE_TRANSID_LF"},
    {"Left Rear", "TIRE_PRES_LR", "TIRE_TRANSID_LR"},
    {"Right Rear", "TIRE_PRES_RR", "TIRE_TRANSID_RR"},
    {"Spare", "TIRE_PRES_SPR", "TIRE_TRANSID_SPR"},
};
// The table row of each road wheel, in box order (left front, left rear, right front, right rear).
const int kWheelRow[TireManagementFrame::kWheelCount] = {1, 2, 0, 3};

const char *const kScanIds[] = {"TIRE_PRES_LF",    "TIRE_PRES_RF",    "TIRE_PRES_LR",
                                "TIRE_PRES_RR",    "TIRE_PRES_SPR",   "TIRE_TRANSID_LF",
                                "TIRE_TRANSID_RF", "TIRE_TRANSID_LR", "TIRE_TRANSID_RR",
                                "TIRE_TRANSID_SPR"};

// A titled box with a 12 point caption. Controls inside belong to the static box, not the panel,
// so callers take GetStaticBox() as their parent.
wxStaticBoxSizer *Box(wxWindow *panel, const wxString &label)
{
    auto *box = new wxStaticBox(panel, wxID_ANY, label);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(12);
    box->SetFont(font);
    return new wxStaticBoxSizer(box, wxVERTICAL);
}

} // namespace

wxBEGIN_EVENT_TABLE(TireManagementFrame, TorvaneChildFrame)
    EVT_BUTTON(TireManagementFrame::kRefreshId, TireManagementFrame::OnRefresh)
    wx__DECLARE_EVT0(ObdiiPidValueByDataIdEventType,
                     wxEventHandler(TireManagementFrame::OnPidValueByDataId))
wxEND_EVENT_TABLE()

TireManagementFrame::TireManagementFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                         const wxString &title, const wxPoint &position,
                                         const wxSize &size, long style)
{
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    SetUpTable();
    UpdateTireDisplay();
    // Laid out at the size the page has now: its first drawing would otherwise map the controls
    // at their bare default sizes, below their minimum, and the toolkit complains.
    Layout();
}

void TireManagementFrame::CreateControls()
{
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(pageSizer);
    auto *panel = new SteadyScrolledWindow(this, kPanelId, wxDefaultPosition, wxDefaultSize,
                                           wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL);
    panel->SetScrollRate(1, 1);
    pageSizer->Add(panel, 1, wxEXPAND, 0);
    auto *stack = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(stack);

    auto *top = new wxBoxSizer(wxHORIZONTAL);
    stack->Add(top, 0, wxEXPAND | wxALL, 5);
    wxStaticBoxSizer *operations = Box(panel, T("Operations"));
    operations->GetStaticBox()->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    top->Add(operations, 0, wxEXPAND | wxALL, 5);
    operations->Add(new wxButton(operations->GetStaticBox(), kRefreshId, T("&Refresh")), 0,
                    wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxStaticBoxSizer *info = Box(panel, T("Tire Pressure Sensor Info"));
    info->GetStaticBox()->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    top->Add(info, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_table = new wxGrid(info->GetStaticBox(), kTableId, wxDefaultPosition, wxSize(200, 120),
                         wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER);
    m_table->CreateGrid(5, 6, wxGrid::wxGridSelectRows);
    info->Add(m_table, 1, wxEXPAND | wxALL, 5);

    auto *bottom = new wxBoxSizer(wxHORIZONTAL);
    stack->Add(bottom, 1, wxEXPAND | wxALL, 5);
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont large = normal;
    large.SetPointSize(28);
    large.SetWeight(wxFONTWEIGHT_BOLD);
    // Builds one side of the car, the front wheel's box above the rear wheel's. The wheel numbers
    // index m_pressure and m_id, so each box is tied to its slot whatever order the sides are
    // built in.
    auto column = [&](int top, int bottomWheel, const char *topLabel, const char *bottomLabel) {
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        for (int which = 0; which < 2; ++which) {
            const int wheel = which == 0 ? top : bottomWheel;
            wxStaticBoxSizer *box = Box(panel, T(which == 0 ? topLabel : bottomLabel));
            wxWindow *parent = box->GetStaticBox();
            m_pressure[wheel] = new wxStaticText(parent, wxID_STATIC, wxString(), wxDefaultPosition,
                                                 wxSize(150, -1),
                                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
            m_pressure[wheel]->SetFont(large);
            box->Add(m_pressure[wheel], 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
            // Sample text only: the constructor replaces it through UpdateTireBoxes before the
            // page is laid out.
            m_id[wheel] = new wxStaticText(parent, wxID_STATIC, wxS("ID: 0123456789"),
                                           wxDefaultPosition, wxDefaultSize,
                                           wxALIGN_CENTRE_HORIZONTAL);
            box->Add(m_id[wheel], 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
            sizer->Add(box, 0, wxEXPAND | wxALL, 5);
            if (which == 0)
                sizer->Add(5, 5, 1, wxALL, 5);
        }
        return sizer;
    };
    bottom->Add(column(kLeftFront, kLeftRear, "Left Front Tire", "Left Rear Tire"), 0,
                wxEXPAND | wxALL, 5);
    auto *centre = new wxBoxSizer(wxVERTICAL);
    bottom->Add(centre, 1, wxEXPAND, 0);
    m_picture = new TirePressureDisplayPanel(panel, kPictureId, wxDefaultPosition,
                                             wxSize(200, 100), wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    centre->Add(m_picture, 1, wxEXPAND | wxALL, 5);
    bottom->Add(column(kRightFront, kRightRear, "Right Front Tire", "Right Rear Tire"), 0,
                wxEXPAND | wxALL, 5);
    stack->FitInside(panel);
}

void TireManagementFrame::SetUpTable()
{
    m_table->EnableEditing(false);
    m_table->SetRowLabelSize(0);
    const char *const titles[] = {"Location",   "Pressure", "Temperature",
                                  "Battery Life", "ID Number", "Tire Size"};
    for (int column = 0; column < 6; ++column) {
        m_table->SetColLabelValue(column, T(titles[column]));
        m_table->SetColSize(column, column == 0 ? 130 : 90);
    }
    for (int row = 0; row < 5; ++row)
        m_table->SetCellValue(row, 0, T(kPositions[row].location));
    SetUpResultGrid(m_table, wxS("M"), 3, 4);
    m_table->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    // A column attribute wins over the grid default set above, so the names stand left while the
    // values stand right. The grid takes over the attribute, so it is not released here.
    auto *location = new wxGridCellAttr;
    location->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    m_table->SetColAttr(0, location);
}

// m_tireDataIds and m_tireValues are parallel: the index found in one is used in the other, so
// both must grow and shrink together.
bool TireManagementFrame::GetTireValue(const wxString &dataId, ObdiiPidValue &out) const
{
    for (size_t i = 0; i < m_tireDataIds.size(); ++i) {
        if (m_tireDataIds[i].IsSameAs(dataId, false)) {
            out = m_tireValues[i];
            return true;
        }
    }
    return false;
}

// Looks at failures only, so it fits an id that GetTireValue has just refused. An id in neither
// list has not been answered yet.
wxString TireManagementFrame::MissingValueText(const wxString &dataId) const
{
    for (const auto &failure : m_tireFailures) {
        if (!failure.first.IsSameAs(dataId, false))
            continue;
        return failure.second == kStatusPidNotFound ? T("Not Supported") : T("Read Failed");
    }
    return T("N/A");
}

void TireManagementFrame::UpdateTireDisplay()
{
    UpdateGrid();
    UpdateTireBoxes();
    UpdateDisplayPanel();
}

// Rewrites the pressure and id cells, columns 1 and 4, in all five rows. One value serves both
// lookups because its content is used only when GetTireValue returned true.
void TireManagementFrame::UpdateGrid()
{
    for (int row = 0; row < 5; ++row) {
        ObdiiPidValue value;
        m_table->SetCellValue(row, 1,
                              GetTireValue(kPositions[row].pressureId, value)
                                  ? wxString::Format(T("%s psi"),
                                                     FormatPidValue(value, true).ToWxString())
                                  : MissingValueText(kPositions[row].pressureId));
        m_table->SetCellValue(row, 4,
                              GetTireValue(kPositions[row].sensorId, value)
                                  ? FormatPidValue(value, true).ToWxString()
                                  : MissingValueText(kPositions[row].sensorId));
    }
}

// Covers the four road wheels; the spare appears in the table alone. A failed read and one not yet
// made look the same here, as only the table tells the reason.
void TireManagementFrame::UpdateTireBoxes()
{
    for (int wheel = 0; wheel < kWheelCount; ++wheel) {
        // For kLeftFront, 0, kWheelRow gives 1, the "Left Front" row; for kRightFront, 2, it gives
        // 0.
        const Position &position = kPositions[kWheelRow[wheel]];
        ObdiiPidValue value;
        m_pressure[wheel]->SetLabel(
            GetTireValue(position.pressureId, value)
                ? wxString::Format(T("%s psi"), FormatPidValue(value, true).ToWxString())
                : T("N/A"));
        m_id[wheel]->SetLabel(GetTireValue(position.sensorId, value)
                                  ? wxString::Format(T("ID: %s"),
                                                     FormatPidValue(value, true).ToWxString())
                                  : T("ID: <unknown>"));
    }
}

// Colours show each wheel relative to the highest of the four, not against a target pressure. From
// zero to half the highest they run from red to yellow, and from there to the highest from yellow
// to green. With 32, 24, 12 and 32, half is 16: 24 gives (24 - 16) / 16 = 0.5 between yellow and
// green, and 12 gives 12 / 16 = 0.75 between red and yellow.
void TireManagementFrame::ComputeWheelColours(const ObdiiPidValue *const pressures[4],
                                              PGColor out[4])
{
    const PGColor grey(192, 192, 192, 255);
    double numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!pressures[i] || !std::isfinite(pressures[i]->m_englishValue)) {
            // One unusable reading greys all four, because the highest cannot be known without it.
            std::fill(out, out + 4, grey);
            return;
        }
        numbers[i] = pressures[i]->m_englishValue;
    }
    const double highest = *std::max_element(numbers, numbers + 4);
    // No pressure above zero gives no scale to colour by.
    if (!(highest > 0)) {
        std::fill(out, out + 4, grey);
        return;
    }
    const double half = highest * 0.5;
    const PGColor red(255, 0, 0, 255), yellow(255, 255, 0, 255), green(0, 255, 0, 255);
    for (int i = 0; i < 4; ++i) {
        out[i] = numbers[i] >= half
                     ? PGColor::Blend((numbers[i] - half) / (highest - half), yellow, green)
                     : PGColor::Blend(numbers[i] / half, red, yellow);
    }
}

void TireManagementFrame::UpdateDisplayPanel()
{
    ObdiiPidValue values[4];
    const ObdiiPidValue *pressures[4] = {};
    // The order in which ComputeWheelColours takes pressures and gives back colours: clockwise
    // from the right front, unlike the Wheel enum. The assignments below must follow it.
    const char *const ids[4] = {"TIRE_PRES_RF", "TIRE_PRES_RR", "TIRE_PRES_LR", "TIRE_PRES_LF"};
    for (int i = 0; i < 4; ++i) {
        // A pressure without a value leaves a null pointer, which ComputeWheelColours turns into
        // grey. The pointers refer to the local array, so it has to outlive that call.
        if (GetTireValue(ids[i], values[i]))
            pressures[i] = &values[i];
    }
    PGColor colours[4];
    ComputeWheelColours(pressures, colours);
    m_picture->m_rightFrontColour = colours[0];
    m_picture->m_rightRearColour = colours[1];
    m_picture->m_leftRearColour = colours[2];
    m_picture->m_leftFrontColour = colours[3];
    m_picture->Refresh(true);
}

void TireManagementFrame::OnRefresh(wxCommandEvent &)
{
    // Without a connection nothing is posted, and the values held so far stay on the page.
    if (!CheckConnectionForOperation(true))
        return;
    wxArrayString ids;
    for (const char *id : kScanIds)
        ids.Add(wxString::FromUTF8(id));
    PostObdiiWorkerRequest(
        ObdiiWorkerScanPidByDataIdEvent(ids, T("Reading Tire Information..."), this));
}

// Each id in the answer ends up in one place, the held values or the failures, with its newest
// outcome. The old entry is removed from both first, so a value that now fails to read disappears
// from the page, and an id repeated in one answer keeps its last result.
void TireManagementFrame::OnPidValueByDataId(wxEvent &event)
{
    auto &result = static_cast<ObdiiPidValueByDataIdEvent &>(event);
    const uint32_t count = static_cast<uint32_t>(result.GetIds().GetCount());
    for (uint32_t i = 0; i < count; ++i) {
        const wxString id = result.GetIdAt(i);
        for (size_t held = 0; held < m_tireDataIds.size(); ++held) {
            if (m_tireDataIds[held].IsSameAs(id, false)) {
                // The same index goes from both vectors to keep them parallel. One match is
                // enough, as an id is never held twice.
                m_tireDataIds.erase(m_tireDataIds.begin() + held);
                m_tireValues.erase(m_tireValues.begin() + held);
                break;
            }
        }
        for (size_t held = 0; held < m_tireFailures.size(); ++held) {
            if (m_tireFailures[held].first.IsSameAs(id, false)) {
                m_tireFailures.erase(m_tireFailures.begin() + held);
                break;
            }
        }
        const ObdiiPidValue *value = result.GetValueAt(i);
        if (result.GetSucceededAt(i) && value) {
            m_tireDataIds.push_back(id);
            m_tireValues.push_back(*value);
        } else {
            // A failure that carries status 0 is stored as not found and so reads "Not Supported"
            // in the table.
            const uint32_t status = result.GetStatusAt(i);
            m_tireFailures.emplace_back(id, status != 0 ? status : uint32_t(kStatusPidNotFound));
        }
    }
    UpdateTireDisplay();
}
