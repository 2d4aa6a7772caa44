#include "brevik/logs/dataimportcsvlayoutpage.h"

#include "brevik/logs/dataimportcsvoptionspage.h"
#include "brevik/logs/dataimportfinishpage.h"
#include "brevik/logs/dataimportwizard.h"

DataImportCsvLayoutPage::DataImportCsvLayoutPage(DataImportWizard *wizard)
    : wxWizardPage(wizard), m_wizard(wizard)
{
}

wxWizardPage *DataImportCsvLayoutPage::GetPrev() const
{
    return m_wizard->GetCsvOptionsPage();
}

wxWizardPage *DataImportCsvLayoutPage::GetNext() const
{
    return m_wizard->GetFinishPage();
}

DataImportCsvLayoutPage::ImportCounts DataImportCsvLayoutPage::GetImportCounts() const
{
    ImportCounts counts;
    for (const CsvColumnInfo &column : m_wizard->ColumnLayout()) {
        if (column.kind == 0)
            ++counts.skippedColumns;
        else if (column.kind <= 3)
            ++counts.timeColumns;
        else if (column.kind <= 8)
            ++counts.pidColumns;
    }
    return counts;
}
