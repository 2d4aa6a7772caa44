// The main window's commands that move the program between its operating states: connecting and
// disconnecting, starting, pausing and resuming a capture, and the log-file commands. They post
// requests to the worker and read its state; the answers come back as result events.
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "base/core/parray.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/dataviews/dataviewpromptdialog.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/connectionrequireddialog.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/logs/dataimportwizard.h"
#include "brevik/logs/logfileexportdialog.h"
#include "brevik/logs/logfilemanagerdialog.h"
#include "brevik/logs/logfilepropertiesdialog.h"
#include "brevik/mainframe/capturebusycommand.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanechildframe.h"
#include "fleetdb/fleetdatabase.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kConnectionRequiredDialogId = 10391;
constexpr int kDataViewPromptDialogId = 10387;
constexpr int kLogFileManagerDialogId = 10345;
constexpr int kLogFileExportDialogId = 10296;
constexpr int kDataImportWizardId = 10401;
constexpr int kLogFilePropertiesDialogId = 10080;
constexpr int32_t kParameterLoggingScan = 1;
const wxSize kDialogSize(400, 300);

PString Tr(const char *text)
{
    return PString(wxGetTranslation(text));
}

// The line logged when a paused capture of the mode resumes; null for a mode without one.
const char *ResumeLine(ObdiiCaptureMode mode)
{
    switch (mode) {
    case kObdiiCaptureRecording:
        return wxTRANSLATE("Resuming OBD-II recording.");
    case kObdiiCaptureMonitoring:
        return wxTRANSLATE("Resuming OBD-II monitoring.");
    case kObdiiCaptureTerminal:
        return wxTRANSLATE("Resuming OBD-II terminal.");
    case kObdiiCaptureDynoPull:
        return wxTRANSLATE("Resuming dyno pull.");
    case kObdiiCaptureDragStripRun:
        return wxTRANSLATE("Resuming drag strip run.");
    case kObdiiCaptureDataImport:
        return wxTRANSLATE("Resuming data import.");
    default:
        return nullptr;
    }
}

} // namespace

void TorvaneFrame::RunCommand(int id)
{
    ProcessCommand(id);
}

void TorvaneFrame::OpenConnection(bool auxInputsOnly)
{
    // The worker decides what an empty or unknown diagnostic system means.
    VehicleManager &manager = GetVehicleManager();
    PString system;
    if (manager.GetFleetDatabase().GetDefaultDiagnosticSystem(manager.GetSelectedVehicleKey(),
                                                              system) != kFleetDbSuccess)
        system.Empty();
    PostObdiiWorkerRequest(ObdiiWorkerOpenConnectionEvent(system, auxInputsOnly));
}

void TorvaneFrame::StartLogCapture(int captureMode)
{
    const bool connected = IsObdiiConnected() != 0;
    // A start already posted counts as a running capture until the worker reports its status,
    // so a second Monitor or Record in between starts nothing.
    const bool captureRunning = IsCaptureActive() || m_captureStartPending;
    if (!connected || captureRunning || m_playbackActive) {
        // The running capture's own mode names the resumed activity, whatever was asked.
        if (!connected || !IsCapturePaused())
            return;
        if (const char *line = ResumeLine(GetCaptureMode())) {
            LogInfo(Tr(line).GetData());
            SetCapturePaused(0);
        }
        return;
    }
    if (captureMode == kObdiiCaptureRecording) {
        if (!m_logFileController.NewLogFile(true))
            return;
        CurrentLogFile::CopyVehicleInfoToHeader();
    }
    NotifyPagesCaptureStarting();
    const PArrayString pids = GetSelectedCapturePids();
    m_captureStartPending = true;
    PostObdiiWorkerRequest(ObdiiWorkerStartLogCaptureEvent(captureMode, kParameterLoggingScan, pids));
}

// The operation waits for the capture to end: the box offers to stop it and go on.
bool TorvaneFrame::OfferToStopCapture()
{
    wxMessageDialog box(this, _("You cannot perform this operation while data logging is active!"),
                        _("Data Logging Active"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE);
    box.SetExtendedMessage(_("Stop data logging and carry on with the operation?"));
    box.SetYesNoLabels(_("Stop Data Logging"), _("Cancel"));
    if (box.ShowModal() != wxID_YES)
        return false;
    m_logFileController.StopAndWaitForCapture();
    return !IsCaptureActive();
}

bool TorvaneFrame::CheckConnectionForOperation(bool proceedAfterConnecting)
{
    if (IsObdiiConnected()) {
        if (!IsCaptureActive())
            return true;
        return OfferToStopCapture();
    }
    ConnectionRequiredDialog dialog(this, kConnectionRequiredDialogId, _("Connection Required"),
                                    wxDefaultPosition, kDialogSize,
                                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    if (dialog.ShowModal() != ConnectionRequiredDialog::kConnectId)
        return false;
    // The connection is only requested here; the caller decides whether that is enough.
    RunCommand(MainCommand::kConnectId);
    return proceedAfterConnecting;
}

void TorvaneFrame::ShowDataViewPrompt()
{
    // Offered only while a capture could start and the data view has nothing to show.
    if (!IsObdiiConnected() || IsCaptureActive() || !m_pages[kDataViewPage] ||
        !m_pages[kDataViewPage]->WantsStartPrompt())
        return;
    DataViewPromptDialog dialog(this, kDataViewPromptDialogId, _("Data View"), wxDefaultPosition,
                                kDialogSize);
    switch (dialog.ShowModal()) {
    case DataViewPromptDialog::kSelectPidsId:
        ShowPage(m_pages[kPidConfigPage]);
        break;
    case DataViewPromptDialog::kMonitorDataId:
        RunCommand(MainCommand::kMonitorId);
        break;
    case DataViewPromptDialog::kRecordDataId:
        RunCommand(MainCommand::kRecordId);
        break;
    default:
        break;
    }
}

void TorvaneFrame::OnConnect(wxCommandEvent &)
{
    ConnectDialog dialog(this, wxID_ANY, _("Connect..."));
    switch (dialog.ShowModal()) {
    case ConnectDialog::kConnectId:
        OpenConnection(dialog.GetAuxInputsOnly());
        break;
    case ConnectDialog::kAdjustSettingsId:
        ShowConnectionSettingsPage();
        break;
    case ConnectDialog::kChangeVehicleId:
        // The dialog comes back for the vehicle chosen in the vehicle manager.
        RunCommand(MainCommand::kVehicleManagerId);
        RunCommand(MainCommand::kConnectId);
        break;
    default:
        break;
    }
}

void TorvaneFrame::OnUpdateConnect(wxUpdateUIEvent &event)
{
    event.Enable(!IsObdiiConnected());
}

void TorvaneFrame::OnDisconnect(wxCommandEvent &)
{
    // A running capture is ended by the worker before it closes the connection.
    if (IsObdiiConnected())
        PostObdiiWorkerRequest(ObdiiWorkerCloseConnectionEvent());
}

void TorvaneFrame::OnUpdateDisconnect(wxUpdateUIEvent &event)
{
    event.Enable(IsObdiiConnected() != 0);
}

namespace {

// Monitor and Record: enabled while a capture could start, disabled while anything else runs,
// and left as they are while their own capture runs.
// A key pressed while its check item is disabled still toggles the toolkit's mark, but the
// toolkit drops the command and leaves its own record of the mark as it was; the next press would
// then toggle the mark back and be dropped as "no change". The record follows what is shown
// before the update sets the mark.
void ResyncCheckMark(wxMenuBar *menus, int id)
{
    wxMenuItem *item = menus ? menus->FindItem(id) : nullptr;
    if (!item || !item->IsCheckable())
        return;
    const bool shown = item->IsChecked();
    if (shown != item->wxMenuItemBase::IsChecked())
        item->wxMenuItemBase::Check(shown);
}

void UpdateCaptureCommand(wxUpdateUIEvent &event, bool playback, bool ownCaptureRuns)
{
    const bool connected = IsObdiiConnected() != 0;
    const bool capture = IsCaptureActive() != 0;
    if (connected && !playback && !capture)
        event.Enable(true);
    else if (!connected || playback || (capture && !ownCaptureRuns))
        event.Enable(false);
    event.Check(connected && ownCaptureRuns);
}

} // namespace

void TorvaneFrame::UpdateCaptureCommandStates()
{
    // The toolkit brings its menus up to date only when one opens. A key (F2, F3) that chose a
    // capture command toggled the item's check mark whatever the command did, and Record stayed
    // enabled under a running monitoring; the marks and states follow the capture at once.
    if (wxMenuBar *menus = GetMenuBar())
        menus->UpdateMenus();
}

void TorvaneFrame::KeepCaptureCheckMarks()
{
    const bool connected = IsObdiiConnected() != 0;
    const struct {
        int id;
        bool runs;
    } marks[] = {{MainCommand::kMonitorId, connected && IsMonitoring() != 0},
                 {MainCommand::kRecordId, connected && IsRecording() != 0}};
    wxMenuBar *menus = GetMenuBar();
    for (const auto &mark : marks) {
        wxMenuItem *item = menus ? menus->FindItem(mark.id) : nullptr;
        if (!item || !item->IsCheckable() || item->IsChecked() == mark.runs)
            continue;
        ResyncCheckMark(menus, mark.id);
        item->Check(mark.runs);
    }
}

void TorvaneFrame::OnMonitor(wxCommandEvent &)
{
    StartLogCapture(kObdiiCaptureMonitoring);
    UpdateCaptureCommandStates();
}

void TorvaneFrame::OnUpdateMonitor(wxUpdateUIEvent &event)
{
    ResyncCheckMark(GetMenuBar(), event.GetId());
    UpdateCaptureCommand(event, m_playbackActive, IsMonitoring() != 0);
}

void TorvaneFrame::OnRecord(wxCommandEvent &)
{
    StartLogCapture(kObdiiCaptureRecording);
    UpdateCaptureCommandStates();
}

void TorvaneFrame::OnUpdateRecord(wxUpdateUIEvent &event)
{
    ResyncCheckMark(GetMenuBar(), event.GetId());
    UpdateCaptureCommand(event, m_playbackActive, IsRecording() != 0);
}

bool TorvaneFrame::NewLogFile()
{
    if (!m_logFileController.NewLogFile(true))
        return false;
    NotifyPagesCaptureStarting();
    RefreshPages(0);
    return true;
}

bool TorvaneFrame::OpenLogFileFromFile(wxWindow *parent)
{
    wxString path;
    wxString name;
    if (LogFileController::ChooseLogFilePath(path, name, false, parent) != kDialogResultOk)
        return false;
    if (!m_logFileController.OpenLogFile(PString(path)))
        return false;
    NotifyPagesCaptureStarting();
    RefreshPages(0);
    return true;
}

bool TorvaneFrame::OpenLogFile(int32_t logFileKey)
{
    if (!m_logFileController.OpenLogFileFromDatabase(logFileKey))
        return false;
    NotifyPagesCaptureStarting();
    RefreshPages(0);
    return true;
}

void TorvaneFrame::OnNewLogFile(wxCommandEvent &)
{
    NewLogFile();
}

void TorvaneFrame::OnOpenLogFile(wxCommandEvent &)
{
    LogFileManagerDialog dialog(this, kLogFileManagerDialogId, _("Log File Manager"),
                                wxDefaultPosition, kDialogSize);
    dialog.ShowModal();
}

void TorvaneFrame::OnSaveLogFile(wxCommandEvent &)
{
    m_logFileController.Save();
}

void TorvaneFrame::OnUpdateSaveLogFile(wxUpdateUIEvent &event)
{
    event.Enable(m_logFileController.IsModified());
}

void TorvaneFrame::OnSaveLogFileAs(wxCommandEvent &)
{
    m_logFileController.SaveAs();
}

void TorvaneFrame::OnExport(wxCommandEvent &)
{
    LogFileExportDialog dialog(this, kLogFileExportDialogId, _("Log File Export"),
                               wxDefaultPosition, kDialogSize);
    dialog.ShowModal();
}

void TorvaneFrame::OnImport(wxCommandEvent &)
{
    // The menu item is disabled while a capture runs; reached anyway (a key, a script), the box
    // offers to stop the capture and go on.
    if (IsCaptureActive() && !OfferToStopCapture())
        return;
    // The open log stays until the wizard finishes, so Cancel there leaves it as it was. An
    // unsaved log is asked about first; the answer holds when Finish replaces it.
    LogFileController::SaveTarget target;
    const int answer = m_logFileController.AskToSaveBeforeClose(target);
    if (answer == wxCANCEL)
        return;
    if (answer == wxYES) {
        if (target.chosen)
            m_logFileController.SaveToTarget(target);
        else
            m_logFileController.Save();
        if (LogFileController::IsModified())
            return;
    }
    DataImportWizard wizard(this, kDataImportWizardId);
    wizard.Run();
}

void TorvaneFrame::OnUpdateImport(wxUpdateUIEvent &event)
{
    UpdateCaptureBusyCommand(event, *this, _("Imports logged data from an external source"),
                             _("Not available while data logging is active: stop data logging "
                               "to import logged data"));
}

bool TorvaneFrame::ReplaceLogForImport()
{
    // The save question was asked when the import began; a new log autosaves as it always does.
    if (!m_logFileController.CloseWithAnswer(wxNO, LogFileController::SaveTarget()))
        return false;
    NotifyPagesCaptureStarting();
    RefreshPages(0);
    return true;
}

void TorvaneFrame::OnLogFileProperties(wxCommandEvent &)
{
    LogFilePropertiesDialog dialog(this, kLogFilePropertiesDialogId, _("Log File Properties"),
                                   wxDefaultPosition, kDialogSize);
    dialog.ShowModal();
}
