#include "brevik/logs/dataimportwizard.h"

#include <wx/sizer.h>

DataImportWizard::DataImportWizard(wxWindow *parent, wxWindowID id)
    : wxWizard(parent, id, _("Data Import"))
{
    m_firstPage = new wxWizardPageSimple(this);
    GetPageAreaSizer()->Add(m_firstPage);
}

bool DataImportWizard::Run()
{
    return RunWizard(m_firstPage);
}
