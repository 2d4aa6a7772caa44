// The CSV export of the current log through the main window's Export command (10299): the
// worked example byte for byte, the special-row and frame texts of every kind of column, quoting,
// templates saved, loaded and refused, the default file name, and the export's bad paths and
// Cancel, each with real files in a temporary folder.
#include <wx/button.h>
#include <wx/datetime.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files/pfilememorybuffer.h"
#include "brevik/documents/statusdialogcontext.h"
#include "base/xml/pxmlpugixml.h"
#include "brevik/logs/csvexportfieldstyle.h"
#include "brevik/logs/csvexportfile.h"
#include "brevik/logs/logfileexportrowwriter.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/logs/csvexporttemplate.h"
#include "exporttestsupport.h"
#include "obdii/logfile/logfile.h"
#include "sizingexpectations.h"
#include "brevik/app/modaldialogtracker.h"

#include <wx/display.h>
#include "brevik/pages/maincommandids.h"

namespace {

// File-scope because the cancel query is a plain function, which can capture nothing. The test
// that raises the flag has to lower it again, or a later export that still asks this query would
// be cancelled too.
bool g_cancelExport = false;
// Answers the export's question whether to stop. The argument is ignored, so while the flag is up
// the first question already cancels, however far the export has come.
bool CancelExport(int64_t) { return g_cancelExport; }

// Builds a value that shows as text. No time stamp or number is set here, so a test using it can
// rely only on the two texts. A parameter whose two units are equal has a single value column, and
// that column shows the English text: the "m" given for SAE.NOTE below appears in no expected row.
ObdiiPidValue Text(const char16_t *id, const char16_t *english, const char16_t *metric)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = 0;
    value.m_englishText = english;
    value.m_metricText = metric;
    return value;
}

std::string HandwrittenTemplatePath()
{
    // The compiler names this file relative to the build folder, two levels above the shipped
    // data of the build tree.
    std::filesystem::path source(__FILE__);
    // An absolute __FILE__ is used as it is. A relative one is joined to the folder two levels up:
    // with a share folder /b/app/share and a source ../tests/x.cpp the result is
    // /b/../tests/x.cpp. The share path must not end in a slash, since parent_path() would then
    // spend its first step on removing that slash.
    if (source.is_relative())
        source = std::filesystem::path(BREVIK_SHARE_DIR).parent_path().parent_path() / source;
    // lexically_normal() folds the ".." by text alone, without asking the file system, so
    // /b/../tests/fixtures becomes /tests/fixtures.
    return (source.parent_path() / "fixtures" / "handwritten.csvet").lexically_normal().string();
}

// Built from the hand-written template's path, so the rule for finding the source folder stands in
// one place and the fixtures have to stay side by side.
std::string FixturePath(const char *name)
{
    return (std::filesystem::path(HandwrittenTemplatePath()).parent_path() / name).string();
}

// The bytes are decoded as UTF-8 and not in the current locale, so a temporary folder with
// non-ASCII letters in its name keeps its spelling.
PString PathText(const std::string &path)
{
    return PString(wxString::FromUTF8(path));
}

} // namespace

// The log under test is reached through static calls and so is shared by every test of the
// program. A test that fills it by hand clears it first, and it must do so before the dialog
// opens, because the dialog's columns come from what the log holds at that time.
class LogFileExportTest : public LogTest
{
protected:
    // The worked example: two frames of SAE.RPM and SAE.VSS, started at 14:02:11.000 local time.
    static void BuildExampleLog()
    {
        CurrentLogFile::Clear();
        // Local midnight moved to 14:02:11. GetValue() gives milliseconds since 1970 in UTC, while
        // the export prints local time, so starting from a local time yields the same 14:02:11 in
        // whatever zone the test runs.
        wxDateTime started = wxDateTime::Today();
        started.SetHour(14);
        started.SetMinute(2);
        started.SetSecond(11);
        const auto start = static_cast<uint64_t>(started.GetValue().GetValue());
        CurrentLogFile::SetStartTime(start);
        SetLogPidInfo(u"SAE.RPM", u"Engine RPM", u"rpm", u"rpm", 0);
        SetLogPidInfo(u"SAE.VSS", u"Vehicle Speed", u"mph", u"km/h", 0);
        // The offsets are milliseconds after the start, hence 14:02:11.037 and 14:02:11.287. RPM
        // uses one number for both unit systems. The 19.3 km/h has a fraction on purpose for the
        // precision 0 set above: it is expected as 19.
        const struct {
            uint64_t at;
            double rpm, mph, kmh;
        } frames[] = {{37, 812, 0, 0}, {287, 950, 12, 19.3}};
        for (const auto &f : frames) {
            // A frame takes its absolute time, but the values take their own time stamp relative
            // to the start, which is why start is added here and not in the two calls below.
            // Values belong between BeginFrame and EndFrame.
            CurrentLogFile::BeginFrame(start + f.at);
            CurrentLogFile::AddFramePidValue(Number(u"SAE.RPM", f.rpm, f.rpm, uint32_t(f.at)));
            CurrentLogFile::AddFramePidValue(Number(u"SAE.VSS", f.mph, f.kmh, uint32_t(f.at)));
            CurrentLogFile::EndFrame();
        }
    }
    // Opens the export dialog through the main window's command and drives it; the dialogs it
    // opens take the further answers.
    std::vector<std::string> WithExportDialog(std::function<void(LogFileExportDialog &)> drive,
                                              std::deque<ScriptedDialogs::Answer> nested = {})
    {
        // The export dialog itself is the first thing shown, so its driver goes in front of the
        // answers the caller listed. Those are then used up in the order in which the dialog opens
        // its choosers and message boxes.
        nested.push_front(Drive<LogFileExportDialog>(std::move(drive)));
        ScriptedDialogs dialogs(std::move(nested));
        Command(MainCommand::kExportId);
        // Left() counts answers nobody asked for, so a chooser or box that failed to appear is
        // caught here. The opposite case, a box for which the caller listed no answer, does not
        // fail this check.
        EXPECT_EQ(dialogs.Left(), 0u) << "every dialog was shown";
        // The texts of the message boxes, in the order shown. Questions such as the one about
        // replacing a file are among them.
        return dialogs.messages;
    }
};

TEST_F(LogFileExportTest, TheWorkedExampleIsWrittenByteForByte)
{
    BuildExampleLog();
    const std::string path = Path("example.csv");
    std::vector<std::string> preview;
    const auto boxes = WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            EXPECT_EQ(dialog.GetId(), 10296);
            EXPECT_EQ(dialog.GetTitle(), "Log File Export");
            EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList()),
                      (std::vector<std::string>{"PID", "Name", "Title", "Units", "Title and Units",
                                                "Name (Units)"}));
            // Nine columns: four for the frame, then a time stamp and one value column per
            // distinct unit. RPM has "rpm" in both systems and gives 1 + 1, VSS has mph and km/h
            // and gives 1 + 2.
            EXPECT_EQ(ItemTexts(dialog.GetParameterList()),
                      (std::vector<std::string>{"Frame Number", "Frame Time (h:m:s.ms)",
                                                "Frame Time (ms)", "Frame Time (delta)",
                                                "SAE.RPM.(timestamp)", "SAE.RPM.rpm",
                                                "SAE.VSS.(timestamp)", "SAE.VSS.mph",
                                                "SAE.VSS.km/h"}));
            EXPECT_EQ(ItemTexts(dialog.GetParameterList(), true).size(), 9u) << "all checked";
            CheckOnly(dialog.GetSpecialRowList(), {"PID", "Name", "Units"});
            CheckOnly(dialog.GetParameterList(),
                      {"Frame Number", "Frame Time (h:m:s.ms)", "Frame Time (ms)", "SAE.RPM.rpm",
                       "SAE.VSS.mph", "SAE.VSS.km/h"});
            // Copied while the dialog is still there, since the grid goes with it. The copy comes
            // after both CheckOnly calls, so it shows the same choice the export is about to
            // write.
            preview = GridRows(dialog.GetPreviewGrid());
            Click(&dialog, LogFileExportDialog::kExportId);
        },
        {ChooseFile(path), ScriptedDialogs::Reply(wxID_OK)});
    EXPECT_EQ(boxes, (std::vector<std::string>{"Exported 5 rows to:\n" + path +
                                               "\n\nHeader rows: 3, frames: 2."}));
    // The time of day's units are the day of its first time, so that an import knows the day.
    const std::string day = wxDateTime::Today().Format(wxS("%Y-%m-%d")).utf8_string();
    // In the special rows a frame column repeats its own label, except that the time of day gives
    // the date in the Units row. Both VSS columns carry the same id and name and are told apart by
    // their units. Each row ends with a comma before its CR LF.
    const std::string expected =
        "\"Frame Number\",\"Frame Time (h:m:s.ms)\",\"Frame Time (ms)\",\"SAE.RPM\",\"SAE.VSS\","
        "\"SAE.VSS\",\r\n"
        "\"Frame Number\",\"Frame Time (h:m:s.ms)\",\"Frame Time (ms)\",\"Engine RPM\","
        "\"Vehicle Speed\",\"Vehicle Speed\",\r\n"
        "\"Frame Number\",\"" + day + "\",\"Frame Time (ms)\",\"rpm\",\"mph\",\"km/h\","
        "\r\n"
        "\"0\",\"14:02:11.037\",\"37\",\"812\",\"0\",\"0\",\r\n"
        "\"1\",\"14:02:11.287\",\"287\",\"950\",\"12\",\"19\",\r\n";
    EXPECT_EQ(ReadFileBytes(path), expected);
    // The preview shows exactly the cells the file holds.
    ASSERT_EQ(preview.size(), 5u);
    // Index 3 is the first frame, after the header rows PID, Name and Units at 0 to 2.
    EXPECT_EQ(preview[3], "0|14:02:11.037|37|812|0|0");
    EXPECT_EQ(preview[4], "1|14:02:11.287|287|950|12|19");
}

TEST_F(LogFileExportTest, SpecialRowsAndFrameCellsOfEveryKindOfColumn)
{
    CurrentLogFile::Clear();
    // A fixed start would print a different time of day in each zone. The time of day column is
    // left unchecked below, so the expected rows hold everywhere.
    const uint64_t start = 1700000000000ull;
    CurrentLogFile::SetStartTime(start);
    // A units text holding ".", a unique id without ".", units equal but for case, a parameter
    // the log knows nothing of, and a text value with a quote and a line feed.
    SetLogPidInfo(u"SAE.MAF", u"Air Flow", u"lb.min", u"g/s", 2);
    // An id without "." has nothing to cut off, so its Title row is expected to show the whole id,
    // BOOST, where SAE.MAF gives MAF.
    SetLogPidInfo(u"BOOST", u"Boost", u"psi", u"kPa", 1);
    SetLogPidInfo(u"SAE.MAP", u"Manifold", u"kPa", u"KPA", 0);
    SetLogPidInfo(u"SAE.NOTE", u"Note", u"", u"", 0);
    CurrentLogFile::BeginFrame(start + 10);
    CurrentLogFile::AddFramePidValue(Number(u"SAE.MAF", 1.5, 11.25, 10));
    CurrentLogFile::AddFramePidValue(Number(u"SAE.MAP", 101, 101, 10));
    CurrentLogFile::EndFrame();
    // More than 2^31 ms after the start: the millisecond columns stay unsigned.
    CurrentLogFile::BeginFrame(start + 3000000000ull);
    // 4000000000 lies above 2^31 - 1 but below 2^32, so it fits the unsigned time stamp and would
    // turn negative if any step on the way to the text used a signed 32-bit number.
    CurrentLogFile::AddFramePidValue(Number(u"SAE.MAF", 2, 15, 4000000000u));
    CurrentLogFile::AddFramePidValue(Number(u"BOOST", 7.25, 50, 20));
    CurrentLogFile::AddFramePidValue(Number(u"SAE.MAP", 99, 99, 20));
    CurrentLogFile::AddFramePidValue(Number(u"X.UNKNOWN", 3, 4, 30));
    CurrentLogFile::AddFramePidValue(Text(u"SAE.NOTE", u"a\"b\nc", u"m"));
    CurrentLogFile::EndFrame();

    const std::string path = Path("kinds.csv");
    WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            // MAP is expected before BOOST although the second frame adds BOOST first: MAF and MAP
            // were already in the first frame, and the parameters new to the second follow them.
            // "kPa" and "KPA" make one column, spelled as the English units are.
            EXPECT_EQ(ItemTexts(dialog.GetParameterList()),
                      (std::vector<std::string>{
                          "Frame Number", "Frame Time (h:m:s.ms)", "Frame Time (ms)",
                          "Frame Time (delta)", "SAE.MAF.(timestamp)", "SAE.MAF.lb.min",
                          "SAE.MAF.g/s", "SAE.MAP.(timestamp)", "SAE.MAP.kPa",
                          "BOOST.(timestamp)", "BOOST.psi", "BOOST.kPa", "X.UNKNOWN.(timestamp)",
                          "X.UNKNOWN.", "SAE.NOTE.(timestamp)", "SAE.NOTE."}))
                << "the last frame's parameters in its order; one column for units equal but "
                   "for case";
            // The special rows are not touched, so the dialog's initial choice applies: five of
            // the six are checked, all but Name (Units). That makes frame 0 the sixth row of the
            // preview.
            CheckOnly(dialog.GetParameterList(),
                      {"Frame Number", "Frame Time (ms)", "Frame Time (delta)",
                       "SAE.MAF.(timestamp)", "SAE.MAF.lb.min", "SAE.MAP.kPa", "BOOST.psi",
                       "X.UNKNOWN.", "SAE.NOTE."});
            const std::vector<std::string> rows = GridRows(dialog.GetPreviewGrid());
            // Name is the long name and stays empty for X.UNKNOWN, of which the log has no
            // information. Title is the id after its ".". Title and Units joins the two with a
            // space even when the units are empty, which leaves the trailing space in "UNKNOWN "
            // and "NOTE ". The delta of the second frame is 3000000000 - 10 = 2999999990, and 7.25
            // with one decimal rounds to the even 7.2.
            const std::vector<std::string> expected = {
                "Frame Number|Frame Time (ms)|Frame Time (delta)|SAE.MAF|SAE.MAF|SAE.MAP|BOOST|"
                "X.UNKNOWN|SAE.NOTE",
                "Frame Number|Frame Time (ms)|Frame Time (delta)|Air Flow|Air Flow|Manifold|Boost|"
                "|Note",
                "Frame Number|Frame Time (ms)|Frame Time (delta)|MAF|MAF|MAP|BOOST|UNKNOWN|NOTE",
                "Frame Number|Frame Time (ms)|Frame Time (delta)|(timestamp)|lb.min|kPa|psi||",
                "Frame Number|Frame Time (ms)|Frame Time (delta)|MAF (timestamp)|MAF lb.min|"
                "MAP kPa|BOOST psi|UNKNOWN |NOTE ",
                // Frame 0 lacks BOOST, X.UNKNOWN and SAE.NOTE: empty cells.
                "0|10|10|10|1.50|101|||",
                "1|3000000000|2999999990|4000000000|2.00|99|7.2|3|a\"b\nc",
            };
            EXPECT_EQ(rows, expected);
            Click(&dialog, LogFileExportDialog::kExportId);
        },
        {ChooseFile(path)});
    const std::string csv = ReadFileBytes(path);
    // The same cells as in the preview, now in file form: the quote inside the note is doubled and
    // its line feed becomes CR LF, both within the field's own quotes. A reader must therefore not
    // split the file at line ends alone.
    EXPECT_NE(csv.find("\"1\",\"3000000000\",\"2999999990\",\"4000000000\",\"2.00\",\"99\",\"7.2\","
                       "\"3\",\"a\"\"b\r\nc\",\r\n"),
              std::string::npos)
        << csv;
    EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
}

// The file is written a frame row at a time; it must hold exactly the preview's cells, also when
// the frames give their parameters in another order, leave some out, repeat one or spell one in
// another case, and for the numbers that format differently.
TEST_F(LogFileExportTest, TheFileHoldsExactlyThePreviewsCellsWhateverTheFramesHold)
{
    CurrentLogFile::Clear();
    const uint64_t start = 1700000000000ull;
    CurrentLogFile::SetStartTime(start);
    // The last argument is the number of decimals. Three cases are covered: an ordinary 2, a 20
    // that is cut to 17, and a -3 that counts as none.
    SetLogPidInfo(u"SAE.A", u"Alpha", u"psi", u"kPa", 2);
    SetLogPidInfo(u"SAE.B", u"Beta", u"mph", u"km/h", 20);
    SetLogPidInfo(u"SAE.C", u"Gamma", u"F", u"C", -3);
    const double nan = std::nan("");
    // Neither NaN nor infinity has a decimal form; both are written as a fixed text, which passes
    // through the preview and the file like any other cell.
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<ObdiiPidValue>> frames = {
        {Number(u"SAE.A", 0.125, 0.375, 1), Number(u"SAE.B", 1.0 / 3, -0.0, 2)},
        // Swapped, then one left out, then none at all.
        {Number(u"SAE.B", 2.5, 1e20, 3), Number(u"SAE.A", nan, inf, 4)},
        {Number(u"SAE.A", -1.5, 7.25, 5)},
        {},
        // A lower-case spelling first, which the log has no information on.
        {Number(u"sae.a", 1234567, 0.00001, 6), Number(u"SAE.A", 9, 9, 7)},
        // The same id twice.
        {Number(u"SAE.B", 1, 2, 8), Number(u"SAE.B", 3, 4, 9), Text(u"SAE.C", u"q\"x\ny", u"m")},
        {Number(u"SAE.A", 1, 2, 10), Number(u"SAE.B", 3, 4, 11), Number(u"SAE.C", 2.5, 3.5, 12),
         Number(u"X.NONE", 1234567, 0.0001, 13)},
    };
    uint64_t at = 0;
    for (const auto &values : frames) {
        // The time grows by 3000000000 ms a frame, so the second frame, at 6000000000, is already
        // past 2^32 and the frame time column needs more than 32 bits. The delta stays at
        // 3000000000. The values' own time stamps are small unrelated numbers that tell the cells
        // apart.
        at += 3000000000ull;
        CurrentLogFile::BeginFrame(start + at);
        for (const ObdiiPidValue &value : values)
            CurrentLogFile::AddFramePidValue(value);
        CurrentLogFile::EndFrame();
    }

    const std::string path = Path("rows.csv");
    std::string expected;
    WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            // Two special rows, so frame n stands in grid row 2 + n. The parameters keep their
            // initial state with every column checked, which the column numbers below count on.
            CheckOnly(dialog.GetSpecialRowList(), {"PID", "Title and Units"});
            wxGrid *grid = dialog.GetPreviewGrid();
            for (int row = 0; row < grid->GetNumberRows(); ++row) {
                // The expected file is put together from the grid, cell by cell, with the export's
                // own field function. The comparison thus tests that both paths find the same
                // cells; the form of a single field has its own test further down.
                for (int column = 0; column < grid->GetNumberCols(); ++column)
                    AppendCsvField(expected, grid->GetCellValue(row, column));
                expected += "\r\n";
            }
            EXPECT_EQ(grid->GetNumberRows(), static_cast<int>(2 + frames.size()));
            // The last frame: X.NONE has no information (one column for its equal units).
            EXPECT_EQ(grid->GetCellValue(2 + 6, 14), "1.23457e+06") << "no information: %g";
            // 2.5 without decimals is a tie and goes to the even 2, while 3.5 in the next column
            // goes to 4. The general form used for unknown parameters would have left 2.5 as it
            // is, so the log's negative precision must not reach the number function unchanged.
            EXPECT_EQ(grid->GetCellValue(2 + 6, 11), "2") << "a negative precision prints none";
            EXPECT_EQ(grid->GetCellValue(2 + 6, 12), "4");
            EXPECT_EQ(grid->GetCellValue(2 + 0, 8), "0.33333333333333331") << "17 decimals at most";
            Click(&dialog, LogFileExportDialog::kExportId);
        },
        {ChooseFile(path)});
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(LogFileExportNumberTest, NumbersPrintInCFormWithTheParametersPrecision)
{
    // 0.125, 0.375, 7.25 and 2.5 are exact in binary, so they are true ties and round to the even
    // digit: 0.12, 0.38, 7.2, 2. A third with 20 decimals stops after 17. With -1 the general form
    // with six significant digits applies: 100000 and 0.0001 stay plain, 1234567 and 0.00001 get
    // an exponent. A negative zero keeps its sign.
    const struct {
        double number;
        int32_t decimals;
        const char *text;
    } cases[] = {
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {7.25, 1, "7.2"},
        {2.5, 0, "2"},
        {-0.0, 1, "-0.0"},
        {1.0 / 3, 20, "0.33333333333333331"},
        {1e20, 2, "100000000000000000000.00"},
        {1234567, -1, "1.23457e+06"},
        {100000, -1, "100000"},
        {0.0001, -1, "0.0001"},
        {0.00001, -1, "1e-05"},
        {-1.5, -1, "-1.5"},
        {std::nan(""), 2, "### NAN or INF ###"},
        {-std::numeric_limits<double>::infinity(), -1, "### NAN or INF ###"},
    };
    for (const auto &item : cases) {
        // Fresh for each case, because the function appends and would otherwise carry the previous
        // number along.
        std::string out;
        AppendExportNumber(out, item.number, item.decimals);
        EXPECT_EQ(out, item.text) << item.number << " " << item.decimals;
    }
}

// A language with a decimal comma sets the C library's number locale; the export still prints
// '.', as every reader of the file expects.
TEST(LogFileExportNumberTest, ADecimalCommaLocaleDoesNotReachTheNumbers)
{
    // A null locale only asks for the current name. It is copied into a string because the next
    // setlocale() may overwrite the buffer the pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // On failure setlocale() returns null and changes nothing, so skipping here needs no
    // restoring.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    std::string fixed;
    std::string general;
    AppendExportNumber(fixed, 1.5, 2);
    AppendExportNumber(general, 0.25, -1);
    // Put back before the checks, since the locale belongs to the whole process and would
    // otherwise reach the tests that follow. Under the German locale a plain printf would have
    // produced "1,50" and "0,25".
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(fixed, "1.50");
    EXPECT_EQ(general, "0.25");
}

TEST_F(LogFileExportTest, EmptyLogsAndEmptyChoicesGiveThePartsLines)
{
    CurrentLogFile::Clear();
    const std::string empty = Path("empty.csv");
    const std::string nothing = Path("nothing.csv");
    // The dialog stays open after an export, so one opening makes two files. Its answers alternate
    // between a chooser and the box that reports the result.
    WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            EXPECT_EQ(ItemTexts(dialog.GetParameterList()).size(), 4u) << "frame columns only";
            CheckOnly(dialog.GetSpecialRowList(), {"PID", "Units"});
            Click(&dialog, LogFileExportDialog::kExportId);
            // No column checked: every row an empty line.
            Click(&dialog, 10301);
            EXPECT_EQ(dialog.GetPreviewGrid()->GetNumberCols(), 0);
            Click(&dialog, LogFileExportDialog::kExportId);
        },
        {ChooseFile(empty), ScriptedDialogs::Reply(wxID_OK), ChooseFile(nothing),
         ScriptedDialogs::Reply(wxID_OK)});
    // With no frame there is no first time to take a date from, so the time of day column shows
    // its label in the Units row too. The log with frames in the worked example has the date
    // there.
    EXPECT_EQ(ReadFileBytes(empty),
              "\"Frame Number\",\"Frame Time (h:m:s.ms)\",\"Frame Time (ms)\",\"Frame Time (delta)\",\r\n"
              "\"Frame Number\",\"Frame Time (h:m:s.ms)\",\"Frame Time (ms)\",\"Frame Time (delta)\",\r\n");
    // Two special rows without any column: each is just its line end, with no quotes and no comma.
    EXPECT_EQ(ReadFileBytes(nothing), "\r\n\r\n");

    // Frames without special rows start at frame 0; Select All leaves the special rows alone.
    RecordLog(3);
    const std::string frames = Path("frames.csv");
    WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            // The driver unchecks all special rows first, so an unchanged empty list after the two
            // clicks shows that button 10300 did not check them again.
            CheckOnly(dialog.GetSpecialRowList(), {});
            Click(&dialog, 10301);
            Click(&dialog, 10300);
            EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList(), true).size(), 0u);
            CheckOnly(dialog.GetParameterList(), {"Frame Number"});
            Click(&dialog, LogFileExportDialog::kExportId);
        },
        {ChooseFile(frames)});
    // No header at all, and the comma after the last field is written even when a row has one
    // field.
    EXPECT_EQ(ReadFileBytes(frames), "\"0\",\r\n\"1\",\r\n\"2\",\r\n");
}

TEST_F(LogFileExportTest, TheDefaultNameIsTheLogsOwnAndTheFolderIsRemembered)
{
    OpenFleetWithVehicle();
    RecordLog(3);
    const std::string folder = Path("logs");
    std::filesystem::create_directories(folder);
    const std::string log = folder + "/drive.lgf";
    ASSERT_TRUE(Controller().SaveLogFile(P(log)));
    // Emptied so that the first chooser has no stored folder to offer. The settings may hold one
    // from an earlier export.
    Settings().SetDefaultExportDirectory(u"");
    std::string proposed;
    std::string shownFolder;
    const std::string out = Path("out") + "/drive.csv";
    // The folder has to exist before the export, which creates no folders and answers a path in a
    // missing one with an error box.
    std::filesystem::create_directories(Path("out"));
    // Besides giving the path, this answer notes the file name and the folder the chooser came up
    // with; the checks below read them after the dialog has closed.
    WithExportDialog([&](LogFileExportDialog &dialog) { Click(&dialog, LogFileExportDialog::kExportId); },
                     {ChooseFile(out, &proposed, &shownFolder)});
    EXPECT_EQ(proposed, "drive.csv") << "the base name, not the path made safe";
    EXPECT_EQ(shownFolder, wxGetHomeDir().utf8_string()) << "no folder stored yet: home";
    // An export remembers the folder of the file that was chosen, not the one the chooser opened
    // in. The second export further down then starts from it.
    EXPECT_EQ(Settings().GetDefaultExportDirectory().ToWxString().utf8_string(), Path("out"));

    // A log stored in the database proposes its stored name; the stored folder is offered.
    ASSERT_TRUE(Controller().SaveLogFileToDatabase(-1, u"Morning drive", -1));
    // An empty path cancels the chooser. Nothing is written, but the name and folder it proposed
    // are still noted, which is all this step needs.
    WithExportDialog([&](LogFileExportDialog &dialog) { Click(&dialog, LogFileExportDialog::kExportId); },
                     {ChooseFile("", &proposed, &shownFolder)});
    EXPECT_EQ(proposed, "Morning drive.csv");
    EXPECT_EQ(shownFolder, Path("out"));
    // A new log has neither a file nor a stored name, so the default name falls back to empty.
    ASSERT_TRUE(frame->NewLogFile());
    EXPECT_EQ(LogFileExportDialog::GetDefaultExportName(), "");
}

TEST_F(LogFileExportTest, AFailedOrCancelledExportKeepsTheOldFileAndLeavesNoPartOne)
{
    RecordLog(50);
    const std::string keep = Path("keep.csv");
    WriteFileBytes(keep, "old contents");
    const std::string folder = Path("a folder");
    std::filesystem::create_directories(folder);
    // Taken after keep.csv and the folder were made, so an equal list later means that a failed
    // export left no extra file behind. The member needs this-> because the local string above
    // hides it.
    const std::vector<std::string> names = FolderNames(this->folder.Path());
    // A folder for a path, and a folder that does not exist.
    for (const std::string &target : {folder, Path("missing") + "/out.csv"}) {
        SCOPED_TRACE(target);
        const auto boxes = WithExportDialog(
            [&](LogFileExportDialog &dialog) { Click(&dialog, LogFileExportDialog::kExportId); },
            {ChooseFile(target), ScriptedDialogs::Reply(wxID_OK)});
        EXPECT_EQ(boxes, (std::vector<std::string>{"Failed to open output file!"}));
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(FolderNames(this->folder.Path()), names);
    }
    // Cancel in the status dialog during the export: the old file stays as it was.
    StatusDialogContext::SetCancelQuery(&CancelExport);
    g_cancelExport = true;
    // ExportToPath() takes the path directly, so no chooser opens and no answers are listed. A
    // cancelled export shows no message box either; it reports itself by its result and a line in
    // the log window.
    const auto boxes = WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            EXPECT_EQ(dialog.ExportToPath(wxString::FromUTF8(keep)), CsvExportResult::kCancelled);
        });
    g_cancelExport = false;
    StatusDialogContext::SetCancelQuery(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadFileBytes(keep), "old contents");
    EXPECT_EQ(FolderNames(this->folder.Path()), names);
    EXPECT_TRUE(HasLine("Export cancelled."));
    // Confirmed over the old file, it is rewritten whole.
    WithExportDialog([&](LogFileExportDialog &dialog) { Click(&dialog, LogFileExportDialog::kExportId); },
                     {ChooseFile(keep)});
    const std::string written = ReadFileBytes(keep);
    // The first sixteen characters are the whole first field, its comma and the quote that opens
    // the second. They show that the export starts at the top of the file and left none of the old
    // text in front.
    EXPECT_EQ(written.compare(0, 16, "\"Frame Number\",\""), 0) << written.substr(0, 40);
    // Five special rows are checked in a fresh dialog and the log has fifty frames, so 55 line
    // feeds. Old contents kept at the end or a row missing would change the count or the start.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 5 + 50);
}

TEST_F(LogFileExportTest, TheExportDispatchesEventsAndTheStatusDialogsCancelStopsIt)
{
    RecordLog(20);
    // The dialog is made beforehand so that the test holds a pointer to it and can press its
    // button while the export is running.
    frame->CreateStatusDialog();
    StatusDialog *status = frame->GetStatusDialog();
    ASSERT_NE(status, nullptr);
    const std::string path = Path("cancelled.csv");
    bool pressed = false;
    // Runs only when the export hands the toolkit its pending events.
    frame->CallAfter([&] {
        // The queued call could also run at another moment, such as while the export dialog opens.
        // Noting whether the button is shown ties the click to a time when cancelling was on
        // offer.
        pressed = status->GetCancelButton()->IsShown();
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(status->GetCancelButton());
        // The click is given to the button as an event, and being a command event it travels up to
        // the status dialog if the button does not handle it. No mouse or focus is involved.
        status->GetCancelButton()->ProcessWindowEvent(cancel);
    });
    // Starts as the result that would fail the check, so a driver that never ran cannot pass for a
    // cancelled export.
    CsvExportResult result = CsvExportResult::kOk;
    WithExportDialog([&](LogFileExportDialog &dialog) {
        result = dialog.ExportToPath(wxString::FromUTF8(path));
    });
    EXPECT_TRUE(pressed) << "the status dialog offered Cancel";
    EXPECT_EQ(result, CsvExportResult::kCancelled);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The cancelled export must also leave the status dialog as it found it, with no scope still
    // open.
    EXPECT_EQ(status->GetScopeCount(), 0u);
}

TEST_F(LogFileExportTest, TemplatesSaveLoadAndRefuseWhatIsNoTemplate)
{
    BuildExampleLog();
    const std::string saved = Path("choice.csvet");
    const std::string empty = Path("empty.csvet");
    const std::vector<std::string> rows = {"Name", "Title and Units"};
    const std::vector<std::string> columns = {"Frame Time (ms)", "SAE.VSS.(timestamp)",
                                              "SAE.VSS.km/h"};
    // The five choosers answer in this order: save the choice, save the empty one, load the
    // choice, cancel a load, load the empty one.
    WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            CheckOnly(dialog.GetSpecialRowList(), rows);
            CheckOnly(dialog.GetParameterList(), columns);
            Click(&dialog, LogFileExportDialog::kSaveTemplateId);
            Click(&dialog, 10301);
            // Rows and columns are cleared before the second save, so the second file is a valid
            // template with two empty lists.
            CheckOnly(dialog.GetSpecialRowList(), {});
            Click(&dialog, LogFileExportDialog::kSaveTemplateId);
            EXPECT_EQ(dialog.GetPreviewGrid()->GetNumberCols(), 0);
            Click(&dialog, LogFileExportDialog::kLoadTemplateId);
            EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList(), true), rows);
            EXPECT_EQ(ItemTexts(dialog.GetParameterList(), true), columns);
            EXPECT_EQ(GridRows(dialog.GetPreviewGrid())[0],
                      "Frame Time (ms)|Vehicle Speed|Vehicle Speed") << "the preview was rebuilt";
            // Cancelling the chooser changes nothing.
            Click(&dialog, LogFileExportDialog::kLoadTemplateId);
            EXPECT_EQ(ItemTexts(dialog.GetParameterList(), true), columns);
            Click(&dialog, LogFileExportDialog::kLoadTemplateId);
            // Loading replaces the current choice and does not add to it: a template that names
            // nothing unchecks everything.
            EXPECT_TRUE(ItemTexts(dialog.GetSpecialRowList(), true).empty());
            EXPECT_TRUE(ItemTexts(dialog.GetParameterList(), true).empty());
        },
        {ChooseFile(saved), ChooseFile(empty), ChooseFile(saved), ChooseFile(""),
         ChooseFile(empty)});
    // Saved through the enciphered container: not readable as plain text.
    EXPECT_EQ(ReadFileBytes(saved).find("log_file_csv_export_template"), std::string::npos);
    CsvExportTemplate read;
    ASSERT_TRUE(LoadCsvExportTemplate(P(saved), read));
    ASSERT_EQ(read.specialRows.size(), 2u);
    EXPECT_EQ(read.specialRows[1], PString(u"Title and Units")) << "keys, not translated texts";
    ASSERT_EQ(read.columns.size(), 3u);
    EXPECT_EQ(read.columns[1], PString(u"SAE.VSS.(timestamp)"));
    // Read into the object that still holds two rows and three columns. Coming out empty shows
    // that loading clears what was there before.
    ASSERT_TRUE(LoadCsvExportTemplate(P(empty), read));
    EXPECT_TRUE(read.specialRows.empty());
    EXPECT_TRUE(read.columns.empty());

    // The hand-written plain template: its absent PID checks nothing and says nothing.
    const std::string bad = Path("bad.csvet");
    struct Case {
        const char *what;
        std::string text;
    };
    // Five reasons to refuse: XML that ends too early, a revision that is not 1, a missing
    // revision, another root element and no content. The revision 2 file names a real row, so
    // accepting it would show in the list.
    const Case refused[] = {
        {"malformed", "<log_file_csv_export_template revision=\"1\"><special_rows>"},
        {"revision 2", "<log_file_csv_export_template revision=\"2\"><special_rows><item>PID"
                       "</item></special_rows></log_file_csv_export_template>"},
        {"no revision", "<log_file_csv_export_template><special_rows/></log_file_csv_export_template>"},
        {"other root", "<log_file_csv_import_template revision=\"1\"/>"},
        {"empty file", ""},
    };
    WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            Click(&dialog, LogFileExportDialog::kLoadTemplateId);
            EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList(), true),
                      (std::vector<std::string>{"PID", "Units"}));
            EXPECT_EQ(ItemTexts(dialog.GetParameterList(), true),
                      (std::vector<std::string>{"Frame Number", "SAE.VSS.km/h"}));
            for (const Case &item : refused) {
                SCOPED_TRACE(item.what);
                WriteFileBytes(bad, item.text);
                std::vector<std::string> boxes;
                {
                    // A set of answers of its own for this one click, inside a driver that is
                    // itself an answer of the outer set. The inner block ends it before the next
                    // case starts, so the messages are copied out first.
                    ScriptedDialogs answers({ChooseFile(bad), ScriptedDialogs::Reply(wxID_OK)});
                    Click(&dialog, LogFileExportDialog::kLoadTemplateId);
                    boxes = answers.messages;
                }
                EXPECT_EQ(boxes, (std::vector<std::string>{"Error loading log file export template!"}));
                EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList(), true),
                          (std::vector<std::string>{"PID", "Units"}))
                    << "both lists as they were";
                // The hand-written template left two parameters checked. Together with the row
                // check this shows that a file is judged before the lists are touched.
                EXPECT_EQ(ItemTexts(dialog.GetParameterList(), true).size(), 2u);
            }
            // Keys match exactly: lower-case keys check nothing.
            WriteFileBytes(bad, "<log_file_csv_export_template revision=\"1\"><special_rows>"
                                "<item>units</item><row>PID</row></special_rows><parameter_list>"
                                "<item>frame number</item><item>SAE.RPM.rpm</item>"
                                "</parameter_list></log_file_csv_export_template>");
            {
                ScriptedDialogs answers({ChooseFile(bad)});
                Click(&dialog, LogFileExportDialog::kLoadTemplateId);
                // Keys the log does not offer are passed over in silence. A template made with one
                // vehicle thus loads with another.
                EXPECT_TRUE(answers.messages.empty());
            }
            EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList(), true),
                      (std::vector<std::string>{"PID"})) << "any element name in the list";
            EXPECT_EQ(ItemTexts(dialog.GetParameterList(), true),
                      (std::vector<std::string>{"SAE.RPM.rpm"}));
            // A file that cannot be saved: the error box.
            ScriptedDialogs answers({ChooseFile(Path("missing") + "/x.csvet"),
                                     ScriptedDialogs::Reply(wxID_OK)});
            Click(&dialog, LogFileExportDialog::kSaveTemplateId);
            EXPECT_EQ(answers.messages,
                      (std::vector<std::string>{"Error saving log file export template!"}));
        },
        {ChooseFile(HandwrittenTemplatePath())});
}

TEST(CsvExportFileTest, FieldsAreQuotedWithQuotesDoubledAndLineFeedsAsCrLf)
{
    // A line end already written as CR LF must stay one and not become CR CR LF. UTF-8 letters go
    // through byte by byte, a comma is covered by the quotes, and an empty text still gives a
    // quoted field.
    const struct {
        const char *text;
        const char *field;
    } cases[] = {
        {"", "\"\","},
        {"a\"b", "\"a\"\"b\","},
        {"x\ny", "\"x\r\ny\","},
        {"x\r\ny", "\"x\r\ny\","},
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\","},
        {"a,b", "\"a,b\","},
    };
    for (const auto &item : cases) {
        std::string out;
        AppendCsvField(out, wxString::FromUTF8(item.text));
        EXPECT_EQ(out, item.field) << item.text;
    }
}

TEST_F(LogFileExportTest, CloseAndExportStandInTheDesktopsOrderAtTheRight)
{
    RecordLog(3);
    // Set at the end of the driver and checked after it. Without it the test would pass if the
    // dialog never opened, as none of the checks inside would run.
    bool checked = false;
    WithExportDialog([&](LogFileExportDialog &dialog) {
        // The driver shows the window itself and lets events and idle work run, because positions
        // can be compared only once the layout has been carried out.
        dialog.Show();
        ProcessEventsAndIdle();
        EXPECT_TRUE(sizing::CancelStandsBeforeAffirmative(&dialog, LogFileExportDialog::kExportId));
        EXPECT_TRUE(sizing::InButtonRowAtTheRight(&dialog, LogFileExportDialog::kExportId));
        // The template buttons stay on the left of the same row.
        EXPECT_TRUE(sizing::StandLeftToRight(&dialog, {LogFileExportDialog::kLoadTemplateId,
                                                       wxID_CANCEL}));
        dialog.Hide();
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(LogFileExportTest, TheListsShowTheirRowsAndAnswerDownUpAndSpace)
{
    RecordLog(3);
    bool checked = false;
    WithExportDialog([&](LogFileExportDialog &dialog) {
        dialog.Show();
        ProcessEventsAndIdle();
        wxCheckListBox *rows = dialog.GetSpecialRowList();
        // Every special row in view: the last row's text starts above the list's bottom.
        const int bottom = rows->HitTest(wxPoint(5, rows->GetClientSize().y - 3));
        // Just above the bottom edge there is either blank space, reported as wxNOT_FOUND, or the
        // last row. Any other row there means that some are scrolled out of view.
        EXPECT_TRUE(bottom == wxNOT_FOUND || bottom == static_cast<int>(rows->GetCount()) - 1)
            << bottom;
        EXPECT_EQ(rows->HitTest(wxPoint(5, 3)), 0);
        wxCheckListBox *parameters = dialog.GetParameterList();
        // Room for at least six rows, each counted as the height of a character plus four pixels.
        EXPECT_GE(parameters->GetClientSize().y, 6 * (parameters->GetCharHeight() + 4));

        // The event goes straight to the list's handlers without a real key press, so the native
        // control does not act on it. What changes afterwards comes from the key handling of the
        // program.
        auto press = [](wxCheckListBox *list, int key) {
            wxKeyEvent event(wxEVT_KEY_DOWN);
            event.m_keyCode = key;
            event.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(event);
        };
        const int columns = dialog.GetPreviewGrid()->GetNumberCols();
        parameters->SetSelection(0);
        press(parameters, WXK_DOWN);
        EXPECT_EQ(parameters->GetSelection(), 1);
        press(parameters, WXK_UP);
        // The second Up is pressed on the first row already: the selection must neither wrap to
        // the last row nor become none.
        press(parameters, WXK_UP);
        EXPECT_EQ(parameters->GetSelection(), 0) << "stays on the first row";
        ASSERT_TRUE(parameters->IsChecked(0));
        press(parameters, WXK_SPACE);
        EXPECT_FALSE(parameters->IsChecked(0));
        // The preview follows the check box at once. The comparison is with the count taken before
        // the keys, so it does not depend on how many columns the recorded log offers.
        EXPECT_EQ(dialog.GetPreviewGrid()->GetNumberCols(), columns - 1) << "as a click would";
        press(parameters, WXK_SPACE);
        EXPECT_TRUE(parameters->IsChecked(0));
        EXPECT_EQ(dialog.GetPreviewGrid()->GetNumberCols(), columns);
        EXPECT_EQ(sizing::CutTexts(&dialog), std::vector<std::string>{});
        dialog.Hide();
        checked = true;
    });
    EXPECT_TRUE(checked);
}

// Names typed without an extension get their chooser's, so the program's own choosers list what
// it saved; a chooser of templates opens where templates were last saved.
TEST_F(LogFileExportTest, TypedNamesGetTheirExtensionAndTheTemplateChooserOpensWhereTheLastOneWent)
{
    BuildExampleLog();
    const std::string templates = Path("templates of mine");
    const std::string out = Path("exports");
    std::filesystem::create_directories(templates);
    std::filesystem::create_directories(out);
    std::string shownFolder;
    // Three choosers: the save names the folder, the load is cancelled and serves just to note the
    // folder it opened in, and the export goes elsewhere.
    WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            Click(&dialog, LogFileExportDialog::kSaveTemplateId);
            Click(&dialog, LogFileExportDialog::kLoadTemplateId);
            Click(&dialog, LogFileExportDialog::kExportId);
        },
        {ChooseFile(templates + "/choice"), ChooseFile("", nullptr, &shownFolder),
         ChooseFile(out + "/drive")});
    EXPECT_TRUE(std::filesystem::exists(templates + "/choice.csvet"));
    // The name without an extension must not exist either, which would mean the file was written
    // twice or renamed too late.
    EXPECT_FALSE(std::filesystem::exists(templates + "/choice"));
    EXPECT_EQ(shownFolder, templates);
    EXPECT_TRUE(std::filesystem::exists(out + "/drive.csv"));
    EXPECT_FALSE(std::filesystem::exists(out + "/drive"));

    // Over an existing file the replace question comes first; No writes nothing.
    WriteFileBytes(out + "/drive.csv", "old contents");
    // The name is typed without its extension again. The question can come only if the existing
    // file is looked for under the completed name, drive.csv.
    const auto boxes = WithExportDialog(
        [&](LogFileExportDialog &dialog) { Click(&dialog, LogFileExportDialog::kExportId); },
        {ChooseFile(out + "/drive"), ScriptedDialogs::Reply(wxID_NO)});
    // The question is the one message. An export that went on after No would have added its
    // report.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("already exists"), std::string::npos) << boxes[0];
    EXPECT_EQ(ReadFileBytes(out + "/drive.csv"), "old contents");
}

// The plain style rewrites the stored format's fields: numbers and empty cells lose their quotes,
// texts keep theirs (quotes doubled, line ends inside), and the row's last comma goes.
TEST(CsvExportFieldStyleTest, ThePlainStyleUnquotesNumbersAndDropsTheLastComma)
{
    // Both flags are true in a default style, as the row that uses CsvExportFieldStyle() shows, so
    // each style here names just what it turns off.
    CsvExportFieldStyle plain;
    plain.quoteNumbers = false;
    plain.commaAfterLastField = false;
    CsvExportFieldStyle numbersOnly;
    numbersOnly.quoteNumbers = false;
    CsvExportFieldStyle commaOnly;
    commaOnly.commaAfterLastField = false;
    // Quotes go when the whole field reads as a number: an optional minus, digits without a
    // needless leading zero, digits on both sides of a point, a complete exponent. "007" keeps its
    // quotes, so a reader does not turn it into 7. A single empty field keeps them too, since bare
    // and without a comma it would leave a blank line.
    const struct {
        const char *row;
        CsvExportFieldStyle style;
        const char *written;
    } cases[] = {
        {"\"0\",\"14:02:11.037\",\"37\",\"-1.50\",\"\",\"1.23457e+06\",", plain,
         "0,\"14:02:11.037\",37,-1.50,,1.23457e+06"},
        {"\"Engine RPM (rpm)\",\"a\"\"b\r\nc\",\"12\",", plain, "\"Engine RPM (rpm)\",\"a\"\"b\r\nc\",12"},
        {"\"12\",\"x\",", numbersOnly, "12,\"x\","},
        {"\"12\",\"x\",", commaOnly, "\"12\",\"x\""},
        {"\"12\",\"x\",", CsvExportFieldStyle(), "\"12\",\"x\","},
        // Not numbers: a leading zero, a lone sign or point, a sign in the middle, inf, the
        // export's text for a value that is no finite number.
        {"\"007\",\"-\",\".5\",\"5.\",\"1-2\",\"inf\",\"### NAN or INF ###\",\"1e\",", plain,
         "\"007\",\"-\",\".5\",\"5.\",\"1-2\",\"inf\",\"### NAN or INF ###\",\"1e\""},
        {"\"0\",\"-0.0\",\"0.001\",\"1E-05\",\"100000000000000000000.00\",", plain,
         "0,-0.0,0.001,1E-05,100000000000000000000.00"},
        // A row of one empty field stays a field, not a blank line.
        {"\"\",", plain, "\"\""},
        {"", plain, ""},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.row);
        // The row is rewritten from where it starts; what came before stays.
        std::string out = "before\r\n";
        const size_t start = out.size();
        out += item.row;
        RestyleCsvExportRow(out, start, item.style);
        EXPECT_EQ(out, std::string("before\r\n") + item.written);
    }
}

namespace {

// What a program run with a fixed argument list printed, and how it ended.
struct ProgramRun {
    // Stays -1 when the program could not be started or did not exit by itself, for instance when
    // a signal ended it. A normal exit gives 0 to 255, so the two cannot be confused.
    int status = -1;
    std::string output;
    std::string errors;
};

// Reads until end of file, which a pipe reports only after every copy of its write end has been
// closed. A read interrupted by a signal is tried again; after another error the text read so far
// is returned.
std::string ReadAll(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, size_t(got));
    }
    return text;
}

// Runs the program (looked up in PATH) with exactly these arguments, no shell between.
ProgramRun RunProgram(const std::vector<std::string> &arguments)
{
    // The argument list must not be empty: its first entry is the program. On an early return the
    // status is still -1.
    ProgramRun run;
    int out[2];
    int err[2];
    if (pipe(out) != 0)
        return run;
    if (pipe(err) != 0) {
        // The first pipe is already open when the second fails, so its two ends are closed here.
        close(out[0]);
        close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the write ends become standard output and standard error. The read ends are
    // closed there, as they belong to this process.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // The pointers refer into the caller's strings, which stay alive through the call. The cast is
    // needed because posix_spawnp() takes non-const pointers, and the null at the end marks where
    // the list stops.
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // This process has to give up its write ends before reading. While it held them the pipes
    // would never report their end, and ReadAll() would wait for ever even after the child had
    // gone.
    close(out[1]);
    close(err[1]);
    if (spawned == 0) {
        // The error pipe is small; read it in full after the output, which the script prints
        // only at its end.
        run.output = ReadAll(out[0]);
        run.errors = ReadAll(err[0]);
        int status = 0;
        // Waits for the child so that it leaves no zombie, and starts again if a signal interrupts
        // the wait.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        // posix_spawnp() returns the error number instead of setting errno, so strerror() takes
        // the return value.
        run.errors = std::string("cannot start ") + arguments[0] + ": " + std::strerror(spawned);
    }
    close(out[0]);
    close(err[0]);
    return run;
}

std::string ShippedSpreadsheetTemplate()
{
    return (std::filesystem::path(BREVIK_SHARE_DIR) / "templates" /
            "Spreadsheet (one header row).csvet")
        .string();
}

} // namespace

// The shipped template "Spreadsheet (one header row)", offered first by Load Template: one row
// of "Name (units)" headings, every parameter's values, unquoted numbers and no comma after the
// last field, so that Python's csv module (as a spreadsheet or a data tool) reads one header row
// and then numbers. The stored format stays the dialog's default.
TEST_F(LogFileExportTest, TheShippedSpreadsheetTemplateGivesOneHeaderRowThatPythonReadsAsNumbers)
{
    CurrentLogFile::Clear();
    wxDateTime started = wxDateTime::Today();
    started.SetHour(14);
    started.SetMinute(2);
    started.SetSecond(11);
    const auto start = static_cast<uint64_t>(started.GetValue().GetValue());
    CurrentLogFile::SetStartTime(start);
    SetLogPidInfo(u"SAE.RPM", u"Engine RPM", u"rpm", u"rpm", 0);
    SetLogPidInfo(u"SAE.VSS", u"Vehicle Speed", u"mph", u"km/h", 1);
    SetLogPidInfo(u"SAE.SPARKADV", u"Timing Advance", u"deg", u"deg", 1);
    SetLogPidInfo(u"SAE.FUELSYS", u"Fuel System", u"", u"", 0);
    // Chosen for what a reader may trip over: a negative number, a text with both a comma and
    // quotes, a missing speed, and values with more decimals than their precision.
    const struct {
        uint64_t at;
        double rpm, mph, kmh, advance;
        bool speed;
        const char16_t *fuel;
    } frames[] = {{37, 812, 0, 0, -2.5, false, u"Open, \"cold\""},
                  {287, 950, 12.3, 19.8, 4, true, u"CL"},
                  {537, 1200.4, 30, 48.28, 12.5, true, u"CL"}};
    for (const auto &f : frames) {
        CurrentLogFile::BeginFrame(start + f.at);
        CurrentLogFile::AddFramePidValue(Number(u"SAE.RPM", f.rpm, f.rpm, uint32_t(f.at)));
        CurrentLogFile::AddFramePidValue(Number(u"SAE.SPARKADV", f.advance, f.advance, uint32_t(f.at)));
        CurrentLogFile::AddFramePidValue(Text(u"SAE.FUELSYS", f.fuel, f.fuel));
        // The first frame has no speed yet: a gap, not a text.
        if (f.speed)
            CurrentLogFile::AddFramePidValue(Number(u"SAE.VSS", f.mph, f.kmh, uint32_t(f.at)));
        CurrentLogFile::EndFrame();
    }
    // With no folder remembered for templates, the chooser falls back to the shipped templates'
    // folder, which is checked below. A folder left from an earlier save would come first.
    Settings().SetLastFileDialogFolder(u"Folder_csvet", u"");
    const std::string path = Path("spreadsheet.csv");
    const std::string saved = Path("mine.csvet");
    std::string shownFolder;
    const auto boxes = WithExportDialog(
        [&](LogFileExportDialog &dialog) {
            // A fresh dialog: the stored format's five special rows, quoted numbers, commas.
            EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList()),
                      (std::vector<std::string>{"PID", "Name", "Title", "Units", "Title and Units",
                                                "Name (Units)"}));
            EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList(), true),
                      (std::vector<std::string>{"PID", "Name", "Title", "Units", "Title and Units"}));
            EXPECT_TRUE(dialog.GetQuoteNumbersBox()->GetValue());
            EXPECT_TRUE(dialog.GetCommaAfterLastFieldBox()->GetValue());

            Click(&dialog, LogFileExportDialog::kLoadTemplateId);
            EXPECT_EQ(ItemTexts(dialog.GetSpecialRowList(), true),
                      (std::vector<std::string>{"Name (Units)"}));
            // The template lists no such names itself; its option for every value column is
            // applied to the log at hand. The four time stamp columns stay unchecked.
            EXPECT_EQ(ItemTexts(dialog.GetParameterList(), true),
                      (std::vector<std::string>{"Frame Number", "Frame Time (h:m:s.ms)",
                                                "Frame Time (ms)", "Frame Time (delta)",
                                                "SAE.RPM.rpm", "SAE.SPARKADV.deg", "SAE.FUELSYS.",
                                                "SAE.VSS.mph", "SAE.VSS.km/h"}))
                << "every value column, no time stamps";
            EXPECT_FALSE(dialog.GetQuoteNumbersBox()->GetValue());
            EXPECT_FALSE(dialog.GetCommaAfterLastFieldBox()->GetValue());
            // Name (Units) adds the brackets only where there are units, so the heading is "Fuel
            // System" and not "Fuel System ()".
            EXPECT_EQ(GridRows(dialog.GetPreviewGrid())[0],
                      "Frame Number|Frame Time (h:m:s.ms)|Frame Time (ms)|Frame Time (delta)|"
                      "Engine RPM (rpm)|Timing Advance (deg)|Fuel System|Vehicle Speed (mph)|"
                      "Vehicle Speed (km/h)");
            Click(&dialog, LogFileExportDialog::kExportId);
            // Saved again, the template names its columns and keeps the fields' style.
            Click(&dialog, LogFileExportDialog::kSaveTemplateId);
        },
        {ChooseFile(ShippedSpreadsheetTemplate(), nullptr, &shownFolder), ChooseFile(path),
         ScriptedDialogs::Reply(wxID_OK), ChooseFile(saved)});
    EXPECT_EQ(std::filesystem::path(shownFolder).lexically_normal(),
              std::filesystem::path(ShippedSpreadsheetTemplate()).parent_path().lexically_normal())
        << "Load Template opens in the shipped templates' folder";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Exported 4 rows to:\n" + path + "\n\nHeader rows: 1, frames: 3.");

    const std::string csv = ReadFileBytes(path);
    // The first delta counts from the start of the log, the others from the frame before: 37, then
    // 287 - 37 = 250 and 537 - 287 = 250. The time of day keeps its quotes because a text with
    // colons is no number. The two commas at the end of the first frame stand before its two empty
    // speed cells. 1200.4 prints as 1200 and 48.28 as 48.3.
    EXPECT_EQ(csv,
              "\"Frame Number\",\"Frame Time (h:m:s.ms)\",\"Frame Time (ms)\",\"Frame Time (delta)\","
              "\"Engine RPM (rpm)\",\"Timing Advance (deg)\",\"Fuel System\",\"Vehicle Speed (mph)\","
              "\"Vehicle Speed (km/h)\"\r\n"
              "0,\"14:02:11.037\",37,37,812,-2.5,\"Open, \"\"cold\"\"\",,\r\n"
              "1,\"14:02:11.287\",287,250,950,4.0,\"CL\",12.3,19.8\r\n"
              "2,\"14:02:11.537\",537,250,1200,12.5,\"CL\",30.0,48.3\r\n");
    // The two names after the path are the columns that hold text; the remaining ones hold numbers
    // or gaps.
    const ProgramRun read = RunProgram(
        {"python3", FixturePath("readexportasnumbers.py"), path, "Frame Time (h:m:s.ms)", "Fuel System"});
    EXPECT_EQ(read.status, 0) << read.errors;
    EXPECT_EQ(read.output,
              "header: Frame Number|Frame Time (h:m:s.ms)|Frame Time (ms)|Frame Time (delta)|"
              "Engine RPM (rpm)|Timing Advance (deg)|Fuel System|Vehicle Speed (mph)|"
              "Vehicle Speed (km/h)\nrows: 3\n");

    // The stored format is no such file: its five header rows and quoted numbers are refused.
    const std::string stored = Path("stored.csv");
    // A new dialog starts from the stored format again and does not keep the template's choice, so
    // this export has five header rows and quoted numbers.
    WithExportDialog([&](LogFileExportDialog &dialog) { Click(&dialog, LogFileExportDialog::kExportId); },
                     {ChooseFile(stored), ScriptedDialogs::Reply(wxID_OK)});
    const ProgramRun refused = RunProgram({"python3", FixturePath("readexportasnumbers.py"), stored});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("no header row"), std::string::npos) << refused.errors;

    CsvExportTemplate mine;
    ASSERT_TRUE(LoadCsvExportTemplate(P(saved), mine));
    EXPECT_FALSE(mine.everyValueColumn) << "the columns are named";
    // The four frame columns and five value columns that were checked when it was saved. As they
    // are now named, loading this file with another log would check just those of them that the
    // log has.
    EXPECT_EQ(mine.columns.size(), 9u);
    EXPECT_FALSE(mine.style.quoteNumbers);
    EXPECT_FALSE(mine.style.commaAfterLastField);
}

// Options are read where a template has them; a template of the stored format is written without
// them, as before, and one that names no option keeps the stored format's choice.
TEST(CsvExportTemplateTest, OptionsAreReadAndOnlyWrittenWhereTheyDifferFromTheStoredFormat)
{
    testsupport::TempDir folder;
    // The three flags are what reading must give. For "one", a single option is set and the other
    // two keep their defaults; for "not a flag", the text "no" is neither 0 nor 1 and leaves
    // quoting on.
    const struct {
        const char *what;
        const char *options;
        bool every, quote, comma;
    } cases[] = {
        {"none", "", false, true, true},
        {"all set", "<options><every_value_column>1</every_value_column><quote_numbers>0"
                    "</quote_numbers><comma_after_last_field>0</comma_after_last_field></options>",
         true, false, false},
        {"one", "<options><comma_after_last_field>0</comma_after_last_field></options>", false,
         true, false},
        {"not a flag", "<options><quote_numbers>no</quote_numbers></options>", false, true, true},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.what);
        const std::string text = std::string("<log_file_csv_export_template revision=\"1\">"
                                             "<special_rows/><parameter_list/>") +
                                 item.options + "</log_file_csv_export_template>";
        CsvExportTemplate read;
        ASSERT_TRUE(LoadCsvExportTemplateFromBuffer(PStringA(text.c_str()), read));
        EXPECT_EQ(read.everyValueColumn, item.every);
        EXPECT_EQ(read.style.quoteNumbers, item.quote);
        EXPECT_EQ(read.style.commaAfterLastField, item.comma);
    }
    // Opens the saved file through the XML class, since a search through its raw bytes would find
    // no element name in an enciphered file. A file that cannot be loaded fails the check inside.
    auto hasOptions = [](const std::string &path) {
        PXmlPugiXml document(PXml::TextModeWide);
        EXPECT_TRUE(document.LoadFromPath(PathText(path).GetData()));
        return document.FindChildElement(document.GetRootElement(), u"options") != nullptr;
    };
    CsvExportTemplate stored;
    stored.specialRows.emplace_back(u"PID");
    const std::string plain = folder.File("stored.csvet");
    ASSERT_TRUE(SaveCsvExportTemplate(PathText(plain), stored));
    EXPECT_FALSE(hasOptions(plain));
    // Differs from the first template in one flag, so the element's presence in the second file
    // comes from that flag alone.
    CsvExportTemplate styled = stored;
    styled.style.quoteNumbers = false;
    const std::string other = folder.File("styled.csvet");
    ASSERT_TRUE(SaveCsvExportTemplate(PathText(other), styled));
    EXPECT_TRUE(hasOptions(other));
    CsvExportTemplate back;
    ASSERT_TRUE(LoadCsvExportTemplate(PathText(other), back));
    EXPECT_FALSE(back.style.quoteNumbers);
    // The comma option was never changed. It has to come back as true whether or not the file
    // mentions it.
    EXPECT_TRUE(back.style.commaAfterLastField);
    EXPECT_EQ(back.specialRows.size(), 1u);
}

// The export dialog of a log with many parameters opens whole inside the screen's work area,
// centred on the main window, Export and Close within reach, its texts whole; as the program
// opens it (its dialogs are placed as they open).
TEST_F(LogFileExportTest, TheDialogOpensWholeInsideTheWorkAreaWithItsButtonsInReach)
{
    CurrentLogFile::Clear();
    const uint64_t start = 1700000000000ull;
    CurrentLogFile::SetStartTime(start);
    std::vector<PString> ids;
    // Forty parameters with two different units give 40 x 3 + 4 = 124 columns with long labels. A
    // dialog that sized itself to its lists or its preview would not fit on a screen.
    for (int i = 0; i < 40; ++i) {
        ids.push_back(PString(wxString::Format(wxS("SAE.FUEL_TRIM_LONG_TERM_BANK_%02d"), i)));
        SetLogPidInfo(ids.back().GetData(), u"Long term fuel trim", u"%", u"percent", 1);
    }
    for (uint64_t f = 0; f < 30; ++f) {
        CurrentLogFile::BeginFrame(start + f * 100);
        for (const PString &id : ids)
            CurrentLogFile::AddFramePidValue(Number(id.GetData(), 1.5, 1.5, uint32_t(f * 100)));
        CurrentLogFile::EndFrame();
    }
    // Kept alive for the whole test, as the placing of dialogs is part of what is tested. No
    // scripted answers are used here; the dialog runs in its real modal loop.
    ModalDialogTracker tracker;
    const wxRect area = wxDisplay(0u).GetClientArea();
    bool checked = false;
    // A hook that is told of modal dialogs before they are shown. It registers itself when built
    // and must be unregistered before it goes, so it lives on the stack around the command.
    struct Inspect : wxModalDialogHook {
        std::function<void(wxDialog *)> onShown;
        Inspect() { Register(); }
        ~Inspect() override { Unregister(); }
        int Enter(wxDialog *dialog) override
        {
            // Enter() comes before the dialog is on screen, so the inspection is queued and runs
            // inside the modal loop. Dialogs of other types pass untouched.
            if (auto *exporter = dynamic_cast<LogFileExportDialog *>(dialog))
                exporter->CallAfter([this, exporter] { onShown(exporter); });
            // wxID_NONE lets the dialog open as usual. Another value would be taken as its result
            // and it would not be shown.
            return wxID_NONE;
        }
        void Exit(wxDialog *) override {}
    } inspect;
    // Must be set before the command runs, because calling an empty std::function throws.
    inspect.onShown = [&](wxDialog *dialog) {
        // Several rounds, because moving and laying out a window can queue further events.
        // Positions read too early could be those from before the placing.
        for (int i = 0; i < 5; ++i)
            wxYield();
        const wxRect placed = dialog->GetScreenRect();
        EXPECT_TRUE(area.Contains(placed)) << placed.x << "," << placed.y << " " << placed.width
                                           << "x" << placed.height << " in " << area.width << "x"
                                           << area.height;
        for (int id : {LogFileExportDialog::kExportId, int(wxID_CANCEL)}) {
            const wxRect button = dialog->FindWindow(id)->GetScreenRect();
            EXPECT_TRUE(area.Contains(button)) << id;
            EXPECT_TRUE(placed.Contains(button)) << id;
        }
        EXPECT_EQ(sizing::CutTexts(dialog), std::vector<std::string>{});
        // Centred on the main window, as far as the work area lets it.
        const wxRect owner = frame->GetScreenRect();
        // Centring can be expected only when the dialog is smaller than the work area and the main
        // window lies wholly inside it; otherwise the dialog has to be shifted to stay in view.
        // The 30 pixels allow for window frames and rounding.
        if (placed.width < area.width && placed.height < area.height &&
            area.Contains(wxRect(owner.GetPosition(), owner.GetSize()))) {
            EXPECT_NEAR(placed.x + placed.width / 2, owner.x + owner.width / 2, 30);
            EXPECT_NEAR(placed.y + placed.height / 2, owner.y + owner.height / 2, 30);
        }
        checked = true;
        // Ends the modal loop. Without it the command below would not return.
        dialog->EndModal(wxID_CANCEL);
    };
    Command(MainCommand::kExportId);
    // The queued inspection may never have run if no export dialog came up, and this is the one
    // check that notices.
    EXPECT_TRUE(checked);
}
