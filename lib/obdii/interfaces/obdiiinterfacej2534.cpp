// ObdiiInterfaceJ2534: state, discovery of the installed devices, loading of the library and the
// device calls (open, close, version, I/O control, error texts).
#include "obdii/interfaces/obdiiinterfacej2534.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

const char16_t *const kKey0404 = u"Software\\PassThruSupport.04.04";
const char16_t *const kKey0202 = u"Software\\PassThruSupport";
// Value buffers of the registry steps, in characters.
constexpr uint32_t kLibraryPathChars = 260;
constexpr uint32_t kNameChars = 256;

// The library's 8-bit text, byte for byte.
PString FromNarrow(const char *text)
{
    PString out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        out.Append(static_cast<char16_t>(*p));
    return out;
}

PString KeyPath(const char16_t *base, const PString &sub)
{
    PString path(base);
    path.Append(u'\\');
    path.Append(sub);
    return path;
}

} // namespace

ObdiiInterfaceJ2534::ObdiiInterfaceJ2534(const char16_t *name)
    : ObdiiInterface(name), m_calls(m_entryPoints)
{
}

ObdiiInterfaceJ2534::~ObdiiInterfaceJ2534()
{
    ResetJ2534State();
}

uint32_t ObdiiInterfaceJ2534::GetInterfaceType()
{
    return kObdiiInterfaceTypeJ2534;
}

PString ObdiiInterfaceJ2534::GetInterfaceName()
{
    return PString(u"J2534");
}

PString ObdiiInterfaceJ2534::GetInterfaceDescription()
{
    return m_deviceDescription;
}

void ObdiiInterfaceJ2534::ResetJ2534State()
{
    m_entryPoints = ObdiiJ2534EntryPoints();
    m_libraryPath.Empty();
    m_deviceDescription.Empty();
    m_apiVersion = 0;
    m_calls.SetAbi(kObdiiJ2534AbiUint32);
    UnloadJ2534DllWin32();
}

bool ObdiiInterfaceJ2534::UnloadJ2534DllWin32()
{
    m_library.Unload();
    return true;
}

// --- Discovery ---

void ObdiiInterfaceJ2534::EnumJ2534Devices0404(PArrayString &names, PArrayString &paths,
                                               PArrayUint32 &versions, PArrayUint32 &abis)
{
    uint32_t error = m_registry.OpenKey(kKey0404);
    if (error != 0) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ERROR: Cannot open 'HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport."
                        u"04.04' key. Error code %u.\n",
                        error);
        return;
    }
    PString sub;
    for (uint32_t index = 0; m_registry.EnumKey(kKey0404, index, sub) == 0; ++index) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Found SAE-J2534-1 device registry key: %s\n",
                        sub.GetData());
        const PString key = KeyPath(kKey0404, sub);
        error = m_registry.OpenKey(key);
        if (error != 0) {
            ObdiiTracePrint(kObdiiTraceError,
                            ObdiiTranslateString(u"ERROR: Cannot open HKEY_LOCAL_MACHINE\\\\Software"
                                                 u"\\\\PassThruSupport.04.04\\\\%s key. Error code "
                                                 u"%u.\n"),
                            sub.GetData(), error);
            continue;
        }
        PString library, name, vendor, abiText;
        error = m_registry.QueryValue(key, u"FunctionLibrary", kLibraryPathChars, library);
        if (error != 0) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Cannot query HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport."
                            u"04.04\\\\%s\\\\FunctionLibrary key. Error code %u.\n",
                            sub.GetData(), error);
            continue;
        }
        ObdiiTracePrint(kObdiiTraceInfo, u"Function library path: %s\n", library.GetData());
        error = m_registry.QueryValue(key, u"Name", kNameChars, name);
        if (error != 0) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Cannot query HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport."
                            u"04.04\\\\%s\\\\Name key. Error code %u.\n",
                            sub.GetData(), error);
            continue;
        }
        error = m_registry.QueryValue(key, u"Vendor", kNameChars, vendor);
        if (error != 0) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Cannot query HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport."
                            u"04.04\\\\%s\\\\Vendor key. Error code %u.\n",
                            sub.GetData(), error);
            continue;
        }
        ObdiiJ2534Abi abi = kObdiiJ2534AbiUint32;
        if (m_registry.QueryValue(key, u"Abi", kNameChars, abiText) == 0 &&
            !ParseJ2534Abi(abiText, abi)) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Unknown Abi value '%s' of HKEY_LOCAL_MACHINE\\\\Software\\\\"
                            u"PassThruSupport.04.04\\\\%s (use uint32 or ulong).\n",
                            abiText.GetData(), sub.GetData());
            continue;
        }
        ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(u"Found SAE-J2534-1 device: %s - %s\n"),
                        vendor.GetData(), name.GetData());
        names.Add(name);
        paths.Add(library);
        versions.Add(kJ2534ApiVersion0404);
        abis.Add(abi);
    }
}

void ObdiiInterfaceJ2534::EnumJ2534Devices0202(PArrayString &names, PArrayString &paths,
                                               PArrayUint32 &versions, PArrayUint32 &abis)
{
    uint32_t error = m_registry.OpenKey(kKey0202);
    if (error != 0) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ERROR: Cannot open 'HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport' "
                        u"key. Error code %u.\n",
                        error);
        return;
    }
    PString vendorKeyName;
    for (uint32_t v = 0; m_registry.EnumKey(kKey0202, v, vendorKeyName) == 0; ++v) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Found SAE-J2534 vendor registry key: %s\n",
                        vendorKeyName.GetData());
        const PString vendorKey = KeyPath(kKey0202, vendorKeyName);
        const char16_t *vk = vendorKeyName.GetData();
        error = m_registry.OpenKey(vendorKey);
        if (error != 0) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Cannot open HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport"
                            u"\\\\%s key. Error code %u.\n",
                            vk, error);
            continue;
        }
        PString vendorName;
        error = m_registry.QueryValue(vendorKey, u"Name", kNameChars, vendorName);
        if (error != 0) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Cannot query HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport"
                            u"\\\\%s\\\\Name key. Error code %u.\n",
                            vk, error);
            continue;
        }
        ObdiiTracePrint(kObdiiTraceInfo, u"Vendor name: %s\n", vendorName.GetData());
        const PString devicesKey = KeyPath(vendorKey.GetData(), u"Devices");
        error = m_registry.OpenKey(devicesKey);
        if (error != 0) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Cannot open HKEY_LOCAL_MACHINE\\\\Software\\\\PassThruSupport"
                            u"\\\\%s\\\\Devices key. Error code %u.\n",
                            vk, error);
            continue;
        }
        PString deviceKeyName;
        for (uint32_t d = 0; m_registry.EnumKey(devicesKey, d, deviceKeyName) == 0; ++d) {
            const PString deviceKey = KeyPath(devicesKey.GetData(), deviceKeyName);
            const char16_t *dk = deviceKeyName.GetData();
            error = m_registry.OpenKey(deviceKey);
            if (error != 0) {
                ObdiiTracePrint(kObdiiTraceError,
                                u"ERROR: Cannot open HKEY_LOCAL_MACHINE\\\\Software\\\\"
                                u"PassThruSupport\\\\%s\\\\Devices\\\\%s key. Error code %u.\n",
                                vk, dk, error);
                continue;
            }
            PString library, name, abiText;
            error = m_registry.QueryValue(deviceKey, u"FunctionLibrary", kLibraryPathChars, library);
            if (error != 0) {
                ObdiiTracePrint(kObdiiTraceError,
                                u"ERROR: Cannot query HKEY_LOCAL_MACHINE\\\\Software\\\\"
                                u"PassThruSupport\\\\%s\\\\Devices\\\\%s\\\\FunctionLibrary key. "
                                u"Error code %u.\n",
                                vk, dk, error);
                continue;
            }
            ObdiiTracePrint(kObdiiTraceInfo, u"Function library path: %s\n", library.GetData());
            error = m_registry.QueryValue(deviceKey, u"Name", kNameChars, name);
            if (error != 0) {
                ObdiiTracePrint(kObdiiTraceError,
                                u"ERROR: Cannot query HKEY_LOCAL_MACHINE\\\\Software\\\\"
                                u"PassThruSupport\\\\%s\\\\Devices\\\\%s\\\\Name key. Error code "
                                u"%u.\n",
                                vk, dk, error);
                continue;
            }
            ObdiiJ2534Abi abi = kObdiiJ2534AbiUint32;
            if (m_registry.QueryValue(deviceKey, u"Abi", kNameChars, abiText) == 0 &&
                !ParseJ2534Abi(abiText, abi)) {
                ObdiiTracePrint(kObdiiTraceError,
                                u"ERROR: Unknown Abi value '%s' of HKEY_LOCAL_MACHINE\\\\Software"
                                u"\\\\PassThruSupport\\\\%s\\\\Devices\\\\%s (use uint32 or "
                                u"ulong).\n",
                                abiText.GetData(), vk, dk);
                continue;
            }
            ObdiiTracePrint(kObdiiTraceError, u"Found SAE-J2534 device: %s - %s\n",
                            vendorName.GetData(), name.GetData());
            name.Append(u" (v02.02)");
            names.Add(name);
            paths.Add(library);
            versions.Add(kJ2534ApiVersion0202);
            abis.Add(abi);
        }
    }
}

bool ObdiiInterfaceJ2534::EnumJ2534DevicesAndLoadDllWin32()
{
    m_registry.Load();
    PArrayString names, paths;
    PArrayUint32 versions, abis;
    EnumJ2534Devices0404(names, paths, versions, abis);
    EnumJ2534Devices0202(names, paths, versions, abis);
    if (names.GetCount() == 0) {
        ObdiiTracePrint(kObdiiTraceError, u"Error: No J2534 devices found!\n");
        return false;
    }
    int choice = 0;
    if (names.GetCount() > 1) {
        ObdiiInstance *instance = GetInstance();
        choice = instance ? instance->GetCallbacks()->AskUserForStringSelection(
                                ObdiiTranslateString(u"Please select the J2534 device you would "
                                                     u"like to connect with:"),
                                ObdiiTranslateString(u"Select J2534 Device"), names)
                          : -1;
        if (choice < 0 || static_cast<uint32_t>(choice) >= names.GetCount()) {
            ObdiiTracePrint(kObdiiTraceError, u"Error: User cancelled the connection!\n");
            return false;
        }
    }
    const uint32_t index = static_cast<uint32_t>(choice);
    ObdiiTracePrint(kObdiiTraceError, u"Connecting using J2534 device: %s\n",
                    names.GetAt(index)->GetData());
    m_apiVersion = versions[index];
    m_calls.SetAbi(static_cast<ObdiiJ2534Abi>(abis[index]));
    m_deviceDescription = *names.GetAt(index);
    return LoadJ2534DllWin32(*paths.GetAt(index));
}

bool ObdiiInterfaceJ2534::SelectJ2534DeviceAndLoadDll(const PString &libraryPath)
{
    if (libraryPath.IsEmpty())
        return EnumJ2534DevicesAndLoadDllWin32();
    // A library named by the environment has no device entry to describe it: the default
    // binary interface.
    m_apiVersion = kJ2534ApiVersion0404;
    m_calls.SetAbi(kObdiiJ2534AbiUint32);
    return LoadJ2534DllWin32(libraryPath);
}

// --- Loading ---

bool ObdiiInterfaceJ2534::LoadEntryPoint(ObdiiJ2534Entry &entry, const char *name,
                                         const char16_t *missingText)
{
    void *address = m_library.GetSymbol(name);
    if (!address) {
        ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(missingText),
                        m_libraryPath.IsEmpty() ? u"" : m_libraryPath.GetData(),
                        m_library.GetLastErrorCode());
        return false;
    }
    entry = reinterpret_cast<ObdiiJ2534Entry>(address);
    return true;
}

#define J2534_MISSING(fn)                                                                          \
    u"ERROR: Cannot find " #fn " function in SAE-J2534 library: %s. Error code %u.\n"

bool ObdiiInterfaceJ2534::LoadJ2534DllWin32(const PString &libraryPath)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Loading SAE-J2534 library %s...\n", libraryPath.GetData());
    if (IsObdiiVerbosePrintEnabled())
        setenv("DTDLLDEBUG", "ENABLE", 1);
    if (!m_library.Load(libraryPath)) {
        ObdiiTracePrint(kObdiiTraceError,
                        ObdiiTranslateString(u"ERROR: Cannot load SAE-J2534 library: %s. Error "
                                             u"code %u.\n"),
                        libraryPath.GetData(), m_library.GetLastErrorCode());
        ObdiiTracePrint(kObdiiTraceError, u"Loader: %s\n", m_library.GetLastErrorText().GetData());
        return false;
    }
    // The path names the library in the missing-function traces; it is kept only once every
    // entry point is there.
    m_libraryPath = libraryPath;
    ObdiiJ2534EntryPoints &e = m_entryPoints;
    bool found;
    if (m_apiVersion == kJ2534ApiVersion0202) {
        e.open = nullptr;
        e.close = nullptr;
        found = LoadEntryPoint(e.connect0202, "PassThruConnect", J2534_MISSING(PassThruConnect)) &&
                LoadEntryPoint(e.setProgrammingVoltage0202, "PassThruSetProgrammingVoltage",
                               J2534_MISSING(PassThruSetProgrammingVoltage)) &&
                LoadEntryPoint(e.readVersion0202, "PassThruReadVersion",
                               J2534_MISSING(PassThruReadVersion));
    } else {
        found = LoadEntryPoint(e.open, "PassThruOpen", J2534_MISSING(PassThruOpen)) &&
                LoadEntryPoint(e.close, "PassThruClose", J2534_MISSING(PassThruClose)) &&
                LoadEntryPoint(e.connect0404, "PassThruConnect", J2534_MISSING(PassThruConnect)) &&
                LoadEntryPoint(e.setProgrammingVoltage0404, "PassThruSetProgrammingVoltage",
                               J2534_MISSING(PassThruSetProgrammingVoltage)) &&
                LoadEntryPoint(e.readVersion0404, "PassThruReadVersion",
                               J2534_MISSING(PassThruReadVersion));
    }
    found = found &&
            LoadEntryPoint(e.disconnect, "PassThruDisconnect", J2534_MISSING(PassThruDisconnect)) &&
            LoadEntryPoint(e.readMsgs, "PassThruReadMsgs", J2534_MISSING(PassThruReadMsgs)) &&
            LoadEntryPoint(e.writeMsgs, "PassThruWriteMsgs", J2534_MISSING(PassThruWriteMsgs)) &&
            LoadEntryPoint(e.startPeriodicMsg, "PassThruStartPeriodicMsg",
                           J2534_MISSING(PassThruStartPeriodicMsg)) &&
            LoadEntryPoint(e.stopPeriodicMsg, "PassThruStopPeriodicMsg",
                           J2534_MISSING(PassThruStopPeriodicMsg)) &&
            LoadEntryPoint(e.startMsgFilter, "PassThruStartMsgFilter",
                           J2534_MISSING(PassThruStartMsgFilter)) &&
            LoadEntryPoint(e.stopMsgFilter, "PassThruStopMsgFilter",
                           J2534_MISSING(PassThruStopMsgFilter)) &&
            LoadEntryPoint(e.getLastError, "PassThruGetLastError",
                           J2534_MISSING(PassThruGetLastError)) &&
            LoadEntryPoint(e.ioctl, "PassThruIoctl", J2534_MISSING(PassThruIoctl));
    if (!found) {
        // The library stays loaded until the state is reset; no call may go through a partial set.
        m_entryPoints = ObdiiJ2534EntryPoints();
        m_libraryPath.Empty();
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"SAE-J2534 library %s loaded successfully! (Abi %s)\n",
                    libraryPath.GetData(), GetJ2534AbiName(m_calls.GetAbi()));
    return true;
}

// --- Device calls ---

bool ObdiiInterfaceJ2534::CallSucceeded(int32_t result, const char16_t *failedText, uint32_t level)
{
    if (result == J2534::kStatusNoError)
        return true;
    ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", failedText);
    TraceJ2534Error(level, result);
    return false;
}

bool ObdiiInterfaceJ2534::OpenJ2534Device()
{
    if (m_apiVersion == kJ2534ApiVersion0202)
        return true;
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruOpen()\n");
    uint32_t deviceId = 0;
    int32_t result = m_calls.Open(deviceId);
    if (result != J2534::kStatusNoError) {
        ObdiiTracePrint(kObdiiTraceDriver, u"PassThruOpen() failed!\n");
        ObdiiTracePrint(kObdiiTraceError, u"%s\n", ObdiiTranslateString(u"Open failed!"));
        TraceJ2534Error(kObdiiTraceError, result);
        return false;
    }
    m_deviceId = deviceId;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruOpen() successful! DeviceID = %u\n", m_deviceId);
    return true;
}

bool ObdiiInterfaceJ2534::CloseJ2534Device()
{
    if (m_apiVersion == kJ2534ApiVersion0202)
        return true;
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruClose() DeviceID = %u\n", m_deviceId);
    int32_t result = m_calls.Close(m_deviceId);
    if (result != J2534::kStatusNoError) {
        ObdiiTracePrint(kObdiiTraceDriver, u"PassThruClose() failed!\n");
        ObdiiTracePrint(kObdiiTraceError, u"%s\n", ObdiiTranslateString(u"Close failed!"));
        TraceJ2534Error(kObdiiTraceError, result);
        return false;
    }
    m_deviceId = 0;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruClose() successful!\n");
    return true;
}

bool ObdiiInterfaceJ2534::ReadVersionStrings(char *firmware, char *library, char *api,
                                             int32_t &result)
{
    if (m_apiVersion == kJ2534ApiVersion0202) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Calling ReadJ2534Version()\n");
        result = m_calls.ReadVersion0202(firmware, library, api);
    } else if (m_apiVersion == kJ2534ApiVersion0404) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruReadVersion() DeviceID = %u\n",
                        m_deviceId);
        result = m_calls.ReadVersion0404(m_deviceId, firmware, library, api);
    } else {
        result = kObdiiJ2534NoEntry;
        return false;
    }
    return result == J2534::kStatusNoError;
}

bool ObdiiInterfaceJ2534::ReadJ2534Version()
{
    char firmware[J2534::kVersionTextSize] = {};
    char library[J2534::kVersionTextSize] = {};
    char api[J2534::kVersionTextSize] = {};
    int32_t result = 0;
    if (!ReadVersionStrings(firmware, library, api, result)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ReadJ2534Version() failed!\n");
        ObdiiTracePrint(kObdiiTraceError, u"%s\n", ObdiiTranslateString(u"Failed to read version!"));
        TraceJ2534Error(kObdiiTraceError, result);
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"ReadJ2534Version() successful!\n");
    ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(u"SAE-J2534 Device Firmare Version: %s\n"),
                    FromNarrow(firmware).GetData());
    ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(u"SAE-J2534 Device DLL Version: %s\n"),
                    FromNarrow(library).GetData());
    ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(u"SAE-J2534 Device API Version: %s\n"),
                    FromNarrow(api).GetData());
    return true;
}

bool ObdiiInterfaceJ2534::IoctlJ2534(uint32_t id, uint32_t ioctlId, void *input, void *output)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruIoctl(%u, %u, 0x%08llx, 0x%08llx)\n", id,
                    ioctlId, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(input)),
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(output)));
    int32_t result = m_calls.Ioctl(id, ioctlId, input, output);
    if (!CallSucceeded(result, u"PassThruIoctl() failed!", kObdiiTraceDriver))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruIoctl() successful!\n");
    return true;
}

bool ObdiiInterfaceJ2534::IoctlJ2534WordBlock(uint32_t id, uint32_t ioctlId, uint32_t *words,
                                              uint32_t count, uint32_t outputIndex)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruIoctl(%u, %u, block of %u words, word %u)\n",
                    id, ioctlId, count, outputIndex);
    int32_t result = m_calls.IoctlWordBlock(id, ioctlId, words, count, outputIndex);
    if (!CallSucceeded(result, u"PassThruIoctl() failed!", kObdiiTraceDriver))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruIoctl() successful!\n");
    return true;
}

bool ObdiiInterfaceJ2534::IoctlJ2534ReadWord(uint32_t id, uint32_t ioctlId, uint32_t &value)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruIoctl(%u, %u, NULL, one word)\n", id,
                    ioctlId);
    int32_t result = m_calls.IoctlReadWord(id, ioctlId, value);
    if (!CallSucceeded(result, u"PassThruIoctl() failed!", kObdiiTraceDriver))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruIoctl() successful!\n");
    return true;
}

ObdiiStatus ObdiiInterfaceJ2534::AuxInputIoctl(ObdiiInterface *interface, bool onDevice,
                                               uint32_t ioctlId, uint32_t *words, uint32_t count,
                                               uint32_t outputIndex)
{
    auto *j2534 = dynamic_cast<ObdiiInterfaceJ2534 *>(interface);
    if (!j2534 || !words || count == 0)
        return kStatusInterfaceNotSupported;
    if (!j2534->IsJ2534LibraryLoaded())
        return kStatusInterfaceCommFailure;
    if (onDevice) {
        if (outputIndex >= count)
            return kStatusInvalidState;
        return j2534->IoctlJ2534WordBlock(j2534->GetJ2534DeviceId(), ioctlId, words, count,
                                          outputIndex)
                   ? kStatusSuccess
                   : kStatusInterfaceCommFailure;
    }
    uint32_t value = 0;
    if (!j2534->IoctlJ2534ReadWord(0, ioctlId, value))
        return kStatusInterfaceCommFailure;
    words[0] = value;
    return kStatusSuccess;
}

void ObdiiInterfaceJ2534::TraceJ2534Error(uint32_t level, int32_t code)
{
    ObdiiTracePrint(level, u"Error code: %d\n", code);
    if (code == J2534::kErrFailed) {
        char text[J2534::kLastErrorTextSize] = {};
        m_calls.GetLastError(text);
        ObdiiTracePrint(level, u"Description: %s\n", FromNarrow(text).GetData());
        return;
    }
    ObdiiTracePrint(level, u"Description: %s\n", GetJ2534ErrorText(code).GetData());
}

PString ObdiiInterfaceJ2534::GetJ2534ErrorText(int32_t code)
{
    static const char16_t *const kTexts[] = {
        u"Function call successful.",
        u"Device cannot support requested functionality mandated in SAE-J2534. Device is not "
        u"fully SAE-J2534 compliant.",
        u"Invalid ChannelID value.",
        u"Invalid ProtocolID value, unsupported ProtocolID, or there is a resource conflict (i.e. "
        u"trying to connect to multiple protocols that are mutually exclusive such as J1850PWM "
        u"and J1850VPW, or CAN and SCI A, etc.).",
        u"NULL pointer supplied where a valid pointer is required.",
        u"Invalid value for Ioctl parameter.",
        u"Invalid flag values.",
        u"Undefined error, use PassThruGetLastError for text description.",
        u"Unable to communicate with the device.",
        u"Timeout.\nPassThruReadMsg: No message available to read or could not read the "
        u"specified number of messages. The actual number of messages read is placed in "
        u"<NumMsgs>.\nPassThruWriteMsg: Device could not write the specified number of messages. "
        u"The actual number of messages sent on the vehicle network is placed in <NumMsgs>.",
        u"Invalid message structure pointed to by pMsg.",
        u"Invalid TimeInterval value.",
        u"Exceeded maximum number of message IDs or allocated space.",
        u"Invalid MsgID value.",
        u"Device is currently open.",
        u"Invalid IoctlID value.",
        u"Protocol message buffer empty, no messages available to read.",
        u"Protocol message buffer full. All the messages specified may not have been transmitted.",
        u"Indicates a buffer overflow occured and messages were lost.",
        u"Invalid pin number, pin number already in use, or voltage already applied to a "
        u"different pin.",
        u"Channel number is currently connected.",
        u"Protocol type in the message does not match the protocol associated with Channel ID.",
        u"Invalid Filter ID value.",
        u"No flow control filter set or matched (for protocolID ISO15765 only).",
        u"A CAN ID in pPatternMsg or pFlowControlMsg matches either ID in an existing "
        u"FLOW_CONTROL_FILTER.",
        u"The desired baud rate cannot be achieved within the tolerance specified in SAE-J2534 "
        u"Section 6.5.",
        u"Device ID invalid.",
    };
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(kTexts) / sizeof(kTexts[0]));
    if (code < 0 || code >= kCount)
        return PString(ObdiiTranslateString(u"Unknown return value status code."));
    return PString(ObdiiTranslateString(kTexts[code]));
}

const char16_t *ObdiiInterfaceJ2534::GetJ2534ProtocolName(uint32_t protocolId)
{
    static const char16_t *const kStandard[] = {
        u"J1850VPW",     u"J1850PWM",    u"ISO9141",      u"ISO14230",    u"CAN",
        u"ISO15765",     u"SCI_A_ENGINE", u"SCI_A_TRANS", u"SCI_B_ENGINE", u"SCI_B_TRANS",
    };
    static const char16_t *const kPinSwitched[] = {
        u"J1850VPW_PS", u"J1850PWM_PS", u"ISO9141_PS",     u"ISO14230_PS", u"CAN_PS",
        u"ISO15765_PS", u"J2610_PS",    u"SW_ISO15765_PS", u"SW_CAN_PS",   u"GM_UART_PS",
    };
    if (protocolId >= 1 && protocolId <= 10)
        return kStandard[protocolId - 1];
    if (protocolId >= 0x8000 && protocolId <= 0x8009)
        return kPinSwitched[protocolId - 0x8000];
    return u"UNKNOWN";
}
