#pragma once
// The settings of a map item, in the order of their map_info children: the three parameters
// that span the map, the grid's axes and cells, the colour scale and the statistic the cells
// show. A plain value, copied as a whole.
#include <cstdint>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "brevik/dashboards/dashboarditemtypes.h"

class TiXmlElement;

struct DashboardMapInfo
{
    // Counts, cell sizes and the cursor size that files may hold; the settings dialog offers the
    // same range, so nothing larger is ever allocated or looped over.
    static constexpr int32_t kMaxCount = 100;

    DashboardParameter column_pid;
    DashboardParameter row_pid;
    DashboardParameter cell_value_pid;
    wxRect area = wxRect(50, 50, 400, 400);
    // 0 left, 1 centred, any other value right.
    int32_t horizontal_alignment = 2;
    // 0 top, 2 bottom, any other value centred.
    int32_t vertical_alignment = 1;
    int32_t cursor_size = 1;
    int32_t column_count = 19;
    int32_t column_size = 25;
    double column_minimum_range = 400.0;
    double column_maximum_range = 8000.0;
    int32_t column_multiplier = 1000;
    wxString column_label_format_string = wxS("%1.1f");
    int32_t row_count = 20;
    int32_t row_size = 15;
    double row_minimum_range = 0.0;
    double row_maximum_range = 100.0;
    int32_t row_multiplier = 1;
    wxString row_label_format_string = wxS("%g");
    wxColour background_color = wxColour(255, 255, 255);
    wxColour grid_text_color = wxColour(0, 0, 0);
    wxColour empty_cell_color = wxColour(255, 255, 255);
    wxColour minimum_value_color = wxColour(0, 255, 0);
    wxColour median_value_color = wxColour(255, 255, 0);
    wxColour maximum_color = wxColour(255, 0, 0);
    double minimum_value = 0.0;
    double median_value = 15.0;
    double maximum_value = 40.0;
    // 0 count, 1 last, 2 average, 3 minimum, 4 maximum, 5 range, 6 standard deviation; any other
    // value shows the average.
    int32_t show_value_type = 2;
    wxString cell_value_format_string = wxS("%1.1f");

    // The number of cells, in 64 bits; 0 when either count is 0 or less.
    int64_t CellCount() const;

    // Appends map_info as the last child of the node.
    void WriteXml(TiXmlElement *node) const;
    // Reads the node's map_info child; without one nothing changes. Counts and sizes are
    // clamped to 0..kMaxCount.
    void ReadXml(TiXmlElement *node);

    bool operator==(const DashboardMapInfo &o) const;
    bool operator!=(const DashboardMapInfo &o) const { return !(*this == o); }
};
