#pragma once
// What the gauge drawing tests share: a drawing host with fixed values that records every text
// area it is asked to draw (and draws none, so pixels show the gauge's own shapes), gauges drawn
// into memory bitmaps, and the comparison with the reference PNGs of reference/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "brevik/dashboards/dashboarditemtypes.h"
#include "brevik/gauges/gaugedrawhost.h"
#include "brevik/gauges/gaugeinfo.h"

namespace gaugetest {

struct DrawnText
{
    std::string text;
    double x = 0.0; // the area's place when it was drawn, hundredths of the gauge area
    double y = 0.0;
    bool allowAutoSize = false;
    const DashboardTextArea *area = nullptr;
    wxColour colour; // the area's text colour when it was drawn
};

class RecordingHost : public GaugeDrawHost
{
public:
    bool printWhite = false;
    bool printBlack = false;
    double value = 0.0;
    std::string valueText = "1234.5";
    double minimum = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    bool hasValue = true;
    bool scanned = true;
    bool stale = false;
    std::vector<DrawnText> drawn;

    bool IsPrintWhiteBackground() const override { return printWhite; }
    bool IsPrintBlackText() const override { return printBlack; }
    void DrawTextArea(wxDC &, const wxString &text, DashboardTextArea &area, const wxRect &,
                      bool, bool allowAutoSize) override;
    wxString GetTitleText() const override { return "\"TITLE\""; }
    wxString GetUnitsText() const override { return "\"UNITS\""; }
    double GetValue() const override { return value; }
    wxString GetValueText() const override;
    double GetMinimum() const override { return minimum; }
    double GetMaximum() const override { return maximum; }
    double GetAverage() const override { return average; }
    bool HasValue() const override { return hasValue; }
    bool IsScanned() const override { return scanned; }
    bool IsStale() const override { return stale; }

    // The texts drawn into one of the gauge's areas, in order.
    std::vector<DrawnText> In(const GaugeInfo &info, int areaIndex) const;
};

// Both layers of the gauge drawn into a bitmap of the given size that starts as magenta; the
// gauge area is taken as it is.
wxImage DrawGauge(GaugeInfo &info, RecordingHost &host, const wxSize &size);

// A gauge of the given kind at 300 x 225 in the top-left corner of its bitmap.
GaugeInfo GaugeOfType(int32_t type);

inline const wxColour kMagenta(255, 0, 255);

std::string Rgb(const wxImage &image, int x, int y);
std::string Rgb(const wxColour &colour);

// Makes a fontconfig configuration of the test's own current: only the shipped Vera faces, with
// "Arial" (the text areas' default face) bound to "Bitstream Vera Sans". The cache goes to the
// given folder.
void UseVeraForArial(const std::string &cacheDir);

// Compares with reference/<name>.png: at most 0.5 % of the pixels may differ and none by more
// than 2 in any channel. BREVIK_UPDATE_REFERENCES=1 writes the reference instead.
testing::AssertionResult MatchesReference(const wxImage &image, const std::string &name);

} // namespace gaugetest
