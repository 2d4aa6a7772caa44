// The dyno as a user has it: the real program connected to the simulated adapter, whose vehicle
// speeds up and slows down while the page records a pull; the curves, the pull file, the metric
// sheet, the export, the print preview and the drive ratio at a steady speed.
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "brevik/pages/filedialogrunner.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/tools/dynoframe.h"
#include "brevik/tools/dynoframegraphpanel.h"
#include "brevik/tools/imageexportoptionsdialog.h"
#include "programroadsupport.h"

namespace {

// Answers the file dialogs with a path (through the program's file dialog runner) and every
// other dialog with OK; newer than the program's own answers, so it is asked first.
class FileAnswers : public wxModalDialogHook
{
public:
    explicit FileAnswers(std::string path) : m_path(std::move(path))
    {
        Register();
        SetFileDialogRunner([this](wxFileDialog &dialog, wxString &chosen) {
            titles.push_back(dialog.GetMessage().utf8_string());
            chosen = wxString::FromUTF8(m_path);
            return 5100;
        });
    }
    ~FileAnswers() override
    {
        SetFileDialogRunner(nullptr);
        Unregister();
    }
    std::vector<std::string> titles;

protected:
    int Enter(wxDialog *dialog) override
    {
        titles.push_back(dialog->GetTitle().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}

private:
    std::string m_path;
};

std::string SpeedAnswer(int kmh)
{
    char text[16];
    snprintf(text, sizeof text, "41 0D %02X", kmh);
    return text;
}

std::string RpmAnswer(int rpm)
{
    char text[24];
    snprintf(text, sizeof text, "41 0C %02X %02X", (rpm * 4) >> 8, (rpm * 4) & 0xff);
    return text;
}

class DynoRoadTest : public ProgramRoadTest
{
protected:
    // Both ECUs that report the road speed report the same one.
    void SetSpeed(int kmh)
    {
        sim.SetAnswer(0, "010D", SpeedAnswer(kmh));
        sim.SetAnswer(1, "010D", SpeedAnswer(kmh));
    }

    // A guard that presses the status dialog's Cancel after a minute, so that a pull that never
    // ends fails the test instead of hanging it.
    void GuardWithCancel(wxTimer &guard)
    {
        guard.Bind(wxEVT_TIMER, [this](wxTimerEvent &) {
            StatusDialog *status = frame->GetStatusDialog();
            if (!status)
                return;
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            cancel.SetEventObject(status->GetCancelButton());
            status->GetCancelButton()->ProcessWindowEvent(cancel);
        });
        guard.StartOnce(60000);
    }

    // The program closed and started again on the same settings and fleet file.
    void Restart()
    {
        frame->Close(true);
        ProcessEventsAndIdle();
        frame = nullptr;
        ASSERT_TRUE(WaitFor([] { return !IsObdiiWorkerRunning(); }));
        StartProgram();
    }

    // The pull waits in a loop of its own, which runs the display's events (and so the road's
    // and the guard's timers) through the active event loop, as the program always has one.
    void ClickInEventLoop(wxWindow *page, wxWindowID id)
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        Click(page, id);
    }
};

TEST_F(DynoRoadTest, APullOnTheRoadGivesCurvesThatSaveLoadExportAndPrint)
{
    StartAndConnect();
    auto *page = FixedPage<DynoFrame>(TorvaneFrame::kDynoPage);
    ASSERT_NE(page, nullptr);
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    page->GetTireWidthText()->SetValue("245");
    page->GetTireRatioText()->SetValue("45");
    page->GetRimDiameterText()->SetValue("17");
    page->GetFinalDriveRatioText()->SetValue("3.55");
    page->GetWeightText()->SetValue("3000");
    SetSpeed(0);

    // The vehicle: from rest up to 120 km/h, then slowing down, one step every 40 ms.
    int kmh = 0;
    bool rising = true;
    wxTimer road;
    road.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (rising && kmh >= 120)
            rising = false;
        kmh = std::max(0, kmh + (rising ? 2 : -3));
        SetSpeed(kmh);
    });
    road.Start(40);
    wxTimer guard;
    GuardWithCancel(guard);
    ClickInEventLoop(page, DynoFrame::ID_BEGIN_PULL);
    road.Stop();
    guard.Stop();
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));

    EXPECT_FALSE(rising) << "the pull ended by itself after the speed fell";
    const DynoFramePidArray &samples = page->GetPullSamples();
    ASSERT_GT(samples.GetCount(), 5u);
    DynoDataSource &results = page->GetDataSource();
    ASSERT_GT(results.GetDataPoints().size(), 2u);
    EXPECT_GT(results.GetMaxPower(), 0);
    EXPECT_GT(results.GetMaxTorque(), 0);
    EXPECT_GT(results.GetMaxRpm(), results.GetMinRpm());
    const double maxPower = results.GetMaxPower();
    const size_t sampleCount = samples.GetCount();

    const std::string pull = folder.File("road.dyn");
    {
        FileAnswers answers(pull);
        Click(page, DynoFrame::ID_SAVE_PULL);
        EXPECT_EQ(answers.titles, std::vector<std::string>{"Save Dyno Pull"});
    }
    EXPECT_EQ(page->GetPullFileName(), wxS("road.dyn"));
    page->GetTireWidthText()->SetValue("205");
    page->GetWeightText()->SetValue("1");
    {
        FileAnswers answers(pull);
        Click(page, DynoFrame::ID_LOAD_PULL);
        EXPECT_EQ(answers.titles, std::vector<std::string>{"Open Dyno Pull"});
    }
    EXPECT_EQ(page->GetPullSamples().GetCount(), sampleCount);
    EXPECT_EQ(page->GetTireSizeText(), wxS("245/45/17"));
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("3000"));
    // The file keeps six decimals of each speed.
    EXPECT_NEAR(page->GetDataSource().GetMaxPower(), maxPower, maxPower * 1e-5);

    // Metric: kilowatts and the mass in kilograms.
    page->GetUnitSystemBox()->SetSelection(1);
    wxCommandEvent pick(wxEVT_RADIOBOX, DynoFrame::ID_UNIT_SYSTEM);
    pick.SetInt(1);
    pick.SetEventObject(page->GetUnitSystemBox());
    page->GetUnitSystemBox()->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("1361"));
    page->GetGraphPanel()->Update();
    const std::string image = folder.File("sheet.png");
    {
        FileAnswers answers(image);
        Click(page, DynoFrame::ID_EXPORT);
        EXPECT_EQ(answers.titles, (std::vector<std::string>{"Image Export Options", "Export Dyno Graph"}));
    }
    EXPECT_NEAR(page->GetDataSource().GetMaxPower(), maxPower * 0.745699872, 1e-3);
    EXPECT_EQ(page->GetPowerData()->GetName(), u"Power (kW)");
    wxImage exported;
    ASSERT_TRUE(exported.LoadFile(wxString::FromUTF8(image), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(exported.GetWidth(), 800);
    EXPECT_EQ(exported.GetHeight(), 600);

    // The main window's print preview of the active page.
    wxCommandEvent preview(wxEVT_MENU, 10358);
    frame->GetEventHandler()->ProcessEvent(preview);
    ProcessEventsAndIdle();
    wxPreviewFrame *shown = nullptr;
    for (wxWindow *window : wxTopLevelWindows)
        if (auto *candidate = dynamic_cast<wxPreviewFrame *>(window))
            shown = candidate;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShown());
    shown->Close(true);
    ProcessEventsAndIdle();
}

TEST_F(DynoRoadTest, ASteadySpeedGivesTheFinalDriveRatio)
{
    StartAndConnect();
    auto *page = FixedPage<DynoFrame>(TorvaneFrame::kDynoPage);
    ASSERT_NE(page, nullptr);
    page->GetTireWidthText()->SetValue("245");
    page->GetTireRatioText()->SetValue("45");
    page->GetRimDiameterText()->SetValue("17");
    SetSpeed(56);
    sim.SetAnswer(0, "010C", RpmAnswer(2000));
    wxTimer guard;
    GuardWithCancel(guard);
    ClickInEventLoop(page, DynoFrame::ID_CALCULATE_RATIO);
    guard.Stop();
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    // 25.681 in. x 2000 rpm / (34.797 mph x 336)
    const double ratio = DynoFrame::ReadFieldNumber(page->GetFinalDriveRatioText()->GetValue());
    EXPECT_NEAR(ratio, 25.681 * 2000 / (56 / 1.609344 * 336), 0.01);
    EXPECT_EQ(page->GetPullState(), DynoFrame::kIdle);
}

// The tyre, the ratio and the weight a pull was run with are the vehicle's: the next start
// fills the page with them, and the fleet file holds them as the vehicle's settings.
// The unit system chosen comes back with the rest, the weight shown in it as typed; it is kept as
// it is chosen, so a later choice of English comes back too.
TEST_F(DynoRoadTest, TheTyreRatioWeightAndUnitSystemComeBackAtTheNextStart)
{
    StartProgram();
    auto *page = FixedPage<DynoFrame>(TorvaneFrame::kDynoPage);
    ASSERT_NE(page, nullptr);
    frame->ShowPage(page);
    ProcessEventsAndIdle();
    page->GetTireWidthText()->SetValue("205");
    page->GetTireRatioText()->SetValue("55");
    page->GetRimDiameterText()->SetValue("16");
    page->GetFinalDriveRatioText()->SetValue("5.24");
    page->GetUnitSystemBox()->SetSelection(1);
    wxCommandEvent pick(wxEVT_RADIOBOX, DynoFrame::ID_UNIT_SYSTEM);
    pick.SetInt(1);
    pick.SetEventObject(page->GetUnitSystemBox());
    page->GetUnitSystemBox()->GetEventHandler()->ProcessEvent(pick);
    page->GetWeightText()->SetValue("1250");
    Click(page, DynoFrame::ID_RECALCULATE);

    Restart();
    page = FixedPage<DynoFrame>(TorvaneFrame::kDynoPage);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTireSizeText(), wxS("205/55/16"));
    EXPECT_EQ(page->GetFinalDriveRatioText()->GetValue(), wxS("5.24"));
    EXPECT_EQ(page->GetUnitSystemBox()->GetSelection(), 1) << "Metric, as chosen";
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("1250"));
    EXPECT_EQ(page->GetWeightLabel()->GetLabel(), wxS("Weight (kg.)"));
    EXPECT_NEAR(page->GetTireDiameter(), 24.878, 0.001);

    // English chosen and nothing else done: it comes back as English.
    page->GetUnitSystemBox()->SetSelection(0);
    wxCommandEvent english(wxEVT_RADIOBOX, DynoFrame::ID_UNIT_SYSTEM);
    english.SetEventObject(page->GetUnitSystemBox());
    page->GetUnitSystemBox()->GetEventHandler()->ProcessEvent(english);
    Restart();
    page = FixedPage<DynoFrame>(TorvaneFrame::kDynoPage);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetUnitSystemBox()->GetSelection(), 0);
    EXPECT_EQ(page->GetWeightText()->GetValue(), wxS("2756"));
    EXPECT_EQ(page->GetWeightLabel()->GetLabel(), wxS("Weight (lbs.)"));

    FleetDatabase fleet;
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    ASSERT_EQ(fleet.Open(PString(wxString::FromUTF8(fleetPath)), 0), kFleetDbSuccess);
    PString value;
    ASSERT_EQ(fleet.GetVehicleSettingByName(static_cast<uint32_t>(Settings().GetLastSelectedVehicleKey()),
                                            PString(u"Dyno weight"), value),
              kFleetDbSuccess);
    EXPECT_EQ(value.ToWxString(), wxS("2756"));
}

} // namespace
