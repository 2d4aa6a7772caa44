#pragma once
// One plug-in library in the core: loads it by absolute path, checks its API version, resolves
// its entry points and wraps every call with tracing and the translation of the plug-in's status
// into a core status. It also keeps the parameters it created for the plug-in (owned by the
// core's parameter list) and hands the plug-in the host functions through which the plug-in
// stores its settings and writes trace lines. All calls happen on the worker thread inside the
// facade's lock.
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/psharedlibrary.h"
#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"
#include "obdii/plugins/obdiipluginapi.h"

class ObdiiInstance;
class ObdiiPid;

class ObdiiPlugin
{
public:
    explicit ObdiiPlugin(ObdiiInstance *instance);
    // Removes the parameters it served from the core list, then unloads.
    virtual ~ObdiiPlugin();
    ObdiiPlugin(const ObdiiPlugin &) = delete;
    ObdiiPlugin &operator=(const ObdiiPlugin &) = delete;

    // Loads and initialises; a failed initialisation unloads again. 0 or 1000 to 1004. The file
    // is checked before the loader sees it (CheckPluginLibraryFile): a refused file gives 1000.
    ObdiiStatus Load(const PString &path);
    // Why the last Load refused the file, in words (empty after a success).
    const PString &GetRefusal() const { return m_refusal; }
    // Uninitialises, then unloads.
    void Unload();
    // Loads the library and resolves its entry points; every failure leaves the plug-in as it
    // was before the call. 0, 1000 (file), 1001 (no version), 1002 (version), 1003 (entry point).
    ObdiiStatus LoadPluginDllWin32(const PString &path);
    // Releases the library and forgets the entry points, the version and the path; gives 1.
    uint32_t UnloadPluginDllWin32();

    // Calls into the plug-in. Each gives 0 or the core status of the table of the operation;
    // every call on a plug-in that is not loaded gives 1007 without calling anything.
    ObdiiStatus Initialize();
    ObdiiStatus Uninitialize();
    ObdiiStatus DisplaySettingsDialog();
    ObdiiStatus GetPidInfo(uint32_t index, ObdiiPluginPidInfo &info);
    // 0 supported, 402 not supported, 1006 failure.
    ObdiiStatus IsPidSupported(const PString &uniqueId);
    ObdiiStatus OpenConnection();
    ObdiiStatus CloseConnection();
    ObdiiStatus Worker();
    // Hands the plug-in those of the capture's unique ids that it serves, in the capture's order.
    ObdiiStatus LoggingStart(const PArrayString &uniqueIds);
    ObdiiStatus LoggingStop();
    ObdiiStatus LoggingPause();
    ObdiiStatus LoggingResume();
    ObdiiStatus LoggingGetPidValue(const PString &uniqueId, ObdiiPluginPidValue &value);

    // The plug-in's own texts (empty when not loaded or when it gives none).
    PString GetPluginName();
    PString GetLastErrorDescription();
    // 0 when not loaded.
    uint32_t GetPidCount();

    bool IsLoaded() const { return m_library.IsLoaded(); }
    uint32_t GetApiVersion() const { return m_apiVersion; }
    PString GetFilePath() const { return m_filePath; }
    ObdiiInstance *GetInstance() const { return m_instance; }

    // Replaces the parameters served so far by those the plug-in describes now, in the core list
    // too. A description the plug-in cannot give leaves that one out.
    void LoadPids();
    // Removes (and so deletes) every parameter served so far from the core list.
    void RemovePids();
    // Remembers a parameter made for this plug-in (the core list owns it).
    void AddPid(ObdiiPid *pid);
    // Forgets every parameter with this unique id (ignoring case) and the id.
    void RemovePid(const PString &uniqueId);
    // Forgets exactly this parameter and one entry of its unique id; a served parameter calls it
    // as it is destroyed, so a second parameter with the same id stays known.
    void RemovePid(ObdiiPid *pid);
    uint32_t GetServedPidCount() const { return m_pids.GetCount(); }
    const PArrayString &GetServedPidUniqueIds() const { return m_uniqueIds; }

    // The lookup handed to Plugin_Initialize: the host function of an id 1 to 5, or none for any
    // other id and for a plug-in whose API version is not 1. context is the ObdiiPlugin.
    static ObdiiPluginHostFunction GetHostCallback(void *context, uint32_t id);

private:
    struct EntryPoints
    {
        ObdiiPluginGetPluginApiVersionFunc getPluginApiVersion = nullptr;
        ObdiiPluginInitializeFunc initialize = nullptr;
        ObdiiPluginUninitializeFunc uninitialize = nullptr;
        ObdiiPluginGetPluginNameFunc getPluginName = nullptr;
        ObdiiPluginGetLastErrorDescriptionFunc getLastErrorDescription = nullptr;
        ObdiiPluginDisplaySettingsDialogFunc displaySettingsDialog = nullptr;
        ObdiiPluginGetPidCountFunc getPidCount = nullptr;
        ObdiiPluginGetPidInfoFunc getPidInfo = nullptr;
        ObdiiPluginIsPidSupportedFunc isPidSupported = nullptr;
        ObdiiPluginOpenConnectionFunc openConnection = nullptr;
        ObdiiPluginCloseConnectionFunc closeConnection = nullptr;
        ObdiiPluginWorkerFunc worker = nullptr;
        ObdiiPluginLoggingStartFunc loggingStart = nullptr;
        ObdiiPluginLoggingStopFunc loggingStop = nullptr;
        ObdiiPluginLoggingPauseFunc loggingPause = nullptr;
        ObdiiPluginLoggingResumeFunc loggingResume = nullptr;
        ObdiiPluginLoggingGetPidValueFunc loggingGetPidValue = nullptr;
    };

    // Resolves one export into slot; traces the missing one and gives false.
    template <typename F>
    bool Resolve(const char *name, F &slot);
    // Traces a failed call with the plug-in's description and gives failure (0 stays 0).
    ObdiiStatus CheckCall(uint32_t pluginStatus, const char16_t *exportName, ObdiiStatus failure);
    void ForgetLibrary();

    ObdiiInstance *m_instance;
    EntryPoints m_entry;
    PSharedLibrary m_library;
    uint32_t m_apiVersion = 0;
    PString m_filePath;
    PString m_refusal;
    // Not owned: the core parameter list owns them.
    PArray<ObdiiPid *> m_pids;
    PArrayString m_uniqueIds;
};

// The text of a fixed-size UTF-8 field of a plug-in record: up to its first NUL, or the whole
// field when the plug-in left out the terminator.
PString ObdiiPluginFieldText(const char *field, uint32_t size);
