#pragma once
// The export of the current log into comma-separated text.
// For now the window under its own class, id and title; its contents come with its own work.
#include <wx/dialog.h>

class LogFileExportDialog : public wxDialog
{
public:
    LogFileExportDialog(wxWindow *parent, wxWindowID id, const wxString &title, const wxSize &size);
    ~LogFileExportDialog() override = default;
};
