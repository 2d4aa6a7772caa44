#pragma once
// What feeds a chart's series: the caller implements it and keeps it alive as long as the series.
#include "pgraphics/chart/pchartdatasourceiterator.h"

class PChartDataSource {
public:
    PChartDataSource() = default;
    virtual ~PChartDataSource() = default;
    PChartDataSource(const PChartDataSource &) = delete;
    PChartDataSource &operator=(const PChartDataSource &) = delete;

    // A new iterator over [minimumX, maximumX] that the caller deletes; null when the source
    // cannot walk. Series pass their X axis' minimum and maximum and parameter 0.
    virtual PChartDataSourceIterator *CreateIterator(double minimumX, double maximumX, int parameter) = 0;
};
