/*
 * Loads a plug-in library, binds its exported functions and wraps them in methods that first test
 * whether a library is loaded. Load checks the file, maps it, resolves the exports and initialises
 * the plug-in; LoadPids then creates a parameter object for each description the plug-in gives.
 * The plug-in reaches back through GetHostCallback, which hands out the host functions for
 * settings and tracing. In the destructor the parameters go first, then the plug-in is
 * uninitialised, and only then is the library unloaded, because the earlier steps may still need
 * its code.
 */
#include "obdii/plugins/obdiiplugin.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/text/pstringconv.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipidplugin.h"
#include "obdii/plugins/obdiipluginfile.h"

namespace {

// Host function results.
constexpr uint32_t kHostDone = 0;
// Covers a missing owner, missing callbacks and a setting that the callbacks do not store or find.
constexpr uint32_t kHostFailed = 1;
constexpr uint32_t kHostBufferTooSmall = 3;

// A plug-in is native code loaded again at every start: a file that any user may replace, or one
// in a folder where any user may swap it (a sticky folder excepted), is not loaded.
bool IsReplaceableByAnyone(const PString &path)
{
    const PStringA native = WideToUtf8String(path.GetData());
    struct stat file {};
    if (stat(native.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return false; // the library loader reports these itself
    // The write bit for others decides: mode 0666 is refused here, while 0644 goes on to the
    // folder check.
    if (file.st_mode & S_IWOTH)
        return true;
    std::string folder(native.c_str());
    // A file directly under the root has its slash at 0, where substr would give an empty folder,
    // so that case is set to the root itself.
    const size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
    struct stat parent {};
    // A folder that cannot be examined counts as replaceable.
    if (stat(folder.c_str(), &parent) != 0)
        return true;
    // In a sticky folder (mode 1777) only the file's owner, the folder's owner or root may rename
    // or delete a file, so it passes; mode 0777 does not.
    return (parent.st_mode & S_IWOTH) && !(parent.st_mode & S_ISVTX);
}

// Each export's missing-entry trace is its own text, so that a translation can treat it whole.
#define OBDII_PLUGIN_EXPORT(name) \
    name, u"ERROR: Cannot find " name " function in plugin file: %s. Error code %u.\n"

// The context is the object pointer that Initialize gives the plug-in, which must pass it back
// unchanged for this cast to be valid.
ObdiiPlugin *PluginOf(void *context)
{
    return static_cast<ObdiiPlugin *>(context);
}

// Gives null when there is no plug-in, no instance or no callbacks object, so the setting
// functions need a single test before they call out.
ObdiiCallbacks *CallbacksOf(void *context)
{
    ObdiiPlugin *plugin = PluginOf(context);
    if (plugin == nullptr || plugin->GetInstance() == nullptr)
        return nullptr;
    return plugin->GetInstance()->GetCallbacks();
}

// The final 1 marks the value as text and the 0.0 beside it is only a filler; the number variant
// passes 0 with an empty text.
uint32_t HostSetTextSetting(void *context, const char *name, const char *key,
                                       const char *value)
{
    ObdiiCallbacks *callbacks = CallbacksOf(context);
    if (callbacks == nullptr)
        return kHostFailed;
    const int stored = callbacks->SetSetting(Utf8ToWideString(name), Utf8ToWideString(key),
                                             Utf8ToWideString(value), 0.0, 1);
    return stored != 0 ? kHostDone : kHostFailed;
}

uint32_t HostSetNumberSetting(void *context, const char *name, const char *key,
                                         double value)
{
    ObdiiCallbacks *callbacks = CallbacksOf(context);
    if (callbacks == nullptr)
        return kHostFailed;
    const int stored = callbacks->SetSetting(Utf8ToWideString(name), Utf8ToWideString(key),
                                             PString(), value, 0);
    return stored != 0 ? kHostDone : kHostFailed;
}

// Fetches the setting as text, converts it to UTF-8 and copies it only when it fits. The plug-in's
// buffer is left untouched on each failure path.
uint32_t HostGetTextSetting(void *context, const char *name, const char *key,
                                       char *buffer, int32_t size)
{
    // Tested before the owner, so a null or empty buffer gives this result whatever the context
    // is.
    if (buffer == nullptr || size <= 0)
        return kHostBufferTooSmall;
    ObdiiCallbacks *callbacks = CallbacksOf(context);
    if (callbacks == nullptr)
        return kHostFailed;
    PString text;
    double unused = 0.0;
    if (callbacks->GetSetting(Utf8ToWideString(name), Utf8ToWideString(key), text, &unused, 1) ==
        0)
        return kHostFailed;
    const PStringA utf8 = WideToUtf8String(text.GetData());
    // Measured after the conversion, since one UTF-16 unit can take three UTF-8 bytes. With size
    // 10 a text of 8 bytes is copied and one of 9 is refused; size 1 refuses even an empty text.
    const int64_t length = utf8.GetLength();
    // One byte more than the terminator is kept free, as plug-ins have always been told.
    if (length >= int64_t(size) - 1)
        return kHostBufferTooSmall;
    // Zeroing the whole buffer supplies the terminator and leaves no old bytes behind the text.
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, utf8.GetData(), static_cast<size_t>(length));
    return kHostDone;
}

uint32_t HostGetNumberSetting(void *context, const char *name, const char *key,
                                         double *value)
{
    ObdiiCallbacks *callbacks = CallbacksOf(context);
    if (callbacks == nullptr || value == nullptr)
        return kHostFailed;
    PString unused;
    // Read into a local first, so the plug-in's variable keeps its content when the setting is not
    // found.
    double number = 0.0;
    if (callbacks->GetSetting(Utf8ToWideString(name), Utf8ToWideString(key), unused, &number, 0) ==
        0)
        return kHostFailed;
    *value = number;
    return kHostDone;
}

// The text is passed as an argument for %s and not as the format, so percent signs in it are
// printed as they stand.
uint32_t HostTrace(const char *text)
{
    const PString line = Utf8ToWideString(text);
    ObdiiTracePrint(kObdiiTraceError, u"%s", line.GetData());
    return kHostDone;
}

// The longest prefix of text that fits in limit bytes without splitting a UTF-8 sequence.
size_t Utf8PrefixLength(const char *text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    // text[cut] is the first byte left out. If it is a continuation byte, the cut lies inside a
    // sequence and moves back to the lead byte: for 61 C3 A9 with limit 2, A9 moves the cut to 1
    // and only 61 is kept.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

// Reads a fixed-size field that need not be terminated: the text ends at the first zero byte, or
// at size when there is none.
PString ObdiiPluginFieldText(const char *field, uint32_t size)
{
    if (field == nullptr || size == 0)
        return PString();
    const void *end = std::memchr(field, 0, size);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - field)
                                         : size;
    // The decoder looks ahead for continuation bytes up to a terminator, so it gets a
    // terminated copy rather than the plug-in's field.
    const std::string copy(field, length);
    return Utf8ToWideString(copy.c_str());
}

ObdiiPlugin::ObdiiPlugin(ObdiiInstance *instance) : m_instance(instance) {}

// The parameters were built with a pointer to this object, so they are removed while it is whole
// and the library is still loaded.
ObdiiPlugin::~ObdiiPlugin()
{
    RemovePids();
    Unload();
}

// Joins loading and initialisation: when initialisation fails the library is unloaded again. A
// call while a library is already loaded returns early and leaves that one in place.
ObdiiStatus ObdiiPlugin::Load(const PString &path)
{
    m_refusal.Empty();
    ObdiiStatus status = LoadPluginDllWin32(path);
    if (status != kStatusSuccess)
        return status;
    status = Initialize();
    if (status != kStatusSuccess) {
        m_refusal = ObdiiTranslateString(u"its initialisation (Plugin_Initialize) failed");
        // A plug-in therefore sees Plugin_Uninitialize even after its own initialisation failed,
        // and must cope with a partly set-up state.
        Uninitialize();
        UnloadPluginDllWin32();
    }
    return status;
}

// Plugin_Uninitialize has to run while its code is still mapped. The parameters are not touched
// here; RemovePids is a separate step.
void ObdiiPlugin::Unload()
{
    Uninitialize();
    UnloadPluginDllWin32();
}

// F is a function pointer type for the version export and a plain void pointer for the table
// entries; a missing symbol leaves null in the slot.
template <typename F>
bool ObdiiPlugin::Resolve(const char *name, F &slot)
{
    slot = reinterpret_cast<F>(m_library.GetSymbol(name));
    return slot != nullptr;
}

// Goes from checks on the file, to mapping it, to binding its exports, and stops at the first
// failure. Apart from the already-loaded case, m_refusal then holds a translated reason and the
// trace holds the details. Failures after mapping go through ForgetLibrary, so no half-bound
// library stays behind.
ObdiiStatus ObdiiPlugin::LoadPluginDllWin32(const PString &path)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"LoadPluginDllWin32()\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"Loading plugin file: %s\n", path.GetData());
    // A second library would orphan the first one's initialised state.
    if (IsLoaded())
        return kStatusPluginAlreadyLoaded;

    m_refusal.Empty();
    // Comes before the library is opened, because opening it already runs its static initialisers.
    if (IsReplaceableByAnyone(path)) {
        m_refusal = ObdiiTranslateString(u"the file or its folder can be replaced by any user");
        ObdiiTracePrint(kObdiiTraceError,
                        ObdiiTranslateString(u"ERROR: Cannot load plugin file: %s. Error code %u.\n"),
                        path.GetData(), static_cast<uint32_t>(EPERM));
        return kStatusPluginLoadFailed;
    }
    // A file the loader would map past its end or cannot use crashes the process in dlopen.
    int fileError = 0;
    if (!CheckPluginLibraryFile(path, m_refusal, fileError)) {
        ObdiiTracePrint(kObdiiTraceError,
                        ObdiiTranslateString(u"ERROR: Cannot load plugin file: %s. Error code %u.\n"),
                        path.GetData(), static_cast<uint32_t>(fileError));
        ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", m_refusal.GetData());
        return kStatusPluginLoadFailed;
    }
    if (!m_library.Load(path)) {
        m_refusal = ObdiiTranslateString(u"the loader refused it: ");
        m_refusal.Append(m_library.GetLastErrorText());
        ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", m_library.GetLastErrorText().GetData());
        ObdiiTracePrint(kObdiiTraceError,
                        ObdiiTranslateString(u"ERROR: Cannot load plugin file: %s. Error code %u.\n"),
                        path.GetData(), m_library.GetLastErrorCode());
        return kStatusPluginLoadFailed;
    }

    // Looked up before the other exports, so a library that is no plug-in, or one built for a
    // newer interface, is reported as that and not as lacking some function.
    if (!Resolve("Plugin_GetPluginApiVersion", m_entry.getPluginApiVersion)) {
        m_refusal = ObdiiTranslateString(
            u"it is no plug-in: it has no Plugin_GetPluginApiVersion function");
        ObdiiTracePrint(kObdiiTraceError,
                        ObdiiTranslateString(u"ERROR: Cannot find Plugin_GetPluginApiVersion "
                                             u"function in plugin file: %s. Error code %u.\n"),
                        path.GetData(), m_library.GetLastErrorCode());
        ForgetLibrary();
        return kStatusPluginApiVersionFailed;
    }
    m_apiVersion = m_entry.getPluginApiVersion();
    // If the host's version were 3, versions 1 to 3 would pass, while 0 and 4 would be refused.
    if (m_apiVersion == 0 || m_apiVersion > kObdiiPluginApiVersion) {
        m_refusal = PString::Format(
            ObdiiTranslateString(u"its plug-in API version %u is not supported (%u and below are)"),
            m_apiVersion, kObdiiPluginApiVersion);
        ObdiiTracePrint(kObdiiTraceError,
                        ObdiiTranslateString(u"ERROR: Invalid plugin API version %u. We support "
                                             u"version %u and below.\n"),
                        m_apiVersion, kObdiiPluginApiVersion);
        ForgetLibrary();
        return kStatusPluginApiVersionUnsupported;
    }

    // The macro fills name and missingText from one literal. slot is the address of the matching
    // member of m_entry, viewed as a void pointer so that one loop can fill members of different
    // function types; this relies on both kinds of pointer having the same size, as dlsym does.
    struct Export
    {
        const char *name;
        const char16_t *missingText;
        void **slot;
    };
    // In the order of the interface's table; the first one missing is reported.
    const Export exports[] = {
        {OBDII_PLUGIN_EXPORT("Plugin_Initialize"), reinterpret_cast<void **>(&m_entry.initialize)},
        {OBDII_PLUGIN_EXPORT("Plugin_Uninitialize"),
         reinterpret_cast<void **>(&m_entry.uninitialize)},
        {OBDII_PLUGIN_EXPORT("Plugin_GetPluginName"),
         reinterpret_cast<void **>(&m_entry.getPluginName)},
        {OBDII_PLUGIN_EXPORT("Plugin_GetLastErrorDescription"),
         reinterpret_cast<void **>(&m_entry.getLastErrorDescription)},
        {OBDII_PLUGIN_EXPORT("Plugin_DisplaySettingsDialog"),
         reinterpret_cast<void **>(&m_entry.displaySettingsDialog)},
        {OBDII_PLUGIN_EXPORT("Plugin_GetPidCount"), reinterpret_cast<void **>(&m_entry.getPidCount)},
        {OBDII_PLUGIN_EXPORT("Plugin_GetPidInfo"), reinterpret_cast<void **>(&m_entry.getPidInfo)},
        {OBDII_PLUGIN_EXPORT("Plugin_IsPidSupported"),
         reinterpret_cast<void **>(&m_entry.isPidSupported)},
        {OBDII_PLUGIN_EXPORT("Plugin_OpenConnection"),
         reinterpret_cast<void **>(&m_entry.openConnection)},
        {OBDII_PLUGIN_EXPORT("Plugin_CloseConnection"),
         reinterpret_cast<void **>(&m_entry.closeConnection)},
        {OBDII_PLUGIN_EXPORT("Plugin_Worker"), reinterpret_cast<void **>(&m_entry.worker)},
        {OBDII_PLUGIN_EXPORT("Plugin_LoggingStart"),
         reinterpret_cast<void **>(&m_entry.loggingStart)},
        {OBDII_PLUGIN_EXPORT("Plugin_LoggingStop"), reinterpret_cast<void **>(&m_entry.loggingStop)},
        {OBDII_PLUGIN_EXPORT("Plugin_LoggingPause"),
         reinterpret_cast<void **>(&m_entry.loggingPause)},
        {OBDII_PLUGIN_EXPORT("Plugin_LoggingResume"),
         reinterpret_cast<void **>(&m_entry.loggingResume)},
        {OBDII_PLUGIN_EXPORT("Plugin_LoggingGetPidValue"),
         reinterpret_cast<void **>(&m_entry.loggingGetPidValue)},
    };
    // Every export in the table is required, from older API versions too, so the call wrappers
    // test IsLoaded alone and not the single pointer.
    for (const Export &entry : exports) {
        if (!Resolve(entry.name, *entry.slot)) {
            m_refusal = ObdiiTranslateString(u"it lacks the plug-in function ");
            m_refusal.Append(Utf8ToWideString(entry.name));
            ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(entry.missingText),
                            path.GetData(), m_library.GetLastErrorCode());
            ForgetLibrary();
            return kStatusPluginExportsMissing;
        }
    }

    ObdiiTracePrint(kObdiiTraceDriver, u"Plugin file %s loaded successfully!\n", path.GetData());
    // Recorded only once everything is bound, so a refused file never becomes the current path.
    m_filePath = path;
    return kStatusSuccess;
}

uint32_t ObdiiPlugin::UnloadPluginDllWin32()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"UnloadPluginDllWin32()\n");
    ForgetLibrary();
    m_filePath.Empty();
    return 1;
}

// The pointers are cleared before the library goes, so none is left aimed at unmapped code. The
// version falls back to 0, for which GetHostCallback hands out nothing.
void ObdiiPlugin::ForgetLibrary()
{
    m_entry = EntryPoints();
    m_apiVersion = 0;
    m_library.Unload();
}

// Turns a plug-in's result, where 0 means success, into the status the caller chose for a failure.
// The plug-in's own number and description go only to the trace, and the description is fetched
// right after the failed call, before another call can replace it.
ObdiiStatus ObdiiPlugin::CheckCall(uint32_t pluginStatus, const char16_t *exportName,
                                   ObdiiStatus failure)
{
    if (pluginStatus == 0)
        return kStatusSuccess;
    const PString description = GetLastErrorDescription();
    ObdiiTracePrint(kObdiiTraceDriver, u"%s() failed. Error %u: %s.\n", exportName, pluginStatus,
                    description.GetData());
    return failure;
}

// Hands the plug-in this object as its context, the host's API version and the lookup for host
// functions. m_apiVersion is already set by then, so the plug-in can look functions up from inside
// this call.
ObdiiStatus ObdiiPlugin::Initialize()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::Initialize()\n");
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.initialize(this, kObdiiPluginApiVersion, &ObdiiPlugin::GetHostCallback),
                     u"Plugin_Initialize", kStatusPluginInitFailed);
}

// Nothing loaded counts as success, so Unload and the destructor can call it without a test.
ObdiiStatus ObdiiPlugin::Uninitialize()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::Uninitialize()\n");
    if (!IsLoaded())
        return kStatusSuccess;
    return CheckCall(m_entry.uninitialize(), u"Plugin_Uninitialize", kStatusPluginCallFailed);
}

ObdiiStatus ObdiiPlugin::DisplaySettingsDialog()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::DisplaySettingsDialog()\n");
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.displaySettingsDialog(), u"Plugin_DisplaySettingsDialog",
                     kStatusPluginCallFailed);
}

ObdiiStatus ObdiiPlugin::GetPidInfo(uint32_t index, ObdiiPluginPidInfo &info)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::GetPidInfo(%u)\n", index);
    // Cleared first, so fields the plug-in leaves alone read as zero, as they do when nothing is
    // loaded.
    std::memset(&info, 0, sizeof(info));
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.getPidInfo(index, &info), u"Plugin_GetPidInfo", kStatusPluginPidInfoFailed);
}

ObdiiStatus ObdiiPlugin::IsPidSupported(const PString &uniqueId)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::IsPidSupported() PID = %s\n",
                    uniqueId.GetData());
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    const PStringA id = WideToUtf8String(uniqueId.GetData());
    const uint32_t result = m_entry.isPidSupported(id.GetData());
    // Not supported is an ordinary answer with its own status, taken out before CheckCall so that
    // it is not traced as a failure.
    if (result == kObdiiPluginPidNotSupported)
        return kStatusPidNotSupported;
    return CheckCall(result, u"Plugin_IsPidSupported", kStatusPluginCallFailed);
}

// No open or closed state is kept here: each call is passed on, so pairing opens with closes is up
// to the caller.
ObdiiStatus ObdiiPlugin::OpenConnection()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::OpenConnection()\n");
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.openConnection(), u"Plugin_OpenConnection", kStatusPluginCallFailed);
}

ObdiiStatus ObdiiPlugin::CloseConnection()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::CloseConnection()\n");
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.closeConnection(), u"Plugin_CloseConnection", kStatusPluginCallFailed);
}

ObdiiStatus ObdiiPlugin::Worker()
{
    // Called on every worker pass, so no entry trace.
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.worker(), u"Plugin_Worker", kStatusPluginCallFailed);
}

// Gives the plug-in the ids to log as pointers to fixed-size UTF-8 buffers. Ids that are not in
// m_uniqueIds, compared ignoring case, are skipped. Buffers and pointers are locals, so a plug-in
// that needs the ids after the call must copy them.
ObdiiStatus ObdiiPlugin::LoggingStart(const PArrayString &uniqueIds)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::LoggingStart()\n");
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    std::vector<std::array<char, kObdiiPluginUniqueIdSize>> buffers;
    for (uint32_t i = 0; i < uniqueIds.GetCount(); ++i) {
        const PString &id = *uniqueIds.GetAt(i);
        if (!m_uniqueIds.Find(id, nullptr, false))
            continue;
        const PStringA utf8 = WideToUtf8String(id.GetData());
        // One byte is held back for the terminator, which the zero fill below supplies; a longer
        // id is cut between characters.
        const size_t length = Utf8PrefixLength(utf8.GetData(), static_cast<size_t>(utf8.GetLength()),
                                               kObdiiPluginUniqueIdSize - 1);
        buffers.emplace_back();
        buffers.back().fill(0);
        std::memcpy(buffers.back().data(), utf8.GetData(), length);
    }
    // Collected in a second pass, because growing the outer vector moves its arrays and would
    // leave earlier pointers dangling.
    std::vector<const char *> pointers;
    for (const auto &buffer : buffers)
        pointers.push_back(buffer.data());
    // A plug-in that walks one entry too far finds a null, and an empty capture still has an array.
    pointers.push_back(nullptr);
    // The closing null is not counted: two ids give three pointers and a count of 2.
    const uint32_t count = static_cast<uint32_t>(pointers.size() - 1);
    return CheckCall(m_entry.loggingStart(count, pointers.data()), u"Plugin_LoggingStart",
                     kStatusPluginCallFailed);
}

// Stop, pause and resume are forwarded without checking that a capture is running, so their order
// is up to the caller.
ObdiiStatus ObdiiPlugin::LoggingStop()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::LoggingStop()\n");
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.loggingStop(), u"Plugin_LoggingStop", kStatusPluginCallFailed);
}

ObdiiStatus ObdiiPlugin::LoggingPause()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::LoggingPause()\n");
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.loggingPause(), u"Plugin_LoggingPause", kStatusPluginCallFailed);
}

ObdiiStatus ObdiiPlugin::LoggingResume()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::LoggingResume()\n");
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    return CheckCall(m_entry.loggingResume(), u"Plugin_LoggingResume", kStatusPluginCallFailed);
}

ObdiiStatus ObdiiPlugin::LoggingGetPidValue(const PString &uniqueId, ObdiiPluginPidValue &value)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiPlugin::LoggingGetPidValue()\n");
    // Zeroed before the test for a loaded library, so the caller reads zeros and not stale data
    // when no call is made.
    std::memset(&value, 0, sizeof(value));
    if (!IsLoaded())
        return kStatusPluginNotLoaded;
    const PStringA id = WideToUtf8String(uniqueId.GetData());
    return CheckCall(m_entry.loggingGetPidValue(id.GetData(), &value), u"Plugin_LoggingGetPidValue",
                     kStatusPluginCallFailed);
}

// The text is converted into a string of the host's own, so the plug-in's buffer is not needed
// after the return.
PString ObdiiPlugin::GetPluginName()
{
    if (!IsLoaded())
        return PString();
    return Utf8ToWideString(m_entry.getPluginName());
}

PString ObdiiPlugin::GetLastErrorDescription()
{
    if (!IsLoaded())
        return PString();
    return Utf8ToWideString(m_entry.getLastErrorDescription());
}

uint32_t ObdiiPlugin::GetPidCount()
{
    if (!IsLoaded())
        return 0;
    return m_entry.getPidCount();
}

// Starts by removing the earlier parameters, so a second call leaves no duplicates. A parameter
// whose description cannot be read is skipped and the rest still load.
void ObdiiPlugin::LoadPids()
{
    RemovePids();
    if (m_instance == nullptr)
        return;
    const uint32_t count = GetPidCount();
    for (uint32_t i = 0; i < count; ++i) {
        ObdiiPluginPidInfo info;
        if (GetPidInfo(i, info) != 0)
            continue;
        auto pid = std::make_unique<ObdiiPidPlugin>(m_instance, this, info);
        // m_pids keeps a plain pointer, while release hands the object over to the core list, so
        // this class must not delete it.
        AddPid(pid.get());
        m_instance->GetPidList()->Add(pid.release());
    }
}

// Takes the first entry until m_pids is empty, so each pass has to shorten that list or the loop
// would not end.
void ObdiiPlugin::RemovePids()
{
    ObdiiPidList *list = m_instance != nullptr ? m_instance->GetPidList() : nullptr;
    while (m_pids.GetCount() > 0) {
        ObdiiPid *pid = m_pids[0];
        // Stays -1 when the core list does not hold the parameter, or when there is no instance
        // and so no list.
        int32_t index = -1;
        for (uint32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
            if (list->GetPid(i) == pid) {
                index = static_cast<int32_t>(i);
                break;
            }
        }
        // The parameter's destructor takes it out of both lists; one the core list no longer
        // holds is only forgotten.
        if (index >= 0)
            list->RemoveAt(static_cast<uint32_t>(index));
        if (m_pids.GetCount() > 0 && m_pids[0] == pid)
            RemovePid(pid);
    }
    m_uniqueIds.RemoveAll();
}

// Both lists grow together: LoggingStart filters by m_uniqueIds, while RemovePids works through
// m_pids.
void ObdiiPlugin::AddPid(ObdiiPid *pid)
{
    if (pid == nullptr)
        return;
    m_pids.Add(pid);
    m_uniqueIds.Add(pid->GetUniqueId());
}

// Forgets each parameter with this id, ignoring case, but neither deletes the objects nor touches
// the core list.
void ObdiiPlugin::RemovePid(const PString &uniqueId)
{
    // Running backwards keeps the indices still to be visited valid, since a removal shifts only
    // the entries after it.
    for (uint32_t i = m_pids.GetCount(); i-- > 0;) {
        if (m_pids[i]->GetUniqueId().CompareNoCase(uniqueId.GetData()) == 0)
            m_pids.RemoveAt(i);
    }
    for (uint32_t i = m_uniqueIds.GetCount(); i-- > 0;) {
        if (m_uniqueIds.GetAt(i)->CompareNoCase(uniqueId.GetData()) == 0)
            m_uniqueIds.RemoveAt(i);
    }
}

// Matches the object by pointer, then drops a single id entry, so another parameter with the same
// id keeps its own. The object must still exist, as its id is read after the pointer is removed.
void ObdiiPlugin::RemovePid(ObdiiPid *pid)
{
    uint32_t index = 0;
    if (pid == nullptr || !m_pids.Find(pid, &index))
        return;
    m_pids.RemoveAt(index);
    if (m_uniqueIds.Find(pid->GetUniqueId(), &index, false))
        m_uniqueIds.RemoveAt(index);
}

// Plug-ins call this with the context they got from Initialize. Only one whose API version equals
// the host's is given functions; an older one still loads but gets null for every id, as an
// unknown id does.
ObdiiPluginHostFunction ObdiiPlugin::GetHostCallback(void *context, uint32_t id)
{
    ObdiiPlugin *plugin = PluginOf(context);
    if (plugin == nullptr || plugin->GetApiVersion() != kObdiiPluginApiVersion)
        return nullptr;
    // The functions go out under one common pointer type, so the plug-in must cast each back to
    // its real signature before calling it.
    switch (id) {
    case kObdiiPluginHostSetTextSetting:
        return reinterpret_cast<ObdiiPluginHostFunction>(&HostSetTextSetting);
    case kObdiiPluginHostSetNumberSetting:
        return reinterpret_cast<ObdiiPluginHostFunction>(&HostSetNumberSetting);
    case kObdiiPluginHostGetTextSetting:
        return reinterpret_cast<ObdiiPluginHostFunction>(&HostGetTextSetting);
    case kObdiiPluginHostGetNumberSetting:
        return reinterpret_cast<ObdiiPluginHostFunction>(&HostGetNumberSetting);
    case kObdiiPluginHostTrace:
        return reinterpret_cast<ObdiiPluginHostFunction>(&HostTrace);
    default:
        return nullptr;
    }
}
