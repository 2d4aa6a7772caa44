#pragma once
// The CSV export's frame rows written straight into the file's bytes. A frame's values are read
// once per row under one hold of the log's lock into records kept from row to row; which value
// each column shows, and the precision it is printed with, are worked out again only when a
// frame's parameters differ from the previous frame's. Numbers are printed in C form by the
// standard library's locale-free conversions, so no cell allocates or takes a lock of its own.
// The preview grid prints its numbers with the same function, so the file and the preview agree.
#include <array>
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

// One field of a frame row as read from the log, before its text is made: the reading needs the
// log (and its lock), the text only the cell, so texts can be made on any thread.
struct LogFileExportCell {
    enum Kind : uint8_t { kEmpty, kUnsigned, kTimeOfDay, kNumber, kField };
    Kind kind = kEmpty;
    // kNumber: its decimals; kField: the length of its text.
    int32_t decimals = -1;
    // kNumber: number; kUnsigned, kTimeOfDay: integer; kField: integer is where its text (the
    // whole field as the file holds it) starts in the texts beside the cells.
    union {
        double number;
        uint64_t integer = 0;
    };
};

class LogFileExportRowWriter
{
public:
    // The columns in the order they are written; they must outlive the writer.
    explicit LogFileExportRowWriter(std::vector<const LogFileExportColumn *> columns);

    // Appends one field per column for the frame (not the row's end): the same texts as
    // LogFileExportGridTable::GetFrameText, quoted as the file holds them.
    void AppendFrame(uint32_t frame, std::string &out);
    size_t GetColumnCount() const { return m_columns.size(); }
    // The same row in two steps: the frame's cells read from the log into cells, one per
    // column ...
    // (the fields of text values appended to texts) ...
    void ReadFrame(uint32_t frame, LogFileExportCell *cells, std::string &texts);
    // ... and the fields of cells appended, without the log.
    static void AppendCells(const LogFileExportCell *cells, size_t count, const std::string &texts,
                            std::string &out);

private:
    struct Column {
        const LogFileExportColumn *column = nullptr;
        PString uniqueId;
        // The index of the frame's value the column shows, -1 for none.
        int32_t slot = -1;
        int32_t decimals = -1;
        // The column's kind, kept beside the slot: every row reads them.
        bool frameColumn = false;
        int32_t frameColumnKind = 0;
        bool timestamp = false;
        bool english = false;
    };

    // The frame's times the frame columns show, read under the log's lock with its values.
    struct FrameTimes {
        bool exists = false;
        uint64_t stamp = 0;
        uint64_t sinceStart = 0;
        uint64_t sincePrevious = 0;
    };

    // Reads the frame's values into m_values; their count.
    uint32_t ReadValues(uint32_t frame);
    bool SameParameters(uint32_t count) const;
    void MapColumns(uint32_t frame, uint32_t count);
    void ReadTimes(uint32_t frame, FrameTimes &times) const;
    void ReadFrameColumn(uint32_t frame, const FrameTimes &times, int32_t kind,
                         LogFileExportCell &cell) const;
    void ReadValue(const Column &entry, LogFileExportCell &cell, std::string &texts) const;

    std::vector<Column> m_columns;
    // Which frame columns are shown, by kind: only their times are read.
    std::array<bool, kExportFrameColumnKindCount> m_frameKinds{};
    std::vector<ObdiiPidValue> m_values;
    // The unique ids of the values the columns were mapped for, in the frame's order.
    std::vector<PString> m_mappedIds;
    bool m_mapped = false;
    ObdiiPidValue m_found;
    std::vector<LogFileExportCell> m_cells;
    std::string m_texts;
    // The local time's offset from UTC when the writer was made: read once, not once a row.
    int64_t m_localOffsetMs = 0;
};
