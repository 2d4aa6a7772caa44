/*
 * Joins one settings record to the dashboard item interface: loading and saving, placing,
 * describing and painting all work on that same record. Painting is split into a static and a live
 * layer, each drawn through a host made for that one call. Layout requests pass through
 * SetNeedsLayout, which drops the cached text drawings before the base class is told.
 */
#include "brevik/gauges/gauge.h"

#include <wx/intl.h>

#include "base/text/pstring.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/gauges/gaugeinfoxml.h"
#include "brevik/gauges/gaugeitemhost.h"
#include "brevik/gauges/gaugelayers.h"
#include "obdii/pids/obdiipidinforecord.h"

Gauge::Gauge()
{
    SetKind(kGauge);
}

void Gauge::SetNeedsLayout(bool needsLayout)
{
    // The caches are dropped whatever the flag says, so even a call with false makes the texts be
    // drawn anew.
    m_info.InvalidateTextAreaCaches();
    DashboardItem::SetNeedsLayout(needsLayout);
}

void Gauge::SetArea(const wxRect &area)
{
    DashboardItem::SetArea(area);
    m_info.area.x = area.x;
    m_info.area.y = area.y;
    // The position is already stored by now, so a mere move ends here and keeps the cached texts;
    // only a new width or height drops them.
    if (area.width == m_info.area.width && area.height == m_info.area.height)
        return;
    m_info.area.width = area.width;
    m_info.area.height = area.height;
    SetNeedsLayout(true);
}

wxString Gauge::GetDescription()
{
    VehiclePidSelection *selection = GetPidConfiguration();
    ObdiiPidInfoRecord info{};
    if (selection && selection->GetPidInfoByUniqueId(PString(m_info.parameterInfo.uniqueId), info))
        return PString(info.Name).ToWxString();
    if (!m_info.parameterInfo.uniqueId.empty())
        return m_info.parameterInfo.uniqueId;
    return _("(invalid parameter)");
}

wxArrayString Gauge::GetRequiredPids()
{
    wxArrayString pids;
    pids.Add(m_info.parameterInfo.uniqueId);
    return pids;
}

void Gauge::DrawBackground(wxDC &dc)
{
    GaugeItemHost host(*this);
    DrawGaugeStaticLayer(dc, m_info, host);
}

void Gauge::DrawForeground(wxDC &dc)
{
    GaugeItemHost host(*this);
    DrawGaugeLiveLayer(dc, m_info, host);
}

void Gauge::ReadXml(TiXmlElement *element)
{
    ReadGaugeInfoXml(element, m_info);
}

void Gauge::WriteXml(TiXmlElement *element)
{
    WriteGaugeInfoXml(element, m_info);
}
