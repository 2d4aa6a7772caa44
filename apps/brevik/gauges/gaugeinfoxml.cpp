/*
 * Converts a GaugeInfo to and from a gauge_info element. Bands, needles and tick sets each sit in
 * a named outer element around a generic inner one (color_band, needle_info, tick_info), while
 * text areas have a single named element and plain settings are direct children. ReadGaugeInfoXml
 * overwrites a record the caller already holds, so what the XML lacks at record level keeps its
 * earlier value. WriteGaugeInfoXml builds a new tree and hands it to the parent at the end. The
 * two sides share only the element names, so a name changed in a reader has to change in its
 * writer too.
 */
#include "brevik/gauges/gaugeinfoxml.h"

#include "base/xml/xmlfunctions.h"
#include "brevik/dashboards/dashboarditem.h"
#include "brevik/gauges/gaugeinfo.h"

namespace {

// Position i names colorBands[i] in both directions, so reordering the strings would load stored
// bands into other slots.
const char16_t *const kBandNames[kGaugeColorBandCount] = {
    u"color_band_0", u"color_band_1", u"color_band_2", u"color_band_3", u"color_band_4"};
// Follows the order of GaugeNeedleIndex: entry 2 is the maximum needle because GaugeNeedleMax is
// 2.
const char16_t *const kNeedleNames[GaugeNeedleCount] = {
    u"gauge_needle_current", u"gauge_needle_min", u"gauge_needle_max", u"gauge_needle_average"};
// Follows the order of GaugeTextAreaIndex, starting with the tick labels at 0 and ending with the
// average at 7.
const char16_t *const kTextAreaNames[GaugeTextAreaCount] = {
    u"gauge_text_area_tick_labels", u"gauge_text_area_title",
    u"gauge_text_area_multiplier",  u"gauge_text_area_units",
    u"gauge_text_area_value",       u"gauge_text_area_value_max",
    u"gauge_text_area_value_min",   u"gauge_text_area_value_average"};

// The inner element of a record's outer element, or null when either is missing.
TiXmlElement *FindInner(TiXmlElement *parent, const char16_t *outer, const char16_t *inner)
{
    // The outer lookup's result becomes the parent of the inner lookup without a test between
    // them, so a missing outer element is passed on as a null parent.
    return XmlFindChildElement(XmlFindChildElement(parent, outer), inner);
}

// Links a new outer element holding the inner one the writer filled.
TiXmlElement *AppendOuter(TiXmlElement *parent, const char16_t *outer, const char16_t *inner)
{
    TiXmlElement *o = XmlNewElement(outer);
    TiXmlElement *i = XmlNewElement(inner);
    // Both links are made while the inner element is still empty; the caller fills it afterwards
    // through the returned pointer.
    XmlLinkChild(o, i);
    XmlLinkChild(parent, o);
    return i;
}

// The cast wraps modulo 2^32: 15 stays 15, but -1 is handed on as 4294967295. The readers fetch
// these same elements with XmlGetChildInt.
void WriteUInt(TiXmlElement *node, const char16_t *name, int32_t value)
{
    XmlReplaceChildUInt(node, name, static_cast<uint32_t>(value));
}

void ReadBand(TiXmlElement *parent, const char16_t *name, GaugeColorBand &band)
{
    TiXmlElement *b = FindInner(parent, name, u"color_band");
    // Absence is tested for the band as a whole, which then keeps all its current values. Once the
    // element is found, every field is assigned whatever its getter returns, with no fallback to
    // the old value.
    if (!b)
        return;
    band.active = XmlGetChildBool(b, u"active");
    band.rangeMinimum = XmlGetChildDouble(b, u"range_minimum");
    band.rangeMaximum = XmlGetChildDouble(b, u"range_maximum");
    band.color = DashboardItem::ReadNamedColor(b, u"color");
    band.innerWidth = XmlGetChildInt(b, u"inner_width");
    band.outerWidth = XmlGetChildInt(b, u"outer_width");
}

void WriteBand(TiXmlElement *parent, const char16_t *name, const GaugeColorBand &band)
{
    TiXmlElement *b = AppendOuter(parent, name, u"color_band");
    XmlReplaceChildBool(b, u"active", band.active);
    XmlReplaceChildDouble(b, u"range_minimum", band.rangeMinimum);
    XmlReplaceChildDouble(b, u"range_maximum", band.rangeMaximum);
    DashboardItem::WriteNamedColor(b, u"color", band.color);
    WriteUInt(b, u"inner_width", band.innerWidth);
    WriteUInt(b, u"outer_width", band.outerWidth);
}

void ReadNeedle(TiXmlElement *parent, const char16_t *name, GaugeNeedle &needle)
{
    TiXmlElement *n = FindInner(parent, name, u"needle_info");
    // A needle without its element stays as it was, so on a newly constructed GaugeInfo it keeps
    // the constructor's defaults.
    if (!n)
        return;
    needle.active = XmlGetChildBool(n, u"active");
    needle.width = XmlGetChildDouble(n, u"width");
    needle.length = XmlGetChildDouble(n, u"length");
    needle.color = DashboardItem::ReadNamedColor(n, u"color");
    needle.outlineColor = DashboardItem::ReadNamedColor(n, u"outline_color");
    needle.needleType = XmlGetChildInt(n, u"needle_type");
}

void WriteNeedle(TiXmlElement *parent, const char16_t *name, const GaugeNeedle &needle)
{
    TiXmlElement *n = AppendOuter(parent, name, u"needle_info");
    XmlReplaceChildBool(n, u"active", needle.active);
    XmlReplaceChildDouble(n, u"width", needle.width);
    XmlReplaceChildDouble(n, u"length", needle.length);
    DashboardItem::WriteNamedColor(n, u"color", needle.color);
    DashboardItem::WriteNamedColor(n, u"outline_color", needle.outlineColor);
    WriteUInt(n, u"needle_type", needle.needleType);
}

void ReadTicks(TiXmlElement *parent, const char16_t *name, GaugeTickInfo &ticks)
{
    TiXmlElement *t = FindInner(parent, name, u"tick_info");
    if (!t)
        return;
    // The count is taken as stored, with no limit applied here; GaugeTickCount is what bounds it
    // for drawing.
    ticks.tickCount = XmlGetChildInt(t, u"tick_count");
    ticks.tickLength = XmlGetChildInt(t, u"tick_length");
    ticks.tickWidth = XmlGetChildInt(t, u"tick_width");
    ticks.tickColor = DashboardItem::ReadNamedColor(t, u"tick_color");
}

void WriteTicks(TiXmlElement *parent, const char16_t *name, const GaugeTickInfo &ticks)
{
    TiXmlElement *t = AppendOuter(parent, name, u"tick_info");
    WriteUInt(t, u"tick_count", ticks.tickCount);
    WriteUInt(t, u"tick_length", ticks.tickLength);
    WriteUInt(t, u"tick_width", ticks.tickWidth);
    DashboardItem::WriteNamedColor(t, u"tick_color", ticks.tickColor);
}

void ReadRecords(TiXmlElement *g, GaugeInfo &info)
{
    for (int i = 0; i < kGaugeColorBandCount; ++i)
        ReadBand(g, kBandNames[i], info.colorBands[i]);
    for (int i = 0; i < GaugeNeedleCount; ++i)
        ReadNeedle(g, kNeedleNames[i], info.needles[i]);
    ReadTicks(g, u"large_ticks", info.largeTicks);
    ReadTicks(g, u"medium_ticks", info.mediumTicks);
    ReadTicks(g, u"small_ticks", info.smallTicks);
    // There is no inner element to find here: the lookup's result, null when the area is absent,
    // goes straight to ReadTextArea.
    for (int i = 0; i < GaugeTextAreaCount; ++i)
        DashboardItem::ReadTextArea(XmlFindChildElement(g, kTextAreaNames[i]), info.textAreas[i]);
}

// Has no presence tests of its own, so it relies on the caller having found g, and it assigns
// every plain field from its getter.
void ReadScalars(TiXmlElement *g, GaugeInfo &info)
{
    info.tickNumberWidth = XmlGetChildInt(g, u"tick_number_width");
    info.gaugeBackgroundColor = DashboardItem::ReadNamedColor(g, u"gauge_background_color");
    info.gaugeFaceColor = DashboardItem::ReadNamedColor(g, u"gauge_face_color");
    info.gaugeOutlineColor = DashboardItem::ReadNamedColor(g, u"gauge_outline_color");
    info.gaugeOutlineWidth = XmlGetChildInt(g, u"gauge_outline_width");
    info.gaugeMultiplier = XmlGetChildInt(g, u"gauge_multiplier");
    info.arcStart = XmlGetChildDouble(g, u"arc_start");
    info.arcSweep = XmlGetChildDouble(g, u"arc_sweep");
    info.margin = XmlGetChildInt(g, u"margin");
    info.borderOffset = XmlGetChildInt(g, u"border_offset");
    info.showPivot = XmlGetChildBool(g, u"show_pivot");
    DashboardItem::ReadRectDouble(XmlFindChildElement(g, u"bar_area"), info.barArea);
    info.barOrientation = XmlGetChildInt(g, u"bar_orientation");
    info.direction = XmlGetChildInt(g, u"direction");
    info.barLabelPosition = XmlGetChildInt(g, u"bar_label_position");
    info.barStartPosition = XmlGetChildDouble(g, u"bar_start_position");
    info.analogMeterRadius = XmlGetChildDouble(g, u"analog_meter_radius");
    info.centerPointAngle = XmlGetChildDouble(g, u"center_point_angle");
    info.analogMeterSweep = XmlGetChildDouble(g, u"analog_meter_sweep");
    info.drawOuterBorder = XmlGetChildBool(g, u"draw_outer_border");
    info.analogMeterOffsetX = XmlGetChildInt(g, u"analog_meter_offset_x");
    info.analogMeterOffsetY = XmlGetChildInt(g, u"analog_meter_offset_y");
}

} // namespace

void ReadGaugeInfoXml(TiXmlElement *parent, GaugeInfo &info)
{
    TiXmlElement *g = XmlFindChildElement(parent, u"gauge_info");
    // Without a gauge_info element the record is left entirely untouched, including its highlight
    // flag and text caches.
    if (!g)
        return;
    DashboardItem::ReadParameter(XmlFindChildElement(g, u"parameter_info"), info.parameterInfo);
    // Any integer is accepted. A value outside 0 to 3, such as 7, is kept and selects no renderer.
    info.gaugeType = XmlGetChildInt(g, u"gauge_type");
    info.rangeMinimum = XmlGetChildDouble(g, u"range_minimum");
    info.rangeMaximum = XmlGetChildDouble(g, u"range_maximum");
    info.area = DashboardItem::ReadRect(XmlFindChildElement(g, u"area"));
    ReadRecords(g, info);
    ReadScalars(g, info);
    // The flag is not part of the XML, so it is cleared here; otherwise a record that is read into
    // again would keep its earlier highlight.
    info.highlight = false;
    // Has to follow ReadRecords, which replaces the text areas' settings: a cache still marked
    // valid would belong to the previous ones.
    info.InvalidateTextAreaCaches();
}

// Always creates a new gauge_info and does not look for one already under the parent. The
// highlight flag and the layout are left out because they are state of the running program.
void WriteGaugeInfoXml(TiXmlElement *parent, const GaugeInfo &info)
{
    TiXmlElement *g = XmlNewElement(u"gauge_info");
    TiXmlElement *parameter = XmlNewElement(u"parameter_info");
    DashboardItem::WriteParameter(parameter, info.parameterInfo);
    XmlLinkChild(g, parameter);
    WriteUInt(g, u"gauge_type", info.gaugeType);
    XmlReplaceChildDouble(g, u"range_minimum", info.rangeMinimum);
    XmlReplaceChildDouble(g, u"range_maximum", info.rangeMaximum);
    TiXmlElement *area = XmlNewElement(u"area");
    DashboardItem::WriteRect(area, info.area);
    XmlLinkChild(g, area);
    // Inactive bands are written as well, so all five slots and their settings survive a save. The
    // same holds for needles and text areas.
    for (int i = 0; i < kGaugeColorBandCount; ++i)
        WriteBand(g, kBandNames[i], info.colorBands[i]);
    for (int i = 0; i < GaugeNeedleCount; ++i)
        WriteNeedle(g, kNeedleNames[i], info.needles[i]);
    WriteTicks(g, u"large_ticks", info.largeTicks);
    WriteTicks(g, u"medium_ticks", info.mediumTicks);
    WriteTicks(g, u"small_ticks", info.smallTicks);
    for (int i = 0; i < GaugeTextAreaCount; ++i) {
        // The named element is passed to WriteTextArea directly, matching the single-level lookup
        // in ReadRecords.
        TiXmlElement *outer = XmlNewElement(kTextAreaNames[i]);
        DashboardItem::WriteTextArea(outer, info.textAreas[i]);
        XmlLinkChild(g, outer);
    }
    WriteUInt(g, u"tick_number_width", info.tickNumberWidth);
    DashboardItem::WriteNamedColor(g, u"gauge_background_color", info.gaugeBackgroundColor);
    DashboardItem::WriteNamedColor(g, u"gauge_face_color", info.gaugeFaceColor);
    DashboardItem::WriteNamedColor(g, u"gauge_outline_color", info.gaugeOutlineColor);
    WriteUInt(g, u"gauge_outline_width", info.gaugeOutlineWidth);
    WriteUInt(g, u"gauge_multiplier", info.gaugeMultiplier);
    XmlReplaceChildDouble(g, u"arc_start", info.arcStart);
    XmlReplaceChildDouble(g, u"arc_sweep", info.arcSweep);
    WriteUInt(g, u"margin", info.margin);
    WriteUInt(g, u"border_offset", info.borderOffset);
    XmlReplaceChildBool(g, u"show_pivot", info.showPivot);
    TiXmlElement *bar = XmlNewElement(u"bar_area");
    DashboardItem::WriteRectDouble(bar, info.barArea);
    XmlLinkChild(g, bar);
    WriteUInt(g, u"bar_orientation", info.barOrientation);
    WriteUInt(g, u"direction", info.direction);
    WriteUInt(g, u"bar_label_position", info.barLabelPosition);
    XmlReplaceChildDouble(g, u"bar_start_position", info.barStartPosition);
    XmlReplaceChildDouble(g, u"analog_meter_radius", info.analogMeterRadius);
    XmlReplaceChildDouble(g, u"center_point_angle", info.centerPointAngle);
    XmlReplaceChildDouble(g, u"analog_meter_sweep", info.analogMeterSweep);
    XmlReplaceChildBool(g, u"draw_outer_border", info.drawOuterBorder);
    // The two offsets use the signed writer, unlike the other integers: -5 is passed as -5, where
    // WriteUInt would pass 4294967291.
    XmlReplaceChildInt(g, u"analog_meter_offset_x", info.analogMeterOffsetX);
    XmlReplaceChildInt(g, u"analog_meter_offset_y", info.analogMeterOffsetY);
    // Linked last, so the parent gains the element only once everything in it has been written.
    XmlLinkChild(parent, g);
}
