/*
 * Lets the user edit one bookmark's frame number and notes in a modal dialog. Values pass through
 * two members: the caller sets them before showing, OnInitDialog copies them into the controls,
 * and OnOk copies the controls back, so a cancelled dialog leaves the members as they were set.
 * Create has to succeed before the dialog is shown, because the handlers use the controls it
 * builds. The current log is asked only for its frame count, which caps the number.
 */
#include "brevik/logs/addbookmarkdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brevik/documents/currentlogfile.h"

namespace {

constexpr int kLabelId = 5105;
// Range limit of the spin control and ceiling of the cap in OnFrameNumberChanged; being well below
// the int maximum, it makes the cast there lossless.
constexpr int kFrameNumberMaximum = 99999999;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(AddBookmarkDialog, wxDialog);

// Arrow clicks and typed text raise different events, so both lead to the same handler and are
// capped alike.
wxBEGIN_EVENT_TABLE(AddBookmarkDialog, wxDialog)
    EVT_INIT_DIALOG(AddBookmarkDialog::OnInitDialog)
    EVT_COMMAND(AddBookmarkDialog::kFrameNumberId, wxEVT_SPINCTRL, AddBookmarkDialog::OnFrameNumberChanged)
    EVT_TEXT(AddBookmarkDialog::kFrameNumberId, AddBookmarkDialog::OnFrameNumberChanged)
    EVT_BUTTON(wxID_OK, AddBookmarkDialog::OnOk)
wxEND_EVENT_TABLE()

AddBookmarkDialog::AddBookmarkDialog() { Init(); }

AddBookmarkDialog::AddBookmarkDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                     const wxPoint &position, const wxSize &size, long style)
{
    Init();
    Create(parent, id, title, position, size, style);
}

void AddBookmarkDialog::Init()
{
    m_frameNumberControl = nullptr;
    m_notesControl = nullptr;
    m_editMode = false;
    m_frameNumber = 0;
    m_notes.clear();
}

bool AddBookmarkDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    if (!wxDialog::Create(parent, id, title, position, size, style, wxS("dialog")))
        return false;
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_notesControl->SetFocus();
    return true;
}

void AddBookmarkDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto *row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxTOP, 5);
    row->Add(new wxStaticText(this, kLabelId, _("Frame Number:")), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    m_frameNumberControl =
        new wxSpinCtrl(this, kFrameNumberId, wxS("0"), wxDefaultPosition, wxDefaultSize,
                       wxSP_ARROW_KEYS, 0, kFrameNumberMaximum, 0, wxS("wxSpinCtrl"));
    row->Add(m_frameNumberControl, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    top->Add(new wxStaticText(this, kLabelId, _("Notes:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_notesControl = new wxTextCtrl(this, kNotesId, wxEmptyString, wxDefaultPosition,
                                    wxSize(350, 150),
                                    wxTE_MULTILINE | wxTE_RICH | wxTE_NOHIDESEL | wxHSCROLL |
                                        wxTE_DONTWRAP | wxSUNKEN_BORDER);
    top->Add(m_notesControl, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto *buttons = new wxStdDialogButtonSizer;
    auto *ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
}

void AddBookmarkDialog::OnInitDialog(wxInitDialogEvent &event)
{
    m_frameNumberControl->SetValue(m_frameNumber);
    m_notesControl->SetValue(m_notes);
    if (m_editMode) {
        // The frame of an existing bookmark cannot change.
        m_frameNumberControl->Enable(false);
        SetTitle(_("Edit Bookmark"));
    }
    event.Skip();
}

void AddBookmarkDialog::OnFrameNumberChanged(wxCommandEvent &event)
{
    event.Skip();
    // wxSpinCtrl may send a text event from inside its own constructor, before the pointer is
    // assigned; the null set by Init catches that.
    if (!m_frameNumberControl)
        return;
    const int value = m_frameNumberControl->GetValue();
    if (value <= 0)
        return;
    // Held to the last frame; a log without frames has only frame 0 to offer.
    const uint32_t count = CurrentLogFile::GetFrameCount();
    // The test for zero comes before count - 1, which would wrap to 4294967295 in unsigned
    // arithmetic. With 500 frames last is 499, so an entry of 750 becomes 499; an event raised by
    // that SetValue finds nothing more to cap.
    const int last = count > 0 ? static_cast<int>(std::min<uint32_t>(count - 1, kFrameNumberMaximum)) : 0;
    if (value > last)
        m_frameNumberControl->SetValue(last);
}

void AddBookmarkDialog::OnOk(wxCommandEvent &event)
{
    m_frameNumber = m_frameNumberControl->GetValue();
    m_notes = m_notesControl->GetValue();
    // Skipping hands the event on to wxDialog's own OK handling, which closes the dialog; the
    // members are filled by then.
    event.Skip();
}
