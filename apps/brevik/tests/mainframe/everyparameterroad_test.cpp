// The real program on the simulated adapter's driven car with every supported parameter ticked
// (PID Config: "Show Only Supported PIDs", Type "All", Select All, Check) and every kind of page
// open (Data View, graphs, gauges, tables and maps, data maps, dyno, drag strip, the vector
// dashboard), recording at the adapter's full pace: the window keeps answering while the pages
// take turns in front, Stop ends the recording at once, the memory stays flat once the pages are
// full, and a page brought to the front shows the newest values. The log keeps every frame.
// BREVIK_EVERY_PARAMETER_SECONDS sets the recording's length (default 25 s; the bench runs the
// full minute).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>

#include "brevik/app/obd2thread.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/vehicles/pidconfigcheckedlistctrl.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "programroadsupport.h"
#include "support/drivemodel.h"
#include "brevik/pages/maincommandids.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDataViewButtonId = 21525;
constexpr int kGaugesButtonId = 21532;
constexpr int kGraphsButtonId = 21533;
constexpr int kDataMapsButtonId = 21500;
constexpr int kTablesMapsButtonId = 21534;
constexpr int kMorvexTabButtonId = 21535;
constexpr int kDynoButtonId = 21512;
constexpr int kDragStripButtonId = 21513;
constexpr int kDefaultSeconds = 25;
// Generous bounds: a loaded machine is slow, a frozen window never answers.
constexpr double kAnswerBoundMs = 5000;
constexpr double kStopBoundMs = 5000;
// What the log keeps of one value (about 20 bytes), with room for the allocator; an event left
// waiting for every value costs ten times that.
constexpr double kMostBytesPerValue = 150;

int RecordingSeconds()
{
    const char *text = std::getenv("BREVIK_EVERY_PARAMETER_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : kDefaultSeconds;
}

double ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class EveryParameterRoadTest : public ProgramRoadTest
{
protected:
    void SetUp() override
    {
        sim.SetEcuLatencyMs(0);
        sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
        ProgramRoadTest::SetUp();
    }

    void Choose(wxComboBox *combo, const wxString &text)
    {
        ASSERT_TRUE(combo->SetStringSelection(text)) << text;
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetString(text);
        combo->GetEventHandler()->ProcessEvent(event);
    }

    // PID Config from the Settings page: only supported parameters, of every type, all checked.
    void TickEverySupportedParameter()
    {
        PidConfigFrame *page = OpenPidConfigPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !page->GetRows().empty(); }));
        wxCheckBox *supportedOnly = page->GetSupportedOnlyCheckBox();
        if (!supportedOnly->GetValue()) {
            supportedOnly->SetValue(true);
            wxCommandEvent changed(wxEVT_CHECKBOX, supportedOnly->GetId());
            changed.SetEventObject(supportedOnly);
            supportedOnly->GetEventHandler()->ProcessEvent(changed);
        }
        Choose(page->GetTypeCombo(), wxS("All"));
        ProcessEventsAndIdle();
        Click(page, PidConfigFrame::kSelectAllId);
        Click(page, PidConfigFrame::kCheckId);
        ProcessEventsAndIdle();
        const size_t rows = page->GetRows().size();
        size_t checked = 0;
        for (size_t row = 0; row < rows; ++row)
            checked += GetPidConfiguration()->IsPidSelected(page->GetRows()[row]) ? 1 : 0;
        EXPECT_EQ(checked, rows);
        ticked = checked;
    }

    // One page of every kind, from the start pages' buttons.
    void OpenEveryPageKind()
    {
        const struct {
            TorvaneFrame::FixedPage start;
            int button;
        } opens[] = {
            {TorvaneFrame::kDiagnosticsStartPage, kDataViewButtonId},
            {TorvaneFrame::kDashboardsStartPage, kGraphsButtonId},
            {TorvaneFrame::kDashboardsStartPage, kGaugesButtonId},
            {TorvaneFrame::kDashboardsStartPage, kTablesMapsButtonId},
            {TorvaneFrame::kDashboardsStartPage, kDataMapsButtonId},
            {TorvaneFrame::kPerformanceStartPage, kDynoButtonId},
            {TorvaneFrame::kPerformanceStartPage, kDragStripButtonId},
            {TorvaneFrame::kDashboardsStartPage, kMorvexTabButtonId},
        };
        for (const auto &open : opens) {
            TorvaneChildFrame *start = frame->GetFixedPage(open.start);
            ASSERT_NE(start, nullptr);
            frame->ShowPage(start);
            ProcessEventsAndIdle();
            Click(start, open.button);
            ProcessEventsAndIdle();
            TorvaneChildFrame *opened = frame->GetActivePage();
            ASSERT_NE(opened, nullptr) << open.button;
            ASSERT_NE(opened, start) << open.button;
            pages.push_back(opened);
        }
    }

    // The Data View's Value cell of the parameter, empty while it has no row.
    wxString DataViewValue(const wxString &id)
    {
        auto *view = FixedPage<DataViewFrame>(TorvaneFrame::kDataViewPage);
        wxGrid *grid = view ? view->GetGrid() : nullptr;
        for (int row = 0; grid && row < grid->GetNumberRows(); ++row) {
            if (grid->GetCellValue(row, DataViewFrame::kPidColumn) == id)
                return grid->GetCellValue(row, DataViewFrame::kValueColumn);
        }
        return wxString();
    }

    // Whether the text is the parameter's value in one of the frames from `from` on, as the
    // Data View writes it.
    static bool IsValueOfAFrameSince(const wxString &text, const PString &id, uint32_t from)
    {
        ObdiiPidInfoRecord info{};
        const bool known = GetPidInfoByUniqueId(id, info);
        const uint32_t count = CurrentLogFile::GetFrameCount();
        for (uint32_t index = from; index < count; ++index) {
            ObdiiPidValue value;
            if (!CurrentLogFile::GetFramePidValue(index, id, value))
                continue;
            if (FormatNumber(value, info.UnitSystem != 0, known ? &info : nullptr).ToWxString() == text)
                return true;
        }
        return false;
    }

    // How long an event posted now waits until the window's loop handles it.
    double RoundTripMs()
    {
        bool answered = false;
        const Clock::time_point posted = Clock::now();
        double waited = 0;
        frame->CallAfter([&] {
            answered = true;
            waited = MsSince(posted);
        });
        if (!WaitFor([&] { return answered; }))
            return MsSince(posted);
        return waited;
    }

    std::vector<TorvaneChildFrame *> pages;
    size_t ticked = 0;
};

} // namespace

TEST_F(EveryParameterRoadTest, RecordingEveryParameterWithEveryPageOpenKeepsTheWindowAnswering)
{
    StartAndConnect();
    TickEverySupportedParameter();
    // The simulated car answers far more than the handful of default parameters.
    ASSERT_GT(ticked, 40u);
    OpenEveryPageKind();
    ASSERT_EQ(pages.size(), 8u);

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0 && CurrentLogFile::GetFrameCount() > 2; }));
    const int seconds = RecordingSeconds();
    const Clock::time_point start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    // The pages fill in the first third (graphs' histories, maps' cells); the memory is
    // measured from then on.
    const auto full = start + std::chrono::seconds(seconds / 3);
    double worstAnswerMs = 0;
    double memoryAtFull = 0;
    uint32_t framesAtFull = 0;
    size_t turn = 0;
    auto nextTurn = start;
    while (Clock::now() < end) {
        if (Clock::now() >= nextTurn) {
            // Each page takes its turn in front, as a user clicks through the tabs.
            ClickTab(pages[turn++ % pages.size()]);
            nextTurn = Clock::now() + std::chrono::milliseconds(1500);
        }
        worstAnswerMs = std::max(worstAnswerMs, RoundTripMs());
        if (memoryAtFull == 0 && Clock::now() >= full) {
            memoryAtFull = ResidentMegabytes();
            framesAtFull = CurrentLogFile::GetFrameCount();
        }
        WaitFor([&, until = Clock::now() + std::chrono::milliseconds(100)] {
            return Clock::now() >= until;
        });
    }
    EXPECT_LT(worstAnswerMs, kAnswerBoundMs);
    const uint32_t framesAtEnd = CurrentLogFile::GetFrameCount();
    const double memoryAtEnd = ResidentMegabytes();
    EXPECT_GT(framesAtEnd, framesAtFull);

    // The Data View brought to the front shows a frame recorded after it was clicked.
    const uint32_t shownFrom = CurrentLogFile::GetFrameCount();
    ClickTab(FixedPage<DataViewFrame>(TorvaneFrame::kDataViewPage));
    ASSERT_TRUE(WaitFor([&] {
        return IsValueOfAFrameSince(DataViewValue(wxS("SAE.RPM")), PString(u"SAE.RPM"),
                                    shownFrom > 0 ? shownFrom - 1 : 0);
    })) << DataViewValue(wxS("SAE.RPM")).utf8_string();

    // Stop (F4) ends the recording at once.
    const Clock::time_point stopAt = Clock::now();
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_LT(MsSince(stopAt), kStopBoundMs);

    // Once the pages are full, the memory grows by what the log keeps of each value, no more: a
    // window that falls behind piles up an event for every value besides.
    uint64_t values = 0;
    for (uint32_t index = framesAtFull; index < framesAtEnd; ++index)
        values += CurrentLogFile::GetFramePidValueCount(index);
    const double perValueBytes =
        (memoryAtEnd - memoryAtFull) * 1048576.0 / static_cast<double>(std::max<uint64_t>(1, values));
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer holds freed memory back in its quarantine: the process grows by what
    // was freed too, and the figure says nothing there.
    EXPECT_LT(perValueBytes, kMostBytesPerValue)
        << memoryAtFull << " MB at frame " << framesAtFull << ", " << memoryAtEnd << " MB at frame "
        << framesAtEnd << ", " << values << " values";
#endif
    std::printf("[ every parameter ] %zu parameters, %u frames in %d s, worst answer %.1f ms, "
                "memory %.1f -> %.1f MB (%.0f bytes a value)\n",
                ticked, framesAtEnd, seconds, worstAnswerMs, memoryAtFull, memoryAtEnd,
                perValueBytes);
}
