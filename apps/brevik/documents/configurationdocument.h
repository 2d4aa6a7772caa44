#pragma once
// The open configuration (".cfg" file), the user's saved workspace: connection settings, vehicle
// block, parameter selection, the open dynamic pages with their own state and the alerts. The
// main window holds exactly one; this class makes a new one, opens and saves files (XML,
// enciphered when saved, enciphered or plain when read) and keeps the modified and untitled
// flags. GUI thread, except SetModified, which any thread may call.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/filename.h>

#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "brevik/documents/connectionsettings.h"
#include "brevik/documents/vehicleinfo.h"
#include "brevik/documents/vehiclepidselection.h"

class StatusDialogContext;
class TiXmlElement;
class wxWindow;

// The main window's commands that the save question runs.
constexpr int kSaveConfigurationCommandId = 10276;
constexpr int kSaveConfigurationAsCommandId = 10277;

// One kind of dynamic page that a configuration can hold, by its "tab_type" (1 classic dashboard,
// 2 vector dashboard, 3 data map). The page subsystems register their kinds; a type without a
// registered kind is not supported.
struct ConfigurationTabKind
{
    uint32_t tabType = 0;
    // Creates the page under the main window with its kind's id, default title and size.
    std::function<wxWindow *(wxWindow *parent)> create;
    // True when the page is of this kind (derived classes included).
    std::function<bool(wxWindow *page)> isKind;
    // The page's own state inside "dynamic_tab_item_data".
    std::function<void(wxWindow *page, TiXmlElement *data)> readTabData;
    std::function<void(wxWindow *page, TiXmlElement *data)> writeTabData;
    // Loads a layout file (an absolute path in the shipped-data folder); optional.
    std::function<void(wxWindow *page, const PString &path)> loadLayoutFile;
    // Reads an old configuration's layout element ("dashboard_a" ...); optional.
    std::function<void(wxWindow *page, TiXmlElement *layout)> readLegacyLayout;
};
void RegisterConfigurationTabKind(const ConfigurationTabKind &kind);
void UnregisterConfigurationTabKind(uint32_t tabType);
const ConfigurationTabKind *FindConfigurationTabKind(uint32_t tabType);

class ConfigurationDocument
{
public:
    // What the document needs of the main window; the main window implements it. Without a
    // host, message boxes go over the top window and the page steps do nothing.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual wxWindow *GetWindow() = 0;
        // Runs the main window's Save (10276) or Save As (10277) command.
        virtual void ExecuteCommand(int commandId) = 0;
        // Every page's configuration-changed notice, fixed pages first.
        virtual void NotifyPagesConfigurationChanged() = 0;
        virtual std::vector<wxWindow *> GetDynamicPages() = 0;
        virtual void AddPage(wxWindow *page) = 0;
        virtual void CloseDynamicPages() = 0;
        virtual void RefreshPages(bool flag) = 0;
        virtual void UpdateTitle() = 0;
        // The parameter configuration page's parameter-information request without text.
        virtual void NotifyPidInfoChanged() = 0;
        virtual void ClearAlerts() = 0;
        virtual void ReadAlertsXml(TiXmlElement *alerts) = 0;
        virtual std::unique_ptr<TiXmlElement> WriteAlertsXml() = 0;
    };

    ConfigurationDocument();
    ~ConfigurationDocument();
    ConfigurationDocument(const ConfigurationDocument &) = delete;
    ConfigurationDocument &operator=(const ConfigurationDocument &) = delete;

    void SetHost(Host *host) { m_host = host; }

    // 1 when a new configuration was made, 0 when the user cancelled the save question.
    int New(bool defaultPages);
    // 1 when opened, else 0.
    int Open(const PString &path);
    // 1 when written, else 0. A failed write keeps the old name and the flags.
    int Save(const PString &path);

    // The question alone, and carrying its answer out later (a close asks every question before
    // anything stops): wxID_YES, wxID_NO or wxID_CANCEL, wxID_NO when nothing is modified.
    // SaveForAnswer is false when the save asked for did not happen.
    int AskSaveQuestion();
    bool SaveForAnswer(int answer);

    void SetModified(bool modified);
    bool IsModified();
    void SetUntitled(bool untitled);
    bool IsUntitled();
    void SetFileName(const PString &path);
    PString GetFileName();
    int GetMajorVersion();
    int GetMinorVersion();

    void NotifyPagesConfigurationChanged();
    // 1 when the stored password is empty, or the prompt's entry matches it (an old file's clear
    // text exactly, or a salted digest).
    int CheckPassword(const PString &storedPassword);
    // The prompt behind CheckPassword: the entered text, or false on cancel. The default shows
    // the password dialog over the main window; tests replace it.
    using PasswordPrompt = std::function<bool(PString &entered)>;
    void SetPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    // The password dialog behind the default prompt, which the windows install (the document
    // itself makes no windows); without one an unset prompt answers as a cancel.
    using WindowPasswordPrompt = bool (*)(wxWindow *parent, PString &entered);
    static void SetWindowPasswordPrompt(WindowPasswordPrompt prompt);

    // The boxes the document gives, which the windows install as they do the password dialog:
    // its errors and warnings (OK alone), and the save question, which answers wxID_YES,
    // wxID_NO or wxID_CANCEL. Without a message prompt the message goes to the console log;
    // without a save question a modified document is kept (wxID_CANCEL), since nobody can say
    // whether its changes may go.
    enum class MessageKind { Error, Warning };
    using WindowMessagePrompt = void (*)(wxWindow *parent, const wxString &message,
                                         const wxString &caption, MessageKind kind);
    static void SetWindowMessagePrompt(WindowMessagePrompt prompt);
    using WindowSaveQuestion = int (*)(wxWindow *parent, const wxString &message,
                                       const wxString &caption);
    static void SetWindowSaveQuestion(WindowSaveQuestion question);

    void Reset(bool defaultPids);
    void ReadXml(TiXmlElement *root, StatusDialogContext &scope);
    void ReadDynamicTabs(TiXmlElement *data, StatusDialogContext &scope, int from, int to);
    void ReadPidConfig(TiXmlElement *root);
    std::unique_ptr<TiXmlElement> WriteXml(StatusDialogContext &scope);
    void WriteDynamicTabs(TiXmlElement *data, StatusDialogContext &scope, int from, int to);

    ConnectionSettings &GetConnectionSettings() { return m_connectionSettings; }
    VehicleInfo &GetVehicleInfo() { return m_vehicleInfo; }
    VehiclePidSelection &GetPidSelection() { return m_pidSelection; }

private:
    // The save question of New and Open: false when the user cancelled.
    bool AskToSave();
    wxWindow *Parent();
    void ReadVersion(TiXmlElement *data);
    // `logged`: the console log already has a line of its own for it.
    void ShowMessage(const wxString &message, const wxString &caption, MessageKind kind,
                     bool logged = false);
    void CreateDefaultPages(StatusDialogContext &scope);
    wxWindow *CreateLegacyDashboard(const wxString &title, TiXmlElement *layout);
    void RequestParameterList();

    ConnectionSettings m_connectionSettings;
    VehicleInfo m_vehicleInfo;
    VehiclePidSelection m_pidSelection;
    PLock m_versionLock;
    int m_majorVersion = 2;
    int m_minorVersion = 0;
    PLock m_documentLock;
    PString m_fileName;
    int m_modified = 0;
    int m_untitled = 1;
    Host *m_host = nullptr;
    PasswordPrompt m_passwordPrompt;
};

// The open configuration while one exists (the first document made installs itself), else null.
ConfigurationDocument *GetConfigurationDocument();
// The open configuration's vehicle block, or null.
VehicleInfo *GetVehicleInfo();
