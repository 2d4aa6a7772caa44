#pragma once
// The modal editor of one script PID: its ten descriptive fields as property-grid rows, its
// script in a styled-text editor, a trial run through the worker ("&Test Script") and OK with
// the edited record ("&Save Script"). Test answers arrive as events queued on the dialog; once
// it is gone the worker drops them.
#include <wx/dialog.h>

#include "brevik/app/pidscriptlistitem.h"
#include "brevik/app/replytoregistry.h"

class wxPropertyGrid;
class wxStyledTextCtrl;
class ObdiiTestPidScriptStatusEvent;

class ScriptEditorDialog : public wxDialog
{
public:
    ScriptEditorDialog(const PidScriptListItem &record, wxWindow *parent, wxWindowID id,
                       const wxString &caption, const wxPoint &position = wxDefaultPosition,
                       const wxSize &size = wxSize(400, 300),
                       long style = wxCAPTION | wxSYSTEM_MENU | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    ~ScriptEditorDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);
    void CreateControls();

    // The record as last saved (the one given until "&Save Script").
    PidScriptListItem GetScript() const { return m_record; }

    void LoadScriptIntoControls(const PidScriptListItem &record);
    void ReadScriptFromControls(PidScriptListItem &record) const;

    wxPropertyGrid *GetPropertyGrid() const { return m_grid; }
    wxStyledTextCtrl *GetEditor() const { return m_editor; }

private:
    void OnTestScript(wxCommandEvent &event);
    void OnSaveScript(wxCommandEvent &event);
    void OnTestPidScriptStatus(ObdiiTestPidScriptStatusEvent &event);

    wxPropertyGrid *m_grid = nullptr;
    wxStyledTextCtrl *m_editor = nullptr;
    PidScriptListItem m_record;
    ReplyToRegistration m_replyToRegistration{this};

    wxDECLARE_CLASS(ScriptEditorDialog);
    wxDECLARE_EVENT_TABLE();
};
