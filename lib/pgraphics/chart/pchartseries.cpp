/*
 * Binds a series to its area and source; only its curves are deleted with it.
 */
#include "pgraphics/chart/pchartseries.h"

PChartSeries::PChartSeries(PChartArea *area, PChartDataSource *source) : m_area(area), m_source(source) {}

PChartSeries::~PChartSeries() { RemoveAllItems(); }
