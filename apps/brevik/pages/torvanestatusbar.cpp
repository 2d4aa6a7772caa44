#include "brevik/pages/torvanestatusbar.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

namespace {

// Space between a lamp and its label, and between the first label and the second lamp.
constexpr int kLampLeft = 2;
constexpr int kLabelGap = 7;
constexpr int kLampGap = 12;
constexpr int kSecondLabelGap = 17;

// What the field keeps free around the drawing: the deflated edge and a margin at the right.
constexpr int kFieldEdge = 2;
constexpr int kRightMargin = 6;
// The text fields' shares of the width the lamps leave.
constexpr int kHelpShare = -9;
constexpr int kDescriptionShare = -14;
// Room around a text in its field: the edges and the toolkit's padding.
constexpr int kTextPadding = 8;
constexpr int kLastShare = -3;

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

int TorvaneStatusBar::GetLampFieldWidth() const
{
    wxMemoryDC dc;
    wxFont font = GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(font);
    const wxSize scanTool = dc.GetTextExtent(_("Scan Tool"));
    const wxSize vehicle = dc.GetTextExtent(_("Vehicle"));
    // A lamp is as wide as the field is high; before the bar has its height, the text's own
    // height with the field's usual padding stands in for it.
    wxRect field;
    int h = scanTool.GetHeight() + 6;
    if (GetFieldsCount() > kLampField && GetFieldRect(kLampField, field) && field.GetHeight() > 2)
        h = std::max(h, field.GetHeight() - kFieldEdge);
    return 2 * h + scanTool.GetWidth() + vehicle.GetWidth() + kSecondLabelGap + kRightMargin +
           kFieldEdge;
}

int TorvaneStatusBar::GetConnectionFieldWidth() const
{
    wxMemoryDC dc;
    dc.SetFont(GetFont());
    return dc.GetTextExtent(_("Reconnecting: Generic OBD-II")).x + kTextPadding + kFieldEdge;
}

void TorvaneStatusBar::SetUpFields()
{
    const int widths[] = {kHelpShare, GetLampFieldWidth(), GetConnectionFieldWidth(),
                          kDescriptionShare, kLastShare};
    if (GetFieldsCount() != static_cast<int>(WXSIZEOF(widths)))
        SetFieldsCount(WXSIZEOF(widths), widths);
    else
        SetStatusWidths(WXSIZEOF(widths), widths);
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

void TorvaneStatusBar::SetReconnecting(bool reconnecting)
{
    if (reconnecting == m_reconnecting)
        return;
    m_reconnecting = reconnecting;
    if (GetFieldsCount() <= kConnectionTextField)
        return;
    if (reconnecting) {
        m_textBeforeReconnecting = GetStatusText(kConnectionTextField);
        SetStatusText(_("Reconnecting..."), kConnectionTextField);
    } else {
        SetStatusText(m_textBeforeReconnecting, kConnectionTextField);
    }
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
    // The bar's height decides the lamps' width.
    if (GetFieldsCount() > kLampField && GetStatusWidth(kLampField) != GetLampFieldWidth())
        SetUpFields();
    RedrawIndicators();
    event.Skip();
}
