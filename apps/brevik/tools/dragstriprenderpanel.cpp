/*
 * Draws the start tree with cairo in a space of 100 x 100 units stretched over the panel's client
 * area. The parts that do not change (grey ground, arms, post and unlit lamps) are kept in a
 * background surface that is rebuilt when the size changes. SetStage and SetRedLight store the
 * state and ask for a repaint. Each paint then has RenderImage copy the background to a new
 * surface, where DrawState adds the lit lamps and the countdown figure.
 */
#include "brevik/tools/dragstriprenderpanel.h"

#include <cstdint>

#include <wx/dcclient.h>

#include "base/text/pstring.h"
#include "pgraphics/pgpath.h"
#include "pgraphics/pgwximage.h"

namespace {

constexpr double kByteToUnit = 1.0 / 255.0;
const PGColor kBackgroundColor(128, 128, 128, 255);

// Cairo takes channels from 0 to 1, so 128 becomes about 0.502. The colour's alpha is dropped.
void AddStop(cairo_pattern_t *pattern, double offset, PGColor color)
{
    cairo_pattern_add_color_stop_rgb(pattern, offset, color.m_red * kByteToUnit,
                                     color.m_green * kByteToUnit, color.m_blue * kByteToUnit);
}

// Each channel c in 0..1 halfway to white: 1 - (1 - c) * 0.5.
void AddLightenedStop(cairo_pattern_t *pattern, double offset, PGColor color)
{
    // A channel of 96 is about 0.376 and becomes 1 - 0.624 * 0.5 = 0.688.
    auto lighten = [](uint8_t c) { return 1.0 - (1.0 - c * kByteToUnit) * 0.5; };
    cairo_pattern_add_color_stop_rgb(pattern, offset, lighten(color.m_red), lighten(color.m_green),
                                     lighten(color.m_blue));
}

// The metal shading of the post, its base and the arms: bright to a quarter, then to black.
void AddMetalStops(cairo_pattern_t *pattern, PGColor bright)
{
    AddStop(pattern, 0.0, bright);
    AddStop(pattern, 0.25, bright);
    AddStop(pattern, 1.0, PGColor(0, 0, 0, 255));
}

// Fills the current path with the pattern (which it releases) and strokes it in black.
void FillAndOutline(cairo_t *cr, cairo_pattern_t *pattern, double outlineWidth)
{
    // The context holds its own reference to the pattern, so it can be destroyed here, and callers
    // must not use it afterwards. The fill preserves the path because the stroke needs it again.
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
    PGColor(0, 0, 0, 255).SetSource(cr);
    cairo_set_line_width(cr, outlineWidth);
    cairo_stroke(cr);
}

} // namespace

constexpr double DragStripRenderPanel::kAmberRows[3];

const PGColor DragStripRenderPanel::kAmberLit(255, 225, 0, 255);
const PGColor DragStripRenderPanel::kAmberUnlit(96, 96, 0, 255);
const PGColor DragStripRenderPanel::kGreenLit(0, 235, 35, 255);
const PGColor DragStripRenderPanel::kGreenUnlit(0, 75, 0, 255);
const PGColor DragStripRenderPanel::kRedLit(255, 0, 0, 255);
const PGColor DragStripRenderPanel::kRedUnlit(96, 0, 0, 255);

wxIMPLEMENT_DYNAMIC_CLASS(DragStripRenderPanel, wxPanel);

wxBEGIN_EVENT_TABLE(DragStripRenderPanel, wxPanel)
    EVT_SIZE(DragStripRenderPanel::OnSize)
    EVT_PAINT(DragStripRenderPanel::OnPaint)
    EVT_ERASE_BACKGROUND(DragStripRenderPanel::OnEraseBackground)
wxEND_EVENT_TABLE()

DragStripRenderPanel::DragStripRenderPanel() = default;

DragStripRenderPanel::DragStripRenderPanel(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                           const wxSize &size, long style)
{
    Create(parent, id, position, size, style);
}

DragStripRenderPanel::~DragStripRenderPanel()
{
    ReleaseBackground();
}

bool DragStripRenderPanel::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                  const wxSize &size, long style)
{
    wxPanel::Create(parent, id, position, size, style, wxS("panel"));
    Init();
    // Large bold black figures with a white outline in the middle of the tree.
    m_CountdownText.GetFont().SetHeightAndWidth(60.0, 60.0);
    m_CountdownText.GetFont().SetBold(true);
    m_CountdownText.SetPosition(PGPoint{50.0, 50.0});
    m_CountdownText.GetPen().SetColor(PGColor(255, 255, 255, 255));
    m_CountdownText.GetPen().SetStyle(1);
    m_CountdownText.GetPen().SetWidth(2.0);
    return true;
}

// Negative stages count down, 0 lights no lamp, 1 to 3 are the ambers, and then comes green. An
// unchanged stage asks for no repaint.
void DragStripRenderPanel::SetStage(int stage)
{
    if (stage == m_Stage)
        return;
    m_Stage = stage;
    RequestRepaint();
}

// The red light is independent of the stage, so an early start shows green and red together.
// SetStage does not put it out; that takes a call with false.
void DragStripRenderPanel::SetRedLight(bool on)
{
    if (on == m_RedLight)
        return;
    m_RedLight = on;
    RequestRepaint();
}

void DragStripRenderPanel::RequestRepaint()
{
    // Counts requests, not paints: Refresh schedules a paint, and several requests before the next
    // one may be served by a single paint.
    ++m_repaintRequests;
    Refresh(false);
}

// Clearing the pointers makes a second call harmless, and a null surface tells DrawState and
// OnSize that there is no background.
void DragStripRenderPanel::ReleaseBackground()
{
    if (m_BackgroundContext) {
        cairo_destroy(m_BackgroundContext);
        m_BackgroundContext = nullptr;
    }
    if (m_BackgroundSurface) {
        cairo_surface_destroy(m_BackgroundSurface);
        m_BackgroundSurface = nullptr;
    }
}

void DragStripRenderPanel::RebuildBackground()
{
    const wxSize size = GetClientSize();
    ReleaseBackground();
    if (size.x <= 0 || size.y <= 0)
        return;
    m_BackgroundSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    m_BackgroundContext = cairo_create(m_BackgroundSurface);
    // A 400 x 300 panel gets 4 x 3 pixels per unit, so the lamps turn into ellipses when the panel
    // is not square.
    cairo_scale(m_BackgroundContext, size.x * 0.01, size.y * 0.01);
    kBackgroundColor.SetSource(m_BackgroundContext);
    cairo_paint(m_BackgroundContext);
    DrawTree(m_BackgroundContext);
    cairo_surface_flush(m_BackgroundSurface);
}

void DragStripRenderPanel::DrawTree(cairo_t *cr)
{
    const double columns[2] = {kLeftColumn, kRightColumn};
    const double rows[5] = {kAmberRows[0], kAmberRows[1], kAmberRows[2], kGreenRow, kRedRow};
    const PGColor unlit[5] = {kAmberUnlit, kAmberUnlit, kAmberUnlit, kGreenUnlit, kRedUnlit};
    // The drawing order matters: the arms start at the centre line, the post then covers their
    // inner ends, and the lamps go on top.
    for (double x : columns)
        for (double y : rows)
            DrawArm(cr, x, y);
    DrawPost(cr);
    for (double x : columns)
        for (int row = 0; row < 5; ++row)
            DrawLamp(cr, x, rows[row], unlit[row]);
}

void DragStripRenderPanel::DrawPost(cairo_t *cr)
{
    const PGColor bright(240, 240, 240, 255);
    cairo_new_path(cr);
    // The path is left open at the top: the fill closes it by itself, while the stroke draws no
    // line along the panel's upper edge.
    cairo_move_to(cr, 45.0, 0.0);
    cairo_line_to(cr, 45.0, 86.0);
    cairo_line_to(cr, 55.0, 86.0);
    cairo_line_to(cr, 55.0, 0.0);
    cairo_pattern_t *post = cairo_pattern_create_linear(50.0, 0.0, 55.0, 0.0);
    AddMetalStops(post, bright);
    // The gradient spans x = 50 to 55, and reflecting it shades the left half as a mirror image: x
    // = 46 looks like x = 54, with the bright band in the middle.
    cairo_pattern_set_extend(post, CAIRO_EXTEND_REFLECT);
    FillAndOutline(cr, post, 0.2);

    // The top half circle: cairo moves the end angle on by a full turn.
    cairo_new_path(cr);
    cairo_arc(cr, 50.0, 85.0, 5.0, 3.14159265, 0.0);
    cairo_pattern_t *base = cairo_pattern_create_radial(50.0, 85.0, 0.0, 50.0, 85.0, 5.0);
    AddMetalStops(base, bright);
    FillAndOutline(cr, base, 0.2);
}

void DragStripRenderPanel::DrawArm(cairo_t *cr, double x, double y)
{
    // Works for x on either side of the post. The path stays open at x = 50, so no outline is
    // drawn at the inner end.
    cairo_new_path(cr);
    cairo_move_to(cr, 50.0, y - 1.5);
    cairo_line_to(cr, x, y - 1.5);
    cairo_line_to(cr, x, y + 1.5);
    cairo_line_to(cr, 50.0, y + 1.5);
    cairo_pattern_t *arm = cairo_pattern_create_linear(50.0, y, 50.0, y - 1.5);
    AddMetalStops(arm, PGColor(196, 196, 196, 255));
    cairo_pattern_set_extend(arm, CAIRO_EXTEND_REFLECT);
    FillAndOutline(cr, arm, 0.2);
}

void DragStripRenderPanel::DrawLamp(cairo_t *cr, double x, double y, PGColor color)
{
    cairo_new_path(cr);
    PGDrawEllipse(cr, x, y, kLampRadius, kLampRadius);
    cairo_pattern_t *lamp = cairo_pattern_create_radial(x, y, 0.0, x, y, kLampRadius);
    // The colour fills the inner 70% of the radius, then a black ring leads to a grey rim, which
    // continues from 0.92 to the edge. Lit and unlit lamps share this shape, so a lit one covers
    // its unlit copy exactly.
    AddLightenedStop(lamp, 0.0, color);
    AddStop(lamp, 0.7, color);
    AddStop(lamp, 0.8, PGColor(0, 0, 0, 255));
    AddStop(lamp, 0.92, PGColor(196, 196, 196, 255));
    FillAndOutline(cr, lamp, 0.35);
}

void DragStripRenderPanel::DrawLampRow(cairo_t *cr, double y, PGColor color)
{
    DrawLamp(cr, kLeftColumn, y, color);
    DrawLamp(cr, kRightColumn, y, color);
}

void DragStripRenderPanel::DrawState(cairo_t *cr, int width, int height)
{
    if (m_BackgroundSurface) {
        // The background is already in pixels, so it must be painted before the scale is set or it
        // would be stretched a second time. The scale stays on the context, so each call needs a
        // fresh one.
        cairo_set_source_surface(cr, m_BackgroundSurface, 0.0, 0.0);
        cairo_paint(cr);
    }
    cairo_scale(cr, width * 0.01, height * 0.01);
    if (m_Stage >= 1 && m_Stage <= 3) {
        // Ambers add up: stage 2 lights rows 1 and 0. At green they are not drawn, so the unlit
        // ones of the background show again.
        for (int row = m_Stage - 1; row >= 0; --row)
            DrawLampRow(cr, kAmberRows[row], kAmberLit);
    } else if (m_Stage == kStageGreen) {
        DrawLampRow(cr, kGreenRow, kGreenLit);
    }
    if (m_RedLight)
        DrawLampRow(cr, kRedRow, kRedLit);
    if (m_Stage < 0) {
        // Stage -3 is shown as 3. The frame's timer raises the stage by one per tick, so the
        // figure counts ticks, not seconds.
        m_CountdownText.SetText(PString::Format(u"%d", -m_Stage).c_str());
        m_CountdownText.Draw(cr, width, height);
    }
}

wxImage DragStripRenderPanel::RenderImage()
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return wxImage();
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    // Cairo reports failure through the status of a surface that is never null, so a failed one is
    // still destroyed. The empty image returned makes OnPaint draw nothing.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return wxImage();
    }
    cairo_t *cr = cairo_create(surface);
    DrawState(cr, size.x, size.y);
    cairo_destroy(cr);
    wxImage image = PGImageFromSurface(surface, size.x, size.y);
    cairo_surface_destroy(surface);
    return image;
}

void DragStripRenderPanel::OnSize(wxSizeEvent &)
{
    // The page lays itself out at every status change; the tree is redrawn only for a new size.
    const wxSize size = GetClientSize();
    // With no background, as after an empty client size, the test fails and the next size event
    // tries the rebuild again.
    if (m_BackgroundSurface && cairo_image_surface_get_width(m_BackgroundSurface) == size.x &&
        cairo_image_surface_get_height(m_BackgroundSurface) == size.y)
        return;
    RebuildBackground();
    RequestRepaint();
}

void DragStripRenderPanel::OnPaint(wxPaintEvent &)
{
    // The paint DC is created even if nothing gets drawn, because on Windows the area would
    // otherwise stay invalid and paint events would keep coming.
    wxPaintDC dc(this);
    const wxImage image = RenderImage();
    if (image.IsOk())
        dc.DrawBitmap(wxBitmap(image), 0, 0);
}

// Handling the event without doing anything stops the default clearing, which would flicker before
// each paint.
void DragStripRenderPanel::OnEraseBackground(wxEraseEvent &)
{
}
