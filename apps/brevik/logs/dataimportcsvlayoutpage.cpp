#include "brevik/logs/dataimportcsvlayoutpage.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/logs/csvimporttemplate.h"
#include "brevik/logs/csvlayoutgridtable.h"
#include "brevik/logs/csvlayoutproposal.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/csvstartproposal.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/dataimportcaptureclaim.h"
#include "brevik/logs/dataimportcsvoptionspage.h"
#include "brevik/logs/dataimportfinishpage.h"
#include "brevik/logs/dataimportwizard.h"
#include "brevik/logs/gridcelleditorrelease.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/pages/pagehost.h"

namespace
{

constexpr int kLabelId = 5105;
constexpr int kGridId = 10435;
constexpr int kDateId = 10436;
constexpr int kTimeId = 10437;
constexpr int kAmPmId = 10438;
constexpr int kProgressRange = 1000;
constexpr int kPmSelection = 1;

PageHost *MainWindow()
{
    return GetPageHost();
}

wxString TemplateWildcard()
{
    return _("CSV Import Templates (*.csvit)|*.csvit|All Files (*.*)|*.*||");
}

// At least the grid's 150 pixels, wider for the longest text and the drop-down's arrow.
int WidestText(wxWindow *window, const wxArrayString &texts)
{
    int width = 150;
    for (const wxString &text : texts)
        width = std::max(width, window->GetTextExtent(text).GetWidth() + 40);
    return width;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(DataImportCsvLayoutPage, wxWizardPage);

wxBEGIN_EVENT_TABLE(DataImportCsvLayoutPage, wxWizardPage)
    EVT_BUTTON(DataImportCsvLayoutPage::kLoadTemplateId, DataImportCsvLayoutPage::OnLoadTemplate)
    EVT_BUTTON(DataImportCsvLayoutPage::kSaveTemplateId, DataImportCsvLayoutPage::OnSaveTemplate)
wxEND_EVENT_TABLE()

DataImportCsvLayoutPage::DataImportCsvLayoutPage(DataImportWizard *wizard)
    : wxWizardPage(wizard), m_wizard(wizard)
{
    CreateControls();
}

void DataImportCsvLayoutPage::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    // The start time and the template buttons stand side by side where the page is wide enough,
    // the buttons below the start time where it is not (an 800x600 screen), never cut.
    auto *header = new wxWrapSizer(wxHORIZONTAL, wxREMOVE_LEADING_SPACES);

    auto *startBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Log File Start Time"));
    wxWindow *startParent = startBox->GetStaticBox();
    startBox->Add(new wxStaticText(startParent, kLabelId, _("Date:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_date = new wxDatePickerCtrl(startParent, kDateId, wxDateTime::Today(), wxDefaultPosition,
                                  wxDefaultSize, wxDP_DEFAULT | wxDP_SHOWCENTURY,
                                  wxDefaultValidator, wxS("datectrl"));
    startBox->Add(m_date, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    startBox->Add(new wxStaticText(startParent, kLabelId, _("Time:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_time = new wxTextCtrl(startParent, kTimeId, wxS("00:00:00"));
    // At least 60 pixels, wider when the font needs it for "00:00:00.000".
    const int timeWidth =
        std::max(60, m_time->GetTextExtent(wxS("00:00:00.000 ")).GetWidth() + 16);
    m_time->SetMinSize(wxSize(timeWidth, -1));
    startBox->Add(m_time, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxArrayString amPm;
    amPm.Add(_("AM"));
    amPm.Add(_("PM"));
    m_amPm = new wxChoice(startParent, kAmPmId, wxDefaultPosition, wxDefaultSize, amPm);
    m_amPm->SetSelection(0);
    m_proposedTime = m_time->GetValue();
    m_proposedDate = m_date->GetValue();
    startBox->Add(m_amPm, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *startColumn = new wxBoxSizer(wxVERTICAL);
    startColumn->Add(startBox, 0, wxEXPAND);
    m_dateSource = new wxStaticText(this, kLabelId, _("Day: today's; the file names none. Check it."));
    startColumn->Add(m_dateSource, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    header->Add(startColumn, 0, wxEXPAND | wxALL, 5);

    auto *templateBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Template"));
    wxWindow *templateParent = templateBox->GetStaticBox();
    templateBox->Add(new wxButton(templateParent, kLoadTemplateId, _("Load Template")), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, 5);
    templateBox->Add(new wxButton(templateParent, kSaveTemplateId, _("Save &Template")), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, 5);
    header->Add(templateBox, 0, wxEXPAND | wxALL, 5);
    top->Add(header, 0, wxEXPAND);

    m_grid = new wxGrid(this, kGridId, wxDefaultPosition, wxDefaultSize,
                        wxHSCROLL | wxVSCROLL | wxBORDER_SUNKEN, wxS("grid"));
    m_grid->CreateGrid(5, 5);
    m_grid->SetDefaultColSize(150);
    m_grid->SetDefaultRowSize(std::max(20, m_grid->GetCharHeight() + 6));
    m_grid->SetColLabelSize(20);
    m_grid->SetRowLabelSize(50);
    top->Add(m_grid, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
    m_grid->Bind(wxEVT_SIZE, &DataImportCsvLayoutPage::OnGridSize, this);
    Bind(wxEVT_CHAR_HOOK, &DataImportCsvLayoutPage::OnCharHook, this);
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, &DataImportCsvLayoutPage::OnCellChanged, this);
    ReleaseCellEditorsWhenHidden(*m_grid);
}

wxWizardPage *DataImportCsvLayoutPage::GetPrev() const
{
    return m_wizard->GetCsvOptionsPage();
}

wxWizardPage *DataImportCsvLayoutPage::GetNext() const
{
    if (m_wizard->GetImportType() != DataImportWizard::kImportTextFile)
        return nullptr;
    return m_wizard->GetFinishPage();
}

void DataImportCsvLayoutPage::PrepareGrid()
{
    m_grid->Freeze();
    m_grid->SetTable(new CsvLayoutGridTable(m_wizard, m_grid), true, wxGrid::wxGridSelectCells);
    m_grid->SetColLabelSize(0);
    std::vector<int32_t> &roles = m_wizard->RowRoles();
    roles.assign(m_wizard->TextRows().size(), CsvRowImport);
    ProposeLayout();
    ProposeStartTime();
    // Row labels grow to their numbers ("Type", "PID", then up to the last row's).
    const wxString widest = wxString::Format(wxS("%d"), m_grid->GetNumberRows());
    const int labelWidth = std::max({50, m_grid->GetTextExtent(widest).GetWidth() + 16,
                                     m_grid->GetTextExtent(_("Type")).GetWidth() + 16,
                                     m_grid->GetTextExtent(_("PID")).GetWidth() + 16});
    m_grid->SetRowLabelSize(labelWidth);
    // The role column fits the longest role; a text column its kind, parameter and first cells,
    // so no chosen name is cut, while as many columns as the page allows are in view (the
    // drop-down lists are as wide as their longest choice whatever the column's width).
    m_minimumRoleWidth = WidestText(m_grid, CsvLayoutGridTable::RoleNames());
    m_minimumColumnWidth = 100;
    m_columnMinimum.assign(size_t(m_grid->GetNumberCols()), m_minimumColumnWidth);
    if (!m_columnMinimum.empty())
        m_columnMinimum[0] = m_minimumRoleWidth;
    for (int c = 1; c < m_grid->GetNumberCols(); ++c)
        m_columnMinimum[size_t(c)] = MeasureColumn(c);
    FitColumns();
    m_grid->Thaw();
    m_grid->ForceRefresh();
}

void DataImportCsvLayoutPage::ProposeLayout()
{
    // Only a layout nobody has set yet is proposed: a template loaded or columns chosen before
    // going Back stay as they are.
    CsvColumnLayout &layout = m_wizard->ColumnLayout();
    for (const CsvColumnInfo &column : layout) {
        if (column.kind != CsvColumnSkip || !column.pid.IsEmpty())
            return;
    }
    const CsvLayoutProposal proposal =
        ProposeCsvLayout(m_wizard->TextRows(), GetCsvKnownParameters(),
                         m_wizard->ImportOptions(), layout, m_wizard->RowRoles());
    if (proposal.hasStart)
        ProposeStartTime(proposal);
}

void DataImportCsvLayoutPage::ProposeStartTime(const CsvLayoutProposal &proposal)
{
    // The file tells the time of day, and the day of its first frame where the export names
    // it; else the day is only a guess, the file's last change (an export is written on the day
    // it was recorded, or after), and the page says so. The day before where the recording
    // began before midnight.
    wxDateTime day = wxDateTime::Today();
    wxString source = _("Day: today's; the file names none. Check it.");
    wxDateTime named;
    if (proposal.hasDate)
        named.Set(wxDateTime::wxDateTime_t(proposal.day), wxDateTime::Month(proposal.month - 1),
                  proposal.year);
    const wxFileName file(m_wizard->TextFileName().ToWxString());
    wxDateTime modified;
    if (named.IsValid()) {
        day = named;
        source = _("Day: as the file names it.");
    } else if (file.GetTimes(nullptr, &modified, nullptr) && modified.IsValid()) {
        day = modified.GetDateOnly();
        source = _("Day: the file's last change; the file names none. Check it.");
    }
    if (proposal.startDayOffset != 0)
        day -= wxDateSpan::Days(-proposal.startDayOffset);
    m_date->SetValue(day);
    ShowDateSource(source);
    const uint64_t ms = proposal.startMsOfDay;
    const unsigned hour24 = unsigned(ms / 3600000u % 24u);
    const unsigned hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    m_time->SetValue(wxString::Format(wxS("%02u:%02u:%02u.%03u"), hour12,
                                      unsigned(ms / 60000u % 60u), unsigned(ms / 1000u % 60u),
                                      unsigned(ms % 1000u)));
    m_amPm->SetSelection(hour24 >= 12 ? kPmSelection : 0);
}

// Where the proposed day came from, beside the start time, since a guessed day puts every
// frame on it.
void DataImportCsvLayoutPage::ShowDateSource(const wxString &text)
{
    if (m_dateSource->GetLabel() == text)
        return;
    m_dateSource->SetLabel(text);
    m_dateSource->SetToolTip(text);
    Layout();
}

void DataImportCsvLayoutPage::ProposeStartTime()
{
    const bool untouched = m_time->GetValue() == m_proposedTime &&
                           m_date->GetValue().IsSameDate(m_proposedDate) &&
                           m_amPm->GetSelection() == m_proposedAmPm;
    if (!untouched)
        return;
    CsvStartProposal proposal;
    if (!ProposeCsvStartTime(m_wizard->TextRows(), m_wizard->ColumnLayout(), m_wizard->RowRoles(),
                             m_wizard->ImportOptions(), proposal))
        return;
    if (proposal.hasDate) {
        const wxDateTime day(proposal.day, wxDateTime::Month(proposal.month - 1), proposal.year);
        if (day.IsValid()) {
            m_date->SetValue(day);
            ShowDateSource(_("Day: from the file's time column."));
        }
    }
    // The box takes whole seconds on a 12-hour clock; the frames keep their milliseconds.
    const unsigned seconds = unsigned(proposal.msOfDay / 1000 % 86400);
    const unsigned hour24 = seconds / 3600;
    const unsigned hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    m_time->ChangeValue(wxString::Format(wxS("%02u:%02u:%02u"), hour12, seconds / 60 % 60, seconds % 60));
    m_amPm->SetSelection(hour24 >= 12 ? kPmSelection : 0);
    m_proposedTime = m_time->GetValue();
    m_proposedDate = m_date->GetValue();
    m_proposedAmPm = m_amPm->GetSelection();
}

int DataImportCsvLayoutPage::MeasureColumn(int col)
{
    // Files with thousands of columns: the first ones are measured, the rest keep the default.
    constexpr int kMeasuredColumns = 500;
    constexpr int kMeasuredRows = 20;
    constexpr int kPadding = 16;
    constexpr int kDropDownArrow = 40;
    if (col <= 0 || col > kMeasuredColumns)
        return m_minimumColumnWidth;
    int width = m_minimumColumnWidth;
    const int rows = std::min(m_grid->GetNumberRows(), kMeasuredRows + 2);
    for (int row = 0; row < rows; ++row) {
        const wxString text = m_grid->GetTable()->GetValue(row, col);
        // A cell of a 10 MB line is no heading to fit: it is cut, and its tooltip-less text
        // stays in the file.
        if (text.length() > 200)
            continue;
        const int extra = row < 2 ? kDropDownArrow : kPadding;
        width = std::max(width, m_grid->GetTextExtent(text).GetWidth() + extra);
    }
    return width;
}

void DataImportCsvLayoutPage::OnCellChanged(wxGridEvent &event)
{
    event.Skip();
    const size_t col = size_t(event.GetCol());
    if (event.GetRow() < 2 && col > 0 && col < m_columnMinimum.size()) {
        m_columnMinimum[col] = MeasureColumn(int(col));
        FitColumns();
    }
    // A time column chosen, or the first row's role changed, can give the start.
    ProposeStartTime();
}

wxSize DataImportCsvLayoutPage::GetGridShortfall() const
{
    int64_t width = m_grid->GetRowLabelSize();
    for (int minimum : m_columnMinimum)
        width += minimum;
    const int64_t height = m_grid->GetColLabelSize() +
                           int64_t(m_grid->GetNumberRows()) * m_grid->GetDefaultRowSize();
    // Room for a scroll bar either way and the grid's frame.
    const int bar = std::max({0, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_grid),
                              wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_grid)});
    const wxSize client = m_grid->GetClientSize();
    auto lacking = [bar](int64_t need, int have) {
        return int(std::clamp<int64_t>(need + bar + 4 - have, 0, 1 << 20));
    };
    return wxSize(lacking(width, client.x), lacking(height, client.y));
}

void DataImportCsvLayoutPage::FitColumns()
{
    const int columns = m_grid->GetNumberCols();
    if (columns <= 0 || m_columnMinimum.size() != size_t(columns))
        return;
    // The columns share the width the grid shows beside its row labels; past that many, they
    // keep their minimum widths and the grid scrolls.
    const int room = m_grid->GetClientSize().GetWidth() - m_grid->GetRowLabelSize() - 2;
    int64_t minimum = 0;
    for (int width : m_columnMinimum)
        minimum += width;
    const int extra = room > minimum ? int((room - minimum) / columns) : 0;
    m_grid->BeginBatch();
    for (int c = 0; c < columns; ++c) {
        const int width = m_columnMinimum[size_t(c)] + extra;
        if (m_grid->GetColSize(c) != width)
            m_grid->SetColSize(c, width);
    }
    m_grid->EndBatch();
}

void DataImportCsvLayoutPage::OnCharHook(wxKeyEvent &event)
{
    event.Skip();
    if (!event.AltDown() || event.ControlDown() || !m_wizard)
        return;
    auto insidePicker = [this](wxWindow *window) {
        for (; window; window = window->GetParent()) {
            if (window == m_date)
                return true;
        }
        return false;
    };
    if (!insidePicker(dynamic_cast<wxWindow *>(event.GetEventObject())) &&
        !insidePicker(wxWindow::FindFocus()))
        return;
    const int key = event.GetKeyCode();
    const int id = key == 'N' ? wxID_FORWARD : key == 'B' ? wxID_BACKWARD : key == 'C' ? wxID_CANCEL : 0;
    wxWindow *button = id ? m_wizard->FindWindow(id) : nullptr;
    if (!button || !button->IsEnabled())
        return;
    event.Skip(false);
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->AddPendingEvent(press);
}

void DataImportCsvLayoutPage::OnGridSize(wxSizeEvent &event)
{
    event.Skip();
    // After the grid has taken its new size.
    CallAfter([this] { FitColumns(); });
}

DataImportCsvLayoutPage::ImportCounts DataImportCsvLayoutPage::GetImportCounts() const
{
    ImportCounts counts;
    for (int32_t role : m_wizard->RowRoles()) {
        if (role == CsvRowImport)
            ++counts.rows;
        else if (role == CsvRowBookmark)
            ++counts.bookmarks;
    }
    for (const CsvColumnInfo &column : m_wizard->ColumnLayout()) {
        if (column.kind == CsvColumnSkip)
            ++counts.skippedColumns;
        if (IsCsvValueColumn(column.kind))
            ++counts.valueColumns;
        if (IsCsvPidColumn(column.kind)) {
            ++counts.pidColumns;
            if (!column.pid.IsEmpty())
                ++counts.pidColumnsWithPid;
        }
    }
    return counts;
}

bool DataImportCsvLayoutPage::Fail(const wxString &message)
{
    wxMessageBox(message, _("Error"), wxOK | wxICON_ERROR, this);
    return false;
}

bool DataImportCsvLayoutPage::GetStartTime(uint64_t &utcMs) const
{
    uint64_t msOfDay = 0;
    if (!ParseCsvStartTime(PString(m_time->GetValue()), m_amPm->GetSelection() == kPmSelection,
                           msOfDay))
        return false;
    const wxDateTime day = m_date->GetValue();
    if (!day.IsValid())
        return false;
    utcMs = LocalDayTimeToUtc(day.GetYear(), int(day.GetMonth()) + 1, day.GetDay(), msOfDay);
    return true;
}

bool DataImportCsvLayoutPage::ValidateLayout()
{
    const ImportCounts counts = GetImportCounts();
    if (counts.rows == 0)
        return Fail(_("You must select at least one row to import!"));
    if (counts.valueColumns == 0)
        return Fail(_("You must select at least one column PID to import!"));
    if (counts.pidColumns > counts.pidColumnsWithPid)
        return Fail(_("You must enter a PID for each column being imported!"));
    uint64_t start = 0;
    if (!GetStartTime(start))
        return Fail(_("You must enter a valid start time!"));
    // Every frame time is read before anything is imported: a file with a time the import
    // cannot read is refused here, with the place to look at.
    CsvFrameTimes &times = m_wizard->FrameTimes();
    {
        StatusDialogContext scope(PString(_("Checking Text File Data...")), kProgressRange, 0,
                                  true);
        auto poll = [&scope](int position) {
            scope.SetPosition(position / 2);
            if (scope.IsCancelRequested())
                return false;
            if (wxTheApp)
                wxTheApp->Yield(true);
            return true;
        };
        times = ComputeCsvFrameTimes(m_wizard->TextRows(), m_wizard->ColumnLayout(),
                                     m_wizard->RowRoles(), start, m_wizard->ImportOptions(), poll);
        if (times.problem == CsvTimeCancelled)
            return false;
        if (times.problem == CsvTimeOk) {
            auto second = [&scope](int position) {
                scope.SetPosition(500 + position / 2);
                if (scope.IsCancelRequested())
                    return false;
                if (wxTheApp)
                    wxTheApp->Yield(true);
                return true;
            };
            if (!CountCsvGaps(m_wizard->TextRows(), m_wizard->ColumnLayout(), m_wizard->RowRoles(),
                              m_wizard->ImportOptions(), m_gaps, second))
                return false;
        }
    }
    if (times.problem == CsvTimeOk)
        return true;
    const wxArrayString kinds = CsvLayoutGridTable::KindNames();
    const uint32_t kind = times.column < m_wizard->ColumnLayout().size()
                              ? m_wizard->ColumnLayout()[times.column].kind
                              : 0;
    const wxString kindName = kind < kinds.size() ? kinds[kind] : wxString();
    // The grid shows the cell: two header rows and the role column come before the text. The
    // message counts lines as the grid's row labels do, so the line it names is the one shown.
    const int gridRow = int(times.row) + 2;
    m_grid->GoToCell(gridRow, int(times.column) + 1);
    const unsigned long long line = m_grid->GetRowLabelValue(gridRow).IsNumber()
                                        ? static_cast<unsigned long long>(
                                              wxAtol(m_grid->GetRowLabelValue(gridRow)))
                                        : static_cast<unsigned long long>(times.row + 1);
    if (times.problem == CsvTimeBackwards)
        return Fail(wxString::Format(
            _("Line %llu, column %u: the time \"%s\" is earlier than the frame before it. "
              "Nothing was imported."),
            line, times.column + 1, times.text.ToWxString()));
    return Fail(wxString::Format(
        _("Line %llu, column %u: \"%s\" cannot be read as \"%s\". Choose the column's kind "
          "that fits its times, or skip the row. Nothing was imported."),
        line, times.column + 1, times.text.ToWxString(), kindName));
}

bool DataImportCsvLayoutPage::ImportIntoLog()
{
    PageHost *frame = MainWindow();
    if (frame && !frame->ReplaceLogForImport())
        return false;
    // No capture may record into the log while its rows go in.
    DataImportCaptureClaim claim;
    if (!claim.IsHeld()) {
        wxMessageBox(_("You must stop data logging before you can perform this action."),
                     _("Error"), wxOK | wxICON_ERROR | wxCENTRE, GetHostFrame(frame));
        return false;
    }
    StatusDialogContext scope(PString(_("Importing Text File Data...")), kProgressRange, 0, true);
    const CsvFrameTimes &times = m_wizard->FrameTimes();
    if (times.problem != CsvTimeOk || times.times.size() != m_wizard->TextRows().size())
        return false;
    CurrentLogFile::SetStartTime(times.start);
    auto poll = [&scope](int position) {
        scope.SetPosition(position);
        if (scope.IsCancelRequested())
            return false;
        if (wxTheApp)
            wxTheApp->Yield(true);
        return true;
    };
    CsvImportSummary &summary = m_wizard->ImportSummary();
    const CsvImportResult result =
        ImportCsvRows(m_wizard->TextRows(), m_wizard->ColumnLayout(), m_wizard->RowRoles(), times,
                      m_wizard->ImportOptions(), summary, poll);
    m_wizard->Imported() = true;
    // A cancel keeps the frames imported so far and skips the steps after the loop.
    if (result == CsvImportCancelled)
        return false;
    LogFileController::SetModified(true);
    FinishImport(scope, frame);
    wxMessageBox(_("Logged data imported!") + wxS("\n\n") + ImportedText(), _("Finished"),
                 wxOK | wxCENTRE, GetHostFrame(frame));
    return true;
}

void DataImportCsvLayoutPage::FinishImport(StatusDialogContext &scope, PageHost *frame)
{
    // Behind the progress window, the events dispatched between the steps: the bookmark list
    // grew with the import, and the parameters' information comes from the import's first
    // values, so no step reads every frame again.
    auto dispatch = [] {
        if (wxTheApp)
            wxTheApp->Yield(true);
    };
    scope.SetPosition(kProgressRange);
    dispatch();
    CurrentLogFile::FillPidInfoFromConfiguration(m_wizard->ImportSummary().firstValues);
    dispatch();
    if (!frame)
        return;
    frame->RefreshPages(0);
    dispatch();
    frame->UpdateTitle();
}

wxString DataImportCsvLayoutPage::ImportedText() const
{
    const CsvImportSummary &summary = m_wizard->ImportSummary();
    wxString text = wxString::Format(_("%u frames and %u bookmarks imported, %llu values."),
                                     summary.frames, summary.bookmarks,
                                     static_cast<unsigned long long>(summary.values));
    uint64_t gaps = 0;
    for (uint32_t count : summary.gaps)
        gaps += count;
    if (gaps > 0)
        text << wxS("\n") << wxString::Format(_("%llu cells held no value and are gaps."),
                                               static_cast<unsigned long long>(gaps));
    for (const PString &pid : summary.unconverted)
        text << wxS("\n")
             << wxString::Format(_("%s: no conversion between its units is known; both unit "
                                   "systems show the file's number."),
                                 pid.ToWxString());
    return text;
}

void DataImportCsvLayoutPage::OnLoadTemplate(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Load Template"), wxEmptyString, wxEmptyString,
                        TemplateWildcard(), wxFD_OPEN, wxDefaultPosition, wxDefaultSize,
                        wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    bool loaded = false;
    {
        wxBusyCursor busy;
        loaded = LoadCsvImportTemplate(PString(path), m_wizard->ColumnLayout());
    }
    if (!loaded) {
        Fail(_("Error loading log file import template!"));
        return;
    }
    // Every kind and parameter cell shows the template's state and colour.
    for (int c = 0; c < m_grid->GetNumberCols(); ++c) {
        m_grid->RefreshAttr(0, c);
        m_grid->RefreshAttr(1, c);
    }
    m_grid->ForceRefresh();
}

void DataImportCsvLayoutPage::OnSaveTemplate(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Template"), wxEmptyString, wxEmptyString,
                        TemplateWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    bool saved = false;
    {
        wxBusyCursor busy;
        saved = SaveCsvImportTemplate(PString(path), m_wizard->ColumnLayout());
    }
    if (!saved)
        Fail(_("Error saving log file import template!"));
}
