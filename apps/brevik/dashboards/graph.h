#pragma once
// The dashboard item that plots up to eight parameters of the current log file over a window of
// frames around the current frame, with their axes, grid lines, a highlighter at the current
// frame and 33 text areas; it reads and writes its settings as "graph_info".
#include <vector>

#include <wx/gdicmn.h>

#include "brevik/dashboards/dashboarditem.h"
#include "brevik/dashboards/graphinfo.h"
#include "brevik/dashboards/graphsamplecache.h"

class Graph : public DashboardItem
{
public:
    // What drawing loops over at most for counts read from files.
    static constexpr int kMaxDrawnCount = 100;
    // Zoom steps and the smallest zoom.
    static constexpr double kZoomStep = 0.1;
    static constexpr double kSmallestZoom = 0.05;
    // The most samples of one line a frame's drawing reads.
    static constexpr unsigned kMaxReadSamples = 1u << 14;

    Graph();
    Graph(const Graph &) = default;
    Graph &operator=(const Graph &) = default;
    ~Graph() override = default;

    GraphInfo &GetInfo() { return m_info; }
    const GraphInfo &GetInfo() const { return m_info; }

    void SetNeedsLayout(bool needsLayout) override;
    void SetArea(const wxRect &area) override;
    wxString GetDescription() override;
    wxArrayString GetRequiredPids() override;
    void OnLogCaptureStarting() override;
    void UpdateValues() override {}
    void DrawBackground(wxDC &dc) override;
    void DrawForeground(wxDC &dc) override;
    void ReadXml(TiXmlElement *element) override;
    void WriteXml(TiXmlElement *element) override;

    virtual double GetVisibleSampleCount();
    virtual unsigned GetSampleCount();
    virtual int32_t GetCursorIndex(unsigned n);
    virtual double GetSampleX(unsigned index, unsigned n);
    virtual double GetSampleXPercent(unsigned index, unsigned n);
    virtual double GetAxisValueAtPercent(double percent, GraphAxis &axis);
    virtual double GetSampleValue(unsigned index, unsigned n, const DashboardParameter &parameter);

    void ZoomIn();
    void ZoomOut();
    static unsigned GetWindowStart(unsigned n);

    static void ReadAxis(TiXmlElement *holder, GraphAxis &axis);
    static void WriteAxis(TiXmlElement *parent, const GraphAxis &axis);
    static void ReadGridLines(TiXmlElement *holder, GraphGridLines &lines);
    static void WriteGridLines(TiXmlElement *parent, const GraphGridLines &lines);
    static void ReadLine(TiXmlElement *holder, GraphLine &line);
    static void WriteLine(TiXmlElement *parent, const GraphLine &line);

    // The plot area in pixels.
    wxRect GetPlotRect() const;
    // The parameter slot a line plots, or none for an index outside the eight slots.
    const DashboardParameter *LineParameter(const GraphLine &line) const;
    // The text area an index names, or none outside the 33.
    DashboardTextArea *TextAreaAt(int32_t index);

private:
    void DrawGridLines(wxDC &dc, const GraphGridLines &lines);
    void DrawAxis(wxDC &dc, GraphAxis &axis);
    // A line's points: at most four per pixel column, in runs of present values (segmentEnds
    // holds where each run ends).
    struct PlotPoints
    {
        std::vector<wxPoint> points;
        std::vector<size_t> segmentEnds;
        // Where columns hold more than one sample: each column's span of pixels.
        std::vector<wxRect> spans;
    };
    void DrawParameterLine(wxDC &dc, GraphLine &line);
    // The window's samples of a line, at a stride (m_lineStride) when it is wider than
    // kMaxReadSamples.
    void ReadLineSamples(const DashboardParameter &parameter, unsigned n,
                         std::vector<double> &samples);
    // The running range takes in every sample of the window in one step.
    void WidenRunningRange(GraphAxis &axis, const std::vector<double> &samples);
    PlotPoints ColumnPoints(const GraphAxis &axis, int32_t lineWidth,
                            const std::vector<double> &samples, unsigned n);
    void StrokeRuns(wxDC &dc, const wxPen &pen, bool lines, const PlotPoints &points);
    void FillSpans(wxDC &dc, const wxColour &colour, const std::vector<wxRect> &spans);
    void DrawMarker(wxDC &dc, const GraphLine &line, int x, int y);
    void DrawHighlighter(wxDC &dc);
    void CheckRunningRange(GraphAxis &axis);
    void DrawFormatted(wxDC &dc, int areaIndex, double value);
    void DrawFormatted(wxDC &dc, int areaIndex, const wxString &text);

    GraphInfo m_info;
    GraphSampleCache m_samples;
    // The window of one line's samples, kept between lines and frames to spare its allocation.
    std::vector<double> m_lineSamples;
    // The frames between two of those samples (1 unless the window is read at a stride).
    double m_lineStride = 1;
};
