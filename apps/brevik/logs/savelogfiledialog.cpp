#include "brevik/logs/savelogfiledialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brevik/documents/currentlogfile.h"
#include "brevik/pages/dialogkeys.h"

namespace {

constexpr int kStaticId = 5105;
constexpr int kBorder = 5;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(SaveLogFileDialog, wxDialog);

wxBEGIN_EVENT_TABLE(SaveLogFileDialog, wxDialog)
    EVT_UPDATE_UI(SaveLogFileDialog::kSaveId, SaveLogFileDialog::OnUpdateSave)
    EVT_BUTTON(SaveLogFileDialog::kSaveId, SaveLogFileDialog::OnSave)
    EVT_BUTTON(SaveLogFileDialog::kSaveToFileId, SaveLogFileDialog::OnSaveToFile)
wxEND_EVENT_TABLE()

bool SaveLogFileDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    wxDialog::Create(parent, id, title, position, size, style, wxS("dialog"));
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_nameText->ChangeValue(m_name);
    m_notesText->ChangeValue(m_notes);
    m_nameText->SetFocus();
    m_nameText->SelectAll();
    return true;
}

void SaveLogFileDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, kStaticId, _("Log File Name:")), 0,
             wxLEFT | wxRIGHT | wxTOP, kBorder);
    m_nameText = new wxTextCtrl(this, kNameId, wxEmptyString);
    top->Add(m_nameText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    top->Add(new wxStaticText(this, kStaticId, _("Log File Notes/Comments:")), 0,
             wxLEFT | wxRIGHT | wxTOP, kBorder);
    m_notesText = new wxTextCtrl(this, kNotesId, wxEmptyString, wxDefaultPosition,
                                 wxSize(400, 100), wxTE_MULTILINE | wxTE_RICH | wxSUNKEN_BORDER);
    top->Add(m_notesText, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    top->Add(new wxStaticLine(this, kStaticId, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL),
             0, wxEXPAND | wxALL, kBorder);
    // Save To File, Cancel and Save in the desktop's own order.
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, kSaveId, _("&Save")));
    buttons->AddButton(new wxButton(this, kSaveToFileId, _("Save To &File")));
    buttons->AddButton(new wxButton(this, kCancelId, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);
    SetDialogKeys(*this, kSaveId, kCancelId);
}

void SaveLogFileDialog::StoreEditedNotes()
{
    const wxString notes = m_notesText->GetValue();
    if (notes != m_notes)
        CurrentLogFile::SetNotes(notes);
}

void SaveLogFileDialog::OnUpdateSave(wxUpdateUIEvent &event)
{
    event.Enable(m_nameText && !m_nameText->GetValue().empty());
}

void SaveLogFileDialog::OnSave(wxCommandEvent &event)
{
    StoreEditedNotes();
    m_name = m_nameText->GetValue();
    m_notes = m_notesText->GetValue();
    // The toolkit's own OK handling closes the dialog with 5100.
    event.Skip();
}

void SaveLogFileDialog::OnSaveToFile(wxCommandEvent &)
{
    StoreEditedNotes();
    // The typed name is the file name the chooser proposes.
    m_name = m_nameText->GetValue();
    m_notes = m_notesText->GetValue();
    EndDialog(kSaveToFileId);
}
