/*
 * Paints a lamp whose colour and word follow from a single state number. SetState stores the
 * number and asks for a repaint; OnPaint then passes it with the client size to Render, which
 * keeps no state and can draw on any device context.
 */
#include "brevik/diagnostics/checkenginelightpanel.h"

#include <wx/dcclient.h>
#include <wx/intl.h>

#include "base/text/pstringconv.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgstockdrawings.h"
#include "pgraphics/pgtext.h"

wxIMPLEMENT_DYNAMIC_CLASS(CheckEngineLightPanel, wxPanel);

wxBEGIN_EVENT_TABLE(CheckEngineLightPanel, wxPanel)
    EVT_PAINT(CheckEngineLightPanel::OnPaint)
    EVT_ERASE_BACKGROUND(CheckEngineLightPanel::OnEraseBackground)
wxEND_EVENT_TABLE()

CheckEngineLightPanel::CheckEngineLightPanel(wxWindow *parent, wxWindowID id,
                                             const wxPoint &position, const wxSize &size,
                                             long style)
{
    // The state must have its value before the window exists and can be painted.
    Init();
    Create(parent, id, position, size, style);
}

bool CheckEngineLightPanel::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                   const wxSize &size, long style)
{
    return wxPanel::Create(parent, id, position, size, style, wxS("panel"));
}

void CheckEngineLightPanel::SetState(int32_t state)
{
    m_state = state;
    Refresh(true);
}

void CheckEngineLightPanel::Render(wxDC &dc, const wxSize &client, int32_t state)
{
    const int w = client.GetWidth();
    const int h = client.GetHeight();
    if (w <= 0 || h <= 0)
        return;
    // The margin is a tenth in whole pixels, half of it on each side: a width of 200 gives 20, so
    // the image is 180 wide and starts at 10. Below 10 pixels the margin is 0 and the frame
    // vanishes.
    const int mw = w * 10 / 100;
    const int mh = h * 10 / 100;
    PGImage image(w - mw, h - mh, 4);
    PGText text;
    PGColor color(96, 96, 96, 255);
    wxString words;
    if (state == 1) {
        words = wxGetTranslation(wxS("CHECK"));
        color = PGColor(255, 102, 0, 255);
    } else if (state == 2) {
        words = wxGetTranslation(wxS("OK"));
        color = PGColor(0, 204, 0, 255);
    }
    text.SetText(PString(words).GetData());
    text.GetBrush().SetColor(color);
    DrawCheckEngineLamp(image, color, PGColor(0, 0, 0, 255), text);

    // The black fill covers the whole area first; the image then goes on top, leaving the margin
    // as the frame.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, w, h);
    wxImage shown = image.ToWxImage();
    if (shown.IsOk())
        dc.DrawBitmap(wxBitmap(shown), mw / 2, mh / 2, false);
}

void CheckEngineLightPanel::OnPaint(wxPaintEvent &)
{
    // The paint context must be made on every paint event, even when Render draws nothing, because
    // it is what marks the area as repainted.
    wxPaintDC dc(this);
    Render(dc, GetClientSize(), m_state);
}

// Left empty on purpose of drawing once: Render fills the whole client area, so erasing it
// beforehand would only add flicker.
void CheckEngineLightPanel::OnEraseBackground(wxEraseEvent &)
{
}
