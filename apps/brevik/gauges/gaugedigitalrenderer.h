#pragma once
// Draws a digital gauge (type 1): a plain background with the title, multiplier and units texts
// in the static layer, and the value, maximum, minimum and average texts in the live layer.
#include <wx/dc.h>

class GaugeDrawHost;
class GaugeInfo;

class GaugeDigitalRenderer
{
public:
    GaugeDigitalRenderer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host);

    void DrawStatic();
    void DrawLive();

private:
    wxDC &m_dc;
    GaugeInfo &m_info;
    GaugeDrawHost &m_host;
};
