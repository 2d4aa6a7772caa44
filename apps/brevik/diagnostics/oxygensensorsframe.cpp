/*
 * Requests oxygen-sensor data from the worker, keeps the answer in the frame and shows it in
 * labels, a choice and a list. A click on the read button posts the request. The answer comes in
 * through OnO2SensorTestResults, which stores the records, rebuilds the choice and refreshes both
 * displays. Choosing another sensor only redraws the list from the stored records. Construction
 * has a fixed order, because the width at which the page rearranges itself is measured from the
 * finished controls. Printing reads the texts of the controls, so the printout steps the choice
 * through its entries.
 */
#include "brevik/diagnostics/oxygensensorsframe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/oxygensensorgraphpanel.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/steadyscrolledwindow.h"

wxIMPLEMENT_ABSTRACT_CLASS(OxygenSensorsFrame, TorvaneChildFrame);

namespace {

enum : wxWindowID {
    kTestListId = 10000,
    kGraphId = 10058,
    kSensorChoiceId = 10171,
};

// Indexed by sensor position, four sensors to a bank: position 4 is Bank 2 Sensor 1. The order
// must stay that of the positions in the received records.
const char *const kTwoBankNames[8] = {"Bank 1 Sensor 1", "Bank 1 Sensor 2", "Bank 1 Sensor 3",
                                      "Bank 1 Sensor 4", "Bank 2 Sensor 1", "Bank 2 Sensor 2",
                                      "Bank 2 Sensor 3", "Bank 2 Sensor 4"};
// The same eight positions with two sensors to a bank: position 4 is Bank 3 Sensor 1 here.
const char *const kFourBankNames[8] = {"Bank 1 Sensor 1", "Bank 1 Sensor 2", "Bank 2 Sensor 1",
                                       "Bank 2 Sensor 2", "Bank 3 Sensor 1", "Bank 3 Sensor 2",
                                       "Bank 4 Sensor 1", "Bank 4 Sensor 2"};

struct TestRow {
    const char *id;
    const char *description;
    const char *units;
};

// The row number is also the index into a sensor's results in ShowTestResults, so a row moved here
// would show another test's numbers.
const TestRow kTestRowsTable[OxygenSensorsFrame::kTestRows] = {
    {"$01", "Rich to lean sensor threshold voltage (constant)", "V"},
    {"$02", "Lean to rich sensor threshold voltage (constant)", "V"},
    {"$03", "Low sensor voltage for switch time calculation (constant)", "V"},
    {"$04", "High sensor voltage for switch time calculation (constant)", "V"},
    {"$05", "Rich to lean sensor switch time (calculated)", "s"},
    {"$06", "Lean to rich sensor switch time (calculated)", "s"},
    {"$07", "Minimum sensor voltage for test cycle (calculated)", "V"},
    {"$08", "Maximum sensor voltage for test cycle (calculated)", "V"},
    {"$09", "Time between sensor transitions (calculated)", "s"},
    {"$0A", "Sensor period (calculated)", "s"},
};

const wxSize kGraphMinimum(400, 200);

// Leaves the table element open; whoever writes it also writes the closing tag.
const wxString kTableOpen = wxS("  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">");

// The tables above hold the plain English keys, and the lookup happens here at each call, so texts
// follow the language in force when they are shown.
wxString T(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

wxArrayString Texts(std::initializer_list<wxString> texts)
{
    wxArrayString array;
    for (const wxString &text : texts)
        array.Add(text);
    return array;
}

wxStaticText *AddGridText(wxWindow *parent, wxSizer *grid, const wxString &text, int flags,
                          int border)
{
    auto *label = new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, 0,
                                   wxS("staticText"));
    grid->Add(label, 0, flags, border);
    return label;
}

} // namespace

wxBEGIN_EVENT_TABLE(OxygenSensorsFrame, TorvaneChildFrame)
    EVT_BUTTON(OxygenSensorsFrame::kReadId, OxygenSensorsFrame::OnReadTestResults)
    EVT_UPDATE_UI(OxygenSensorsFrame::kReadId, OxygenSensorsFrame::OnUpdateReadTestResults)
    EVT_CHOICE(kSensorChoiceId, OxygenSensorsFrame::OnSensorSelected)
    EVT_UPDATE_UI(kSensorChoiceId, OxygenSensorsFrame::OnUpdateSensorChoice)
    EVT_SIZE(OxygenSensorsFrame::OnSize)
wxEND_EVENT_TABLE()

OxygenSensorsFrame::OxygenSensorsFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                       const wxString &title, const wxPoint &position,
                                       const wxSize &size, long style)
{
    // The base class is default-constructed, so the window itself comes into being here and must
    // exist before controls are put into it.
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    // Has to come before SetUpTestList: that measures the width of the side-by-side arrangement,
    // which includes the widths reserved here.
    ReserveLabelWidths();
    Centre(wxBOTH);
    SetUpTestList();
    // Laid out at the size the page has now: its first drawing would otherwise map the controls
    // at their bare default sizes, below their minimum, and the toolkit complains.
    Layout();
}

void OxygenSensorsFrame::ReserveLabelWidths()
{
    // Measured as the label itself lays each text out: a device context's extent can fall a
    // pixel or two short of it.
    const auto reserve = [](wxStaticText *label, const wxArrayString &texts) {
        // Measuring puts every candidate text into the label itself, so the text on show is kept
        // and put back afterwards.
        const wxString shown = label->GetLabel();
        int width = 0;
        for (const wxString &text : texts) {
            label->SetLabel(text);
            width = std::max({width, TextWidthIn(label, text), label->GetBestSize().x});
        }
        label->SetLabel(shown);
        // Sets the width alone; -1 leaves the height to the label. With the minimum fixed, a
        // shorter text later does not pull the neighbouring columns together.
        label->SetMinSize(wxSize(width, -1));
    };
    const wxArrayString statuses = Texts({T("Unknown"), T("Present"), T("Not Present")});
    for (int k = 0; k < kPositionCount; ++k)
        reserve(LocationTextOf(k, true), statuses);
    // Names of both layouts go into one list, so every name label gets the same width and a
    // reading that changes the layout does not shift the grid.
    wxArrayString names;
    for (int k = 0; k < kPositionCount; ++k) {
        names.Add(T(kTwoBankNames[k]));
        names.Add(T(kFourBankNames[k]));
    }
    for (int k = 0; k < kPositionCount; ++k)
        reserve(LocationTextOf(k, false), names);
    wxArrayString fuel;
    for (uint32_t status : {0u, 1u, 2u, 4u, 8u, 16u})
        fuel.Add(FuelSystemText(status));
    for (wxStaticText *text : m_fuelTexts)
        reserve(text, fuel);
}

wxString OxygenSensorsFrame::PositionName(uint32_t layout, int position)
{
    // Keeps the index inside the eight names; any other position gives an empty string.
    if (position < 0 || position >= kPositionCount)
        return wxString();
    // Every layout value other than the two-bank one takes the four-bank names. Position 2 is thus
    // "Bank 1 Sensor 3" for two banks and "Bank 2 Sensor 1" otherwise.
    return T(layout == kObdiiO2LayoutTwoBanks ? kTwoBankNames[position]
                                              : kFourBankNames[position]);
}

// The known states are single bits and are compared as whole numbers, so a combination such as 3
// (1 and 2 together) falls to the default and reads "Unknown".
wxString OxygenSensorsFrame::FuelSystemText(uint32_t status)
{
    switch (status) {
    case 0:
        return T("Not present"); // as the freeze frame names a fuel system the car has not
    case 1:
        return T("Open Loop");
    case 2:
        return T("Closed Loop");
    case 4:
        return T("Open Loop (Drive)");
    case 8:
        return T("Open Loop (Fault)");
    case 16:
        return T("Closed Loop (Fault)");
    default:
        return T("Unknown");
    }
}

wxString OxygenSensorsFrame::FormatTestNumber(double number)
{
    // NaN and the infinities get the same dash that marks a test without a result; 0.45 becomes
    // "0.450".
    if (!std::isfinite(number))
        return T("-");
    return wxString::Format(wxS("%.3f"), number);
}

// Maps a position to its place in the grid of four rows and four columns: positions 0 to 3 fill
// the left half, 4 to 7 the right. The status of position 5 has row 1 and column 2 + 1 = 3, so
// index 7. Returns a reference to the pointer so that CreateControls can store the new label
// through it. The position is not checked and must be 0 to 7.
wxStaticText *&OxygenSensorsFrame::LocationTextOf(int position, bool status)
{
    const int row = position % 4;
    const int column = (position < 4 ? 0 : 2) + (status ? 1 : 0);
    return m_locationTexts[row * 4 + column];
}

// Builds the wide arrangement, with the list beside the locations and the graph below, which is
// what m_resultsBelow = false stands for. The sizers kept in members are the ones
// PlaceResultsBelow later moves things between.
void OxygenSensorsFrame::CreateControls()
{
    // The page scrolls what a small window cannot show.
    m_panel = SteadyScrolledWindow::FillPage(this, wxID_ANY, 5);
    wxSizer *pageSizer = m_panel->GetSizer();
    auto *top = m_topSizer = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(top, 1, wxEXPAND, 5);

    auto *left = new wxBoxSizer(wxVERTICAL);
    top->Add(left, 0, wxTOP | wxLEFT, 5);
    m_buttonRow = new wxBoxSizer(wxHORIZONTAL);
    left->Add(m_buttonRow, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    m_buttonRow->Add(new wxButton(m_panel, kReadId, T("Read O2 Sensor Test Results"),
                                  wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                  wxS("button")),
                     0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto *box = new wxStaticBox(m_panel, wxID_ANY, T("Oxygen Sensor Locations"));
    auto *locations = new wxStaticBoxSizer(box, wxVERTICAL);
    left->Add(locations, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    // Seven columns: name, dash and status of the left sensor, a gap, then the same three for the
    // right one. The sizer fills row by row, so the order of the calls in the loop decides where a
    // text lands.
    auto *grid = new wxFlexGridSizer(7, 0, 0);
    locations->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    const int textFlags = wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM;
    const int separatorFlags = wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxBOTTOM;
    for (int row = 0; row < 4; ++row) {
        LocationTextOf(row, false) =
            AddGridText(m_panel, grid, T(kTwoBankNames[row]), textFlags, 5);
        AddGridText(m_panel, grid, T("-"), separatorFlags, 5);
        LocationTextOf(row, true) = AddGridText(m_panel, grid, T("Unknown"), textFlags, 5);
        // A flexible grid column is as wide as its widest cell, so the 20 pixels in the first row
        // set the gap for all four.
        const int spacer = row == 0 ? 20 : 5;
        grid->Add(spacer, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT,
                  5);
        LocationTextOf(row + 4, false) =
            AddGridText(m_panel, grid, T(kTwoBankNames[row + 4]), textFlags, 5);
        AddGridText(m_panel, grid, T("-"), separatorFlags, 5);
        LocationTextOf(row + 4, true) = AddGridText(m_panel, grid, T("Unknown"), textFlags, 5);
    }

    auto *fuel = new wxBoxSizer(wxHORIZONTAL);
    left->Add(fuel, 0, wxEXPAND, 5);
    const char *const fuelTitles[2] = {"Fuel System 1 Status", "Fuel System 2 Status"};
    for (int i = 0; i < 2; ++i) {
        auto *fuelBox = new wxStaticBox(m_panel, wxID_ANY, T(fuelTitles[i]));
        auto *fuelSizer = new wxStaticBoxSizer(fuelBox, wxVERTICAL);
        fuel->Add(fuelSizer, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        m_fuelTexts[i] = new wxStaticText(m_panel, wxID_STATIC, T("Unknown"));
        fuelSizer->Add(m_fuelTexts[i], 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    }

    auto *right = m_rightSizer = new wxBoxSizer(wxVERTICAL);
    top->Add(right, 1, wxEXPAND | wxALL, 5);
    auto *choiceRow = m_choiceRow = new wxBoxSizer(wxHORIZONTAL);
    right->Add(choiceRow, 0, wxEXPAND, 5);
    choiceRow->Add(new wxStaticText(m_panel, wxID_STATIC, T("Oxygen Sensor:")), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Until a reading arrives the choice lists all eight two-bank names as placeholders. They
    // carry no position as client data, which is why ShowTestResults checks m_resultsReceived
    // before it uses any.
    wxArrayString names;
    for (const char *name : kTwoBankNames)
        names.Add(T(name));
    m_sensorChoice =
        new wxChoice(m_panel, kSensorChoiceId, wxDefaultPosition, wxDefaultSize, names);
    m_sensorChoice->SetSelection(0);
    choiceRow->Add(m_sensorChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // An empty stretch item with the same proportion as the choice, so the two share the space
    // right of the caption equally.
    choiceRow->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_testList = new wxListCtrl(m_panel, kTestListId, wxDefaultPosition, wxSize(100, 200),
                                wxLC_REPORT);
    right->Add(m_testList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    auto *bottom = m_bottomSizer = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(bottom, 1, wxEXPAND, 5);
    m_graph = new OxygenSensorGraphPanel(m_panel, kGraphId, wxDefaultPosition, wxDefaultSize,
                                         wxTAB_TRAVERSAL | wxSUNKEN_BORDER);
    // Large enough for its labels to be read.
    m_graph->SetMinSize(kGraphMinimum);
    bottom->Add(m_graph, 1, wxEXPAND | wxALL, 5);
}

void OxygenSensorsFrame::SetUpTestList()
{
    const char *const titles[6] = {"Test ID", "Description", "Value", "Minimum", "Maximum",
                                   "Units"};
    const int widths[6] = {50, 350, 75, 75, 75, 50};
    for (int column = 0; column < 6; ++column)
        m_testList->InsertColumn(column, T(titles[column]), wxLIST_FORMAT_LEFT);
    for (int column = 0; column < 6; ++column)
        m_testList->SetColumnWidth(column, widths[column]);
    // InsertItem creates the row and fills column 0; the other columns can be set only after that.
    for (int row = 0; row < kTestRows; ++row) {
        const TestRow &test = kTestRowsTable[row];
        m_testList->InsertItem(row, T(test.id));
        m_testList->SetItem(row, 1, T(test.description));
        for (int column = 2; column <= 4; ++column)
            m_testList->SetItem(row, column, T("-"));
        m_testList->SetItem(row, 5, T(test.units));
    }
    // Every heading and description whole; the number columns fit any value they can show, so
    // they keep their widths when a reading arrives.
    const wxArrayString numbers = Texts({FormatTestNumber(-9999.999), T("-")});
    GrowListColumnsToContent(m_testList, {{}, {}, numbers, numbers, numbers, {}});
    FitListToColumns(m_testList, wxSize(100, 200), kTestRows);
    // Adds up the minimum widths of the locations and the results while they stand side by side.
    // If these came to 400 and 650, a page narrower than 1050 would be rearranged. It must run
    // once and before the first ArrangeForWidth: a second run would add to the sum, and in the
    // narrow arrangement the graph would be measured in place of the list.
    for (wxSizerItem *item : m_topSizer->GetChildren())
        m_sideBySideWidth += item->CalcMin().GetWidth();
    ArrangeForWidth(GetClientSize().GetWidth());
}

void OxygenSensorsFrame::ArrangeForWidth(int width)
{
    // Size events can arrive while the window is still being created, before the sizers exist.
    if (!m_topSizer || !m_panel)
        return;
    // The side-by-side width is 0 until SetUpTestList has measured it, so this stays false until
    // then and nothing is moved between half-built sizers. A page exactly as wide as the sum stays
    // side by side.
    const bool below = width > 0 && width < m_sideBySideWidth;
    // Controls are moved only when the arrangement changes; other size changes need just the new
    // layout below.
    if (below != m_resultsBelow)
        PlaceResultsBelow(below);
    // Recomputes the scrollable area from the sizer's minimum, which differs between the two
    // arrangements, before the children are placed.
    m_panel->GetSizer()->FitInside(m_panel);
    m_panel->Layout();
}

// Swaps the list and the graph between the right and bottom sizers and moves the choice row with
// them. Called only on a change, with m_resultsBelow recording the new state.
void OxygenSensorsFrame::PlaceResultsBelow(bool below)
{
    m_resultsBelow = below;
    wxSizer *page = m_panel->GetSizer();
    wxWindow *beside = below ? static_cast<wxWindow *>(m_graph) : m_testList;
    wxWindow *under = below ? static_cast<wxWindow *>(m_testList) : m_graph;
    // A window may belong to one sizer at a time, so everything is taken out before it is added
    // again. Detach destroys nothing and merely returns false for an item the sizer does not hold,
    // so both sizers can be asked without knowing the current arrangement.
    m_rightSizer->Detach(m_testList);
    m_rightSizer->Detach(m_graph);
    m_bottomSizer->Detach(m_testList);
    m_bottomSizer->Detach(m_graph);
    m_rightSizer->Detach(m_choiceRow);
    m_buttonRow->Detach(m_choiceRow);
    // Beside the button the choice keeps its natural width, so the graph keeps its room.
    for (size_t item = 1; item < m_choiceRow->GetItemCount(); ++item)
        m_choiceRow->GetItem(item)->SetProportion(below ? 0 : 1);
    // The right sizer is empty at this point. The choice row goes in first, so that the list added
    // next ends up beneath it.
    if (below)
        m_buttonRow->Add(m_choiceRow, 0, wxALIGN_CENTER_VERTICAL, 0);
    else
        m_rightSizer->Insert(0, m_choiceRow, 0, wxEXPAND, 5);
    m_rightSizer->Add(beside, 1, below ? wxEXPAND : wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    m_bottomSizer->Add(under, 1, below ? wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM : wxEXPAND | wxALL,
                       5);
    // Below the locations the results take the spare height; side by side both rows share it.
    page->GetItem(static_cast<size_t>(0))->SetProportion(below ? 0 : 1);
}

void OxygenSensorsFrame::OnSize(wxSizeEvent &event)
{
    ArrangeForWidth(event.GetSize().GetWidth());
    // Lets the frame's own size handling run as well.
    event.Skip();
}

void OxygenSensorsFrame::OnO2SensorTestResults(ObdiiO2SensorTestResultsEvent &event)
{
    // Set for a failed read too; the status stored next tells the two apart.
    m_resultsReceived = true;
    m_readStatus = event.GetReadStatus();
    m_locations = *event.GetLocations();
    for (int k = 0; k < kPositionCount; ++k)
        m_sensors[k] = *event.GetSensor(static_cast<uint32_t>(k));
    m_sensorChoice->Clear();
    for (int k = 0; k < kPositionCount; ++k) {
        // The choice offers a sensor only if it is fitted and has at least one result, so its
        // entries can be fewer than the positions.
        if (m_locations.present[k] == 0 || m_sensors[k].anyResult == 0)
            continue;
        // The position travels as client data because the entry number no longer equals it: with
        // sensors at 0, 1 and 4, entry 2 carries position 4.
        m_sensorChoice->Append(PositionName(m_locations.layout, k),
                               reinterpret_cast<void *>(static_cast<intptr_t>(k)));
    }
    // SetSelection sends no choice event, so the list is refreshed explicitly below. With an empty
    // choice nothing is selected and the list falls back to dashes.
    if (m_sensorChoice->GetCount() > 0)
        m_sensorChoice->SetSelection(0);
    ShowSensorLocations();
    ShowTestResults();
}

void OxygenSensorsFrame::ShowSensorLocations()
{
    for (int k = 0; k < kPositionCount; ++k) {
        // The names are set again with every answer, since the layout it reports decides what a
        // position is called.
        LocationTextOf(k, false)->SetLabel(PositionName(m_locations.layout, k));
        wxStaticText *status = LocationTextOf(k, true);
        const bool fitted = m_locations.present[k] != 0;
        // After a failed read the empty record says nothing about the sensors.
        if (m_readStatus != 0)
            status->SetLabel(T("Read Failed"));
        else
            status->SetLabel(fitted ? T("Present") : T("Not Present"));
        status->SetForegroundColour(fitted ? wxColour(0, 0, 255) : wxColour(255, 0, 0));
        // The empty string after a successful read removes the explanation left by an earlier
        // failure.
        status->SetToolTip(m_readStatus != 0
                               ? ReadFailedText(m_readStatus,
                                                T("the vehicle has no oxygen sensor data (it "
                                                  "answered no data)"))
                               : wxString());
    }
    // After a failed read the empty record says nothing about the fuel systems either.
    const uint32_t unknown = kObdiiFuelSystemUnknown;
    m_fuelTexts[0]->SetLabel(FuelSystemText(m_readStatus != 0 ? unknown : m_locations.fuelSystem1Status));
    m_fuelTexts[1]->SetLabel(FuelSystemText(m_readStatus != 0 ? unknown : m_locations.fuelSystem2Status));
    // New texts change the labels' own sizes, so the centred ones have to be placed again.
    m_panel->Layout();
}

// Fills the three number columns from the stored records for the selected entry. Test id,
// description and units stay as SetUpTestList wrote them.
void OxygenSensorsFrame::ShowTestResults()
{
    const ObdiiO2SensorTestResults *sensor = nullptr;
    const int selection = m_sensorChoice->GetSelection();
    if (m_resultsReceived && selection != wxNOT_FOUND) {
        const auto position = reinterpret_cast<intptr_t>(
            m_sensorChoice->GetClientData(static_cast<unsigned int>(selection)));
        // If nothing is selected, or the position lies outside 0 to 7, sensor stays null and every
        // row gets dashes.
        if (position >= 0 && position < kPositionCount)
            sensor = &m_sensors[position];
    }
    for (int row = 0; row < kTestRows; ++row) {
        // Tests are judged one by one: a sensor that reports $01 but not $05 shows numbers in row
        // 0 and dashes in row 4.
        const ObdiiO2TestResult *test =
            sensor && sensor->results[row].present ? &sensor->results[row] : nullptr;
        m_testList->SetItem(row, 2, test ? FormatTestNumber(test->value) : T("-"));
        m_testList->SetItem(row, 3, test ? FormatTestNumber(test->minimum) : T("-"));
        m_testList->SetItem(row, 4, test ? FormatTestNumber(test->maximum) : T("-"));
    }
}

void OxygenSensorsFrame::OnReadTestResults(wxCommandEvent &)
{
    // When the check refuses, nothing is posted and the results on show stay as they are.
    if (!CheckConnectionForOperation(false))
        return;
    PostObdiiWorkerRequest(ObdiiWorkerGetO2SensorTestResultsEvent());
}

void OxygenSensorsFrame::OnUpdateReadTestResults(wxUpdateUIEvent &event)
{
    // The button stays enabled even without a connection; that is checked on the click.
    event.Enable(true);
}

void OxygenSensorsFrame::OnSensorSelected(wxCommandEvent &)
{
    ShowTestResults();
}

void OxygenSensorsFrame::OnUpdateSensorChoice(wxUpdateUIEvent &event)
{
    // Keeps the placeholder names from being chosen before the first reading, and disables the
    // choice when a reading brought no sensor with results.
    event.Enable(m_resultsReceived && m_sensorChoice->GetCount() > 0);
}

// Takes the texts from the labels and the list, not from the records, so the printout matches the
// page, including its dashes and a failed read. It changes the selection while it runs and
// therefore needs the live controls.
wxString OxygenSensorsFrame::BuildPrintBody()
{
    wxString html;
    // Strings with wording in them are translated together with their tags and leading spaces, so
    // changing the markup here also changes the key the translation is looked up by.
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << T("  <h3><u>Oxygen&nbsp;Sensors</u></h3><br>") << wxS("  <br>")
         << wxS("  <font face=Verdana size=-1>");

    html << kTableOpen << wxS("   <tr>")
         << T("    <th colspan=4><b>Oxygen Sensor Locations</b></th>") << wxS("   </tr>");
    for (int row = 0; row < 4; ++row) {
        html << wxS("   <tr>");
        for (int column = 0; column < 4; ++column)
            html << wxS("    <td>") << EscapeHtml(GetLocationText(row, column)->GetLabel())
                 << wxS("    </td>");
        html << wxS("   </tr>");
    }
    html << wxS("  </table>") << wxS("  <br>") << wxS("  <br>");

    html << kTableOpen << wxS("   <tr>") << T("    <th><b>Fuel System 1 Status</b></th>")
         << T("    <th><b>Fuel System 2 Status</b></th>") << wxS("   </tr>") << wxS("   <tr>");
    for (wxStaticText *fuel : m_fuelTexts)
        html << wxS("    <td><center>") << EscapeHtml(fuel->GetLabel())
             << wxS("    </center></td>");
    html << wxS("   </tr>") << wxS("  </table>") << wxS("  <br>") << wxS("  <br>");

    const int remembered = m_sensorChoice->GetSelection();
    const char *const headings[6] = {"    <th><b>Test ID</b></th>", "    <th><b>Description</b></th>",
                                     "    <th><b>Value</b></th>",   "    <th><b>Minimum</b></th>",
                                     "    <th><b>Maximum</b></th>", "    <th><b>Units</b></th>"};
    // One table per entry of the choice. Before the first reading these are the eight
    // placeholders, so eight tables of dashes come out; after a reading without usable sensors
    // there are none.
    for (unsigned int item = 0; item < m_sensorChoice->GetCount(); ++item) {
        m_sensorChoice->SetSelection(static_cast<int>(item));
        // Selecting by code does not trigger OnSensorSelected, so without this call every table
        // would repeat the rows of the sensor shown before.
        ShowTestResults();
        html << kTableOpen << wxS("   <tr>") << wxS("    <th colspan=6><b>")
             << EscapeHtml(m_sensorChoice->GetString(item)) << wxS("</b></th>") << wxS("   </tr>")
             << wxS("   <tr>");
        for (const char *heading : headings)
            html << T(heading);
        html << wxS("   </tr>");
        for (int row = 0; row < m_testList->GetItemCount(); ++row) {
            html << wxS("   <tr>");
            for (int column = 0; column < 6; ++column)
                html << wxS("    <td valign=middle align=left>&nbsp;")
                     << EscapeHtml(m_testList->GetItemText(row, column)) << wxS("    </td>");
            html << wxS("   </tr>");
        }
        html << wxS("  </table>");
    }
    // One font element opened above; closed once after the last table.
    html << wxS("  </font>") << wxS("  <br>") << wxS("  <br>");
    // With an empty choice there was no selection to restore, and the loop above has not touched
    // the list.
    if (remembered != wxNOT_FOUND) {
        m_sensorChoice->SetSelection(remembered);
        ShowTestResults();
    }
    html << wxS(" </body>") << wxS("</html>");
    return html;
}

wxHtmlPrintout *OxygenSensorsFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Oxygen Sensors"), BuildPrintBody());
}
