/*
 * Gives the two settings dialogs their content, an OK and Cancel row in the lower right corner,
 * which the base class's sized constructor adds through BuildButtons.
 */
#include "brevik/dashboards/dashboardstandins.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(GaugeSettingsDialog, wxDialog);
wxIMPLEMENT_DYNAMIC_CLASS(GraphSettingsDialog, wxDialog);

template <typename Item>
void StandInSettingsDialog<Item>::BuildButtons()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    sizer->AddStretchSpacer(1);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(sizer);
}

// BuildButtons is defined here but called from a constructor in the header, so each item type
// needs its instantiation here or linking fails.
template class StandInSettingsDialog<Gauge>;
template class StandInSettingsDialog<Graph>;
