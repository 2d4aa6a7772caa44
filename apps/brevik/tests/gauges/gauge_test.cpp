// The gauge item on the dashboard item base: its kind, description and required parameter, what
// a new area does to its layout, its stored element through the item, and both layers drawn by
// the base's two-layer paint into real bitmaps, with the real text areas, against the reference
// pictures of reference/.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "brevik/gauges/gauge.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "gaugetestsupport.h"
#include "support/tempdir.h"

namespace {

// Sets the area, runs the item's two-layer draw into an off-screen bitmap and returns the pixels.
// The gauge itself is changed too: afterwards it holds the 300 by 225 area and has its layout
// done, which the size test below relies on.
wxImage Paint(Gauge &gauge, bool printing = false, bool white = false, bool black = false)
{
    wxBitmap bitmap(300, 225, 24);
    {
        // The inner scope ends the device context before the bitmap is converted; a bitmap should
        // no longer be selected into a wxMemoryDC when its pixels are read.
        wxMemoryDC dc(bitmap);
        // The backing colour shows through wherever the gauge paints nothing, so unpainted pixels
        // take part in the comparison as well.
        dc.SetBackground(wxBrush(gaugetest::kMagenta));
        dc.Clear();
        gauge.SetArea(wxRect(0, 0, 300, 225));
        gauge.Draw(dc, printing, white, black);
    }
    return bitmap.ConvertToImage();
}

} // namespace

TEST(GaugeItem, KindDescriptionAndRequiredParameter)
{
    Gauge gauge;
    EXPECT_EQ(gauge.GetKind(), DashboardItem::kGauge);
    EXPECT_EQ(gauge.GetInfo().arcSweep, 270.0);
    EXPECT_EQ(gauge.GetDescription(), wxString("(invalid parameter)"));
    // Fatal on purpose, because the next line indexes entry 0. A gauge without a parameter still
    // reports one required id, and that id is empty.
    ASSERT_EQ(gauge.GetRequiredPids().size(), 1u);
    EXPECT_EQ(gauge.GetRequiredPids()[0], wxString());
    // Without parameter information (no open configuration) the unique id names it.
    gauge.GetInfo().parameterInfo.uniqueId = "SAE.RPM";
    EXPECT_EQ(gauge.GetDescription(), wxString("SAE.RPM"));
    EXPECT_EQ(gauge.GetRequiredPids()[0], wxString("SAE.RPM"));
}

// The layout depends on the size alone. Moving from (0, 0) to (40, 30) keeps it, while growing
// from 300 to 301 pixels in width asks for a new one and drops the cached text as well.
TEST(GaugeItem, ANewSizeAsksForALayoutAndAMoveDoesNot)
{
    Gauge gauge;
    // Drawing first completes a layout, so that a later request for one can only come from
    // SetArea.
    Paint(gauge);
    EXPECT_FALSE(gauge.NeedsLayout());
    EXPECT_EQ(gauge.GetInfo().area, wxRect(0, 0, 300, 225));
    // Set by hand so that the flag has a known value before the move; only the resize may clear
    // it.
    gauge.GetInfo().textAreas[GaugeTextTitle].cacheValid = true;
    gauge.SetArea(wxRect(40, 30, 300, 225));
    EXPECT_FALSE(gauge.NeedsLayout());
    EXPECT_EQ(gauge.GetInfo().area, wxRect(40, 30, 300, 225));
    EXPECT_TRUE(gauge.GetInfo().textAreas[GaugeTextTitle].cacheValid);
    gauge.SetArea(wxRect(40, 30, 301, 225));
    EXPECT_TRUE(gauge.NeedsLayout());
    EXPECT_FALSE(gauge.GetInfo().textAreas[GaugeTextTitle].cacheValid);
    EXPECT_EQ(gauge.GetInfo().area, wxRect(40, 30, 301, 225));
}

TEST(GaugeItem, ReadsAndWritesItsElementInTheBoxElement)
{
    Gauge written;
    written.GetInfo().gaugeType = GaugeTypeAnalogMeter;
    written.GetInfo().analogMeterOffsetX = -10;
    TiXmlElement box("gauge");
    // Written twice to show that WriteXml appends a "gauge_info" element and does not replace the
    // one already there.
    written.WriteXml(&box);
    written.WriteXml(&box);
    int count = 0;
    for (TiXmlElement *e = box.FirstChildElement("gauge_info"); e;
         e = e->NextSiblingElement("gauge_info"))
        ++count;
    EXPECT_EQ(count, 2);

    Gauge read;
    // The flag is not stored, so it starts as true here to show that reading resets it.
    read.GetInfo().highlight = true;
    read.ReadXml(&box);
    EXPECT_EQ(read.GetInfo().gaugeType, GaugeTypeAnalogMeter);
    EXPECT_EQ(read.GetInfo().analogMeterOffsetX, -10);
    EXPECT_FALSE(read.GetInfo().highlight);

    Gauge kept;
    kept.GetInfo().margin = 33;
    // A box without a "gauge_info" child leaves the record as it was, so the margin stays 33.
    TiXmlElement other("gauge");
    kept.ReadXml(&other);
    EXPECT_EQ(kept.GetInfo().margin, 33);
}

class GaugePictureTest : public testing::Test
{
protected:
    // Runs before each test body, so the font replacement is in place before a text area is drawn.
    void SetUp() override { gaugetest::UseVeraForArial(m_dir.File("fontcache")); }
    testsupport::TempDir m_dir;
};

TEST_F(GaugePictureTest, KindsAndVariantsMatchTheirReferences)
{
    // Each entry is a reference picture's name, an edit applied to a default gauge, and the print
    // flag, which entries may leave out.
    const struct
    {
        const char *name;
        std::function<void(GaugeInfo &)> change;
        bool print = false;
    } cases[] = {
        {"dial_defaults", [](GaugeInfo &) {}},
        {"digital_defaults", [](GaugeInfo &g) {
             // Assigning gaugeType changes no other field, so the value's format is set along with
             // it.
             g.gaugeType = GaugeTypeDigital;
             g.textAreas[GaugeTextValue].format = "%s";
         }},
        {"bar_defaults", [](GaugeInfo &g) { g.gaugeType = GaugeTypeBar; }},
        {"meter_defaults", [](GaugeInfo &g) { g.gaugeType = GaugeTypeAnalogMeter; }},
        {"dial_border_offset", [](GaugeInfo &g) { g.borderOffset = 20; }},
        {"dial_bands_out_of_range", [](GaugeInfo &g) {
             g.colorBands[0].rangeMinimum = -10.0;
             g.colorBands[2].rangeMaximum = 120.0;
         }},
        {"dial_medium_count_0", [](GaugeInfo &g) {
             // The defaults are one medium tick and no small ones. This case turns that round, so
             // the small ticks have to be placed without medium ticks to divide the space.
             g.mediumTicks.tickCount = 0;
             g.smallTicks.tickCount = 4;
         }},
        {"bar_horizontal_labels_both", [](GaugeInfo &g) {
             g.gaugeType = GaugeTypeBar;
             g.barOrientation = 0;
             // The default bar area is upright, so the case that changes the orientation also has
             // to supply a wide, low one.
             g.barArea = {5, 35, 90, 30};
             g.barLabelPosition = 2;
         }},
        {"bar_backward_labels_alternating", [](GaugeInfo &g) {
             g.gaugeType = GaugeTypeBar;
             g.direction = 1;
             g.barLabelPosition = 3;
         }},
        {"bar_horizontal_backward_labels_alternating_second", [](GaugeInfo &g) {
             g.gaugeType = GaugeTypeBar;
             g.barOrientation = 0;
             g.direction = 1;
             g.barArea = {5, 35, 90, 30};
             g.barLabelPosition = 4;
         }},
        {"meter_offset_50", [](GaugeInfo &g) {
             g.gaugeType = GaugeTypeAnalogMeter;
             g.analogMeterOffsetX = 50;
         }},
        {"meter_angle_270", [](GaugeInfo &g) {
             g.gaugeType = GaugeTypeAnalogMeter;
             g.centerPointAngle = 270.0;
         }},
        {"meter_outer_border", [](GaugeInfo &g) {
             g.gaugeType = GaugeTypeAnalogMeter;
             g.drawOuterBorder = true;
         }},
        {"dial_print_colours", [](GaugeInfo &) {}, true},
    };
    for (const auto &c : cases) {
        // A new gauge for each case keeps one case's settings out of the next.
        Gauge gauge;
        c.change(gauge.GetInfo());
        // One flag drives printing and both colour switches, so they are on together or off
        // together here.
        const wxImage image = Paint(gauge, c.print, c.print, c.print);
        EXPECT_TRUE(gaugetest::MatchesReference(image, c.name));
    }
}

// Each kind with the places its settings dialog gives it when the kind is chosen, showing a value
// of a parameter that is being scanned: no text under the bar, the needle or another text.
TEST_F(GaugePictureTest, EachKindsOwnLayoutMatchesItsReference)
{
    // The log file is shared by the whole process, so it is emptied first; the frame added below
    // is then surely number 0.
    LogFileClear();
    LogFileSetStartTime(1000000);
    // The value has to be added between starting and ending the frame, and the frame is made
    // current only once it is complete.
    LogFileStartFrame(1000000);
    ObdiiPidValue value;
    value.m_uniqueId = u"SAE.RPM";
    value.m_type = kObdiiPidValueNumber;
    // Both unit systems get the same number, so the picture does not depend on which one is shown.
    value.m_metricValue = 63;
    value.m_englishValue = 63;
    LogFileAddPidValueToFrame(value);
    LogFileEndFrame();
    CurrentLogFile::SetCurrentFrame(0);
    const struct
    {
        const char *name;
        int32_t type;
    } kinds[] = {{"dial_kind_layout", GaugeTypeDial},
                 {"digital_kind_layout", GaugeTypeDigital},
                 {"bar_kind_layout", GaugeTypeBar},
                 {"meter_kind_layout", GaugeTypeAnalogMeter}};
    for (const auto &kind : kinds) {
        Gauge gauge;
        GaugeInfo &info = gauge.GetInfo();
        info.parameterInfo.uniqueId = "SAE.RPM";
        info.gaugeType = kind.type;
        if (kind.type == GaugeTypeDigital)
            info.textAreas[GaugeTextValue].format = "%s";
        // Follows the gaugeType assignment, because the places it gives depend on the kind.
        info.ApplyKindDefaults();
        EXPECT_TRUE(gaugetest::MatchesReference(Paint(gauge), kind.name));
    }
    // Leaves no frame behind for later tests. The picture checks are non-fatal, so a mismatch does
    // not skip this line.
    LogFileClear();
}
