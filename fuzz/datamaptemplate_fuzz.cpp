// Reads arbitrary bytes as XML holding a data map definition ("data_map_info" under the root),
// through the read-only back end the template loading uses, then checks what the reader must
// guarantee whatever the file says: at most 100 break points per axis, statistics arrays of one
// entry per cell, precisions 0 to 9, and the stored sizes (cell width and height, font size) as
// the file holds them: the reader keeps them as read, and the page fits its cells to their text
// whatever they say. A few samples
// then go through every cell's text and colour, and the definition is written and read back,
// which must give the same whole numbers and colours. The same bytes are then read as a data-map
// page's node of a configuration, which must give ten such definitions and a shown map below 10.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/pstringa.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"
#include "pwidgets/datamap/pwdatamap.h"
#include "pwidgets/datamap/pwdatamapinfo.h"

namespace {

double g_sample = 0.0;

// Every parameter answers the same value, which the fuzzer's bytes choose.
bool SampleValue(const PString &, int32_t, double *value)
{
    *value = g_sample;
    return true;
}

// Names the failed check's line before aborting, so that a crash input says what it broke.
void CheckAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "datamaptemplate_fuzz: check on line %d failed\n", line);
    std::abort();
}
#define Check(condition) CheckAt((condition), __LINE__)

void CheckInvariants(const PWDataMapInfo &map)
{
    const uint32_t cells = map.column_break_points.GetCount() * map.row_break_points.GetCount();
    Check(map.column_break_points.GetCount() <= PWDataMapInfo::kMaxBreakPoints);
    Check(map.row_break_points.GetCount() <= PWDataMapInfo::kMaxBreakPoints);
    Check(map.cell_counts.GetCount() == cells && map.cell_standard_deviations.GetCount() == cells);
    for (int32_t precision : {map.column_display_precision, map.row_display_precision, map.cell_display_precision})
        Check(precision >= 0 && precision <= PWDataMapInfo::kMaxDisplayPrecision);
}

// The stored sizes are the file's own numbers, read and written back unchanged.
void CheckStoredSizes(const PWDataMapInfo &map, PXml &xml, PXmlNode parent)
{
    PXmlElement e = xml.FindChildElement(parent, u"data_map_info");
    if (e == nullptr)
        return;
    Check(static_cast<uint32_t>(map.cell_width) == xml.GetChildUInt32(e, u"cell_width"));
    Check(static_cast<uint32_t>(map.cell_height) == xml.GetChildUInt32(e, u"cell_height"));
    Check(static_cast<uint32_t>(map.map_font_point_size) == xml.GetChildUInt32(e, u"map_font_point_size"));
}

// The whole numbers and colours: texts may change their white space in the writing back end,
// and real numbers are stored with six decimals.
bool SameDefinition(const PWDataMapInfo &a, const PWDataMapInfo &b)
{
    return a.map_font_point_size == b.map_font_point_size && a.cell_width == b.cell_width &&
           a.cell_height == b.cell_height && a.column_display_precision == b.column_display_precision &&
           a.cell_display_precision == b.cell_display_precision &&
           a.cell_display_value_type == b.cell_display_value_type && a.row_unit_system == b.row_unit_system &&
           a.minimum_value_color == b.minimum_value_color && a.maximum_value_color == b.maximum_value_color;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    g_sample = static_cast<double>(static_cast<int8_t>(data[0]));
    PStringA bytes;
    bytes.SetChars(reinterpret_cast<const char *>(data + 1), static_cast<int32_t>(size - 1));
    PXmlPugiXml document(PXml::TextModeWide);
    if (!document.LoadFromBuffer(bytes))
        return 0;
    PWDataMapInfo map;
    map.ReadXml(document, document.GetRootElement());
    CheckInvariants(map);
    CheckStoredSizes(map, document, document.GetRootElement());

    map.value_callback = SampleValue;
    if (map.column_pid.IsEmpty())
        map.column_pid = u"c";
    if (map.row_pid.IsEmpty())
        map.row_pid = u"r";
    if (map.cell_pid.IsEmpty())
        map.cell_pid = u"v";
    int32_t column = -1;
    int32_t row = -1;
    for (int i = 0; i < 3; ++i) {
        map.AddSample(column, row);
        g_sample = g_sample * 3.0 - 7.5;
    }
    const int32_t columns = static_cast<int32_t>(map.column_break_points.GetCount());
    const int32_t rows = static_cast<int32_t>(map.row_break_points.GetCount());
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const PString text = map.GetCellText(r, c);
            Check(text.GetLength() < 400 && map.GetCellColour(r, c).Alpha() == 255);
        }
    }

    PXmlTinyXml out(PXml::TextModeWide);
    Check(out.NewDocument());
    PXmlElement root = out.CreateRootElement(u"data_map_template");
    Check(root != nullptr && map.WriteXml(out, root) != nullptr);
    PWDataMapInfo again;
    again.ReadXml(out, root);
    CheckInvariants(again);
    CheckStoredSizes(again, out, root);
    Check(SameDefinition(map, again));

    // The same bytes as a data-map page's node of a configuration: ten maps and the shown one.
    PWDataMapInfo pageMaps[PWDataMap::kMapCount];
    PWDataMapInfo *const maps[PWDataMap::kMapCount] = {&pageMaps[0], &pageMaps[1], &pageMaps[2], &pageMaps[3],
                                                       &pageMaps[4], &pageMaps[5], &pageMaps[6], &pageMaps[7],
                                                       &pageMaps[8], &pageMaps[9]};
    uint32_t current = 99;
    PWDataMap::ReadPageNode(document, document.GetRootElement(), maps, current);
    Check(current < PWDataMap::kMapCount);
    for (const PWDataMapInfo &read : pageMaps)
        CheckInvariants(read);
    return 0;
}
