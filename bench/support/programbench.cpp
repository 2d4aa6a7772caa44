/*
 * Drives the real program from a benchmark without a user, on a single thread that alternates
 * between event turns and short sleeps. Home folder and settings are prepared first, then the main
 * window is started, connected and finally closed. Steps that finish later are awaited through
 * RunUntil, which keeps the program's events running while it checks a condition. Modal boxes
 * would stop this flow, so a BenchDialogs object has to be alive wherever one may appear.
 */
#include "support/programbench.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/displayevents.h"
#include "support/elmsim.h"

namespace benchsupport {

namespace {

constexpr int kConnectId = 10022;
int g_turnSleepMs = 2;

} // namespace

double Since(Clock::time_point then)
{
    return std::chrono::duration<double>(Clock::now() - then).count();
}

const char *Verdict(bool within) { return within ? "within" : "OVER"; }

std::string MakeBenchHome(const char *stem)
{
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and pattern then holds the real folder name.
    std::string pattern = std::string("/tmp/") + stem + "XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return std::string();
    // The final 1 overwrites existing values. The change holds for the whole process, so it has to
    // come before anything looks these folders up.
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    return pattern;
}

void KeepAdapterSearchLocal()
{
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
    }
}

void SetTurnSleepMs(int ms) { g_turnSleepMs = ms; }

void ProcessEvents()
{
    testsupport::DispatchDisplayEvents();
    // Idle handlers can post new events, so a few passes are made. The fixed count keeps a handler
    // that always posts again from holding the loop forever.
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool RunUntil(const std::function<bool()> &done, double limitS)
{
    const auto start = Clock::now();
    // The condition is tested before the limit, so one that already holds succeeds without an
    // event turn. The limit is checked only between turns, so a slow handler can overrun it.
    while (!done()) {
        if (Since(start) > limitS)
            return false;
        ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(g_turnSleepMs));
    }
    return true;
}

uint32_t AddCatalogueVehicle(const std::string &path)
{
    FleetDatabase fleet;
    fleet.Open(PString(wxString::FromUTF8(path)), kFleetDbOpenCreate | kFleetDbOpenUpgrade);
    // The caller gets kNoVehicleKey back unless AddVehicle sets a key.
    uint32_t key = kNoVehicleKey;
    fleet.AddVehicle(key, PString(u"VEH_2018_ALFA_ROMEO_STELVIO_GASOLINE"), 1, PString(u"2018"),
                     PString(u"Alfa Romeo"), PString(u"Stelvio"), PString(u"Gasoline"));
    fleet.Close();
    return key;
}

void PrepareProgramSettings(const std::string &base)
{
    GlobalSettings &settings = GetApp()->GetSettings();
    // Loaded first, so that the values set below replace the stored ones and not the other way
    // round.
    settings.Load(kGlobalSettingsRootName);
    settings.SetShowConnectPromptDialog(false);
    settings.SetShowConnectionMessageDialog(false);
    settings.SetDefaultConfigFile(u"");
    settings.SetAuxInput1Port(u"None");
    settings.SetAuxInput1Type(u"None");
    const std::string fleetPath = base + "/fleet.db";
    settings.SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
    settings.SetLastSelectedVehicleKey(static_cast<int32_t>(AddCatalogueVehicle(fleetPath)));
}

void UseSimulator(const testsupport::ElmSim &sim)
{
    GlobalSettings &settings = GetApp()->GetSettings();
    settings.SetObdiiInterfaceType(u"ELM");
    settings.SetObdiiInterfacePort(PString(wxString::FromUTF8(sim.Path())).GetData());
}

TorvaneFrame *StartMainWindow(const wxSize &size)
{
    // The toolkit deletes the frame after it is closed, so callers must not delete the pointer.
    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, size,
                                   wxDEFAULT_FRAME_STYLE);
    frame->Show();
    ProcessEvents();
    frame->StartUp();
    ProcessEvents();
    return frame;
}

void Command(TorvaneFrame *frame, int id)
{
    // The update pass brings the enabled states up to date before the command is handled directly
    // in this call.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ProcessEvents();
    frame->ProcessCommand(id);
}

bool Connect(TorvaneFrame *frame)
{
    // The count outlives this call: the handler stays bound for the window's life.
    auto validations = std::make_shared<int>(0);
    // Bound before the command is sent, so that an early validation is counted too. Skip passes
    // the event on to the program's own handlers.
    frame->Bind(ObdiiPidValidationCompletedEventType, [validations](wxEvent &event) {
        ++*validations;
        event.Skip();
    });
    Command(frame, kConnectId);
    // Each wait has its own 60 s default limit, so a failed connection can take up to about two
    // minutes to report.
    if (!RunUntil([] { return IsObdiiConnected() != 0; }))
        return false;
    return RunUntil([validations] { return *validations > 0; });
}

void CloseMainWindow(TorvaneFrame *frame)
{
    // The forced close cannot be vetoed. The frame is deleted later, during idle processing, which
    // is why events must run until the window list is empty.
    frame->Close(true);
    RunUntil([] { return wxTopLevelWindows.IsEmpty(); }, 30);
    ProcessEvents();
}

BenchDialogs::BenchDialogs(int otherAnswer) : m_otherAnswer(otherAnswer) { Register(); }

BenchDialogs::~BenchDialogs() { Unregister(); }

// A result other than wxID_NONE makes the toolkit skip showing the box and return that value from
// ShowModal. With wxID_NONE as otherAnswer, the other boxes would really open and wait.
int BenchDialogs::Enter(wxDialog *dialog)
{
    titles.push_back(dialog->GetTitle().utf8_string());
    if (dynamic_cast<ConnectDialog *>(dialog))
        return ConnectDialog::kConnectId;
    return m_otherAnswer;
}

} // namespace benchsupport
