// The map and table settings readers and their templates, headless: the bytes are a template
// document (or a layout box holding map_info or table_info); the template loader reads them from
// a file, the map and the table read their elements, and what they read is used the way the grid
// windows use it (every cell's text and colour, the axis labels, a sample, the column lookup,
// the descriptions) and written back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <tinyxml.h>
#include <unistd.h>

#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/dashtemplatefile.h"

namespace {

void ExerciseMap(TiXmlElement *holder)
{
    DashboardMap map;
    map.ReadXml(holder);
    const DashboardMapInfo &info = map.GetInfo();
    for (int r = 0; r < info.row_count; ++r) {
        for (int c = 0; c < info.column_count; ++c) {
            map.GetCellText(r, c);
            map.GetCellColour(r, c);
        }
        map.GetRowLabel(r);
    }
    for (int c = 0; c < info.column_count; ++c)
        map.GetColumnLabel(c);
    map.UpdateValues();
    map.GetDescription();
    map.GetPreferredSize();
    TiXmlElement written("map");
    map.WriteXml(&written);
    DashboardMap again;
    again.ReadXml(&written);
}

void ExerciseTable(TiXmlElement *holder)
{
    DashboardTable table;
    table.ReadXml(holder);
    for (int type = -1; type <= DashboardTable::kColumnSlots; ++type)
        table.FindGridColumn(type);
    table.GetDescription();
    table.GetRequiredPids();
    TiXmlElement written("table");
    table.WriteXml(&written);
    DashboardTable again;
    again.ReadXml(&written);
}

// One file for every input, removed at exit.
const std::string &InputPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/dashtemplates_fuzz.XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        std::atexit([] { std::remove(InputPath().c_str()); });
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = InputPath();
    if (FILE *file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const wxString name = wxString::FromUTF8(path.c_str());
    LoadDashboardTemplate(name, u"virtual_map_template", ExerciseMap);
    LoadDashboardTemplate(name, u"virtual_table_template", ExerciseTable);

    // The elements inside any root, as layouts and configurations hold them.
    const std::string text(reinterpret_cast<const char *>(data), size);
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error() || !document.RootElement())
        return 0;
    ExerciseMap(document.RootElement());
    ExerciseTable(document.RootElement());
    return 0;
}
