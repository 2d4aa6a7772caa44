/*
 * Picks the renderer class for a gauge's type and runs its static or its live pass. Each call
 * builds a new renderer, so whatever the live layer needs from the static one has to be kept in
 * the GaugeInfo, as the meter does with its text layout.
 */
#include "brevik/gauges/gaugelayers.h"

#include "brevik/gauges/gaugebarrenderer.h"
#include "brevik/gauges/gaugedialrenderer.h"
#include "brevik/gauges/gaugedigitalrenderer.h"
#include "brevik/gauges/gaugeinfo.h"
#include "brevik/gauges/gaugemeterrenderer.h"

namespace {

// Asks of a renderer only this constructor and the two draw methods; no common base class is
// needed.
template <typename Renderer> void DrawLayer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host,
                                            bool live)
{
    Renderer renderer(dc, info, host);
    if (live)
        renderer.DrawLive();
    else
        renderer.DrawStatic();
}

void DrawByType(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host, bool live)
{
    switch (info.gaugeType) {
    case GaugeTypeDial:
        DrawLayer<GaugeDialRenderer>(dc, info, host, live);
        break;
    case GaugeTypeDigital:
        DrawLayer<GaugeDigitalRenderer>(dc, info, host, live);
        break;
    case GaugeTypeBar:
        DrawLayer<GaugeBarRenderer>(dc, info, host, live);
        break;
    case GaugeTypeAnalogMeter:
        DrawLayer<GaugeMeterRenderer>(dc, info, host, live);
        break;
    default:
        break;
    }
}

} // namespace

void DrawGaugeStaticLayer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host)
{
    DrawByType(dc, info, host, false);
}

void DrawGaugeLiveLayer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host)
{
    DrawByType(dc, info, host, true);
}
