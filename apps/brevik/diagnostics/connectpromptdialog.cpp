#include "brevik/diagnostics/connectpromptdialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"

namespace {

constexpr int kOkId = 5100;
constexpr int kCancelId = 5101;
constexpr int kLabelId = 5105;

} // namespace

ConnectPromptDialog::ConnectPromptDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                         const wxPoint &position, const wxSize &size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, kLabelId, _("Would you like to connect to the vehicle now?")),
                0, wxALL | wxALIGN_CENTRE_HORIZONTAL, 20);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    auto *ok = new wxButton(this, kOkId, _("&OK"));
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, kCancelId, _("&Cancel")), 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_CENTRE_HORIZONTAL, 10);
    SetSizer(column);
    SetAffirmativeId(kOkId);
    SetEscapeId(kCancelId);
    ok->SetDefault();
    Layout();
    Centre(wxBOTH);
}

int ConnectPromptDialog::ShowModal()
{
    TorvaneApp *app = GetApp();
    if (app && !app->GetSettings().GetShowConnectPromptDialog())
        return kCancelId;
    return wxDialog::ShowModal();
}
