#pragma once
// One data map: a grid whose column is picked by one parameter's value and whose row by
// another's, every cell gathering running statistics of a third parameter over the samples that
// fell into it. The definition (titles, parameters, break points, display scaling, colour scale,
// sizes) is stored only through the element "data_map_info"; the statistics are never stored.
// The data map control owns ten of these and the settings dialog edits one in place, both
// reading and writing the members directly. GUI thread only.
#include <cstdint>

#include <wx/colour.h>

#include "base/core/parray.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"

// Stores the current value of the parameter with the unique id, in unit system 1 (English) or
// 0 (metric), and answers true; false when the parameter has no current value.
typedef bool (*PWDataMapValueCallback)(const PString &uniqueId, int32_t unitSystem, double *value);

// How the owner shows a parameter: its units in each system and the unit system the vehicle
// gives it (1 English, 0 metric).
struct PWDataMapParameterUnits {
    PString englishUnits;
    PString metricUnits;
    int32_t vehicleUnitSystem = 0;
};
// Fills in the parameter's units and answers true; false for a parameter the owner does not know.
typedef bool (*PWDataMapUnitsCallback)(const PString &uniqueId, PWDataMapParameterUnits *units);

class PWDataMapInfo
{
public:
    // Which statistic a cell shows and colours; any other value shows the mean.
    enum DisplayValueType : int32_t
    {
        DisplayCellCount = 0,
        DisplayLastValue = 1,
        DisplayAverageValue = 2,
        DisplayMinimumValue = 3,
        DisplayMaximumValue = 4,
        DisplayRange = 5,
        DisplayStandardDeviation = 6,
    };

    // The three parameters of a map.
    enum Parameter : int32_t
    {
        ColumnParameter = 0,
        RowParameter = 1,
        CellParameter = 2,
    };

    // The fill of a filled cell that shows its count: neutral, as the colour scale is the cell
    // parameter's (black text reads on it at over 15:1).
    static inline const wxColour kCountColour{224, 224, 224};

    // A file could otherwise ask for millions of cells; break points past these are ignored.
    static constexpr uint32_t kMaxBreakPoints = 100;
    // Decimals of the single-digit precision of the number format.
    static constexpr int32_t kMaxDisplayPrecision = 9;
    // The ranges the settings dialog allows for the sizes read from a file.
    static constexpr uint32_t kMaxCellSize = 100;
    static constexpr uint32_t kMaxFontPointSize = 72;

    PWDataMapInfo();
    virtual ~PWDataMapInfo();
    PWDataMapInfo(const PWDataMapInfo &) = default;
    PWDataMapInfo &operator=(const PWDataMapInfo &) = default;

    void SetDefaults();
    // Rebuilds both break point arrays from the label texts; the statistics stay.
    void ParseLabels();
    // C x R zeros in each of the eight statistics arrays.
    void ResetStatistics();
    // The cell the current column and row values fall into; both -1 when none applies.
    void LocateCell(int32_t &column, int32_t &row) const;
    // Adds the cell parameter's current value to its cell; the cell updated, or both -1.
    void AddSample(int32_t &column, int32_t &row);
    // The unit system the parameter's values are read and shown in: the vehicle's (through the
    // units callback) for one that follows the vehicle, else its own.
    int32_t GetShownUnitSystem(Parameter parameter) const;
    // The units of that system; empty without a units callback or for a parameter it does not know.
    PString GetShownUnits(Parameter parameter) const;
    // The column's or row's title with the shown units: a title that ends in either system's
    // units in brackets has them replaced, any other gets them added; the title alone without
    // units.
    PString GetCaption(Parameter parameter) const;
    // Whether a parameter is shown in another unit system than the statistics were gathered in
    // (the vehicle's changed since the last reset).
    bool UnitsChangedSinceReset() const;
    // Row first, then column. An empty cell has no text and is white.
    PString GetCellText(int32_t row, int32_t column) const;
    wxColour GetCellColour(int32_t row, int32_t column) const;

    // value x factor as a fixed-point number with '.' as the decimal point; a precision outside
    // 0 to 9 counts as 9, a product that is no finite number gives the empty text.
    static PString FormatScaledValue(double value, double factor, int32_t precision);
    static wxColour InterpolateColour(double t, const wxColour &a, const wxColour &b);

    // Replaces the definition from the parent's "data_map_info" child (missing children read
    // as empty text and zeros); then, with or without the element, parses the labels and
    // clears the statistics.
    void ReadXml(PXml &xml, PXmlNode parent);
    // Appends a new "data_map_info" child to the parent and answers it.
    PXmlElement WriteXml(PXml &xml, PXmlNode parent) const;

    PString map_title;
    int32_t map_font_point_size = 0;
    PString column_pid;
    int32_t column_unit_system = 0;
    // Read in the vehicle's unit system rather than column_unit_system (a new map's parameters,
    // until the user picks a unit system). Stored as "..._follow_vehicle_units" only when set, with
    // the unit system shown then in "..._unit_system", so readers without it show the same.
    bool column_follow_vehicle_units = false;
    PString column_title;
    PString column_labels;
    double column_display_factor = 0.0;
    int32_t column_display_precision = 0;
    PString row_pid;
    int32_t row_unit_system = 0;
    bool row_follow_vehicle_units = false;
    PString row_title;
    PString row_labels;
    double row_display_factor = 0.0;
    int32_t row_display_precision = 0;
    PString cell_pid;
    int32_t cell_unit_system = 0;
    bool cell_follow_vehicle_units = false;
    double cell_display_factor = 0.0;
    int32_t cell_display_precision = 0;
    int32_t cell_display_value_type = 0;
    int32_t cell_width = 0;
    int32_t cell_height = 0;
    double minimum_value = 0.0;
    double median_value = 0.0;
    double maximum_value = 0.0;
    wxColour minimum_value_color;
    wxColour median_value_color;
    wxColour maximum_value_color;

    PArrayFloat64 column_break_points;
    PArrayFloat64 row_break_points;
    // Entry column + row x C of each array belongs to that cell.
    PArrayFloat64 cell_counts;
    PArrayFloat64 cell_last_values;
    PArrayFloat64 cell_means;
    PArrayFloat64 cell_minimums;
    PArrayFloat64 cell_maximums;
    PArrayFloat64 cell_sums;
    PArrayFloat64 cell_sums_of_squares;
    PArrayFloat64 cell_standard_deviations;

    PWDataMapValueCallback value_callback = nullptr;
    PWDataMapUnitsCallback units_callback = nullptr;

private:
    const PString &ParameterId(Parameter parameter) const;
    bool FindUnits(Parameter parameter, PWDataMapParameterUnits &units) const;

    // The unit systems of the column, row and cell parameters when the statistics were reset.
    int32_t m_gatheredUnits[3] = {0, 0, 0};

    // The cell's entry in the statistics arrays, or -1 when it has none or no sample yet.
    int64_t FilledCellIndex(int32_t row, int32_t column) const;
    double CellStatistic(uint32_t index) const;
};
