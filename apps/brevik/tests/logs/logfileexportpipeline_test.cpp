// The CSV export's frame rows formatted ahead on helper threads: the file holds byte for byte
// what one row writer on the caller's thread writes, on a log whose frames change parameters,
// leave some out, hold texts with quotes and line ends, pauses and bookmarks, over many blocks;
// rows asked out of order, a cancelled export followed by a whole one, and a log that grows
// after the table was made all give the single writer's rows.
#include <algorithm>

#include "brevik/logs/csvexportfile.h"
#include "brevik/logs/logfileexportgridtable.h"
#include "brevik/logs/logfileexportrowpipeline.h"
#include "brevik/logs/logpidinfo.h"
#include "exporttestsupport.h"

namespace {

ObdiiPidValue TextValue(const char16_t *id, const wxString &english, const wxString &metric)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = 0;
    value.m_englishText = PString(english);
    value.m_metricText = PString(metric);
    return value;
}

} // namespace

class LogFileExportPipelineTest : public LogTest
{
protected:
    // Frames enough for many blocks. SAE.A in every frame; SAE.B missing in every third frame
    // and in a long stretch; SAE.C a text (quotes, line ends) every fifth frame; a lower-case
    // spelling now and then; frames without values; pauses and time jumps; bookmarks.
    static uint32_t BuildVariedLog()
    {
        CurrentLogFile::Clear();
        const uint64_t start = 1700000000000ull;
        CurrentLogFile::SetStartTime(start);
        SetLogPidInfo(u"SAE.A", u"Alpha", u"psi", u"kPa", 2);
        SetLogPidInfo(u"SAE.B", u"Beta", u"mph", u"km/h", 17);
        SetLogPidInfo(u"SAE.C", u"Gamma", u"F", u"C", -3);
        const uint32_t frames = 7 * LogFileExportRowPipeline::kBlockFrames + 123;
        uint64_t at = 0;
        for (uint32_t index = 0; index < frames; ++index) {
            at += index % 97 == 0 ? 3600000u : 50u;
            CurrentLogFile::BeginFrame(start + at);
            const auto stamp = static_cast<uint32_t>(at);
            if (index % 211 != 0) {
                CurrentLogFile::AddFramePidValue(Number(u"SAE.A", index * 0.125, index / 3.0, stamp));
                const bool gap = index % 3 == 0 || (index > 1500 && index < 2300);
                if (!gap)
                    CurrentLogFile::AddFramePidValue(Number(u"SAE.B", 1.0 / (index + 1), -index * 1e5, stamp + 1));
                if (index % 5 == 0)
                    CurrentLogFile::AddFramePidValue(TextValue(
                        u"SAE.C", wxString::Format(wxS("say \"%u\"\nnext"), index), wxS("m\r\nx")));
                else if (index % 7 == 0)
                    CurrentLogFile::AddFramePidValue(Number(u"SAE.C", -2.5 * index, 1e300, stamp + 2));
                if (index % 401 == 0)
                    CurrentLogFile::AddFramePidValue(Number(u"sae.b", 42, 43, stamp + 3));
            }
            if (index % 613 == 0)
                CurrentLogFile::MarkPauseFrame();
            CurrentLogFile::EndFrame();
        }
        for (uint32_t frame = 3; frame < frames; frame += 389)
            CurrentLogFile::AddBookmark(frame, wxString::Format(wxS("mark \"%u\""), frame));
        return frames;
    }

    // A table as the export dialog shapes it: every special row, every column checked.
    static void ShapeTable(LogFileExportGridTable &table, unsigned threads)
    {
        LogFileExportColumnArray columns;
        for (int32_t kind = 0; kind < kExportFrameColumnKindCount; ++kind) {
            LogFileExportColumn column;
            column.m_frameColumn = true;
            column.m_frameColumnKind = kind;
            column.m_key = GetExportFrameColumnName(kind);
            columns.push_back(column);
        }
        for (const char16_t *id : {u"SAE.A", u"SAE.B", u"SAE.C"}) {
            LogFileExportColumn column;
            FindLogPidInfo(id, column.m_pidInfo);
            for (int kind = 0; kind < 3; ++kind) {
                column.m_timestamp = kind == 0;
                column.m_english = kind == 1;
                columns.push_back(column);
            }
        }
        table.SetColumns(columns);
        table.AppendRows(kExportRowKindCount);
        PArrayUint32 kinds;
        for (uint32_t kind = 0; kind < kExportRowKindCount; ++kind)
            kinds.Add(kind);
        table.SetSpecialRowKinds(kinds);
        table.AppendCols(columns.size());
        PArrayUint32 selected;
        for (uint32_t column = 0; column < columns.size(); ++column)
            selected.Add(column);
        table.SetSelectedColumns(selected);
        table.SetFormatThreads(threads);
    }

    // The export's file of the table's rows; the progress may stop it.
    std::string Export(LogFileExportGridTable &table, const char *name,
                       const CsvRowProgress &progress = nullptr)
    {
        const std::string path = Path(name);
        const CsvExportResult result = WriteCsvExportRows(
            P(path), table.GetNumberRows(),
            [&table](int row, std::string &out) { table.AppendCsvRow(row, out); }, progress);
        if (result != CsvExportResult::kOk)
            return "result " + std::to_string(static_cast<int>(result));
        return ReadFileBytes(path);
    }
};

TEST_F(LogFileExportPipelineTest, HelperThreadsWriteTheSingleWritersBytes)
{
    const uint32_t frames = BuildVariedLog();
    LogFileExportGridTable single;
    ShapeTable(single, 0);
    const std::string expected = Export(single, "single.csv");
    ASSERT_GT(expected.size(), size_t(frames) * 100) << "a row per special row and frame";
    ASSERT_NE(expected.find("\"say \"\"5\"\"\r\nnext\","), std::string::npos);
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        LogFileExportGridTable table;
        ShapeTable(table, threads);
        EXPECT_TRUE(Export(table, "parallel.csv") == expected) << threads << " helper threads";
    }
}

TEST_F(LogFileExportPipelineTest, CancelledOutOfOrderAndGrownExportsStillWriteTheSingleWritersRows)
{
    const uint32_t frames = BuildVariedLog();
    LogFileExportGridTable single;
    ShapeTable(single, 0);
    const int rows = single.GetNumberRows();
    std::vector<std::string> expected(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        single.AppendCsvRow(row, expected[static_cast<size_t>(row)]);

    LogFileExportGridTable table;
    ShapeTable(table, 3);
    // Cancelled in the third block, then the whole export: the file is whole and the same.
    const int stopAt = kExportRowKindCount + 2 * LogFileExportRowPipeline::kBlockFrames + 17;
    EXPECT_EQ(Export(table, "cancelled.csv", [&](int row) { return row < stopAt; }), "result 3");
    EXPECT_FALSE(std::filesystem::exists(Path("cancelled.csv")));
    std::string whole;
    for (const std::string &row : expected)
        whole += row + "\r\n";
    EXPECT_TRUE(Export(table, "whole.csv") == whole);

    // Rows asked in jumps, backwards and twice, each as the single writer wrote it.
    const int block = static_cast<int>(LogFileExportRowPipeline::kBlockFrames);
    const int special = kExportRowKindCount;
    const std::vector<int> order = {special + 3 * block - 1, special + 3 * block,
                                    special + 3 * block + 1, special + 10,
                                    special + 11, special + 11, 0, rows - 1,
                                    special + block, special + block + 1, rows - 2, rows - 1};
    for (int row : order) {
        std::string text;
        table.AppendCsvRow(row, text);
        EXPECT_EQ(text, expected[static_cast<size_t>(row)]) << "row " << row;
    }

    // Frames recorded after the table was made are not its rows; its rows stay the same.
    CurrentLogFile::BeginFrame(1800000000000ull);
    CurrentLogFile::AddFramePidValue(Number(u"SAE.A", 1, 2, 3));
    CurrentLogFile::EndFrame();
    EXPECT_EQ(table.GetNumberRows(), rows);
    EXPECT_TRUE(Export(table, "after.csv") == whole) << frames << " frames";
}
