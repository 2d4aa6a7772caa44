// The main window's result handlers fed by the real worker thread, connected to the simulated
// ELM adapter on a pseudo-terminal: the connection, the VIN check, the module detection with the
// primary ECU and the parameter validation end up in the fleet database file, the lamps and the
// pages, and a disconnection turns the vehicle lamp off again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/diagnostics/obdiiterminalframe.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/torvanestatusbar.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/pids/vehiclepidinfo.h"
#include "recordingpage.h"
#include "simulatedadapter.h"
#include "support/elmsim.h"
#include "support/tempdir.h"
#include "support/displayevents.h"

namespace {

// Notes the connection notices the page gets.
class ConnectionPage : public TorvaneChildFrame
{
public:
    explicit ConnectionPage(TorvaneFrame *parent)
    {
        Create(parent, wxID_ANY, wxS("Connection"), wxDefaultPosition, wxSize(300, 200));
    }
    void OnObdiiConnected() override { ++connected; }
    void OnObdiiDisconnected() override { ++disconnected; }
    void OnVehicleInfoDetected() override { ++modulesDetected; }
    int connected = 0;
    int disconnected = 0;
    int modulesDetected = 0;
};

class ResultHandlersWorkerTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        KeepAdapterSearchLocal();
        ASSERT_TRUE(m_sim.Start());
        m_settings.Reset(kGlobalSettingsRootName);
        UseSimulatedAdapter(m_settings, m_sim);
        Obd2Thread::SetSettings(&m_settings);
        page = new ConnectionPage(frame);
        frame->SetFixedPage(TorvaneFrame::kConsolePage, page);
    }
    void TearDown() override
    {
        if (IsObdiiWorkerRunning()) {
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            Until([] { return !IsObdiiWorkerRunning(); });
        }
        JoinObdiiWorker();
        while (PopObdiiWorkerRequest()) {
        }
        Obd2Thread::SetSettings(nullptr);
        SetPrimaryEcuAddress(0);
        MainFrameTest::TearDown();
    }

    // Lets the window handle what the worker posts until the condition holds or a generous
    // deadline passes (liveness only).
    bool Until(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The display's events too: the window's loop goes on while the worker answers.
        for (;;) {
            testsupport::DispatchDisplayEvents();
            wxTheApp->ProcessPendingEvents();
            FlushLogLines();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    testsupport::TempDir m_dir;
    testsupport::ElmSim m_sim;
    GlobalSettings m_settings;
    ConnectionPage *page = nullptr;
};

TEST_F(ResultHandlersWorkerTest, AConnectionFillsTheSelectedVehiclesRecords)
{
    VehicleManager &manager = frame->GetVehicleManager();
    FleetDatabase &fleet = manager.GetFleetDatabase();
    ASSERT_EQ(manager.OpenDatabase(PString(wxString::FromUTF8(m_dir.File("fleet.vdb")))),
              kFleetDbSuccess);
    uint32_t key = 0;
    ASSERT_EQ(fleet.AddVehicle(key, u"", 1, u"2004", u"Make", u"Model", u"Type"), kFleetDbSuccess);
    manager.SelectVehicle(key);
    // The placeholder vehicle's parameter set: the generic system every vehicle has.
    while (PopObdiiWorkerRequest()) {
    }
    SelectDefaultVehicle();
    AnsweringDialogHook hook(wxID_OK);
    StartObdiiWorker();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    PostObdiiWorkerRequest(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false));

    auto storedVin = [&] {
        PString vin;
        fleet.GetVin(key, vin);
        return vin.ToWxString().utf8_string();
    };
    auto primaryEcu = [&] {
        uint32_t address = 0;
        fleet.GetPrimaryEcuAddress(key, address);
        return address;
    };
    auto validated = [&] {
        PString text;
        VehiclePidInfo info;
        return fleet.GetPidInfo(key, text) == kFleetDbSuccess && info.LoadFromText(text) &&
               info.IsSystemValidated(u"OBDII_GENERIC");
    };
    ASSERT_TRUE(Until([&] { return page->modulesDetected > 0 && validated(); }));

    EXPECT_EQ(page->connected, 1);
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    EXPECT_TRUE(bar->IsViruRaraConnected());
    EXPECT_TRUE(bar->IsVehicleConnected());
    // Nobody else has the VIN and the vehicle had none: stored without a question.
    EXPECT_EQ(storedVin(), std::string(testsupport::kDefaultVin));
    bool wrongVinAsked = false;
    for (const auto &shown : hook.shown)
        wrongVinAsked |= shown.caption == "Wrong VIN";
    EXPECT_FALSE(wrongVinAsked);
    // The simulated car answers from 7E8 and 7E9 on CAN 11-bit.
    EXPECT_EQ(primaryEcu(), 0x7E8u);
    EXPECT_EQ(GetPrimaryEcuAddress(), 0x7E8u);
    PString modules;
    ASSERT_EQ(fleet.GetModuleInfo(key, modules), kFleetDbSuccess);
    VehicleModuleInfo detected;
    ASSERT_TRUE(detected.LoadFromText(modules));
    EXPECT_TRUE(detected.HasDetectedSystem(u"OBDII_GENERIC"));
    EXPECT_TRUE(detected.HasEcu(0x7E8));

    PostObdiiWorkerRequest(ObdiiWorkerCloseConnectionEvent());
    ASSERT_TRUE(Until([&] { return page->disconnected > 0; }));
    ASSERT_TRUE(Until([&] { return !bar->IsVehicleConnected(); }));
}

} // namespace

namespace {

// A raw message the worker cannot send (nothing is connected) is told in the terminal's log, in
// red, with the worker's own failure line.
TEST_F(ResultHandlersWorkerTest, AFailedSendReachesTheTerminalLog)
{
    auto *terminal = new ObdiiTerminalFrame(frame, 19014, wxS("OBD-II Terminal"));
    frame->SetFixedPage(TorvaneFrame::kObdiiTerminalPage, terminal);
    StartObdiiWorker();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    const uint8_t request[] = {0x68, 0x6A, 0xF1, 0x01, 0x00};
    PostObdiiWorkerRequest(ObdiiWorkerSendObdiiMessageEvent(sizeof request, request));
    wxTextCtrl *log = terminal->GetLog();
    ASSERT_TRUE(Until([&] { return log->GetNumberOfLines() >= 1 && !log->GetLineText(0).empty(); }));
    EXPECT_EQ(log->GetLineText(0).rfind(wxS("Failed to send OBD-II message! Error "), 0), 0u)
        << log->GetLineText(0);
    wxTextAttr style;
    log->GetStyle(log->XYToPosition(2, 0), style);
    EXPECT_EQ(style.GetTextColour().GetAsString(wxC2S_HTML_SYNTAX), wxS("#FF0000"));
}

} // namespace

namespace {

// Each row as "code|description".
std::vector<std::string> ListTexts(wxListCtrl *list)
{
    std::vector<std::string> texts;
    for (long row = 0; row < list->GetItemCount(); ++row)
        texts.push_back((list->GetItemText(row, 0) + wxS("|") + list->GetItemText(row, 1)).utf8_string());
    return texts;
}

void ClickButton(wxWindow *page, wxWindowID id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(page->FindWindow(id));
    page->GetEventHandler()->ProcessEvent(click);
}

// Read, clear and read again from the trouble-code page, through the worker on the simulated
// adapter and back through the main window's handlers.
TEST_F(ResultHandlersWorkerTest, TroubleCodesAreReadClearedAndReadAgainFromThePage)
{
    auto *codes = new TroubleCodeFrame(frame, 17500, wxS("Trouble Codes"));
    frame->SetFixedPage(TorvaneFrame::kTroubleCodePage, codes);
    while (PopObdiiWorkerRequest()) {
    }
    SelectDefaultVehicle();
    AnsweringDialogHook hook(wxID_YES);
    StartObdiiWorker();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    PostObdiiWorkerRequest(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false));
    ASSERT_TRUE(Until([] { return IsObdiiConnected() != 0; }));

    ClickButton(codes, 17512);
    ASSERT_TRUE(Until([&] {
        const auto stored = ListTexts(codes->GetStoredList());
        return !stored.empty() && stored[0].rfind("P", 0) == 0;
    }));
    const auto before = ListTexts(codes->GetStoredList());

    ClickButton(codes, 17513);
    ASSERT_TRUE(Until([&] {
        return ListTexts(codes->GetStoredList()) ==
               std::vector<std::string>{"|No Trouble Codes Detected"};
    })) << before.size() << " codes stayed";
}

} // namespace
