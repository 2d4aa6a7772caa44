#pragma once
// What the chart tests share: an image canvas whose context draws in chart units, and a data
// source over a table of samples.
#include <cairo.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawing.h"
#include "pgraphics/chart/pchartdatasource.h"
#include "pgraphics/chart/pchartdatapid.h"

namespace charttest {

// A transparent canvas; cr() is scaled like the chart's drawing context (0 to 100 both ways).
class ChartCanvas : public pgtest::Canvas {
public:
    ChartCanvas(int width, int height) : Canvas(width, height) { cairo_scale(cr(), width * 0.01, height * 0.01); }
    // Ink at the pixel or its left or upper neighbour (a one-pixel line on a pixel border covers
    // both halves).
    bool InkNear(int x, int y)
    {
        return At(x, y).a > 0 || (x > 0 && At(x - 1, y).a > 0) || (y > 0 && At(x, y - 1).a > 0);
    }
};

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Samples (x, y) in order of X. A y of kNoValue is answered as "no value" when gapsAsFalse is
// set, else handed over as a NaN value. Every call is written to the log ("F", "N", "G").
class TableSource : public PChartDataSource {
public:
    struct Sample {
        double x;
        double y;
    };
    TableSource(std::vector<Sample> samples, bool gapsAsFalse = true)
        : m_samples(std::move(samples)), m_gapsAsFalse(gapsAsFalse)
    {
    }
    PChartDataSourceIterator *CreateIterator(double minimumX, double maximumX, int parameter) override
    {
        ++iterators;
        return new Iterator(*this, minimumX, maximumX, parameter);
    }

    std::string log;
    int iterators = 0;

private:
    class Iterator : public PChartDataSourceIterator {
    public:
        Iterator(TableSource &source, double minimumX, double maximumX, int parameter)
            : PChartDataSourceIterator(minimumX, maximumX, parameter), m_source(source)
        {
        }
        bool First(double &x) override
        {
            m_source.log += "F";
            for (m_index = 0; m_index < m_source.m_samples.size(); ++m_index) {
                if (m_source.m_samples[m_index].x >= GetMinimum())
                    return Current(x);
            }
            return false;
        }
        bool Next(double &x) override
        {
            m_source.log += "N";
            ++m_index;
            return Current(x);
        }
        bool GetValue(double &y, double, const PChartDataPid &, int) override
        {
            m_source.log += "G";
            y = m_source.m_samples[m_index].y;
            return !(m_source.m_gapsAsFalse && std::isnan(y));
        }
        bool GetSampleInfo(double, int) override { return false; }

    private:
        bool Current(double &x)
        {
            if (m_index >= m_source.m_samples.size() || m_source.m_samples[m_index].x > GetMaximum())
                return false;
            x = m_source.m_samples[m_index].x;
            return true;
        }
        TableSource &m_source;
        size_t m_index = 0;
    };

    std::vector<Sample> m_samples;
    bool m_gapsAsFalse;
};

} // namespace charttest
