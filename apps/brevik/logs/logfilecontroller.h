#pragma once
// The current log file as the user works with it: its name, whether it needs a name before it can
// be saved, and the new, open and save operations with their questions and messages. One
// controller is a member of the main window; the log itself is the log-file facade's one log.
#include <cstdint>
#include <mutex>

#include <wx/string.h>

#include "base/text/pstring.h"

class TorvaneFrame;
class wxWindow;

class LogFileController
{
public:
    LogFileController();
    ~LogFileController();
    LogFileController(const LogFileController &) = delete;
    LogFileController &operator=(const LogFileController &) = delete;

    // The window whose Stop, Save and Save As commands the operations run and whose pages they
    // refresh; null leaves those steps out.
    void SetMainWindow(TorvaneFrame *frame) { m_frame = frame; }

    // With confirm set, first runs the main window's Stop command. A modified log is offered
    // for saving (Cancel answers false); then the log is emptied and has no name.
    bool NewLogFile(bool confirm);
    bool IsModified() const;
    void SetModified(bool modified);
    bool NeedsSaveAs() const;
    void SetNeedsSaveAs(bool needsSaveAs);
    PString GetFileName() const;

    // The log file dialog in open or save mode; 5100 when a path was chosen. name is the
    // suggested file name in, the chosen one (without ".lgf") out.
    static int ChooseLogFilePath(wxString &path, wxString &name, bool save, wxWindow *parent);
    bool OpenLogFile(const PString &path);
    // Loading a stored log from the fleet database comes with the log-file manager.
    bool OpenLogFileFromDatabase(int32_t logFileKey);
    bool Save();
    bool SaveAs();
    bool SaveLogFile(const PString &path);

    // Saves a modified, unnamed log into the fleet database without asking when the settings ask
    // for it; forced, any modified log is kept there (a close that cannot be refused asks
    // nothing, and must not lose the recording). True when nothing is left unsaved by it.
    bool AutoSave(bool forced = false);

private:
    void RefreshMainWindow();
    void RunMainWindowCommand(int id);
    void SetFileName(const PString &name, bool needsSaveAs);

    TorvaneFrame *m_frame = nullptr;
    mutable std::mutex m_lock;
    PString m_fileName;
    bool m_needsSaveAs = true;
};

// Dialog results of the controller's and the main window's dialogs.
constexpr int kDialogResultOk = 5100;
constexpr int kDialogResultCancel = 5101;
