#pragma once
// Walks a dyno pull's points within an engine-speed range for the chart's power and torque
// curves ("HP" and "TQ").
#include "pgraphics/chart/pchartdatasourceiterator.h"

class DynoDataSource;

class DynoDataSourceIterator : public PChartDataSourceIterator
{
public:
    DynoDataSourceIterator(const DynoDataSource &source, double minimumRpm, double maximumRpm, int parameter);
    ~DynoDataSourceIterator() override = default;

    bool First(double &x) override;
    bool Next(double &x) override;
    bool GetValue(double &y, double x, const PChartDataPid &item, int parameter) override;
    bool GetSampleInfo(double, int) override { return false; }

    int GetIndex() const { return m_index; }

private:
    const DynoDataSource &m_source;
    int m_index = -1;
};
