// The gauge's settings record and its stored element "gauge_info", read from and written to real
// TinyXML documents.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <utility>
#include <limits>
#include <string>

#include "base/xml/xmlfunctions.h"
#include "brevik/gauges/gaugeinfo.h"
#include "brevik/gauges/gaugeinfoxml.h"

namespace {

// Turns wxString into std::string, which compares directly with plain literals and prints readably
// when a check fails.
std::string Utf8(const wxString &text)
{
    return text.utf8_string();
}

// Compares the packed red, green and blue values; alpha is not part of GetRGB, so a difference in
// alpha alone passes.
void ExpectSameColour(const wxColour &a, const wxColour &b, const std::string &what)
{
    EXPECT_EQ(a.GetRGB(), b.GetRGB()) << what;
}

// Field by field and non-fatal, so one run lists each difference, with "what" telling which text
// area it belongs to. The highlight and cacheValid flags are left out because they are not part of
// the stored settings.
void ExpectSameTextArea(const DashboardTextArea &a, const DashboardTextArea &b,
                        const std::string &what)
{
    EXPECT_EQ(a.active, b.active) << what;
    EXPECT_EQ(a.area.x, b.area.x) << what;
    EXPECT_EQ(a.area.y, b.area.y) << what;
    EXPECT_EQ(a.area.width, b.area.width) << what;
    EXPECT_EQ(a.area.height, b.area.height) << what;
    EXPECT_EQ(a.horzJustification, b.horzJustification) << what;
    EXPECT_EQ(a.vertJustification, b.vertJustification) << what;
    EXPECT_EQ(a.minDigits, b.minDigits) << what;
    EXPECT_EQ(Utf8(a.format), Utf8(b.format)) << what;
    EXPECT_EQ(a.transparentBackground, b.transparentBackground) << what;
    ExpectSameColour(a.backgroundColor, b.backgroundColor, what);
    EXPECT_EQ(a.autoSizeFont, b.autoSizeFont) << what;
    EXPECT_EQ(a.rotationAngle, b.rotationAngle) << what;
    EXPECT_EQ(Utf8(a.font.faceName), Utf8(b.font.faceName)) << what;
    EXPECT_EQ(a.font.fontSize, b.font.fontSize) << what;
    ExpectSameColour(a.font.fontColor, b.font.fontColor, what);
    EXPECT_EQ(a.font.fontStyle, b.font.fontStyle) << what;
    EXPECT_EQ(a.font.fontWeight, b.font.fontWeight) << what;
    EXPECT_EQ(a.font.isUnderline, b.font.isUnderline) << what;
}

// Every stored field of two records.
void ExpectSameStored(const GaugeInfo &a, const GaugeInfo &b)
{
    // Numbers are compared exactly, also the floating point ones. That works because the fractions
    // used in these records, such as -12.25 or 200.25, have short exact forms in both decimal and
    // binary. A new test value like 0.1 would depend on how many digits the writer puts out.
    EXPECT_EQ(Utf8(a.parameterInfo.uniqueId), Utf8(b.parameterInfo.uniqueId));
    EXPECT_EQ(a.parameterInfo.unitSystem, b.parameterInfo.unitSystem);
    EXPECT_EQ(a.gaugeType, b.gaugeType);
    EXPECT_EQ(a.rangeMinimum, b.rangeMinimum);
    EXPECT_EQ(a.rangeMaximum, b.rangeMaximum);
    EXPECT_EQ(a.area, b.area);
    for (int i = 0; i < kGaugeColorBandCount; ++i) {
        const std::string what = "band " + std::to_string(i);
        EXPECT_EQ(a.colorBands[i].active, b.colorBands[i].active) << what;
        EXPECT_EQ(a.colorBands[i].rangeMinimum, b.colorBands[i].rangeMinimum) << what;
        EXPECT_EQ(a.colorBands[i].rangeMaximum, b.colorBands[i].rangeMaximum) << what;
        ExpectSameColour(a.colorBands[i].color, b.colorBands[i].color, what);
        EXPECT_EQ(a.colorBands[i].innerWidth, b.colorBands[i].innerWidth) << what;
        EXPECT_EQ(a.colorBands[i].outerWidth, b.colorBands[i].outerWidth) << what;
    }
    for (int i = 0; i < GaugeNeedleCount; ++i) {
        const std::string what = "needle " + std::to_string(i);
        EXPECT_EQ(a.needles[i].active, b.needles[i].active) << what;
        EXPECT_EQ(a.needles[i].width, b.needles[i].width) << what;
        EXPECT_EQ(a.needles[i].length, b.needles[i].length) << what;
        ExpectSameColour(a.needles[i].color, b.needles[i].color, what);
        ExpectSameColour(a.needles[i].outlineColor, b.needles[i].outlineColor, what);
        EXPECT_EQ(a.needles[i].needleType, b.needles[i].needleType) << what;
    }
    // The three tick records are separate members and not an array, so pointers let one loop cover
    // them. In failure messages 0 is large, 1 medium and 2 small.
    const GaugeTickInfo *ta[] = {&a.largeTicks, &a.mediumTicks, &a.smallTicks};
    const GaugeTickInfo *tb[] = {&b.largeTicks, &b.mediumTicks, &b.smallTicks};
    for (int i = 0; i < 3; ++i) {
        const std::string what = "ticks " + std::to_string(i);
        EXPECT_EQ(ta[i]->tickCount, tb[i]->tickCount) << what;
        EXPECT_EQ(ta[i]->tickLength, tb[i]->tickLength) << what;
        EXPECT_EQ(ta[i]->tickWidth, tb[i]->tickWidth) << what;
        ExpectSameColour(ta[i]->tickColor, tb[i]->tickColor, what);
    }
    for (int i = 0; i < GaugeTextAreaCount; ++i)
        ExpectSameTextArea(a.textAreas[i], b.textAreas[i], "text area " + std::to_string(i));
    EXPECT_EQ(a.tickNumberWidth, b.tickNumberWidth);
    ExpectSameColour(a.gaugeBackgroundColor, b.gaugeBackgroundColor, "background");
    ExpectSameColour(a.gaugeFaceColor, b.gaugeFaceColor, "face");
    ExpectSameColour(a.gaugeOutlineColor, b.gaugeOutlineColor, "outline");
    EXPECT_EQ(a.gaugeOutlineWidth, b.gaugeOutlineWidth);
    EXPECT_EQ(a.gaugeMultiplier, b.gaugeMultiplier);
    EXPECT_EQ(a.margin, b.margin);
    EXPECT_EQ(a.arcStart, b.arcStart);
    EXPECT_EQ(a.arcSweep, b.arcSweep);
    EXPECT_EQ(a.borderOffset, b.borderOffset);
    EXPECT_EQ(a.showPivot, b.showPivot);
    EXPECT_EQ(a.barArea.x, b.barArea.x);
    EXPECT_EQ(a.barArea.y, b.barArea.y);
    EXPECT_EQ(a.barArea.width, b.barArea.width);
    EXPECT_EQ(a.barArea.height, b.barArea.height);
    EXPECT_EQ(a.barOrientation, b.barOrientation);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.barLabelPosition, b.barLabelPosition);
    EXPECT_EQ(a.barStartPosition, b.barStartPosition);
    EXPECT_EQ(a.analogMeterRadius, b.analogMeterRadius);
    EXPECT_EQ(a.centerPointAngle, b.centerPointAngle);
    EXPECT_EQ(a.analogMeterSweep, b.analogMeterSweep);
    EXPECT_EQ(a.drawOuterBorder, b.drawOuterBorder);
    EXPECT_EQ(a.analogMeterOffsetX, b.analogMeterOffsetX);
    EXPECT_EQ(a.analogMeterOffsetY, b.analogMeterOffsetY);
}

// A record with every field away from its default.
GaugeInfo Unusual()
{
    // Of each array one entry is changed: band 3, the maximum needle and the units text area.
    // Several tests below check these values literally, so a change here has to be carried over to
    // them.
    GaugeInfo info;
    info.parameterInfo.uniqueId = "SAE.RPM";
    info.parameterInfo.unitSystem = 1;
    info.gaugeType = GaugeTypeBar;
    info.rangeMinimum = -12.25;
    info.rangeMaximum = 8000.5;
    // The negative x shows the unsigned form in the XML: -3 is written as 4294967293.
    info.area = wxRect(-3, 7, 300, 225);
    info.colorBands[3].active = true;
    info.colorBands[3].rangeMinimum = 1.5;
    info.colorBands[3].rangeMaximum = 2.5;
    // Three different channel values, so that swapped channels would show up in a comparison.
    info.colorBands[3].color = wxColour(1, 2, 3);
    info.colorBands[3].innerWidth = 40;
    info.colorBands[3].outerWidth = 60;
    info.needles[GaugeNeedleMax].active = true;
    info.needles[GaugeNeedleMax].width = 12.5;
    info.needles[GaugeNeedleMax].length = 66.0;
    info.needles[GaugeNeedleMax].color = wxColour(9, 8, 7);
    info.needles[GaugeNeedleMax].outlineColor = wxColour(6, 5, 4);
    info.needles[GaugeNeedleMax].needleType = 1;
    info.largeTicks.tickCount = 8;
    info.mediumTicks.tickLength = 12;
    info.smallTicks.tickWidth = 3;
    info.smallTicks.tickColor = wxColour(10, 20, 30);
    DashboardTextArea &units = info.textAreas[GaugeTextUnits];
    units.active = false;
    units.area = {1, 2, 3, 4};
    units.horzJustification = 1;
    units.vertJustification = 2;
    units.minDigits = 5;
    // The angle brackets are markup characters in XML, so this format survives only if it is
    // escaped on writing and unescaped on reading.
    units.format = "<%s>";
    units.transparentBackground = false;
    units.backgroundColor = wxColour(11, 12, 13);
    units.autoSizeFont = false;
    units.rotationAngle = 90.0;
    units.font.faceName = "Bitstream Vera Sans";
    units.font.fontSize = 70;
    units.font.fontColor = wxColour(21, 22, 23);
    units.font.fontStyle = 93;
    units.font.fontWeight = 92;
    units.font.isUnderline = true;
    info.tickNumberWidth = 60;
    info.gaugeBackgroundColor = wxColour(31, 32, 33);
    info.gaugeFaceColor = wxColour(41, 42, 43);
    info.gaugeOutlineColor = wxColour(51, 52, 53);
    info.gaugeOutlineWidth = 4;
    info.gaugeMultiplier = 1000;
    // Negative so that the unsigned writing and the way back are both exercised, in contrast to
    // analogMeterOffsetX below, which keeps its sign in the text.
    info.margin = -1;
    info.arcStart = 30.5;
    info.arcSweep = 200.25;
    info.borderOffset = 6;
    info.showPivot = false;
    info.barArea = {10, 20, 30, 40};
    info.barOrientation = 0;
    info.direction = 1;
    info.barLabelPosition = 4;
    info.barStartPosition = 2.5;
    info.analogMeterRadius = 120.0;
    info.centerPointAngle = 270.0;
    info.analogMeterSweep = 100.0;
    info.drawOuterBorder = true;
    info.analogMeterOffsetX = -10;
    info.analogMeterOffsetY = 50;
    return info;
}

// A box element parsed from text; the document lives as long as the value.
struct Parsed
{
    // Takes a whole document as text. The root stays null if the text has no element, so a caller
    // whose text may be malformed has to check it first.
    explicit Parsed(const char *text)
    {
        document.Parse(text);
        root = document.RootElement();
    }
    // Owns the whole tree. root only points into it, so it must not be deleted, and a copy of this
    // struct would still point into the first document.
    TiXmlDocument document;
    TiXmlElement *root = nullptr;
};

// Returns the text of a child, or of a grandchild if a second name is given. A missing element, an
// empty one and one that starts with another element all give "", so an empty result does not
// prove that the element is absent. The element passed in must not be null.
std::string ChildText(TiXmlElement *element, const char *path0, const char *path1 = nullptr)
{
    TiXmlElement *e = element->FirstChildElement(path0);
    if (e && path1)
        e = e->FirstChildElement(path1);
    return e && e->GetText() ? e->GetText() : "";
}

} // namespace

TEST(GaugeInfo, DefaultsAreThoseOfANewGauge)
{
    // Spot checks on a newly constructed record, not a full list. The reading tests lean on these
    // values, since a default record is one of the two starting points there.
    GaugeInfo info;
    EXPECT_EQ(info.gaugeType, GaugeTypeDial);
    EXPECT_EQ(info.area, wxRect(50, 50, 400, 400));
    EXPECT_EQ(info.colorBands[1].color.GetRGB(), wxColour(255, 160, 0).GetRGB());
    EXPECT_FALSE(info.colorBands[3].active);
    EXPECT_TRUE(info.needles[GaugeNeedleCurrent].active);
    EXPECT_EQ(info.needles[GaugeNeedleCurrent].width, 30.0);
    EXPECT_FALSE(info.needles[GaugeNeedleAverage].active);
    EXPECT_EQ(info.largeTicks.tickCount, 10);
    EXPECT_EQ(info.mediumTicks.tickCount, 1);
    EXPECT_EQ(info.smallTicks.tickCount, 0);
    EXPECT_EQ(Utf8(info.textAreas[GaugeTextMultiplier].format), "x%d");
    EXPECT_EQ(Utf8(info.textAreas[GaugeTextValueMax].format), "Max: %.0f");
    // The maximum's text area is checked for an opaque background, apart from its format.
    EXPECT_FALSE(info.textAreas[GaugeTextValueMax].transparentBackground);
    EXPECT_FALSE(info.textAreas[GaugeTextValueMin].active);
    EXPECT_EQ(info.textAreas[GaugeTextUnits].font.fontColor.GetRGB(),
              wxColour(176, 176, 176).GetRGB());
    // The font settings are the same for each text area; their formats and colours differ and are
    // checked singly above.
    for (const DashboardTextArea &area : info.textAreas) {
        EXPECT_TRUE(area.autoSizeFont);
        EXPECT_EQ(area.font.fontSize, 24);
        EXPECT_EQ(Utf8(area.font.faceName), "Arial");
    }
    EXPECT_EQ(info.barArea.x, 35.0);
    EXPECT_EQ(info.barArea.height, 90.0);
    EXPECT_EQ(info.analogMeterSweep, 90.0);
}

TEST(GaugeInfoXml, EveryFieldReadsBackAsWritten)
{
    // Each record is read into one that differs everywhere, so nothing passes by staying put.
    const std::pair<GaugeInfo, GaugeInfo> pairs[] = {{GaugeInfo(), Unusual()},
                                                     {Unusual(), GaugeInfo()}};
    // Both directions are needed: a field that the reader skipped would keep the start value and
    // show up wherever the two records differ.
    for (const auto &[written, start] : pairs) {
        TiXmlElement box("box");
        WriteGaugeInfoXml(&box, written);
        GaugeInfo read = start;
        // The flags are raised in the target and not in the written record. They are false
        // afterwards only because reading clears them, as the XML holds nothing for them.
        read.highlight = true;
        read.textAreas[GaugeTextTitle].highlight = true;
        ReadGaugeInfoXml(&box, read);
        ExpectSameStored(written, read);
        EXPECT_FALSE(read.highlight);
        EXPECT_FALSE(read.textAreas[GaugeTextTitle].highlight);
    }
}

// Most integers go out as 32-bit unsigned text, so -1 becomes 4294967295 and -3 becomes
// 4294967293. The two meter offsets keep their sign, so -10 stays "-10". The reader has to accept
// both forms.
TEST(GaugeInfoXml, IntegersAreWrittenUnsignedButTheMeterOffsetsSigned)
{
    TiXmlElement box("box");
    WriteGaugeInfoXml(&box, Unusual());
    TiXmlElement *g = box.FirstChildElement("gauge_info");
    // Fatal because the lookups below go through this pointer.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(ChildText(g, "margin"), "4294967295");
    EXPECT_EQ(ChildText(g, "analog_meter_offset_x"), "-10");
    EXPECT_EQ(ChildText(g, "analog_meter_offset_y"), "50");
    // The rectangle holds child elements and no text of its own, so the lookup gives ""; the
    // coordinates lie one level further down.
    EXPECT_EQ(ChildText(g, "area", "rect"), "");
    EXPECT_EQ(ChildText(g->FirstChildElement("area")->FirstChildElement("rect"), "x"),
              "4294967293");
    // Booleans are stored as the words "yes" and "no".
    EXPECT_EQ(ChildText(g, "show_pivot"), "no");
    EXPECT_EQ(ChildText(g, "draw_outer_border"), "yes");
    // Containers nest one level each.
    TiXmlElement *band = g->FirstChildElement("color_band_3");
    ASSERT_NE(band, nullptr);
    // The field's own element wraps one named after the record type, here color_band_3 around
    // color_band and color around color_rgb. Leaving out a level makes the reader treat the record
    // as missing.
    TiXmlElement *rgb =
        band->FirstChildElement("color_band")->FirstChildElement("color")->FirstChildElement(
            "color_rgb");
    ASSERT_NE(rgb, nullptr);
    // The blue channel of wxColour(1, 2, 3), set in Unusual.
    EXPECT_EQ(ChildText(rgb, "blue"), "3");
    // The highlight flag is no stored field.
    EXPECT_EQ(g->FirstChildElement("highlight"), nullptr);
    // The children come in the stored order.
    std::string order;
    // Joins the element names with a space after each, so that a run of neighbouring names can be
    // searched for as one string.
    for (TiXmlElement *c = g->FirstChildElement(); c; c = c->NextSiblingElement())
        order += std::string(c->Value()) + " ";
    // With position 0, rfind can match only at the very start, which makes this a test for the
    // leading names.
    EXPECT_EQ(order.rfind("parameter_info gauge_type range_minimum range_maximum area color_band_0",
                          0),
              0u);
    // These runs may stand anywhere, but their names must follow each other directly; an element
    // inserted between them would break the match.
    EXPECT_NE(order.find("gauge_text_area_value_average tick_number_width gauge_background_color"),
              std::string::npos);
    EXPECT_NE(order.find("draw_outer_border analog_meter_offset_x analog_meter_offset_y "),
              std::string::npos);
}

// Appending and taking the first belong together: a caller who writes twice into the same box
// keeps reading the older settings. The second record is a bar gauge, so reading back the digital
// type shows that the first element won.
TEST(GaugeInfoXml, WritingAddsAndReadingTakesTheFirst)
{
    TiXmlElement box("box");
    GaugeInfo first;
    first.gaugeType = GaugeTypeDigital;
    WriteGaugeInfoXml(&box, first);
    WriteGaugeInfoXml(&box, Unusual());
    int count = 0;
    for (TiXmlElement *g = box.FirstChildElement("gauge_info"); g;
         g = g->NextSiblingElement("gauge_info"))
        ++count;
    EXPECT_EQ(count, 2);
    GaugeInfo read;
    ReadGaugeInfoXml(&box, read);
    EXPECT_EQ(read.gaugeType, GaugeTypeDigital);
}

TEST(GaugeInfoXml, MissingElementKeepsTheRecordAndAnEmptyOneZeroesOnlyScalarsAndColours)
{
    const GaugeInfo before = Unusual();
    GaugeInfo kept = before;
    // The box has a child, only not the one looked for, so the reader must go by the name and not
    // by the box being empty.
    Parsed absent("<box><other/></box>");
    ReadGaugeInfoXml(absent.root, kept);
    ExpectSameStored(before, kept);

    GaugeInfo emptied = before;
    Parsed empty("<box><gauge_info/></box>");
    // Here the element exists but has no children. Plain numbers become 0, flags false and colours
    // black, whatever the record held before.
    ReadGaugeInfoXml(empty.root, emptied);
    EXPECT_EQ(emptied.gaugeType, 0);
    EXPECT_EQ(emptied.rangeMinimum, 0.0);
    EXPECT_EQ(emptied.rangeMaximum, 0.0);
    // The area is zeroed although its element is missing, whereas the bar rectangle is kept when
    // its element is missing.
    EXPECT_EQ(emptied.area, wxRect(0, 0, 0, 0));
    EXPECT_EQ(emptied.gaugeMultiplier, 0);
    EXPECT_EQ(emptied.analogMeterRadius, 0.0);
    EXPECT_EQ(emptied.analogMeterOffsetX, 0);
    EXPECT_FALSE(emptied.showPivot);
    EXPECT_FALSE(emptied.drawOuterBorder);
    for (const wxColour *c : {&emptied.gaugeBackgroundColor, &emptied.gaugeFaceColor,
                              &emptied.gaugeOutlineColor})
        EXPECT_EQ(c->GetRGB(), wxColour(0, 0, 0).GetRGB());
    // Records, parameter and bar rectangle keep their values.
    GaugeInfo expected = emptied;
    expected.parameterInfo = before.parameterInfo;
    expected.colorBands = before.colorBands;
    expected.needles = before.needles;
    expected.largeTicks = before.largeTicks;
    expected.mediumTicks = before.mediumTicks;
    expected.smallTicks = before.smallTicks;
    expected.textAreas = before.textAreas;
    expected.barArea = before.barArea;
    ExpectSameStored(expected, emptied);
    // Literal values as well, so the kept groups are also tied to known contents and not only to
    // the earlier copy.
    EXPECT_EQ(Utf8(emptied.parameterInfo.uniqueId), "SAE.RPM");
    EXPECT_EQ(emptied.colorBands[3].innerWidth, 40);
    EXPECT_EQ(emptied.barArea.width, 30.0);
}

TEST(GaugeInfoXml, PartlyPresentRecordsFollowTheReadingRules)
{
    // Each case: the inner text of gauge_info, and what the read record must show.
    struct Case
    {
        const char *xml;
        std::function<void(const GaugeInfo &)> check;
    };
    // Each case is read into a copy of the unusual record, so a kept field shows its unusual value
    // and a reset one shows zero. For most records, an empty outer element keeps everything, but
    // once the inner record element is present, the plain fields missing from it are reset.
    const Case cases[] = {
        {"<color_band_3/>", [](const GaugeInfo &g) { EXPECT_EQ(g.colorBands[3].innerWidth, 40); }},
        {"<color_band_0><color_band><active>yes</active></color_band></color_band_0>",
         [](const GaugeInfo &g) {
             EXPECT_TRUE(g.colorBands[0].active);
             // Only the active flag was given, so the widths, the range and the colour fall to
             // zero and black and do not keep the band's defaults.
             EXPECT_EQ(g.colorBands[0].innerWidth, 0);
             EXPECT_EQ(g.colorBands[0].rangeMaximum, 0.0);
             EXPECT_EQ(g.colorBands[0].color.GetRGB(), wxColour(0, 0, 0).GetRGB());
         }},
        {"<gauge_needle_max><needle_info><needle_type>1</needle_type></needle_info>"
         "</gauge_needle_max>",
         [](const GaugeInfo &g) {
             EXPECT_EQ(g.needles[GaugeNeedleMax].needleType, 1);
             // The starting record has this needle active with length 66, so false and 0 come from
             // the missing children.
             EXPECT_FALSE(g.needles[GaugeNeedleMax].active);
             EXPECT_EQ(g.needles[GaugeNeedleMax].length, 0.0);
         }},
        {"<large_ticks><tick_info><tick_count>-1</tick_count></tick_info></large_ticks>",
         [](const GaugeInfo &g) {
             // A negative count is taken over as it stands, without clamping. The medium ticks
             // have no element here and keep their length of 12.
             EXPECT_EQ(g.largeTicks.tickCount, -1);
             EXPECT_EQ(g.mediumTicks.tickLength, 12);
         }},
        {"<parameter_info/>",
         [](const GaugeInfo &g) { EXPECT_EQ(Utf8(g.parameterInfo.uniqueId), "SAE.RPM"); }},
        {"<parameter_info><dashboard_parameter/></parameter_info>",
         [](const GaugeInfo &g) {
             // With the inner element present but empty, the id is cleared and the unit system
             // goes from 1 to 0; the case above, without the inner element, keeps the id.
             EXPECT_EQ(Utf8(g.parameterInfo.uniqueId), "");
             EXPECT_EQ(g.parameterInfo.unitSystem, 0);
         }},
        {"<area/>", [](const GaugeInfo &g) { EXPECT_EQ(g.area, wxRect(0, 0, 0, 0)); }},
        {"<area><rect><x>4294967295</x><width>300</width></rect></area>",
         [](const GaugeInfo &g) { EXPECT_EQ(g.area, wxRect(-1, 0, 300, 0)); }},
        {"<bar_area/>",
         [](const GaugeInfo &g) {
             // An empty bar_area zeroes the rectangle, unlike an empty color_band_3, which changes
             // nothing. Only a bar_area that is missing altogether keeps the old rectangle.
             EXPECT_EQ(g.barArea.x, 0.0);
             EXPECT_EQ(g.barArea.height, 0.0);
         }},
        {"<bar_area><rect><x>35.7</x><y>-2.9</y><width>1e3</width><height>5</height></rect>"
         "</bar_area>",
         [](const GaugeInfo &g) {
             // The coordinates are parsed as floating point and then cut towards zero: 35.7 gives
             // 35 and -2.9 gives -2, where rounding down would give -3. The exponent form 1e3 is
             // understood and gives 1000.
             EXPECT_EQ(g.barArea.x, 35.0);
             EXPECT_EQ(g.barArea.y, -2.0);
             EXPECT_EQ(g.barArea.width, 1000.0);
             EXPECT_EQ(g.barArea.height, 5.0);
         }},
        {"<gauge_face_color><color_rgb><red>300</red><green>-1</green></color_rgb>"
         "</gauge_face_color>",
         [](const GaugeInfo &g) {
             // Each channel keeps only its low eight bits: 300 - 256 = 44, and -1 becomes 255. The
             // missing blue counts as 0.
             EXPECT_EQ(g.gaugeFaceColor.GetRGB(), wxColour(44, 255, 0).GetRGB());
         }},
        {"<margin>4294967295</margin><analog_meter_offset_x>-10</analog_meter_offset_x>"
         "<gauge_multiplier>4294967306</gauge_multiplier>",
         [](const GaugeInfo &g) {
             // Integers wrap at 32 bits: 4294967295 comes back as -1, and 4294967306 - 4294967296
             // = 10. This is what brings the unsigned text of negative values back to the value
             // written.
             EXPECT_EQ(g.margin, -1);
             EXPECT_EQ(g.analogMeterOffsetX, -10);
             EXPECT_EQ(g.gaugeMultiplier, 10);
         }},
        {"<gauge_text_area_units/>",
         [](const GaugeInfo &g) { EXPECT_EQ(Utf8(g.textAreas[GaugeTextUnits].format), "<%s>"); }},
        {"<gauge_text_area_units><dashboard_text_area><format>%s%s%n</format>"
         "<area><rect><x>12.5</x></rect></area></dashboard_text_area></gauge_text_area_units>",
         [](const GaugeInfo &g) {
             const DashboardTextArea &a = g.textAreas[GaugeTextUnits];
             // The format is stored and read as plain text; its percent signs are not interpreted
             // on the way.
             EXPECT_EQ(Utf8(a.format), "%s%s%n");
             // The fraction is cut here as well, so 12.5 gives 12. The font has no element in this
             // case and keeps its face name, though the text area around it was read.
             EXPECT_EQ(a.area.x, 12.0);
             EXPECT_FALSE(a.active);
             EXPECT_EQ(Utf8(a.font.faceName), "Bitstream Vera Sans");
         }},
        {"<range_maximum>1e308</range_maximum><arc_sweep>nan</arc_sweep>"
         "<range_minimum>garbage</range_minimum>",
         [](const GaugeInfo &g) {
             // Close to the largest double, and it must still come back finite and unchanged.
             EXPECT_DOUBLE_EQ(g.rangeMaximum, 1e308);
             // Only infinity is ruled out; whether "nan" reads as NaN or as a number is left open.
             EXPECT_FALSE(std::isinf(g.arcSweep));
             // Text that is no number gives 0 and replaces the earlier -12.25.
             EXPECT_EQ(g.rangeMinimum, 0.0);
         }},
    };
    for (const Case &c : cases) {
        // Adds the case's XML to each failure message, since the loop would otherwise not tell
        // which case failed.
        SCOPED_TRACE(c.xml);
        const std::string text = std::string("<box><gauge_info>") + c.xml + "</gauge_info></box>";
        Parsed parsed(text.c_str());
        // Fatal, so a case text that yields no root ends the test before the reader is handed a
        // null element; the cases after it then do not run.
        ASSERT_NE(parsed.root, nullptr);
        // Built anew for each case, so the checks do not depend on the order of the table.
        GaugeInfo info = Unusual();
        ReadGaugeInfoXml(parsed.root, info);
        c.check(info);
    }
}
