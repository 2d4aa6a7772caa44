#pragma once
// The start tree of the drag-strip page: a grey field with a shaded post, two columns of lamps on
// arms (three amber rows, a green row and a red row) and, while the staging countdown runs, a
// large number in the middle. The tree is drawn with cairo in a 100 x 100 unit space stretched
// over the panel, so it follows the panel's size and aspect ratio. The panel only shows the stage
// and the red-light flag; the page's run timing sets them.
#include <cairo.h>

#include <wx/image.h>
#include <wx/panel.h>

#include "pgraphics/pgcolor.h"
#include "pgraphics/pgtext.h"

class wxEraseEvent;
class wxPaintEvent;
class wxSizeEvent;

class DragStripRenderPanel : public wxPanel
{
public:
    enum : int
    {
        kStageGreen = 4,
    };

    // Lamp geometry of the unit space, for the page and for tests that look at the lamps.
    static constexpr double kLeftColumn = 30.0;
    static constexpr double kRightColumn = 70.0;
    static constexpr double kAmberRows[3] = {10.0, 28.0, 46.0};
    static constexpr double kGreenRow = 64.0;
    static constexpr double kRedRow = 82.0;
    static constexpr double kLampRadius = 8.0;

    static const PGColor kAmberLit, kAmberUnlit, kGreenLit, kGreenUnlit, kRedLit, kRedUnlit;

    DragStripRenderPanel();
    DragStripRenderPanel(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                         const wxSize &size = wxDefaultSize,
                         long style = wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    ~DragStripRenderPanel() override;

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxSUNKEN_BORDER | wxTAB_TRAVERSAL);

    // Negative: the staging countdown (the number shown is -stage); 0 all dark; 1 to 3 that many
    // amber rows; 4 green. A change repaints without erasing; the same value does nothing.
    void SetStage(int stage);
    int GetStage() const { return m_Stage; }
    // The red row (an early start), independent of the stage; repaints only on a change.
    void SetRedLight(bool on);
    bool GetRedLight() const { return m_RedLight; }

    // The picture a paint copies to the window, at the client size.
    wxImage RenderImage();
    // How often the panel asked for a repaint (setters and size changes).
    unsigned GetRepaintRequestCount() const { return m_repaintRequests; }

    void RebuildBackground();
    void DrawTree(cairo_t *cr);
    void DrawPost(cairo_t *cr);
    void DrawArm(cairo_t *cr, double x, double y);
    void DrawLamp(cairo_t *cr, double x, double y, PGColor color);

private:
    void Init() {}
    void ReleaseBackground();
    void RequestRepaint();
    // The lit lamps and the countdown over the cached tree, on a context of w x h pixels.
    void DrawState(cairo_t *cr, int width, int height);
    void DrawLampRow(cairo_t *cr, double y, PGColor color);
    void OnSize(wxSizeEvent &event);
    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);

    int m_Stage = 0;
    bool m_RedLight = false;
    cairo_surface_t *m_BackgroundSurface = nullptr;
    cairo_t *m_BackgroundContext = nullptr;
    PGText m_CountdownText;
    unsigned m_repaintRequests = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DragStripRenderPanel);
    wxDECLARE_EVENT_TABLE();
};
