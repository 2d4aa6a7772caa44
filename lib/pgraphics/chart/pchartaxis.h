#pragma once
// The data of a chart axis: where it lies in chart units, the range of data values it maps onto
// that place, and how its line, ticks, grid lines, labels and title look. The kinds of axis draw
// it; the 2-D axis is the only one.
#include <cairo.h>

#include "base/text/pstring.h"
#include "pgraphics/chart/pchartaxisintervalinfo.h"
#include "pgraphics/pgpen.h"
#include "pgraphics/pgtext.h"

class PChartArea;

class PChartAxis {
public:
    explicit PChartAxis(PChartArea *area);
    virtual ~PChartAxis() = default;
    PChartAxis(const PChartAxis &) = delete;
    PChartAxis &operator=(const PChartAxis &) = delete;

    virtual void Draw(cairo_t *cr, int width, int height) = 0;
    virtual void DrawPass2(cairo_t *cr, int width, int height) = 0;

    // start + (value - minimum) / (maximum - minimum) * (end - start). An axis without a usable
    // range places everything at its start; callers check HasRange first.
    double ValueToChart(double value) const;
    // Finite bounds that differ, and a finite place: only then can the axis place values.
    bool HasRange() const;

    PChartArea *GetArea() const { return m_area; }
    const PString &GetId() const { return m_id; }
    bool IsVisible() const { return m_visible; }
    int GetOrientation() const { return m_orientation; }
    bool IsHorizontal() const { return m_orientation == kHorizontal; }
    int GetSide() const { return m_side; }
    double GetPosition() const { return m_position; }
    double GetStart() const { return m_start; }
    double GetEnd() const { return m_end; }
    bool GetShowLine() const { return m_showLine; }
    PGPen &GetLinePen() { return m_linePen; }
    // The axis line's join (a cairo line join code; the pen itself leaves the join alone).
    int GetLineJoin() const { return m_lineJoin; }
    void SetLineJoin(int lineJoin) { m_lineJoin = lineJoin; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    bool GetShowTitle() const { return m_showTitle; }
    double GetTitleOffset() const { return m_titleOffset; }
    PGText &GetTitle() { return m_title; }
    PChartAxisIntervalInfo &GetMajorTicks() { return m_majorTicks; }
    PChartAxisIntervalInfo &GetMinorTicks() { return m_minorTicks; }
    PChartAxisIntervalInfo &GetMajorGrid() { return m_majorGrid; }
    PChartAxisIntervalInfo &GetMinorGrid() { return m_minorGrid; }
    PChartAxisIntervalInfo &GetLabels() { return m_labels; }
    double GetMajorTickLength() const { return m_majorTickLength; }
    double GetMinorTickLength() const { return m_minorTickLength; }
    PGPen &GetMajorTickPen() { return m_majorTickPen; }
    PGPen &GetMinorTickPen() { return m_minorTickPen; }
    PGPen &GetMajorGridPen() { return m_majorGridPen; }
    PGPen &GetMinorGridPen() { return m_minorGridPen; }
    double GetLabelOffset() const { return m_labelOffset; }
    PGText &GetLabelText() { return m_labelText; }
    double GetLabelDivisor() const { return m_labelDivisor; }

    void SetId(const PString &id) { m_id = id; }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    void SetSide(int side) { m_side = side; }
    void SetPosition(double position) { m_position = position; }
    void SetStart(double start) { m_start = start; }
    void SetEnd(double end) { m_end = end; }
    void SetMinimum(double minimum) { m_minimum = minimum; }
    void SetMaximum(double maximum) { m_maximum = maximum; }
    void SetTitleOffset(double offset) { m_titleOffset = offset; }
    void SetMinorTickPen(const PGPen &pen) { m_minorTickPen = pen; }
    void SetLabelDivisor(double divisor) { m_labelDivisor = divisor; }
    // How far from the axis line the labels' middles lie, in chart units.
    void SetLabelOffset(double offset) { m_labelOffset = offset; }

    static constexpr int kHorizontal = 1;
    // Side 1 puts ticks, labels and title toward smaller chart coordinates; any other value
    // toward larger ones.
    static constexpr int kSideSmaller = 1;

protected:
    // -1 toward smaller chart coordinates (side 1), +1 otherwise.
    double SideSign() const { return m_side == kSideSmaller ? -1.0 : 1.0; }

private:
    PChartArea *m_area;
    PString m_id = PString(u"X0");
    bool m_visible = true;
    int m_orientation = kHorizontal;
    int m_side = 2;
    double m_position = 90.0;
    double m_start = 10.0;
    double m_end = 90.0;
    bool m_showLine = true;
    PGPen m_linePen;
    int m_lineJoin = 2;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    bool m_showTitle = true;
    double m_titleOffset = 7.0;
    PGText m_title;
    PChartAxisIntervalInfo m_majorTicks{10.0, 0.0};
    double m_majorTickLength = 2.5;
    PGPen m_majorTickPen;
    PChartAxisIntervalInfo m_minorTicks{2.0, 0.0};
    double m_minorTickLength = 1.0;
    PGPen m_minorTickPen;
    PChartAxisIntervalInfo m_majorGrid{10.0, 0.0};
    PGPen m_majorGridPen;
    PChartAxisIntervalInfo m_minorGrid{2.0, 0.0};
    PGPen m_minorGridPen;
    PChartAxisIntervalInfo m_labels{10.0, 0.0};
    double m_labelOffset = 4.5;
    PGText m_labelText;
    double m_labelDivisor = 1.0;
};
