#pragma once
// The dashboard item that plots up to eight parameters of the current log file over a window of
// frames around the current frame, with their axes, grid lines, a highlighter at the current
// frame and 33 text areas; it reads and writes its settings as "graph_info". While monitoring,
// when the log stores no frames, it plots the curve it kept of the frames it was handed instead,
// and keeps showing that curve after monitoring stops, until a capture, a playback or another
// log starts or the log's current frame moves.
#include <array>
#include <vector>

#include <wx/gdicmn.h>

#include "brevik/dashboards/dashboarditem.h"
#include "brevik/dashboards/graphcurvelayer.h"
#include "brevik/dashboards/graphinfo.h"
#include "brevik/dashboards/graphkeptcurve.h"
#include "brevik/dashboards/graphsamplecache.h"

class Graph : public DashboardItem
{
public:
    // What drawing loops over at most for counts read from files.
    static constexpr int kMaxDrawnCount = 100;
    // Zoom steps and the smallest zoom.
    static constexpr double kZoomStep = 0.1;
    static constexpr double kSmallestZoom = 0.05;
    // A window of up to this many samples (or 64 per pixel column of the plot, up to the most
    // the sample cache keeps) is drawn from every sample; a wider one from the cache's block
    // summaries.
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
    // While monitoring: the traced parameters' values of each frame are kept, the graph's span
    // of them (gathered whether the page is shown or not; drawing waits for the page's refresh).
    void OnCapturedValue(const ObdiiPidValue &value) override;
    void OnCapturedFrame() override;
    void UpdateValues() override {}
    void DrawBackground(wxDC &dc) override;
    void DrawForeground(wxDC &dc) override;
    void ReadXml(TiXmlElement *element) override;
    void WriteXml(TiXmlElement *element) override;
    void FollowVehicleUnits() override;

    virtual double GetVisibleSampleCount();
    virtual unsigned GetSampleCount();
    virtual int32_t GetCursorIndex(unsigned n);
    virtual double GetSampleX(unsigned index, unsigned n);
    virtual double GetSampleXPercent(unsigned index, unsigned n);
    virtual double GetAxisValueAtPercent(double percent, GraphAxis &axis);
    virtual double GetSampleValue(unsigned index, unsigned n, const DashboardParameter &parameter);

    void ZoomIn();
    void ZoomOut();
    // The window's first frame of the log (of n samples around its current frame).
    static unsigned GetWindowStart(unsigned n);
    // Whether the lines come from the kept curve of what was monitored rather than from the log.
    bool DrawsKeptCurve() const;
    const GraphKeptCurve &GetKeptCurve() const { return m_kept; }
    // The samples a span keeps per parameter: those of the window at the graph's zoom.
    size_t KeptSpan();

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

    // The pixel column of a frame of the log when the plot's window would start at frame 0; a
    // frame of a window stands at its column less that of the window's first frame, so that
    // scrolling moves every sample by the same whole columns.
    int64_t FrameColumn(double frame);
    // Whether the window of n samples is drawn from the block summaries, and from the wide
    // ones (when a column holds thousands of frames).
    bool DrawsFromBlocks(unsigned n);
    bool DrawsFromWideBlocks(unsigned n);
    // Forgets the kept picture of the lines, so the next frame draws them whole.
    void ForgetCurves() { m_curvesValid = false; }
    // How often the lines were drawn whole rather than by their changed columns (tests).
    unsigned GetWholeCurveDraws() const { return m_wholeCurveDraws; }
    // Where the frame axis's title was last drawn; empty when there was no room for it.
    wxRect GetXAxisTitleRect() const { return m_xAxisTitleRect; }
    // The frame axis's title.
    static wxString XAxisTitle();

private:
    // Where the samples of the window come from in this pass: the log or the kept curve. A
    // drawing pass holds its choice to its end, whatever the capture does meanwhile.
    void ChooseSource()
    {
        if (!m_sourceHeld)
            m_fromKept = DrawsKeptCurve();
    }
    uint32_t SourceFrameCount() const;
    uint32_t SourceCurrentFrame() const;
    // The first frame of the source's window of n samples.
    unsigned WindowStart(unsigned n) const;
    static unsigned WindowStartOf(uint32_t current, uint32_t frames, unsigned n);
    // The parameters of the active lines.
    std::vector<DashboardParameter> TracedParameters() const;
    void DrawGridLines(wxDC &dc, const GraphGridLines &lines);
    void DrawAxis(wxDC &dc, GraphAxis &axis);
    wxRect AxisStrip(const GraphAxis &axis) const;
    void DrawXAxisTitle(wxDC &dc);
    // The room right of the frame axis's last tick label, on the labels' band, up to the next
    // text area or the item's edge; empty when the axis lies over the plot.
    wxRect XAxisTitleRoom(const DashboardTextArea &label) const;
    // A line's points: at most four per pixel column, in runs of present values (segmentEnds
    // holds where each run ends).
    struct PlotPoints
    {
        std::vector<wxPoint> points;
        std::vector<size_t> segmentEnds;
        // Where columns hold more than one sample: each column's span of pixels.
        std::vector<wxRect> spans;
    };
    // Samples of a line over frames of the window: each sample's value and the frame whose
    // column it stands in (a block summary's samples all stand at its first frame). NaN is a gap.
    struct LineSamples
    {
        std::vector<double> values;
        std::vector<uint32_t> frames;
    };
    // The window the lines were drawn for and what their picture depends on.
    struct CurveState
    {
        wxRect plot;
        double visible = 0;
        int32_t xDirection = 0;
        bool blocks = false;
        bool wide = false;
        uint64_t generation = 0;
        bool kept = false;
        uint64_t keptGeneration = 0;
        std::array<GraphLine, GraphInfo::kParameterCount> lines;
        std::array<DashboardParameter, GraphInfo::kParameterCount> parameters;
        bool Same(const CurveState &o) const;
    };
    // A run of frames of the window whose lines are drawn into a strip of pixel columns.
    struct CurvePiece
    {
        uint32_t from = 0;
        uint32_t to = 0;
        int left = 0;
        int right = 0;
    };
    void DrawParameterLine(wxDC &dc, GraphLine &line);
    // Draws the lines through the kept picture; false where the device context cannot take it.
    bool DrawCurvesLayered(wxDC &dc);
    CurveState CurrentCurveState();
    // The pieces a new frame redraws, after moving the picture; none when it must be redrawn
    // whole.
    bool PlanIncrementalPieces(const CurveState &state, uint32_t start, uint32_t end,
                               std::vector<CurvePiece> &pieces, int &shift);
    void DrawLinePiece(wxDC &dc, const GraphLine &line, const LineSamples &samples,
                       uint32_t start);
    // The margin in pixels round a sample that its line, dot or marker may reach.
    int CurveMargin() const;
    // A line's samples over frames from .. to - 1 of the window start .. end - 1.
    void ReadLineSamples(const DashboardParameter &parameter, uint32_t start, uint32_t end,
                         uint32_t from, uint32_t to, bool blocks, LineSamples &samples);
    // The summaries of blocks (or wide blocks) first .. end - 1, each at its first frame.
    void AddSummaries(const DashboardParameter &parameter, uint32_t first, uint32_t end, bool wide,
                      LineSamples &samples);
    // The running range takes in every sample given in one step.
    void WidenRunningRange(GraphAxis &axis, const std::vector<double> &samples);
    PlotPoints ColumnPoints(const GraphAxis &axis, int32_t lineWidth, const LineSamples &samples,
                            uint32_t start);
    void StrokeRuns(wxDC &dc, const wxPen &pen, bool lines, const PlotPoints &points);
    void FillSpans(wxDC &dc, const wxColour &colour, const std::vector<wxRect> &spans);
    void DrawMarker(wxDC &dc, const GraphLine &line, int x, int y);
    void DrawHighlighter(wxDC &dc);
    void CheckRunningRange(GraphAxis &axis);
    // A stale value is dimmed toward the graph's background, still readable on it.
    void DrawFormatted(wxDC &dc, int areaIndex, double value, bool stale = false);
    void DrawFormatted(wxDC &dc, int areaIndex, const wxString &text);
    // The value a line's value area shows; false when there is none.
    bool ReadShownValue(const DashboardParameter &parameter, double &value);
    // A line whose parameter is not scanned says so across its value's row.
    void DrawNotScanned(wxDC &dc, int line);
    // What a text area is drawn on: its own fill, else the graph's background (white when
    // printed on white).
    wxColour BehindText(const DashboardTextArea &area) const;
    // A text area in its own colour, or, where that does not read on what is behind it (a
    // layout's dark red on black), in the same hue lightened or darkened until it does. The
    // stored colour stays.
    void DrawReadableText(wxDC &dc, const wxString &text, DashboardTextArea &area, const wxRect &itemArea,
                          bool outlineAll, bool allowAutoSize);

    GraphInfo m_info;
    GraphSampleCache m_samples;
    GraphKeptCurve m_kept;
    bool m_fromKept = false;
    bool m_sourceHeld = false;
    // The window of one line's samples, kept between lines and frames to spare its allocation.
    LineSamples m_lineSamples;
    // The kept picture of the lines and the window it shows.
    GraphCurveLayer m_curves;
    CurveState m_curveState;
    bool m_curvesValid = false;
    uint32_t m_curveStart = 0;
    uint32_t m_curveEnd = 0;
    uint32_t m_curveFrameCount = 0;
    // Some block summaries were still missing when the picture was drawn.
    bool m_curvesPartial = false;
    unsigned m_wholeCurveDraws = 0;
    wxRect m_xAxisTitleRect;
    // The right edge of the frame axis's tick labels as last drawn, measured (-1: none drawn).
    int m_xAxisLabelsRight = -1;
};
