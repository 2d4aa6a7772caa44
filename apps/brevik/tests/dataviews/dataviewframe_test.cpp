// The data view page in a real main window: rows from the current frame of a log built through the
// facade, their order and uniqueness, the value and statistics texts by unit system, the one-value
// update while capturing, the empty-state panel and the printout.
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/html/htmprint.h>
#include <wx/stattext.h>

#include <cmath>
#include <limits>
#include <memory>

#include "base/core/pclock.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/pidfreshness.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/dataviews/dataviewoverlay.h"
#include "commandstestsupport.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "pwidgets/grid/pwfitcellrenderer.h"
#include "support/tempdir.h"

namespace {

// Carries both readings of one parameter, so a test can tell which unit system a cell used:
// Number(u"SAE.ECT", 90, 194) shows as 90 in metric and 194 in English. The two text members are
// left as constructed.
ObdiiPidValue Number(const char16_t *id, double metric, double english)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = kObdiiPidValueNumber;
    value.m_metricValue = metric;
    value.m_englishValue = english;
    return value;
}

// The type is None rather than Number, so the page has a text to show but no figure to count. Its
// Min, Avg and Max cells are expected to read "-".
ObdiiPidValue Text(const char16_t *id, const char16_t *metric, const char16_t *english)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = kObdiiPidValueNone;
    value.m_metricText = metric;
    value.m_englishText = english;
    return value;
}

// Stores one complete frame: start, values in the given order, end. The order matters to the
// sorting test, which passes ids out of display order and one id twice.
void AddFrame(uint64_t time, const std::vector<ObdiiPidValue> &values)
{
    // The offset is the start time that SetUp gives the log, so time 0 is the log's beginning.
    // Callers that add several frames pass rising times.
    LogFileStartFrame(1000000 + time);
    for (const ObdiiPidValue &value : values)
        LogFileAddPidValueToFrame(value);
    LogFileEndFrame();
}

// Describes a parameter in the log itself, as opposed to the configuration's own list. The English
// side is fixed at units "eng" and no decimals, and the unit system is left at its default, so an
// "eng" in a Units cell would mean the wrong side was read.
void SetLogInfo(const char16_t *id, const char16_t *name, const char16_t *metricUnits,
                int32_t metricPrecision)
{
    PidInfoRecord record;
    record.m_uniqueId = id;
    record.m_name = name;
    record.m_metricUnits = metricUnits;
    record.m_englishUnits = u"eng";
    record.m_metricPrecision = metricPrecision;
    record.m_englishPrecision = 0;
    LogFileSetPidInfo(id, record);
}

// Puts a Data View into the main window of the commands fixture. Tests feed it in two ways:
// through the log, with AddFrame and a refresh, or through OnLogFramePidCaptured, which stands for
// a live capture and shows at the next refresh.
class DataViewTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Set before any frame is added, because AddFrame counts its times from this same number.
        LogFileSetStartTime(1000000);
        view = new DataViewFrame(frame, DataViewFrame::kPageId, wxS("Data View"));
        // The page takes the place of the main window's fixed Data View page, so that
        // frame->RefreshPages reaches it as it would in the program.
        frame->SetFixedPage(TorvaneFrame::kDataViewPage, view);
        ProcessEventsAndIdle();
    }
    void TearDown() override
    {
        // Empties the configuration's parameter list while the main window still exists, so that a
        // description installed by a test does not last beyond it. The base TearDown has to come
        // afterwards.
        frame->GetConfigurationDocument().GetPidSelection().SetPidInfoArray(0, nullptr);
        CommandsTest::TearDown();
    }

    wxGrid *Grid() const { return view->GetGrid(); }
    // Reads from the top row down, so the result also shows the display order.
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> cells;
        for (int row = 0; row < Grid()->GetNumberRows(); ++row)
            cells.push_back(Grid()->GetCellValue(row, column).utf8_string());
        return cells;
    }
    // Finds a row by the exact text of its id cell, case included, and returns its cells in column
    // order. Without such a row the result is empty, so a caller that indexes it must know that
    // the row exists or check first.
    std::vector<std::string> Row(const char *id) const
    {
        for (int row = 0; row < Grid()->GetNumberRows(); ++row) {
            if (Grid()->GetCellValue(row, DataViewFrame::kPidColumn) == wxString::FromUTF8(id)) {
                std::vector<std::string> cells;
                for (int column = 0; column < DataViewFrame::kColumnCount; ++column)
                    cells.push_back(Grid()->GetCellValue(row, column).utf8_string());
                return cells;
            }
        }
        return {};
    }

    DataViewFrame *view = nullptr;
};

} // namespace

TEST_F(DataViewTest, OverlayStandsInForTheTableWhileThereAreNoRows)
{
    EXPECT_EQ(Grid()->GetNumberRows(), 0);
    EXPECT_EQ(Grid()->GetNumberCols(), DataViewFrame::kColumnCount);
    EXPECT_TRUE(view->GetOverlay()->IsShown());
    EXPECT_FALSE(Grid()->IsShown());
    EXPECT_EQ(view->GetOverlay()->GetId(), DataViewFrame::kOverlayId);
    EXPECT_EQ(Grid()->GetId(), DataViewFrame::kGridId);

    // One row is enough to swap the panel for the grid. The two windows share the page's space, so
    // each check here looks at both of them.
    AddFrame(0, {Number(u"SAE.RPM", 800, 800)});
    frame->RefreshPages(0);
    EXPECT_EQ(Grid()->GetNumberRows(), 1);
    EXPECT_FALSE(view->GetOverlay()->IsShown());
    EXPECT_TRUE(Grid()->IsShown());

    // The swap has to work backwards too: with the log emptied, the next refresh removes the row
    // and brings the panel back.
    LogFileClear();
    frame->RefreshPages(0);
    EXPECT_EQ(Grid()->GetNumberRows(), 0);
    EXPECT_TRUE(view->GetOverlay()->IsShown());
    EXPECT_FALSE(Grid()->IsShown());
}

TEST_F(DataViewTest, OverlayHoldsThreeCentredRedTextsOnWhite)
{
    DataViewOverlay *overlay = view->GetOverlay();
    EXPECT_EQ(overlay->GetBackgroundColour(), wxColour(255, 255, 255));
    std::vector<wxStaticText *> texts;
    for (wxWindow *child : overlay->GetChildren()) {
        if (auto *text = dynamic_cast<wxStaticText *>(child))
            texts.push_back(text);
    }
    // The later checks index the texts by creation order, so a wrong number of them ends the test
    // here.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->GetLabel(), wxS("There is no data to display."));
    // Line breaks are counted instead of comparing the wording: three breaks make four lines, and
    // the two in the last text make three.
    EXPECT_EQ(texts[1]->GetLabel().Freq('\n'), 3u);
    EXPECT_EQ(texts[2]->GetLabel().Freq('\n'), 2u);
    // Widened page: each text stays centred on the panel.
    view->SetSize(900, 600);
    view->Layout();
    ProcessEventsAndIdle();
    // Halving widths in whole pixels can lose a pixel on the panel and another on the text, hence
    // the tolerance of 2 below.
    const int middle = overlay->GetClientSize().GetWidth() / 2;
    for (wxStaticText *text : texts) {
        EXPECT_EQ(text->GetForegroundColour(), wxColour(255, 0, 0));
        const wxRect rect = text->GetRect();
        EXPECT_NEAR(rect.GetLeft() + rect.GetWidth() / 2, middle, 2);
    }
}

TEST_F(DataViewTest, RowsFollowTheUniqueIdIgnoringCaseOncePerId)
{
    // Frame order is not display order; a second spelling of an id in the log's working frame
    // replaces the first (id text included) and still gives one row.
    AddFrame(0, {Number(u"SAE.VSS", 1, 1), Number(u"sae.rpm", 2, 2), Number(u"SAE.MAF", 3, 3),
                 Number(u"sae.maf", 4, 4)});
    view->RefreshDisplay(0);
    // Plain character order would put the capitals of SAE.VSS ahead of the lower-case ids.
    // Ignoring case gives maf, rpm, vss, whatever the spelling.
    EXPECT_EQ(Column(DataViewFrame::kPidColumn),
              (std::vector<std::string>{"sae.maf", "sae.rpm", "SAE.VSS"}));
    // FindRowForPid answers where a new row would go, and -1 when the id already has one. SAE.A
    // sorts before sae.maf and gets 0, sae.s falls between sae.rpm and SAE.VSS and gets 2, and ZZZ
    // gets 3, the position after the last row.
    EXPECT_EQ(view->FindRowForPid(u"SAE.RPM"), -1);
    EXPECT_EQ(view->FindRowForPid(u"SAE.A"), 0);
    EXPECT_EQ(view->FindRowForPid(u"sae.s"), 2);
    EXPECT_EQ(view->FindRowForPid(u"ZZZ"), 3);
}

TEST_F(DataViewTest, CellsFollowTheDescriptionAndItsUnitSystem)
{
    // A quiet NaN stands for a reading that is of number type yet has no usable figure.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The configuration describes SAE.ECT in English units; SAE.MAF is described only by the
    // log; SAE.X by nobody.
    ObdiiPidInfoRecord english{};
    // u16string::copy writes no terminating null. The record was value-initialised, so the
    // characters behind the copied ones are already zero; the counts are the exact lengths of the
    // strings.
    std::u16string(u"SAE.ECT").copy(english.UniqueId, 7);
    std::u16string(u"Coolant").copy(english.Name, 7);
    std::u16string(u"degF").copy(english.EnglishUnits, 4);
    std::u16string(u"degC").copy(english.MetricUnits, 4);
    // Selects the English side: 194 with one decimal gives "194.0" and "degF". The metric side,
    // with its three decimals, would give "90.000" and "degC", so a mix-up of value, units or
    // precision shows.
    english.UnitSystem = 1;
    english.EnglishPrecision = 1;
    english.MetricPrecision = 3;
    frame->GetConfigurationDocument().GetPidSelection().SetPidInfoArray(1, &english);
    SetLogInfo(u"SAE.MAF", u"Air flow", u"g/s", 2);
    SetLogInfo(u"SAE.NAN", u"Broken", u"V", 2);
    // One frame holds all five cases, so each statistic rests on a single sample and must equal
    // the value shown.
    AddFrame(0, {Number(u"SAE.ECT", 90, 194), Number(u"SAE.MAF", 3.14159, 0.41),
                 Number(u"SAE.X", 3.14159, 7), Number(u"SAE.NAN", nan, nan),
                 Text(u"SAE.FUEL", u"Closed loop", u"CL english")});
    view->RefreshDisplay(0);

    // The expected cells stand in column order: id, name, value, units, minimum, average, maximum.
    // For SAE.X, which nobody describes, the metric 3.14159 is expected and not the English 7,
    // with name and units blank.
    struct Case {
        const char *id;
        std::vector<std::string> cells;
    } const cases[] = {
        {"SAE.ECT", {"SAE.ECT", "Coolant", "194.0", "degF", "194.0", "194.0", "194.0"}},
        {"SAE.MAF", {"SAE.MAF", "Air flow", "3.14", "g/s", "3.14", "3.14", "3.14"}},
        {"SAE.X", {"SAE.X", "", "3.14159", "", "3.14159", "3.14159", "3.14159"}},
        // Not a finite number: no statistic either.
        {"SAE.NAN", {"SAE.NAN", "Broken", "### NAN or INF ###", "V", "-", "-", "-"}},
        {"SAE.FUEL", {"SAE.FUEL", "", "Closed loop", "", "-", "-", "-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Row(c.id), c.cells);
    }
}

TEST_F(DataViewTest, StatisticsCountEachFrameOnceHoweverOftenItIsVisited)
{
    BuildLog({0, 100, 200});
    // The record is built by a lambda called on the spot. It has neither name nor units, which is
    // why those two cells are expected empty below; its one decimal shapes the numbers.
    LogFileSetPidInfo(u"SAE.RPM", [] {
        PidInfoRecord record;
        record.m_uniqueId = u"SAE.RPM";
        record.m_metricPrecision = 1;
        return record;
    }());
    // Frame values are 0, 1 and 2; step forward and back and forward again.
    for (const uint32_t index : {1u, 2u, 1u, 0u, 2u, 2u, 0u}) {
        // The refresh shows whatever frame is current, so the index is set first.
        CurrentLogFile::SetCurrentFrame(index);
        frame->RefreshPages(0);
    }
    // The value is that of frame 0, the last one visited. Counted by frame the average is (0 + 1 +
    // 2) / 3 = 1.0; counted by visit it would be 8 / 7, shown as 1.1, so a double count cannot
    // hide behind rounding.
    EXPECT_EQ(Row("SAE.RPM"),
              (std::vector<std::string>{"SAE.RPM", "", "0.0", "", "0.0", "1.0", "2.0"}));
}

// A log opened from its file shows the Min, Avg and Max of the whole log at once: the extremes
// stand in frames never visited, and visiting them afterwards changes nothing.
TEST_F(DataViewTest, AnOpenedLogsStatisticsCoverTheWholeLogBeforeAnyFrameIsVisited)
{
    LogFileClear();
    LogFileSetStartTime(1000000);
    // The sum is 300 over six frames, so the average is 50. The extremes, 10 and 95, stand in the
    // fourth and fifth frames; statistics taken from the first frame alone would show 40 three
    // times.
    const double values[] = {40, 45, 50, 10, 95, 60};
    uint64_t time = 0;
    for (double v : values)
        AddFrame(time += 100, {Number(u"SAE.RPM", v, v)});
    SetLogInfo(u"SAE.RPM", u"Engine RPM", u"rpm", 1);
    testsupport::TempDir dir;
    const std::string path = dir.File("drive.lgf");
    ASSERT_EQ(LogFileSaveToFile(PString(wxString::FromUTF8(path)).GetData(), nullptr, nullptr,
                                nullptr),
              kLogFileOk);
    // Drops the frames still in memory, so that what the page shows next can come from the saved
    // file alone.
    LogFileClear();
    ASSERT_TRUE(frame->GetLogFileController().OpenLogFile(PString(wxString::FromUTF8(path))));
    frame->RefreshPages(0);
    ProcessEventsAndIdle();
    // Opening leaves the first frame current. Without this check the full statistics could be the
    // result of the opening having stepped through the frames.
    ASSERT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 0u);
    const std::vector<std::string> whole = {"10.0", "50.0", "95.0"};
    std::vector<std::string> row = Row("SAE.RPM");
    // Row gives an empty vector when the id has no row, so the size is checked before the cells
    // are indexed.
    ASSERT_EQ(row.size(), static_cast<size_t>(DataViewFrame::kColumnCount));
    EXPECT_EQ((std::vector<std::string>{row[DataViewFrame::kMinColumn], row[DataViewFrame::kAvgColumn],
                                        row[DataViewFrame::kMaxColumn]}),
              whole);
    // Visits all six frames, including those with the extremes. If a visit added to the statistics
    // again, the average would drift from 50 along the way.
    for (uint32_t index = 0; index < 6; ++index) {
        CurrentLogFile::SetCurrentFrame(index);
        frame->RefreshPages(0);
    }
    row = Row("SAE.RPM");
    EXPECT_EQ((std::vector<std::string>{row[DataViewFrame::kMinColumn], row[DataViewFrame::kAvgColumn],
                                        row[DataViewFrame::kMaxColumn]}),
              whole);
}

// A captured value shows with the page's next refresh (one per shown frame).
TEST_F(DataViewTest, CapturedValueRewritesOnlyItsValueCellWhileRecordingOrMonitoring)
{
    AddFrame(0, {Number(u"SAE.RPM", 800, 800), Number(u"SAE.VSS", 50, 31)});
    view->RefreshDisplay(0);
    // Pairs each capture mode with whether a captured value may reach the grid. Recording and
    // monitoring are the two that let it through.
    struct Case {
        ObdiiCaptureMode mode;
        bool updates;
    } const cases[] = {
        {kObdiiCaptureIdle, false},        {kObdiiCaptureTerminal, false},
        {kObdiiCaptureDynoPull, false},    {kObdiiCaptureDragStripRun, false},
        {kObdiiCaptureDataImport, false},  {kObdiiCaptureRecording, true},
        {kObdiiCaptureMonitoring, true},
    };
    // Raised by one on each pass, so a value left over from an earlier mode cannot be taken for
    // the new one: recording, the sixth case, expects 1006 and monitoring 1007.
    double rpm = 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SetCaptureMode(c.mode);
        const std::vector<std::string> before = Row("SAE.RPM");
        rpm += 1;
        // The id is spelled in lower case on purpose: the value has to find the row of SAE.RPM,
        // and that row keeps its own spelling, since Row looks for it in capitals afterwards.
        view->OnLogFramePidCaptured(Number(u"sae.rpm", rpm, rpm));
        view->RefreshDisplay(0);
        const std::vector<std::string> after = Row("SAE.RPM");
        if (!c.updates) {
            // The whole row is compared, so a change in any cell fails, not just one in the value.
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(after[DataViewFrame::kValueColumn], wxString::Format("%g", rpm).utf8_string());
        // The value never reached the log: the statistics stay.
        EXPECT_EQ(after[DataViewFrame::kMinColumn], before[DataViewFrame::kMinColumn]);
        // The grid cursor marks the cell that was just rewritten.
        EXPECT_EQ(Grid()->GetGridCursorCol(), DataViewFrame::kValueColumn);
    }
    // A parameter without a row waits for the next refill.
    view->OnLogFramePidCaptured(Number(u"SAE.MAF", 5, 5));
    // SAE.MAF is in no frame of the log, so the refresh has nothing to build a row from and the
    // table stays at two rows.
    view->RefreshDisplay(0);
    EXPECT_EQ(Grid()->GetNumberRows(), 2);
    // The capture mode is global to the process, not part of the page, so it goes back to idle for
    // the tests that follow.
    SetCaptureMode(kObdiiCaptureIdle);
}

// Values captured between two refreshes update their cells with the grid cursor left in place;
// only the newest value's cell is framed, so the cursor moves at most once per refresh.
TEST_F(DataViewTest, ARefreshMovesTheCursorOnceToTheNewestValueOnly)
{
    AddFrame(0, {Number(u"SAE.ECT", 80, 176), Number(u"SAE.RPM", 800, 800),
                 Number(u"SAE.VSS", 50, 31)});
    view->RefreshDisplay(0);
    SetCaptureMode(kObdiiCaptureRecording);
    // Counts the cell selections the grid reports. Skip passes the event on, so the grid's own
    // handling still takes place.
    int moves = 0;
    Grid()->Bind(wxEVT_GRID_SELECT_CELL, [&moves](wxGridEvent &event) {
        ++moves;
        event.Skip();
    });
    // The captured values arrive between two refreshes, in this order, and the last of them names
    // the row where the cursor must end. In the first case three rows change, yet one move, to
    // SAE.RPM, is allowed.
    struct Case {
        std::vector<ObdiiPidValue> captured;
        const char *newest;
    } const cases[] = {
        {{Number(u"SAE.VSS", 51, 32), Number(u"SAE.ECT", 81, 178), Number(u"SAE.RPM", 900, 900)},
         "SAE.RPM"},
        {{Number(u"SAE.RPM", 950, 950), Number(u"SAE.ECT", 82, 180)}, "SAE.ECT"},
        {{Number(u"sae.vss", 52, 33)}, "SAE.VSS"},
        // The newest value again: the cursor stays.
        {{Number(u"SAE.ECT", 83, 181), Number(u"SAE.VSS", 53, 33)}, "SAE.VSS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newest);
        const int before = moves;
        // Worked out before the values arrive, from the row the cursor stands on now. It is true
        // for the last case, where the cursor is already on SAE.VSS from the case before and must
        // not move at all.
        const bool same = Grid()->GetCellValue(Grid()->GetGridCursorRow(),
                                               DataViewFrame::kPidColumn) ==
                          wxString::FromUTF8(c.newest);
        for (const ObdiiPidValue &value : c.captured)
            view->OnLogFramePidCaptured(value);
        view->RefreshDisplay(0);
        EXPECT_EQ(moves - before, same ? 0 : 1);
        EXPECT_EQ(Grid()->GetCellValue(Grid()->GetGridCursorRow(), DataViewFrame::kPidColumn),
                  wxString::FromUTF8(c.newest));
        EXPECT_EQ(Grid()->GetGridCursorCol(), DataViewFrame::kValueColumn);
    }
    SetCaptureMode(kObdiiCaptureIdle);
}

TEST_F(DataViewTest, AParameterThatStoppedGettingValuesIsGreyedUntilItsNextValue)
{
    AddFrame(0, {Number(u"SAE.RPM", 800, 800), Number(u"SAE.VSS", 50, 31)});
    // The engine speed's last value came ten seconds ago; the speed's values go on.
    const int64_t now = GetMonotonicTimeMs();
    // This record is reached by reference and shared with the page, so what the test feeds it
    // decides the colours. It is reset here and again at the end to keep other tests' values out.
    PidFreshness &freshness = CapturePidFreshness();
    freshness.Reset();
    // Feeds twenty seconds of history at ten values a second. The steady pace gives the record a
    // rhythm to judge by, against which ten seconds of silence from SAE.RPM stands out.
    for (int64_t t = now - 20000; t <= now; t += 100) {
        freshness.OnValue(u"SAE.VSS", t);
        if (t <= now - 10000)
            freshness.OnValue(u"SAE.RPM", t);
    }
    SetCaptureMode(kObdiiCaptureRecording);
    frame->RefreshPages(0);
    // Looks the row up by id and returns the text colour of its value cell.
    auto valueColour = [this](const char *id) {
        for (int row = 0; row < Grid()->GetNumberRows(); ++row)
            if (Grid()->GetCellValue(row, DataViewFrame::kPidColumn) == wxString::FromUTF8(id))
                return Grid()->GetCellTextColour(row, DataViewFrame::kValueColumn);
        return wxColour();
    };
    const wxColour normal = Grid()->GetDefaultCellTextColour();
    const wxColour stale = valueColour("SAE.RPM");
    EXPECT_NE(stale, normal);
    EXPECT_EQ(valueColour("SAE.VSS"), normal);
    // Grey, and still readable on the grid's background.
    const wxColour back = Grid()->GetDefaultCellBackgroundColour();
    // Relative luminance as WCAG defines it: each channel is scaled to 0..1, freed of its sRGB
    // curve, then weighted by how bright the eye finds it. White gives 1 and black 0.
    auto luminance = [](const wxColour &c) {
        auto channel = [](unsigned char v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
    };
    // The contrast formula needs the lighter colour on top, and which one that is depends on the
    // theme. The ratio runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white; 4.5
    // is the WCAG AA minimum for normal text.
    const double lighter = std::max(luminance(stale), luminance(back));
    const double darker = std::min(luminance(stale), luminance(back));
    EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5);

    // Its next value brings the colour back at once.
    freshness.OnValue(u"SAE.RPM", GetMonotonicTimeMs());
    // The record is told of the value first, then the page, so that the refresh finds the
    // parameter fresh when it draws the cell.
    view->OnLogFramePidCaptured(Number(u"SAE.RPM", 900, 900));
    view->RefreshDisplay(0);
    EXPECT_EQ(valueColour("SAE.RPM"), normal);
    // A refresh of the pages reads the log's frame again, and must not bring the grey back.
    frame->RefreshPages(0);
    EXPECT_EQ(valueColour("SAE.RPM"), normal);
    freshness.Reset();
    SetCaptureMode(kObdiiCaptureIdle);
}

namespace {

// The time that FreshnessNow reports. It stands still until a test moves it, so ages come out
// exact however slowly the test runs.
int64_t g_freshnessNowMs = 0;
int64_t FreshnessNow() { return g_freshnessNowMs; }

} // namespace

// A stale value's Units cell says how old it is, counting on with each refresh while the others
// go on, and its next value brings the plain units and colour back. The freshness record
// runs on a clock of the test's own.
TEST_F(DataViewTest, AStaleValueSaysHowOldItIsUntilItsNextValue)
{
    SetLogInfo(u"SAE.RPM", u"Engine Speed", u"rpm", 0);
    SetLogInfo(u"SAE.VSS", u"Vehicle Speed", u"km/h", 0);
    AddFrame(0, {Number(u"SAE.RPM", 800, 800), Number(u"SAE.VSS", 50, 31)});
    PidFreshness &freshness = CapturePidFreshness();
    freshness.Reset();
    // From here on the ages are measured on the test's clock, so the times passed to OnValue must
    // be on that clock too.
    freshness.SetClock(&FreshnessNow);
    // Both parameters get a value every 100 ms; the engine speed's last came at 5 s.
    int64_t fedUntil = 0;
    // Feeds values up to the given time and only then moves the clock there. It resumes from where
    // the last call ended, so the times have to rise from call to call. SAE.RPM drops out after
    // 5000 while SAE.VSS goes on.
    auto runTo = [&](int64_t untilMs) {
        for (int64_t t = fedUntil + 100; t <= untilMs; t += 100) {
            freshness.OnValue(u"SAE.VSS", t);
            if (t <= 5000)
                freshness.OnValue(u"SAE.RPM", t);
        }
        fedUntil = untilMs;
        g_freshnessNowMs = untilMs;
    };
    // 17400 - 5000 is 12.4 seconds, shown as 12.
    runTo(17400);
    SetCaptureMode(kObdiiCaptureRecording);
    frame->RefreshPages(0);
    EXPECT_EQ(Row("SAE.RPM")[DataViewFrame::kUnitsColumn], "rpm (12 s old)");
    EXPECT_EQ(Row("SAE.VSS")[DataViewFrame::kUnitsColumn], "km/h");

    // The capture's paced refresh brings the ages up to date; minutes past two.
    const struct {
        // Ages count from 5000 and are cut, not rounded: 64000 gives 59 s, 124999 gives 119.999 s
        // and shows 119, and 245000 gives 240 s, which reads as 4 min.
        int64_t nowMs;
        const char *units;
    } steps[] = {{64000, "rpm (59 s old)"}, {124999, "rpm (119 s old)"}, {245000, "rpm (4 min old)"}};
    for (const auto &step : steps) {
        runTo(step.nowMs);
        frame->RefreshPages(0);
        EXPECT_EQ(Row("SAE.RPM")[DataViewFrame::kUnitsColumn], step.units) << step.nowMs;
        EXPECT_EQ(Row("SAE.VSS")[DataViewFrame::kUnitsColumn], "km/h") << step.nowMs;
    }
    // The units cell is never left cut by the age.
    for (int row = 0; row < Grid()->GetNumberRows(); ++row)
        EXPECT_FALSE(PwIsGridCellCut(*Grid(), row, DataViewFrame::kUnitsColumn)) << row;

    const wxColour normal = Grid()->GetDefaultCellTextColour();
    // Stamped with the clock's present reading, so the age is zero and the suffix must go.
    freshness.OnValue(u"SAE.RPM", g_freshnessNowMs);
    view->OnLogFramePidCaptured(Number(u"SAE.RPM", 900, 900));
    view->RefreshDisplay(0);
    EXPECT_EQ(Row("SAE.RPM")[DataViewFrame::kUnitsColumn], "rpm");
    for (int row = 0; row < Grid()->GetNumberRows(); ++row)
        EXPECT_EQ(Grid()->GetCellTextColour(row, DataViewFrame::kValueColumn), normal) << row;
    // The test's clock is taken out before the record is emptied, so nothing that follows is
    // measured against a clock that stands still.
    freshness.SetClock(nullptr);
    freshness.Reset();
    SetCaptureMode(kObdiiCaptureIdle);
}

// Monitoring a new log (no stored frame) moves Min, Avg and Max with every value; a log that
// holds frames keeps its own figures while it is monitored (the live values are shown, never
// mixed into what the log holds).
TEST_F(DataViewTest, MinAvgAndMaxMoveWithEveryValueWhileMonitoringANewLogOnly)
{
    SetLogInfo(u"SAE.RPM", u"Engine Speed", u"rpm", 0);
    SetCaptureMode(kObdiiCaptureMonitoring);
    // The cells expected after each value. After the second, the average is (1200 + 400) / 2 =
    // 800, while 400 becomes the minimum and 1200 stays the maximum.
    const struct {
        double rpm;
        const char *minimum, *average, *maximum;
    } fresh[] = {{1200, "1200", "1200", "1200"}, {400, "400", "800", "1200"}};
    for (const auto &step : fresh) {
        const ObdiiPidValue value = Number(u"SAE.RPM", step.rpm, step.rpm);
        // Places the value in the log's current values without closing a frame, so the log still
        // holds no stored frame.
        CurrentLogFile::AddFramePidValue(value, false);
        // True on the first pass, when the parameter has no row yet. A captured value does not
        // create one, so the row must exist before the page is told of the value.
        if (Row("SAE.RPM").empty())
            view->RefreshDisplay(0); // the row of the parameter now monitored
        view->OnLogFramePidCaptured(value);
        view->RefreshDisplay(0); // captured values show at the page's refresh
        const std::vector<std::string> row = Row("SAE.RPM");
        ASSERT_GT(row.size(), size_t(DataViewFrame::kMaxColumn)) << step.rpm;
        EXPECT_EQ(row[DataViewFrame::kMinColumn], step.minimum) << step.rpm;
        EXPECT_EQ(row[DataViewFrame::kAvgColumn], step.average) << step.rpm;
        EXPECT_EQ(row[DataViewFrame::kMaxColumn], step.maximum) << step.rpm;
    }
    SetCaptureMode(kObdiiCaptureIdle);

    // Starts the second half on a log that holds one stored frame, with 800 as its single sample.
    CurrentLogFile::Clear();
    AddFrame(0, {Number(u"SAE.RPM", 800, 800)});
    view->RefreshDisplay(0);
    ASSERT_EQ(Row("SAE.RPM")[DataViewFrame::kMaxColumn], "800");
    SetCaptureMode(kObdiiCaptureMonitoring);
    // Mixed in, 1200 would raise the maximum at once and the average to 1000. After 400 the
    // average of all three would be 800 again, so it is the first pass that exposes a wrong
    // average.
    for (const double rpm : {1200.0, 400.0}) {
        const ObdiiPidValue value = Number(u"SAE.RPM", rpm, rpm);
        CurrentLogFile::AddFramePidValue(value, false);
        view->OnLogFramePidCaptured(value);
        view->RefreshDisplay(0);
        const std::vector<std::string> row = Row("SAE.RPM");
        EXPECT_EQ(row[DataViewFrame::kMinColumn], "800") << rpm;
        EXPECT_EQ(row[DataViewFrame::kAvgColumn], "800") << rpm;
        EXPECT_EQ(row[DataViewFrame::kMaxColumn], "800") << rpm;
    }
    SetCaptureMode(kObdiiCaptureIdle);
}

TEST_F(DataViewTest, AValueWiderThanItsColumnWidensTheColumnAndIsNeverCut)
{
    AddFrame(0, {Number(u"SAE.RPM", 8, 8)});
    view->RefreshDisplay(0);
    SetCaptureMode(kObdiiCaptureMonitoring);
    // The width that fits the one-digit value, kept to prove that the column grew.
    const int before = Grid()->GetColSize(DataViewFrame::kValueColumn);
    view->OnLogFramePidCaptured(Number(u"SAE.RPM", 13350123.5, 13350123.5));
    view->RefreshDisplay(0);
    // Measured below as the grid really shows it, so the check does not depend on how so large a
    // number is formatted.
    const wxString shown = Grid()->GetCellValue(0, DataViewFrame::kValueColumn);
    // The text is measured on the grid's own window with its cell font, as the width in pixels
    // depends on both.
    wxClientDC dc(Grid()->GetGridWindow());
    dc.SetFont(Grid()->GetDefaultCellFont());
    EXPECT_GT(Grid()->GetColSize(DataViewFrame::kValueColumn), before);
    EXPECT_GE(Grid()->GetColSize(DataViewFrame::kValueColumn), dc.GetTextExtent(shown).x)
        << shown;
    EXPECT_FALSE(PwIsGridCellCut(*Grid(), 0, DataViewFrame::kValueColumn));
    SetCaptureMode(kObdiiCaptureIdle);
}

TEST_F(DataViewTest, PrintoutEscapesWhatTheCellsHold)
{
    // The page has no rows yet, and its printout still has the heading and the column titles. In
    // the second check the table ends right after the title row, which shows that no data row
    // follows.
    const std::string empty = view->BuildPrintBody().utf8_string();
    EXPECT_NE(empty.find("<h3><u>Data&nbsp;View</u></h3>"), std::string::npos);
    EXPECT_NE(empty.find("<th><b>Max</b></th>   </tr>  </table>"), std::string::npos);

    // Id, name and units each hold characters that mean something in HTML, so a cell written
    // without escaping would turn into markup.
    SetLogInfo(u"X.<b>", u"A & B <script>", u"\"u\"", 0);
    AddFrame(0, {Number(u"X.<b>", 1, 1)});
    view->RefreshDisplay(0);
    const std::string body = view->BuildPrintBody().utf8_string();
    EXPECT_EQ(body.find("<script>"), std::string::npos);
    EXPECT_NE(body.find("<td valign=middle align=left>&nbsp;X.&lt;b&gt;    </td>"), std::string::npos);
    EXPECT_NE(body.find("A &amp; B &lt;script&gt;"), std::string::npos);
    // Numbers are aligned right and texts left, as the id cell above shows. The description's zero
    // decimals make the value a plain 1.
    EXPECT_NE(body.find("<td valign=middle align=right>&nbsp;1    </td>"), std::string::npos);

    // The caller owns the printout it is given, so it goes straight into a unique_ptr.
    std::unique_ptr<wxHtmlPrintout> printout(view->GetPrintHtml());
    ASSERT_TRUE(printout);
    EXPECT_TRUE(view->CanPrint());
    EXPECT_TRUE(TorvaneFrame::CanPrintPage(view));
}

TEST_F(DataViewTest, TheQuestionComesOnlyWhileTheTableHasNoRows)
{
    // The question belongs to a connected program. The flag is global and is cleared again at the
    // end.
    SetObdiiConnected(1);
    {
        SequenceDialogHook hook({5101});
        frame->ShowPage(view);
        EXPECT_EQ(hook.titles, std::vector<std::string>{"Data View"}) << "nothing to show yet";
    }
    AddFrame(0, {Number(u"SAE.RPM", 800, 800)});
    // The row must be in the table before the page is shown again, since it is the table that
    // decides whether the question comes.
    frame->RefreshPages(0);
    ASSERT_EQ(Grid()->GetNumberRows(), 1);
    {
        SequenceDialogHook hook({5101});
        frame->ShowPage(view);
        EXPECT_TRUE(hook.titles.empty()) << "the table shows rows";
    }
    SetObdiiConnected(0);
}

// Many parameters whose values change with every frame: each row is found by its id in any case,
// and after the first frames have taught the cache every digit, a refresh measures no text: the
// numbers fit their columns without asking the toolkit.
TEST_F(DataViewTest, ManyChangingRowsAreFoundByIdAndMeasuredOnlyWhileTheirWidthsMayChange)
{
    constexpr int kParameters = 150;
    // Gives each parameter a new value at each step, between 0.5 and 999.5, so no text is longer
    // than five characters and the widths soon stop growing. Step 60 for parameter 10 gives (2220
    // + 110) % 1000 + 0.5 = 330.5.
    auto frameOf = [](int step) {
        std::vector<ObdiiPidValue> values;
        for (int i = 0; i < kParameters; ++i) {
            const double v = (step * 37 + i * 11) % 1000 + 0.5;
            values.push_back(Number(PString::Format(u"SAE.P%03d", i).GetData(), v, v));
        }
        return values;
    };
    AddFrame(0, frameOf(0));
    view->RefreshDisplay(0);
    ASSERT_EQ(Grid()->GetNumberRows(), kParameters);
    // Samples every seventeenth row. The zero-padded numbers make text order equal number order,
    // so parameter i should stand in row i. If the grid shows another id there, the expected value
    // becomes -2, which no row number equals.
    for (int i = 0; i < kParameters; i += 17) {
        EXPECT_EQ(view->RowOf(PString::Format(u"sae.p%03d", i)),
                  Grid()->GetCellValue(i, DataViewFrame::kPidColumn) ==
                          PString::Format(u"SAE.P%03d", i).ToWxString()
                      ? i
                      : -2)
            << i;
    }
    EXPECT_EQ(view->RowOf(PString(u"SAE.NONE")), -1);

    SetCaptureMode(kObdiiCaptureRecording);
    // Five frames to learn from. Their values bring up the digits, and the widths found for them
    // are kept.
    for (int step = 1; step <= 5; ++step) {
        AddFrame(static_cast<uint64_t>(step) * 100, frameOf(step));
        view->RefreshDisplay(0);
    }
    // The count of text measurements so far; the 55 frames that follow must not add one.
    const uint64_t learned = view->GetTextWidths().GetMeasureCount();
    for (int step = 6; step <= 60; ++step) {
        const std::vector<ObdiiPidValue> values = frameOf(step);
        // Each frame takes both roads, stored in the log and reported as captured, as in a real
        // recording, so neither may measure text.
        AddFrame(static_cast<uint64_t>(step) * 100, values);
        for (const ObdiiPidValue &value : values)
            view->OnLogFramePidCaptured(value);
        view->RefreshDisplay(0);
    }
    EXPECT_EQ(view->GetTextWidths().GetMeasureCount(), learned);
    // The rows show the newest frame.
    const std::vector<std::string> row = Row("SAE.P010");
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row[DataViewFrame::kValueColumn],
              wxString::Format("%g", (60 * 37 + 10 * 11) % 1000 + 0.5).utf8_string());
    SetCaptureMode(kObdiiCaptureIdle);
}

// A Data View behind another page takes no values; brought to the front it shows the newest.
TEST_F(DataViewTest, APageOutOfSightTakesNoValuesAndCatchesUpWhenShown)
{
    SetLogInfo(u"SAE.RPM", u"Engine Speed", u"rpm", 0);
    AddFrame(0, {Number(u"SAE.RPM", 800, 800)});
    view->RefreshDisplay(0);
    // A second Data View serves as the page in front. It has its own grid, so the checks on view
    // are not touched by what it shows.
    auto *other = new DataViewFrame(frame, wxID_ANY, wxS("Other"));
    frame->AddPage(other);
    frame->ShowPage(other);
    ProcessEventsAndIdle();
    // The rest of the test means nothing unless the page is really hidden.
    ASSERT_FALSE(view->IsPageShown());
    SetCaptureMode(kObdiiCaptureRecording);
    AddFrame(100, {Number(u"SAE.RPM", 1500, 1500)});
    // The new value is offered both as a stored frame and as a captured value, and the refresh
    // follows. The hidden page must ignore them all, so its cell still reads 800.
    view->OnLogFramePidCaptured(Number(u"SAE.RPM", 1500, 1500));
    frame->RefreshPages(0);
    EXPECT_EQ(Row("SAE.RPM")[DataViewFrame::kValueColumn], "800");
    frame->ShowPage(view);
    // The catching up may come with later window events, so the test waits for the value instead
    // of reading it at once.
    ASSERT_TRUE(WaitForWindowEvents([&] { return Row("SAE.RPM")[DataViewFrame::kValueColumn] == "1500"; }));
    SetCaptureMode(kObdiiCaptureIdle);
}
