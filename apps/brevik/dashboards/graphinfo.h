#pragma once
// The settings of a graph: up to eight parameters over time, one line each with its own vertical
// axis, an axis of frame numbers, two sets of grid lines, a highlighter and 33 text areas. Every
// member carries the name of its element in "graph_info".
#include <array>
#include <cstdint>

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "brevik/dashboards/dashboarditemtypes.h"

struct GraphAxis
{
    bool active = false;
    double range_minimum = 0;
    double range_maximum = 0;
    bool auto_adjust_range = false;
    double auto_adjust_increment = 0;
    // The running range while drawing; never stored.
    double current_minimum = 0;
    double current_maximum = 0;
    bool current_range_valid = false;
    // 0 horizontal, otherwise vertical.
    int32_t orientation = 0;
    // 0: values grow with the pixel coordinate; otherwise reversed.
    int32_t direction = 0;
    // The base line's side of the strip: 0 left or top, otherwise right or bottom.
    int32_t order = 0;
    int32_t text_area_index = 0;
    // Strip start and thickness across the axis, in percent of the item.
    int32_t position = 0;
    int32_t size = 0;
    int32_t large_tick_count = 0;
    int32_t large_tick_length = 0;
    int32_t large_tick_width = 0;
    wxColour large_tick_color = wxColour(0, 0, 0);
    int32_t tick_label_distance_from_edge = 0;
    bool keep_labels_inside_axis_area = false;
    bool draw_axis_base_line = false;

    bool SameSettings(const GraphAxis &o) const;
};

struct GraphGridLines
{
    // 0 horizontal lines, otherwise vertical lines.
    int32_t orientation = 0;
    int32_t count = 0;
    wxColour color = wxColour(0, 0, 0);
    int32_t width = 1;
    // The toolkit's pen style codes (100 solid, 101 dotted, ...).
    int32_t style = 100;

    bool operator==(const GraphGridLines &o) const
    {
        return orientation == o.orientation && count == o.count && color == o.color &&
               width == o.width && style == o.style;
    }
};

struct GraphLine
{
    bool active = false;
    int32_t parameter_index = 0;
    GraphAxis y_axis_info;
    bool draw_lines_between_points = true;
    wxColour line_color = wxColour(0, 0, 0);
    int32_t line_width = 1;
    int32_t line_style = 100;
    bool show_marker = false;
    // 0 square, 1 diamond, 2 triangle, 3 circle, 4 horizontal line, 5 vertical line.
    int32_t marker_type = 0;
    wxColour marker_color = wxColour(0, 0, 0);
    int32_t marker_size = 8;

    bool SameSettings(const GraphLine &o) const;
};

struct GraphInfo
{
    static constexpr int kParameterCount = 8;
    static constexpr int kTextAreaCount = 33;
    // Text-area indexes of the lines' titles, units and values.
    static constexpr int kTitleArea = 9;
    static constexpr int kUnitsArea = 17;
    static constexpr int kValueArea = 25;

    std::array<DashboardParameter, kParameterCount> parameter_info;
    int32_t graph_type = 0;
    wxRect area;
    wxColour graph_background_color;
    wxRect graph_area_percent_rect;
    wxColour graph_area_color;
    wxColour graph_area_outline_color;
    int32_t graph_area_outline_width = 0;
    std::array<DashboardTextArea, kTextAreaCount> text_areas;
    bool highlight_all_text_areas = false;
    double zoom_factor = 1.0;
    bool show_highlighter = true;
    int32_t highlight_width = 2;
    GraphAxis x_axis_info;
    GraphGridLines horizontal_grid_lines;
    GraphGridLines vertical_grid_lines;
    std::array<GraphLine, kParameterCount> line2d_parameter_info;

    GraphInfo() { SetDefaults(); }
    void SetDefaults();
    // The stored members are equal.
    bool SameSettings(const GraphInfo &o) const;

    // The element names of the text areas, by index.
    static const char16_t *TextAreaElementName(int index);
};
