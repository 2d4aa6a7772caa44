#pragma once
// The walk over a data source's samples within an X range, in order of X, answering the Y value
// of any curve at the current sample. A series asks for one per draw and deletes it after.
class PChartDataPid;

class PChartDataSourceIterator {
public:
    PChartDataSourceIterator(double minimumX, double maximumX, int parameter)
        : m_minimum(minimumX), m_maximum(maximumX), m_parameter(parameter)
    {
    }
    virtual ~PChartDataSourceIterator() = default;
    PChartDataSourceIterator(const PChartDataSourceIterator &) = delete;
    PChartDataSourceIterator &operator=(const PChartDataSourceIterator &) = delete;

    // Moves to the first sample whose X is at least the minimum; false when there is none. May be
    // called again to restart the walk.
    virtual bool First(double &x) = 0;
    // Moves to the next sample; false after the last one or beyond the maximum.
    virtual bool Next(double &x) = 0;
    // The value of the item at the current sample (whose X is passed again); false when the
    // source has none there.
    virtual bool GetValue(double &y, double x, const PChartDataPid &item, int parameter) = 0;
    // Nothing calls this; sources answer false.
    virtual bool GetSampleInfo(double x, int parameter) = 0;

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    int GetParameter() const { return m_parameter; }

private:
    double m_minimum;
    double m_maximum;
    int m_parameter;
};
