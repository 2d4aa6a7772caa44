#pragma once
// The list of parameter scripts, from which the script editor opens.
// For now the window under its own class, id and title; its contents come with
// its own work.
#include <wx/dialog.h>

class ScriptListDialog : public wxDialog
{
public:
    ScriptListDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                     const wxPoint &position = wxDefaultPosition,
                     const wxSize &size = wxSize(400, 300),
                     long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~ScriptListDialog() override = default;
};
