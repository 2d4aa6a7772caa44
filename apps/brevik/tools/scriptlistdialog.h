#pragma once
// The user's script PIDs: a list by unique id with New (from the template), Delete, Edit (in the
// script editor), Export (one ".psf" or a zip package of several) and Import. It works on a copy
// of the list in the settings; every way out of the dialog stores the copy and asks the worker
// to reload the scripts and then to send the parameter list again.
#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "brevik/app/pidscriptlistitem.h"
#include "obdii/pids/pidscriptfile.h"

class PFile;
class wxListBox;

// The owning array of script records; a remove past the end removes nothing.
class ObdiiScriptPidArray
{
public:
    void Add(const PidScriptListItem &record, size_t copies = 1);
    void RemoveAt(size_t index, size_t count = 1);
    size_t GetCount() const { return m_records.size(); }
    PidScriptListItem &operator[](size_t index) { return *m_records[index]; }
    const PidScriptListItem &operator[](size_t index) const { return *m_records[index]; }

private:
    std::vector<std::unique_ptr<PidScriptListItem>> m_records;
};

class ScriptListDialog : public wxDialog
{
public:
    ScriptListDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                     const wxPoint &position = wxDefaultPosition,
                     const wxSize &size = wxSize(400, 300),
                     long style = wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
    ~ScriptListDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);
    void CreateControls();

    void RefreshScriptList();
    int FindScriptIndex(const PString &id) const;
    int CountScriptsWithId(const PString &id) const;
    bool AskNewScriptId(PidScriptListItem &record);
    static PidScriptListItem MakeDefaultScriptPid(const PString &id);
    // How the list shows a script: its name with the id in brackets, the id alone without a name.
    static wxString GetListLabel(const PidScriptListItem &record);

    bool ExportScriptFile(const PidScriptListItem &record);
    bool ExportScriptPackage(const wxArrayInt &selected);
    bool ImportScriptFile(const wxString &path);
    bool ImportScriptPackage(const wxString &path);

    // The file's reader and writer, with their failure boxes owned by this dialog.
    bool WritePidScriptFile(PFile *file, const PidScriptListItem &record);
    // path names the file (or the package and its entry) in the box of a failure.
    bool ReadPidScriptFile(PFile *file, PidScriptListItem &record, const wxString &path);
    void ShowReadFailure(PidScriptFileStatus status, const wxString &path);
    void ShowFileError(const wxString &heading, const wxString &path, const wxString &cause);

    const ObdiiScriptPidArray &GetScripts() const { return m_scripts; }
    wxListBox *GetScriptList() const { return m_list; }

private:
    void OnNewScript(wxCommandEvent &event);
    void OnDeleteScripts(wxCommandEvent &event);
    void OnEditScript(wxCommandEvent &event);
    void OnExportScripts(wxCommandEvent &event);
    void OnImportScripts(wxCommandEvent &event);
    void OnClose(wxCommandEvent &event);
    void OnCloseWindow(wxCloseEvent &event);
    void OnUpdateDeleteScripts(wxUpdateUIEvent &event);
    void OnUpdateEditScript(wxUpdateUIEvent &event);
    void OnUpdateExportScripts(wxUpdateUIEvent &event);

    void StoreAndReload();
    // The script at the index through the editor; false when the editor was cancelled.
    bool EditScriptAt(size_t index);
    int SelectionCount() const;
    // The list grows to its longest entry, so names with their ids are not cut.
    void FitListToEntries();
    void ShowError(const wxString &text);
    // Adds the record, or asks before it replaces one of an equal id; false when declined.
    bool MergeImported(const PidScriptListItem &record);

    wxListBox *m_list = nullptr;
    ObdiiScriptPidArray m_scripts;
    // Set when an export's file dialog was cancelled (the command then shows nothing).
    bool m_fileDialogCancelled = false;

    wxDECLARE_CLASS(ScriptListDialog);
    wxDECLARE_EVENT_TABLE();
};
