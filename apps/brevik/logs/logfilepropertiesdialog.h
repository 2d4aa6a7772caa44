#pragma once
// The current log's frames, vehicle and owner information and notes.
// For now the window under its own class, id and title; its contents come with its own work.
#include <wx/dialog.h>

class LogFilePropertiesDialog : public wxDialog
{
public:
    LogFilePropertiesDialog(wxWindow *parent, wxWindowID id, const wxString &title, const wxSize &size);
    ~LogFilePropertiesDialog() override = default;
};
