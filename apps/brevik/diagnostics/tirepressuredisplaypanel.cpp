/*
 * Draws the vehicle picture anew on each paint from four public colour fields, so new colours show
 * only after the owner writes them and calls Refresh. OnPaint buffers the drawing, and Render
 * covers the whole client area itself, background included.
 */
#include "brevik/diagnostics/tirepressuredisplaypanel.h"

#include <wx/dcbuffer.h>

#include "pgraphics/pgimage.h"
#include "pgraphics/pgstockdrawings.h"

wxIMPLEMENT_DYNAMIC_CLASS(TirePressureDisplayPanel, wxPanel);

wxBEGIN_EVENT_TABLE(TirePressureDisplayPanel, wxPanel)
    EVT_SIZE(TirePressureDisplayPanel::OnSize)
    EVT_PAINT(TirePressureDisplayPanel::OnPaint)
    EVT_ERASE_BACKGROUND(TirePressureDisplayPanel::OnEraseBackground)
wxEND_EVENT_TABLE()

TirePressureDisplayPanel::TirePressureDisplayPanel(wxWindow *parent, wxWindowID id,
                                                   const wxPoint &position, const wxSize &size,
                                                   long style)
{
    Create(parent, id, position, size, style);
}

bool TirePressureDisplayPanel::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                      const wxSize &size, long style)
{
    // wxAutoBufferedPaintDC in OnPaint needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxPanel::Create(parent, id, position, size, style, wxS("panel"));
    return true;
}

void TirePressureDisplayPanel::Render(wxDC &dc, const wxSize &client) const
{
    const int w = client.GetWidth();
    const int h = client.GetHeight();
    if (w <= 0 || h <= 0)
        return;
    // A tenth of each side is margin, half of it before the image: at 400 by 200, mx is 40 and my
    // is 20, so the image is 360 by 180 and stands at 20, 10.
    const int mx = w * 10 / 100;
    const int my = h * 10 / 100;
    const PGColor background(32, 32, 32, 255);
    PGImage image(w - mx, h - my, 4);
    DrawTireDisplayVehicle(image, background, m_rightFrontColour, m_rightRearColour,
                           m_leftRearColour, m_leftFrontColour);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(32, 32, 32)));
    dc.DrawRectangle(0, 0, w, h);
    wxImage shown = image.ToWxImage();
    if (shown.IsOk())
        dc.DrawBitmap(wxBitmap(shown), mx / 2, my / 2, false);
}

void TirePressureDisplayPanel::OnSize(wxSizeEvent &event)
{
    // The picture scales with the client area, so all of it is redrawn, not just a newly exposed
    // strip.
    Refresh(true);
    event.Skip();
}

void TirePressureDisplayPanel::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}

// Erases nothing, as Render fills the background; a separate erase could flicker.
void TirePressureDisplayPanel::OnEraseBackground(wxEraseEvent &)
{
}
