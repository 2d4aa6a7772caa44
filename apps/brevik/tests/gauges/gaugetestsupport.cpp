/*
 * Draws gauges off screen and checks the result against stored pictures. DrawGauge paints the
 * static and then the live layer into a bitmap, while RecordingHost notes the texts it is asked to
 * draw instead of painting them, so texts are checked through its records and shapes through the
 * pixels. MatchesReference compares an image with a PNG, or writes that PNG when asked to.
 * UseVeraForArial changes fonts for the whole process, so it has to run before the text that
 * depends on it is measured.
 */
#include "gaugetestsupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <wx/brush.h>
#include <wx/pen.h>

#include "brevik/dashboards/textextentcache.h"
#include "brevik/gauges/gaugelayers.h"

namespace gaugetest {

// Inactive areas leave no record. Place and colour are copied at the time of the call, but the
// area itself is kept as a pointer, so the GaugeInfo has to outlive the records.
void RecordingHost::DrawTextArea(wxDC &, const wxString &text, DashboardTextArea &area,
                                 const wxRect &, bool, bool allowAutoSize)
{
    if (!area.active)
        return;
    DrawnText d;
    d.text = text.utf8_string();
    d.x = area.area.x;
    d.y = area.area.y;
    d.allowAutoSize = allowAutoSize;
    d.area = &area;
    d.colour = area.font.fontColor;
    drawn.push_back(d);
}

wxString RecordingHost::GetValueText() const
{
    return wxString::FromUTF8(valueText.c_str());
}

// Matches by address, not by content: pass the very GaugeInfo that was drawn, as a copy of it
// finds nothing. Drawing order is kept.
std::vector<DrawnText> RecordingHost::In(const GaugeInfo &info, int areaIndex) const
{
    std::vector<DrawnText> out;
    for (const DrawnText &d : drawn) {
        if (d.area == &info.textAreas[areaIndex])
            out.push_back(d);
    }
    return out;
}

wxImage DrawGauge(GaugeInfo &info, RecordingHost &host, const wxSize &size)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope ends the DC, and with it the bitmap's selection, before the bitmap is
        // converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kMagenta));
        dc.Clear();
        DrawGaugeStaticLayer(dc, info, host);
        DrawGaugeLiveLayer(dc, info, host);
    }
    return bitmap.ConvertToImage();
}

GaugeInfo GaugeOfType(int32_t type)
{
    GaugeInfo info;
    info.gaugeType = type;
    info.area = wxRect(0, 0, 300, 225);
    return info;
}

std::string Rgb(const wxImage &image, int x, int y)
{
    return Rgb(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
}

std::string Rgb(const wxColour &colour)
{
    return std::to_string(colour.Red()) + "," + std::to_string(colour.Green()) + "," +
           std::to_string(colour.Blue());
}

// A failed ASSERT returns from this function only; the calling test goes on unless it checks for
// the failure itself.
void UseVeraForArial(const std::string &cacheDir)
{
    const std::string xml =
        std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                    "<fontconfig>\n<dir>") +
        GAUGE_TEST_FONT_DIR + "</dir>\n<cachedir>" + cacheDir +
        "</cachedir>\n<alias binding=\"same\"><family>Arial</family><accept><family>Bitstream "
        "Vera Sans</family></accept></alias>\n</fontconfig>\n";
    FcConfig *config = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(xml.c_str()),
                                               FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config));
    ASSERT_TRUE(FcConfigSetCurrent(config));
    // Gives back the reference from FcConfigCreate; the current configuration lives on through the
    // one fontconfig took when it was set.
    FcConfigDestroy(config);
    // The toolkit's text goes through the process's default font map, made once from the
    // configuration current then: drop it so that the next text makes one from this one. (Its
    // library is the toolkit's, already loaded; the tests have no headers of their own for it.)
    using SetDefaultFontMap = void (*)(void *);
    auto setDefault = reinterpret_cast<SetDefaultFontMap>(
        dlsym(RTLD_DEFAULT, "pango_cairo_font_map_set_default"));
    ASSERT_NE(setDefault, nullptr);
    setDefault(nullptr);
    // Extents measured in the faces of before would be kept for the same names.
    TextExtentCache::Clear();
}

testing::AssertionResult MatchesReference(const wxImage &image, const std::string &name)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    const std::string path = std::string(GAUGE_REFERENCE_DIR) + "/" + name + ".png";
    // Only the exact value 1 rewrites the reference, and then nothing is compared.
    const char *update = std::getenv("BREVIK_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(GAUGE_REFERENCE_DIR);
        if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
            return testing::AssertionFailure() << "cannot write " << path;
        return testing::AssertionSuccess();
    }
    wxImage reference;
    if (!reference.LoadFile(path, wxBITMAP_TYPE_PNG))
        return testing::AssertionFailure() << "no reference " << path;
    // Has to come before the loop, which indexes both buffers by the size of the one image.
    if (reference.GetSize() != image.GetSize())
        return testing::AssertionFailure() << name << ": size differs from the reference";
    const int pixels = image.GetWidth() * image.GetHeight();
    const unsigned char *a = image.GetData();
    const unsigned char *b = reference.GetData();
    int differing = 0;
    for (int i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(a[i * 3 + c]) - int(b[i * 3 + c])));
        // A channel may be off by 1 or 2; from 3 on a single pixel fails the match. At width 300,
        // index 650 is reported as (50, 2).
        if (worst > 2)
            return testing::AssertionFailure()
                   << name << ": pixel (" << i % image.GetWidth() << ", " << i / image.GetWidth()
                   << ") differs by " << worst;
        if (worst > 0)
            ++differing;
    }
    // Slightly differing pixels may make up half a percent: of 300 x 225 = 67500 pixels, 337 pass
    // and 338 fail.
    if (differing * 200 > pixels)
        return testing::AssertionFailure() << name << ": " << differing << " pixels differ";
    return testing::AssertionSuccess();
}

} // namespace gaugetest
