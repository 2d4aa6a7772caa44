/*
 * Keeps the user's script PIDs in a working array, shows them in a list box and moves them to and
 * from the settings and files. Create copies the settings' records into m_scripts, and the button
 * handlers then change that copy. Entry i of the list box stands for m_scripts[i], so each handler
 * must change both in step or rebuild the box with RefreshScriptList. A saved edit writes the
 * whole array to the settings file at once, while other changes reach the settings when the dialog
 * closes or with the next saved edit. Exports and imports report the exact cause where it arises,
 * and their command handlers add the general result.
 */
#include "brevik/tools/scriptlistdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <cerrno>

#include "base/files/filereadcheck.h"
#include "base/files/pfilestdio.h"
#include "base/files/ppath.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/tools/pidscriptpackage.h"
#include "brevik/tools/scripteditordialog.h"

namespace {

// The event table and CreateControls share these ids: a button made with an id that is not in the
// table would do nothing when clicked.
enum : int {
    kListId = 10000,
    kNewId = 10379,
    kDeleteId = 10349,
    kEditId = 10031,
    kExportId = 10059,
    kImportId = 10095,
    kEditorId = 10346,
};

// The ids formed with 0 to 999.
constexpr unsigned kScriptIdCount = 1000;

// MakeDefaultScriptPid joins the pieces with nothing between them, so each carries its own line
// end. The sample returns ten times the engine speed: 3000 gives 30000, and a null reading gives
// 0.
const char16_t *const kTemplatePieces[] = {
    u"function GetRequiredPids()\n",
    u"{\n",
    u"\t// Add required PIDs here (see example on following line)\n",
    u"\tObdii.AddRequiredPid(\"SAE.RPM\");\n",
    u"}\n",
    u"\n",
    u"// Below is a sample script calculation: it reads\n",
    u"// Engine RPM and returns it multiplied by 10. Change\n",
    u"// the calculation (and this comment) to make your\n",
    u"// own custom script.\n",
    u"// For more advanced scripting information, please\n",
    u"// take a look at the Script API help file.\n",
    u"\n",
    u"var EngineRPM = Obdii.GetPidValueEnglish(\"SAE.RPM\");\n",
    u"var CalculatedValue;\n",
    u"\n",
    u"if (EngineRPM == null)\n",
    u"{\n",
    u"\t// There was an error getting Engine RPM\n",
    u"\tCalculatedValue = 0;\n",
    u"}\n",
    u"else\n",
    u"{\n",
    u"\tCalculatedValue = EngineRPM * 10;\n",
    u"}\n",
    u"\n",
    u"Obdii.PidValue.English = CalculatedValue; // Convert your custom value to English units here\n",
    u"Obdii.PidValue.Metric = CalculatedValue; // Convert your custom value to Metric units here\n",
};

// The one test for equal ids, used by the searches and by the editing code. Letter case does not
// count: "script.001" and "SCRIPT.001" are the same script.
bool SameId(const PString &a, const PString &b)
{
    return a.CompareNoCase(b.GetData()) == 0;
}

} // namespace

void ObdiiScriptPidArray::Add(const PidScriptListItem &record, size_t copies)
{
    // Each copy is an object of its own on the heap, so a reference from operator[] stays valid
    // when the vector grows, until that record is removed.
    for (size_t i = 0; i < copies; ++i)
        m_records.push_back(std::make_unique<PidScriptListItem>(record));
}

void ObdiiScriptPidArray::RemoveAt(size_t index, size_t count)
{
    if (index >= m_records.size())
        return;
    // The end is cut to the array's size: with 5 records, index 3 and count 10, end is 5 and
    // records 3 and 4 go.
    const size_t end = std::min(m_records.size(), index + count);
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index),
                    m_records.begin() + static_cast<std::ptrdiff_t>(end));
}

wxIMPLEMENT_CLASS(ScriptListDialog, wxDialog);

// The update handlers run when the toolkit refreshes the interface state, so the three buttons
// that need a selection follow it without any call from the code that changes the list.
wxBEGIN_EVENT_TABLE(ScriptListDialog, wxDialog)
    EVT_BUTTON(kNewId, ScriptListDialog::OnNewScript)
    EVT_BUTTON(kDeleteId, ScriptListDialog::OnDeleteScripts)
    EVT_BUTTON(kEditId, ScriptListDialog::OnEditScript)
    EVT_BUTTON(kExportId, ScriptListDialog::OnExportScripts)
    EVT_BUTTON(kImportId, ScriptListDialog::OnImportScripts)
    EVT_BUTTON(wxID_OK, ScriptListDialog::OnClose)
    EVT_CLOSE(ScriptListDialog::OnCloseWindow)
    EVT_UPDATE_UI(kDeleteId, ScriptListDialog::OnUpdateDeleteScripts)
    EVT_UPDATE_UI(kEditId, ScriptListDialog::OnUpdateEditScript)
    EVT_UPDATE_UI(kExportId, ScriptListDialog::OnUpdateExportScripts)
wxEND_EVENT_TABLE()

ScriptListDialog::ScriptListDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                   const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool ScriptListDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                              const wxPoint &position, const wxSize &size, long style)
{
    // The window must exist before it can be the parent of the controls, and the controls must
    // exist before RefreshScriptList, which uses m_list without a null test.
    wxDialog::Create(parent, id, title, position, size, style, wxS("dialog"));
    CreateControls();
    // The sizer fits the dialog to its controls first, because centring works from the size the
    // dialog has at that moment.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    CentreOnParent();
    if (GlobalSettings *settings = GetGlobalSettings()) {
        const uint32_t count = settings->GetPidScriptCount();
        for (uint32_t i = 0; i < count; ++i) {
            // A fresh record for each index, so no field of the previous script can carry over
            // into the next. Without settings the list just starts empty.
            PidScriptListItem record;
            settings->GetPidScript(i, record);
            m_scripts.Add(record, 1);
        }
    }
    RefreshScriptList();
    return true;
}

void ScriptListDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(top);
    // Extended selection lets several scripts be deleted or exported together; this is why the
    // handlers ask for an array of selections and Edit has to check for exactly one.
    m_list = new wxListBox(this, kListId, wxDefaultPosition, wxSize(200, 300), 0, nullptr,
                           wxLB_EXTENDED);
    top->Add(m_list, 1, wxEXPAND | wxALL, 5);
    auto *column = new wxBoxSizer(wxVERTICAL);
    top->Add(column, 0, wxEXPAND, 0);
    auto addButton = [this, column](int id, const wxString &label) {
        column->Add(new wxButton(this, id, label), 0, wxEXPAND | wxALL, 5);
    };
    addButton(kNewId, _("New Script PID"));
    addButton(kDeleteId, _("Delete Script PIDs"));
    addButton(kEditId, _("Edit Script PID"));
    // A stretching spacer; with the second one below it shares the spare height, which keeps
    // Export and Import in the middle and Close at the bottom.
    column->Add(5, 5, 1, wxALL, 5);
    addButton(kExportId, _("Export Scripts"));
    addButton(kImportId, _("Import Scripts"));
    column->Add(5, 5, 1, wxALL, 5);
    auto *closeRow = new wxStdDialogButtonSizer;
    // Close carries wxID_OK, the id that the event table ties to OnClose and that OnCloseWindow
    // imitates.
    closeRow->AddButton(new wxButton(this, wxID_OK, _("&Close")));
    closeRow->Realize();
    column->Add(closeRow, 0, wxEXPAND | wxALL, 5);
}

void ScriptListDialog::RefreshScriptList()
{
    // Freezing holds back the repaints while the entries are replaced; every Freeze needs its
    // Thaw. Clearing also drops the selection.
    m_list->Freeze();
    m_list->Clear();
    for (size_t i = 0; i < m_scripts.GetCount(); ++i)
        m_list->Append(GetListLabel(m_scripts[i]));
    m_list->Thaw();
    m_list->Refresh();
    FitListToEntries();
}

void ScriptListDialog::FitListToEntries()
{
    int widest = 0;
    for (unsigned i = 0; i < m_list->GetCount(); ++i)
        widest = std::max(widest, m_list->GetTextExtent(m_list->GetString(i)).GetWidth());
    // Room for the scroll bar and the row's own margins.
    const int width = std::max(200, widest + 40);
    // The minimum width only ever grows. A widest entry of 300 pixels asks for 340, one of 100 for
    // the floor of 200; once 340 is set, removing the long entry leaves it there.
    if (m_list->GetMinSize().GetWidth() >= width)
        return;
    m_list->SetMinSize(wxSize(width, 300));
    if (GetSizer()) {
        // The new minimum of the list reaches the dialog only through its sizer, which
        // recalculates the dialog's smallest size and refits it.
        GetSizer()->SetSizeHints(this);
        Layout();
    }
}

// Gives the position of the first script with this id, or -1 when there is none, so callers must
// test the sign before they use it as an index.
int ScriptListDialog::FindScriptIndex(const PString &id) const
{
    for (size_t i = 0; i < m_scripts.GetCount(); ++i)
        if (SameId(m_scripts[i].UniqueId, id))
            return static_cast<int>(i);
    return -1;
}

int ScriptListDialog::CountScriptsWithId(const PString &id) const
{
    int count = 0;
    for (size_t i = 0; i < m_scripts.GetCount(); ++i)
        if (SameId(m_scripts[i].UniqueId, id))
            ++count;
    return count;
}

// Builds a complete record around the given id without adding it anywhere; OnNewScript has already
// made sure that the id is free.
PidScriptListItem ScriptListDialog::MakeDefaultScriptPid(const PString &id)
{
    PidScriptListItem record;
    record.UniqueId = id;
    record.Name = PString(_("My custom PID script"));
    record.Category = PString(u"SCRIPT");
    record.Manufacturer = PString(GetProductName());
    record.Priority = 1;
    record.EnglishPrecision = 3;
    record.MetricPrecision = 3;
    record.ExecutionOrder = 1;
    // PidScript starts empty in the new record, so appending the pieces in order yields exactly
    // the template.
    for (const char16_t *piece : kTemplatePieces)
        record.PidScript += piece;
    return record;
}

wxString ScriptListDialog::GetListLabel(const PidScriptListItem &record)
{
    const wxString id = record.UniqueId.ToWxString();
    const wxString name = record.Name.ToWxString();
    if (name.empty())
        return id;
    return name + wxS(" (") + id + wxS(")");
}

int ScriptListDialog::SelectionCount() const
{
    wxArrayInt selections;
    return m_list->GetSelections(selections);
}

void ScriptListDialog::ShowError(const wxString &text)
{
    wxMessageBox(text, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
}

void ScriptListDialog::OnNewScript(wxCommandEvent &)
{
    // Takes the lowest free number, so gaps are filled again: with SCRIPT.000 and SCRIPT.002
    // present, the new script becomes SCRIPT.001.
    for (unsigned k = 0; k < kScriptIdCount; ++k) {
        const wxString id = wxString::Format(wxS("SCRIPT.%03u"), k);
        if (FindScriptIndex(PString(id)) >= 0)
            continue;
        // The record enters the array and the list box before the editor opens, because
        // EditScriptAt works on an index that both already have.
        m_scripts.Add(MakeDefaultScriptPid(PString(id)), 1);
        m_list->Append(GetListLabel(m_scripts[m_scripts.GetCount() - 1]));
        FitListToEntries();
        m_list->DeselectAll();
        m_list->SetSelection(static_cast<int>(m_list->GetCount()) - 1);
        // The new script opens in the editor at once; Cancel there takes it back out.
        const size_t index = m_scripts.GetCount() - 1;
        // False means only that the editor was cancelled. A settings file that could not be saved
        // still gives true, so the new script then stays in the list.
        if (!EditScriptAt(index)) {
            m_scripts.RemoveAt(index, 1);
            m_list->Delete(static_cast<unsigned>(index));
        }
        return;
    }
    // Every id the template forms is taken.
    ShowError(_("No free PID script id is left!"));
}

void ScriptListDialog::OnDeleteScripts(wxCommandEvent &)
{
    // Anything but Yes leaves the list as it is. The deletion changes the working copy alone, not
    // yet the settings.
    if (wxMessageBox(_("Are you sure you want to delete the selected script PIDs?"), _("Confirm"),
                     wxYES_NO | wxICON_INFORMATION | wxCENTRE, this) != wxYES)
        return;
    wxArrayInt selections;
    m_list->GetSelections(selections);
    // From the last selected to the first, so the remaining indexes stay valid.
    // The list's entries stand in the order of the scripts.
    std::sort(selections.begin(), selections.end());
    for (size_t i = selections.size(); i-- > 0;) {
        const int entry = selections[i];
        if (entry < 0 || static_cast<size_t>(entry) >= m_scripts.GetCount())
            continue;
        // Array and list box lose the same index together, which keeps entry and script paired for
        // the next round.
        m_scripts.RemoveAt(static_cast<size_t>(entry), 1);
        m_list->Delete(static_cast<unsigned>(entry));
    }
}

// Asks once and changes only the record's id. It does not check whether the answer is free, which
// is left to the caller; on Cancel or an empty answer the record keeps its id and the result is
// false.
bool ScriptListDialog::AskNewScriptId(PidScriptListItem &record)
{
    const wxString message =
        wxString::Format(_("The PID script id '%s' has already been used.\n"),
                         record.UniqueId.ToWxString()) +
        _("Please choose a new script id:");
    wxTextEntryDialog dialog(this, message, _("Choose a new PID script id"),
                             record.UniqueId.ToWxString(), wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK || dialog.GetValue().empty())
        return false;
    record.UniqueId = PString(dialog.GetValue());
    return true;
}

void ScriptListDialog::OnEditScript(wxCommandEvent &)
{
    wxArrayInt selections;
    // The button is enabled for exactly one selection, but the handler checks again and does not
    // rely on the last interface update.
    if (m_list->GetSelections(selections) != 1)
        return;
    const int entry = selections[0];
    if (entry < 0 || static_cast<size_t>(entry) >= m_scripts.GetCount())
        return;
    EditScriptAt(static_cast<size_t>(entry));
}

bool ScriptListDialog::EditScriptAt(size_t index)
{
    const PString oldId = m_scripts[index].UniqueId;
    // The editor hands back its result through GetScript, so until the assignment further down the
    // array keeps the old record and a cancel needs no undoing.
    ScriptEditorDialog editor(m_scripts[index], this, kEditorId,
                              _("Script Editor"), wxDefaultPosition, wxSize(400, 300),
                              wxCAPTION | wxSYSTEM_MENU | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    if (editor.ShowModal() != wxID_OK)
        return false;
    PidScriptListItem edited = editor.GetScript();
    // A change of letter case alone passes; another script's id asks until a free one or the
    // old id is given.
    if (!SameId(edited.UniqueId, oldId)) {
        // The array still holds the old id at this index, and the edited id differs from it, so
        // any match counted here belongs to another script.
        while (CountScriptsWithId(edited.UniqueId) != 0) {
            AskNewScriptId(edited);
            if (SameId(edited.UniqueId, oldId))
                break;
        }
    }
    // Record and label are replaced in place; the script keeps its position even when its name or
    // id has changed.
    m_scripts[index] = edited;
    m_list->SetString(static_cast<unsigned>(index), GetListLabel(edited));
    FitListToEntries();
    // The settings file holds the working list as it is now, not the list as it was opened.
    GlobalSettings *settings = GetGlobalSettings();
    if (!settings)
        return true;
    // The stored list is emptied first, since adding to it as it stands would store the scripts a
    // second time.
    settings->ClearPidScripts();
    for (size_t i = 0; i < m_scripts.GetCount(); ++i)
        settings->AddPidScript(m_scripts[i]);
    // A failed save is reported, but the edit stays in the working list and in the settings
    // object, and the result is still true.
    if (!settings->Save())
        wxMessageBox(_("Failed to save application configuration file!"), _("Error"),
                     wxOK | wxICON_ERROR | wxCENTRE);
    return true;
}

// Writes to a file that the caller has opened and must close; a failure has already been shown
// when false comes back.
bool ScriptListDialog::WritePidScriptFile(PFile *file, const PidScriptListItem &record)
{
    if (WritePidScriptDocument(file, ToPidScriptDefinition(record), GetNoCalcPidsSwitch()))
        return true;
    ShowError(_("Failed to save PID script file!"));
    return false;
}

void ScriptListDialog::ShowFileError(const wxString &heading, const wxString &path,
                                     const wxString &cause)
{
    ShowError(FileFailureMessage(heading, path, cause));
}

void ScriptListDialog::ShowReadFailure(PidScriptFileStatus status, const wxString &path)
{
    // Two causes are told apart: content that is not XML counts as a damaged file, and every other
    // status passed in is shown as a document of another kind.
    if (status == PidScriptFileStatus::NotXml) {
        ShowFileError(_("Failed to load PID script file!"), path,
                      DescribeDamagedFile(_("PID script file")));
        return;
    }
    ShowFileError(_("Invalid PID script file!"), path,
                  _("It is a document of another kind: it holds no PID script."));
}

bool ScriptListDialog::ReadPidScriptFile(PFile *file, PidScriptListItem &record,
                                         const wxString &path)
{
    const PidScriptFileStatus status = ReadPidScriptItem(file, record);
    if (status == PidScriptFileStatus::Read)
        return true;
    ShowReadFailure(status, path);
    return false;
}

bool ScriptListDialog::ExportScriptFile(const PidScriptListItem &record)
{
    // The id only suggests the file name, made fit for a file system first; the user may choose
    // another name in the dialog.
    PString name = MakeSafeFileName(record.UniqueId);
    name += u".psf";
    wxFileDialog dialog(this, _("Save PID Script"), wxEmptyString, name.ToWxString(),
                        _("PID Script Files (*.psf)|*.psf|All Files (*.*)|*.*||"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path)) {
        // The result is false for a cancel as well as for a failure, so this flag is what lets
        // OnExportScripts tell them apart.
        m_fileDialogCancelled = true;
        return false;
    }
    wxBusyCursor busy;
    // Cleared so that an error number left by some earlier call is not taken for the cause of this
    // write. The cause is read directly after the write, before message boxes or other calls can
    // change errno.
    errno = 0;
    const PidScriptExportStatus written = WritePidScriptFileAt(PString(path), record, GetNoCalcPidsSwitch());
    const wxString cause = DescribeFileWriteProblem(PString(path), errno);
    switch (written) {
    case PidScriptExportStatus::Written:
        return true;
    case PidScriptExportStatus::OpenFailed:
        ShowFileError(_("Failed to open PID script file!"), path, cause);
        return false;
    case PidScriptExportStatus::SaveFailed:
        // Leaves the switch for the save message below it; the other two cases return by
        // themselves.
        break;
    }
    ShowFileError(_("Failed to save PID script file!"), path, cause);
    return false;
}

bool ScriptListDialog::ExportScriptPackage(const wxArrayInt &selected)
{
    wxFileDialog dialog(this, _("Save PID Scripts"), wxEmptyString, wxEmptyString,
                        _("PID Script ZIP Package (*.zip)|*.zip|All Files (*.*)|*.*||"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        wxS("filedlg"));
    wxString path;
    if (!RunFileDialog(dialog, path)) {
        m_fileDialogCancelled = true;
        return false;
    }
    wxBusyCursor busy;
    // A sorted copy puts the package's records in list order, whatever order the list box reports.
    // Indexes are small and not negative, so the subtraction in the comparison cannot overflow.
    wxArrayInt sorted = selected;
    sorted.Sort([](int *a, int *b) { return *a - *b; });
    std::vector<PidScriptListItem> records;
    for (int index : sorted)
        if (index >= 0 && static_cast<size_t>(index) < m_scripts.GetCount())
            records.push_back(m_scripts[static_cast<size_t>(index)]);
    // As in ExportScriptFile, errno is cleared before the write and read straight after it.
    errno = 0;
    const PidScriptExportStatus written = WritePidScriptPackage(PString(path), records, GetNoCalcPidsSwitch());
    const wxString cause = DescribeFileWriteProblem(PString(path), errno);
    switch (written) {
    case PidScriptExportStatus::Written:
        return true;
    case PidScriptExportStatus::OpenFailed:
        ShowFileError(_("Failed to open PID script file!"), path, cause);
        return false;
    case PidScriptExportStatus::SaveFailed:
        break;
    }
    ShowFileError(_("Failed to save PID script file!"), path, cause);
    return false;
}

void ScriptListDialog::OnExportScripts(wxCommandEvent &)
{
    wxArrayInt selections;
    const int count = m_list->GetSelections(selections);
    if (count == 0)
        return;
    // Must be reset for each command; a flag left from an earlier cancel would silence the result
    // of this export.
    m_fileDialogCancelled = false;
    bool exported = false;
    if (count == 1) {
        // A negative index would turn into a huge size_t, so the single comparison below rejects
        // it too.
        const size_t index = static_cast<size_t>(selections[0]);
        if (index >= m_scripts.GetCount())
            return;
        exported = ExportScriptFile(m_scripts[index]);
    } else {
        // Two or more scripts go into one zip package; a single one is written as a plain script
        // file.
        exported = ExportScriptPackage(selections);
    }
    // Checked before the result, because a cancelled dialog also returns false and would otherwise
    // be reported as a failed export.
    if (m_fileDialogCancelled)
        return;
    if (exported)
        wxMessageBox(_("Successfully exported PID scripts!"), _("Success"),
                     wxOK | wxICON_INFORMATION | wxCENTRE, this);
    else
        ShowError(_("Failed to export PID scripts!"));
}

bool ScriptListDialog::MergeImported(const PidScriptListItem &record)
{
    const int found = FindScriptIndex(record.UniqueId);
    if (found < 0) {
        // Only the array grows here; the list box catches up when OnImportScripts rebuilds it.
        m_scripts.Add(record, 1);
        return true;
    }
    const wxString question = wxString::Format(
        _("The PID script \"%s\" already exists!\n\nDo you want to replace it?"),
        record.UniqueId.ToWxString());
    if (wxMessageBox(question, _("Confirm"), wxYES_NO | wxICON_WARNING | wxCENTRE, this) != wxYES)
        return false;
    // Overwriting at the found index keeps the script's place in the list, and all its fields,
    // including the letter case of the id, come from the import.
    m_scripts[static_cast<size_t>(found)] = record;
    return true;
}

bool ScriptListDialog::ImportScriptFile(const wxString &path)
{
    wxBusyCursor busy;
    const wxString unreadable = DescribeFileReadProblem(PString(path));
    PFileStdio file;
    // Open is tried only when the check before it found nothing wrong, so a known cause is the one
    // shown.
    if (!unreadable.empty() ||
        file.Open(PString(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS) {
        ShowFileError(_("Failed to open PID script file!"), path,
                      unreadable.empty() ? DescribeWriteError(0) : unreadable);
        return false;
    }
    PidScriptListItem record;
    const bool read = ReadPidScriptFile(&file, record, path);
    // Closed before MergeImported, which may wait for the user's answer; the file is not held open
    // meanwhile.
    file.Close();
    return read && MergeImported(record);
}

bool ScriptListDialog::ImportScriptPackage(const wxString &path)
{
    wxBusyCursor busy;
    // A package of a thousand scripts takes about a tenth of a second to read.
    StatusDialogContext status(PString(_("Importing PID scripts...")), false);
    // Each record is merged against the list as the earlier records of the package left it.
    size_t merged = 0;
    // The reader calls back once with each record it could read and once with each entry it could
    // not. A bad entry shows its own box, named as package path and entry, and leaves the count
    // alone.
    const bool opened = ReadPidScriptPackage(
        PString(path),
        [this, &merged](const PidScriptListItem &record) {
            if (MergeImported(record))
                ++merged;
        },
        [this, &path](PidScriptFileStatus status, const PString &entry) {
            ShowReadFailure(status, path + wxS(": ") + entry.ToWxString());
        });
    // This is the package as a whole failing to open, as opposed to single entries that could not
    // be read.
    if (!opened) {
        const wxString unreadable = DescribeFileReadProblem(PString(path));
        ShowFileError(_("Failed to open PID script file!"), path,
                      unreadable.empty() ? DescribeDamagedFile(_("PID script package (a zip archive)"))
                                         : unreadable);
        return false;
    }
    // One script taken over is enough for success: of three, two declined and one merged gives
    // true. If none was merged the result is false, although the package opened.
    return merged > 0;
}

void ScriptListDialog::OnImportScripts(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Open PID Script File"), wxEmptyString, wxEmptyString,
                        _("PID Script Files (*.psf;*.zip)|*.psf;*.zip|All Files (*.*)|*.*||"),
                        wxFD_OPEN, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    wxString path;
    // Cancelling ends the command here, with no message and no rebuild of the list.
    if (!RunFileDialog(dialog, path))
        return;
    // Only these four lower-case characters make a package.
    const bool package = path.EndsWith(wxS(".zip"));
    const bool imported = package ? ImportScriptPackage(path) : ImportScriptFile(path);
    if (imported)
        wxMessageBox(_("Successfully imported PID scripts!"), _("Success"),
                     wxOK | wxICON_INFORMATION | wxCENTRE, this);
    else
        ShowError(_("Failed to import PID scripts!"));
    // Merging changed only m_scripts, so the list box is rebuilt from it, after a failure as well
    // as after a success.
    RefreshScriptList();
}

void ScriptListDialog::StoreAndReload()
{
    if (GlobalSettings *settings = GetGlobalSettings()) {
        // Cleared before refilling, so that scripts deleted here also leave the settings and the
        // others are not stored twice.
        settings->ClearPidScripts();
        for (size_t i = 0; i < m_scripts.GetCount(); ++i)
            settings->AddPidScript(m_scripts[i]);
    }
    // The requests are posted only after the settings hold the new list, because the worker
    // handles them apart from this dialog and nothing here waits for it.
    PostObdiiWorkerRequest(ObdiiWorkerReloadPidScriptsEvent());
    PostObdiiWorkerRequest(ObdiiWorkerGetParameterListEvent());
}

void ScriptListDialog::OnClose(wxCommandEvent &event)
{
    StoreAndReload();
    // Skipping passes the click on to wxDialog's own handling of wxID_OK, which ends the dialog;
    // without it the button would store the list and leave the window open.
    event.Skip();
}

void ScriptListDialog::OnCloseWindow(wxCloseEvent &)
{
    // Every way out runs the Close button.
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    // The event names the real button as its source, so handlers see the same thing as after a
    // click. OnClose then stores the list and lets wxDialog close.
    click.SetEventObject(FindWindow(wxID_OK));
    ProcessWindowEvent(click);
}

void ScriptListDialog::OnUpdateDeleteScripts(wxUpdateUIEvent &event)
{
    event.Enable(SelectionCount() > 0);
}

void ScriptListDialog::OnUpdateEditScript(wxUpdateUIEvent &event)
{
    // Exactly one, because the editor takes a single record; Delete and Export accept any number
    // above zero.
    event.Enable(SelectionCount() == 1);
}

void ScriptListDialog::OnUpdateExportScripts(wxUpdateUIEvent &event)
{
    event.Enable(SelectionCount() > 0);
}
