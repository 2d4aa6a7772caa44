#pragma once
// The CSV export's frame rows written straight into the file's bytes. A frame's values are read
// once per row under one hold of the log's lock into records kept from row to row; which value
// each column shows, and the precision it is printed with, are worked out again only when a
// frame's parameters differ from the previous frame's. Numbers are printed in C form by the
// standard library's locale-free conversions, so no cell allocates or takes a lock of its own.
// The preview grid prints its numbers with the same function, so the file and the preview agree.
#include <cstdint>
#include <string>
#include <vector>

#include "base/text/pstring.h"
#include "brevik/logs/logfileexportcolumn.h"
#include "obdii/pids/obdiipidvalue.h"

// A logged number as the export shows it: "%.*f" with the decimals (kept within 0 to 17), "%g"
// for negative decimals, "### NAN or INF ###" for a value that is no finite number.
void AppendExportNumber(std::string &out, double number, int32_t decimals);
// The decimals the log's information gives the parameter in that unit system; -1 when the log
// holds no information on it.
int32_t GetExportDecimals(const PString &uniqueId, bool english);

class LogFileExportRowWriter
{
public:
    // The columns in the order they are written; they must outlive the writer.
    explicit LogFileExportRowWriter(std::vector<const LogFileExportColumn *> columns);

    // Appends one field per column for the frame (not the row's end): the same texts as
    // LogFileExportGridTable::GetFrameText, quoted as the file holds them.
    void AppendFrame(uint32_t frame, std::string &out);

private:
    struct Column {
        const LogFileExportColumn *column = nullptr;
        PString uniqueId;
        // The index of the frame's value the column shows, -1 for none.
        int32_t slot = -1;
        int32_t decimals = -1;
    };

    // Reads the frame's values into m_values; their count.
    uint32_t ReadValues(uint32_t frame);
    bool SameParameters(uint32_t count) const;
    void MapColumns(uint32_t frame, uint32_t count);
    void AppendFrameColumn(uint32_t frame, bool exists, int32_t kind, std::string &out) const;
    void AppendValue(const Column &column, std::string &out) const;

    std::vector<Column> m_columns;
    std::vector<ObdiiPidValue> m_values;
    // The unique ids of the values the columns were mapped for, in the frame's order.
    std::vector<PString> m_mappedIds;
    bool m_mapped = false;
    ObdiiPidValue m_found;
    // The local time's offset from UTC when the writer was made: read once, not once a row.
    int64_t m_localOffsetMs = 0;
};
