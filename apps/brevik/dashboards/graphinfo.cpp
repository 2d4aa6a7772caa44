/*
 * Builds the settings a new graph starts with and compares two sets of settings. The constructor
 * runs SetDefaults, which overwrites the members one by one, with helpers making each text area
 * and value axis from its line number 0 to 7. The first four lines get places of their own beside
 * the plot; the last four borrow the first line's places and stay inactive. The comparisons go
 * from graph to line to axis and pass over what drawing changes, such as an axis's running range.
 */
#include "brevik/dashboards/graphinfo.h"

namespace {

const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kBlue(0, 0, 255);
const wxColour kYellow(255, 255, 0);
const wxColour kWhite(255, 255, 255);
const wxColour kBlack(0, 0, 0);
const wxColour kGridColour(0, 0, 128);

const wxColour &LineColour(int i)
{
    static const wxColour *const colours[] = {&kRed, &kGreen, &kBlue, &kYellow};
    return i < 4 ? *colours[i] : kRed;
}

// The order must follow the index constants: 0 is the frame axis, then eight names each for tick
// labels, titles, units and values. Index 19, for example, is kUnitsArea + 2, the units of the
// third line. A name left out would still compile, shifting those after it and leaving a null
// pointer at the end.
const char16_t *const kTextAreaNames[GraphInfo::kTextAreaCount] = {
    u"text_area_x_axis_tick_labels",
    u"text_area_y_axis_tick_labels_pid_1", u"text_area_y_axis_tick_labels_pid_2",
    u"text_area_y_axis_tick_labels_pid_3", u"text_area_y_axis_tick_labels_pid_4",
    u"text_area_y_axis_tick_labels_pid_5", u"text_area_y_axis_tick_labels_pid_6",
    u"text_area_y_axis_tick_labels_pid_7", u"text_area_y_axis_tick_labels_pid_8",
    u"text_area_title_pid_1", u"text_area_title_pid_2", u"text_area_title_pid_3",
    u"text_area_title_pid_4", u"text_area_title_pid_5", u"text_area_title_pid_6",
    u"text_area_title_pid_7", u"text_area_title_pid_8",
    u"text_area_units_pid_1", u"text_area_units_pid_2", u"text_area_units_pid_3",
    u"text_area_units_pid_4", u"text_area_units_pid_5", u"text_area_units_pid_6",
    u"text_area_units_pid_7", u"text_area_units_pid_8",
    u"text_area_value_pid_1", u"text_area_value_pid_2", u"text_area_value_pid_3",
    u"text_area_value_pid_4", u"text_area_value_pid_5", u"text_area_value_pid_6",
    u"text_area_value_pid_7", u"text_area_value_pid_8",
};

// The rectangle is in percent of whatever the area is drawn in: the axis strip for tick labels,
// the whole item for titles, units and values. The format must hold one conversion that suits its
// use, a real number for ticks and values or text for titles and units.
DashboardTextArea MakeArea(bool active, DashboardRectDouble rect, int horz, int minDigits,
                           const wchar_t *format, const wxColour &colour)
{
    DashboardTextArea a;
    a.active = active;
    a.area = rect;
    a.horzJustification = horz;
    a.vertJustification = 4;
    a.minDigits = minDigits;
    a.format = format;
    a.transparentBackground = true;
    a.backgroundColor = kBlack;
    a.autoSizeFont = true;
    a.rotationAngle = 0;
    a.highlight = false;
    a.font.faceName = wxS("Arial");
    a.font.fontSize = 24;
    a.font.fontColor = colour;
    a.font.fontStyle = 90;
    a.font.fontWeight = 90;
    a.font.isUnderline = false;
    return a;
}

// The strips are 5 percent wide and stand next to each other: 10 and 15 end at the plot's left
// edge at 20, while 80 and 85 start at its right edge. The order puts each base line on the side
// facing the plot.
GraphAxis YAxis(int i)
{
    static const int32_t kOrder[] = {1, 1, 0, 0, 1, 1, 1, 1};
    static const int32_t kPosition[] = {10, 15, 80, 85, 10, 10, 10, 10};
    GraphAxis a;
    a.active = i < 4;
    a.range_minimum = 0;
    a.range_maximum = 100;
    // The running range grows in whole increments: with a maximum of 100, a sample of 123 needs
    // three steps of 10 and gives 130.
    a.auto_adjust_range = true;
    a.auto_adjust_increment = 10;
    a.orientation = 1;
    a.direction = 1;
    a.order = kOrder[i];
    // Text area 0 belongs to the frame axis, so the value axes start at 1.
    a.text_area_index = i + 1;
    a.position = kPosition[i];
    a.size = 5;
    a.large_tick_count = 5;
    a.large_tick_length = 20;
    a.large_tick_width = 2;
    a.large_tick_color = LineColour(i);
    // Keeps labels clear of the ticks, which take the 20 percent of the strip next to the base
    // line. With order 1 a label 70 wide centred on 40 covers 5 to 75 and the ticks 80 to 100;
    // with order 0 this is mirrored.
    a.tick_label_distance_from_edge = 40;
    a.keep_labels_inside_axis_area = true;
    a.draw_axis_base_line = true;
    return a;
}

} // namespace

// Leaves out the running range, so drawing alone never makes settings differ. A new stored member
// has to be added here by hand.
bool GraphAxis::SameSettings(const GraphAxis &o) const
{
    return active == o.active && range_minimum == o.range_minimum &&
           range_maximum == o.range_maximum && auto_adjust_range == o.auto_adjust_range &&
           auto_adjust_increment == o.auto_adjust_increment && orientation == o.orientation &&
           direction == o.direction && order == o.order && text_area_index == o.text_area_index &&
           position == o.position && size == o.size && large_tick_count == o.large_tick_count &&
           large_tick_length == o.large_tick_length && large_tick_width == o.large_tick_width &&
           large_tick_color == o.large_tick_color &&
           tick_label_distance_from_edge == o.tick_label_distance_from_edge &&
           keep_labels_inside_axis_area == o.keep_labels_inside_axis_area &&
           draw_axis_base_line == o.draw_axis_base_line;
}

// The kept picture of the curves is reused only while this holds, so a member that changes how a
// line looks must be compared here.
bool GraphLine::SameSettings(const GraphLine &o) const
{
    return active == o.active && parameter_index == o.parameter_index &&
           y_axis_info.SameSettings(o.y_axis_info) &&
           draw_lines_between_points == o.draw_lines_between_points &&
           line_color == o.line_color && line_width == o.line_width &&
           line_style == o.line_style && show_marker == o.show_marker &&
           marker_type == o.marker_type && marker_color == o.marker_color &&
           marker_size == o.marker_size;
}

const char16_t *GraphInfo::TextAreaElementName(int index)
{
    // The bounds check keeps an index such as -1 or 33 from reading outside the table.
    return index >= 0 && index < kTextAreaCount ? kTextAreaNames[index] : u"";
}

void GraphInfo::SetDefaults()
{
    for (DashboardParameter &p : parameter_info)
        p = DashboardParameter();
    graph_type = 0;
    area = wxRect(50, 50, 400, 400);
    graph_background_color = kBlack;
    // Leaves 20 percent free on either side: 10 for the text column at the item's edge and 10 for
    // two axis strips.
    graph_area_percent_rect = wxRect(20, 0, 60, 100);
    graph_area_color = kBlack;
    graph_area_outline_color = kWhite;
    graph_area_outline_width = 0;

    text_areas[0] = MakeArea(true, {0, 0, 10, 80}, 4, 3, L"%.0f", kWhite);
    // Left axes align their labels right and right axes align them left, so the numbers sit
    // against the ticks.
    static const int kTickHorz[] = {1, 1, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const bool first = i < 4;
        // All eight are active, but an inactive axis draws no labels. DrawAxis sets the position
        // for each tick, so only the width and height given here last.
        text_areas[1 + i] = MakeArea(true, {0, 0, 70, 10}, first ? kTickHorz[i] : 1, 4, L"%.0f",
                                     LineColour(i));
    }
    // Each line has half the height of a side column: the title in the upper quarter, value and
    // units below it.
    static const DashboardRectDouble kTitle[] = {
        {0, 0, 10, 25}, {0, 50, 10, 25}, {90, 0, 10, 25}, {90, 50, 10, 25}};
    static const DashboardRectDouble kUnits[] = {
        {5, 25, 5, 25}, {5, 75, 5, 25}, {95, 25, 5, 25}, {95, 75, 5, 25}};
    // Value and units must touch and share their height, as 0 + 5 meets 5 here, for DrawNotScanned
    // to join them into one row.
    static const DashboardRectDouble kValue[] = {
        {0, 25, 5, 25}, {0, 75, 5, 25}, {90, 25, 5, 25}, {90, 75, 5, 25}};
    for (int i = 0; i < 8; ++i) {
        const bool first = i < 4;
        text_areas[kTitleArea + i] = MakeArea(first, first ? kTitle[i] : kTitle[0], 4, 4, L"%s",
                                              LineColour(i));
        text_areas[kUnitsArea + i] = MakeArea(first, first ? kUnits[i] : kUnits[0], 0, 4, L"%s",
                                              LineColour(i));
        text_areas[kValueArea + i] = MakeArea(first, first ? kValue[i] : kValue[0], 1, 4,
                                              L"%.0f", LineColour(i));
    }
    highlight_all_text_areas = false;
    zoom_factor = 1.0;
    show_highlighter = true;
    highlight_width = 2;

    x_axis_info = GraphAxis();
    x_axis_info.active = false;
    // Never used for the axis of frame numbers; 10 is what a stored 0 reads back as.
    x_axis_info.auto_adjust_range = false;
    x_axis_info.auto_adjust_increment = 10;
    x_axis_info.orientation = 0;
    x_axis_info.direction = 0;
    x_axis_info.order = 0;
    x_axis_info.text_area_index = 0;
    x_axis_info.position = 90;
    x_axis_info.size = 10;
    x_axis_info.large_tick_count = 11;
    x_axis_info.large_tick_length = 30;
    x_axis_info.large_tick_width = 2;
    x_axis_info.large_tick_color = kWhite;
    x_axis_info.tick_label_distance_from_edge = 35;
    x_axis_info.keep_labels_inside_axis_area = true;
    x_axis_info.draw_axis_base_line = false;

    // The grid meets the default ticks: 3 lines fall at 25, 50 and 75 percent like the inner ones
    // of 5 ticks, and 9 lines at 10 to 90 like those of 11.
    horizontal_grid_lines = GraphGridLines{0, 3, kGridColour, 1, 101};
    vertical_grid_lines = GraphGridLines{1, 9, kGridColour, 1, 101};
    for (int i = 0; i < 8; ++i) {
        GraphLine &l = line2d_parameter_info[i];
        l = GraphLine();
        // The axes have their own flag, so the first four show even while no line is active.
        l.active = false;
        l.parameter_index = i;
        l.y_axis_info = YAxis(i);
        l.draw_lines_between_points = true;
        l.line_color = LineColour(i);
        l.line_width = 1;
        l.line_style = 100;
        l.show_marker = false;
        l.marker_type = 0;
        l.marker_color = LineColour(i);
        l.marker_size = 8;
    }
}

// Does not compare highlight_all_text_areas, so switching that alone leaves the settings the same.
bool GraphInfo::SameSettings(const GraphInfo &o) const
{
    for (int i = 0; i < kParameterCount; ++i) {
        if (!(parameter_info[i] == o.parameter_info[i]) ||
            !line2d_parameter_info[i].SameSettings(o.line2d_parameter_info[i]))
            return false;
    }
    for (int i = 0; i < kTextAreaCount; ++i) {
        if (!text_areas[i].SameSettings(o.text_areas[i]))
            return false;
    }
    return graph_type == o.graph_type && area == o.area &&
           graph_background_color == o.graph_background_color &&
           graph_area_percent_rect == o.graph_area_percent_rect &&
           graph_area_color == o.graph_area_color &&
           graph_area_outline_color == o.graph_area_outline_color &&
           graph_area_outline_width == o.graph_area_outline_width &&
           zoom_factor == o.zoom_factor && show_highlighter == o.show_highlighter &&
           highlight_width == o.highlight_width && x_axis_info.SameSettings(o.x_axis_info) &&
           horizontal_grid_lines == o.horizontal_grid_lines &&
           vertical_grid_lines == o.vertical_grid_lines;
}
