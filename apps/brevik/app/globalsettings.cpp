#include "brevik/app/globalsettings.h"

#include <sys/stat.h>

#include <cstdio>

#include <wx/intl.h>

#include "base/codec/codeckeysscope.h"
#include "base/core/pclock.h"
#include "base/core/pscopedlock.h"
#include "base/core/psysteminfo.h"
#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxml.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/owneronlyfile.h"
#include "brevik/app/settingsfilelocation.h"

namespace
{

const char16_t kGlobal[] = u"GlobalSettings";
const char16_t kAppSettings[] = u"AppSettings";
const char16_t kTorvane[] = u"TORVANE";
const char16_t kMainFrame[] = u"MainFrameWindow";
const char16_t kConnectDialog[] = u"ConnectDialog";
const char16_t kPlayback[] = u"Playback";
const char16_t kLogging[] = u"Logging";
const char16_t kObdii[] = u"OBD-II";
const char16_t kVehicleManager[] = u"VehicleManager";
const char16_t kUnitFormat[] = u"UnitFormat";
const char16_t kTelvar[] = u"Telvar";
const char16_t kDefaultServerAddress[] = u"127.0.0.1";
const char16_t kAnalytics[] = u"Analytics";
const char16_t kSettingsString[] = u"SettingsString";

// The product's values behind some defaults.
const char16_t kDefaultInterfaceFamily[] = u"ELM";
const char16_t kFleetDatabaseFileName[] = u"lyx_fleetdb.vdb";

const uint32_t kCurrentMajorVersion = 2;
const uint32_t kCurrentMinorVersion = 0;

PString HomeFolder()
{
    return GetHomeFolder(false);
}

std::string ToUtf8(const PString &text)
{
    PStringA utf8;
    WideToUtf8(text.GetData(), utf8);
    return std::string(utf8.GetData());
}

void RemoveIfEmpty(const PString &path)
{
    struct stat status;
    const std::string native = ToUtf8(path);
    if (lstat(native.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0)
        std::remove(native.c_str());
}

} // namespace

GlobalSettings::~GlobalSettings() = default;

// --- load, save and version ---

bool GlobalSettings::Load(const char16_t *rootName)
{
    PScopedLock hold(GetLock());
    m_setAsidePath.Empty();
    m_keepUnusableFile = false;
    SetFolder(ChooseGlobalSettingsFolder());
    // A file of no bytes holds no settings (a save that never wrote it): nothing to set aside.
    RemoveIfEmpty(GetFilePath(kGlobalSettingsFileName));
    TightenToOwnerOnly(GetFilePath(kGlobalSettingsFileName));
    bool loaded = false;
    {
        // The file may carry replacements of the codec's keys, so it is always enciphered with
        // the built-in ones: it must be readable before any replacement is known.
        CodecKeysScope builtIn(GetDefaultCodecKeys());
        loaded = PXmlSettings::Load(kGlobalSettingsFileName, rootName);
    }
    if (!loaded) {
        // The store already stands on a new document. Keep the old file where the save at exit
        // cannot reach it; while it cannot be moved, nothing is saved over it.
        if (!SetUnusableFileAside())
            return false;
    }
    CheckVersion(rootName);
    WriteVersion(kCurrentMajorVersion, kCurrentMinorVersion);
    AddExamplePidScripts();
    m_stored = true;
    return loaded;
}

bool GlobalSettings::SetUnusableFileAside()
{
    const PString path = GetFilePath(kGlobalSettingsFileName);
    const std::string from = ToUtf8(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        PString aside = path + u".unreadable";
        if (attempt > 0)
            aside += PString::Format(u"%d", attempt);
        if (FileExists(aside))
            continue;
        if (std::rename(from.c_str(), ToUtf8(aside).c_str()) != 0)
            break;
        m_setAsidePath = aside;
        LogError(u"ERROR: The application configuration file \"%s\" could not be read. It was "
                 u"kept as \"%s\" and the settings start anew.",
                 path.GetData(), aside.GetData());
        return true;
    }
    m_keepUnusableFile = true;
    LogError(u"ERROR: The application configuration file \"%s\" could not be read and could not "
             u"be moved aside. It will not be overwritten.",
             path.GetData());
    return false;
}

bool GlobalSettings::Save()
{
    if (m_keepUnusableFile)
        return false;
    PScopedLock hold(GetLock());
    // Where Load would read it (a store that was never loaded has not chosen yet).
    SetFolder(ChooseGlobalSettingsFolder());
    CodecKeysScope builtIn(GetDefaultCodecKeys());
    // The file holds the codec's keys: a new one is its owner's alone (a save keeps the mode of
    // the file it replaces).
    const PString path = GetFilePath(kGlobalSettingsFileName);
    const bool placeholder = CreateOwnerOnlyFile(path);
    if (PXmlSettings::Save(kGlobalSettingsFileName)) {
        m_stored = true;
        return true;
    }
    if (placeholder)
        RemoveFile(path);
    return false;
}

void GlobalSettings::Reset(const char16_t *rootName)
{
    New(rootName);
}

void GlobalSettings::CheckVersion(const char16_t *rootName)
{
    uint32_t major = 0;
    uint32_t minor = 0;
    if (!ReadVersion(major, minor) || major < kCurrentMajorVersion)
        Reset(rootName);
}

bool GlobalSettings::ReadVersion(uint32_t &major, uint32_t &minor)
{
    const bool haveMajor = GetUInt32(kGlobal, u"MajorVersion", major);
    const bool haveMinor = GetUInt32(kGlobal, u"MinorVersion", minor);
    return haveMajor && haveMinor;
}

void GlobalSettings::WriteVersion(uint32_t major, uint32_t minor)
{
    SetUInt32(kGlobal, u"MajorVersion", major);
    SetUInt32(kGlobal, u"MinorVersion", minor);
}

// --- typed reads with defaults ---

bool GlobalSettings::ReadBool(const char16_t *section, const char16_t *key, bool fallback)
{
    int32_t value = 0;
    return GetBool(section, key, value) ? value != 0 : fallback;
}

uint32_t GlobalSettings::ReadUInt32(const char16_t *section, const char16_t *key,
                                    uint32_t fallback)
{
    uint32_t value = 0;
    return GetUInt32(section, key, value) ? value : fallback;
}

PString GlobalSettings::ReadText(const char16_t *section, const char16_t *key,
                                 const char16_t *fallback)
{
    PString value;
    return GetString(section, key, value) ? value : PString(fallback);
}

// --- "GlobalSettings" and "AppSettings" ---

void GlobalSettings::SetExamplePidScripts1Added(bool added)
{
    SetBool(kGlobal, u"ExamplePidScripts1Added", added);
}

bool GlobalSettings::GetExamplePidScripts1Added()
{
    return ReadBool(kGlobal, u"ExamplePidScripts1Added", false);
}

void GlobalSettings::SetExamplePidScripts2Added(bool added)
{
    SetBool(kGlobal, u"ExamplePidScripts2Added", added);
}

bool GlobalSettings::GetExamplePidScripts2Added()
{
    return ReadBool(kGlobal, u"ExamplePidScripts2Added", false);
}

void GlobalSettings::SetInstallationId(const char16_t *id)
{
    SetString(kAppSettings, u"InstallationId", id);
}

PString GlobalSettings::GetInstallationId()
{
    PScopedLock hold(GetLock());
    PString id;
    if (GetString(kAppSettings, u"InstallationId", id) && !id.IsEmpty())
        return id;
    id = ::GetInstallationId();
    SetInstallationId(id);
    return id;
}

// --- "TORVANE" ---

void GlobalSettings::SaveChangedChoice()
{
    if (m_stored)
        Save();
}

void GlobalSettings::SetDefaultConfigFile(const char16_t *path)
{
    if (GetDefaultConfigFile() == (path ? path : u""))
        return;
    SetString(kTorvane, u"DefaultConfigFile", path);
    SaveChangedChoice();
}

PString GlobalSettings::GetDefaultConfigFile()
{
    return ReadText(kTorvane, u"DefaultConfigFile", u"");
}

void GlobalSettings::SetDefaultConfigDirectory(const char16_t *path)
{
    SetString(kTorvane, u"DefaultConfigDirectory", path);
}

PString GlobalSettings::GetDefaultConfigDirectory()
{
    return ReadText(kTorvane, u"DefaultConfigDirectory", HomeFolder());
}

void GlobalSettings::SetLocale(const char16_t *code)
{
    SetString(kTorvane, u"Locale", code);
}

PString GlobalSettings::GetLocale()
{
    PString code;
    if (GetString(kTorvane, u"Locale", code))
        return code;
    return PString(GetLocaleCodeForLanguage(wxLocale::GetSystemLanguage()));
}

const char16_t *GlobalSettings::GetLocaleCodeForLanguage(int language)
{
    static const struct
    {
        int language;
        const char16_t *code;
    } kCodes[] = {
        {wxLANGUAGE_ENGLISH, u"EN"},    {wxLANGUAGE_GERMAN, u"DE"},  {wxLANGUAGE_RUSSIAN, u"RU"},
        {wxLANGUAGE_PORTUGUESE, u"PT"}, {wxLANGUAGE_DUTCH, u"NL"},   {wxLANGUAGE_POLISH, u"PL"},
        {wxLANGUAGE_ITALIAN, u"IT"},    {wxLANGUAGE_SPANISH, u"ES"}, {wxLANGUAGE_GREEK, u"EL"},
        {wxLANGUAGE_SWEDISH, u"SV"},
    };
    for (const auto &entry : kCodes) {
        if (entry.language == language)
            return entry.code;
    }
    return u"EN";
}

// --- "MainFrameWindow" ---

void GlobalSettings::SetMainFrameWindow(const MainFrameRect &rect, bool maximized,
                                        bool fullScreen)
{
    SetBool(kMainFrame, u"IsFullScreen", fullScreen);
    SetBool(kMainFrame, u"IsMaximized", maximized);
    SetUInt32(kMainFrame, u"x", static_cast<uint32_t>(rect.x));
    SetUInt32(kMainFrame, u"y", static_cast<uint32_t>(rect.y));
    SetUInt32(kMainFrame, u"width", static_cast<uint32_t>(rect.width));
    SetUInt32(kMainFrame, u"height", static_cast<uint32_t>(rect.height));
}

void GlobalSettings::GetMainFrameWindow(MainFrameRect &rect, bool &maximized, bool &fullScreen)
{
    // Positions left of or above the first screen are stored as their 32-bit patterns.
    rect.x = static_cast<int32_t>(ReadUInt32(kMainFrame, u"x", static_cast<uint32_t>(rect.x)));
    rect.y = static_cast<int32_t>(ReadUInt32(kMainFrame, u"y", static_cast<uint32_t>(rect.y)));
    rect.width = static_cast<int32_t>(
        ReadUInt32(kMainFrame, u"width", static_cast<uint32_t>(rect.width)));
    rect.height = static_cast<int32_t>(
        ReadUInt32(kMainFrame, u"height", static_cast<uint32_t>(rect.height)));
    maximized = ReadBool(kMainFrame, u"IsMaximized", true);
    fullScreen = ReadBool(kMainFrame, u"IsFullScreen", false);
}

// --- "ConnectDialog" ---

void GlobalSettings::SetShowConnectDialog(bool show)
{
    SetBool(kConnectDialog, u"ShowConnectDialog", show);
}

void GlobalSettings::SetShowConnectPromptDialog(bool show)
{
    SetBool(kConnectDialog, u"ShowConnectPromptDialog", show);
}

bool GlobalSettings::GetShowConnectPromptDialog()
{
    return ReadBool(kConnectDialog, u"ShowConnectPromptDialog", true);
}

void GlobalSettings::SetShowDataViewPromptDialog(bool show)
{
    SetBool(kConnectDialog, u"ShowDataViewPromptDialog", show);
}

bool GlobalSettings::GetShowDataViewPromptDialog()
{
    return ReadBool(kConnectDialog, u"ShowDataViewPromptDialog", true);
}

void GlobalSettings::SetShowConnectionMessageDialog(bool show)
{
    SetBool(kConnectDialog, u"ShowConnectionMessageDialog", show);
}

bool GlobalSettings::GetShowConnectionMessageDialog()
{
    return ReadBool(kConnectDialog, u"ShowConnectionMessageDialog", true);
}

void GlobalSettings::SetObdiiInterfacePort(const char16_t *port)
{
    SetString(kConnectDialog, u"ObdiiInterfacePort", port);
}

PString GlobalSettings::GetObdiiInterfacePort()
{
    return ReadText(kConnectDialog, u"ObdiiInterfacePort", u"AUTO");
}

void GlobalSettings::SetObdiiInterfaceType(const char16_t *type)
{
    SetString(kConnectDialog, u"ObdiiInterfaceType", type);
}

PString GlobalSettings::GetObdiiInterfaceType()
{
    return ReadText(kConnectDialog, u"ObdiiInterfaceType", kDefaultInterfaceFamily);
}

void GlobalSettings::SetDesiredObdiiInterfaceBaudRate(uint32_t rate)
{
    SetUInt32(kConnectDialog, u"DesiredObdiiInterfaceBaudRate", rate);
}

uint32_t GlobalSettings::GetDesiredObdiiInterfaceBaudRate()
{
    return ReadUInt32(kConnectDialog, u"DesiredObdiiInterfaceBaudRate", 115200);
}

void GlobalSettings::SetT16DestinationAddress(uint32_t address)
{
    SetUInt32(kConnectDialog, u"T16DestinationAddress", address);
}

uint32_t GlobalSettings::GetT16DestinationAddress()
{
    return ReadUInt32(kConnectDialog, u"T16DestinationAddress", 34);
}

void GlobalSettings::SetAuxInput1Port(const char16_t *port)
{
    SetString(kConnectDialog, u"AuxInput1Port", port);
}

PString GlobalSettings::GetAuxInput1Port()
{
    return ReadText(kConnectDialog, u"AuxInput1Port", u"None");
}

void GlobalSettings::SetAuxInput1Type(const char16_t *type)
{
    SetString(kConnectDialog, u"AuxInput1Type", type);
}

PString GlobalSettings::GetAuxInput1Type()
{
    return ReadText(kConnectDialog, u"AuxInput1Type", u"None");
}

// --- "Playback" ---

void GlobalSettings::SetPlaybackSpeed(int8_t step)
{
    SetInt8(kPlayback, u"PlaybackSpeed", step);
}

int8_t GlobalSettings::GetPlaybackSpeed()
{
    int8_t step = 0;
    return GetInt8(kPlayback, u"PlaybackSpeed", step) ? step : 0;
}

double GlobalSettings::GetPlaybackSpeedFactor()
{
    const int step = GetPlaybackSpeed();
    double factor = 1.0;
    for (int i = 0; i < step; ++i)
        factor *= 1.5;
    for (int i = 0; i > step; --i)
        factor *= 0.6666666666666666;
    return factor;
}

void GlobalSettings::SetLoopPlayback(bool loop)
{
    SetBool(kPlayback, u"LoopPlayback", loop);
}

bool GlobalSettings::GetLoopPlayback()
{
    return ReadBool(kPlayback, u"LoopPlayback", false);
}

void GlobalSettings::SetPauseDelayTime(uint32_t ms)
{
    SetUInt32(kPlayback, u"PauseDelayTime", ms);
}

uint32_t GlobalSettings::GetPauseDelayTime()
{
    return ReadUInt32(kPlayback, u"PauseDelayTime", 500);
}

// --- "Logging" ---

void GlobalSettings::SetPrivatizeVin(bool privatize)
{
    SetBool(kLogging, u"PrivatizeVin", privatize);
}

bool GlobalSettings::GetPrivatizeVin()
{
    return ReadBool(kLogging, u"PrivatizeVin", true);
}

void GlobalSettings::SetSaveVehicleInfo(bool save)
{
    SetBool(kLogging, u"SaveVehicleInfo", save);
}

bool GlobalSettings::GetSaveVehicleInfo()
{
    return ReadBool(kLogging, u"SaveVehicleInfo", true);
}

void GlobalSettings::SetSaveOwnerInfo(bool save)
{
    SetBool(kLogging, u"SaveOwnerInfo", save);
}

bool GlobalSettings::GetSaveOwnerInfo()
{
    return ReadBool(kLogging, u"SaveOwnerInfo", false);
}

void GlobalSettings::SetAutoSaveNewLogFiles(bool autoSave)
{
    SetBool(kLogging, u"AutoSaveNewLogFiles", autoSave);
}

bool GlobalSettings::GetAutoSaveNewLogFiles()
{
    return ReadBool(kLogging, u"AutoSaveNewLogFiles", false);
}

void GlobalSettings::SetNextAutoSaveLogFileNumber(uint32_t number)
{
    SetUInt32(kLogging, u"NextAutoSaveLogFileNumber", number);
}

uint32_t GlobalSettings::GetNextAutoSaveLogFileNumber()
{
    return ReadUInt32(kLogging, u"NextAutoSaveLogFileNumber", 1);
}

void GlobalSettings::SetLastFileDialogFolder(const PString &kind, const PString &folder)
{
    SetString(u"FileDialogFolders", kind.c_str(), folder.c_str());
}

PString GlobalSettings::GetLastFileDialogFolder(const PString &kind)
{
    return ReadText(u"FileDialogFolders", kind.c_str(), u"");
}

void GlobalSettings::SetUnannouncedAutosavedLog(const char16_t *name)
{
    SetString(kLogging, u"UnannouncedAutosavedLog", name);
}

PString GlobalSettings::GetUnannouncedAutosavedLog()
{
    return ReadText(kLogging, u"UnannouncedAutosavedLog", u"");
}

void GlobalSettings::SetDefaultLogFileDirectory(const char16_t *path)
{
    SetString(kLogging, u"DefaultLogFileDirectory", path);
}

PString GlobalSettings::GetDefaultLogFileDirectory()
{
    return ReadText(kLogging, u"DefaultLogFileDirectory", HomeFolder());
}

void GlobalSettings::SetDefaultExportDirectory(const char16_t *path)
{
    SetString(kLogging, u"DefaultExportDirectory", path);
}

PString GlobalSettings::GetDefaultExportDirectory()
{
    return ReadText(kLogging, u"DefaultExportDirectory", HomeFolder());
}

// --- "OBD-II" ---

void GlobalSettings::SetPriority2PidFrameWaitCount(uint32_t count)
{
    SetUInt32(kObdii, u"Priority2PidFrameWaitCount", count);
}

uint32_t GlobalSettings::GetPriority2PidFrameWaitCount()
{
    return ReadUInt32(kObdii, u"Priority2PidFrameWaitCount", 10);
}

void GlobalSettings::SetPriority3PidFrameWaitCount(uint32_t count)
{
    SetUInt32(kObdii, u"Priority3PidFrameWaitCount", count);
}

uint32_t GlobalSettings::GetPriority3PidFrameWaitCount()
{
    return ReadUInt32(kObdii, u"Priority3PidFrameWaitCount", 5);
}

// --- "VehicleManager" ---

void GlobalSettings::SetDatabasePath(const char16_t *path)
{
    SetString(kVehicleManager, u"DatabasePath", path);
}

PString GlobalSettings::GetDatabasePath()
{
    PScopedLock hold(GetLock());
    PString path;
    if (GetString(kVehicleManager, u"DatabasePath", path) && !path.IsEmpty())
        return path;
    path = GetAppDataFolder(true) + kFleetDatabaseFileName;
    SetDatabasePath(path);
    return path;
}

void GlobalSettings::SetLastSelectedVehicleKey(int32_t key)
{
    if (GetLastSelectedVehicleKey() == key)
        return;
    SetUInt32(kVehicleManager, u"LastSelectedVehicleKey", static_cast<uint32_t>(key));
    SaveChangedChoice();
}

int32_t GlobalSettings::GetLastSelectedVehicleKey()
{
    return static_cast<int32_t>(
        ReadUInt32(kVehicleManager, u"LastSelectedVehicleKey", 0xFFFFFFFFu));
}

void GlobalSettings::SetLastUsedOwnerName(const char16_t *name)
{
    SetString(kVehicleManager, u"LastUsedOwnerName", name);
}

PString GlobalSettings::GetLastUsedOwnerName()
{
    return ReadText(kVehicleManager, u"LastUsedOwnerName", u"");
}

// --- "UnitFormat", "Analytics" and "Telvar" ---

void GlobalSettings::SetUnitFormatSettingsString(const char16_t *text)
{
    SetString(kUnitFormat, kSettingsString, text);
}

PString GlobalSettings::GetUnitFormatSettingsString()
{
    return ReadText(kUnitFormat, kSettingsString, u"");
}

void GlobalSettings::SetAnalyticsSettingsString(const char16_t *text)
{
    SetString(kAnalytics, kSettingsString, text);
}

PString GlobalSettings::GetAnalyticsSettingsString()
{
    return ReadText(kAnalytics, kSettingsString, u"");
}

void GlobalSettings::SetEnableServer(bool enable)
{
    SetBool(kTelvar, u"EnableServer", enable);
}

bool GlobalSettings::GetEnableServer()
{
    return ReadBool(kTelvar, u"EnableServer", false);
}

void GlobalSettings::SetServerPort(uint16_t port)
{
    SetUInt16(kTelvar, u"ServerPort", port);
}

uint16_t GlobalSettings::GetServerPort()
{
    uint16_t port = 0;
    return GetUInt16(kTelvar, u"ServerPort", port) ? port : 1301;
}

void GlobalSettings::SetServerAddress(const char16_t *address)
{
    SetString(kTelvar, u"ServerAddress", address);
}

PString GlobalSettings::GetServerAddress()
{
    PString address = ReadText(kTelvar, u"ServerAddress", kDefaultServerAddress);
    address.Trim();
    return address.IsEmpty() ? PString(kDefaultServerAddress) : address;
}
