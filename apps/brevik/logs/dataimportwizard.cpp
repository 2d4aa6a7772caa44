/*
 * Four pages and three wizard events make up the import. When the user goes forward, the page
 * being left runs its check and may hold them there. When a page has come up, its summary or grid
 * is brought up to date. The import itself is started by the finish event.
 */
#include "brevik/logs/dataimportwizard.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/sizer.h>

#include "brevik/app/dialogplacement.h"

#include "brevik/logs/dataimportcsvlayoutpage.h"
#include "brevik/logs/dataimportcsvoptionspage.h"
#include "brevik/logs/dataimportfinishpage.h"
#include "brevik/logs/dataimporttypepage.h"
#include "images/imagearchive.h"

DataImportWizard::DataImportWizard(wxWindow *parent, wxWindowID id, const wxPoint &position)
    : wxWizard(parent, id, _("Data Import"),
               LoadBitmapFromImageArchive(u"images/import2_128x128.png", wxBITMAP_TYPE_PNG), position,
               wxDEFAULT_DIALOG_STYLE | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX |
                   wxRESIZE_BORDER)
{
    CreatePages();
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &DataImportWizard::OnPageChanging, this, id);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &DataImportWizard::OnPageChanged, this, id);
    Bind(wxEVT_WIZARD_FINISHED, &DataImportWizard::OnFinished, this, id);
}

void DataImportWizard::CreatePages()
{
    m_typePage = new DataImportTypePage(this);
    m_finishPage = new DataImportFinishPage(this);
    m_csvOptionsPage = new DataImportCsvOptionsPage(this);
    m_csvLayoutPage = new DataImportCsvLayoutPage(this);
    // These pages pick their neighbours at run time, so wxWizard cannot measure them all by
    // following a chain; in the sizer each one counts. The casts give the braced list a single
    // element type.
    for (wxWizardPage *page : {static_cast<wxWizardPage *>(m_typePage),
                               static_cast<wxWizardPage *>(m_finishPage),
                               static_cast<wxWizardPage *>(m_csvOptionsPage),
                               static_cast<wxWizardPage *>(m_csvLayoutPage)})
        GetPageAreaSizer()->Add(page);
}

bool DataImportWizard::Run()
{
    return m_typePage && RunWizard(m_typePage);
}

void DataImportWizard::OnPageChanging(wxWizardEvent &event)
{
    // The direction is false going back, and then nothing is checked, so a half-filled page can
    // still be left.
    if (!event.GetDirection())
        return;
    if (event.GetPage() == m_csvOptionsPage && !m_csvOptionsPage->ValidateAndLoad()) {
        event.Veto();
        return;
    }
    if (event.GetPage() == m_csvLayoutPage && !m_csvLayoutPage->ValidateLayout())
        event.Veto();
}

void DataImportWizard::OnPageChanged(wxWizardEvent &event)
{
    // Done at every arrival, as the user may have gone back and changed settings.
    if (event.GetPage() == m_finishPage)
        m_finishPage->UpdateSummary();
    else if (event.GetPage() == m_csvLayoutPage) {
        m_csvLayoutPage->PrepareGrid();
        // A file of many columns is shown as wide as the screen allows, not four columns at a
        // time.
        GrowBy(m_csvLayoutPage->GetGridShortfall());
    }
}

void DataImportWizard::GrowBy(const wxSize &lacking)
{
    if (lacking.x <= 0 && lacking.y <= 0)
        return;
    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    // An 800x600 wizard lacking (500, -20) on a 1200x900 work area asks for 1300x600 and gets
    // 1200x600.
    wxSize size = GetSize() + wxSize(std::max(0, lacking.x), std::max(0, lacking.y));
    if (!area.IsEmpty())
        size.DecTo(area.GetSize());
    // Undoes the cap where the wizard was already larger than the work area.
    size.IncTo(GetSize());
    if (size == GetSize())
        return;
    SetSize(size);
    Layout();
    PlaceDialogInWorkArea(*this);
}

void DataImportWizard::OnFinished(wxWizardEvent &)
{
    if (m_importType == kImportTextFile)
        m_csvLayoutPage->ImportIntoLog();
}
