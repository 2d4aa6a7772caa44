// The main window's start-up (after it is shown) and its close, in the order the rest of the
// program depends on: the worker runs before anything posts to it, and is joined before the
// pages and the window's members go.
#include "brevik/app/stopsignal.h"
#include "brevik/mainframe/torvanefrm.h"

#include <cstdio>
#include <ctime>
#include <string>

#include <wx/dialog.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "base/core/psysteminfo.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/modaldialogtracker.h"
#include "brevik/app/obd2thread.h"
#include "brevik/pages/appboxes.h"
#include "brevik/pages/configurationboxes.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/mainframe/helpbookloader.h"
#include "brevik/mainframe/startupfilecare.h"
#include "brevik/mainframe/placementkeeper.h"
#include "brevik/mainframe/startupplugins.h"
#include "brevik/pages/startupnotice.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/app/threadfailure.h"
#include "brevik/vehicles/fleetdatabasecheck.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectpromptdialog.h"
#include "brevik/logs/journalrecovery.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/mainframe/unitformatsettingsframe.h"
#include "brevik/statusdialog/statusdialog.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "morvex/quentengine.h"
#include "pwidgets/unitformat/pwunitformatsettingspanel.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kConnectPromptId = 10386;
constexpr int kOkId = 5100;
// How long the close waits for each step of the worker; a worker that does not answer in that
// time is left behind with a line in the log rather than holding the program open.
constexpr unsigned kCloseStepWaitMs = 20000;
constexpr unsigned kCloseYieldSleepMs = 5;

PString Text(const wxString &text) { return PString(text); }

std::string LocalDateTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    // The C library's fixed-width form, without its line end.
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return text;
}

bool NetworkPresent()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool present = false;
    for (ifaddrs *entry = list; entry && !present; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) != 0;
        const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        present = up && !loopback && entry->ifa_addr;
    }
    freeifaddrs(list);
    return present;
}

bool DiskBytes(const char *path, unsigned long long &total, unsigned long long &available)
{
    struct statvfs info {};
    if (statvfs(path, &info) != 0)
        return false;
    total = static_cast<unsigned long long>(info.f_blocks) * info.f_frsize;
    available = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    return true;
}

unsigned long long AvailableMemoryBytes()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    return static_cast<unsigned long long>(info.freeram) * info.mem_unit;
}

void LogInfoText(const wxString &text) { LogInfo(u"%s", Text(text).c_str()); }
void LogDebugText(const wxString &text) { LogDebug(u"%s", Text(text).c_str()); }

} // namespace

void TorvaneFrame::StartUp()
{
    // A close asked for during start-up (a stop signal while a start-up box is open) ends the
    // boxes and closes the program as ever, but the window is deleted only once the start-up has
    // returned: its steps still run on it.
    m_inStartUp = true;
    RunStartUpSteps();
    m_inStartUp = false;
    if (m_destroyAfterStartUp)
        Destroy();
}

bool TorvaneFrame::Destroy()
{
    if (m_inStartUp) {
        m_destroyAfterStartUp = true;
        Hide();
        // A start-up box still open over the closed window ends as its Escape would: nobody is
        // there to answer it, and the start-up's remaining steps see the close.
        for (wxWindow *window : wxTopLevelWindows) {
            auto *dialog = dynamic_cast<wxDialog *>(window);
            if (dialog && dialog->IsModal() && wxGetTopLevelParent(dialog->GetParent()) == this) {
                const int escape = dialog->GetEscapeId();
                dialog->EndModal(escape == wxID_ANY || escape == wxID_NONE ? wxID_CANCEL : escape);
            }
        }
        return true;
    }
    return wxAuiMDIParentFrame::Destroy();
}

void TorvaneFrame::RunStartUpSteps()
{
    // The choosers of the libraries (data maps, the dashboard editor) keep the program's rules.
    SetFileChooserRules(&RunFileDialog);
    // The application object's own words reach the user as boxes of the windows.
    AppBoxes::Install();
    CreateStatusDialog();
    // The unit-format page is built over the settings object, so the object exists before the
    // pages; its stored values are restored below and the page is refreshed then.
    m_unitFormats = std::make_unique<AppUnitFormatSettings>();
    // The pages first: the console page shows every line that start-up logs.
    CreatePages();
    RestoreWindowPlacement(true);
    // Painted before the slow steps.
    SendSizeEvent();
    Refresh();
    Update();
    while (wxTheApp && wxTheApp->Pending())
        wxTheApp->Dispatch();
    TorvaneApp *app = GetApp();
    if (app)
        app->GetAnalytics().RecordEnvironment(app->GetSettings());
    LogSystemInformation();
    if (app)
        CareForStartUpFiles(app->GetSettings(), this);

    // The worker's scripts read the unit formats, so they are restored before it starts.
    if (app) {
        Obd2Thread::SetSettings(&app->GetSettings());
        SetObdiiWorkerLanguageCode(app->GetSettings().GetLocale());
        m_unitFormats->Restore(app->GetSettings());
    }
    if (auto *unitFormatPage = dynamic_cast<UnitFormatSettingsFrame *>(GetUnitFormatSettingsFrame()))
        unitFormatPage->RefreshSettings();
    SetThreadFailureReportWriter(&SaveThreadFailureReportToAppData);
    StartObdiiWorker();
    if (!IsObdiiWorkerRunning()) {
        FlushLogLines();
        wxLogFatalError(_("Failed to create OBD-II worker thread!"));
        return;
    }
    if (app && app->GetSettings().GetEnableServer()) {
        StartTelvarServer();
        if (!IsTelvarServerRunning()) {
            FlushLogLines();
            wxLogFatalError(_("Failed to create Telvar worker thread!"));
            return;
        }
    }
    if (app) {
        SetNoCalcPidsSwitch(app->HasSwitch(wxS("nocalcpids")));
        SetEnable7ExPidsSwitch(app->HasSwitch(wxS("enable7Ex_22_FCxxpids")));
    }
    CreateHelpControllers();
    PostStartUpPluginRequests();
    OpenStartUpVehicle();
    OpenStartUpConfiguration();
    UpdateTitle();
    RefreshPages(0);
    FlushLogLines();
    AnnounceAutosavedLog();
    // What a crash left is offered first, under the vehicle the choice of which was saved when
    // it was made; only then is a start without a vehicle greeted. A close asked for meanwhile
    // leaves the steps that would ask more.
    if (m_closing || StopSignalReceived())
        return;
    JournalRecovery::RunAtStartUp(m_logFileController, this);
    if (m_closing || StopSignalReceived())
        return;
    AskForAVehicleWhenNoneIsSelected();
    if (m_closing || StopSignalReceived())
        return;
    KeepPlacementStored();
    OfferConnection();
}

void TorvaneFrame::KeepPlacementStored()
{
    TorvaneApp *app = GetApp();
    if (!app || m_placementKeeper)
        return;
    m_placementKeeper = std::make_unique<PlacementKeeper>([this, app] {
        GlobalSettings &settings = app->GetSettings();
        MainFrameRect before{-1, -1, -1, -1};
        bool maximized = false;
        bool fullScreen = false;
        settings.GetMainFrameWindow(before, maximized, fullScreen);
        SaveWindowPlacement();
        MainFrameRect after{-1, -1, -1, -1};
        bool nowMaximized = false;
        bool nowFullScreen = false;
        settings.GetMainFrameWindow(after, nowMaximized, nowFullScreen);
        const bool same = before.x == after.x && before.y == after.y &&
                          before.width == after.width && before.height == after.height &&
                          maximized == nowMaximized && fullScreen == nowFullScreen;
        if (!same)
            settings.Save();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent &event) {
        if (m_placementKeeper)
            m_placementKeeper->Changed();
        event.Skip();
    });
}

void TorvaneFrame::AnnounceAutosavedLog()
{
    TorvaneApp *app = GetApp();
    if (!app)
        return;
    GlobalSettings &settings = app->GetSettings();
    const PString name = settings.GetUnannouncedAutosavedLog();
    if (name.IsEmpty())
        return;
    // Told once, whatever the user does next.
    settings.SetUnannouncedAutosavedLog(u"");
    settings.Save();
    StartUpNotice::Show(this,
                        wxString::Format(_("The program was closed while a log was being "
                                           "recorded. The recording was kept as \"%s\".\n\n"
                                           "Open it from Tools > Log File Manager."),
                                         name.ToWxString()),
                        _("Autosaved Log File"));
}

void TorvaneFrame::LogSystemInformation()
{
    LogInfoText(wxString::FromUTF8(LocalDateTimeText()));
    LogInfoText(GetEditionTitle() + wxS(" ") + GetVersionString());
    LogDebugText(wxGetLibraryVersionInfo().GetVersionString());
    LogDebug(u"%s", GetPlatformDescription().c_str());
    LogDebug(u"Product Type: %s", GetWindowsProductName().c_str());
    // The system's own files live under the root folder here.
    const char *systemFolder = "/";
    LogDebug(u"OS directory: %s", Text(wxString::FromUTF8(systemFolder)).c_str());
    LogDebug(u"Free Memory: %s Bytes", Text(std::to_string(AvailableMemoryBytes())).c_str());
    unsigned long long total = 0;
    unsigned long long available = 0;
    if (DiskBytes(systemFolder, total, available)) {
        LogDebug(u"%s Disk Total Bytes, %s Disk Free Bytes", Text(std::to_string(total)).c_str(),
                 Text(std::to_string(available)).c_str());
    }
    LogDebug(u"CWD: %s", Text(wxGetCwd()).c_str());
    LogDebug(u"Process Id: %u", static_cast<unsigned>(getpid()));
    const int argc = wxTheApp ? wxTheApp->argc : 0;
    LogDebug(u"argc: %d", argc);
    for (int i = 0; i < argc; ++i)
        LogDebug(u"argv[%d]: %s", i, Text(wxTheApp->argv[i]).c_str());
    LogDebug(u"Fully Qualified Domain Name (FQDN): %s", Text(wxGetFullHostName()).c_str());
    LogDebug(u"Hostname: %s", Text(wxGetHostName()).c_str());
    LogDebug(u"User id: %s", Text(wxGetUserId()).c_str());
    LogDebug(u"User name: %s", Text(wxGetUserName()).c_str());
    LogDebug(u"Home Directory: %s", Text(wxGetHomeDir()).c_str());
    LogDebug(u"App name: %s", Text(wxTheApp ? wxTheApp->GetAppName() : wxString()).c_str());
    LogDebug(u"Vendor name: %s", Text(wxTheApp ? wxTheApp->GetVendorName() : wxString()).c_str());
    LogDebug(u"Class name: %s", Text(wxTheApp ? wxTheApp->GetClassName() : wxString()).c_str());
    LogDebug(u"Network Present = %d", NetworkPresent() ? 1 : 0);
    const wxSize screen = wxGetDisplaySize();
    LogDebug(u"Screen Size: %dx%d", screen.GetWidth(), screen.GetHeight());
    LogDebug(u"Analytics Data:");
    PString analytics;
    if (TorvaneApp *app = GetApp())
        app->GetAnalytics().SaveToXml(analytics);
    LogDebug(u"%s", analytics.c_str());
}

void TorvaneFrame::CreateHelpControllers()
{
    const wxString locale = GetApp() ? GetApp()->GetSettings().GetLocale().ToWxString() : wxString();
    m_helpController = LoadHelpBook(ResolveHelpBook(GetHelpPath(locale)));
    m_scriptApiHelpController = LoadHelpBook(ResolveHelpBook(GetScriptApiHelpPath(locale)));
}

void TorvaneFrame::PostStartUpPluginRequests()
{
    TorvaneApp *app = GetApp();
    if (!app)
        return;
    // Queued before the requests the vehicle selection posts, and served in this order.
    m_startUpPlugins = std::make_unique<StartUpPlugins>(this, app->GetSettings());
    m_startUpPlugins->PostLoads();
}

void TorvaneFrame::OpenStartUpVehicle()
{
    VehicleManager &manager = GetVehicleManager();
    manager.SetParentWindow(this);
    TorvaneApp *app = GetApp();
    const PString path = app ? app->GetSettings().GetDatabasePath() : PString(GetFleetDatabaseFileName());
    bool told = false;
    const FleetDbResult result = OpenStartUpFleetDatabase(manager, path, this, told);
    if (result == kFleetDbIncompatible) {
        StartUpNotice::Show(this,
                            _("The vehicle manager database is not compatible with this version "
                              "of the software. Please update to the latest software version."),
                            _("Error"), wxOK | wxICON_ERROR);
    }
    if (result == kFleetDbBusy) {
        // Not a wrong key or a damaged file: another program has it open and locked.
        StartUpNotice::Show(this,
                            wxString::Format(_("The vehicle manager database is busy: another "
                                               "program is using it. Close that program and "
                                               "start this one again.\n\n%s"),
                                             path.ToWxString()),
                            _("Error"), wxOK | wxICON_ERROR);
    } else if (result != kFleetDbSuccess && !told) {
        StartUpNotice::Show(this,
                            wxString::Format(_("Failed to open vehicle manager database! "
                                               "Error: %u"),
                                             static_cast<unsigned>(result)),
                            _("Error"), wxOK | wxICON_ERROR);
    }
    if (result == kFleetDbSuccess && manager.GetFleetDatabase().HasUnsupportedFeatures()) {
        const wxString message =
            _("Warning: Your vehicle database contains features which are unsupported by this "
              "version of the software.\n") +
            wxS("\n") +
            _("For best compatibility, please make sure you update to the latest version of this "
              "software.");
        StartUpNotice::Show(this, message, _("Warning"), wxOK | wxICON_EXCLAMATION);
    }
    const int32_t lastKey = app ? app->GetSettings().GetLastSelectedVehicleKey() : -1;
    manager.SelectVehicle(static_cast<uint32_t>(lastKey));
}

void TorvaneFrame::AskForAVehicleWhenNoneIsSelected()
{
    VehicleManager &manager = GetVehicleManager();
    if (!manager.GetFleetDatabase().IsOpen() || manager.SelectedVehicleExists())
        return;
    const wxString message =
        _("You have not yet selected a vehicle. Please select one now.\n") + wxS("\n") +
        _("If this is your first time running the software, please create a new vehicle then "
          "select it.\n");
    StartUpNotice::Show(this, message, _("Select Vehicle"), wxOK | wxICON_EXCLAMATION);
    if (m_closing || StopSignalReceived())
        return;
    manager.ShowVehicleManager(true);
}

void TorvaneFrame::OpenStartUpConfiguration()
{
    ConfigurationDocument &configuration = GetConfigurationDocument();
    TorvaneApp *app = GetApp();
    const PString path = app ? app->GetSettings().GetDefaultConfigFile() : PString();
    // A damaged file is told as the other start-up troubles are, over the drawn main window.
    const ConfigurationBoxes::StartUp startUpBoxes;
    if (!path.IsEmpty() && configuration.Open(path) != 0)
        return;
    configuration.New(false);
}

void TorvaneFrame::OfferConnection()
{
    int answer = 0;
    {
        ConnectPromptDialog prompt(this, kConnectPromptId, _("Vehicle Connection"),
                                   wxDefaultPosition, wxSize(400, 300),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
        answer = prompt.ShowModal();
    }
    if (answer == kOkId)
        ProcessCommand(MainCommand::kConnectId);
}

bool TorvaneFrame::WaitOnWorker(const std::function<bool()> &busy, const char16_t *what)
{
    wxStopWatch waited;
    while (busy()) {
        if (waited.Time() >= static_cast<long>(kCloseStepWaitMs)) {
            LogError(u"Closing: gave up waiting for %s.", what);
            FlushLogLines();
            return false;
        }
        // The worker's results (connection closed, logging stopped) are handled meanwhile; no
        // window takes input.
        wxSafeYield(nullptr, true);
        FlushLogLines();
        wxMilliSleep(kCloseYieldSleepMs);
    }
    return true;
}

bool TorvaneFrame::StopWorker()
{
    if (IsObdiiWorkerRunning()) {
        PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
        if (!WaitOnWorker([] { return IsObdiiWorkerRunning() != 0; }, u"the OBD-II worker thread to end"))
            return false;
    }
    JoinObdiiWorker();
    return true;
}

void TorvaneFrame::CloseAfterModalDialogs()
{
    // A close that is asking its questions (modal boxes too) goes on as it is.
    if (m_closing || m_closeAsking)
        return;
    ModalDialogTracker *tracker = GetModalDialogTracker();
    if (tracker && tracker->HasOpenDialogs()) {
        // Once the outermost dialog's loop has returned, and whatever dialog its caller shows
        // next is ended the same way.
        wxWeakRef<TorvaneFrame> self(this);
        tracker->CancelOpenDialogs([self] {
            if (self)
                self->CallAfter(&TorvaneFrame::CloseAfterModalDialogs);
        });
        return;
    }
    Close(false);
}

void TorvaneFrame::OnClose(wxCloseEvent &event)
{
    if (m_closing) {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // Inside a capture handler's own event processing the handler still runs on this window:
    // the close is kept and made again once the outermost handler has returned. Re-posting it
    // here would only bring it back into that same event processing, for ever, while frames
    // keep coming; the capture is asked to stop now so that none holds the close up.
    if (m_inCaptureHandler) {
        m_closeAfterCaptureHandler = true;
        m_closeAfterCaptureHandlerForced = m_closeAfterCaptureHandlerForced || !event.CanVeto();
        if (event.CanVeto())
            event.Veto();
        if (IsCaptureActive())
            PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
        return;
    }
    if (m_closeAsking) {
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    // Every question comes before anything stops, so that Cancel leaves the program as it was:
    // a recording goes on, the log and the configuration stay open.
    CloseAnswers answers;
    if (event.CanVeto()) {
        m_closeAsking = true;
        // The dashboard editor's unsaved work is asked about first.
        const bool proceed = QuentQueryCloseEditor() && AskCloseQuestions(answers);
        m_closeAsking = false;
        if (!proceed) {
            event.Veto();
            return;
        }
    }
    if (IsCaptureActive()) {
        PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
        WaitOnWorker([] { return IsCaptureActive() != 0; }, u"the capture to stop");
    }
    if (event.CanVeto() && !CarryOutCloseAnswers(answers)) {
        event.Veto();
        return;
    }
    if (!event.CanVeto())
        KeepUnsavedDocuments();
    m_closing = true;
    event.Skip();
    m_consoleTimer.Stop();
    // The close stores the place itself.
    m_placementKeeper.reset();
    // A worker waiting for an answer would hold up every step below.
    SetBlockingPromptsReleased(true);
    if (m_unitFormats) {
        if (TorvaneApp *app = GetApp())
            m_unitFormats->Store(app->GetSettings());
    }
    GetConfigurationDocument().SetUntitled(false);
    ClearDocumentsSaveAs();
    if (IsObdiiConnected()) {
        PostObdiiWorkerRequest(ObdiiWorkerCloseConnectionEvent());
        WaitOnWorker([] { return IsObdiiConnected() != 0; }, u"the vehicle connection to close");
    }
    QuentCloseEditor();
    Hide();
    // An opening still under way is cancelled, and no status box stays without its window.
    if (m_statusDialog)
        m_statusDialog->EndForClose();
    // The network data server reads the worker's state and the pages' values: it goes first.
    StopTelvarServer();
    const bool workerEnded = StopWorker();
    RecordingJournal::Process().Stop();
    // A worker that did not end may still read the unit formats; they stay until the process is
    // gone.
    if (!workerEnded)
        static_cast<void>(m_unitFormats.release());
    // The page must not show settings that are gone.
    if (auto *unitFormatPage = dynamic_cast<UnitFormatSettingsFrame *>(GetUnitFormatSettingsFrame()))
        if (unitFormatPage->GetPanel())
            unitFormatPage->GetPanel()->SetSettings(nullptr);
    m_unitFormats.reset();
    if (workerEnded)
        Obd2Thread::SetSettings(nullptr);
    SaveWindowPlacement();
    DestroyPages();
    FlushLogLines();
}

void TorvaneFrame::CloseAfterCaptureHandler()
{
    if (!m_closeAfterCaptureHandler || m_inCaptureHandler)
        return;
    const bool force = m_closeAfterCaptureHandlerForced;
    m_closeAfterCaptureHandler = false;
    m_closeAfterCaptureHandlerForced = false;
    CallAfter([this, force] { Close(force); });
}

bool TorvaneFrame::AskCloseQuestions(CloseAnswers &answers)
{
    // The log file first, then the configuration. A log's Save As dialogs come with its
    // question; its write waits for the capture's last frame.
    answers.log = m_logFileController.AskToSaveBeforeClose(answers.logTarget);
    if (answers.log == wxCANCEL)
        return false;
    ConfigurationDocument &configuration = GetConfigurationDocument();
    answers.configuration = configuration.AskSaveQuestion();
    if (answers.configuration == wxID_CANCEL)
        return false;
    // The configuration is saved now, while nothing has stopped: a Save As cancelled here
    // leaves the recording and the log as they were.
    return configuration.SaveForAnswer(answers.configuration);
}

bool TorvaneFrame::CarryOutCloseAnswers(const CloseAnswers &answers)
{
    if (!m_logFileController.CloseWithAnswer(answers.log, answers.logTarget))
        return false;
    ConfigurationDocument &configuration = GetConfigurationDocument();
    if (!configuration.SaveForAnswer(answers.configuration))
        return false;
    // Answered No: the changes are dropped without a second question.
    configuration.SetModified(false);
    return configuration.New(false) != 0;
}

void TorvaneFrame::KeepUnsavedDocuments()
{
    // Nothing may be asked now; a recording is kept in the fleet database as an autosaved log.
    m_logFileController.AutoSave(true);
}

void TorvaneFrame::ClearDocumentsSaveAs() { m_logFileController.SetNeedsSaveAs(false); }
