/*
 * Shows the totals of the coming import as an HTML page. UpdateSummary takes the row and column
 * counts and the per-column gap counts from the layout page and the parameter names from the
 * wizard's column layout, then replaces the whole page. Nothing here follows later changes, so it
 * has to be called again after the layout has been checked anew.
 */
#include "brevik/logs/dataimportfinishpage.h"

#include <wx/html/htmlwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "brevik/logs/dataimportcsvlayoutpage.h"
#include "brevik/logs/dataimportwizard.h"

namespace {
constexpr int kSummaryId = 10407;

// Parameter names are put between tags, where an angle bracket or ampersand would be read as
// markup. Quotes pass unchanged, so the result is not fit for use inside an attribute.
wxString EscapeHtml(const wxString &text)
{
    wxString out;
    for (const wxUniChar c : text) {
        if (c == '<')
            out << wxS("&lt;");
        else if (c == '>')
            out << wxS("&gt;");
        else if (c == '&')
            out << wxS("&amp;");
        else
            out << c;
    }
    return out;
}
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

// Null for any other import type, which leaves the user no page to go back to.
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
             << wxString::Format(_("%u rows to import as frames."), counts.rows) << wxS("<br>")
             << wxString::Format(_("%u rows to insert as bookmarks."), counts.bookmarks)
             << wxS("<br>")
             << wxString::Format(_("%u columns skipped."), counts.skippedColumns) << wxS("<br>")
             << wxString::Format(_("%u columns to import."), counts.pidColumns) << wxS("<br>");
        // The cells that will be gaps, per column, so a wrong separator or kind shows before
        // anything is imported.
        const std::vector<uint32_t> &gaps = m_wizard->GetCsvLayoutPage()->GetGapCounts();
        const CsvColumnLayout &layout = m_wizard->ColumnLayout();
        bool header = false;
        // The gap counts date from the last layout check and may differ in length from the current
        // layout, so the loop stops at the shorter of the two.
        for (size_t c = 0; c < gaps.size() && c < layout.size(); ++c) {
            if (gaps[c] == 0)
                continue;
            if (!header) {
                html << wxS("<br>") << _("Cells without a value (gaps, not zeros):") << wxS("<br>");
                // The heading appears once, before the first column with gaps, and not at all when
                // there are none. Gaps of 0, 3 and 0 give the heading and a single line for column
                // 2, as columns are numbered from 1.
                header = true;
            }
            html << wxString::Format(_("Column %u (%s): %u"), unsigned(c + 1),
                                     EscapeHtml(layout[c].pid.ToWxString()), gaps[c])
                 << wxS("<br>");
        }
        html << wxS("<br>")
             << _("To start the data import, click the finish button. Make sure to save the log "
                  "file once the import is complete.")
             << wxS("</body></html>");
    } else {
        html = _("Error");
    }
    // The fonts are set first so that the new page is laid out in the system's GUI face.
    m_summary->SetFonts(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName(),
                        wxEmptyString);
    m_summary->SetPage(html);
}
