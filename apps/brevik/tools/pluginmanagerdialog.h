#pragma once
// The manager of the loaded plug-ins.
// For now the window under its own class, id and title; its contents come with
// its own work.
#include <wx/dialog.h>

class PluginManagerDialog : public wxDialog
{
public:
    PluginManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                        const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxSize(400, 300),
                        long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~PluginManagerDialog() override = default;
};
