#include "brevik/gauges/gaugedigitalrenderer.h"

#include "brevik/gauges/gaugedrawhost.h"
#include "brevik/gauges/gaugedrawing.h"
#include "brevik/gauges/gaugeinfo.h"

GaugeDigitalRenderer::GaugeDigitalRenderer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host)
    : m_dc(dc), m_info(info), m_host(host)
{
}

void GaugeDigitalRenderer::DrawStatic()
{
    DrawGaugeBackground(m_dc, m_info, m_host);
    DrawGaugeStaticTexts(m_dc, m_info, m_host);
}

void GaugeDigitalRenderer::DrawLive()
{
    // The value area shows the parameter's own text, or the real value when its format (one
    // kept from another gauge kind) takes a number.
    DashboardTextArea &value = m_info.textAreas[GaugeTextValue];
    const wxString text = m_host.HasValue()
                              ? GaugeFormatValue(value.format, m_host.GetValue(), m_host.GetValueText())
                              : GaugeMissingText();
    DrawGaugeLiveValueText(m_dc, text, m_info, m_host);
    DrawGaugeExtremeTexts(m_dc, m_info, m_host);
}
