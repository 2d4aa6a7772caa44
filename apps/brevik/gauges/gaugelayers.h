#pragma once
// The two drawing layers of a gauge by its kind: dial, digital, bar or analog meter. Any other
// kind draws nothing in either layer, not even the background.
#include <wx/dc.h>

class GaugeDrawHost;
class GaugeInfo;

void DrawGaugeStaticLayer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host);
void DrawGaugeLiveLayer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host);
