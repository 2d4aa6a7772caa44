/*
 * Builds the print options dialog, shows the options it was given and takes the user's choices
 * back on OK. Create makes the controls and then sets them from m_options, so the options must be
 * in place before it runs, as the constructor sees to. After that only OnOk changes them, and
 * Cancel leaves them as they were.
 */
#include "brevik/dashboards/dashprintoptionsdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>

wxIMPLEMENT_DYNAMIC_CLASS(DashPrintOptionsDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(DashPrintOptionsDialog, wxDialog)
    EVT_BUTTON(wxID_OK, DashPrintOptionsDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, DashPrintOptionsDialog::OnCancel)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

constexpr int kBorder = 5;

wxRadioBox *AddChoices(wxWindow *parent, wxSizer *sizer, int id, const char *label,
                       const char *first, const char *second)
{
    // The texts arrive as literals marked with wxTRANSLATE and are translated here, in the
    // language in force when the dialog is made.
    const wxString choices[] = {wxGetTranslation(first), wxGetTranslation(second)};
    // One column puts the two choices below each other; the first is selection 0, the second 1.
    auto *box = new wxRadioBox(parent, id, wxGetTranslation(label), wxDefaultPosition,
                               wxDefaultSize, 2, choices, 1, wxRA_SPECIFY_COLS);
    sizer->Add(box, 0, wxEXPAND | wxALL, kBorder);
    return box;
}

} // namespace

DashPrintOptionsDialog::DashPrintOptionsDialog(const DashboardPrintOptions &options,
                                               wxWindow *parent, wxWindowID id,
                                               const wxString &title, const wxPoint &position,
                                               const wxSize &size, long style)
    : m_options(options)
{
    Create(parent, id, title, position, size, style);
}

bool DashPrintOptionsDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                    const wxPoint &position, const wxSize &size, long style)
{
    // Keeps the controls' command events from travelling on to the parent window.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, position, size, style, wxS("dialog"));
    CreateControls();
    if (GetSizer()) {
        // The fitted size replaces the one passed in, and SetSizeHints makes it the smallest the
        // user can drag to.
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre(wxBOTH);
    // Any value other than 1 shows the first choice, so the radio boxes are never given an index
    // they lack. A stored 7 appears as 0, and OK then stores 0.
    m_textOptions->SetSelection(m_options.textOption == 1 ? 1 : 0);
    m_backgroundOptions->SetSelection(m_options.backgroundOption == 1 ? 1 : 0);
    m_printType->SetSelection(m_options.printType == 1 ? 1 : 0);
    m_border->SetValue(m_options.border);
    return true;
}

void DashPrintOptionsDialog::CreateControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_textOptions = AddChoices(this, sizer, kTextOptionsId, wxTRANSLATE("Text Options"),
                               wxTRANSLATE("Print Black Text"), wxTRANSLATE("Print Color Text"));
    m_backgroundOptions =
        AddChoices(this, sizer, kBackgroundOptionsId, wxTRANSLATE("Background Options"),
                   wxTRANSLATE("Print Transparent Background"),
                   wxTRANSLATE("Print Color Background"));
    m_printType = AddChoices(this, sizer, kPrintTypeId, wxTRANSLATE("Print Type"),
                             wxTRANSLATE("Whole Dashboard on One Page"),
                             wxTRANSLATE("One Dashboard Item Per Page"));
    auto *other = new wxStaticBoxSizer(wxVERTICAL, this, _("Other Options"));
    sizer->Add(other, 0, wxEXPAND | wxALL, kBorder);
    // The check box is a child of the static box itself, the parent wxWidgets recommends for
    // controls inside a wxStaticBoxSizer.
    m_border = new wxCheckBox(other->GetStaticBox(), kBorderId,
                              _("Print a Border Around Dashboard Items"));
    m_border->SetValue(false);
    other->Add(m_border, 0, wxALL, kBorder);
    sizer->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, kBorder);
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // Puts the buttons in the platform's usual order, so it has to follow the last AddButton.
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);
}

void DashPrintOptionsDialog::OnOk(wxCommandEvent &event)
{
    // The selection index is the stored value: 1 means colour text here, a colour background in
    // the next option and one item per page in the print type.
    m_options.textOption = m_textOptions->GetSelection();
    m_options.backgroundOption = m_backgroundOptions->GetSelection();
    m_options.printType = m_printType->GetSelection();
    m_options.border = m_border->GetValue();
    // Skipping lets wxDialog's own handler close the dialog with wxID_OK.
    event.Skip();
}

void DashPrintOptionsDialog::OnCancel(wxCommandEvent &event)
{
    event.Skip();
}
