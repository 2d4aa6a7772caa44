#pragma once
// The application object: owns what outlives every window (settings, usage statistics, locale,
// command line, technical log), brings the program up in a fixed order and stores the settings
// at exit. The accessors below reach it and the main window's shared records from any thread
// while the main window exists.
#include <memory>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/intl.h>

#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "brevik/app/appanalytics.h"
#include "brevik/app/globalsettings.h"

class ModalDialogTracker;
class PFileCrypto;
class SplashScreenFrame;
class TorvaneFrame;

class TorvaneApp : public wxApp
{
public:
    TorvaneApp();
    ~TorvaneApp() override;

    // Starts the toolkit without its OpenGL set-up (see the definition), then as the base does.
    bool Initialize(int &argc, wxChar **argv) override;
    bool OnInit() override;
    int OnExit() override;
    void OnFatalException() override;

    // The box that tells of a settings file the exit could not save, which the windows install
    // (the application object opens no window of its own); without one the failure goes to the
    // console log. It runs after the main window has gone, so it has no parent.
    using WindowMessagePrompt = void (*)(const wxString &message, const wxString &caption);
    static void SetWindowMessagePrompt(WindowMessagePrompt prompt);

    GlobalSettings &GetSettings() { return m_settings; }
    AppAnalytics &GetAnalytics() { return m_analytics; }
    wxCmdLineParser &GetCommandLineParser() { return m_parser; }
    // False for every switch until the command line has been parsed.
    bool HasSwitch(const wxString &name) const { return m_commandLineParsed && m_parser.Found(name); }

    // Start-up steps, public so that tests can run them one by one.
    void ParseCommandLine();
    void SetupLocale(const PString &languageCode);
    void CheckLanguageMenuItem(const PString &languageCode);
    void ShowSplashScreen();
    void CloseSplashScreen();
    SplashScreenFrame *GetSplashScreen() const { return m_splash; }
    wxLocale *GetLocale() const { return m_locale.get(); }

    // Language codes, compared without regard to case; any other code means English.
    static wxLanguage LanguageCodeToWxLanguage(const PString &languageCode);
    static int LanguageCodeToMenuId(const PString &languageCode);
    // The code of a Language menu item's language; empty for any other id.
    static PString MenuIdToLanguageCode(int menuId);
    // English is built in; another language is offered only when its catalog ships
    // ("<lang>/virurara.mo" or "<lang>/LC_MESSAGES/virurara.mo" in the catalog folder, <lang>
    // the language's canonical name or its first part: "de_DE" or "de"). A language that is not
    // offered means English, so the toolkit's own catalogs never mix into English texts.
    static bool IsLanguageOffered(const PString &languageCode);
    // The catalog folder: "lang" in the shipped-data folder, unless one was set (tests).
    static wxString GetLanguageCatalogFolder();
    static void SetLanguageCatalogFolder(const wxString &folder);

    // The main window stores itself here while it exists.
    void SetMainWindow(TorvaneFrame *frame) { m_mainFrame = frame; }
    TorvaneFrame *GetMainWindow() const { return m_mainFrame; }

    // The technical log: every console line, kept for the whole run, optionally mirrored into
    // a file, and saved as enciphered technical reports. Any thread.
    void AppendTechLogLine(const wxString &line);
    bool StartSequentialWriting(const PString &path);
    bool SaveTechnicalReport(const PString &path, bool fatalException);
    // A copy of the log text (UTF-8), for tests and the crash path's preparation.
    PStringA GetTechLogText();
    // The log text without its lock, for the crash handler only (it must not wait for a lock).
    const PStringA &GetTechLogTextUnlocked() const { return m_techLog; }

private:
    // Members in the order they are built; the lock guards the three after it.
    PLock m_techLogLock;
    PStringA m_techLog;
    bool m_sequentialWriting = false;
    std::unique_ptr<PFileCrypto> m_sequentialFile;
    GlobalSettings m_settings;
    AppAnalytics m_analytics;
    std::unique_ptr<wxLocale> m_locale;
    SplashScreenFrame *m_splash = nullptr;
    TorvaneFrame *m_mainFrame = nullptr;
    wxCmdLineParser m_parser;
    bool m_commandLineParsed = false;
    // Lets a stop signal end the modal dialogs that would hold up the close.
    std::unique_ptr<ModalDialogTracker> m_modalDialogs;
};

// The application object, or null when the running toolkit application is not a TorvaneApp.
TorvaneApp *GetApp();
// The application's settings and usage statistics; null before the application object exists.
GlobalSettings *GetGlobalSettings();
AppAnalytics *GetAppAnalytics();
// The console log's technical-log receiver: appends to the application's log when there is one.
void AppendLineToAppTechLog(const wxString &line);
