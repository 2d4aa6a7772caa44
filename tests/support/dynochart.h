#pragma once
// The dyno graph as the performance tools build it (one framed plot area, an engine-speed axis,
// power and torque axes left and right, two smooth curves in the key "L1", the maxima lines in
// "L2", a logo picture) over a data source of its own, for the chart tests, the review sheet and
// the chart benchmark.
#include <vector>

#include "pgraphics/chart/pchart.h"
#include "pgraphics/chart/pchartdatasource.h"

namespace chartfixture {

struct DynoSample {
    double rpm = 0.0;
    double power = 0.0;
    double torque = 0.0;
};

// The samples of a pull in order of engine speed; "HP" answers power, "TQ" torque.
class DynoSource : public PChartDataSource {
public:
    explicit DynoSource(std::vector<DynoSample> samples) : m_samples(std::move(samples)) {}
    PChartDataSourceIterator *CreateIterator(double minimumX, double maximumX, int parameter) override;
    std::vector<DynoSample> &Samples() { return m_samples; }

private:
    std::vector<DynoSample> m_samples;
};

// count samples of a smooth pull from 1500 to 6000 RPM (power and torque below 420).
std::vector<DynoSample> MakePull(int count);

// Builds the dyno graph into an empty chart; filled puts the curves' half-transparent fills
// under them.
void BuildDynoChart(PChart &chart, PChartDataSource *source, bool filled);

} // namespace chartfixture
