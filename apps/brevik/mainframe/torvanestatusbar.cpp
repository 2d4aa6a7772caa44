#include "brevik/mainframe/torvanestatusbar.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

namespace {

// Space between a lamp and its label, and between the first label and the second lamp.
constexpr int kLampLeft = 2;
constexpr int kLabelGap = 7;
constexpr int kLampGap = 12;
constexpr int kSecondLabelGap = 17;

const wxBrush &LampBrush(bool connected)
{
    return connected ? *wxGREEN_BRUSH : *wxRED_BRUSH;
}

} // namespace

wxIMPLEMENT_ABSTRACT_CLASS(TorvaneStatusBar, wxStatusBar);

// clang-format off
wxBEGIN_EVENT_TABLE(TorvaneStatusBar, wxStatusBar)
    EVT_SIZE(TorvaneStatusBar::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

TorvaneStatusBar::TorvaneStatusBar(wxWindow *parent, wxWindowID id, long style)
    : wxStatusBar(parent, id, style, wxS("statusBar"))
{
    m_indicatorBitmap = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition,
                                           wxDefaultSize, 0, wxS("staticBitmap"));
}

void TorvaneStatusBar::SetViruRaraConnected(bool connected)
{
    m_viruRaraConnected = connected;
    RedrawIndicators();
}

void TorvaneStatusBar::SetVehicleConnected(bool connected)
{
    m_vehicleConnected = connected;
    RedrawIndicators();
}

void TorvaneStatusBar::RedrawIndicators()
{
    if (GetFieldsCount() < 2)
        return;
    wxRect field;
    if (!GetFieldRect(1, field))
        return;
    field.Deflate(1);
    const int w = field.GetWidth();
    const int h = field.GetHeight();
    // A field squeezed to nothing has no lamps to show.
    if (w <= 0 || h <= 0)
        return;

    wxBitmap bitmap(w, h, wxBITMAP_SCREEN_DEPTH);
    {
        wxMemoryDC dc(bitmap);
        // The bar's own colour: the menu colour is white under GTK and left a white patch.
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, w, h);

        wxFont font = GetFont();
        font.SetWeight(wxFONTWEIGHT_BOLD);

        dc.SetBrush(LampBrush(m_viruRaraConnected));
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(kLampLeft, h / 4, h, h / 2);
        dc.SetFont(font);
        const wxString scanTool = _("Scan Tool");
        wxCoord t1 = 0;
        wxCoord u1 = 0;
        dc.GetTextExtent(scanTool, &t1, &u1);
        dc.DrawText(scanTool, h + kLabelGap, (h - u1) / 2);

        dc.SetBrush(LampBrush(m_vehicleConnected));
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(t1 + h + kLampGap, h / 4, h, h / 2);
        dc.SetFont(font);
        const wxString vehicle = _("Vehicle");
        wxCoord t2 = 0;
        wxCoord u2 = 0;
        dc.GetTextExtent(vehicle, &t2, &u2);
        dc.DrawText(vehicle, h + t1 + h + kSecondLabelGap, (h - u2) / 2);
        dc.SelectObject(wxNullBitmap);
    }
    m_indicatorBitmap->SetBitmap(bitmap);
    m_indicatorBitmap->SetSize(field);
}

void TorvaneStatusBar::OnSize(wxSizeEvent &event)
{
    RedrawIndicators();
    event.Skip();
}
