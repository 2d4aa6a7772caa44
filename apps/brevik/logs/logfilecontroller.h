#pragma once
// The current log file as a document: where it lives (nowhere yet, a file, or a row of the fleet
// database), whether it has unsaved changes, and the new, autosave, open, save and save-as
// operations with their questions and messages. One controller is a member of the main window;
// its first member is the access layer to the log, whose data is the log-file facade's one log.
#include <cstdint>
#include <mutex>

#include <wx/string.h>

#include "base/text/pstring.h"
#include "brevik/documents/currentlogfile.h"

class StatusDialogContext;
class PageHost;
struct LogOpenFailure;
class wxWindow;

class LogFileController
{
public:
    LogFileController();
    ~LogFileController();
    LogFileController(const LogFileController &) = delete;
    LogFileController &operator=(const LogFileController &) = delete;

    // The window whose Stop, Save and Save As commands the operations run, whose pages they
    // refresh and over which they ask; null leaves those steps out.
    void SetMainWindow(PageHost *frame) { m_frame = frame; }

    CurrentLogFile &GetCurrentLogFile() { return m_currentLogFile; }

    PString GetFileName() const;
    // The log's name as the user knows it: empty for a new log, the row's name for a log in the
    // fleet database, and a file log's file name without its folder and extension.
    PString GetDisplayName() const;
    void SetFileName(const PString &name);
    // A log kept in part from a damaged file: that file's name as the user knows it (the log
    // itself is a new one, saved only under a name chosen anew); empty otherwise.
    PString GetPartialSourceName() const;
    // The log is process-wide, and so is its modified flag. A change posts a title update to the
    // main window; safe from any thread.
    static bool IsModified();
    static void SetModified(bool modified);
    bool NeedsSaveAs() const;
    void SetNeedsSaveAs(bool needsSaveAs);
    bool IsInDatabase() const { return m_inDatabase; }
    // The fleet-database keys of the log's row and its vehicle; -1 when none.
    int32_t GetLogFileKey() const { return m_logFileKey; }
    int32_t GetVehicleKey() const { return m_vehicleKey; }

    // Stops a running capture or playback, autosaves, offers a modified log for saving (false
    // when the user cancelled, or when the save that was asked for did not happen), then empties
    // the log. With announce a console line says so.
    bool NewLogFile(bool announce);
    // NewLogFile's steps up to the emptying: true when the log may be replaced.
    bool ConfirmReplacing();
    // Where a Save As puts the log, as its dialogs chose it; nothing is written yet.
    struct SaveTarget {
        bool chosen = false;
        bool toDatabase = false;
        PString name;            // the fleet-database row's name
        int32_t vehicleKey = -1; // the row's vehicle; -1 none
        PString path;            // the file
    };
    // The save question of a close, asked while a capture may still run so that Cancel changes
    // nothing: wxYES, wxNO or wxCANCEL; wxNO when there is nothing to ask (nothing recorded, or
    // the autosave keeps a new log). Yes for a log never saved runs Save As's dialogs at once into
    // target; Cancel in them answers wxCANCEL.
    int AskToSaveBeforeClose(SaveTarget &target);
    // Carries that answer out once the capture has stopped: Yes saves (to the target when one
    // was chosen), No drops the changes, then the log is emptied as New does. A save that fails
    // (the one asked for, or the autosave a No leaves to keep a new log) is named with its cause
    // in a box offering to save elsewhere, to keep the program open or to discard the log.
    // False when the log is still unsaved: nothing may end.
    bool CloseWithAnswer(int answer, const SaveTarget &target);
    // The answers of that box.
    enum FailedSaveChoice { kFailedSaveElsewhere = 0, kFailedSaveKeepOpen = 1, kFailedSaveDiscard = 2 };
    // Why the last save failed, in a sentence; empty after a save that worked.
    const wxString &GetLastSaveFailure() const { return m_lastSaveFailure; }
    // Saves a modified, never-saved log into the fleet database when AutoSaveNewLogFiles is on.
    void AutosaveLogFile();
    // The close that cannot be refused: with forced, any modified log is kept in the fleet
    // database as an autosaved log, whatever the setting. True when nothing is left unsaved.
    bool AutoSave(bool forced = false);

    bool OpenLogFile(const PString &path);
    bool OpenLogFileFromDatabase(int32_t logFileKey);
    bool SaveLogFile(const PString &path);
    // Key -1 adds a new row; vehicle key -1 stores the row without a vehicle.
    bool SaveLogFileToDatabase(int32_t logFileKey, const PString &name, int32_t vehicleKey);
    // Save As's dialogs (name and place, the vehicle, the file chooser): false when the user
    // cancelled one.
    bool ChooseSaveAsTarget(SaveTarget &target);
    // Writes the log where the dialogs chose; false when nothing was chosen or the write failed.
    bool SaveToTarget(const SaveTarget &target);
    bool SaveAs();
    bool Save();
    // Stops the capture and waits a bounded time for its last frames.
    void StopAndWaitForCapture();
    // The password prompt of a protected log; false when the user cancelled it.
    bool AskPassword(wxString &password);

    // The log file dialog in open or save mode; 5100 when a path was chosen. name is the
    // suggested file name in (made safe for a file name), the chosen one (without ".lgf") out.
    static int ChooseLogFilePath(wxString &path, wxString &name, bool save, wxWindow *parent);
    // The progress of a read or write: the scope's position moves on each new whole percent;
    // false once the user pressed Cancel, which stops the read or write with result 2.
    static bool ProgressCallback(double percent, StatusDialogContext *scope);

private:
    // Notes a save the user cancelled; false, as the save did not happen.
    bool ReportSaveCancelled();
    // The failed save's box at a close, again after each failed Save Elsewhere; true when the
    // log is saved or the user discarded it.
    bool OfferAfterFailedSave();
    FailedSaveChoice AskAfterFailedSave();
    // A failed save: its cause is kept, and its box shown unless a close is to show its own.
    void NoteSaveFailure(const wxString &cause, const wxString &box, const wxString &caption);
    // The cause of a failed write into the fleet database: what its disk says.
    static wxString DescribeDatabaseFailure(int32_t result, uint64_t bytes);
    void RunMainWindowCommand(int id);
    // Saves the log as a new fleet-database row named "Autosaved log file #n from ..."; the name.
    PString SaveAutosavedCopy();
    // Runs Stop and waits, bounded and handling the worker's results, until the capture is idle:
    // Stop only posts the request, and no late frame may land in the next log.
    void RefreshMainWindow();
    void UpdateMainWindowTitle();
    wxWindow *Parent() const;
    // The state after a successful open or save.
    void SetLocation(const PString &fileName, bool inDatabase, int32_t logFileKey,
                     int32_t vehicleKey);
    // Reads through the read function, asking the password (the prompt names the log) when it
    // is protected, again after a wrong one. Cancel in the prompt gives kLogFileStopped.
    template <typename Read>
    int32_t ReadWithPassword(Read read, const PString &name);
    // installed: the read log took the current log's place (a failed read left it as it was).
    bool FinishOpen(int32_t result, bool installed, const LogOpenFailure &why,
                    const PString &caption,
                    const PString &fileName, bool inDatabase, int32_t logFileKey,
                    int32_t vehicleKey);
    // Keeps the frames a damaged log gave before its damage, with a box saying so; false when
    // the result is no damage or no whole frame was read.
    bool KeepPartialLog(int32_t result, const LogOpenFailure &why, const PString &caption);

    // First member: constructing it empties the process-wide log.
    CurrentLogFile m_currentLogFile;
    mutable std::recursive_mutex m_lock;
    PString m_fileName;
    bool m_needsSaveAs = true;
    PString m_partialSource;
    bool m_inDatabase = false;
    int32_t m_logFileKey = -1;
    int32_t m_vehicleKey = -1;
    PageHost *m_frame = nullptr;
    wxString m_lastSaveFailure;
    // While a close carries out its answer, a failed save tells its cause in the close's box.
    bool m_closeSaving = false;
};

// Dialog results of the controller's and the main window's dialogs.
constexpr int kDialogResultOk = 5100;
constexpr int kDialogResultCancel = 5101;
constexpr int kDialogResultSaveToFile = 5104;
