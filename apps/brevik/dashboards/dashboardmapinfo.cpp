/*
 * Stores the settings of a map as a map_info element, reads them back and compares them. WriteXml
 * and ReadXml share nothing but the child names, so a setting has to carry the same name in both
 * or it is lost on the way through a file. Reading limits the counts and sizes and takes the other
 * numbers as they come; the map code copes with a multiplier of 0, an axis without width or an
 * unknown statistic. A new setting needs a line in WriteXml, in ReadXml and in operator==.
 */
#include "brevik/dashboards/dashboardmapinfo.h"

#include <algorithm>

#include "brevik/dashboards/dashboarditem.h"
#include "brevik/dashboards/dashboardxml.h"

namespace {

int32_t ClampedCount(TiXmlElement *e, const char16_t *name)
{
    // A file with -5 gives 0 and one with 250 gives 100. The grid's arrays are sized from these
    // counts, so the limit also bounds their memory.
    return std::clamp(dashxml::GetInt(e, name), 0, DashboardMapInfo::kMaxCount);
}

// Wraps the parameter in a child element of its own, so that the three parameters of a map keep
// apart although they are written by the same code.
void WriteParameter(TiXmlElement *e, const char16_t *name, const DashboardParameter &parameter)
{
    DashboardItem::WriteParameter(XmlAppendChildElement(e, name), parameter);
}

// The counterpart of WriteParameter: finds the child by the same name and fills the given
// parameter in place.
void ReadParameter(TiXmlElement *e, const char16_t *name, DashboardParameter &parameter)
{
    DashboardItem::ReadParameter(dashxml::Find(e, name), parameter);
}

} // namespace

int64_t DashboardMapInfo::CellCount() const
{
    if (column_count <= 0 || row_count <= 0)
        return 0;
    // Both factors are widened before the product, which could otherwise overflow 32 bits for
    // counts set in code, where no clamp applies. The default 19 by 20 gives 380.
    return static_cast<int64_t>(column_count) * static_cast<int64_t>(row_count);
}

void DashboardMapInfo::WriteXml(TiXmlElement *node) const
{
    // Checked before the element is created, so that none is left without a parent.
    if (!node)
        return;
    TiXmlElement *e = XmlNewElement(u"map_info");
    WriteParameter(e, u"column_pid", column_pid);
    WriteParameter(e, u"row_pid", row_pid);
    WriteParameter(e, u"cell_value_pid", cell_value_pid);
    DashboardItem::WriteRect(XmlAppendChildElement(e, u"area"), area);
    dashxml::AppendInt(e, u"horizontal_alignment", horizontal_alignment);
    dashxml::AppendInt(e, u"vertical_alignment", vertical_alignment);
    // Sizes and counts are written as they are; the limit of kMaxCount applies only when they are
    // read. A count of 150 set in code is written as 150 and comes back as 100.
    dashxml::AppendInt(e, u"cursor_size", cursor_size);
    dashxml::AppendInt(e, u"column_count", column_count);
    dashxml::AppendInt(e, u"column_size", column_size);
    dashxml::AppendDouble(e, u"column_minimum_range", column_minimum_range);
    dashxml::AppendDouble(e, u"column_maximum_range", column_maximum_range);
    dashxml::AppendInt(e, u"column_multiplier", column_multiplier);
    dashxml::AppendText(e, u"column_label_format_string", column_label_format_string);
    dashxml::AppendInt(e, u"row_count", row_count);
    dashxml::AppendInt(e, u"row_size", row_size);
    dashxml::AppendDouble(e, u"row_minimum_range", row_minimum_range);
    dashxml::AppendDouble(e, u"row_maximum_range", row_maximum_range);
    dashxml::AppendInt(e, u"row_multiplier", row_multiplier);
    dashxml::AppendText(e, u"row_label_format_string", row_label_format_string);
    DashboardItem::WriteNamedColor(e, u"background_color", background_color);
    DashboardItem::WriteNamedColor(e, u"grid_text_color", grid_text_color);
    DashboardItem::WriteNamedColor(e, u"empty_cell_color", empty_cell_color);
    DashboardItem::WriteNamedColor(e, u"minimum_value_color", minimum_value_color);
    DashboardItem::WriteNamedColor(e, u"median_value_color", median_value_color);
    // The name has no "value" in it, unlike the two colours before it. ReadXml looks for exactly
    // this name.
    DashboardItem::WriteNamedColor(e, u"maximum_color", maximum_color);
    dashxml::AppendDouble(e, u"minimum_value", minimum_value);
    dashxml::AppendDouble(e, u"median_value", median_value);
    dashxml::AppendDouble(e, u"maximum_value", maximum_value);
    dashxml::AppendInt(e, u"show_value_type", show_value_type);
    dashxml::AppendText(e, u"cell_value_format_string", cell_value_format_string);
    // The element joins the node only when all its children are in place.
    XmlLinkChild(node, e);
}

void DashboardMapInfo::ReadXml(TiXmlElement *node)
{
    TiXmlElement *e = dashxml::Find(node, u"map_info");
    // Keeps the present settings, the defaults in a new object. Once the element is found, the
    // plain settings below are all overwritten: the getters are not given the old value, so a
    // missing child does not keep it.
    if (!e)
        return;
    ReadParameter(e, u"column_pid", column_pid);
    ReadParameter(e, u"row_pid", row_pid);
    ReadParameter(e, u"cell_value_pid", cell_value_pid);
    area = DashboardItem::ReadRect(dashxml::Find(e, u"area"));
    horizontal_alignment = dashxml::GetInt(e, u"horizontal_alignment");
    vertical_alignment = dashxml::GetInt(e, u"vertical_alignment");
    // A cursor size gets the same limit as the counts and cell sizes.
    cursor_size = ClampedCount(e, u"cursor_size");
    column_count = ClampedCount(e, u"column_count");
    column_size = ClampedCount(e, u"column_size");
    column_minimum_range = dashxml::GetDouble(e, u"column_minimum_range");
    column_maximum_range = dashxml::GetDouble(e, u"column_maximum_range");
    // Not limited: 0 is allowed and divides the labels by 1.
    column_multiplier = dashxml::GetInt(e, u"column_multiplier");
    column_label_format_string = dashxml::GetText(e, u"column_label_format_string");
    row_count = ClampedCount(e, u"row_count");
    row_size = ClampedCount(e, u"row_size");
    // The ends of an axis are not put in order or checked for width here; a map whose axis has no
    // width puts no sample in a cell.
    row_minimum_range = dashxml::GetDouble(e, u"row_minimum_range");
    row_maximum_range = dashxml::GetDouble(e, u"row_maximum_range");
    row_multiplier = dashxml::GetInt(e, u"row_multiplier");
    row_label_format_string = dashxml::GetText(e, u"row_label_format_string");
    background_color = DashboardItem::ReadNamedColor(e, u"background_color");
    grid_text_color = DashboardItem::ReadNamedColor(e, u"grid_text_color");
    empty_cell_color = DashboardItem::ReadNamedColor(e, u"empty_cell_color");
    minimum_value_color = DashboardItem::ReadNamedColor(e, u"minimum_value_color");
    median_value_color = DashboardItem::ReadNamedColor(e, u"median_value_color");
    maximum_color = DashboardItem::ReadNamedColor(e, u"maximum_color");
    // The three points of the scale may come out of order; GetCellColour then uses a plain colour
    // for a half without width.
    minimum_value = dashxml::GetDouble(e, u"minimum_value");
    median_value = dashxml::GetDouble(e, u"median_value");
    maximum_value = dashxml::GetDouble(e, u"maximum_value");
    // Any number is kept, and those outside 0 to 6 show the average.
    show_value_type = dashxml::GetInt(e, u"show_value_type");
    cell_value_format_string = dashxml::GetText(e, u"cell_value_format_string");
}

bool DashboardMapInfo::operator==(const DashboardMapInfo &o) const
{
    // Compares the settings one by one, the area included, so a map that was only moved counts as
    // changed. The doubles are compared exactly, and a NaN in any of them makes the settings
    // differ even from themselves.
    return column_pid == o.column_pid && row_pid == o.row_pid &&
           cell_value_pid == o.cell_value_pid && area == o.area &&
           horizontal_alignment == o.horizontal_alignment &&
           vertical_alignment == o.vertical_alignment && cursor_size == o.cursor_size &&
           column_count == o.column_count && column_size == o.column_size &&
           column_minimum_range == o.column_minimum_range &&
           column_maximum_range == o.column_maximum_range &&
           column_multiplier == o.column_multiplier &&
           column_label_format_string == o.column_label_format_string &&
           row_count == o.row_count && row_size == o.row_size &&
           row_minimum_range == o.row_minimum_range && row_maximum_range == o.row_maximum_range &&
           row_multiplier == o.row_multiplier &&
           row_label_format_string == o.row_label_format_string &&
           background_color == o.background_color && grid_text_color == o.grid_text_color &&
           empty_cell_color == o.empty_cell_color &&
           minimum_value_color == o.minimum_value_color &&
           median_value_color == o.median_value_color && maximum_color == o.maximum_color &&
           minimum_value == o.minimum_value && median_value == o.median_value &&
           maximum_value == o.maximum_value && show_value_type == o.show_value_type &&
           cell_value_format_string == o.cell_value_format_string;
}
