/*
 * Draws the page's content and passes mouse and key input to its skin set. Painting and picture
 * output both go through DrawContents, which asks the parent page what is shown and picks the skin
 * set, the dashboard or a notice. The panel holds no content itself, only the repaint timer and
 * the count of pressed buttons behind its mouse capture. Input and timer repaints act in skin-set
 * mode only; a dashboard is repainted when the page asks for it.
 */
#include "brevik/dashboardviewer/morvexrenderpanel.h"

#include <cairo.h>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include "brevik/dashboardviewer/morvexframe.h"
#include "morvex/quentengine.h"
#include "pgraphics/pgwximage.h"

wxIMPLEMENT_DYNAMIC_CLASS(MorvexRenderPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(MorvexRenderPanel, wxPanel)
    EVT_PAINT(MorvexRenderPanel::OnPaint)
    EVT_ERASE_BACKGROUND(MorvexRenderPanel::OnEraseBackground)
    EVT_LEFT_DOWN(MorvexRenderPanel::OnLeftDown)
    EVT_LEFT_UP(MorvexRenderPanel::OnLeftUp)
    EVT_RIGHT_DOWN(MorvexRenderPanel::OnRightDown)
    EVT_RIGHT_UP(MorvexRenderPanel::OnRightUp)
    EVT_MOTION(MorvexRenderPanel::OnMotion)
    EVT_KEY_UP(MorvexRenderPanel::OnKeyUp)
    EVT_MOUSE_CAPTURE_LOST(MorvexRenderPanel::OnCaptureLost)
    EVT_TIMER(wxID_ANY, MorvexRenderPanel::OnTimer)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// These numbers go unchanged through the page into SkinSet::OnMouseEvent, so they must not be
// renumbered here alone.
enum MouseCode { kLeftDown = 1, kLeftUp = 2, kRightDown = 3, kRightUp = 4, kMotion = 7 };

struct SurfaceDeleter
{
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter
{
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};

// Runs a cairo drawing of width x height on the device context: on the context's own cairo
// context when it has one, else on an image that is then drawn onto it.
template <typename Draw>
void DrawWithCairo(wxDC &dc, const wxRect &rect, Draw draw)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    if (wxGraphicsContext *gc = dc.GetGraphicsContext()) {
        if (auto *cr = static_cast<cairo_t *>(gc->GetNativeContext())) {
            // The context belongs to the DC, so its state is saved and restored around the
            // drawing; a transform or clip left behind would affect later drawing.
            cairo_save(cr);
            draw(cr);
            cairo_restore(cr);
            return;
        }
    }
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, rect.width, rect.height));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    draw(cr.get());
    // Cairo may hold drawing back, so the surface is flushed before its pixels are read.
    cairo_surface_flush(surface.get());
    const wxImage image = PGImageFromSurface(surface.get(), rect.width, rect.height);
    if (image.IsOk())
        dc.DrawBitmap(wxBitmap(image), rect.x, rect.y);
}

} // namespace

MorvexRenderPanel::MorvexRenderPanel(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                     const wxSize &size, long style, const wxString &name)
    : wxPanel(parent, id, position, size, style, name), m_timer(this)
{
    // The buffered paint covers every pixel; the background is never erased.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_timer.Start(kRepaintInterval);
}

// A window must not be destroyed while it holds the mouse capture, so it is given back here.
MorvexRenderPanel::~MorvexRenderPanel()
{
    m_timer.Stop();
    if (HasCapture())
        ReleaseMouse();
}

MorvexFrame *MorvexRenderPanel::GetPage() const
{
    // Gives null for a parent of another kind, and also once the parent's MorvexFrame part has
    // been destroyed, so callers check the result.
    return dynamic_cast<MorvexFrame *>(GetParent());
}

// A page in skin-set mode without an open set fails both tests and gets the notice, even if a
// dashboard pointer were present.
void MorvexRenderPanel::DrawContents(wxDC &dc, const wxRect &rect)
{
    MorvexFrame *page = GetPage();
    const int width = rect.width;
    const int height = rect.height;
    if (page && page->IsSkinSetMode() && page->IsSkinSetOpen()) {
        DrawWithCairo(dc, rect, [&](cairo_t *cr) {
            // The skin set's live values are fresh in every frame.
            page->UpdateValues();
            page->RenderSkinSet(cr, width, height);
        });
        return;
    }
    if (page && !page->IsSkinSetMode() && page->GetDashboard()) {
        Quentboard *dashboard = page->GetDashboard();
        DrawWithCairo(dc, rect,
                      [&](cairo_t *cr) { QuentRenderDashboard(dashboard, cr, width, height); });
        return;
    }
    DrawNothingLoaded(dc, rect);
}

void MorvexRenderPanel::DrawNothingLoaded(wxDC &dc, const wxRect &rect)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxColour(255, 0, 0));
    const wxString text = _("No dashboard loaded.");
    const wxSize extent = dc.GetTextExtent(text);
    // Centres the text: in a rectangle 400 wide starting at 0, a text 100 wide begins at 200 - 50
    // = 150.
    dc.DrawText(text, rect.x + rect.width / 2 - extent.x / 2, rect.y + rect.height / 2 - extent.y / 2);
}

void MorvexRenderPanel::OnPaint(wxPaintEvent &)
{
    // Drawing goes to a buffer that reaches the screen when dc is destroyed, so half-drawn frames
    // are not seen.
    wxBufferedPaintDC dc(this);
    DrawContents(dc, wxRect(GetClientAreaOrigin(), GetClientSize()));
}

// Handling the event without Skip keeps the default erase from running, which would flicker before
// each repaint.
void MorvexRenderPanel::OnEraseBackground(wxEraseEvent &)
{
}

void MorvexRenderPanel::OnMouseDown(wxMouseEvent &event, int code)
{
    MorvexFrame *page = GetPage();
    if (!page || !page->IsSkinSetMode())
        return;
    const wxSize client = GetClientSize();
    page->SkinSetMouseEvent(code, client.x, client.y, event.GetX(), event.GetY());
    // The panel may have gone with the page's content change; capture only what is still shown.
    if (!HasCapture())
        CaptureMouse();
    // With left and then right pressed, the mouse is captured once and the count is 2.
    ++m_captureCount;
}

void MorvexRenderPanel::OnMouseUp(wxMouseEvent &event, int code)
{
    MorvexFrame *page = GetPage();
    if (!page || !page->IsSkinSetMode())
        return;
    // A count of 0 means that the press was not taken here or that the capture was lost, so there
    // is nothing to give back. The release precedes the skin set's turn, so an action started
    // there does not run with the mouse captured.
    if (m_captureCount > 0) {
        if (HasCapture())
            ReleaseMouse();
        --m_captureCount;
    }
    const wxSize client = GetClientSize();
    page->SkinSetMouseEvent(code, client.x, client.y, event.GetX(), event.GetY());
}

void MorvexRenderPanel::OnLeftDown(wxMouseEvent &event)
{
    OnMouseDown(event, kLeftDown);
}

void MorvexRenderPanel::OnLeftUp(wxMouseEvent &event)
{
    OnMouseUp(event, kLeftUp);
}

void MorvexRenderPanel::OnRightDown(wxMouseEvent &event)
{
    OnMouseDown(event, kRightDown);
}

void MorvexRenderPanel::OnRightUp(wxMouseEvent &event)
{
    OnMouseUp(event, kRightUp);
}

void MorvexRenderPanel::OnMotion(wxMouseEvent &event)
{
    MorvexFrame *page = GetPage();
    if (!page || !page->IsSkinSetMode())
        return;
    const wxSize client = GetClientSize();
    page->SkinSetMouseEvent(kMotion, client.x, client.y, event.GetX(), event.GetY());
}

void MorvexRenderPanel::OnKeyUp(wxKeyEvent &event)
{
    MorvexFrame *page = GetPage();
    if (page && page->IsSkinSetMode())
        page->SkinSetKeyUp(event);
}

void MorvexRenderPanel::OnCaptureLost(wxMouseCaptureLostEvent &)
{
    // wxWidgets requires a window that captures the mouse to handle this event. The capture is
    // already gone, so only the count is reset and ReleaseMouse is not called.
    m_captureCount = 0;
}

void MorvexRenderPanel::OnTimer(wxTimerEvent &)
{
    MorvexFrame *page = GetPage();
    // Keeps a skin set moving without input; DrawContents fetches its live values for each of
    // these frames.
    if (page && page->IsSkinSetMode())
        Refresh(true);
}
