#include "brevik/tools/pluginmanagerdialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

PluginManagerDialog::PluginManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                         const wxPoint &position, const wxSize &size, long style)
    : wxDialog(parent, id, title, position, size, style, wxS("PluginManagerDialog"))
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->AddStretchSpacer();
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Close")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(top);
}
