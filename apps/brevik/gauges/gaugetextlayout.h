#pragma once
// What a gauge's texts must stay clear of: the lines its kind drew (the face's outline, the arc,
// the ticks) and the rectangles of the texts already placed, in pixels. A text that would meet
// one is drawn smaller, toward the side its area is justified to, until it meets none.
#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class GaugeDrawHost;
class GaugeInfo;
struct DashboardTextArea;

class GaugeTextLayout
{
public:
    void Clear();
    void AddLine(const wxPoint &from, const wxPoint &to, int width);
    // The polyline through the points, moved by the offset; closed back to its first point.
    void AddPolyline(const wxPoint *points, int count, const wxPoint &offset, int width, bool closed);
    void AddText(const wxRect &rect);
    // Texts must also stay inside these bounds (a kind that cuts its drawing at its area).
    void SetBounds(const wxRect &bounds) { m_bounds = bounds; }

    // Whether the rectangle meets no line, no placed text and stays inside the bounds.
    bool IsClear(const wxRect &rect) const;

private:
    struct Line
    {
        wxPoint from;
        wxPoint to;
        int width;
    };
    std::vector<Line> m_lines;
    std::vector<wxRect> m_texts;
    wxRect m_bounds;
};

// The area's box scaled by the factor toward the sides the justification codes keep (left 0,
// right 1, top 2, bottom 3, else the centre), in hundredths of the gauge area.
void ScaleGaugeTextBox(DashboardTextArea &area, double factor, int32_t horizontal, int32_t vertical);

// Draws the text of the area where it meets nothing of the layout: at the area's own box when it
// is clear there, else in the largest of the area's boxes scaled toward its justified side (or,
// where that side is taken, toward another side) that is clear; the smallest when none is. The text's rectangle (the area's box when the area
// fills one) joins the layout. Without a layout the text is drawn as the area gives it.
void DrawGaugeTextClear(wxDC &dc, const wxString &text, DashboardTextArea &area, GaugeInfo &info,
                        GaugeDrawHost &host, GaugeTextLayout *layout, bool allowAutoSize);

// One tick label: its text and the centre of its box, in hundredths of the gauge area.
struct GaugeTickLabel
{
    wxString text;
    double centreX;
    double centreY;
};
// Draws the tick labels, each centred at its place, all in boxes scaled by the one factor at
// which every label (at the size the first one takes) is clear of the layout and of the others;
// at their own boxes when they are clear there. The labels join the layout.
void DrawGaugeTickLabels(wxDC &dc, const std::vector<GaugeTickLabel> &labels, GaugeInfo &info,
                         GaugeDrawHost &host, GaugeTextLayout &layout);
