#pragma once
// The manager of the logs stored in the fleet database (load, load from file, rename, delete, import, export).
// For now the window under its own class, id and title; its contents come with its own work.
#include <wx/dialog.h>

class LogFileManagerDialog : public wxDialog
{
public:
    LogFileManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title, const wxSize &size);
    ~LogFileManagerDialog() override = default;
};
