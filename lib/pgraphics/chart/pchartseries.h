#pragma once
// The base of every series: the area that owns it, its data source, its curves and the ids of the
// area's axes it is drawn against.
#include <cairo.h>
#include <cstdint>

#include "base/text/pstring.h"
#include "pgraphics/chart/pchartowninglist.h"
#include "pgraphics/chart/pchartseriesdatapid.h"

class PChartArea;
class PChartDataSource;

class PChartSeries {
public:
    // The area owns the series; the source stays the caller's and must outlive it.
    PChartSeries(PChartArea *area, PChartDataSource *source);
    virtual ~PChartSeries();
    PChartSeries(const PChartSeries &) = delete;
    PChartSeries &operator=(const PChartSeries &) = delete;

    // Adds the series' legend entries to the chart's legends.
    virtual void Prepare() = 0;
    virtual void Draw(cairo_t *cr, int width, int height) = 0;

    PChartArea *GetArea() const { return m_area; }
    PChartDataSource *GetDataSource() const { return m_source; }

    uint32_t GetItemCount() const { return m_items.GetCount(); }
    PChartSeriesDataPid *GetItem(uint32_t index) const { return m_items.Get(index); }
    // Takes ownership.
    void AddItem(PChartSeriesDataPid *item) { m_items.Add(item); }
    void RemoveItem(uint32_t index) { m_items.Remove(index); }
    void RemoveAllItems() { m_items.RemoveAll(); }

    PString &GetXAxisId() { return m_xAxisId; }
    PString &GetYAxisId() { return m_yAxisId; }
    void SetYAxisId(const PString &id) { m_yAxisId = id; }

private:
    PChartArea *m_area;
    PChartDataSource *m_source;
    PChartOwningList<PChartSeriesDataPid> m_items;
    PString m_xAxisId = PString(u"X0");
    PString m_yAxisId = PString(u"Y0");
};
