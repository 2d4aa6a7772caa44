#pragma once
// The fixed explanatory figure under the oxygen-sensor results: an idealised sensor signal
// between "Rich" and "Lean" with the features that the test ids $01 to $0A measure. It uses no
// vehicle data and only follows the panel's size.
#include <cairo.h>

#include <wx/panel.h>

class wxDC;

class OxygenSensorGraphPanel : public wxPanel
{
public:
    OxygenSensorGraphPanel() = default;
    OxygenSensorGraphPanel(wxWindow *parent, wxWindowID id,
                           const wxPoint &position = wxDefaultPosition,
                           const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // Draws the figure over the rectangle of the device context (what OnPaint shows). The
    // figure is drawn into an image and blitted; a rectangle without pixels draws nothing.
    static void Draw(wxDC &dc, const wxRect &rect);
    // Draws the figure onto a cairo context of width x height pixels.
    static void DrawFigure(cairo_t *cr, int width, int height);
    // The pixels a label of the figure covers at that size (empty for no such label).
    static wxRect LabelBox(const wxString &label, int width, int height);

private:
    static void BuildSensorCurve(cairo_t *cr);
    static void DrawTimeSpan(cairo_t *cr, double from, double to);
    void OnSize(wxSizeEvent &event);
    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);

    wxDECLARE_DYNAMIC_CLASS(OxygenSensorGraphPanel);
    wxDECLARE_EVENT_TABLE();
};
