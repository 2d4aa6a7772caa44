#pragma once
// One curve of a series: the parameter it shows, the legend that lists it and its name there, and
// the pens, brushes, shadow and marker it is drawn with. It draws its own marker, on the curve's
// samples and in legend samples.
#include <cairo.h>

#include "base/text/pstring.h"
#include "pgraphics/chart/pchartdatapid.h"
#include "pgraphics/pgbrush.h"
#include "pgraphics/pgpen.h"

class PChartSeriesDataPid : public PChartDataPid {
public:
    PChartSeriesDataPid();
    ~PChartSeriesDataPid() override = default;

    const PString &GetLegendId() const { return m_legendId; }
    void SetLegendId(const PString &id) { m_legendId = id; }
    const PString &GetName() const { return m_name; }
    void SetName(const PString &name) { m_name = name; }
    bool GetShadow() const { return m_shadow; }
    void SetShadow(bool shadow) { m_shadow = shadow; }
    double GetShadowOffset() const { return m_shadowOffset; }
    void SetShadowOffset(double offset) { m_shadowOffset = offset; }
    int GetMarkerStyle() const { return m_markerStyle; }
    void SetMarkerStyle(int style) { m_markerStyle = style; }
    double GetMarkerSize() const { return m_markerSize; }
    void SetMarkerSize(double size) { m_markerSize = size; }

    PGPen &GetLinePen() { return m_linePen; }
    const PGPen &GetLinePen() const { return m_linePen; }
    PGBrush &GetFillBrush() { return m_fillBrush; }
    const PGBrush &GetFillBrush() const { return m_fillBrush; }
    PGPen &GetShadowPen() { return m_shadowPen; }
    const PGPen &GetShadowPen() const { return m_shadowPen; }
    PGBrush &GetShadowBrush() { return m_shadowBrush; }
    const PGBrush &GetShadowBrush() const { return m_shadowBrush; }
    PGPen &GetMarkerPen() { return m_markerPen; }
    const PGPen &GetMarkerPen() const { return m_markerPen; }
    PGBrush &GetMarkerBrush() { return m_markerBrush; }
    const PGBrush &GetMarkerBrush() const { return m_markerBrush; }

    // The marker of size s centred on (cx, cy) in chart units: its shadow (when on), then the
    // shape filled with the marker brush and outlined with the marker pen. Style 0 and styles
    // outside 1 to 12 draw nothing.
    void DrawMarker(cairo_t *cr, int width, int height, double cx, double cy, double size) const;

    static constexpr int kMarkerNone = 0;
    static constexpr int kMarkerLast = 12;

private:
    // Adds the shape of the style to the path; false when the style has none.
    bool AddMarkerPath(cairo_t *cr, double cx, double cy, double s) const;

    PString m_legendId = PString(u"L0");
    PString m_name = PString(u"Data Pid");
    bool m_shadow = true;
    double m_shadowOffset = 0.25;
    int m_markerStyle = kMarkerNone;
    double m_markerSize = 0.6;
    PGPen m_linePen;
    PGBrush m_fillBrush;
    PGPen m_shadowPen;
    PGBrush m_shadowBrush;
    PGPen m_markerPen;
    PGBrush m_markerBrush;
};
