/*
 * Greets the user and records the chosen kind of source in the wizard. Later pages read that
 * import type to decide where Back and Next lead, so it is set once during construction and again
 * on each selection.
 */
#include "brevik/logs/dataimporttypepage.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "brevik/logs/dataimportcsvoptionspage.h"
#include "brevik/logs/dataimportwizard.h"

namespace {
constexpr int kLabelId = 5105;
constexpr int kTypeChoiceId = 10403;
constexpr int kWelcomeWrapWidth = 250;
} // namespace

DataImportTypePage::DataImportTypePage(DataImportWizard *wizard)
    : wxWizardPage(wizard), m_wizard(wizard)
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    auto *welcome = new wxStaticText(this, kLabelId,
                                     _("Welcome to the data import wizard. This wizard will guide "
                                       "you through the data import process."));
    welcome->Wrap(kWelcomeWrapWidth);
    sizer->Add(welcome, 0, wxALL, 5);
    sizer->AddStretchSpacer();
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, kLabelId, _("Select Data Import Type:")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_typeChoice = new wxChoice(this, kTypeChoiceId);
    m_typeChoice->Append(_("Text File (CSV, TXT, PRN)"));
    m_typeChoice->SetSelection(0);
    row->Add(m_typeChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(row, 0, wxEXPAND);
    sizer->AddStretchSpacer();
    SetSizerAndFit(sizer);
    // SetSelection above raises no wxEVT_CHOICE, so the type that matches the preselected entry is
    // stored by hand.
    m_wizard->SetImportType(DataImportWizard::kImportTextFile);
    m_typeChoice->Bind(wxEVT_CHOICE, &DataImportTypePage::OnTypeSelected, this);
}

wxWizardPage *DataImportTypePage::GetPrev() const
{
    return nullptr;
}

// Any type but the text import ends the wizard's page chain here.
wxWizardPage *DataImportTypePage::GetNext() const
{
    if (m_wizard->GetImportType() != DataImportWizard::kImportTextFile)
        return nullptr;
    return m_wizard->GetCsvOptionsPage();
}

void DataImportTypePage::OnTypeSelected(wxCommandEvent &)
{
    // The entry is recognised by its translated label, so this text must stay identical to the one
    // appended in the constructor.
    const bool text = m_typeChoice->GetStringSelection() == _("Text File (CSV, TXT, PRN)");
    m_wizard->SetImportType(text ? DataImportWizard::kImportTextFile
                                 : DataImportWizard::kImportNone);
}
