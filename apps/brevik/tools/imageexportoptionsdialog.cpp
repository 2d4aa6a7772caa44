/*
 * Builds the export options dialog and turns its controls into the results the getters return.
 * Both ways of construction go through Create, which builds the controls, fits the window to them
 * and centres it. The result members start with defaults and change only in OnOK; GetFileWildcard
 * then works from the stored type, not from the choice control. OK and Cancel have ids of their
 * own, but the dialog ends with the toolkit's wxID_OK or wxID_CANCEL.
 */
#include "brevik/tools/imageexportoptionsdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

// Creation by class name uses the default constructor, after which Create must be called before
// the dialog can be shown.
wxIMPLEMENT_DYNAMIC_CLASS(ImageExportOptionsDialog, wxDialog);

// Neither handler skips its event, so wxDialog's own button handling, which would end the dialog
// with the button's id, is not reached.
wxBEGIN_EVENT_TABLE(ImageExportOptionsDialog, wxDialog)
    EVT_BUTTON(ImageExportOptionsDialog::ID_OK_BUTTON, ImageExportOptionsDialog::OnOK)
    EVT_BUTTON(ImageExportOptionsDialog::ID_CANCEL_BUTTON, ImageExportOptionsDialog::OnCancel)
wxEND_EVENT_TABLE()

ImageExportOptionsDialog::ImageExportOptionsDialog(wxWindow *parent, wxWindowID id,
                                                   const wxString &title, const wxPoint &position,
                                                   const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool ImageExportOptionsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                      const wxPoint &position, const wxSize &size, long style)
{
    // Keeps the controls' command events from travelling on to the parent window's handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, position, size, style, wxS("dialog")))
        return false;
    CreateControls();
    // Also fits the window to its content, so the size passed in does not last; centring comes
    // afterwards to use the final size.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void ImageExportOptionsDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(this, ID_LABEL, _("Image File Type:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    wxArrayString types;
    types.Add(_("BMP"));
    types.Add(_("JPEG"));
    types.Add(_("PNG"));
    m_fileTypeChoice = new wxChoice(this, ID_FILE_TYPE, wxDefaultPosition, wxDefaultSize, types);
    // Selected by its translated text, which must match the entry added above; OnOK compares in
    // the same way.
    m_fileTypeChoice->SetStringSelection(_("PNG"));
    typeRow->Add(m_fileTypeChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_greyscaleCheck = new wxCheckBox(this, ID_GREYSCALE, _("Greyscale"));
    m_greyscaleCheck->SetValue(false);
    typeRow->Add(m_greyscaleCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(typeRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    // 70 pixels is the narrowest the spin controls may be; GTK's own width wins where wider
    // (a narrower one cuts the arrows off).
    auto *sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new wxStaticText(this, ID_LABEL, _("Width:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    // The starting value is given both as text and as a number, here and for the height, so a new
    // default must change both. Width and height are independent: no aspect ratio is kept.
    m_widthSpin = new wxSpinCtrl(this, ID_WIDTH, wxS("800"), wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, kMinWidth, kMaxSide, kDefaultWidth);
    sizeRow->Add(m_widthSpin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);
    sizeRow->Add(new wxStaticText(this, ID_LABEL, _("Height:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    m_heightSpin = new wxSpinCtrl(this, ID_HEIGHT, wxS("600"), wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, kMinHeight, kMaxSide, kDefaultHeight);
    sizeRow->Add(m_heightSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    for (wxSpinCtrl *spin : {m_widthSpin, m_heightSpin})
        spin->SetMinSize(wxSize(std::max(kSpinWidth, spin->GetBestSize().x), -1));
    top->Add(sizeRow, 0, wxEXPAND | wxALL, 5);

    auto *buttons = new wxStdDialogButtonSizer;
    auto *ok = new wxButton(this, ID_OK_BUTTON, _("&OK"));
    ok->SetDefault();
    // The button sizer recognises only stock ids by itself, so these two are assigned explicitly.
    // Realize then puts them in the platform's order and must come last.
    buttons->SetAffirmativeButton(ok);
    buttons->SetCancelButton(new wxButton(this, ID_CANCEL_BUTTON, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    SetSizer(top);
    SetAffirmativeId(ID_OK_BUTTON);
    // Makes Escape and the window's close box act as the Cancel button, which the toolkit could
    // not find by its stock id.
    SetEscapeId(ID_CANCEL_BUTTON);
}

wxString ImageExportOptionsDialog::GetFileWildcard() const
{
    // PNG is the default branch, matching the member's initial value.
    switch (m_fileType) {
    case wxBITMAP_TYPE_BMP:
        return _("BMP Images (*.bmp)|*.bmp|All Files (*.*)|*.*");
    case wxBITMAP_TYPE_JPEG:
        return _("JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|All Files (*.*)|*.*");
    default:
        return _("PNG Images (*.png)|*.png|All Files (*.*)|*.*");
    }
}

void ImageExportOptionsDialog::OnOK(wxCommandEvent &)
{
    // The results are stored before validation, so a failed one leaves the dialog open with the
    // members already changed. No selection gives an empty text and therefore PNG.
    const wxString type = m_fileTypeChoice->GetStringSelection();
    if (type == _("BMP"))
        m_fileType = wxBITMAP_TYPE_BMP;
    else if (type == _("JPEG"))
        m_fileType = wxBITMAP_TYPE_JPEG;
    else
        m_fileType = wxBITMAP_TYPE_PNG;
    m_greyscale = m_greyscaleCheck->GetValue();
    m_width = m_widthSpin->GetValue();
    m_height = m_heightSpin->GetValue();
    // The toolkit's own OK steps, ending with OK whatever the button's id.
    if (Validate() && TransferDataFromWindow())
        EndDialog(wxID_OK);
}

void ImageExportOptionsDialog::OnCancel(wxCommandEvent &)
{
    EndDialog(wxID_CANCEL);
}
