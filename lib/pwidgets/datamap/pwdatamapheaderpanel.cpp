/*
 * Draws one line of text centred in a panel, either level or turned to read upwards. SetText
 * stores the text and its direction and asks for a repaint; OnPaint then hands the client area to
 * Draw, which measures the text afresh, so no position is kept between paints.
 */
#include "pwidgets/datamap/pwdatamapheaderpanel.h"

#include <wx/dcclient.h>
#include <wx/gdicmn.h>

wxIMPLEMENT_DYNAMIC_CLASS(PWDataMapHeaderPanel, wxPanel);

wxBEGIN_EVENT_TABLE(PWDataMapHeaderPanel, wxPanel)
    EVT_SIZE(PWDataMapHeaderPanel::OnSize)
    EVT_PAINT(PWDataMapHeaderPanel::OnPaint)
    EVT_ERASE_BACKGROUND(PWDataMapHeaderPanel::OnEraseBackground)
wxEND_EVENT_TABLE()

PWDataMapHeaderPanel::PWDataMapHeaderPanel()
{
    // A panel made this way has no window yet; Create must follow before it is used.
    Init();
}

PWDataMapHeaderPanel::PWDataMapHeaderPanel(wxWindow *parent, wxWindowID id, const wxPoint &pos,
                                           const wxSize &size, long style)
{
    Init();
    Create(parent, id, pos, size, style);
}

void PWDataMapHeaderPanel::Init()
{
    m_vertical = false;
    m_text = wxS("Unknown");
}

bool PWDataMapHeaderPanel::Create(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size,
                                  long style)
{
    if (!wxPanel::Create(parent, id, pos, size, style, wxS("panel")))
        return false;
    const wxFont &normal = *wxNORMAL_FONT;
    SetFont(wxFont(12, normal.GetFamily(), normal.GetStyle(), wxFONTWEIGHT_BOLD, normal.GetUnderlined(),
                   normal.GetFaceName()));
    return true;
}

void PWDataMapHeaderPanel::SetText(const wxString &text, bool vertical)
{
    const bool turned = vertical != m_vertical;
    m_text = text;
    m_vertical = vertical;
    // Only the direction affects the best size, so a mere change of text keeps the cached one.
    if (turned)
        InvalidateBestSize();
    Refresh(true);
}

wxSize PWDataMapHeaderPanel::DoGetBestSize() const
{
    wxCoord th = 0;
    const wxFont font = GetFont();
    // The sample has a capital and a descender, so the height does not depend on the text shown.
    GetTextExtent(wxS("Ag"), nullptr, &th, nullptr, nullptr, &font);
    const int thickness = th + 6;
    return m_vertical ? wxSize(thickness, 20) : wxSize(20, thickness);
}

void PWDataMapHeaderPanel::Draw(wxDC &dc, const wxRect &rect)
{
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(GetFont());
    wxCoord tw = 0;
    wxCoord th = 0;
    // Measured unturned: for vertical text tw runs along the panel's height. With w 200 and tw 60,
    // level text starts at x + 70.
    dc.GetTextExtent(m_text, &tw, &th);
    const int x = rect.x;
    const int y = rect.y;
    const int w = rect.width;
    const int h = rect.height;
    if (!m_vertical) {
        dc.DrawText(m_text, x + w / 2 - tw / 2, y + h / 2 - th / 2);
        return;
    }
    // The anchor is the turned text's starting corner: it runs upwards from there.
    dc.DrawRotatedText(m_text, x + w / 2 - th / 2 - 2, y + h / 2 + tw / 2, 90.0);
}

void PWDataMapHeaderPanel::OnSize(wxSizeEvent &event)
{
    // The centre moves with the size, so a newly exposed strip alone would not be enough to
    // repaint.
    Refresh(true);
    event.Skip();
}

void PWDataMapHeaderPanel::OnPaint(wxPaintEvent &)
{
    wxPaintDC dc(this);
    const wxPoint origin = GetClientAreaOrigin();
    const wxSize size = GetClientSize();
    Draw(dc, wxRect(origin.x, origin.y, size.x, size.y));
}

void PWDataMapHeaderPanel::OnEraseBackground(wxEraseEvent &event)
{
    // The default erasing must still run, because Draw paints the text with a transparent
    // background.
    event.Skip();
}
