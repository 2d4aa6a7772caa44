/*
 * Offers the rows and columns of the current log for a CSV export, previews the ticked ones in a
 * grid and writes that grid to a file. The columns built for the parameter list are handed to the
 * grid's table in the same order, so a list index is also an index into the table's columns. A
 * change of ticks rebuilds the preview, and the export writes the rows the table gives. Ticks set
 * by code send no event, so the code that sets them must refresh the preview. Templates store
 * language-independent keys instead of indexes. Events are dispatched during an export, and
 * m_exporting keeps a second one from starting.
 */
#include "brevik/logs/logfileexportdialog.h"

#include <algorithm>

#include <memory>
#include <unordered_set>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "base/files/ppath.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/csvexportfieldstyle.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/logs/logfileexportgridtable.h"
#include "brevik/logs/logpidinfo.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/pages/pagehost.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

// Shared by the three static texts; the event table does not refer to it.
constexpr int kStaticId = 5105;
constexpr int kBorder = 5;
constexpr int kSpecialRowListHeight = 65;
constexpr int kParameterRowsShown = 6;
// Pending events are dispatched at least this often while an export runs.
constexpr long kDispatchIntervalMs = 100;
constexpr int32_t kDefaultPrecision = 6;
constexpr const char *kCsvWildcard =
    "Comma Separated Values Files (*.csv)|*.csv|All Files (*.*)|*.*||";
constexpr const char *kTemplateWildcard =
    "CSV Export Templates (*.csvet)|*.csvet|All Files (*.*)|*.*||";

// The special rows in list order; the index is the kind the table switches on.
const char *const kSpecialRowKeys[kExportRowAllKindCount] = {
    wxTRANSLATE("PID"),   wxTRANSLATE("Name"),           wxTRANSLATE("Title"),
    wxTRANSLATE("Units"), wxTRANSLATE("Title and Units"), wxTRANSLATE("Name (Units)"),
};

// The translation is looked up at the call, so the text follows the language in use at that
// moment.
PString Tr(const char *text)
{
    return PString(wxGetTranslation(text));
}

void ShowError(const wxString &text, wxWindow *parent)
{
    wxMessageBox(text, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, parent);
}

// Reads the untranslated key that FillSpecialRowList attached to the item; an item without such
// data gives an empty string.
wxString KeyOf(const wxCheckListBox *list, unsigned item)
{
    auto *data = dynamic_cast<wxStringClientData *>(list->GetClientObject(item));
    return data ? data->GetData() : wxString();
}

// The kind must be 0 to 3, since GetExportFrameColumnName has no name for others. The key stays
// untranslated; FillParameterList translates the name again for the list.
LogFileExportColumn FrameColumn(int32_t kind)
{
    LogFileExportColumn column;
    column.m_frameColumn = true;
    column.m_frameColumnKind = kind;
    column.m_key = wxString::FromUTF8(GetExportFrameColumnName(kind));
    return column;
}

// The parameter's information: the selection's, else the log's, else a record of the unique id
// alone with precisions 6.
ObdiiPidInfoRecord ParameterInfo(const PString &uniqueId)
{
    ObdiiPidInfoRecord info{};
    if (FindLogPidInfo(uniqueId, info))
        return info;
    // The failed lookup had the record by reference, so it is zeroed again before the few known
    // fields are set. The units stay empty and therefore equal, which gives such a parameter one
    // value column besides its time stamp.
    info = ObdiiPidInfoRecord{};
    SetLogPidInfoField(info.UniqueId, uniqueId);
    info.EnglishPrecision = kDefaultPrecision;
    info.MetricPrecision = kDefaultPrecision;
    return info;
}

// Null while there is no page host, so callers have to check.
LogFileController *Controller()
{
    PageHost *frame = GetPageHost();
    return frame ? &frame->GetLogFileController() : nullptr;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(LogFileExportDialog, wxDialog);

// The two style check boxes have no handler here: they do not affect the preview and are read when
// a template is saved or an export runs. Close carries wxID_CANCEL, which wxDialog handles itself.
wxBEGIN_EVENT_TABLE(LogFileExportDialog, wxDialog)
    EVT_CHECKLISTBOX(LogFileExportDialog::kSpecialRowListId, LogFileExportDialog::OnSpecialRowToggled)
    EVT_CHECKLISTBOX(LogFileExportDialog::kParameterListId, LogFileExportDialog::OnParameterToggled)
    EVT_BUTTON(LogFileExportDialog::kSelectAllId, LogFileExportDialog::OnSelectAll)
    EVT_BUTTON(LogFileExportDialog::kClearAllId, LogFileExportDialog::OnClearAll)
    EVT_BUTTON(LogFileExportDialog::kLoadTemplateId, LogFileExportDialog::OnLoadTemplate)
    EVT_BUTTON(LogFileExportDialog::kSaveTemplateId, LogFileExportDialog::OnSaveTemplate)
    EVT_BUTTON(LogFileExportDialog::kExportId, LogFileExportDialog::OnExport)
wxEND_EVENT_TABLE()

LogFileExportDialog::LogFileExportDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                                         const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, caption, position, size, style);
}

// The order matters: the table needs the grid, FillParameterList needs the table, the ticks need
// filled lists, and FitToContent measures the grid after UpdatePreview has given it its rows and
// columns.
bool LogFileExportDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                 const wxPoint &position, const wxSize &size, long style)
{
    if (!wxDialog::Create(parent, id, caption, position, size, style, wxS("dialog")))
        return false;
    CreateControls();
    CreatePreviewTable();
    FillSpecialRowList();
    FillParameterList();
    // The stored format: its special rows, every column, every field quoted with its comma.
    for (unsigned item = 0; item < kExportRowKindCount && item < m_specialRows->GetCount(); ++item)
        m_specialRows->Check(item, true);
    CheckAll(m_parameters, true);
    UpdatePreview();
    FitToContent();
    Centre(wxBOTH);
    return true;
}

void LogFileExportDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto *upper = new wxBoxSizer(wxHORIZONTAL);
    top->Add(upper, 1, wxEXPAND | wxALL, kBorder);

    // The lists take the width of their rows, the preview the rest: shared out by proportion,
    // long parameter names would ask three times their width for the preview as well.
    auto *left = new wxBoxSizer(wxVERTICAL);
    upper->Add(left, 0, wxEXPAND | wxALL, kBorder);
    left->Add(new wxStaticText(this, kStaticId, _("Special Rows:")), 0, wxALL, kBorder);
    m_specialRows = new wxCheckListBox(this, kSpecialRowListId, wxDefaultPosition,
                                       wxSize(-1, kSpecialRowListHeight), 0, nullptr, wxLB_SINGLE);
    // Every special row shows, and six parameters at least.
    FitListBoxToRows(m_specialRows, kExportRowAllKindCount);
    left->Add(m_specialRows, 0, wxEXPAND | wxALL, kBorder);
    left->Add(new wxStaticText(this, kStaticId, _("Parameter List:")), 0, wxALL, kBorder);
    m_parameters = new wxCheckListBox(this, kParameterListId, wxDefaultPosition,
                                      wxSize(-1, kSpecialRowListHeight), 0, nullptr, wxLB_SINGLE);
    m_parameters->SetMinSize(wxSize(-1, kSpecialRowListHeight));
    FitListBoxToRows(m_parameters, kParameterRowsShown);
    // Bound to each list directly because key events, unlike command events, do not travel up to
    // the dialog's event table.
    for (wxCheckListBox *list : {m_specialRows, m_parameters})
        list->Bind(wxEVT_KEY_DOWN, [this, list](wxKeyEvent &event) { OnListKey(*list, event); });
    left->Add(m_parameters, 1, wxEXPAND | wxALL, kBorder);
    auto *selection = new wxBoxSizer(wxHORIZONTAL);
    left->Add(selection, 0, wxALL, 0);
    selection->Add(new wxButton(this, kSelectAllId, _("Select All")), 0, wxALL, kBorder);
    selection->Add(new wxButton(this, kClearAllId, _("Clear All")), 0, wxALL, kBorder);
    // Both boxes start ticked, which matches the stored format; GetFieldStyle reads them and
    // CheckItems sets them from a template.
    m_quoteNumbers = new wxCheckBox(this, wxID_ANY, _("&Quote numbers"));
    m_quoteNumbers->SetValue(true);
    left->Add(m_quoteNumbers, 0, wxALL, kBorder);
    m_commaAfterLastField = new wxCheckBox(this, wxID_ANY, _("Comma after the &last field"));
    m_commaAfterLastField->SetValue(true);
    left->Add(m_commaAfterLastField, 0, wxALL, kBorder);

    auto *right = new wxBoxSizer(wxVERTICAL);
    upper->Add(right, 1, wxEXPAND | wxALL, kBorder);
    right->Add(new wxStaticText(this, kStaticId, _("Preview:")), 0, wxALL, kBorder);
    m_grid = new wxGrid(this, kPreviewGridId, wxDefaultPosition, wxSize(400, 200),
                        wxSUNKEN_BORDER | wxHSCROLL | wxVSCROLL);
    right->Add(m_grid, 1, wxEXPAND | wxALL, kBorder);

    auto *bottom = new wxBoxSizer(wxHORIZONTAL);
    top->Add(bottom, 0, wxEXPAND | wxALL, kBorder);
    bottom->Add(new wxButton(this, kLoadTemplateId, _("Load Template")), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    bottom->Add(new wxButton(this, kSaveTemplateId, _("Save &Template")), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    bottom->AddStretchSpacer();
    // Close and Export in the desktop's own order.
    auto *answers = new wxStdDialogButtonSizer;
    // kExportId is not one of the standard ids that AddButton sorts by, so Export is named as the
    // affirmative button; wxID_CANCEL is recognised. Nothing is placed until Realize runs.
    answers->SetAffirmativeButton(new wxButton(this, kExportId, _("&Export")));
    answers->AddButton(new wxButton(this, wxID_CANCEL, _("&Close")));
    answers->Realize();
    bottom->Add(answers, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
}

// Grows the smallest size that holds everything by what the preview still lacks, then limits it.
// With a work area of 1920 by 1040 the limit is 1440 by 780: a 900 by 600 dialog whose preview
// wants 1100 by 500 more would be 2000 by 1100 and becomes 1440 by 780. If the minimum height were
// 850, the height would go back up to 850, and only the work area itself may cut below the
// minimum.
void LogFileExportDialog::FitToContent()
{
    if (!GetSizer())
        return;
    // The lists and buttons whole, and as much of the preview as fits in three quarters of the
    // screen's work area; never more than the work area, so Export and Close stay in reach.
    GetSizer()->SetSizeHints(this);
    wxSize size = GetSize();
    const wxSize preview = m_grid->GetBestSize() - m_grid->GetMinSize();
    size.IncBy(wxSize(std::max(0, preview.x), std::max(0, preview.y)));
    // The parent decides the display because the dialog is centred only after this call. A window
    // on no display falls back to the first one.
    int display = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    // An empty work area would shrink the dialog to nothing, so the limits are skipped then.
    if (!area.IsEmpty()) {
        size.DecTo(wxSize(area.width * 3 / 4, area.height * 3 / 4));
        size.IncTo(GetMinSize());
        size.DecTo(area.GetSize());
    }
    SetSize(size);
    Layout();
}

void LogFileExportDialog::OnListKey(wxCheckListBox &list, wxKeyEvent &event)
{
    // Down and Up walk the list, Space checks or clears the row under the cursor like a click.
    const int count = static_cast<int>(list.GetCount());
    const int selected = list.GetSelection();
    switch (event.GetKeyCode()) {
    case WXK_DOWN:
    case WXK_UP: {
        if (count == 0)
            return;
        const int step = event.GetKeyCode() == WXK_DOWN ? 1 : -1;
        // With no row selected, either key starts at row 0. At the ends the selection stays put:
        // in a list of 6 with row 5 selected, Down gives clamp(6, 0, 5) = 5.
        const int next = selected == wxNOT_FOUND ? 0 : std::clamp(selected + step, 0, count - 1);
        list.SetSelection(next);
        list.EnsureVisible(next);
        return;
    }
    case WXK_SPACE: {
        if (selected == wxNOT_FOUND)
            return;
        const unsigned item = static_cast<unsigned>(selected);
        list.Check(item, !list.IsChecked(item));
        // Check sends no event, so one is built with the list's id and the row, as a click would
        // send. It reaches the dialog's event table and so OnSpecialRowToggled or
        // OnParameterToggled, which refresh the preview.
        wxCommandEvent toggled(wxEVT_CHECKLISTBOX, list.GetId());
        toggled.SetEventObject(&list);
        toggled.SetInt(selected);
        list.GetEventHandler()->ProcessEvent(toggled);
        return;
    }
    default:
        // Other keys go on to the control. The keys handled above are not skipped, or the control
        // could act on them a second time.
        event.Skip();
    }
}

void LogFileExportDialog::CreatePreviewTable()
{
    m_table = new LogFileExportGridTable();
    // The true makes the grid own the table and delete it, so m_table is a plain pointer that is
    // valid as long as the grid is and must not be deleted here.
    m_grid->SetTable(m_table, true, wxGrid::wxGridSelectCells);
    m_grid->EnableEditing(false);
    int width = 0;
    int height = 0;
    const wxFont font = m_grid->GetDefaultCellFont();
    // Only the height is used: rows and column labels are one line of the cell font plus 4 pixels.
    // Row labels get no width, so the ones UpdatePreview sets are not visible.
    m_grid->GetTextExtent(wxS("0000"), &width, &height, nullptr, nullptr, &font);
    m_grid->SetDefaultRowSize(height + 4, true);
    m_grid->SetColLabelSize(height + 4);
    m_grid->SetRowLabelSize(0);
    m_grid->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
}

// The list shows the translated text and carries the key as client data, which the list then owns.
// The items must stay in the order of kSpecialRowKeys, because UpdatePreview passes the item index
// on as the row kind.
void LogFileExportDialog::FillSpecialRowList()
{
    for (const char *key : kSpecialRowKeys)
        m_specialRows->Append(wxGetTranslation(key), new wxStringClientData(wxString::FromUTF8(key)));
}

// Builds the column array first, then one list item per column, then hands the array to the table.
// It appends without clearing, so it is meant for an empty list; a second call would break the
// match between items and columns.
void LogFileExportDialog::FillParameterList()
{
    LogFileExportColumnArray columns;
    for (int32_t kind = 0; kind < kExportFrameColumnKindCount; ++kind)
        columns.push_back(FrameColumn(kind));
    // Only what the last frame holds is offered.
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    // Without the test, an empty log would make the unsigned subtraction wrap to 4294967295.
    const uint32_t reference = frames > 0 ? frames - 1 : 0;
    const uint32_t values = CurrentLogFile::GetFramePidValueCount(reference);
    for (uint32_t i = 0; i < values; ++i) {
        ObdiiPidValue value;
        // A value that cannot be read gets no columns at all, so no gap arises between list and
        // table.
        if (!CurrentLogFile::GetFramePidValueByIndex(reference, i, value))
            continue;
        const ObdiiPidInfoRecord info = ParameterInfo(value.m_uniqueId);
        const wxString uniqueId = LogPidInfoField(info.UniqueId).ToWxString();
        const wxString english = LogPidInfoField(info.EnglishUnits).ToWxString();
        const wxString metric = LogPidInfoField(info.MetricUnits).ToWxString();
        // One object serves for up to three columns, since push_back copies it as it stands. A
        // parameter SPEED with units mph and km/h gives its time stamp, SPEED.mph and SPEED.km/h.
        LogFileExportColumn column;
        column.m_pidInfo = info;
        column.m_timestamp = true;
        column.m_key = uniqueId + wxS(".") + wxString::FromUTF8(kExportTimestampText);
        columns.push_back(column);
        column.m_timestamp = false;
        column.m_english = true;
        column.m_key = uniqueId + wxS(".") + english;
        columns.push_back(column);
        // Units that differ only in case count as equal, so a parameter in rpm both ways gets just
        // its English column. This also avoids two columns with the same key.
        if (!english.IsSameAs(metric, false)) {
            column.m_english = false;
            column.m_key = uniqueId + wxS(".") + metric;
            columns.push_back(column);
        }
    }
    for (const LogFileExportColumn &column : columns) {
        // Only the label is translated. A value column shows its key unchanged, as it consists of
        // the id and the unit.
        wxString text;
        if (column.m_frameColumn)
            text = wxGetTranslation(GetExportFrameColumnName(column.m_frameColumnKind));
        else if (column.m_timestamp)
            text = LogPidInfoField(column.m_pidInfo.UniqueId).ToWxString() + wxS(".") +
                   wxGetTranslation(kExportTimestampText);
        else
            text = column.m_key;
        m_parameters->Append(text);
    }
    m_table->SetColumns(columns);
}

// Sends no events and leaves the preview as it was; callers follow it with UpdatePreview.
void LogFileExportDialog::CheckAll(wxCheckListBox *list, bool checked)
{
    for (unsigned item = 0; item < list->GetCount(); ++item)
        list->Check(item, checked);
}

// Rebuilds the grid from nothing rather than tracking which tick changed. Freeze and BeginBatch
// hold back painting until the table knows both the row kinds and the selected columns, so no
// half-built state is drawn.
void LogFileExportDialog::UpdatePreview()
{
    if (!m_grid || !m_table)
        return;
    m_grid->Freeze();
    m_grid->BeginBatch();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    if (m_grid->GetNumberCols() > 0)
        m_grid->DeleteCols(0, m_grid->GetNumberCols());

    // The count before Add is the index of the row just appended. With items 0 and 3 ticked, grid
    // rows 0 and 1 stand for kinds 0 and 3.
    PArrayUint32 kinds;
    for (unsigned item = 0; item < m_specialRows->GetCount(); ++item) {
        if (!m_specialRows->IsChecked(item))
            continue;
        m_grid->AppendRows(1);
        m_grid->SetRowLabelValue(static_cast<int>(kinds.GetCount()), m_specialRows->GetString(item));
        kinds.Add(item);
    }
    m_table->SetSpecialRowKinds(kinds);

    // Column labels are measured in bold, the way wxGrid draws them by default; the regular font
    // would give widths that cut them off.
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.MakeBold();
    // Maps grid columns to the table's columns: with items 1 and 4 ticked, grid column 0 shows
    // column 1 and grid column 1 shows column 4.
    PArrayUint32 selected;
    for (unsigned item = 0; item < m_parameters->GetCount(); ++item) {
        if (!m_parameters->IsChecked(item))
            continue;
        m_grid->AppendCols(1);
        const int column = static_cast<int>(selected.GetCount());
        const wxString text = m_parameters->GetString(item);
        m_grid->SetColLabelValue(column, text);
        int width = 0;
        int height = 0;
        m_grid->GetTextExtent(text, &width, &height, nullptr, nullptr, &bold);
        m_grid->SetColSize(column, width + 10);
        selected.Add(item);
    }
    m_table->SetSelectedColumns(selected);
    m_grid->EndBatch();
    m_grid->Thaw();
    m_grid->Refresh();
}

void LogFileExportDialog::OnSpecialRowToggled(wxCommandEvent &)
{
    UpdatePreview();
}

void LogFileExportDialog::OnParameterToggled(wxCommandEvent &)
{
    UpdatePreview();
}

void LogFileExportDialog::OnSelectAll(wxCommandEvent &)
{
    CheckAll(m_parameters, true);
    UpdatePreview();
}

void LogFileExportDialog::OnClearAll(wxCommandEvent &)
{
    CheckAll(m_parameters, false);
    UpdatePreview();
}

// --- Templates ---

CsvExportFieldStyle LogFileExportDialog::GetFieldStyle() const
{
    CsvExportFieldStyle style;
    style.quoteNumbers = m_quoteNumbers->GetValue();
    style.commaAfterLastField = m_commaAfterLastField->GetValue();
    return style;
}

// Special rows take their key from the list's client data, columns from the table at the same
// index. The visible texts are not used, since they change with the language. everyValueColumn is
// not set here, so the ticked columns are named one by one.
CsvExportTemplate LogFileExportDialog::GetCheckedItems() const
{
    CsvExportTemplate checked;
    checked.style = GetFieldStyle();
    for (unsigned item = 0; item < m_specialRows->GetCount(); ++item) {
        if (m_specialRows->IsChecked(item))
            checked.specialRows.emplace_back(KeyOf(m_specialRows, item));
    }
    const LogFileExportColumnArray &columns = m_table->GetColumns();
    for (size_t column = 0; column < columns.size(); ++column) {
        if (column < m_parameters->GetCount() && m_parameters->IsChecked(static_cast<unsigned>(column)))
            checked.columns.emplace_back(columns[column].m_key);
    }
    return checked;
}

// Replaces the whole selection: an item the template does not name is cleared, and both style
// boxes are set. The preview is left to the caller.
void LogFileExportDialog::CheckItems(const CsvExportTemplate &checked)
{
    // Keys match exactly; texts that match no item are passed over.
    std::unordered_set<std::u16string> rows;
    for (const PString &key : checked.specialRows)
        rows.insert(key.c_str());
    std::unordered_set<std::u16string> columns;
    for (const PString &key : checked.columns)
        columns.insert(key.c_str());
    for (unsigned item = 0; item < m_specialRows->GetCount(); ++item)
        m_specialRows->Check(item, rows.count(PString(KeyOf(m_specialRows, item)).c_str()) > 0);
    const LogFileExportColumnArray &keys = m_table->GetColumns();
    for (unsigned item = 0; item < m_parameters->GetCount(); ++item) {
        // An item without a column behind it has no key to match, so it is cleared.
        if (item >= keys.size()) {
            m_parameters->Check(item, false);
            continue;
        }
        const LogFileExportColumn &column = keys[item];
        // everyValueColumn covers English and metric values only; frame columns and time stamps
        // still need their key in the template.
        const bool valueColumn = !column.m_frameColumn && !column.m_timestamp;
        m_parameters->Check(item, (checked.everyValueColumn && valueColumn) ||
                                      columns.count(PString(column.m_key).c_str()) > 0);
    }
    m_quoteNumbers->SetValue(checked.style.quoteNumbers);
    m_commaAfterLastField->SetValue(checked.style.commaAfterLastField);
}

// Returns an empty string when no file was chosen, which the callers take as a cancel.
wxString LogFileExportDialog::ChooseFile(const wxString &title, const wxString &folder,
                                         const wxString &name, const wxString &wildcard, long style)
{
    wxFileDialog dialog(this, title, folder, name, wildcard, style, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path))
        return wxString();
    return path;
}

void LogFileExportDialog::OnSaveTemplate(wxCommandEvent &)
{
    const wxString path = ChooseFile(_("Save Template"), wxString(), wxString(),
                                     wxGetTranslation(kTemplateWildcard),
                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty())
        return;
    bool saved = false;
    {
        // The inner block ends the busy cursor before an error box can open.
        wxBusyCursor busy;
        saved = SaveCsvExportTemplate(PString(path), GetCheckedItems());
    }
    if (!saved)
        ShowError(_("Error saving log file export template!"), this);
}

void LogFileExportDialog::OnLoadTemplate(wxCommandEvent &)
{
    const wxString path = ChooseFile(_("Load Template"), wxString(), wxString(),
                                     wxGetTranslation(kTemplateWildcard),
                                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    CsvExportTemplate checked;
    bool loaded = false;
    {
        wxBusyCursor busy;
        // The ticks change only after a successful load, so a failed one leaves the selection and
        // the preview as they were.
        loaded = LoadCsvExportTemplate(PString(path), checked);
        if (loaded)
            CheckItems(checked);
    }
    if (!loaded) {
        ShowError(_("Error loading log file export template!"), this);
        return;
    }
    UpdatePreview();
}

// --- Export ---

wxString LogFileExportDialog::GetDefaultExportName()
{
    LogFileController *controller = Controller();
    if (!controller)
        return wxString();
    wxString name = controller->GetFileName().ToWxString();
    if (name.empty())
        return wxString();
    // A log from a file proposes its own base name, not its folders made part of the name.
    if (!controller->IsInDatabase())
        name = wxFileName(name).GetFullName();
    // The ending is compared in lower case, so .LGF goes too. A name that was nothing but the
    // ending is empty now and gets no .csv.
    if (name.Lower().EndsWith(wxS(".lgf")))
        name.Truncate(name.length() - 4);
    if (!name.empty())
        name += wxS(".csv");
    return MakeSafeFileName(PString(name)).ToWxString();
}

CsvExportResult LogFileExportDialog::ExportToPath(const wxString &path)
{
    // The Yield below can deliver another request while rows are being written; it is turned away
    // as cancelled, without a message.
    if (m_exporting)
        return CsvExportResult::kCancelled;
    m_exporting = true;
    CsvExportResult result = CsvExportResult::kOk;
    {
        const int rows = m_grid->GetNumberRows();
        // The inner block ends this context before any message box below opens.
        StatusDialogContext scope(Tr("Exporting Logged Data"), rows, 0, true);
        wxStopWatch sinceDispatch;
        bool dispatched = false;
        // The first row dispatches too, so a Cancel already waiting is seen at once.
        auto progress = [&](int row) {
            // Dispatching for every row would slow a long export. With rows of 1 ms, row 0
            // dispatches and then about every hundredth, so a Cancel is noticed after roughly 100
            // ms.
            if (!dispatched || sinceDispatch.Time() >= kDispatchIntervalMs) {
                dispatched = true;
                scope.SetPosition(row);
                if (wxTheApp)
                    wxTheApp->Yield(true);
                // Restarted after the Yield, so the time spent in event handlers does not count
                // towards the next interval.
                sinceDispatch.Start();
            }
            return !scope.IsCancelRequested();
        };
        // The table writes the cells the grid shows, a frame row at a time, in the stored format;
        // another style rewrites each row's fields after it.
        const CsvExportFieldStyle style = GetFieldStyle();
        // The style was read once and is captured by value, so a box toggled during the run cannot
        // give one file two styles.
        result = WriteCsvExportRows(
            PString(path), rows,
            [this, style](int row, std::string &out) {
                // The buffer may already hold earlier rows. If it has 500 bytes, this row starts
                // at 500, and only the fields from there on are restyled.
                const size_t start = out.size();
                m_table->AppendCsvRow(row, out);
                RestyleCsvExportRow(out, start, style);
            },
            progress);
    }
    m_exporting = false;
    // Failures get a box and a cancel only a log line. Success is silent here; OnExport reports it
    // from the returned result.
    switch (result) {
    case CsvExportResult::kOpenFailed:
        ShowError(_("Failed to open output file!"), this);
        break;
    case CsvExportResult::kWriteFailed:
        ShowError(_("Failed to write output file!"), this);
        break;
    case CsvExportResult::kCancelled:
        LogInfo(u"%s", Tr("Export cancelled.").GetData());
        break;
    case CsvExportResult::kOk:
        break;
    }
    return result;
}

void LogFileExportDialog::OnExport(wxCommandEvent &)
{
    // Tested here as well as in ExportToPath, so that no file dialog opens while an export runs.
    if (m_exporting)
        return;
    GlobalSettings *settings = GetGlobalSettings();
    wxString folder = settings ? settings->GetDefaultExportDirectory().ToWxString() : wxString();
    // The home folder serves when there are no settings or no export folder is stored yet.
    if (folder.empty())
        folder = wxGetHomeDir();
    const wxString path = ChooseFile(_("Export Logged Data"), folder, GetDefaultExportName(),
                                     wxGetTranslation(kCsvWildcard),
                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty())
        return;
    const wxString separator = PString(GetPathSeparator()).ToWxString();
    // Everything before the last separator is remembered, so /data/out/trip.csv stores /data/out.
    // This happens before the export, so the folder is kept even if writing fails or is cancelled.
    const size_t last = path.rfind(separator);
    if (settings && last != wxString::npos)
        settings->SetDefaultExportDirectory(PString(path.Left(last)).GetData());
    if (ExportToPath(path) == CsvExportResult::kOk)
        ShowExportDone(path, m_grid->GetNumberRows());
}

void LogFileExportDialog::ShowExportDone(const wxString &path, int rows)
{
    // The grid's rows are the special rows plus one per frame: 1203 rows with 1200 frames leave 3
    // header rows. The singular or plural text is chosen by the total.
    const int headerRows = rows - static_cast<int>(m_table->GetFrameCount());
    const wxString text =
        wxString::Format(wxPLURAL("Exported %d row to:", "Exported %d rows to:", rows), rows) +
        wxS("\n") + path + wxS("\n\n") +
        wxString::Format(_("Header rows: %d, frames: %u."), headerRows, m_table->GetFrameCount());
    wxMessageBox(text, _("Export Logged Data"), wxOK | wxICON_INFORMATION | wxCENTRE, this);
}
