#pragma once
// The Save As dialog of the current log: its name and notes for editing, and the choice between
// the fleet database (Save, 5100), a file (Save To File, 5104) and Cancel (5101). Edited notes go
// into the log at once; the name goes back to the caller, which saves.
#include <wx/dialog.h>

class wxTextCtrl;

class SaveLogFileDialog : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(SaveLogFileDialog);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr int kSaveId = 5100;
    static constexpr int kSaveToFileId = 5104;
    static constexpr int kCancelId = 5101;
    static constexpr int kNameId = 10412;
    static constexpr int kNotesId = 10413;

    SaveLogFileDialog() = default;
    ~SaveLogFileDialog() override = default;

    // Set before Create; after Save they hold what the user entered.
    // (Not the window's own name, which the toolkit keeps as "dialog".)
    void SetLogName(const wxString &name) { m_name = name; }
    wxString GetLogName() const { return m_name; }
    void SetNotes(const wxString &notes) { m_notes = notes; }
    wxString GetNotes() const { return m_notes; }

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    wxTextCtrl *GetNameControl() const { return m_nameText; }
    wxTextCtrl *GetNotesControl() const { return m_notesText; }

private:
    void CreateControls();
    // Stores notes that differ from those the dialog was given into the log.
    void StoreEditedNotes();
    void OnUpdateSave(wxUpdateUIEvent &event);
    void OnSave(wxCommandEvent &event);
    void OnSaveToFile(wxCommandEvent &event);

    wxTextCtrl *m_nameText = nullptr;
    wxTextCtrl *m_notesText = nullptr;
    wxString m_name;
    wxString m_notes;
};
