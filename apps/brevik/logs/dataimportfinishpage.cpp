#include "brevik/logs/dataimportfinishpage.h"

#include <wx/html/htmlwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "brevik/logs/dataimportcsvlayoutpage.h"
#include "brevik/logs/dataimportwizard.h"

namespace {
constexpr int kSummaryId = 10407;
} // namespace

DataImportFinishPage::DataImportFinishPage(DataImportWizard *wizard)
    : wxWizardPage(wizard), m_wizard(wizard)
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    m_summary = new wxHtmlWindow(this, kSummaryId, wxDefaultPosition, wxSize(200, 150),
                                 wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    sizer->Add(m_summary, 1, wxEXPAND);
    SetSizerAndFit(sizer);
}

wxWizardPage *DataImportFinishPage::GetPrev() const
{
    if (m_wizard->GetImportType() != DataImportWizard::kImportTextFile)
        return nullptr;
    return m_wizard->GetCsvLayoutPage();
}

wxWizardPage *DataImportFinishPage::GetNext() const
{
    return nullptr;
}

void DataImportFinishPage::UpdateSummary()
{
    wxString html;
    if (m_wizard->GetImportType() == DataImportWizard::kImportTextFile) {
        const DataImportCsvLayoutPage::ImportCounts counts =
            m_wizard->GetCsvLayoutPage()->GetImportCounts();
        html << wxS("<html><body>") << _("Ready to begin importing data:") << wxS("<br><br>")
             << wxString::Format(_("%u rows imported."), counts.rows) << wxS("<br>")
             << wxString::Format(_("%u bookmarked rows."), counts.bookmarks) << wxS("<br>")
             << wxString::Format(_("%u columns skipped."), counts.skippedColumns) << wxS("<br>")
             << wxString::Format(_("%u columns imported."), counts.pidColumns)
             << wxS("<br><br>")
             << _("To start the data import, click the finish button. Make sure the save the log "
                  "file once the import is complete.")
             << wxS("</body></html>");
    } else {
        html = _("Error");
    }
    m_summary->SetFonts(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName(),
                        wxEmptyString);
    m_summary->SetPage(html);
}
