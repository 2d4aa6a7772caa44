#pragma once
// Every application-wide setting, kept in one XML settings file in the user's home folder. Each
// setting has a typed setter and getter with a fixed section, key and default; the file also
// keeps the user's PID scripts, the recent dashboards and the plug-ins' paths and settings.
// Reads and writes come from the GUI and worker threads; the store's lock guards each of them.
#include <cstdint>

#include <wx/arrstr.h>

#include "base/text/pstring.h"
#include "base/xml/pxmlsettings.h"
#include "brevik/app/pidscriptlistitem.h"
#include "brevik/documents/documentservices.h"

// The settings file in the home folder and its root element.
inline constexpr char16_t kGlobalSettingsFileName[] = u"brevikpro.cfg";
inline constexpr char16_t kGlobalSettingsRootName[] = u"brevikpro_global_config_settings";

// The main window's position and size as the placement keys keep them.
struct MainFrameRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class GlobalSettings : public PXmlSettings, public DocumentSettings
{
public:
    GlobalSettings() = default;
    ~GlobalSettings() override;

    // Loads the settings file, resets it when its version is missing or older than 2, marks it
    // 2.0 and adds the example PID scripts not yet added. A missing file starts new settings.
    // A file that exists but cannot be used is renamed aside (and reported) and new settings
    // start; the result is then false.
    bool Load(const char16_t *rootName);
    // Writes the settings file; the document stays as it is when that fails. Refuses (false)
    // while an unusable file could not be moved aside, so it is never overwritten.
    bool Save();
    void Reset(const char16_t *rootName);
    void CheckVersion(const char16_t *rootName);
    // True only when both numbers are stored.
    bool ReadVersion(uint32_t &major, uint32_t &minor);
    void WriteVersion(uint32_t major, uint32_t minor);
    // Where an unusable settings file was moved at the last load; empty when none was.
    PString GetSetAsidePath() const { return m_setAsidePath; }

    // "GlobalSettings"
    void SetExamplePidScripts1Added(bool added);
    bool GetExamplePidScripts1Added();
    void SetExamplePidScripts2Added(bool added);
    bool GetExamplePidScripts2Added();

    // "AppSettings": the installation id is computed and stored when missing or empty.
    void SetInstallationId(const char16_t *id);
    PString GetInstallationId();

    // "TORVANE"
    void SetDefaultConfigFile(const char16_t *path);
    PString GetDefaultConfigFile();
    void SetDefaultConfigDirectory(const char16_t *path);
    PString GetDefaultConfigDirectory();
    void SetLocale(const char16_t *code);
    // The stored code, else the code of the system language.
    PString GetLocale();
    // "EN", "DE", "RU", "PT", "NL", "PL", "IT", "ES", "EL" or "SV" for the toolkit's language
    // (base languages only, not their regional variants); "EN" for any other.
    static const char16_t *GetLocaleCodeForLanguage(int language);

    // "MainFrameWindow": rect comes in holding the window's current placement; each stored value
    // replaces its field.
    void SetMainFrameWindow(const MainFrameRect &rect, bool maximized, bool fullScreen);
    void GetMainFrameWindow(MainFrameRect &rect, bool &maximized, bool &fullScreen);

    // "ConnectDialog" ("ShowConnectDialog" is only written).
    void SetShowConnectDialog(bool show);
    void SetShowConnectPromptDialog(bool show);
    bool GetShowConnectPromptDialog();
    void SetShowDataViewPromptDialog(bool show);
    bool GetShowDataViewPromptDialog();
    void SetShowConnectionMessageDialog(bool show);
    bool GetShowConnectionMessageDialog();
    void SetObdiiInterfacePort(const char16_t *port);
    PString GetObdiiInterfacePort();
    void SetObdiiInterfaceType(const char16_t *type);
    PString GetObdiiInterfaceType();
    void SetDesiredObdiiInterfaceBaudRate(uint32_t rate);
    uint32_t GetDesiredObdiiInterfaceBaudRate();
    void SetT16DestinationAddress(uint32_t address);
    uint32_t GetT16DestinationAddress();
    void SetAuxInput1Port(const char16_t *port);
    PString GetAuxInput1Port();
    void SetAuxInput1Type(const char16_t *type);
    PString GetAuxInput1Type();

    // "Playback"
    void SetPlaybackSpeed(int8_t step);
    int8_t GetPlaybackSpeed();
    // 1.5 to the power of a positive step, 1/1.5 to the power of a negative one.
    double GetPlaybackSpeedFactor();
    void SetLoopPlayback(bool loop);
    bool GetLoopPlayback();
    void SetPauseDelayTime(uint32_t ms);
    uint32_t GetPauseDelayTime();

    // "Logging"
    void SetPrivatizeVin(bool privatize);
    bool GetPrivatizeVin() override;
    void SetSaveVehicleInfo(bool save);
    bool GetSaveVehicleInfo() override;
    void SetSaveOwnerInfo(bool save);
    bool GetSaveOwnerInfo() override;
    void SetAutoSaveNewLogFiles(bool autoSave);
    bool GetAutoSaveNewLogFiles();
    void SetNextAutoSaveLogFileNumber(uint32_t number);
    uint32_t GetNextAutoSaveLogFileNumber();
    // The name of a log a close that could not ask kept as an autosaved log, told once at the
    // next start; empty when there is nothing to tell.
    // The folder a file chooser of a kind (its first filter's extension, "cfg") was last left
    // in; empty when none.
    void SetLastFileDialogFolder(const PString &kind, const PString &folder);
    PString GetLastFileDialogFolder(const PString &kind);
    void SetUnannouncedAutosavedLog(const char16_t *name);
    PString GetUnannouncedAutosavedLog();
    void SetDefaultLogFileDirectory(const char16_t *path);
    PString GetDefaultLogFileDirectory();
    void SetDefaultExportDirectory(const char16_t *path);
    PString GetDefaultExportDirectory();

    // "OBD-II"
    void SetPriority2PidFrameWaitCount(uint32_t count);
    uint32_t GetPriority2PidFrameWaitCount();
    void SetPriority3PidFrameWaitCount(uint32_t count);
    uint32_t GetPriority3PidFrameWaitCount();

    // "VehicleManager": the database path is filled with the default and stored when missing or
    // empty; the vehicle key -1 means no vehicle.
    void SetDatabasePath(const char16_t *path);
    PString GetDatabasePath();
    void SetLastSelectedVehicleKey(int32_t key) override;
    int32_t GetLastSelectedVehicleKey();
    void SetLastUsedOwnerName(const char16_t *name);
    PString GetLastUsedOwnerName();

    // "UnitFormat" and "Analytics": each keeps its settings as one text under "SettingsString".
    void SetUnitFormatSettingsString(const char16_t *text);
    PString GetUnitFormatSettingsString();
    void SetAnalyticsSettingsString(const char16_t *text);
    PString GetAnalyticsSettingsString();

    // "Telvar": the network data server.
    void SetEnableServer(bool enable);
    bool GetEnableServer();
    void SetServerPort(uint16_t port);
    uint16_t GetServerPort();
    // The IPv4 address the server listens on (default the loopback address, so that nothing
    // outside this machine reaches it unless the user says so); an empty value is the default.
    void SetServerAddress(const char16_t *address);
    PString GetServerAddress();

    // PID scripts under "PidScript"/"PidScriptList"; each operation holds the store's lock for
    // its whole run.
    uint32_t GetPidScriptCount();
    bool GetPidScript(uint32_t index, PidScriptListItem &item);
    void AddPidScript(const PidScriptListItem &item);
    void ClearPidScripts();
    // The examples not yet marked as added, added once each.
    void AddExamplePidScripts();

    // "Morvex": the ten most recent vector dashboards, the most recent first.
    wxArrayString GetRecentDashboards();
    void AddRecentDashboard(const char16_t *path);

    // "ObdiiPlugin": the plug-in files loaded at start-up. Path keys past a new count stay in
    // the file but are no longer counted.
    uint32_t GetPluginCount();
    PString GetPluginPath(uint32_t index);
    void SetPluginPaths(const wxArrayString &paths);

    // "ObdiiPluginSettings": a plug-in's own settings under the key "<plug-in>_<name>".
    bool SetPluginSettingText(const char16_t *plugin, const char16_t *name, const char16_t *text);
    bool SetPluginSettingNumber(const char16_t *plugin, const char16_t *name, double value);
    bool GetPluginSettingText(const char16_t *plugin, const char16_t *name, PString &text);
    bool GetPluginSettingNumber(const char16_t *plugin, const char16_t *name, double &value);
    // The element name that keeps a plug-in setting: "<plug-in>_<name>", with every character
    // an XML name cannot hold written as "_xHHHH_".
    static PString MakePluginSettingKey(const char16_t *plugin, const char16_t *name);

private:
    // The store's own load and save take a file name; this class always uses its own file.
    using PXmlSettings::Load;
    using PXmlSettings::Save;

    bool ReadBool(const char16_t *section, const char16_t *key, bool fallback);
    uint32_t ReadUInt32(const char16_t *section, const char16_t *key, uint32_t fallback);
    PString ReadText(const char16_t *section, const char16_t *key, const char16_t *fallback);
    bool SetUnusableFileAside();

    PString m_setAsidePath;
    bool m_keepUnusableFile = false;
    // Loaded or saved once: only then does a changed choice save the file at once (a store
    // that never read the file would write its defaults over the user's settings).
    bool m_stored = false;

    // The user's choices (the vehicle, the configuration) are saved when they change, so that
    // a crash does not forget them.
    void SaveChangedChoice();
};
