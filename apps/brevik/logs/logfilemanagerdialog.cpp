#include "brevik/logs/logfilemanagerdialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

LogFileManagerDialog::LogFileManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title, const wxSize &size)
    : wxDialog(parent, id, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->AddStretchSpacer();
    top->Add(new wxButton(this, wxID_CANCEL, _("&Close")), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(top);
}
