/*
 * Asks what to do while no data is captured and reports the answer as the id of the button
 * pressed. Create builds the window and its controls; ShowModal then either shows it or, when the
 * stored setting is off, answers as Close would. The three action buttons share one ending, which
 * may switch that setting off and so decides what the next ShowModal does.
 */
#include "brevik/dataviews/dataviewpromptdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "brevik/app/globalsettings.h"
#include "base/text/pstring.h"
#include "brevik/app/torvaneapp.h"
#include "images/imagearchive.h"

wxIMPLEMENT_DYNAMIC_CLASS(DataViewPromptDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(DataViewPromptDialog, wxDialog)
    EVT_BUTTON(DataViewPromptDialog::kSelectPidsId, DataViewPromptDialog::OnSelectPids)
    EVT_BUTTON(DataViewPromptDialog::kMonitorDataId, DataViewPromptDialog::OnMonitorData)
    EVT_BUTTON(DataViewPromptDialog::kRecordDataId, DataViewPromptDialog::OnRecordData)
wxEND_EVENT_TABLE()
// clang-format on

DataViewPromptDialog::DataViewPromptDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                           const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool DataViewPromptDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                  const wxPoint &position, const wxSize &size, long style)
{
    // Keeps command events of the controls from travelling on to the parent window, whose handlers
    // could otherwise react to these ids.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, position, size, style, wxS("dialog")))
        return false;
    // CreateControls ends by fitting the window to its contents, so centring has to come after it
    // to use the final size.
    CreateControls();
    Centre(wxBOTH);
    // Escape now counts as the Close button. Close has no entry in the event table: wxDialog's own
    // button handling ends the dialog for the escape id.
    SetEscapeId(kCloseId);
    return true;
}

// Stacks the question, two hints with their pictures, the check box and the button row from top to
// bottom. The window owns the controls and the sizers, so nothing here is deleted by hand.
void DataViewPromptDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *question = new wxBoxSizer(wxHORIZONTAL);
    question->Add(5, 5, 0, wxALL, 5);
    question->Add(new wxStaticText(this, 5105,
                                   _("You are not currently monitoring or recording any sensor data.\n"
                                     "Would you like to select some PIDs or start data logging?")),
                  0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(question, 0, wxALL, 5);
    auto *selection = new wxBoxSizer(wxHORIZONTAL);
    selection->Add(new wxStaticBitmap(this, 5105, LoadPngFromImageArchive(u"images/table_preferences.png")),
                   0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    selection->Add(new wxStaticText(this, 5105,
                                    _("If you want to view or change your parameter selection,\n"
                                      "please go to the PID Config tab.")),
                   0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(selection, 0, wxLEFT | wxRIGHT, 5);
    auto *logging = new wxBoxSizer(wxHORIZONTAL);
    auto *balls = new wxBoxSizer(wxVERTICAL);
    balls->Add(new wxStaticBitmap(this, 5105, LoadPngFromImageArchive(u"images/bullet_ball_green.png")),
               0, wxALL, 2);
    balls->Add(new wxStaticBitmap(this, 5105, LoadPngFromImageArchive(u"images/bullet_ball_red.png")),
               0, wxALL, 2);
    logging->Add(balls, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    logging->Add(new wxStaticText(this, 5105,
                                  _("If you want to monitor or record sensor data, find the toolbar at\n"
                                    "the bottom of the screen and click the green button to monitor\n"
                                    "sensor data or click the red button to record sensor data.")),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(logging, 0, wxLEFT | wxRIGHT, 5);
    // Kept in a member because EndWithAction reads the tick when the dialog ends.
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
}

// With the setting off, the caller gets kCloseId and no modal loop is started, so it cannot tell
// this from a press of Close. Without a settings object the question is shown.
int DataViewPromptDialog::ShowModal()
{
    GlobalSettings *settings = GetGlobalSettings();
    if (settings && !settings->GetShowDataViewPromptDialog())
        return kCloseId;
    return wxDialog::ShowModal();
}

void DataViewPromptDialog::OnSelectPids(wxCommandEvent &)
{
    EndWithAction(kSelectPidsId);
}

void DataViewPromptDialog::OnMonitorData(wxCommandEvent &)
{
    EndWithAction(kMonitorDataId);
}

void DataViewPromptDialog::OnRecordData(wxCommandEvent &)
{
    EndWithAction(kRecordDataId);
}

// Ticking the box and pressing Monitor Data stores false and ends with 10389; the next ShowModal
// then returns 5101 at once. The tick is read here only, so it counts together with one of the
// three action buttons.
void DataViewPromptDialog::EndWithAction(int id)
{
    if (m_neverAsk && m_neverAsk->GetValue()) {
        // Without a settings object the choice is not kept, but the dialog still ends with the
        // button's id.
        if (GlobalSettings *settings = GetGlobalSettings())
            settings->SetShowDataViewPromptDialog(false);
    }
    EndModal(id);
}
