#include "brevik/logs/logfilecontroller.h"

#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/core/pscopedlock.h"
#include "base/files/pfilememorybuffer.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/app/globalsettings.h"
#include "brevik/logs/currentlogfile.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/vehicles/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilebase.h"

namespace {

constexpr int kStopId = 10025;
constexpr int kSaveLogFileId = 10280;
constexpr int kSaveLogFileAsId = 10281;
constexpr const char *kLogFileWildcard = "Log Files (*.lgf)|*.lgf|All Files (*.*)|*.*||";

PString Tr(const char *text)
{
    return PString(wxGetTranslation(text));
}

void ShowError(const wxString &text, const wxString &caption, wxWindow *parent)
{
    wxMessageBox(text, caption, wxOK | wxICON_ERROR | wxCENTRE, parent);
}

// Every file name character that would start a folder becomes "_".
wxString MakeSafeFileName(const wxString &name)
{
    wxString safe = name;
    safe.Replace(wxS("\\"), wxS("_"));
    safe.Replace(wxS(":"), wxS("_"));
    safe.Replace(wxS("/"), wxS("_"));
    return safe;
}

void ReportReadFailure(int32_t result, const wxString &caption, wxWindow *parent)
{
    if (result == kLogFileNotALog) {
        LogError(Tr("Invalid log file!").GetData());
        ShowError(_("Invalid log file!"), caption, parent);
        return;
    }
    LogError(Tr("Error opening log file! Error %u.").GetData(), static_cast<unsigned>(result));
    ShowError(_("Error opening log file!"), caption, parent);
}

} // namespace

LogFileController::LogFileController() = default;

LogFileController::~LogFileController() = default;

bool LogFileController::IsModified() const
{
    return CurrentLogFile::IsModified();
}

void LogFileController::SetModified(bool modified)
{
    CurrentLogFile::SetModified(modified);
}

bool LogFileController::NeedsSaveAs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_needsSaveAs;
}

void LogFileController::SetNeedsSaveAs(bool needsSaveAs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_needsSaveAs = needsSaveAs;
}

PString LogFileController::GetFileName() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fileName;
}

void LogFileController::SetFileName(const PString &name, bool needsSaveAs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fileName = name;
    m_needsSaveAs = needsSaveAs;
}

void LogFileController::RunMainWindowCommand(int id)
{
    if (m_frame)
        m_frame->ProcessCommand(id);
}

void LogFileController::RefreshMainWindow()
{
    if (m_frame)
        m_frame->RefreshPages(0);
}

bool LogFileController::NewLogFile(bool confirm)
{
    if (confirm)
        RunMainWindowCommand(kStopId);
    AutoSave();
    if (IsModified()) {
        const int answer = wxMessageBox(_("Do you want to save the current log file?"),
                                        _("Confirm"), wxYES_NO | wxCANCEL | wxICON_WARNING | wxCENTRE,
                                        m_frame);
        if (answer == wxCANCEL)
            return false;
        if (answer == wxYES) {
            RunMainWindowCommand(NeedsSaveAs() ? kSaveLogFileAsId : kSaveLogFileId);
            // A save that was cancelled or failed keeps the log: emptying it would lose the
            // data the user just asked to keep.
            if (IsModified())
                return false;
        }
    }
    if (confirm)
        LogInfo(Tr("Creating New Log File...").GetData());
    LogFileClear();
    SetFileName(PString(), true);
    SetModified(false);
    RefreshMainWindow();
    return true;
}

int LogFileController::ChooseLogFilePath(wxString &path, wxString &name, bool save,
                                         wxWindow *parent)
{
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    GlobalSettings *settings = GetGlobalSettings();
    const wxString folder =
        settings ? settings->GetDefaultLogFileDirectory().ToWxString() : wxString();
    wxFileDialog dialog(parent, save ? _("Save Log File") : _("Open Log File"), folder,
                        MakeSafeFileName(name), wxGetTranslation(kLogFileWildcard), style,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    const int result = dialog.ShowModal() == wxID_OK ? kDialogResultOk : kDialogResultCancel;
    if (result != kDialogResultOk)
        return result;
    path = dialog.GetPath();
    const wxFileName chosen(path);
    name = chosen.GetFullName();
    if (name.Lower().EndsWith(wxS(".lgf")))
        name.Truncate(name.length() - 4);
    if (settings)
        settings->SetDefaultLogFileDirectory(PString(chosen.GetPath()).GetData());
    return result;
}

bool LogFileController::OpenLogFile(const PString &path)
{
    if (!NewLogFile(false))
        return false;
    LogInfo(Tr("Opening Log File: %s").GetData(), path.GetData());
    RunMainWindowCommand(kStopId);
    const int32_t result = LogFileLoadFromFile(path.GetData(), nullptr, nullptr, nullptr);
    if (result != kLogFileOk) {
        ReportReadFailure(result, path.ToWxString(), m_frame);
        return false;
    }
    LogInfo(Tr("Log file opened.").GetData());
    SetFileName(path, false);
    SetModified(false);
    RefreshMainWindow();
    return true;
}

bool LogFileController::OpenLogFileFromDatabase(int32_t logFileKey)
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager || logFileKey < 0)
        return false;
    if (!NewLogFile(false))
        return false;
    FleetDatabase &fleet = manager->GetFleetDatabase();
    const auto key = static_cast<uint32_t>(logFileKey);
    uint32_t vehicleKey = 0;
    PString name;
    PString comment;
    uint64_t time = 0;
    uint64_t size = 0;
    FleetDbResult found = fleet.GetLogFileInfo(key, vehicleKey, name, time, comment, size);
    if (found != kFleetDbSuccess) {
        LogError(Tr("Error getting log file information! Error %u.").GetData(),
                 static_cast<unsigned>(found));
        ShowError(_("Error getting log file information!"), _("Error"), m_frame);
        return false;
    }
    LogInfo(Tr("Opening Log File: %s").GetData(), name.GetData());
    RunMainWindowCommand(kStopId);
    std::unique_ptr<PFileMemoryBuffer> data;
    found = fleet.GetLogFileData(key, data);
    if (found != kFleetDbSuccess || !data) {
        LogError(Tr("Error getting log file data! Error %u.").GetData(),
                 static_cast<unsigned>(found));
        ShowError(_("Error getting log file data!"), name.ToWxString(), m_frame);
        return false;
    }
    const int32_t result = LogFileReadFromFile(data.get(), nullptr, nullptr, nullptr);
    if (result != kLogFileOk) {
        ReportReadFailure(result, name.ToWxString(), m_frame);
        return false;
    }
    LogInfo(Tr("Log file opened.").GetData());
    SetFileName(name, false);
    SetModified(false);
    RefreshMainWindow();
    return true;
}

bool LogFileController::SaveLogFile(const PString &path)
{
    LogInfo(Tr("Saving log File: %s").GetData(), path.GetData());
    const int32_t result = LogFileSaveToFile(path.GetData(), nullptr, nullptr, nullptr);
    if (result != kLogFileOk) {
        LogError(Tr("Failed to save log file! Error %u.").GetData(), static_cast<unsigned>(result));
        ShowError(_("Failed to save log file!"), path.ToWxString(), m_frame);
        return false;
    }
    LogInfo(Tr("Log file saved.").GetData());
    SetFileName(path, false);
    SetModified(false);
    return true;
}

bool LogFileController::SaveAs()
{
    wxString path;
    wxString name = NeedsSaveAs() ? wxString() : GetFileName().ToWxString();
    if (ChooseLogFilePath(path, name, true, m_frame) != kDialogResultOk)
        return false;
    return SaveLogFile(PString(path));
}

bool LogFileController::Save()
{
    if (NeedsSaveAs())
        return SaveAs();
    return SaveLogFile(GetFileName());
}

bool LogFileController::AutoSave(bool forced)
{
    GlobalSettings *settings = GetGlobalSettings();
    VehicleManager *manager = GetVehicleManager();
    if (!IsModified() || !settings)
        return !IsModified();
    if (!forced && (!NeedsSaveAs() || !settings->GetAutoSaveNewLogFiles()))
        return false;
    if (!manager || !manager->GetFleetDatabase().IsOpen())
        return false;
    const uint32_t number = settings->GetNextAutoSaveLogFileNumber();
    settings->SetNextAutoSaveLogFileNumber(number + 1);
    const wxDateTime started(static_cast<wxLongLong>(static_cast<int64_t>(LogFileGetStartTime())));
    const PString name(wxString::Format(_("Autosaved log file #%u from %s"), number,
                                        started.Format(wxS("%Y-%m-%d %H:%M:%S"))));
    PFileMemoryBuffer buffer;
    int32_t result = kLogFileWriteFailed;
    if (buffer.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE,
                    PFILE_MODE_CREATE_NEW) == PFILE_SUCCESS)
        result = LogFileWriteToFile(&buffer, nullptr, nullptr, nullptr);
    int64_t size = 0;
    if (result != kLogFileOk || buffer.GetDataSize(size) != PFILE_SUCCESS) {
        LogError(Tr("Failed to save log file! Error %u.").GetData(), static_cast<unsigned>(result));
        return false;
    }
    uint32_t newKey = 0;
    const FleetDbResult stored = manager->GetFleetDatabase().AddLogFile(
        newKey, manager->GetSelectedVehicleKey(), name, LogFileGetStartTime(), LogFileGetComment(),
        static_cast<uint64_t>(size), buffer.GetData());
    if (stored != kFleetDbSuccess) {
        LogError(Tr("Failed to save log file to database! Error %u.").GetData(),
                 static_cast<unsigned>(stored));
        return false;
    }
    LogInfo(Tr("Log file saved.").GetData());
    SetFileName(name, false);
    SetModified(false);
    return true;
}
