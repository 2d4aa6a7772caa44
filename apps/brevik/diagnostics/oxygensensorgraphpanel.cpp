#include "brevik/diagnostics/oxygensensorgraphpanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <wx/dcclient.h>
#include <wx/intl.h>

#include "base/text/pstringconv.h"
#include "pgraphics/pgbrush.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgpen.h"
#include "pgraphics/pgtext.h"
#include "pgraphics/pgcontrast.h"

wxIMPLEMENT_DYNAMIC_CLASS(OxygenSensorGraphPanel, wxPanel);

wxBEGIN_EVENT_TABLE(OxygenSensorGraphPanel, wxPanel)
    EVT_SIZE(OxygenSensorGraphPanel::OnSize)
    EVT_PAINT(OxygenSensorGraphPanel::OnPaint)
    EVT_ERASE_BACKGROUND(OxygenSensorGraphPanel::OnEraseBackground)
wxEND_EVENT_TABLE()

namespace {

constexpr double kHighLevel = 33.33333;
constexpr double kLowLevel = 66.66666;

struct Span {
    double x;
    double width;
    PGColor color;
};

struct Label {
    const char *text;
    double x;
    double y;
    double height;
    double width;
    // Drawn in white: the label sits on a dark span, where black is unreadable.
    bool onDarkSpan = false;
};

const Label kLabels[] = {
    {"Oxygen Sensor Output Example", 50, 5, 4, 2},
    {"Rich", 10, 15, 4, 2},
    {"Lean", 10, 90, 4, 2},
    {"$04", 4, kHighLevel, 3, 1.5},
    {"$03", 4, kLowLevel, 3, 1.5},
    {"$06", 21.4, 86, 3, 1.5},
    {"$05", 32.5, 86, 3, 1.5},
    {"$0A", 53.5, 86, 3, 1.5, true},
    {"$09", 72.85, 86, 3, 1.5, true},
    {"$08", 80, 19.5, 3, 1.5},
    {"$07", 46, 80.5, 3, 1.5},
    {"$02", 62, 51, 3, 1.5},
    {"$01", 83.5, 49, 3, 1.5},
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};

void SetUpLabel(PGText &text, const Label &label)
{
    text.SetText(PString(wxGetTranslation(wxString::FromUTF8(label.text))).GetData());
    text.SetPosition(PGPoint{label.x, label.y});
    text.GetFont().SetHeightAndWidth(label.height, label.width);
}

// The device pixels the label's outline covers, a pixel around.
wxRect LabelPixels(cairo_t *cr, PGText &text, int width, int height)
{
    cairo_new_path(cr);
    text.AppendPath(cr, width, height);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const wxRect box(wxPoint(static_cast<int>(std::floor(std::min(x0, x1))) - 1,
                             static_cast<int>(std::floor(std::min(y0, y1))) - 1),
                     wxPoint(static_cast<int>(std::ceil(std::max(x0, x1))) + 1,
                             static_cast<int>(std::ceil(std::max(y0, y1))) + 1));
    return box.Intersect(wxRect(0, 0, width, height));
}

// The share of the pixels under the box that the ink reaches text contrast against, read from
// an image surface as drawn so far (1 when the surface is no image: nothing to read).
double ShareReadable(cairo_t *cr, const wxRect &box, const wxColour &ink)
{
    cairo_surface_t *surface = cairo_get_target(cr);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || box.IsEmpty())
        return 1.0;
    cairo_surface_flush(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const wxRect inside = box.Intersect(wxRect(0, 0, cairo_image_surface_get_width(surface),
                                               cairo_image_surface_get_height(surface)));
    if (!data || inside.IsEmpty())
        return 1.0;
    long readable = 0;
    for (int y = inside.y; y < inside.GetBottom() + 1; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride);
        for (int x = inside.x; x < inside.GetRight() + 1; ++x) {
            const uint32_t p = row[x];
            const wxColour behind((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            if (PGContrastRatio(ink, behind) >= kPGTextContrast)
                ++readable;
        }
    }
    return static_cast<double>(readable) / (static_cast<double>(inside.width) * inside.height);
}

// Black or white, whichever reads on what the figure has drawn under the label (the label's own
// choice first); where neither does, the label gets a backing of the figure's light grey.
PGColor ReadableInk(cairo_t *cr, const wxRect &box, bool onDarkSpan)
{
    // Thin lines and curve edges under a label leave it readable: most of what is behind counts.
    constexpr double kEnough = 0.9;
    const wxColour first = onDarkSpan ? *wxWHITE : *wxBLACK;
    const wxColour second = onDarkSpan ? *wxBLACK : *wxWHITE;
    for (const wxColour &ink : {first, second}) {
        if (ShareReadable(cr, box, ink) >= kEnough)
            return PGColor(ink.Red(), ink.Green(), ink.Blue(), 255);
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
    return PGColor(0, 0, 0, 255);
}

void Line(cairo_t *cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

void StrokeWith(cairo_t *cr, PGPen &pen, PGColor color, double width)
{
    pen.SetColor(color);
    pen.SetWidth(width);
    pen.Stroke(cr, false);
}

// A short level line with a shadow below and to the right of it, as the curve has.
void DrawLevelMark(cairo_t *cr, double x0, double x1, double y)
{
    PGPen pen;
    cairo_save(cr);
    cairo_translate(cr, 0.25, 0.25);
    Line(cr, x0, y, x1, y);
    StrokeWith(cr, pen, PGColor(0, 0, 0, 96), 0.5);
    cairo_restore(cr);
    Line(cr, x0, y, x1, y);
    StrokeWith(cr, pen, PGColor(255, 192, 0, 255), 0.5);
}

} // namespace

OxygenSensorGraphPanel::OxygenSensorGraphPanel(wxWindow *parent, wxWindowID id,
                                               const wxPoint &position, const wxSize &size,
                                               long style)
{
    Create(parent, id, position, size, style);
}

bool OxygenSensorGraphPanel::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                    const wxSize &size, long style)
{
    return wxPanel::Create(parent, id, position, size, style, wxPanelNameStr);
}

void OxygenSensorGraphPanel::BuildSensorCurve(cairo_t *cr)
{
    cairo_move_to(cr, 10, 50);
    for (int i = 0; i < 7; ++i) {
        const double x0 = i * (1.0 / 7.0) * 80 + 10;
        const double x1 = (i + 1) * (1.0 / 7.0) * 80 + 10;
        const double xm = (x1 - x0) * 0.5 + x0;
        const double y = i % 2 == 0 ? 90 : 10;
        cairo_curve_to(cr, xm, y, xm, y, x1, 50);
    }
}

void OxygenSensorGraphPanel::DrawTimeSpan(cairo_t *cr, double from, double to)
{
    Line(cr, from, 90, to, 90);
    Line(cr, from, 90, from + 0.75, 89);
    Line(cr, from, 90, from + 0.75, 91);
    Line(cr, to, 90, to - 0.75, 89);
    Line(cr, to, 90, to - 0.75, 91);
    PGPen pen;
    StrokeWith(cr, pen, PGColor(255, 192, 0, 255), 0.35);
}

void OxygenSensorGraphPanel::DrawFigure(cairo_t *cr, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    cairo_scale(cr, width * 0.01, height * 0.01);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_paint(cr);

    cairo_move_to(cr, 7, kHighLevel);
    cairo_line_to(cr, 93, kHighLevel);
    cairo_line_to(cr, 93, kLowLevel);
    cairo_line_to(cr, 7, kLowLevel);
    cairo_close_path(cr);
    PGBrush brush;
    PGPen penA;
    PGPen penB;
    brush.SetColor(PGColor(208, 208, 208, 255));
    brush.Fill(cr, false);

    Line(cr, 7, kHighLevel, 93, kHighLevel);
    Line(cr, 7, kLowLevel, 93, kLowLevel);
    PArrayFloat64 dashes;
    PArrayFloat64 gaps;
    dashes.Add(0.85);
    gaps.Add(0.5);
    penA.SetDashAndGapSizes(dashes, gaps);
    StrokeWith(cr, penA, PGColor(0, 0, 0, 255), 0.5);

    cairo_save(cr);
    BuildSensorCurve(cr);
    cairo_line_to(cr, 90, 95);
    cairo_line_to(cr, 10, 95);
    cairo_close_path(cr);
    cairo_clip(cr);
    const Span spans[] = {{19.1, 5, PGColor(96, 96, 224, 255)},
                          {30.2, 5, PGColor(0, 128, 0, 255)},
                          {42, 23, PGColor(128, 0, 0, 255)},
                          {67.3, 11.1, PGColor(128, 0, 128, 255)}};
    for (const Span &span : spans) {
        cairo_rectangle(cr, span.x, 0, span.width, 100);
        brush.SetColor(span.color);
        brush.Fill(cr, false);
        DrawTimeSpan(cr, span.x, span.x + span.width);
    }
    cairo_restore(cr);

    cairo_save(cr);
    cairo_translate(cr, 0.25, 0.25);
    BuildSensorCurve(cr);
    StrokeWith(cr, penB, PGColor(0, 0, 0, 96), 0.35);
    cairo_restore(cr);
    BuildSensorCurve(cr);
    StrokeWith(cr, penB, PGColor(255, 192, 0, 255), 0.35);

    DrawLevelMark(cr, 71, 78, 19.5);
    DrawLevelMark(cr, 37, 44, 80.5);
    DrawLevelMark(cr, 64, 69, 51);
    DrawLevelMark(cr, 76.5, 81.5, 49);

    for (const Label &label : kLabels) {
        PGText text;
        SetUpLabel(text, label);
        text.GetBrush().SetColor(ReadableInk(cr, LabelPixels(cr, text, width, height), label.onDarkSpan));
        text.Draw(cr, width, height);
    }
}

wxRect OxygenSensorGraphPanel::LabelBox(const wxString &label, int width, int height)
{
    if (width <= 0 || height <= 0)
        return wxRect();
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), width * 0.01, height * 0.01);
    for (const Label &known : kLabels) {
        if (wxString::FromUTF8(known.text) != label)
            continue;
        PGText text;
        SetUpLabel(text, known);
        return LabelPixels(cr.get(), text, width, height);
    }
    return wxRect();
}

void OxygenSensorGraphPanel::Draw(wxDC &dc, const wxRect &rect)
{
    const int w = rect.GetWidth();
    const int h = rect.GetHeight();
    if (w <= 0 || h <= 0)
        return;
    PGImage image;
    if (!image.Create(w, h, 4))
        return;
    {
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(image.CreateSurface());
        if (!surface)
            return;
        std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
        DrawFigure(cr.get(), w, h);
        cairo_surface_flush(surface.get());
    }
    wxImage shown = image.ToWxImage();
    if (shown.IsOk())
        dc.DrawBitmap(wxBitmap(shown), rect.GetX(), rect.GetY(), false);
}

void OxygenSensorGraphPanel::OnSize(wxSizeEvent &event)
{
    Refresh(false);
    event.Skip();
}

void OxygenSensorGraphPanel::OnPaint(wxPaintEvent &)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    const wxPoint origin = GetClientAreaOrigin();
    Draw(dc, wxRect(origin, client));
}

void OxygenSensorGraphPanel::OnEraseBackground(wxEraseEvent &)
{
}
