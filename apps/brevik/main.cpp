// The program's entry. Until the main window exists the program runs without one: it loads the
// global settings, starts the OBD-II worker thread (which opens the reference databases), selects
// the placeholder vehicle (no vehicle is selected yet) and shows the console log on standard
// output until it is asked to stop (Ctrl-C or SIGTERM).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

#include <wx/init.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/secretsettings.h"
#include "brevik/app/stdoutconsoleview.h"
#include "brevik/app/unitformatsettingsaccess.h"
#include "fleetdb/fleetdatabase.h"

namespace
{

std::atomic<bool> g_stopRequested{false};

void RequestStop(int)
{
    g_stopRequested = true;
}

// Waits, draining the console, until the worker has ended or the time is up.
bool WaitForWorkerEnd(unsigned timeoutMs)
{
    for (unsigned waited = 0; waited < timeoutMs; waited += 50) {
        FlushLogLines();
        if (!IsObdiiWorkerRunning())
            return true;
        wxMilliSleep(50);
    }
    FlushLogLines();
    return !IsObdiiWorkerRunning();
}

} // namespace

int main(int argc, char **argv)
{
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk()) {
        std::fputs("Failed to initialize the toolkit.\n", stderr);
        return 1;
    }
    StdoutConsoleView console;
    SetConsoleLogView(&console);
    RegisterObdiiTraceCallbacks();
    FleetDatabase::SetLogFunction(FleetDatabaseLogCallback);

    GlobalSettings settings;
    settings.Load(kGlobalSettingsRootName);
    ApplySecretSettings(settings);
    Obd2Thread::SetSettings(&settings);
    SetObdiiWorkerLanguageCode(settings.GetLocale());
    // The unit formats the scripts ask for; until the main window owns them, the program does.
    auto unitFormats = std::make_unique<AppUnitFormatSettings>();
    unitFormats->Restore(settings);

    std::signal(SIGINT, &RequestStop);
    std::signal(SIGTERM, &RequestStop);

    StartObdiiWorker();
    if (!IsObdiiWorkerRunning()) {
        LogError(u"Failed to create OBD-II worker thread!");
        FlushLogLines();
        return 1;
    }
    SelectDefaultVehicle();
    LogInfo(u"%s", PString(wxGetTranslation("Running without a main window; press Ctrl-C to stop."))
                       .GetData());
    while (!g_stopRequested && IsObdiiWorkerRunning()) {
        FlushLogLines();
        wxMilliSleep(50);
    }
    PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
    const bool ended = WaitForWorkerEnd(10000);
    if (ended)
        JoinObdiiWorker();
    unitFormats->Store(settings);
    settings.Save();
    // A worker that did not end may still read them; they stay until the process is gone.
    if (!ended)
        unitFormats.release();
    Obd2Thread::SetSettings(nullptr);
    SetConsoleLogView(nullptr);
    return ended ? 0 : 2;
}
