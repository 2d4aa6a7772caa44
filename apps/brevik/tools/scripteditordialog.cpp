#include "brevik/tools/scripteditordialog.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/tools/editorlanguage.h"
#include "pgraphics/pgcontrast.h"

namespace {

enum : int {
    kGridId = 10348,
    kEditorId = 10372,
    kTestId = 10373,
};

struct TextRow
{
    const char *label;
    const char *name;
    PString PidScriptListItem::*field;
};

const TextRow kTextRows[] = {
    {"Parameter ID", "UniqueId", &PidScriptListItem::UniqueId},
    {"Name", "Name", &PidScriptListItem::Name},
    {"Category", "Category", &PidScriptListItem::Category},
    {"Manufacturer", "Manufacturer", &PidScriptListItem::Manufacturer},
    {"English Units", "EnglishUnits", &PidScriptListItem::EnglishUnits},
    {"Metric Units", "MetricUnits", &PidScriptListItem::MetricUnits},
};

struct IntRow
{
    const char *label;
    const char *name;
    int32_t PidScriptListItem::*field;
};

const IntRow kIntRows[] = {
    {"English Precision", "EnglishPrecision", &PidScriptListItem::EnglishPrecision},
    {"Metric Precision", "MetricPrecision", &PidScriptListItem::MetricPrecision},
    {"Execution Order", "ExecutionOrder", &PidScriptListItem::ExecutionOrder},
};

const char *const kPriorityName = "Priority";

wxArrayString PriorityLabels()
{
    wxArrayString labels;
    labels.Add(_("1"));
    labels.Add(_("2"));
    labels.Add(_("3"));
    return labels;
}

} // namespace

wxIMPLEMENT_CLASS(ScriptEditorDialog, wxDialog);

wxBEGIN_EVENT_TABLE(ScriptEditorDialog, wxDialog)
    EVT_BUTTON(kTestId, ScriptEditorDialog::OnTestScript)
    EVT_BUTTON(wxID_OK, ScriptEditorDialog::OnSaveScript)
wxEND_EVENT_TABLE()

ScriptEditorDialog::ScriptEditorDialog(const PidScriptListItem &record, wxWindow *parent,
                                       wxWindowID id, const wxString &caption,
                                       const wxPoint &position, const wxSize &size, long style)
    : m_record(record)
{
    Create(parent, id, caption, position, size, style);
}

bool ScriptEditorDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                const wxPoint &position, const wxSize &size, long style)
{
    m_grid = nullptr;
    m_editor = nullptr;
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, position, size, style, wxS("dialog"));
    Bind(ObdiiTestPidScriptStatusEventType, &ScriptEditorDialog::OnTestPidScriptStatus, this);
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    ApplyEditorLanguage(m_editor, wxString::FromUTF8(kEditorLanguageCFamily));
    LoadScriptIntoControls(m_record);
    return true;
}

void ScriptEditorDialog::CreateControls()
{
    auto *outer = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(outer);
    auto *column = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND, 0);

    column->Add(new wxStaticText(this, wxID_STATIC, _("Parameter Properties:")), 0,
                wxLEFT | wxRIGHT | wxTOP, 5);
    m_grid = new wxPropertyGrid(this, kGridId, wxDefaultPosition, wxSize(100, 190),
                                wxBORDER_SIMPLE);
    // The category rows: the theme's caption text on its caption grey falls short.
    m_grid->SetCaptionTextColour(PGReadableOn(m_grid->GetCaptionForegroundColour(), m_grid->GetCaptionBackgroundColour()));
    column->Add(m_grid, 0, wxEXPAND | wxFIXED_MINSIZE | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    column->Add(new wxStaticText(this, wxID_STATIC, _("Parameter Script:")), 0,
                wxLEFT | wxRIGHT | wxTOP, 5);
    m_editor = new wxStyledTextCtrl(this, kEditorId, wxDefaultPosition, wxSize(700, 400),
                                    wxBORDER_SIMPLE);
    // Sideways scrolling follows the longest line shown, not the control's first 2000 pixels.
    m_editor->SetScrollWidth(1);
    m_editor->SetScrollWidthTracking(true);
    column->Add(m_editor, 1, wxEXPAND | wxFIXED_MINSIZE | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttons, 0, wxEXPAND, 0);
    buttons->Add(new wxButton(this, kTestId, _("&Test Script")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_OK, _("&Save Script")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void ScriptEditorDialog::LoadScriptIntoControls(const PidScriptListItem &record)
{
    m_grid->Clear();
    const wxArrayString labels = PriorityLabels();
    for (const TextRow &row : kTextRows)
        m_grid->Append(new wxStringProperty(wxGetTranslation(row.label), row.name,
                                            (record.*row.field).ToWxString()));
    auto *priority = new wxEnumProperty(_("Priority"), kPriorityName, labels);
    m_grid->Append(priority);
    for (const IntRow &row : kIntRows)
        m_grid->Append(new wxIntProperty(wxGetTranslation(row.label), row.name,
                                         static_cast<long>(record.*row.field)));
    // 0, negative values and values above 3 show as "1".
    int choice = 0;
    if (record.Priority == 2)
        choice = 1;
    else if (record.Priority == 3)
        choice = 2;
    priority->SetChoiceSelection(choice);
    m_grid->Refresh();
    m_editor->SetText(record.PidScript.ToWxString());
}

void ScriptEditorDialog::ReadScriptFromControls(PidScriptListItem &record) const
{
    for (const TextRow &row : kTextRows)
        record.*row.field = PString(m_grid->GetPropertyValueAsString(row.name));
    const wxString shown = m_grid->GetPropertyValueAsString(kPriorityName);
    const wxArrayString labels = PriorityLabels();
    for (size_t i = 0; i < labels.size(); ++i) {
        if (shown == labels[i]) {
            record.Priority = static_cast<int32_t>(i + 1);
            break;
        }
    }
    for (const IntRow &row : kIntRows)
        record.*row.field = static_cast<int32_t>(m_grid->GetPropertyValueAsLong(row.name));
    record.PidScript = PString(m_editor->GetText());
}

void ScriptEditorDialog::OnSaveScript(wxCommandEvent &event)
{
    ReadScriptFromControls(m_record);
    event.Skip();
}

void ScriptEditorDialog::OnTestScript(wxCommandEvent &)
{
    // The test sees the controls as they are now, saved or not.
    PidScriptListItem trial;
    ReadScriptFromControls(trial);
    PostObdiiWorkerRequest(ObdiiWorkerTestPidScriptEvent(trial, this));
}

void ScriptEditorDialog::OnTestPidScriptStatus(ObdiiTestPidScriptStatusEvent &event)
{
    // Without monitoring the script had no live values to read: the result says so, rather
    // than passing the zeros it read for the vehicle's.
    const wxString note = IsCaptureActive() != 0
                              ? wxString()
                              : wxS("\n\n") + _("Not monitoring: the script ran without live values, so every "
                                                 "parameter it reads was 0. Start monitoring to test it with the "
                                                 "vehicle's values.");
    if (event.GetSucceeded())
        wxMessageBox(event.GetMessage() + note, _("Script Test Successful!"), wxOK | wxICON_INFORMATION | wxCENTRE,
                     this);
    else
        wxMessageBox(event.GetMessage(), _("Script Test Failed!"), wxOK | wxICON_ERROR | wxCENTRE,
                     this);
}
