#include "brevik/dataviews/dataviewpromptdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"

DataViewPromptDialog::DataViewPromptDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                           const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Create(parent, id, title, position, size, style, wxS("dialog"));
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, 5105,
                              _("You are not currently monitoring or recording any sensor data.\n"
                                "Would you like to select some PIDs or start data logging?")),
             0, wxALL, 10);
    m_neverAsk = new wxCheckBox(this, kNeverAskId, _("Never ask me this question again"));
    top->Add(m_neverAsk, 0, wxALL, 10);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kSelectPidsId, _("&Select PIDs")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, kMonitorDataId, _("&Monitor Data")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, kRecordDataId, _("&Record Data")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, kCloseId, _("&Close")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 5);
    SetSizerAndFit(top);
    Centre(wxBOTH);
    SetEscapeId(kCloseId);
    for (const int action : {kSelectPidsId, kMonitorDataId, kRecordDataId})
        Bind(wxEVT_BUTTON, &DataViewPromptDialog::OnAction, this, action);
}

int DataViewPromptDialog::ShowModal()
{
    GlobalSettings *settings = GetGlobalSettings();
    if (settings && !settings->GetShowDataViewPromptDialog())
        return kCloseId;
    return wxDialog::ShowModal();
}

void DataViewPromptDialog::OnAction(wxCommandEvent &event)
{
    if (m_neverAsk->GetValue()) {
        if (GlobalSettings *settings = GetGlobalSettings())
            settings->SetShowDataViewPromptDialog(false);
    }
    EndModal(event.GetId());
}
