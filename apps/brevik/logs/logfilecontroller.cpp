#include "brevik/logs/logfilecontroller.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/statvfs.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "base/files/pfilememorybuffer.h"
#include "base/files/ppath.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/logs/logfilenameproposal.h"
#include "brevik/logs/logopenfailure.h"
#include "brevik/logs/logpasswordprompt.h"
#include "brevik/logs/progresseventpump.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/logs/savelogfiledialog.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/pages/pagehost.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilebase.h"
#include "brevik/pages/maincommandids.h"

namespace {

// Room a database write needs beyond the log's own bytes (its journal and pages).
constexpr uint64_t kDatabaseWriteMargin = 4ull * 1024 * 1024;
constexpr int kSaveLogFileDialogId = 10411;
constexpr const char *kLogFileWildcard = "Log Files (*.lgf)|*.lgf|All Files (*.*)|*.*||";
// How long a document operation waits for the worker to report the capture stopped.
constexpr long kCaptureStopWaitMs = 15000;
constexpr unsigned long kCaptureStopPollMs = 5;

// The last whole percent shown by any read or write.
std::atomic<int> g_lastProgress{-1};

PString Tr(const char *text) { return PString(wxGetTranslation(text)); }

PString Format(const char *format, const PString &text)
{
    return PString(wxString::Format(wxGetTranslation(format), text.ToWxString()));
}

void ShowError(const wxString &text, const wxString &caption, wxWindow *parent)
{
    wxMessageBox(text, caption, wxOK | wxICON_ERROR | wxCENTRE, parent);
}

// A failure is reported twice: the console line with the result, the box without it.
void ReportFailure(const char *line, const char *box, int32_t result, const wxString &caption,
                   wxWindow *parent)
{
    LogError(Tr(line).GetData(), static_cast<unsigned>(result));
    ShowError(wxGetTranslation(box), caption, parent);
}

// The console line keeps the result; the box names the file and the cause.
void ReportReadFailure(int32_t result, const LogOpenFailure &why, const wxString &caption,
                       wxWindow *parent)
{
    if (result == kLogFileNotALog)
        LogError(u"%s", Tr("Invalid log file!").GetData());
    else
        LogError(Tr("Error opening log file! Error %u.").GetData(), static_cast<unsigned>(result));
    LogError(u"%s", PString(caption + wxS(": ") + DescribeLogOpenCause(why)).GetData());
    ShowError(LogOpenFailureMessage(caption, why), caption, parent);
}

int CoreProgress(double percent, void *userData)
{
    return LogFileController::ProgressCallback(percent, static_cast<StatusDialogContext *>(userData))
               ? 1
               : 0;
}

// A new scope starts its gauge afresh, and the window's events wait one dispatch period at most.
void StartProgress()
{
    g_lastProgress.store(-1);
    ProgressEventPump::Restart();
}

} // namespace

LogFileController::LogFileController() { SetModified(false); }

LogFileController::~LogFileController() = default;

// --- State ---

PString LogFileController::GetFileName() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_fileName;
}

PString LogFileController::GetDisplayName() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_needsSaveAs)
        return PString();
    if (m_inDatabase)
        return m_fileName;
    return PString(wxFileName(m_fileName.ToWxString()).GetName());
}

PString LogFileController::GetPartialSourceName() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_partialSource;
}

void LogFileController::SetFileName(const PString &name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_fileName = name;
}

bool LogFileController::IsModified() { return CurrentLogFile::IsModified(); }

void LogFileController::SetModified(bool modified) { CurrentLogFile::SetModified(modified); }

bool LogFileController::NeedsSaveAs() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_needsSaveAs;
}

void LogFileController::SetNeedsSaveAs(bool needsSaveAs)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_needsSaveAs = needsSaveAs;
}

void LogFileController::SetLocation(const PString &fileName, bool inDatabase, int32_t logFileKey,
                                    int32_t vehicleKey)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_fileName = fileName;
        m_needsSaveAs = false;
        m_partialSource.Empty();
    }
    SetModified(false);
    // The log is kept where the user chose; its journal is no longer needed.
    RecordingJournal::Process().Discard();
    m_inDatabase = inDatabase;
    m_logFileKey = logFileKey;
    m_vehicleKey = vehicleKey;
}

// --- Main window steps ---

wxWindow *LogFileController::Parent() const { return GetHostFrame(m_frame); }

void LogFileController::RunMainWindowCommand(int id)
{
    // As if the user chose the menu item: a disabled command does nothing. The items' states
    // are brought up to date first; the idle update may not have run since the log changed.
    if (!m_frame)
        return;
    wxFrame *frame = m_frame->GetHostFrame();
    if (wxMenuBar *menus = frame->GetMenuBar())
        menus->UpdateMenus();
    frame->ProcessCommand(id);
}

void LogFileController::StopAndWaitForCapture()
{
    RunMainWindowCommand(MainCommand::kStopId);
    if (!IsCaptureActive())
        return;
    StatusDialogContext scope(Tr("Waiting for data logging to stop..."), false);
    wxStopWatch waited;
    while (IsCaptureActive()) {
        if (waited.Time() >= kCaptureStopWaitMs) {
            LogError(u"%s", Tr("Data logging did not stop in time.").GetData());
            return;
        }
        // The worker's results (logging stopped, the last frames) are handled meanwhile.
        if (wxTheApp)
            wxSafeYield(nullptr, true);
        wxMilliSleep(kCaptureStopPollMs);
    }
    if (wxTheApp)
        wxSafeYield(nullptr, true);
}

void LogFileController::RefreshMainWindow()
{
    if (!m_frame)
        return;
    m_frame->RefreshPages(0);
    m_frame->UpdateTitle();
}

void LogFileController::UpdateMainWindowTitle()
{
    if (m_frame)
        m_frame->UpdateTitle();
}

// --- New and autosave ---

bool LogFileController::NewLogFile(bool announce)
{
    if (!ConfirmReplacing())
        return false;
    if (announce)
        LogInfo(u"%s", Tr("Creating New Log File...").GetData());
    CurrentLogFile::Clear();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_fileName.Empty();
        m_needsSaveAs = true;
        m_partialSource.Empty();
    }
    SetModified(false);
    m_inDatabase = false;
    m_logFileKey = -1;
    m_vehicleKey = -1;
    RefreshMainWindow();
    return true;
}

bool LogFileController::ConfirmReplacing()
{
    StopAndWaitForCapture();
    AutosaveLogFile();
    if (IsModified()) {
        const int answer = wxMessageBox(_("Do you want to save the current log file?"),
                                        _("Confirm"), wxYES_NO | wxCANCEL | wxICON_WARNING | wxCENTRE,
                                        Parent());
        if (answer == wxCANCEL)
            return false;
        if (answer == wxYES) {
            RunMainWindowCommand(NeedsSaveAs() ? MainCommand::kSaveLogFileAsId
                                               : MainCommand::kSaveLogFileId);
            // A save that was cancelled or failed keeps the log: emptying it now would lose
            // the data the user just asked to keep.
            if (IsModified())
                return false;
        }
    }
    return true;
}

int LogFileController::AskToSaveBeforeClose(SaveTarget &target)
{
    target = SaveTarget();
    // A recording marks the log modified with its first frame; one running now will have one.
    if (!IsModified() && !IsRecording())
        return wxNO;
    GlobalSettings *settings = GetGlobalSettings();
    if (settings && settings->GetAutoSaveNewLogFiles() && NeedsSaveAs())
        return wxNO;
    const int answer = wxMessageBox(_("Do you want to save the current log file?"), _("Confirm"),
                                    wxYES_NO | wxCANCEL | wxICON_WARNING | wxCENTRE, Parent());
    // Where the log goes is chosen now, while the capture still runs: Cancel there leaves the
    // recording going into the same log, and the write comes once the last frame is in.
    if (answer == wxYES && NeedsSaveAs() && !ChooseSaveAsTarget(target))
        return wxCANCEL;
    return answer;
}

bool LogFileController::CloseWithAnswer(int answer, const SaveTarget &target)
{
    StopAndWaitForCapture();
    // A No keeps a new log all the same when the autosave is on: that save failing is as much
    // a failed save as the one a Yes asks for.
    GlobalSettings *settings = GetGlobalSettings();
    const bool autosaves =
        settings && settings->GetAutoSaveNewLogFiles() && IsModified() && NeedsSaveAs();
    m_lastSaveFailure.clear();
    m_closeSaving = true;
    AutosaveLogFile();
    if (IsModified() && answer == wxYES) {
        if (target.chosen)
            SaveToTarget(target);
        else
            RunMainWindowCommand(NeedsSaveAs() ? MainCommand::kSaveLogFileAsId
                                               : MainCommand::kSaveLogFileId);
    }
    m_closeSaving = false;
    const bool keepWanted = answer == wxYES || autosaves;
    if (IsModified() && keepWanted && !OfferAfterFailedSave())
        return false;
    // The user has answered; New asks nothing more.
    SetModified(false);
    return NewLogFile(true);
}

LogFileController::FailedSaveChoice LogFileController::AskAfterFailedSave()
{
    const wxString cause =
        m_lastSaveFailure.empty() ? wxString(_("The save did not happen.")) : m_lastSaveFailure;
    wxMessageDialog box(Parent(),
                        wxString::Format(_("The log could not be saved.\n\n%s\n\nSave it "
                                           "elsewhere, or keep the program open (the log stays "
                                           "as it is). Discard drops every unsaved frame."),
                                         cause),
                        _("Failed to save log file"),
                        wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_ERROR | wxCENTRE);
    box.SetYesNoCancelLabels(_("Save &Elsewhere..."), _("&Discard"), _("&Keep Program Open"));
    const int answer = box.ShowModal();
    if (answer == wxID_YES)
        return kFailedSaveElsewhere;
    if (answer == wxID_NO)
        return kFailedSaveDiscard;
    return kFailedSaveKeepOpen;
}

bool LogFileController::OfferAfterFailedSave()
{
    LogError(u"%s", PString(wxString::Format(_("The log could not be saved at the close: %s"),
                                             m_lastSaveFailure))
                        .GetData());
    for (;;) {
        switch (AskAfterFailedSave()) {
        case kFailedSaveDiscard:
            LogInfo(u"%s", Tr("The unsaved log was discarded.").GetData());
            return true;
        case kFailedSaveKeepOpen:
            return false;
        case kFailedSaveElsewhere:
            break;
        }
        m_lastSaveFailure.clear();
        SaveTarget target;
        m_closeSaving = true;
        const bool chosen = ChooseSaveAsTarget(target);
        if (chosen)
            SaveToTarget(target);
        m_closeSaving = false;
        if (!IsModified())
            return true;
        if (!chosen)
            m_lastSaveFailure = _("No other place was chosen.");
    }
}

void LogFileController::AutosaveLogFile()
{
    GlobalSettings *settings = GetGlobalSettings();
    if (!settings || !settings->GetAutoSaveNewLogFiles() || !IsModified() || !NeedsSaveAs())
        return;
    SaveAutosavedCopy();
}

bool LogFileController::AutoSave(bool forced)
{
    if (!IsModified())
        return true;
    if (!forced) {
        AutosaveLogFile();
        return !IsModified();
    }
    // A close that cannot be refused shows no box: without a fleet database nothing is tried.
    VehicleManager *manager = GetVehicleManager();
    if (!manager || !manager->GetFleetDatabase().IsOpen())
        return false;
    const PString name = SaveAutosavedCopy();
    if (IsModified())
        return false;
    // Nobody saw this save: the next start tells where the recording went.
    if (GlobalSettings *settings = GetGlobalSettings())
        settings->SetUnannouncedAutosavedLog(name.c_str());
    return true;
}

PString LogFileController::SaveAutosavedCopy()
{
    GlobalSettings *settings = GetGlobalSettings();
    VehicleManager *manager = GetVehicleManager();
    if (!settings || !manager)
        return PString();
    // The number is taken first, so a failed save never hands the same number out twice.
    const uint32_t number = settings->GetNextAutoSaveLogFileNumber();
    settings->SetNextAutoSaveLogFileNumber(number + 1);
    const PString name(wxString::Format(_("Autosaved log file #%u from %s"), number,
                                        CurrentLogFile::GetStartTimeText()));
    const uint32_t vehicle = manager->GetSelectedVehicleKey();
    if (CurrentLogFile::GetNotes().empty()) {
        const PString title = manager->GetVehicleTitle(vehicle, true);
        CurrentLogFile::SetNotes(name.ToWxString() + wxS("\n") + title.ToWxString());
    }
    SaveLogFileToDatabase(-1, name, vehicle == kNoVehicleKey ? -1 : static_cast<int32_t>(vehicle));
    return name;
}

// --- Open ---

template <typename Read>
int32_t LogFileController::ReadWithPassword(Read read, const PString &name)
{
    int32_t result = read(nullptr);
    // A wrong password is said so and asked again, until the right one or Cancel.
    for (bool retry = false; result == kLogFileBadPassword; retry = true) {
        if (retry)
            ShowError(_("The password is wrong."), name.ToWxString(), Parent());
        wxString password;
        if (!AskLogPassword(Parent(), password, name.ToWxString()))
            return kLogFileStopped;
        result = read(PString(password).GetData());
        // The typed text goes no further than the read.
        password.Clear();
    }
    return result;
}

bool LogFileController::KeepPartialLog(int32_t result, const LogOpenFailure &why,
                                       const PString &caption)
{
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    if (!IsLogDamageResult(result) || frames == 0)
        return false;
    // Every whole frame before the damage stays; the log is a new one, so that no Save can
    // write the shortened log over the damaged file.
    CurrentLogFile::SetCurrentFrame(0);
    CurrentLogFile::RebuildBookmarkList();
    LogError(u"%s", PString(wxString::Format(_("Log file %s: %s %u frames were read."),
                                             caption.ToWxString(), DescribeLogOpenCause(why),
                                             frames))
                        .GetData());
    SetLocation(PString(), false, -1, -1);
    SetNeedsSaveAs(true);
    {
        // The title names the file the frames came from; a save still asks for a new name.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_partialSource = PString(wxFileName(caption.ToWxString()).GetFullName());
    }
    CurrentLogFile::FillPidInfoFromConfiguration();
    RefreshMainWindow();
    wxMessageBox(PartialLogMessage(caption.ToWxString(), frames, why, result),
                 _("Damaged log file"), wxOK | wxICON_WARNING | wxCENTRE, Parent());
    return true;
}

bool LogFileController::FinishOpen(int32_t result, bool installed, const LogOpenFailure &why,
                                   const PString &caption, const PString &fileName,
                                   bool inDatabase, int32_t logFileKey, int32_t vehicleKey)
{
    if (result != kLogFileOk && installed && KeepPartialLog(result, why, caption))
        return true;
    if (result != kLogFileOk) {
        // A log read up to no whole frame is not kept: the log on screen stays as it was.
        ReportReadFailure(result, why, caption.ToWxString(), Parent());
        return false;
    }
    CurrentLogFile::RebuildBookmarkList();
    LogInfo(u"%s", Tr("Log file opened.").GetData());
    SetLocation(fileName, inDatabase, logFileKey, vehicleKey);
    // Information the file lacks and the configuration has makes the log modified.
    CurrentLogFile::FillPidInfoFromConfiguration();
    RefreshMainWindow();
    return true;
}

namespace {

// What an open puts in the current log's place: a whole log, or the frames a damaged one gave
// before its damage. Anything else leaves the log on screen as it was.
bool KeepsRead(int32_t result, uint32_t frames)
{
    return result == kLogFileOk || (IsLogDamageResult(result) && frames > 0);
}

} // namespace

bool LogFileController::OpenLogFile(const PString &path)
{
    if (!ConfirmReplacing())
        return false;
    StatusDialogContext scope(Format("Opening Log File: %s", path), 100, 0, true);
    StopAndWaitForCapture();
    StartProgress();
    bool installed = false;
    const int32_t result = ReadWithPassword(
        [&](const char16_t *password) {
            return LogFileLoadFromFileInstead(path.GetData(), password, &CoreProgress, &scope,
                                              &KeepsRead, &installed);
        },
        path);
    const LogOpenFailure why =
        result == kLogFileOk ? LogOpenFailure() : ExplainLogFileFailure(result, path);
    return FinishOpen(result, installed, why, path, path, false, -1, -1);
}

bool LogFileController::OpenLogFileFromDatabase(int32_t logFileKey)
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return false;
    if (!ConfirmReplacing())
        return false;
    FleetDatabase &fleet = manager->GetFleetDatabase();
    const auto key = static_cast<uint32_t>(logFileKey);
    uint32_t vehicleKey = kNoVehicleKey;
    PString name;
    PString comment;
    uint64_t time = 0;
    uint64_t size = 0;
    FleetDbResult found = fleet.GetLogFileInfo(key, vehicleKey, name, time, comment, size);
    if (found != kFleetDbSuccess) {
        ReportFailure("Error getting log file information! Error %u.",
                      "Error getting log file information!", found, _("Error"), Parent());
        return false;
    }
    StatusDialogContext scope(Format("Opening Log File: %s", name), 100, 0, true);
    StopAndWaitForCapture();
    // The row's bytes are fetched on a helper thread while the log reader takes the first ones.
    std::unique_ptr<PFile> data;
    StartProgress();
    found = fleet.OpenLogFileData(key, data);
    if (found != kFleetDbSuccess || !data) {
        ReportFailure("Error getting log file data! Error %u.", "Error getting log file data!",
                      found, name.ToWxString(), Parent());
        return false;
    }
    StartProgress();
    bool installed = false;
    const int32_t result = ReadWithPassword(
        [&](const char16_t *password) {
            data->Seek(0, PFILE_SEEK_BEGIN);
            return LogFileReadFromFileInstead(data.get(), password, &CoreProgress, &scope,
                                              &KeepsRead, &installed);
        },
        name);
    const LogOpenFailure why =
        result == kLogFileOk ? LogOpenFailure() : ExplainLogDataFailure(result, data.get());
    data.reset();
    const int32_t vehicle = vehicleKey == kNoVehicleKey ? -1 : static_cast<int32_t>(vehicleKey);
    return FinishOpen(result, installed, why, name, name, true, logFileKey, vehicle);
}

// --- Save ---

// A Cancel is the user's choice, not a failure: no error box; the file or the database and the
// log in memory stay as they were.
bool LogFileController::ReportSaveCancelled()
{
    LogInfo(u"%s", Tr("The save was cancelled.").GetData());
    m_lastSaveFailure = _("The save was cancelled.");
    return false;
}

void LogFileController::NoteSaveFailure(const wxString &cause, const wxString &box,
                                        const wxString &caption)
{
    m_lastSaveFailure = cause;
    if (!m_closeSaving)
        ShowError(box, caption, Parent());
}

wxString LogFileController::DescribeDatabaseFailure(int32_t result, uint64_t bytes)
{
    GlobalSettings *settings = GetGlobalSettings();
    const wxString path = settings ? settings->GetDatabasePath().ToWxString() : wxString();
    if (result == kFleetDbNotOpen || path.empty())
        return _("No fleet database is open.");
    const wxString folder = wxFileName(path).GetPath();
    // The database does not say why its write failed; its disk does.
    struct statvfs disk {};
    if (statvfs(folder.utf8_str(), &disk) == 0) {
        const uint64_t free = uint64_t(disk.f_bavail) * uint64_t(disk.f_frsize);
        if (free < bytes + kDatabaseWriteMargin)
            return wxString::Format(_("%s: %s (%.1f MB free, the log takes %.1f MB)."), path,
                                    wxString::FromUTF8(std::strerror(ENOSPC)),
                                    double(free) / 1048576.0, double(bytes) / 1048576.0);
    }
    if (access(path.utf8_str(), W_OK) != 0 || access(folder.utf8_str(), W_OK) != 0)
        return wxString::Format(_("%s: %s."), path, wxString::FromUTF8(std::strerror(errno)));
    return wxString::Format(_("%s: the fleet database refused the write (error %d)."), path,
                            int(result));
}

bool LogFileController::SaveLogFile(const PString &path)
{
    StatusDialogContext scope(Format("Saving log File: %s", path), 100, 0, true);
    CurrentLogFile::FillPidInfoFromConfiguration();
    StartProgress();
    // The system's reason of a failed write (a full disk, a size limit) is the errno it leaves.
    errno = 0;
    const int32_t result = LogFileSaveToFile(path.GetData(), nullptr, &CoreProgress, &scope);
    const int systemError = result == kLogFileStopped ? 0 : errno;
    if (result == kLogFileStopped)
        return ReportSaveCancelled();
    if (result != kLogFileOk) {
        // The log stays in memory as it was, to be saved elsewhere.
        LogError(Tr("Failed to save log file! Error %u.").GetData(), static_cast<unsigned>(result));
        if (systemError != 0)
            LogError(u"%s", PString(path.ToWxString() + wxS(": ") +
                                    wxString::FromUTF8(std::strerror(systemError)))
                                .GetData());
        const wxString cause =
            systemError != 0
                ? path.ToWxString() + wxS(": ") + wxString::FromUTF8(std::strerror(systemError))
                : wxString::Format(_("%s: the write failed (error %d)."), path.ToWxString(),
                                   int(result));
        NoteSaveFailure(cause, LogSaveFailureMessage(path.ToWxString(), systemError),
                        path.ToWxString());
        return false;
    }
    m_lastSaveFailure.clear();
    LogInfo(u"%s", Tr("Log file saved.").GetData());
    SetLocation(path, false, -1, -1);
    UpdateMainWindowTitle();
    return true;
}

bool LogFileController::SaveLogFileToDatabase(int32_t logFileKey, const PString &name,
                                              int32_t vehicleKey)
{
    StatusDialogContext scope(Format("Saving log File: %s", name), 100, 0, true);
    CurrentLogFile::FillPidInfoFromConfiguration();
    VehicleManager *manager = GetVehicleManager();
    PFileMemoryBuffer buffer;
    int32_t result = kLogFileWriteFailed;
    StartProgress();
    if (buffer.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE,
                    PFILE_MODE_CREATE_NEW) == PFILE_SUCCESS)
        result = LogFileWriteToFile(&buffer, nullptr, &CoreProgress, &scope);
    int64_t size = 0;
    if (result == kLogFileOk && buffer.GetDataSize(size) != PFILE_SUCCESS)
        result = kLogFileWriteFailed;
    if (result == kLogFileStopped)
        return ReportSaveCancelled();
    if (result != kLogFileOk) {
        LogError(Tr("Failed to save log file! Error %u.").GetData(), static_cast<unsigned>(result));
        const wxString cause =
            wxString::Format(_("The log could not be written (error %d)."), int(result));
        NoteSaveFailure(cause, wxString::Format(_("Failed to save log file!\n\n%s"), cause),
                        name.ToWxString());
        return false;
    }
    buffer.Seek(0, PFILE_SEEK_BEGIN);
    const uint64_t start = CurrentLogFile::GetStartTime();
    const PString notes(CurrentLogFile::GetNotes());
    const uint32_t vehicle = vehicleKey < 0 ? kNoVehicleKey : static_cast<uint32_t>(vehicleKey);
    uint32_t key = logFileKey < 0 ? 0 : static_cast<uint32_t>(logFileKey);
    FleetDbResult stored = kFleetDbNotOpen;
    if (manager) {
        FleetDatabase &fleet = manager->GetFleetDatabase();
        // A long log's row takes a while to store: the window answers meanwhile, and a Cancel
        // pressed until the row is committed rolls it back.
        const FleetDatabase::CancelCheck cancelled = [&scope] { return scope.IsCancelRequested(); };
        stored = ProgressEventPump::RunPumping([&] {
            return logFileKey < 0 ? fleet.AddLogFile(key, vehicle, name, start, notes,
                                                     static_cast<uint64_t>(size), buffer.GetData(),
                                                     cancelled)
                                  : fleet.UpdateLogFile(key, vehicle, name, start, notes,
                                                        static_cast<uint64_t>(size),
                                                        buffer.GetData(), cancelled);
        });
    }
    if (stored == kFleetDbCancelled)
        return ReportSaveCancelled();
    if (stored != kFleetDbSuccess) {
        LogError(Tr("Failed to save log file to database! Error %u.").GetData(),
                 static_cast<unsigned>(stored));
        const wxString cause = DescribeDatabaseFailure(stored, static_cast<uint64_t>(size));
        LogError(u"%s", PString(cause).GetData());
        NoteSaveFailure(cause, wxString::Format(_("Failed to save log file to database!\n\n%s"),
                                                cause),
                        name.ToWxString());
        return false;
    }
    m_lastSaveFailure.clear();
    LogInfo(u"%s", Tr("Log file saved.").GetData());
    SetLocation(name, true, static_cast<int32_t>(key), vehicleKey);
    UpdateMainWindowTitle();
    return true;
}

bool LogFileController::ChooseSaveAsTarget(SaveTarget &target)
{
    target = SaveTarget();
    SaveLogFileDialog dialog;
    // A log never saved is offered a name from its vehicle and its start.
    const wxString shownName = GetDisplayName().ToWxString();
    dialog.SetLogName(shownName.empty() && NeedsSaveAs() ? ProposeLogFileName() : shownName);
    dialog.SetNotes(CurrentLogFile::GetNotes());
    dialog.Create(Parent(), kSaveLogFileDialogId, _("Save Log File"), wxDefaultPosition,
                  wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    const int answer = dialog.ShowModal();
    if (answer == kDialogResultCancel)
        return false;
    if (answer == kDialogResultOk) {
        int32_t vehicle = -1;
        VehicleManager *manager = GetVehicleManager();
        if (NeedsSaveAs()) {
            if (manager && manager->GetSelectedVehicleKey() != kNoVehicleKey)
                vehicle = static_cast<int32_t>(manager->GetSelectedVehicleKey());
        } else if (m_inDatabase) {
            vehicle = m_vehicleKey;
        } else if (manager) {
            const uint32_t chosen =
                manager->ChooseVehicle(Tr("Do you want to associate this log file with a vehicle?"));
            vehicle = chosen == kNoVehicleKey ? -1 : static_cast<int32_t>(chosen);
        }
        target.toDatabase = true;
        target.name = PString(dialog.GetLogName());
        target.vehicleKey = vehicle;
        target.chosen = true;
        return true;
    }
    // To a file under the name in the dialog: the one typed, else the log's own (a file log's
    // base name; its full path made safe would turn the folders into part of the file's name).
    wxString name = dialog.GetLogName();
    wxString path;
    if (ChooseLogFilePath(path, name, true, Parent()) != kDialogResultOk)
        return false;
    target.path = PString(path);
    target.chosen = true;
    return true;
}

bool LogFileController::SaveToTarget(const SaveTarget &target)
{
    if (!target.chosen)
        return false;
    if (target.toDatabase)
        return SaveLogFileToDatabase(-1, target.name, target.vehicleKey);
    return SaveLogFile(target.path);
}

bool LogFileController::SaveAs()
{
    SaveTarget target;
    return ChooseSaveAsTarget(target) && SaveToTarget(target);
}

bool LogFileController::Save()
{
    if (NeedsSaveAs())
        return SaveAs();
    if (m_inDatabase)
        return SaveLogFileToDatabase(m_logFileKey, GetFileName(), m_vehicleKey);
    return SaveLogFile(GetFileName());
}

bool LogFileController::AskPassword(wxString &password)
{
    return AskLogPassword(Parent(), password);
}

int LogFileController::ChooseLogFilePath(wxString &path, wxString &name, bool save,
                                         wxWindow *parent)
{
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    GlobalSettings *settings = GetGlobalSettings();
    const wxString folder =
        settings ? settings->GetDefaultLogFileDirectory().ToWxString() : wxString();
    wxFileDialog dialog(parent, save ? _("Save Log File") : _("Open Log File"), folder,
                        MakeSafeFileName(PString(name)).ToWxString(),
                        wxGetTranslation(kLogFileWildcard), style, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    // The program's rules give a name typed without an extension the chosen filter's (".lgf"),
    // asking before that replaces a file; a chooser given no folder opens where logs were last
    // taken, else at home.
    if (!RunFileDialog(dialog, path))
        return kDialogResultCancel;
    name = wxFileName(path).GetFullName();
    if (name.Lower().EndsWith(wxS(".lgf")))
        name.Truncate(name.length() - 4);
    const wxString separator = PString(GetPathSeparator()).ToWxString();
    const size_t last = path.rfind(separator);
    if (settings && last != wxString::npos)
        settings->SetDefaultLogFileDirectory(PString(path.Left(last)).GetData());
    return kDialogResultOk;
}

bool LogFileController::ProgressCallback(double percent, StatusDialogContext *scope)
{
    if (!scope)
        return true;
    const int position = std::isfinite(percent) ? static_cast<int>(percent) : 0;
    if (g_lastProgress.exchange(position) != position)
        scope->SetPosition(position, 100);
    // The read or write runs on the GUI thread: Cancel, repaints and posted events are handled
    // meanwhile.
    ProgressEventPump::Pass();
    return !scope->IsCancelRequested();
}
