/*
 * Shows the values a vehicle froze for one frame number and prints them. The button and the number
 * control both post a read request to the worker; the answer comes back through OnWorkerResult,
 * and ShowFreezeFrameData rebuilds the table from it. The grid is the only store of the values:
 * printing reads its cells, so the printout holds what the page shows at that moment. Create has
 * to build the controls before SetUpGrid, which works on the grid they include.
 */
#include "brevik/diagnostics/freezeframedataframe.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "obdii/pids/obdiipidinforecord.h"

// Registered as abstract because the class has no default constructor: it gets run-time type
// information but cannot be created by class name.
wxIMPLEMENT_ABSTRACT_CLASS(FreezeFrameDataFrame, TorvaneChildFrame);

namespace {

enum : wxWindowID {
    kPanelId = 18001,
    kReadId = 18002,
    kFrameNumberId = 18003,
    kGridId = 18004,
};

// Reads the literal as UTF-8 and looks it up in the message catalogue; a text without a
// translation comes back unchanged.
wxString T(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

// Describes one column for both the grid and the printout. Only the printout reads `right`; the
// grid gets its right alignment from the column list in SetUpGrid, so the two have to be changed
// together.
struct Column {
    const char *title;
    int width;
    bool right;
};
const Column kColumns[] = {{"PID", 120, false},          {"Name", 300, false},
                           {"English Value", 120, true}, {"English Units", 80, false},
                           {"Metric Value", 120, true},  {"Metric Units", 80, false}};

} // namespace

wxBEGIN_EVENT_TABLE(FreezeFrameDataFrame, TorvaneChildFrame)
    EVT_BUTTON(kReadId, FreezeFrameDataFrame::OnReadFreezeFrameData)
    EVT_UPDATE_UI(kReadId, FreezeFrameDataFrame::OnUpdateReadFreezeFrameData)
    EVT_UPDATE_UI(kFrameNumberId, FreezeFrameDataFrame::OnUpdateFrameNumber)
    EVT_SPINCTRL(kFrameNumberId, FreezeFrameDataFrame::OnFrameNumberChanged)
wxEND_EVENT_TABLE()

FreezeFrameDataFrame::FreezeFrameDataFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                           const wxString &title, const wxPoint &position,
                                           const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool FreezeFrameDataFrame::Create(wxAuiMDIParentFrame *parent, wxWindowID id,
                                  const wxString &title, const wxPoint &position,
                                  const wxSize &size, long style)
{
    m_frameNumber = nullptr;
    m_grid = nullptr;
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    SetUpGrid();
    // Laid out at the size the page has now: its first drawing would otherwise map the controls
    // at their bare default sizes, below their minimum, and the toolkit complains.
    Layout();
    return true;
}

void FreezeFrameDataFrame::CreateControls()
{
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(pageSizer);
    auto *panel = new wxPanel(this, kPanelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              wxS("panel"));
    pageSizer->Add(panel, 1, wxEXPAND, 0);
    auto *panelSizer = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(panelSizer);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(row, 0, wxEXPAND, 0);
    row->Add(new wxButton(panel, kReadId, T("Read Freeze Frame Data"), wxDefaultPosition,
                          wxDefaultSize, 0, wxDefaultValidator, wxS("button")),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxStaticText(panel, wxID_STATIC, T("Frame Number:"), wxDefaultPosition,
                              wxDefaultSize, 0, wxS("staticText")),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The control keeps the number between 0 and 255 and starts at 0, so the handlers post its
    // value without a check of their own.
    m_frameNumber = new wxSpinCtrl(panel, kFrameNumberId, wxS("0"), wxDefaultPosition,
                                   wxDefaultSize, wxSP_ARROW_KEYS, 0, 255, 0, wxS("wxSpinCtrl"));
    row->Add(m_frameNumber, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_codeLabel = new wxStaticText(panel, wxID_STATIC, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, 0, wxS("staticText"));
    panelSizer->Add(m_codeLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_grid = new wxGrid(panel, kGridId, wxDefaultPosition, wxSize(200, 150),
                        wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER, wxS("grid"));
    m_grid->SetDefaultColSize(25);
    m_grid->SetDefaultRowSize(25);
    m_grid->SetColLabelSize(25);
    // A width of 0 hides the row labels, so the table starts with the PID column.
    m_grid->SetRowLabelSize(0);
    // The six columns must match kColumns, which SetUpGrid and BuildPrintBody index from 0 to 5.
    // The five rows are placeholders that SetUpGrid deletes.
    m_grid->CreateGrid(5, 6, wxGrid::wxGridSelectRows);
    panelSizer->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
}

void FreezeFrameDataFrame::SetUpGrid()
{
    // The check matters because wxGrid rejects a deletion that starts past its last row, and in an
    // empty grid row 0 already does.
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    for (int column = 0; column < 6; ++column) {
        m_grid->SetColLabelValue(column, T(kColumns[column].title));
        m_grid->SetColSize(column, kColumns[column].width);
    }
    SetUpResultGrid(m_grid, wxS("0000"), 4, 4);
    m_grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    for (int column : {2, 4}) {
        // SetColAttr takes over the reference to the attribute, so each column gets an object of
        // its own and nothing is released here.
        auto *attribute = new wxGridCellAttr;
        attribute->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
        m_grid->SetColAttr(column, attribute);
    }
    if (m_grid->GetNumberRows() > 0)
        m_grid->AutoSizeRows(true);
}

void FreezeFrameDataFrame::OnWorkerResult(wxEvent &event)
{
    // The type is compared before the cast, as this handler receives a plain wxEvent; any other
    // result is ignored.
    if (event.GetEventType() == ObdiiGetFreezeFrameDataEventType)
        ShowFreezeFrameData(static_cast<const ObdiiGetFreezeFrameDataEvent &>(event));
}

// Replaces the whole table with one answer. The order counts: old rows go first, values are added
// and columns widened, a message row follows only if no value came, and the row heights are fitted
// last because they depend on the final texts and widths.
void FreezeFrameDataFrame::ShowFreezeFrameData(const ObdiiGetFreezeFrameDataEvent &result)
{
    // Holds back repainting until EndBatch, so the table does not flicker through its empty and
    // half-filled states.
    m_grid->BeginBatch();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    const PString &code = result.GetFreezeFrameDtc();
    m_codeLabel->SetLabel(code.IsEmpty()
                              ? wxString()
                              : wxString::Format(T("Trouble code that stored the freeze frame: %s"),
                                                 code.ToWxString()));
    const ObdiiPidValueArray &values = result.GetValues();
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
        m_grid->AppendRows(1);
        const int row = m_grid->GetNumberRows() - 1;
        // One row per value. The same value is formatted twice, with true for the English column
        // and false for the metric one. If the id has no record, FormatNumber gets a null record
        // instead of the unfilled one.
        const ObdiiPidValue value = *values.Item(i);
        ObdiiPidInfoRecord info;
        const bool known = GetPidInfoByUniqueId(value.m_uniqueId, info);
        m_grid->SetCellValue(row, 0, FieldText(info.UniqueId, 64));
        m_grid->SetCellValue(row, 1, FieldText(info.Name, 128));
        m_grid->SetCellValue(row, 2, FormatNumber(value, true, known ? &info : nullptr).ToWxString());
        m_grid->SetCellValue(row, 3, FieldText(info.EnglishUnits, 32));
        m_grid->SetCellValue(row, 4,
                             FormatNumber(value, false, known ? &info : nullptr).ToWxString());
        m_grid->SetCellValue(row, 5, FieldText(info.MetricUnits, 32));
    }
    // Done before a message row can be added, so that a long sentence in column 0 is not measured
    // as if it were a PID.
    GrowColumnsToValues();
    // Both messages need an empty grid, since ShowMessageRow writes to row 0. An answer with three
    // values and a non-zero read status therefore shows the three rows and no message.
    if (result.IsNoFrameStored() && m_grid->GetNumberRows() == 0) {
        // The vehicle's normal answer when no code has frozen a frame: no failure.
        ShowMessageRow(wxString::Format(T("No freeze frame stored for frame number %d."),
                                        static_cast<int>(result.GetFrameNumber())));
    } else if (result.GetReadStatus() != 0 && m_grid->GetNumberRows() == 0) {
        // One row across the table says the frame could not be read.
        ShowMessageRow(ReadFailedText(result.GetReadStatus(),
                                      T("the vehicle has no freeze frame data for "
                                        "this frame number (it answered no data)")));
    }
    if (m_grid->GetNumberRows() > 0)
        m_grid->AutoSizeRows(true);
    m_grid->EndBatch();
    m_grid->Refresh(true);
    m_grid->Update();
}

void FreezeFrameDataFrame::GrowColumnsToValues()
{
    // A column widens to its widest text (a status such as the fuel system's is a sentence),
    // never narrowing below its given width, so no value is cut while the page has room.
    for (int column = 0; column < m_grid->GetNumberCols(); ++column) {
        // This is the present width, not the one in kColumns, so growth from an earlier read is
        // kept. With 300 given, a text needing 260 ends at 300 and one needing 420 ends at 420,
        // which is the lower limit next time.
        const int given = m_grid->GetColSize(column);
        m_grid->AutoSizeColumn(column, false);
        if (m_grid->GetColSize(column) < given)
            m_grid->SetColSize(column, given);
    }
}

// Expects a grid without rows: it appends one and then addresses it as row 0. The single cell
// spans all columns, so the text gets the full table width.
void FreezeFrameDataFrame::ShowMessageRow(const wxString &text)
{
    m_grid->AppendRows(1);
    m_grid->SetCellValue(0, 0, text);
    m_grid->SetCellSize(0, 0, 1, m_grid->GetNumberCols());
    m_grid->SetCellAlignment(0, 0, wxALIGN_LEFT, wxALIGN_CENTRE);
    // Wrapped over as many lines as it needs, so the text shows whole.
    m_grid->SetCellRenderer(0, 0, new wxGridCellAutoWrapStringRenderer);
}

void FreezeFrameDataFrame::OnFrameNumberChanged(wxSpinEvent &)
{
    // The table shows the frame the number names: another number is another read, and until
    // it answers no other frame's values stay on show.
    m_grid->BeginBatch();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    m_grid->EndBatch();
    m_codeLabel->SetLabel(wxString());
    // Without a connection a new number only clears the page. No prompt appears here, unlike with
    // the button, so stepping through numbers is not interrupted.
    if (IsObdiiConnected())
        PostObdiiWorkerRequest(ObdiiWorkerGetFreezeFrameDataEvent(m_frameNumber->GetValue()));
}

void FreezeFrameDataFrame::OnReadFreezeFrameData(wxCommandEvent &)
{
    // Nothing is posted when the check returns false. The old rows stay until an answer arrives,
    // because this handler does not clear them.
    if (!CheckConnectionForOperation(false))
        return;
    PostObdiiWorkerRequest(ObdiiWorkerGetFreezeFrameDataEvent(m_frameNumber->GetValue()));
}

void FreezeFrameDataFrame::OnUpdateReadFreezeFrameData(wxUpdateUIEvent &event)
{
    // The button stays enabled without a connection too, so that a click can reach the check in
    // OnReadFreezeFrameData.
    event.Enable(true);
}

void FreezeFrameDataFrame::OnUpdateFrameNumber(wxUpdateUIEvent &event)
{
    event.Enable(true);
}

// Builds the page from the grid's present cells. Before any read it yields the headings alone, and
// a message row prints as its text in the first cell followed by five empty ones.
wxString FreezeFrameDataFrame::BuildPrintBody() const
{
    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << T("  <h3><u>Freeze&nbsp;Frame&nbsp;Data</u></h3><br>")
         << wxS("  <br>") << wxS("  <font face=Verdana size=-1>")
         << wxS("  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">") << wxS("   <tr>");
    // The heading is looked up together with its markup, so the catalogue key for the first column
    // is "    <th><b>PID</b></th>", leading spaces included. A change to the tags here also
    // changes the key.
    for (const Column &column : kColumns)
        html << T((wxString(wxS("    <th><b>")) + column.title + wxS("</b></th>")).utf8_str());
    html << wxS("   </tr>");
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
        html << wxS("   <tr>");
        // Cell texts are escaped so that a character such as < or & prints as itself instead of
        // being read as markup.
        for (int column = 0; column < 6; ++column)
            html << (kColumns[column].right ? wxS("    <td valign=middle align=right>&nbsp;")
                                            : wxS("    <td valign=middle align=left>&nbsp;"))
                 << EscapeHtml(m_grid->GetCellValue(row, column)) << wxS("    </td>");
        html << wxS("   </tr>");
    }
    html << wxS("  </table>") << wxS("  </font>") << wxS("  <br>") << wxS(" </body>")
         << wxS("</html>");
    return html;
}

wxHtmlPrintout *FreezeFrameDataFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Freeze Frame Data"), BuildPrintBody());
}
