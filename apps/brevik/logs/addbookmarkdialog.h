#pragma once
// The bookmark editor: the frame number and the text of a bookmark of the current log. It writes
// nothing into the log; the caller stores what it returns. In edit mode the frame is fixed.
#include <wx/dialog.h>

class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

class AddBookmarkDialog : public wxDialog
{
public:
    enum : wxWindowID
    {
        kDialogId = 10185,
        kFrameNumberId = 10186,
        kNotesId = 10187,
    };

    // For creation through the run-time class information; Create must follow.
    AddBookmarkDialog();
    AddBookmarkDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                      const wxPoint &position = wxDefaultPosition,
                      const wxSize &size = wxSize(400, 300),
                      long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~AddBookmarkDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Set before showing; after OK they hold the user's entries.
    void SetEditMode(bool editMode) { m_editMode = editMode; }
    bool GetEditMode() const { return m_editMode; }
    void SetFrameNumber(int32_t frameNumber) { m_frameNumber = frameNumber; }
    int32_t GetFrameNumber() const { return m_frameNumber; }
    void SetNotes(const wxString &notes) { m_notes = notes; }
    const wxString &GetNotes() const { return m_notes; }

    wxSpinCtrl *GetFrameNumberControl() const { return m_frameNumberControl; }
    wxTextCtrl *GetNotesControl() const { return m_notesControl; }

private:
    void Init();
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent &event);
    void OnFrameNumberChanged(wxCommandEvent &event);
    void OnOk(wxCommandEvent &event);

    wxSpinCtrl *m_frameNumberControl = nullptr;
    wxTextCtrl *m_notesControl = nullptr;
    bool m_editMode = false;
    int32_t m_frameNumber = 0;
    wxString m_notes;

    wxDECLARE_DYNAMIC_CLASS(AddBookmarkDialog);
    wxDECLARE_EVENT_TABLE();
};
