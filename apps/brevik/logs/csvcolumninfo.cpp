/*
 * Fits a layout with one vector resize; added records take CsvColumnInfo's defaults.
 */
#include "brevik/logs/csvcolumninfo.h"

void FitCsvColumnLayout(CsvColumnLayout &layout, uint32_t count)
{
    layout.resize(count);
}
