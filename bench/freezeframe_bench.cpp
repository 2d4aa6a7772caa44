// Freeze Frame > Read in the real program on the simulated ELM adapter over a pseudo-terminal:
// the moving car (engine and transmission, 2 ms ECU latency) with a stored code and its frame of
// twelve values. Timed from the click until the page has the result: on an adapter that takes the
// response-count digit, on one that answers "?" to it on freeze-frame requests (the first read of
// the connection learns it), and after the codes are cleared (no frame stored). Each is printed
// with the values read and its verdict against the target of 1 s. Needs a display.
// Run by hand: xvfb-run -a build/bench/freezeframe_bench
#include <wx/app.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/grid.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/freezeframedataframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/drivemodel.h"
#include "support/elmsim.h"
#include "benchwindow.h"

namespace {

constexpr int kConnectId = 10022;
constexpr int kReadFreezeFrameId = 18002;
constexpr double kReadTargetS = 1.0;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point then)
{
    return std::chrono::duration<double>(Clock::now() - then).count();
}

const char *Verdict(bool within) { return within ? "within" : "OVER"; }

// The connect dialog is answered Connect; every other box at once.
class BenchDialogs : public wxModalDialogHook
{
public:
    BenchDialogs() { Register(); }
    ~BenchDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog *dialog) override
    {
        if (dynamic_cast<ConnectDialog *>(dialog))
            return ConnectDialog::kConnectId;
        return wxID_NO;
    }
    void Exit(wxDialog *) override {}
};

void ProcessEvents()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool RunUntil(const std::function<bool()> &done, double limitS = 60)
{
    const auto start = Clock::now();
    while (!done()) {
        if (Since(start) > limitS)
            return false;
        ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

uint32_t AddCatalogueVehicle(const std::string &path)
{
    FleetDatabase fleet;
    fleet.Open(PString(wxString::FromUTF8(path)), kFleetDbOpenCreate | kFleetDbOpenUpgrade);
    uint32_t key = kNoVehicleKey;
    fleet.AddVehicle(key, PString(u"VEH_2018_ALFA_ROMEO_STELVIO_GASOLINE"), 1, PString(u"2018"),
                     PString(u"Alfa Romeo"), PString(u"Stelvio"), PString(u"Gasoline"));
    fleet.Close();
    return key;
}

GlobalSettings &Settings() { return GetApp()->GetSettings(); }

void Command(TorvaneFrame *frame, int id)
{
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ProcessEvents();
    frame->ProcessCommand(id);
}

bool Connect(TorvaneFrame *frame)
{
    int validations = 0;
    frame->Bind(ObdiiPidValidationCompletedEventType, [&validations](wxEvent &event) {
        ++validations;
        event.Skip();
    });
    Command(frame, kConnectId);
    if (!RunUntil([] { return IsObdiiConnected() != 0; }))
        return false;
    return RunUntil([&validations] { return validations > 0; });
}

// One click of Read and the time until the page has the answer.
void TimeOneRead(TorvaneFrame *frame, FreezeFrameDataFrame *page, int &results, const char *what)
{
    const int before = results;
    wxCommandEvent click(wxEVT_BUTTON, kReadFreezeFrameId);
    click.SetEventObject(page->FindWindow(kReadFreezeFrameId));
    const auto start = Clock::now();
    page->FindWindow(kReadFreezeFrameId)->GetEventHandler()->ProcessEvent(click);
    if (!RunUntil([&] { return results > before; })) {
        std::printf("freeze frame read, %s: no answer within 60 s\n", what);
        return;
    }
    const double seconds = Since(start);
    ProcessEvents();
    wxGrid *grid = page->GetGrid();
    const int rows = grid->GetNumberRows();
    const bool none = rows == 1 && grid->GetCellValue(0, 0).StartsWith(wxS("No freeze frame"));
    std::printf("freeze frame read, %s: %.3f s for %d values%s (target %.1f s: %s)\n", what,
                seconds, none ? 0 : rows, none ? " (no freeze frame stored)" : "", kReadTargetS,
                Verdict(seconds < kReadTargetS));
    (void)frame;
}

void RunReads(testsupport::ElmSim &sim)
{
    Settings().SetObdiiInterfaceType(u"ELM");
    Settings().SetObdiiInterfacePort(PString(wxString::FromUTF8(sim.Path())).GetData());
    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(1024, 720), wxDEFAULT_FRAME_STYLE);
    frame->Show();
    ProcessEvents();
    frame->StartUp();
    ProcessEvents();
    if (!Connect(frame)) {
        std::printf("freeze frame read: the connection failed\n");
    } else {
        auto *page = dynamic_cast<FreezeFrameDataFrame *>(
            frame->GetFixedPage(TorvaneFrame::kFreezeFrameDataPage));
        if (page)
            frame->ShowPage(page);
        ProcessEvents();
        int results = 0;
        frame->Bind(wxEventTypeTag<wxEvent>(ObdiiGetFreezeFrameDataEventType),
                    [&results](wxEvent &event) {
                        ++results;
                        event.Skip();
                    });
        if (page) {
            TimeOneRead(frame, page, results, "adapter with the count digit");
            TimeOneRead(frame, page, results, "adapter with the count digit, again");
            sim.SetCountDigitRefusedModes({0x02});
            TimeOneRead(frame, page, results, "adapter refusing the digit, first read");
            TimeOneRead(frame, page, results, "adapter refusing the digit, digit left out");
            sim.SetStoredCodes(0, {});
            TimeOneRead(frame, page, results, "codes cleared");
        } else {
            std::printf("freeze frame read: no Freeze Frame page\n");
        }
    }
    frame->Close(true);
    RunUntil([] { return wxTopLevelWindows.IsEmpty(); }, 30);
    ProcessEvents();
}

} // namespace

int main(int argc, char **argv)
{
    (void)argc;
    if (!HasBenchDisplay("freezeframe_bench"))
        return 0;
    char folder[] = "/tmp/freezebenchXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string base(folder);
    setenv("HOME", folder, 1);
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    if (!StartBenchApplication(argv[0]))
        return 1;
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
    }
    GlobalSettings &settings = Settings();
    settings.Load(kGlobalSettingsRootName);
    settings.SetShowConnectPromptDialog(false);
    settings.SetShowConnectionMessageDialog(false);
    settings.SetDefaultConfigFile(u"");
    settings.SetAuxInput1Port(u"None");
    settings.SetAuxInput1Type(u"None");
    const std::string fleetPath = base + "/fleet.db";
    settings.SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
    settings.SetLastSelectedVehicleKey(static_cast<int32_t>(AddCatalogueVehicle(fleetPath)));

    testsupport::ElmSim sim;
    sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::City));
    if (!sim.Start()) {
        std::printf("freeze frame read: the simulated adapter did not start\n");
        return 1;
    }
    {
        BenchDialogs dialogs;
        RunReads(sim);
    }
    sim.Stop();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}
