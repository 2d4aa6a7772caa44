/*
 * Shows the fleet database's log files in a list, filtered by vehicle, and lets the user load,
 * rename, delete, import and export them. RefreshList is the centre: it asks the database for the
 * keys the filter allows, builds one row per readable log and sets the count, size and notes;
 * filter changes and steps that change the database end in it. The buttons act on keys taken from
 * the selected rows, where -1 means no single log. Update events enable the controls and keep the
 * notes in step with the selection. An import shares its status scope with a progress callback
 * through a member that is set only while it runs.
 */
#include "brevik/logs/logfilemanagerdialog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "base/files/filereadcheck.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilereadall.h"
#include "base/files/pfilestdio.h"
#include "base/files/safesave.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/logs/logfilemanagerlist.h"
#include "brevik/pages/contentfit.h"
#include "brevik/pages/pagehost.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfilebase.h"
#include "obdii/logfile/logfileversion4.h"

namespace {

// Shared by the captions and values that no event table entry names; a control that needs its own
// events or enabling must have its own id.
constexpr int kStaticId = 5105;
constexpr int kBorder = 5;
// Added on both sides of a measured text: a title 150 pixels wide asks for a column of 166.
constexpr int kTextPadding = 8;
// These indexes must match the order in which AddColumns inserts the columns, as the width fitting
// addresses the columns by them.
constexpr int kNameColumn = 0;
constexpr int kVehicleColumn = 1;
// The largest log file an import takes into memory (the database's own limit of a value).
constexpr uint64_t kImportLimit = 1000000000ull;

// Callers that need a raw pointer take GetData() of the result inside the same call: the temporary
// string lives only to the end of that full expression.
PString Tr(const char *text)
{
    return PString(wxGetTranslation(text));
}

// Can be null, so the loading methods test it before they use it.
PageHost *MainWindow()
{
    return GetPageHost();
}

// A failed step is reported twice: the console line with its result, the box without it.
void ReportFailure(const char *line, const char *box, uint32_t result, const wxString &caption,
                   wxWindow *parent)
{
    // The line is a format string that gets the result as its one argument, so a translation must
    // keep its single %u. The box text is shown as it is and must hold no placeholder.
    LogError(Tr(line).GetData(), static_cast<unsigned>(result));
    wxMessageBox(wxGetTranslation(box), caption, wxOK | wxICON_ERROR | wxCENTRE, parent);
}

// Writes the bytes beside the target and renames them over it: a failed export keeps the old
// file and leaves no partial one.
// False with the system's error (errno, 0 when it gave none) when any step fails; the old file
// then stands as it was.
bool WriteFileSafely(const wxString &path, const unsigned char *data, uint64_t size,
                     int &systemError)
{
    systemError = 0;
    // Takes errno at the moment of the failure, before another call can change it, and returns
    // false so that a failing step can return it directly.
    const auto failed = [&systemError] {
        systemError = errno;
        return false;
    };
    PSafeSave save;
    PFileStdio file;
    FILE *stream = nullptr;
    // Cleared first, so an error left by earlier, unrelated work is not reported as the cause of
    // this failure.
    errno = 0;
    if (save.Begin(PString(path), PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS)
        return failed();
    // Until Attach succeeds the stream does not belong to file, so this branch closes it by hand.
    // The error is recorded before fclose, which may itself set errno.
    if (file.Attach(stream) != PFILE_SUCCESS) {
        failed();
        std::fclose(stream);
        return false;
    }
    uint64_t written = 0;
    // Write takes a 32-bit length, so the bytes go out in pieces of at most 1 GiB: 2.5 GiB is
    // written as 1, 1 and 0.5 GiB. A size of 0 skips the loop and still commits an empty file. A
    // short write counts as a failure even when Write reports success.
    while (written < size) {
        const uint64_t left = size - written;
        const auto chunk = static_cast<uint32_t>(left > (1u << 30) ? (1u << 30) : left);
        uint32_t done = 0;
        if (file.Write(data + written, chunk, done) != PFILE_SUCCESS || done != chunk)
            return failed();
        written += chunk;
    }
    // The order matters: Flush hands the buffered bytes to the system before Sync asks for them to
    // reach the disk. Syncing first would leave the buffered tail out.
    if (file.Flush() != PFILE_SUCCESS || save.Sync() != PFILE_SUCCESS)
        return failed();
    // The file is closed before the commit puts it in the target's place: closing can still report
    // a write error, and some systems refuse to rename an open file.
    if (file.Close() != PFILE_SUCCESS || save.Commit() != PFILE_SUCCESS)
        return failed();
    return true;
}

// A plain function, as the log reader takes a function pointer and an untyped argument. The
// argument must be the LogFileManagerDialog itself, which OnImport passes as this. Gives 0 once
// the user has asked to cancel, 1 otherwise.
int ImportProgress(double percent, void *dialog)
{
    return static_cast<LogFileManagerDialog *>(dialog)->ImportProgressCallback(percent) ? 1 : 0;
}

} // namespace

// Lets wxWidgets make the dialog by its class name, which needs a default constructor; an object
// made that way still needs Create.
wxIMPLEMENT_DYNAMIC_CLASS(LogFileManagerDialog, wxDialog);

// Radio buttons and the vehicle choice all lead to one handler that rebuilds the list, and the
// three selection events to one that rereads the notes. The update entries are asked again and
// again while the program is idle, so their handlers must stay cheap.
wxBEGIN_EVENT_TABLE(LogFileManagerDialog, wxDialog)
    EVT_LIST_ITEM_SELECTED(LogFileManagerDialog::kListId, LogFileManagerDialog::OnListSelectionChanged)
    EVT_LIST_ITEM_DESELECTED(LogFileManagerDialog::kListId, LogFileManagerDialog::OnListSelectionChanged)
    EVT_LIST_ITEM_FOCUSED(LogFileManagerDialog::kListId, LogFileManagerDialog::OnListSelectionChanged)
    EVT_LIST_ITEM_ACTIVATED(LogFileManagerDialog::kListId, LogFileManagerDialog::OnListItemActivated)
    EVT_RADIOBUTTON(LogFileManagerDialog::kCurrentVehicleId, LogFileManagerDialog::OnFilterChanged)
    EVT_RADIOBUTTON(LogFileManagerDialog::kAllVehiclesId, LogFileManagerDialog::OnFilterChanged)
    EVT_RADIOBUTTON(LogFileManagerDialog::kSpecificVehicleId, LogFileManagerDialog::OnFilterChanged)
    EVT_COMBOBOX(LogFileManagerDialog::kVehicleChoiceId, LogFileManagerDialog::OnFilterChanged)
    EVT_BUTTON(LogFileManagerDialog::kLoadId, LogFileManagerDialog::OnLoad)
    EVT_BUTTON(LogFileManagerDialog::kLoadFromFileId, LogFileManagerDialog::OnLoadFromFile)
    EVT_BUTTON(LogFileManagerDialog::kRenameId, LogFileManagerDialog::OnRename)
    EVT_BUTTON(LogFileManagerDialog::kDeleteId, LogFileManagerDialog::OnDelete)
    EVT_BUTTON(LogFileManagerDialog::kImportId, LogFileManagerDialog::OnImport)
    EVT_BUTTON(LogFileManagerDialog::kExportId, LogFileManagerDialog::OnExport)
    EVT_UPDATE_UI(LogFileManagerDialog::kVehicleChoiceId, LogFileManagerDialog::OnUpdateSpecific)
    EVT_UPDATE_UI(LogFileManagerDialog::kVehicleLabelId, LogFileManagerDialog::OnUpdateSpecific)
    EVT_UPDATE_UI(LogFileManagerDialog::kLoadId, LogFileManagerDialog::OnUpdateSingle)
    EVT_UPDATE_UI(LogFileManagerDialog::kRenameId, LogFileManagerDialog::OnUpdateSingle)
    EVT_UPDATE_UI(LogFileManagerDialog::kExportId, LogFileManagerDialog::OnUpdateSingle)
    EVT_UPDATE_UI(LogFileManagerDialog::kDeleteId, LogFileManagerDialog::OnUpdateAny)
    EVT_UPDATE_UI(LogFileManagerDialog::kNotesId, LogFileManagerDialog::OnUpdateNotes)
wxEND_EVENT_TABLE()

LogFileManagerDialog::LogFileManagerDialog(wxWindow *parent, wxWindowID id,
                                           const wxString &caption, const wxPoint &position,
                                           const wxSize &size, long style)
{
    // Init comes first because Create runs methods that test these pointers. Create's result is
    // dropped here; a caller that must know of a failure uses the two-step way.
    Init();
    Create(parent, id, caption, position, size, style);
}

LogFileManagerDialog::~LogFileManagerDialog() = default;

void LogFileManagerDialog::Init()
{
    m_list = nullptr;
    m_notes = nullptr;
    m_currentVehicle = nullptr;
    m_allVehicles = nullptr;
    m_specificVehicle = nullptr;
    m_vehicleChoice = nullptr;
    m_countValue = nullptr;
    m_sizeValue = nullptr;
    m_importScope = nullptr;
    // -1 is no position the progress can have, so the first report, even 0, is passed on.
    m_importProgress = -1;
    m_notesKey = -1;
}

bool LogFileManagerDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                  const wxPoint &position, const wxSize &size, long style)
{
    if (!wxDialog::Create(parent, id, caption, position, size, style, wxS("dialog")))
        return false;
    // The order counts: the controls must exist before the columns and the vehicle choice are
    // filled, and FitToContent measures the titles in that choice. The list is read last, when the
    // radio buttons already hold the starting filter.
    CreateControls();
    wxBusyCursor busy;
    AddColumns();
    FillVehicleChoice();
    FitToContent();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    RefreshList();
    ShowSelectedNotes();
    return true;
}

void LogFileManagerDialog::FitToContent()
{
    // Every column shows whole: the vehicle column takes the longest title any row can show
    // (the combo box holds every vehicle's), so no filter cuts or widens it later. The list's
    // rows are never measured one by one.
    int widestTitle = m_list->GetTextExtent(_("Invalid Vehicle")).x;
    for (unsigned int i = 0; i < m_vehicleChoice->GetCount(); ++i)
        widestTitle = std::max(widestTitle, m_list->GetTextExtent(m_vehicleChoice->GetString(i)).x);
    // Only ever widens: with the column at 170 pixels, a widest title of 140 asks for 156 and
    // changes nothing, while one of 200 sets 216.
    if (widestTitle + 2 * kTextPadding > m_list->GetColumnWidth(kVehicleColumn))
        m_list->SetColumnWidth(kVehicleColumn, widestTitle + 2 * kTextPadding);
    FitListToColumns(m_list, wxSize(600, 300));
    // The vehicle choice shows the longest vehicle title.
    int widest = 0;
    // Measured again rather than reusing widestTitle, since the combo box may have another font
    // than the list.
    for (unsigned int i = 0; i < m_vehicleChoice->GetCount(); ++i)
        widest = std::max(widest, TextWidthIn(m_vehicleChoice, m_vehicleChoice->GetString(i)));
    constexpr int kChoiceButtonAndMargins = 60;
    // With the 60 pixels for button and margins, a widest title of 120 keeps the minimum of 200,
    // and one of 180 gives 240.
    m_vehicleChoice->SetMinSize(wxSize(std::max(200, widest + kChoiceButtonAndMargins), -1));
}

// Default names differ only at their ends (the vehicle, then the day and time): the name
// column grows to the longest name shown, up to half the screen, and never shrinks while the
// dialog is open, so switching the filter does not move the other columns about.
void LogFileManagerDialog::FitNameColumn(const std::vector<LogFileManagerRow> &rows)
{
    int widest = 0;
    for (const LogFileManagerRow &row : rows)
        widest = std::max(widest, m_list->GetTextExtent(row.name).x);
    // On a screen 1920 pixels wide the limit is 960, so a widest name of 300 asks for 316 and one
    // of 1200 is held at 960. The lower bound of 220 is the column's starting width.
    const int limit = std::max(220, wxGetDisplaySize().GetWidth() / 2);
    const int wanted = std::min(limit, widest + 2 * kTextPadding);
    // Covers an empty list too: no rows ask for 16 pixels, so the width stays.
    if (wanted <= m_list->GetColumnWidth(kNameColumn))
        return;
    // A wider column changes the list's needed size, so the list is fitted again and then the
    // dialog's size limits are taken anew from the sizer.
    m_list->SetColumnWidth(kNameColumn, wanted);
    FitListToColumns(m_list, wxSize(600, 300));
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
}

void LogFileManagerDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(top);

    auto *left = new wxBoxSizer(wxVERTICAL);
    top->Add(left, 1, wxEXPAND | wxALL, kBorder);
    m_list = new LogFileManagerList(this, kListId, wxDefaultPosition, wxSize(600, 300),
                                    wxLC_HRULES | wxLC_VRULES);
    left->Add(m_list, 1, wxEXPAND | wxALL, kBorder);

    auto *lower = new wxBoxSizer(wxHORIZONTAL);
    left->Add(lower, 0, wxEXPAND | wxALL, kBorder);
    auto *notesColumn = new wxBoxSizer(wxVERTICAL);
    lower->Add(notesColumn, 1, wxEXPAND | wxALL, kBorder);
    notesColumn->Add(new wxStaticText(this, kStaticId, _("Log File Notes/Comments:")), 0, wxALL,
                     kBorder);
    m_notes = new wxTextCtrl(this, kNotesId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxSUNKEN_BORDER);
    notesColumn->Add(m_notes, 1, wxEXPAND | wxALL, kBorder);

    auto *boxes = new wxBoxSizer(wxVERTICAL);
    lower->Add(boxes, 0, wxEXPAND | wxALL, kBorder);
    auto *filter = new wxStaticBoxSizer(wxVERTICAL, this, _("Filter Settings"));
    boxes->Add(filter, 0, wxEXPAND | wxALL, kBorder);
    // The controls in a static box are made as children of the box itself, not of the dialog.
    // Their command events still rise to the dialog, where the event table catches them.
    wxWindow *filterBox = filter->GetStaticBox();
    // wxRB_GROUP starts a new group, and the two radio buttons made after it without the flag join
    // it. Putting another radio button between them, or giving one the flag, would change which
    // ones exclude each other.
    m_currentVehicle = new wxRadioButton(filterBox, kCurrentVehicleId,
                                         _("Show log files from the &current vehicle"),
                                         wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // The filter the dialog opens with: the first RefreshList reads this button.
    m_currentVehicle->SetValue(true);
    filter->Add(m_currentVehicle, 0, wxALL, kBorder);
    m_allVehicles = new wxRadioButton(filterBox, kAllVehiclesId, _("Show log files from &all vehicles"));
    filter->Add(m_allVehicles, 0, wxALL, kBorder);
    m_specificVehicle = new wxRadioButton(filterBox, kSpecificVehicleId,
                                          _("Show log files from a &specific vehicle"));
    filter->Add(m_specificVehicle, 0, wxALL, kBorder);
    auto *vehicleRow = new wxBoxSizer(wxHORIZONTAL);
    filter->Add(vehicleRow, 0, wxEXPAND);
    vehicleRow->Add(new wxStaticText(filterBox, kVehicleLabelId, _("Vehicle:")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // wxCB_SORT orders the items by title, so an item's index says nothing of the order in which
    // the keys were read.
    m_vehicleChoice = new wxComboBox(filterBox, kVehicleChoiceId, wxEmptyString, wxDefaultPosition,
                                     wxSize(200, -1), 0, nullptr, wxCB_READONLY | wxCB_SORT);
    vehicleRow->Add(m_vehicleChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);

    auto *statistics = new wxStaticBoxSizer(wxVERTICAL, this, _("Log File Statistics"));
    boxes->Add(statistics, 0, wxEXPAND | wxALL, kBorder);
    wxWindow *statisticsBox = statistics->GetStaticBox();
    auto *grid = new wxFlexGridSizer(2, 0, 0);
    statistics->Add(grid, 0, wxEXPAND);
    grid->Add(new wxStaticText(statisticsBox, kStaticId, _("Log File Count:")), 0, wxALL, kBorder);
    // Room for a long count, so the box keeps its width when the number grows.
    m_countValue = new wxStaticText(statisticsBox, kStaticId, _("0 log files"));
    m_countValue->SetMinSize(wxSize(GetTextExtent(wxS("000000 log files")).x, -1));
    grid->Add(m_countValue, 0, wxALL, kBorder);
    grid->Add(new wxStaticText(statisticsBox, kStaticId, _("Total Size:")), 0, wxALL, kBorder);
    m_sizeValue = new wxStaticText(statisticsBox, kStaticId, _("0 MB"));
    m_sizeValue->SetMinSize(wxSize(GetTextExtent(wxS("000000.00 MB")).x, -1));
    grid->Add(m_sizeValue, 0, wxALL, kBorder);

    auto *buttons = new wxBoxSizer(wxVERTICAL);
    top->Add(buttons, 0, wxEXPAND | wxALL, kBorder);
    // wxTRANSLATE only marks the texts for the translation catalogue; the translation itself is
    // looked up in the loop, when the buttons are made. A new label needs the same mark to be
    // found for translating.
    const std::pair<int, const char *> actions[] = {
        {kLoadId, wxTRANSLATE("&Load")},
        {kLoadFromFileId, wxTRANSLATE("Load From &File")},
        {kRenameId, wxTRANSLATE("&Rename")},
        {kDeleteId, wxTRANSLATE("&Delete")},
        {kImportId, wxTRANSLATE("&Import Log File")},
        {kExportId, wxTRANSLATE("&Export Log File")},
    };
    for (const auto &action : actions)
        buttons->Add(new wxButton(this, action.first, wxGetTranslation(action.second)), 0,
                     wxEXPAND | wxALL, kBorder);
    buttons->AddStretchSpacer();
    // Close answers the dialog: through the desktop's button row, at its right.
    auto *answers = new wxStdDialogButtonSizer;
    // wxID_CANCEL gets wxDialog's own handling, so the button and the Escape key close the dialog
    // without an entry in the event table.
    answers->AddButton(new wxButton(this, wxID_CANCEL, _("&Close")));
    answers->Realize();
    buttons->Add(answers, 0, wxEXPAND | wxALL, kBorder);
}

void LogFileManagerDialog::AddColumns()
{
    // The widths are minimums: the time and size columns grow to their longest texts in the
    // list's font.
    const auto fit = [this](int width, const wxString &sample) {
        // If the sample measures 150 pixels, a minimum of 130 becomes 166; if it measures 100, the
        // 130 stands.
        return std::max(width, m_list->GetTextExtent(sample).x + 2 * kTextPadding);
    };
    m_list->InsertColumn(0, _("Name"), wxLIST_FORMAT_LEFT, 220);
    m_list->InsertColumn(1, _("Vehicle"), wxLIST_FORMAT_LEFT, 170);
    m_list->InsertColumn(2, _("Time"), wxLIST_FORMAT_LEFT, fit(130, wxS("May 00 0000 00:00 PM")));
    m_list->InsertColumn(3, _("Size"), wxLIST_FORMAT_RIGHT, fit(60, wxS("0000.00 MB")));
}

void LogFileManagerDialog::FillVehicleChoice()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager || !m_vehicleChoice)
        return;
    FleetDatabase &fleet = manager->GetFleetDatabase();
    // Taken with the same arguments as the titles appended below, because the selected vehicle is
    // found again by comparing these texts.
    const wxString selectedTitle =
        manager->GetVehicleTitle(manager->GetSelectedVehicleKey(), true).ToWxString();
    m_vehicleChoice->Clear();
    PArrayUint32 keys;
    // A failed read is treated as no vehicles, so a partly filled array is not shown.
    if (fleet.GetVehicleKeys(keys) != kFleetDbSuccess)
        keys.RemoveAll();
    for (uint32_t i = 0; i < keys.GetCount(); ++i) {
        const wxString title = manager->GetVehicleTitle(keys[i], true).ToWxString();
        // The key travels with its item as the client data pointer, so it stays with the title
        // when the sorting moves it. It is the number itself and points to nothing: it must not be
        // dereferenced or freed.
        m_vehicleChoice->Append(title, reinterpret_cast<void *>(static_cast<uintptr_t>(keys[i])));
    }
    if (m_vehicleChoice->GetCount() == 0)
        return;
    // The search runs after all items are in, when sorting can no longer shift the index. A title
    // that is not in the list selects the first vehicle.
    const int found = m_vehicleChoice->FindString(selectedTitle, true);
    m_vehicleChoice->SetSelection(found == wxNOT_FOUND ? 0 : found);
}

// The vehicle picked in the combo box, not the one selected in the program; that one comes from
// the vehicle manager's method of the same name. Without a selection, as with an empty choice, it
// gives kNoVehicleKey.
uint32_t LogFileManagerDialog::GetSelectedVehicleKey() const
{
    if (!m_vehicleChoice)
        return kNoVehicleKey;
    const int selection = m_vehicleChoice->GetSelection();
    if (selection == wxNOT_FOUND)
        return kNoVehicleKey;
    // Undoes the casts of FillVehicleChoice: the pointer's value is the key.
    return static_cast<uint32_t>(
        reinterpret_cast<uintptr_t>(m_vehicleChoice->GetClientData(static_cast<unsigned>(selection))));
}

// Reads everything anew from the database and replaces the rows, so row numbers taken before a
// call no longer stand for the same logs; keys do.
void LogFileManagerDialog::RefreshList()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager || !m_list)
        return;
    FleetDatabase &fleet = manager->GetFleetDatabase();
    PArrayUint32 keys;
    FleetDbResult found = kFleetDbSuccess;
    // The two vehicle filters ask the same question with different keys: the first with the
    // program's selected vehicle, the second with the one chosen in this dialog. Any other state
    // lists every log.
    if (m_currentVehicle->GetValue())
        found = fleet.GetVehicleLogFileKeys(manager->GetSelectedVehicleKey(), keys);
    else if (m_specificVehicle->GetValue())
        found = fleet.GetVehicleLogFileKeys(GetSelectedVehicleKey(), keys);
    else
        found = fleet.GetLogFileKeys(keys);
    if (found != kFleetDbSuccess)
        keys.RemoveAll();

    // One read of each log's description; the list makes its texts only for the rows it shows.
    std::vector<LogFileManagerRow> rows;
    rows.reserve(keys.GetCount());
    uint64_t total = 0;
    std::map<uint32_t, wxString> titles;
    for (uint32_t i = 0; i < keys.GetCount(); ++i) {
        uint32_t vehicleKey = kNoVehicleKey;
        PString name;
        PString comment;
        LogFileManagerRow row;
        // A log whose information cannot be read gets no row and adds nothing to the total, but
        // does not stop the others from being listed.
        if (fleet.GetLogFileInfo(keys[i], vehicleKey, name, row.time, comment, row.size) !=
            kFleetDbSuccess)
            continue;
        row.key = keys[i];
        row.name = name.ToWxString();
        // A vehicle's title takes several reads; logs of the same vehicle share them.
        auto title = titles.find(vehicleKey);
        if (title == titles.end())
            title = titles.emplace(vehicleKey, manager->GetVehicleTitle(vehicleKey, true).ToWxString())
                        .first;
        row.vehicle = title->second;
        total += row.size;
        rows.push_back(std::move(row));
    }
    // Measures the names while the rows are still here: the next line moves them into the list and
    // leaves this vector without them.
    FitNameColumn(rows);
    m_list->SetRows(std::move(rows));
    // The count is of the keys found, those whose information could not be read included.
    m_countValue->SetLabel(wxString::Format(_("%u log files"), keys.GetCount()));
    m_sizeValue->SetLabel(FormatLogFileSize(total));
    // New rows can change what is selected, so the notes are read again for the selection as it is
    // now.
    ShowSelectedNotes();
}

wxListCtrl *LogFileManagerDialog::GetList() const
{
    return m_list;
}

// -1 also stands for a missing list, so callers need to test only for a negative key.
int32_t LogFileManagerDialog::GetRowLogFileKey(long row) const
{
    return m_list ? m_list->GetRowKey(row) : -1;
}

int LogFileManagerDialog::SelectedCount() const
{
    return m_list ? m_list->GetSelectedItemCount() : 0;
}

// Gives a key only when exactly one row is selected; none and several both give -1, which the
// callers take as nothing to do.
int32_t LogFileManagerDialog::GetSelectedLogFileKey() const
{
    if (SelectedCount() != 1)
        return -1;
    // Starting from -1 makes the search include row 0.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return GetRowLogFileKey(row);
}

void LogFileManagerDialog::ShowSelectedNotes()
{
    if (!m_notes)
        return;
    const int32_t key = GetSelectedLogFileKey();
    // Remembered before the read and whatever its outcome. If it were set only on success,
    // OnUpdateNotes would see a difference at each idle update and ask the database again without
    // end.
    m_notesKey = key;
    VehicleManager *manager = GetVehicleManager();
    PString comment;
    if (key >= 0 && manager) {
        uint32_t vehicleKey = kNoVehicleKey;
        PString name;
        uint64_t time = 0;
        uint64_t size = 0;
        if (manager->GetFleetDatabase().GetLogFileInfo(static_cast<uint32_t>(key), vehicleKey, name,
                                                       time, comment, size) != kFleetDbSuccess)
            comment.Empty();
    }
    // ChangeValue, unlike SetValue, sends no text event for a change the user did not make.
    m_notes->ChangeValue(comment.ToWxString());
}

void LogFileManagerDialog::OnListSelectionChanged(wxListEvent &)
{
    ShowSelectedNotes();
}

void LogFileManagerDialog::OnFilterChanged(wxCommandEvent &)
{
    RefreshList();
}

// The common end of the Load button and of activating a row. A negative key, from no or several
// selected rows, does nothing.
void LogFileManagerDialog::LoadLogFile(int32_t key)
{
    PageHost *frame = MainWindow();
    if (key < 0 || !frame)
        return;
    // A log that does not open keeps the dialog open; the controller has said why.
    if (frame->OpenLogFile(key))
        Finish();
}

// Ends the dialog with wxID_OK once a log has been opened; the Close button gives wxID_CANCEL
// instead.
void LogFileManagerDialog::Finish()
{
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

void LogFileManagerDialog::OnListItemActivated(wxListEvent &event)
{
    // Uses the row of the event rather than the selection, so a double click or Enter loads that
    // row even when several are selected.
    LoadLogFile(GetRowLogFileKey(event.GetIndex()));
}

void LogFileManagerDialog::OnLoad(wxCommandEvent &)
{
    LoadLogFile(GetSelectedLogFileKey());
}

void LogFileManagerDialog::OnLoadFromFile(wxCommandEvent &)
{
    PageHost *frame = MainWindow();
    if (frame && frame->OpenLogFileFromFile(this))
        Finish();
}

void LogFileManagerDialog::OnRename(wxCommandEvent &)
{
    VehicleManager *manager = GetVehicleManager();
    const int32_t key = GetSelectedLogFileKey();
    if (!manager || key < 0)
        return;
    FleetDatabase &fleet = manager->GetFleetDatabase();
    uint32_t vehicleKey = kNoVehicleKey;
    PString name;
    PString comment;
    uint64_t time = 0;
    uint64_t size = 0;
    // The name is read from the database at this moment, so the text box starts with the stored
    // name.
    if (fleet.GetLogFileInfo(static_cast<uint32_t>(key), vehicleKey, name, time, comment, size) !=
        kFleetDbSuccess)
        return;
    const wxString answer = wxGetTextFromUser(_("Please enter the new name for this log file:"),
                                              _("Rename Log File"), name.ToWxString(), this,
                                              wxDefaultCoord, wxDefaultCoord, true);
    // wxGetTextFromUser gives an empty string both for Cancel and for an emptied box, so a log
    // cannot be renamed to nothing.
    if (answer.empty())
        return;
    const FleetDbResult renamed = fleet.RenameLogFile(static_cast<uint32_t>(key), PString(answer));
    if (renamed != kFleetDbSuccess)
        ReportFailure("Error renaming log file! Error %u.", "Error renaming log file!", renamed,
                      _("Error"), this);
    // Runs after a failure as well, so the list shows the name the database really holds.
    RefreshList();
}

void LogFileManagerDialog::OnDelete(wxCommandEvent &)
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return;
    const int answer = wxMessageBox(
        _("Are you sure you want to delete the selected log files? This action cannot be undone."),
        _("Confirm"), wxYES_NO | wxICON_QUESTION | wxCENTRE, this);
    if (answer != wxYES)
        return;
    // The keys are gathered before the first delete, so the deleting depends neither on row
    // numbers nor on the selection staying as they are.
    std::vector<uint32_t> keys;
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        const int32_t key = GetRowLogFileKey(row);
        if (key >= 0)
            keys.push_back(static_cast<uint32_t>(key));
    }
    LogInfo(Tr("Deleting %u log files from the database...").GetData(),
            static_cast<unsigned>(keys.size()));
    FleetDatabase &fleet = manager->GetFleetDatabase();
    unsigned deleted = 0;
    FleetDbResult failure = kFleetDbSuccess;
    for (uint32_t key : keys) {
        // A failure does not end the loop. With three logs chosen and the second failing, the
        // first and third are deleted, the console gets one error line and a count of 2, and one
        // box follows.
        const FleetDbResult result = fleet.DeleteLogFile(key);
        if (result == kFleetDbSuccess) {
            ++deleted;
            continue;
        }
        LogError(Tr("Error deleting log file! Error %u.").GetData(), static_cast<unsigned>(result));
        failure = result;
    }
    // The list is rebuilt before the error box opens, so the rows behind it already match the
    // database.
    RefreshList();
    LogInfo(Tr("%u log files deleted.").GetData(), deleted);
    // One box for the whole delete: the console has a line for each failure.
    if (failure != kFleetDbSuccess)
        wxMessageBox(_("Error deleting log file!"), _("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
}

// Called from inside the reading of the log, through ImportProgress. Without a scope there is
// nothing to show or cancel, and the reading goes on.
bool LogFileManagerDialog::ImportProgressCallback(double percent)
{
    if (!m_importScope)
        return true;
    // A value that is not finite must not reach the cast, whose result would be undefined.
    // Fractions are cut off: 37.2 and 37.9 both give 37, so the second does not touch the status
    // display again. Cancelling is still asked on each call.
    const int position = std::isfinite(percent) ? static_cast<int>(percent) : 0;
    if (position != m_importProgress) {
        m_importProgress = position;
        m_importScope->SetPosition(position, 100);
    }
    return !m_importScope->IsCancelRequested();
}

void LogFileManagerDialog::OnImport(wxCommandEvent &)
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return;
    wxString path;
    wxString name;
    if (LogFileController::ChooseLogFilePath(path, name, false, this) != kDialogResultOk)
        return;
    const uint32_t vehicleKey =
        manager->ChooseVehicle(Tr("Do you want to associate this log file with a vehicle?"));
    wxWindow *boxParent = GetHostFrame(MainWindow());
    StatusDialogContext scope(
        PString(wxString::Format(_("Importing Log File: %s"), path)), 100, 0, true);
    m_importScope = &scope;
    m_importProgress = -1;
    // Clears the member on each way out of the method, early returns included. It is declared
    // after scope and so destroyed before it: the member never points to a scope that is already
    // gone.
    struct ScopeReset {
        LogFileManagerDialog *dialog;
        ~ScopeReset() { dialog->m_importScope = nullptr; }
    } reset{this};

    PFileStdio file;
    const PFileResult opened = file.Open(PString(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
    if (opened != PFILE_SUCCESS) {
        ReportFailure("Error opening log file for import! Error %u.",
                      "Error opening log file for import!", opened, path, boxParent);
        return;
    }
    uint64_t start = 0;
    PString comment;
    {
        // A separate log: the current log is not touched.
        LogFileVersion4 log;
        // Reading the whole log checks that the file can be read as one before any of it is
        // stored, and yields the start time and the comment. It also drives the progress display
        // and is where a cancel takes effect.
        const int32_t read = log.Read(&file, u"", &ImportProgress, this);
        if (read != kLogFileOk) {
            ReportFailure("Error importing log file! Error %u.", "Error importing log file!",
                          static_cast<uint32_t>(read), path, boxParent);
            return;
        }
        // Taken out while the log still holds them: both are needed for the database entry after
        // the log is gone.
        start = log.GetStartTime();
        comment = log.GetComment();
        log.Clear();
    }
    // The file's own bytes are stored, not a new writing of what was read.
    std::string bytes;
    // Reading the log has moved the file's position, so without going back to the start the stored
    // copy would lack what was already read.
    PFileResult copied = file.Seek(0, PFILE_SEEK_BEGIN);
    if (copied == PFILE_SUCCESS)
        copied = PFileReadAll(file, bytes, kImportLimit);
    if (copied != PFILE_SUCCESS) {
        ReportFailure("Error importing log file data! Error %u.", "Error importing log file data!",
                      copied, path, boxParent);
        return;
    }
    file.Close();
    uint32_t key = 0;
    const FleetDbResult stored = manager->GetFleetDatabase().AddLogFile(
        key, vehicleKey, PString(name), start, comment, bytes.size(), bytes.data());
    if (stored != kFleetDbSuccess) {
        ReportFailure("Error importing log file to database! Error %u.",
                      "Error importing log file to database!", stored, path, boxParent);
        return;
    }
    LogInfo(u"%s", Tr("Log file imported successfully.").GetData());
    // A log imported for another vehicle than the filter shows is in the database but does not
    // appear in the list.
    RefreshList();
}

void LogFileManagerDialog::OnExport(wxCommandEvent &)
{
    VehicleManager *manager = GetVehicleManager();
    const int32_t key = GetSelectedLogFileKey();
    if (!manager || key < 0)
        return;
    FleetDatabase &fleet = manager->GetFleetDatabase();
    uint32_t vehicleKey = kNoVehicleKey;
    PString storedName;
    PString comment;
    uint64_t time = 0;
    uint64_t size = 0;
    std::unique_ptr<PFileMemoryBuffer> data;
    // The checks run from left to right, so the data is fetched only when the information could be
    // read, and the pointer is tested last, after the call that fills it.
    if (fleet.GetLogFileInfo(static_cast<uint32_t>(key), vehicleKey, storedName, time, comment,
                             size) != kFleetDbSuccess ||
        fleet.GetLogFileData(static_cast<uint32_t>(key), data) != kFleetDbSuccess || !data)
        return;
    wxString path;
    // Goes in as the suggested file name: the stored name of the log.
    wxString name = storedName.ToWxString();
    if (LogFileController::ChooseLogFilePath(path, name, true, this) != kDialogResultOk)
        return;
    LogInfo(Tr("Exporting log file: %s").GetData(), PString(path).GetData());
    int64_t length = 0;
    int systemError = 0;
    // The length comes from the buffer that is written, not from the size in the log's
    // information. If it cannot be had, WriteFileSafely is not called and systemError is still 0
    // when the cause is described.
    if (data->GetDataSize(length) != PFILE_SUCCESS || length < 0 ||
        !WriteFileSafely(path, data->GetData(), static_cast<uint64_t>(length), systemError)) {
        // The file and the cause, as a failed save says them; the old file is left as it was.
        const wxString cause = DescribeWriteError(systemError);
        LogError(u"%s %s: %s", Tr("Log file export failed!").GetData(), PString(path).GetData(),
                 PString(cause).GetData());
        wxMessageBox(FileFailureMessage(_("Log file export failed!"), path, cause), path,
                     wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    LogInfo(u"%s", Tr("Log file export completed.").GetData());
}

void LogFileManagerDialog::OnUpdateSpecific(wxUpdateUIEvent &event)
{
    // Serves both the vehicle label and the choice, so the two are enabled together and only under
    // the specific vehicle filter.
    event.Enable(m_specificVehicle && m_specificVehicle->GetValue());
}

void LogFileManagerDialog::OnUpdateSingle(wxUpdateUIEvent &event)
{
    // Load, Rename and Export work on one log, matching GetSelectedLogFileKey, which gives no key
    // for several rows.
    event.Enable(SelectedCount() == 1);
}

void LogFileManagerDialog::OnUpdateNotes(wxUpdateUIEvent &)
{
    // A virtual list sends no event for each row a click beside the rows deselects: the notes
    // follow the selection here too.
    if (GetSelectedLogFileKey() != m_notesKey)
        ShowSelectedNotes();
}

void LogFileManagerDialog::OnUpdateAny(wxUpdateUIEvent &event)
{
    // Deleting takes any number of logs, so one selected row is enough.
    event.Enable(SelectedCount() > 0);
}
