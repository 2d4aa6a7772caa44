/*
 * Answers a gauge renderer's questions by passing them on: the print flags and the text drawing go
 * to the gauge item, and the titles, units and numbers go to the dashboard parameter functions.
 * Nothing is cached, so each call reads the item's present parameterInfo and follows a changed
 * parameter at once. The host keeps a reference to the gauge without owning it, so the gauge has
 * to outlive the host.
 */
#include "brevik/gauges/gaugeitemhost.h"

#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/gauges/gauge.h"

bool GaugeItemHost::IsPrintWhiteBackground() const
{
    return m_gauge.IsPrintWhiteBackground();
}

bool GaugeItemHost::IsPrintBlackText() const
{
    return m_gauge.IsPrintBlackText();
}

void GaugeItemHost::DrawTextArea(wxDC &dc, const wxString &text, DashboardTextArea &area,
                                 const wxRect &itemArea, bool highlight, bool allowAutoSize)
{
    m_gauge.DrawTextArea(dc, text, area, itemArea, highlight, allowAutoSize);
}

// Measures with the rule of DashboardItem itself and copies its two results into a GaugeTextPlace,
// so a renderer can learn where a text would stand without drawing it.
GaugeTextPlace GaugeItemHost::PlaceTextArea(wxDC &dc, const wxString &text, const DashboardTextArea &area,
                                            const wxRect &itemArea, bool allowAutoSize)
{
    const DashboardItem::TextPlacement placed = DashboardItem::PlaceTextArea(dc, text, area, itemArea, allowAutoSize);
    return {placed.size, placed.text};
}

wxString GaugeItemHost::GetTitleText() const
{
    return GetDashboardParameterTitle(m_gauge.GetInfo().parameterInfo);
}

wxString GaugeItemHost::GetUnitsText() const
{
    return GetDashboardParameterUnits(m_gauge.GetInfo().parameterInfo);
}

double GaugeItemHost::GetValue() const
{
    return GetDashboardParameterValue(m_gauge.GetInfo().parameterInfo);
}

wxString GaugeItemHost::GetValueText() const
{
    return GetDashboardParameterValueText(m_gauge.GetInfo().parameterInfo);
}

double GaugeItemHost::GetMinimum() const
{
    return GetDashboardParameterMinimum(m_gauge.GetInfo().parameterInfo);
}

double GaugeItemHost::GetMaximum() const
{
    return GetDashboardParameterMaximum(m_gauge.GetInfo().parameterInfo);
}

double GaugeItemHost::GetAverage() const
{
    return GetDashboardParameterAverage(m_gauge.GetInfo().parameterInfo);
}

bool GaugeItemHost::HasValue() const
{
    return HasDashboardParameterValue(m_gauge.GetInfo().parameterInfo);
}

bool GaugeItemHost::IsScanned() const
{
    return IsDashboardParameterLogged(m_gauge.GetInfo().parameterInfo);
}

bool GaugeItemHost::IsStale() const
{
    return IsDashboardParameterStale(m_gauge.GetInfo().parameterInfo);
}
