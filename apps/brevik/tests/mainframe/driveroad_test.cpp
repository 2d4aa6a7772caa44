// The real program on the simulated adapter's driven car, as a user tries it without a car: a
// dyno pull on the pull cycle gives the power the car's own model puts on the road, the drag strip
// times the quarter mile the model drives, the Graphs tab shows speed and engine speed moving
// together through a minute in town, and, while only monitoring, draws the engine speeds the Data
// View showed, and an alert on the coolant fires once as the engine warms.
// The drive's clock is the test's: held still while the program gets ready, then run at the
// moment a user would start (in real time where the page measures time itself).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "brevik/app/capturedframemailbox.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dataviews/alertsframe.h"
#include "brevik/dataviews/datamapframe.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprenderpanel.h"
#include "brevik/tools/dynoframe.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentobdiivalue.h"
#include "programroadsupport.h"
#include "pwidgets/datamap/pwdatamap.h"
#include "support/drivemodel.h"
#include "support/loopwatchdog.h"

#include <wx/propgrid/propgrid.h>
#include "brevik/pages/maincommandids.h"

namespace {

using testsupport::DriveCycle;
using testsupport::DriveModel;
using testsupport::DriveState;

constexpr int kGraphsButtonId = 21533;
constexpr int kDataViewButtonId = 21525;
constexpr int kDataMapsButtonId = 21500;
constexpr int kMorvexStartEntryId = 21535;
constexpr double kWattsPerHorsepower = 745.699872;
constexpr double kQuarterMileMetres = 402.336;

// The drive's clock: held at a moment, or running from a moment at a rate.
class DriveClock
{
public:
    void Hold(double seconds)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_from = seconds;
        m_rate = 0;
    }
    void Run(double from, double rate = 1.0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_from = from;
        m_rate = rate;
        m_start = std::chrono::steady_clock::now();
    }
    // While running at rate 1, the drive passes from `from` to `to` (drive seconds) at `rate`.
    void SlowBetween(double from, double to, double rate)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_slowFrom = from;
        m_slowTo = to;
        m_slowRate = rate;
    }
    double Now()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const double plain = m_from + m_rate * elapsed;
        if (m_rate != 1.0 || m_slowRate >= 1.0 || plain <= m_slowFrom || m_from >= m_slowFrom)
            return plain;
        const double slowReal = (m_slowTo - m_slowFrom) / m_slowRate;
        const double intoSlow = plain - m_slowFrom;
        if (intoSlow <= slowReal)
            return m_slowFrom + m_slowRate * intoSlow;
        return m_slowTo + (intoSlow - slowReal);
    }

private:
    double m_slowFrom = 0;
    double m_slowTo = 0;
    double m_slowRate = 1.0;
    std::mutex m_mutex;
    double m_from = 0;
    double m_rate = 0;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

double FrameValue(uint32_t frame, const char16_t *id)
{
    ObdiiPidValue value;
    if (!CurrentLogFile::GetFramePidValue(frame, PString(id), value))
        return NAN;
    return value.m_metricValue;
}

class DriveRoadTest : public ProgramRoadTest
{
protected:
    void Drive(DriveCycle cycle, double holdAt)
    {
        model = std::make_shared<const DriveModel>(cycle);
        clock.Hold(holdAt);
        sim.SetDriveClock([this] { return clock.Now(); });
        sim.SetDrive(model);
    }

    // Dashboards start page, Graphs: the page it opened.
    DashboardFrame *OpenGraphsPage()
    {
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), kGraphsButtonId);
        ProcessEventsAndIdle();
        DashboardFrame *graphs = nullptr;
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            auto *page = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab));
            if (page && notebook->GetPageText(tab) == wxS("Graphs"))
                graphs = page;
        }
        return graphs;
    }

    // The dyno page in front with the car's own data: 205/55 R16, third gear 1.29 times the
    // final drive 4.06, 1250 kg.
    DynoFrame *ShowDynoWithTheCarsData()
    {
        auto *page = FixedPage<DynoFrame>(TorvaneFrame::kDynoPage);
        if (!page)
            return nullptr;
        frame->ShowPage(page);
        ProcessEventsAndIdle();
        page->GetTireWidthText()->SetValue("205");
        page->GetTireRatioText()->SetValue("55");
        page->GetRimDiameterText()->SetValue("16");
        page->GetFinalDriveRatioText()->SetValue("5.2374");
        page->GetWeightText()->SetValue("2756");
        return page;
    }

    // A pull that never ends fails instead of hanging: the guard cancels its status box.
    void GuardPull(wxTimer &guard)
    {
        guard.Bind(wxEVT_TIMER, [this](wxTimerEvent &) {
            if (StatusDialog *status = frame->GetStatusDialog()) {
                wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
                cancel.SetEventObject(status->GetCancelButton());
                status->GetCancelButton()->ProcessWindowEvent(cancel);
            }
        });
        guard.StartOnce(200000);
    }

    std::shared_ptr<const DriveModel> model;
    DriveClock clock;
};

// ---------------------------------------------------------------- dyno

// The widest engine-speed step from the point nearest `rpm` to either neighbour.
double RpmStepAround(const DynoDataPointArray &points, double rpm)
{
    if (points.size() < 2)
        return 0.0;
    size_t nearest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        if (std::fabs(points[i].EngineRPM - rpm) < std::fabs(points[nearest].EngineRPM - rpm))
            nearest = i;
    }
    double step = 0.0;
    if (nearest > 0)
        step = std::fabs(points[nearest].EngineRPM - points[nearest - 1].EngineRPM);
    if (nearest + 1 < points.size())
        step = std::max(step, std::fabs(points[nearest + 1].EngineRPM - points[nearest].EngineRPM));
    return step;
}

// The drive clock's rate through the pull for an ECU answering in latencyMs: the slower the
// adapter, the slower the car, so that each gives about as many speed samples over the pull.
double PullClockRate(unsigned latencyMs)
{
    return latencyMs >= 40 ? 0.5 : 1.0;
}

// The README's recipe on adapters of three speeds: the engine ECU answers in 2 ms (the
// simulator's default, hundreds of samples a second), 10 ms or 40 ms (about twenty a second, as
// a real one on CAN). Begin Dyno Pull at idle, as the README says: the launch through the lower
// gears and the roll in third come before the pull and are no part of it.
class DynoDriveRoadTest : public DriveRoadTest, public testing::WithParamInterface<unsigned>
{
};

TEST_P(DynoDriveRoadTest, APullBegunAtIdleGivesTheModelsPowerPeakAtItsEngineSpeed)
{
    Drive(DriveCycle::Pull, 0);
    clock.Hold(6.0);  // at idle, two seconds before the car moves off
    sim.SetEcuLatencyMs(GetParam());
    StartAndConnect();
    DynoFrame *page = ShowDynoWithTheCarsData();
    ASSERT_NE(page, nullptr);
    wxTimer guard;
    GuardPull(guard);
    // The drive runs in real time from Begin Dyno Pull on, and slower through the pull itself, so
    // that even the slowest adapter (or a busy machine) samples the speed densely enough to put a
    // point within a fraction of the 200 rpm the peak is held to. The page measures time itself,
    // so it sees the car accelerate that much slower: its power is the model's times the rate.
    const double rate = PullClockRate(GetParam());
    clock.SlowBetween(model->PullStartSeconds() - 0.5, model->PullEndSeconds() + 0.5, rate);
    clock.Run(6.0);
    Click(page, DynoFrame::ID_BEGIN_PULL);
    guard.Stop();
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));

    // The model's power on the road: mass times acceleration times speed, as a dyno measures it.
    double modelPeak = 0;
    double modelPeakRpm = 0;
    for (double t = model->PullStartSeconds(); t < model->PullEndSeconds(); t += 0.01) {
        const DriveState s = model->At(t);
        const double watts = model->Car().massKg * s.accelerationMs2 * s.speedKmh / 3.6;
        if (watts > modelPeak) {
            modelPeak = watts;
            modelPeakRpm = s.rpm;
        }
    }
    const double modelHp = rate * modelPeak / kWattsPerHorsepower;
    DynoDataSource &results = page->GetDataSource();
    ASSERT_GT(results.GetDataPoints().size(), 10u);
    EXPECT_NEAR(results.GetMaxPower(), modelHp, 0.05 * modelHp);
    // The peak stands at one of the pull's points, which lie close enough together there to
    // hold it within 200 rpm of the model's.
    const double step = RpmStepAround(results.GetDataPoints(), results.GetMaxPowerRpm());
    std::printf("dyno at %u ms: %zu points, %.0f rpm between them at the peak\n", GetParam(),
                results.GetDataPoints().size(), step);
    EXPECT_LE(step, 100.0) << "the points are too sparse to place the peak";
    EXPECT_NEAR(results.GetMaxPowerRpm(), modelPeakRpm, 200.0);
    // The pull covers the model's range in third, from about 1,500 rpm to the limiter, and
    // nothing of the launch below it.
    EXPECT_GT(results.GetMinRpm(), 1200);
    EXPECT_LT(results.GetMinRpm(), 1800);
    EXPECT_GT(results.GetMaxRpm(), 0.95 * model->Car().limiterRpm);
    EXPECT_GT(results.GetMaxTorqueRpm(), 1200);
}

INSTANTIATE_TEST_SUITE_P(EcuLatency, DynoDriveRoadTest, testing::Values(2u, 10u, 40u),
                         [](const testing::TestParamInfo<unsigned> &info) {
                             return std::to_string(info.param) + "ms";
                         });

// The time stamps of the speed values the worker handed on, as the technical log recorded them
// with debug tracing on, from `from` on.
std::vector<uint32_t> TracedSpeedStamps(const std::string &log, size_t from)
{
    const std::string marker = "PID Value (PID: SAE.VSS TimeStamp: ";
    std::vector<uint32_t> stamps;
    for (size_t at = log.find(marker, from); at != std::string::npos; at = log.find(marker, at + 1))
        stamps.push_back(static_cast<uint32_t>(std::stoul(log.substr(at + marker.size(), 12))));
    return stamps;
}

// A loaded machine: through the pull the window thread spends most of its time in a handler
// that sleeps, so that it falls far behind the fast adapter's frames and the display gets only
// the newest of them. The dyno still computes from every speed sample the worker handed on for
// the pull (as the technical log recorded them), in order.
TEST_F(DriveRoadTest, ADynoPullOnABusyWindowGetsEverySpeedTheLogRecorded)
{
    Drive(DriveCycle::Pull, 0);
    clock.Hold(6.0);
    sim.SetEcuLatencyMs(2);
    StartAndConnect();
    DynoFrame *page = ShowDynoWithTheCarsData();
    ASSERT_NE(page, nullptr);
    wxTimer guard;
    GuardPull(guard);
    TorvaneApp *app = GetApp();
    ASSERT_NE(app, nullptr);
    const size_t logFrom = static_cast<size_t>(app->GetTechLogText().GetLength());
    ToggleDebugTracing(1);
    testsupport::LoopWatchdogPause pause("the window thread is kept busy on purpose through the pull");
    wxTimer busy;
    busy.Bind(wxEVT_TIMER, [](wxTimerEvent &) { wxMilliSleep(40); });
    busy.Start(5);
    const uint64_t skippedBefore = GetCapturedFrameMailbox().GetSkippedCount();
    clock.Run(6.0);
    Click(page, DynoFrame::ID_BEGIN_PULL);
    busy.Stop();
    guard.Stop();
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ToggleDebugTracing(0);
    EXPECT_GT(GetCapturedFrameMailbox().GetSkippedCount(), skippedBefore + 20)
        << "the window did not fall behind: the test shows nothing";
    EXPECT_FALSE(page->WantsEveryFrame());
    EXPECT_FALSE(GetCapturedFrameMailbox().KeepsReplaced()) << "frames kept after the pull";

    // The pull is the run of the worker's speeds from its first moving one up to where the
    // driver lifted, none left out.
    const PStringA log = app->GetTechLogText();
    const std::vector<uint32_t> stamps =
        TracedSpeedStamps(std::string(log.GetData(), static_cast<size_t>(log.GetLength())), logFrom);
    const DynoFramePidArray &samples = page->GetPullSamples();
    ASSERT_GT(samples.GetCount(), 50u);
    const auto start = std::find(stamps.begin(), stamps.end(), samples[0].m_timestamp);
    ASSERT_NE(start, stamps.end());
    const size_t first = static_cast<size_t>(start - stamps.begin());
    ASSERT_GE(stamps.size() - first, samples.GetCount());
    for (size_t index = 0; index < samples.GetCount(); ++index)
        ASSERT_EQ(samples[index].m_timestamp, stamps[first + index]) << "sample " << index;
    // The pull ended as the driver lifted, with its results.
    EXPECT_GT(page->GetDataSource().GetDataPoints().size(), 10u);
}

// ---------------------------------------------------------------- data maps

// A first start: the default parameter selection and the shipped data maps. Monitoring the car
// in town fills the engine load map, and no map says it cannot fill.
TEST_F(DriveRoadTest, AFirstStartFillsTheShippedDataMapsWhileMonitoring)
{
    Drive(DriveCycle::City, 45.0);
    StartAndConnect();
    TorvaneChildFrame *dashboards = frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage);
    frame->ShowPage(dashboards);
    ProcessEventsAndIdle();
    Click(dashboards, kDataMapsButtonId);
    ProcessEventsAndIdle();
    DataMapFrame *page = nullptr;
    wxAuiNotebook *notebook = frame->GetNotebook();
    for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
        page = page ? page : dynamic_cast<DataMapFrame *>(notebook->GetPage(tab));
    ASSERT_NE(page, nullptr);
    PWDataMap *maps = page->GetDataMap();
    ASSERT_EQ(maps->GetMapInfo(1)->map_title.ToWxString(), wxS("Engine Load"));
    // Only the shipped maps are offered; each shown map's buttons show its template's statistic.
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i)
        EXPECT_EQ(maps->GetToolBar()->GetToolEnabled(PWDataMap::IdFirstMap + int(i)), i < 4) << i;
    const int statistics[] = {PWDataMapInfo::DisplayLastValue, PWDataMapInfo::DisplayCellCount,
                              PWDataMapInfo::DisplayAverageValue, PWDataMapInfo::DisplayAverageValue};
    for (int shown : {1, 2, 3, 0, 1}) {
        wxCommandEvent pick(wxEVT_TOOL, PWDataMap::IdFirstMap + shown);
        pick.SetEventObject(maps->GetToolBar());
        maps->GetToolBar()->ProcessWindowEvent(pick);
        for (int type = 0; type < 7; ++type)
            EXPECT_EQ(maps->GetToolBar()->GetToolState(PWDataMap::IdFirstDisplayType + type),
                      type == statistics[shown])
                << "map " << shown + 1 << " button " << type;
    }

    clock.Run(45.0, 4.0);
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    const auto filledCells = [maps] {
        uint32_t filled = 0;
        const PWDataMapInfo &load = *maps->GetMapInfo(1);
        for (uint32_t k = 0; k < load.cell_counts.GetCount(); ++k)
            filled += load.cell_counts[k] > 0.0 ? 1 : 0;
        return filled;
    };
    EXPECT_TRUE(WaitFor([&] { return filledCells() >= 3; })) << filledCells();
    for (uint32_t i = 0; i < 4; ++i) {
        wxCommandEvent pick(wxEVT_TOOL, PWDataMap::IdFirstMap + int(i));
        maps->OnSelectMap(pick);
        EXPECT_EQ(maps->GetMissingParameters(), wxString()) << i;
        EXPECT_FALSE(maps->GetNoticeLabel()->IsShown()) << i;
    }
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
}

// ---------------------------------------------------------------- drag strip

TEST_F(DriveRoadTest, ADragRunOnThePullCycleTimesTheModelsQuarterMile)
{
    Drive(DriveCycle::Pull, 0);
    clock.Hold(model->LaunchSeconds() - 1.0);  // at idle on the line
    StartAndConnect();
    auto *page = FixedPage<DragStripFrame>(TorvaneFrame::kDragStripPage);
    ASSERT_NE(page, nullptr);
    frame->ShowPage(page);
    // The tree steps on the capture's own time stamps.
    uint32_t now = 0;
    page->GetTimer().Stop();
    page->SetRunClock([&now] { return now; });
    page->GetStagingTimeSpin()->SetValue(2);
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Click(page, DragStripFrame::kStartRunId);
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureDragStripRun; }));
    auto tickAtNextSample = [&](uint32_t after) {
        ASSERT_TRUE(WaitFor([&] { return page->GetCurrentSample().m_timestamp >= after; }));
        now = page->GetCurrentSample().m_timestamp;
        wxTimerEvent tick(page->GetTimer());
        page->OnTimer(tick);
    };
    tickAtNextSample(1);
    for (int stage = 0; stage <= DragStripRenderPanel::kStageGreen; ++stage)
        tickAtNextSample(now + 1);
    ASSERT_EQ(page->GetRenderPanel()->GetStage(), DragStripRenderPanel::kStageGreen);
    ASSERT_FALSE(page->GetRenderPanel()->GetRedLight());

    // Green: the driver leaves the line, in real time.
    clock.Run(model->LaunchSeconds());
    const auto finished = [this] {
        return std::any_of(dialogs.messages.begin(), dialogs.messages.end(), [](const std::string &m) {
            return m.rfind("Drag strip run finished!", 0) == 0;
        });
    };
    ASSERT_TRUE(WaitFor(finished));
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureIdle; }));

    // The model's own quarter mile, integrated from the launch.
    double distance = 0;
    double modelTime = 0;
    const double step = 0.001;
    for (double t = model->LaunchSeconds(); distance < kQuarterMileMetres && t < model->CycleSeconds(); t += step) {
        distance += (model->At(t).speedKmh + model->At(t + step).speedKmh) / 2 / 3.6 * step;
        modelTime = t + step - model->LaunchSeconds();
    }
    ASSERT_GE(distance, kQuarterMileMetres);
    const DragStripTimeSlip slip = page->GetTimeSlip();
    EXPECT_NEAR(slip.quarter_mile_time, modelTime, 0.05 * modelTime);
    EXPECT_GT(slip.quarter_mile_speed, 0.0);
}

// ---------------------------------------------------------------- graphs

TEST_F(DriveRoadTest, TheGraphsTabShowsSpeedAndEngineSpeedMovingTogetherInTown)
{
    Drive(DriveCycle::City, 38.0);  // warming up at the lights
    StartAndConnect();
    DashboardFrame *graphs = OpenGraphsPage();
    ASSERT_NE(graphs, nullptr);
    DashBoard *view = graphs->GetDashBoard();
    ASSERT_GE(view->GetBoxCount(), 1);
    auto *graph = dynamic_cast<Graph *>(view->GetBox(0)->GetItem());
    ASSERT_NE(graph, nullptr);
    int rpmSlot = -1;
    int speedSlot = -1;
    for (int slot = 0; slot < 8; ++slot) {
        const wxString id(graph->GetInfo().parameter_info[slot].uniqueId);
        rpmSlot = id == wxS("SAE.RPM") ? slot : rpmSlot;
        speedSlot = id == wxS("SAE.VSS") ? slot : speedSlot;
    }
    ASSERT_GE(rpmSlot, 0);
    ASSERT_GE(speedSlot, 0);

    // A minute of town driving, six times as fast as the real one.
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    const wxImage before = view->RenderBoxBitmap(0, 400, 300).ConvertToImage();
    clock.Run(38.0, 6.0);
    std::vector<std::pair<double, double>> shown;  // what the graph shows: engine speed, speed
    ASSERT_TRUE(WaitFor([&] {
        ProcessEventsAndIdle();
        shown.emplace_back(GetDashboardParameterValue(graph->GetInfo().parameter_info[rpmSlot]),
                           GetDashboardParameterValue(graph->GetInfo().parameter_info[speedSlot]));
        return clock.Now() >= 98.0;
    }));
    const wxImage after = view->RenderBoxBitmap(0, 400, 300).ConvertToImage();
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_NE(memcmp(before.GetData(), after.GetData(), 400 * 300 * 3), 0) << "the picture moved";

    // Both move, the way they move together: up and down with the car, each moving frame of the
    // log on the gearing of one gear or another.
    double lowRpm = 1e9, highRpm = 0, lowSpeed = 1e9, highSpeed = 0;
    for (const auto &[rpm, speed] : shown) {
        lowRpm = std::min(lowRpm, rpm);
        highRpm = std::max(highRpm, rpm);
        lowSpeed = std::min(lowSpeed, speed);
        highSpeed = std::max(highSpeed, speed);
    }
    EXPECT_GT(highRpm - lowRpm, 1000.0);
    EXPECT_GT(highSpeed - lowSpeed, 25.0);  // km/h or mph, as the graph shows it
    const testsupport::DriveCar &car = model->Car();
    uint32_t moving = 0;
    uint32_t onAGear = 0;
    for (uint32_t i = 0; i < CurrentLogFile::GetFrameCount(); ++i) {
        const double rpm = FrameValue(i, u"SAE.RPM");
        const double kmh = FrameValue(i, u"SAE.VSS");
        if (!(kmh >= 15))
            continue;
        ++moving;
        for (int gear = 1; gear <= 5; ++gear) {
            if (std::fabs(rpm - car.RpmAt(kmh, gear)) <= 0.05 * rpm + car.RpmAt(1.0, gear)) {
                ++onAGear;
                break;
            }
        }
    }
    EXPECT_GT(moving, 10u);
    // The engine speed and the road speed are read one after the other, so a frame taken while
    // the gear changes may fall between two gears.
    EXPECT_GE(onAGear, moving * 9 / 10);
}

// The README's walk: Monitor, watch the Data View, then the Graphs tab. Nothing is recorded, yet
// the graph kept the engine speeds the Data View showed while its own page was out of sight, and
// draws its line through them; stopped, the curve stays on the page.
TEST_F(DriveRoadTest, TheGraphsTabDrawsTheMonitoredEngineSpeedsTheDataViewShowed)
{
    Drive(DriveCycle::City, 38.0);
    StartAndConnect();
    DashboardFrame *graphs = OpenGraphsPage();
    ASSERT_NE(graphs, nullptr);
    DashboardBox *box = graphs->GetDashBoard()->GetBox(0);
    ASSERT_NE(box, nullptr);
    auto *graph = dynamic_cast<Graph *>(box->GetItem());
    ASSERT_NE(graph, nullptr);
    int rpmLine = -1;
    for (int line = 0; line < GraphInfo::kParameterCount; ++line) {
        const GraphLine &l = graph->GetInfo().line2d_parameter_info[line];
        const DashboardParameter *p = graph->LineParameter(l);
        if (l.active && p && p->uniqueId == wxS("SAE.RPM"))
            rpmLine = line;
    }
    ASSERT_GE(rpmLine, 0);
    const GraphLine &rpmCurve = graph->GetInfo().line2d_parameter_info[rpmLine];
    const DashboardParameter rpm = *graph->LineParameter(rpmCurve);

    // Diagnostics start page, Data View.
    TorvaneChildFrame *diagnostics = frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage);
    frame->ShowPage(diagnostics);
    ProcessEventsAndIdle();
    Click(diagnostics, kDataViewButtonId);
    ProcessEventsAndIdle();
    auto *dataView = FixedPage<DataViewFrame>(TorvaneFrame::kDataViewPage);
    ASSERT_NE(dataView, nullptr);
    ASSERT_TRUE(dataView->IsPageShown());
    clock.Run(38.0, 6.0);
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    ASSERT_FALSE(graphs->IsPageShown());
    const auto shownRpm = [dataView](double &value) {
        wxGrid *grid = dataView->GetGrid();
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            if (grid->GetCellValue(row, DataViewFrame::kPidColumn) == wxS("SAE.RPM"))
                return grid->GetCellValue(row, DataViewFrame::kValueColumn).ToCDouble(&value);
        }
        return false;
    };
    // Each engine speed the Data View shows is one of the graph's kept samples, gathered from the
    // same frames: at once, or with the frame under way once it ends. Under load the window skips
    // to the newest frame, and the Data View may have shown a value of a frame skipped so: that
    // value lies on the line between the kept samples of the frames around it.
    std::vector<double> shown;
    // Shown but not yet kept: on the line between kept samples, or beyond them (the newest).
    std::vector<double> between;
    std::vector<double> beyond;
    size_t late = 0;
    const auto isKept = [](const std::vector<double> &samples, double value) {
        return std::any_of(samples.begin(), samples.end(),
                           [value](double s) { return std::fabs(s - value) <= 0.5; });
    };
    const auto onLine = [](const std::vector<double> &samples, double value) {
        for (size_t i = 0; i + 1 < samples.size(); ++i) {
            if (value >= std::min(samples[i], samples[i + 1]) - 0.5 &&
                value <= std::max(samples[i], samples[i + 1]) + 0.5)
                return true;
        }
        return false;
    };
    // Values of frames under way at an earlier look, found once their frame came.
    const auto comeIn = [&](std::vector<double> &values, const std::vector<double> &samples) {
        const auto found = std::remove_if(values.begin(), values.end(),
                                          [&](double v) { return isKept(samples, v); });
        late += size_t(values.end() - found);
        values.erase(found, values.end());
    };
    const auto look = [&] {
        const std::vector<double> samples = graph->GetKeptCurve().Samples(rpm);
        comeIn(between, samples);
        comeIn(beyond, samples);
        // A frame the window skipped to a newer one is never kept: its value lies on the line
        // once the newer frame is.
        const auto skipped = std::stable_partition(beyond.begin(), beyond.end(),
                                                   [&](double v) { return !onLine(samples, v); });
        between.insert(between.end(), skipped, beyond.end());
        beyond.erase(skipped, beyond.end());
        double value = 0;
        if (!shownRpm(value) || (!shown.empty() && shown.back() == value))
            return;
        shown.push_back(value);
        if (isKept(samples, value))
            return;
        (onLine(samples, value) ? between : beyond).push_back(value);
    };
    ASSERT_TRUE(WaitFor([&] {
        ProcessEventsAndIdle();
        look();
        return clock.Now() >= 98.0 && shown.size() >= 20;
    })) << shown.size() << " engine speeds shown";
    // The frames under way come in.
    ASSERT_TRUE(WaitFor([&] {
        ProcessEventsAndIdle();
        look();
        return beyond.empty();
    })) << beyond.size() << " engine speeds shown were never kept, the first " << beyond.front();
    std::printf("%zu engine speeds shown: %zu kept when shown, %zu once their frame came, %zu "
                "only on the line between kept samples\n",
                shown.size(), shown.size() - late - between.size(), late, between.size());
    EXPECT_LE(between.size(), shown.size() / 10);
    const double low = *std::min_element(shown.begin(), shown.end());
    const double high = *std::max_element(shown.begin(), shown.end());
    EXPECT_GT(high - low, 500.0) << "the engine speed moved";

    // The Graphs tab: its line stands where the kept samples put it, as it does while recording.
    ClickTab(graphs);
    ProcessEventsAndIdle();
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u) << "monitoring records nothing";
    EXPECT_TRUE(graph->DrawsKeptCurve()) << "the stopped curve stays";
    const wxRect itemRect = box->GetItemRect();
    wxBitmap bitmap(box->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        box->DrawItem(dc, itemRect.x, itemRect.y, itemRect.width, itemRect.height, false, false,
                      false);
        dc.SelectObject(wxNullBitmap);
    }
    const wxImage picture = bitmap.ConvertToImage();
    const wxRect plot = graph->GetPlotRect();
    const GraphAxis &axis = rpmCurve.y_axis_info;
    // The window: the newest of the kept samples, as many as the zoom shows.
    const double visible = graph->GetVisibleSampleCount();
    std::vector<double> window = graph->GetKeptCurve().Samples(rpm);
    ASSERT_GT(window.size(), 20u);
    const size_t n = std::min(window.size(), size_t(visible) + 1);
    window.erase(window.begin(), window.end() - ptrdiff_t(n));
    const wxColour colour = rpmCurve.line_color;
    const auto isLine = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight())
            return false;
        return std::abs(picture.GetRed(x, y) - colour.Red()) < 60 &&
               std::abs(picture.GetGreen(x, y) - colour.Green()) < 60 &&
               std::abs(picture.GetBlue(x, y) - colour.Blue()) < 60;
    };
    size_t drawn = 0, samples = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const double v = window[i];
        if (std::isnan(v))
            continue;
        ++samples;
        // Where the renderer puts sample i of the window (values grow upwards): the columns of
        // the frames seen since monitoring started, counted from the window's first.
        const uint32_t start = graph->GetKeptCurve().GetFrameCount() - uint32_t(n);
        const int x = plot.x + int(graph->FrameColumn(start + i) - graph->FrameColumn(start));
        const double yp = (v - axis.current_minimum) / (axis.current_maximum - axis.current_minimum);
        const int y = plot.y + plot.height - int(yp * plot.height) - 1;
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
            near = isLine(x, y + dy);
        drawn += near ? 1 : 0;
        if (!near)
            std::printf("sample %zu %g at %d,%d not on the line\n", i, v, x, y);
    }
    ASSERT_GT(samples, 20u);
    std::printf("%zu of %zu samples drawn on the engine speed's line\n", drawn, samples);
    // The other lines may cross it here and there.
    EXPECT_GE(drawn, samples * 9 / 10) << drawn << " of " << samples << " samples on the line";
}

// ---------------------------------------------------------------- shipped gauges

// A first start with the default selection: every value the shipped driver's dashboard (the one
// a new Morvex tab opens on) binds is read from the car, so its battery meter shows the car's
// voltage (about 14.1 V), not 0.
TEST_F(DriveRoadTest, TheShippedDashboardShowsTheCarsOwnValuesOnAFirstStart)
{
    // What the application object's start does for the vector dashboards' values.
    RegisterDashboardCallbacks();
    Drive(DriveCycle::City, 45.0);
    StartAndConnect();
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), kMorvexStartEntryId);
    ProcessEventsAndIdle();
    MorvexFrame *page = nullptr;
    wxAuiNotebook *notebook = frame->GetNotebook();
    for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
        page = page ? page : dynamic_cast<MorvexFrame *>(notebook->GetPage(tab));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetDashboard(), nullptr);
    clock.Run(45.0, 4.0);
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0 && CurrentLogFile::GetFrameCount() >= 3; }));
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();
    const uint32_t last = CurrentLogFile::GetFrameCount() - 1;
    for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT", u"SAE.VPWR"}) {
        SCOPED_TRACE(PString(id).ToWxString().utf8_string());
        const double logged = FrameValue(last, id);
        EXPECT_FALSE(std::isnan(logged)) << "scanned on a first start";
        EXPECT_NEAR(page->GetDashboard()->GetValueNumber(id, QuentObdiiValue::kValueNumber, QuentObdiiValue::kMetric), logged, 0.05 + 0.01 * std::fabs(logged));
    }
    EXPECT_NEAR(FrameValue(last, u"SAE.VPWR"), 14.1, 0.5);
}

// ---------------------------------------------------------------- alerts

TEST_F(DriveRoadTest, AnAlertOnTheCoolantFiresOnceAsTheEngineWarms)
{
    Drive(DriveCycle::City, 120.0);  // 81 °C and warming
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    auto *alerts = FixedPage<AlertsFrame>(TorvaneFrame::kAlertsPage);
    ASSERT_NE(alerts, nullptr);
    frame->ShowPage(alerts);
    ProcessEventsAndIdle();
    auto change = [&](const wxString &name, const wxVariant &value) {
        ASSERT_TRUE(alerts->GetPropertyGrid()->ChangePropertyValue(name, value)) << name;
        ProcessEventsAndIdle();
    };
    Click(alerts, AlertsFrame::kAddAlertId);
    change(wxS("AlertName"), wxString("Hot"));
    change(wxS("AddBookmark"), true);
    Click(alerts, AlertsFrame::kAddConditionId);
    change(wxS("ConditionPid"), wxString("SAE.ECT"));
    change(wxS("MetricValue"), true);
    change(wxS("ConditionOperator"), 2L);  // greater than
    change(wxS("ConditionValue"), wxString("85"));

    const auto alertBookmarks = [] {
        size_t count = 0;
        const PArrayUint32 &frames = CurrentLogFile::GetBookmarkFrames();
        for (uint32_t i = 0; i < frames.GetCount(); ++i)
            count += CurrentLogFile::GetBookmarkText(frames[i]) == wxS("ALERT: Hot") ? 1 : 0;
        return count;
    };
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 3; }));
    EXPECT_EQ(alertBookmarks(), 0u);
    // The window falls behind the capture and is handed only the newest of the frames: the
    // bookmark still goes to the first frame above 85 °C.
    testsupport::LoopWatchdogPause pause("the window thread is kept busy on purpose while the engine warms");
    // Busy four fifths of the time: a timer due again before its last turn ended would hold the
    // window thread for good, and the waits below would never get to look at their conditions.
    wxTimer busy;
    busy.Bind(wxEVT_TIMER, [](wxTimerEvent &) { wxMilliSleep(200); });
    busy.Start(250);
    const uint64_t skippedBefore = GetCapturedFrameMailbox().GetSkippedCount();
    // The engine warms on, four times as fast as the real one, past 85 °C and up to 90 °C.
    clock.Run(120.0, 4.0);
    ASSERT_TRUE(WaitFor([&] { return alertBookmarks() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return clock.Now() >= 200.0; }));
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    ASSERT_TRUE(WaitFor([&] { return CurrentLogFile::GetFrameCount() >= frames + 5; }));
    busy.Stop();
    EXPECT_GT(GetCapturedFrameMailbox().GetSkippedCount(), skippedBefore) << "the window never fell behind";
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));

    // Once: where the coolant first read above 85 °C, and not again while it stays warm.
    EXPECT_EQ(alertBookmarks(), 1u);
    const uint32_t mark = CurrentLogFile::GetBookmarkFrames()[0];
    EXPECT_GT(FrameValue(mark, u"SAE.ECT"), 85.0);
    for (uint32_t i = 0; i < mark; ++i)
        EXPECT_LE(FrameValue(i, u"SAE.ECT"), 85.0) << i;
    EXPECT_GE(FrameValue(CurrentLogFile::GetFrameCount() - 1, u"SAE.ECT"), 89.0);
}

} // namespace
