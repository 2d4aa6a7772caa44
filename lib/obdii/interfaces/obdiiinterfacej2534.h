#pragma once
// The vehicle interface for SAE J2534 pass-through devices (type 4, "J2534"). The device maker's
// library is found in the pass-through device list (ObdiiJ2534Registry), loaded from its absolute
// path, and called through the standard's entry points, in the 04.04 form (device open and close,
// a device id) or the older 02.02 form (neither). Every call goes through ObdiiJ2534Calls, which
// speaks the library's binary interface (obdiij2534abi.h).
//
// The code is split by concern: obdiiinterfacej2534.cpp loading, discovery and the device calls;
// obdiiinterfacej2534connect.cpp the connection and link set-up; obdiiinterfacej2534exchange.cpp
// the message filters and the message exchange.
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/psharedlibrary.h"
#include "base/text/pstring.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/interfaces/obdiij2534abi.h"
#include "obdii/interfaces/obdiij2534registry.h"

// API versions.
constexpr uint32_t kJ2534ApiVersion0202 = 0x0202;
constexpr uint32_t kJ2534ApiVersion0404 = 0x0404;
// Records read at once by the receive path.
constexpr uint32_t kJ2534ReceiveBatch = 10;

class ObdiiInterfaceJ2534 : public ObdiiInterface
{
public:
    explicit ObdiiInterfaceJ2534(const char16_t *name);
    ~ObdiiInterfaceJ2534() override;

    // --- Virtual operations ---
    ObdiiStatus OpenConnection(uint32_t protocol) override;
    ObdiiStatus CloseConnection() override;
    uint32_t GetActiveProtocol() override;
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    ObdiiStatus ReadBatteryVoltage(double &volts) override;
    ObdiiStatus AddPassMixedModeFilter(uint32_t pattern, uint32_t mask) override;
    ObdiiStatus AddFlowControlFilter(uint32_t first, uint32_t second) override;
    ObdiiStatus AddFlowControlExtendedAddressFilter(uint64_t pattern, uint64_t flowControl) override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override;
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override;

    // --- Library state, discovery and loading ---
    void ResetJ2534State();
    // Append the devices of each kind found in the device list: display name, library path, API
    // version and binary interface.
    void EnumJ2534Devices0404(PArrayString &names, PArrayString &paths, PArrayUint32 &versions,
                              PArrayUint32 &abis);
    void EnumJ2534Devices0202(PArrayString &names, PArrayString &paths, PArrayUint32 &versions,
                              PArrayUint32 &abis);
    bool EnumJ2534DevicesAndLoadDllWin32();
    bool SelectJ2534DeviceAndLoadDll(const PString &libraryPath);
    bool LoadJ2534DllWin32(const PString &libraryPath);
    bool UnloadJ2534DllWin32();
    uint32_t GetJ2534Version() const { return m_apiVersion; }
    ObdiiJ2534Abi GetJ2534Abi() const { return m_calls.GetAbi(); }
    const PString &GetJ2534LibraryPath() const { return m_libraryPath; }
    bool IsJ2534LibraryLoaded() const { return m_library.IsLoaded(); }

    // --- Device calls ---
    bool OpenJ2534Device();
    bool CloseJ2534Device();
    bool ReadJ2534Version();
    // PassThruIoctl with the pointers unchanged; the blocks must be laid out for the library's
    // word (GetJ2534Abi). The vendor readings use the two helpers below instead.
    bool IoctlJ2534(uint32_t id, uint32_t ioctlId, void *input, void *output);
    // A vendor I/O control whose input is a block of count words and whose output starts at word
    // outputIndex of it, converted to and from the library's word.
    bool IoctlJ2534WordBlock(uint32_t id, uint32_t ioctlId, uint32_t *words, uint32_t count,
                             uint32_t outputIndex);
    // A vendor I/O control with no input and one output word.
    bool IoctlJ2534ReadWord(uint32_t id, uint32_t ioctlId, uint32_t &value);
    uint32_t GetJ2534DeviceId() const { return m_deviceId; }
    // The aux-input parameters' I/O control (ObdiiJ2534InputIoctl): a TempDAQ block on the open
    // device or an EEPod word with id 0, through the helpers above. Refuses an interface that is
    // not this driver, a missing block and a block too short for its output word.
    static ObdiiStatus AuxInputIoctl(ObdiiInterface *interface, bool onDevice, uint32_t ioctlId,
                                     uint32_t *words, uint32_t count, uint32_t outputIndex);
    uint32_t GetJ2534ChannelId() const { return m_channelId; }
    static PString GetJ2534ErrorText(int32_t code);
    void TraceJ2534Error(uint32_t level, int32_t code);
    static const char16_t *GetJ2534ProtocolName(uint32_t protocolId);

    // --- Connection and link set-up ---
    ObdiiStatus TryToConnectWithObdiiProtocol(uint32_t protocol);
    bool TryToConnectOnProtocol(uint32_t protocol);
    bool ConnectJ2534Device(uint32_t protocolId, uint32_t flags, uint32_t baudRate, uint32_t pins);
    bool DisconnectJ2534Device();
    bool BuildCANObdiiEcuTable(uint32_t flags, uint32_t baudRate, uint32_t pins);
    bool DoProtocolSpecificInit(uint32_t protocolId, uint32_t protocol);
    bool DoJ1850PWMInit(uint32_t protocolId);
    bool DoSubaruSSMInit(uint32_t protocolId);
    bool SendJ2534Mode01Pid00Msg(uint32_t protocolId, uint32_t protocol);
    bool GetMode01Pid00Msg(ObdiiPassThruMsg &message, uint32_t protocolId);
    bool IsValidMode01Pid00MsgReply(const ObdiiPassThruMsg &message, uint32_t protocolId);
    bool IoctlJ2534FiveBaudInit(uint32_t protocolId, uint32_t protocol);
    bool IoctlJ2534FastInit(uint32_t protocolId);
    bool IoctlJ2534ReadVBatt(double *volts);
    bool IoctlJ2534ClearTxBuffer();
    bool IoctlJ2534ClearRxBuffer();
    bool IoctlJ2534ClearMsgFilters();
    bool IoctlJ2534SetConfig_NodeAddress(uint32_t value);
    bool IoctlJ2534SetConfig_P1_MAX(uint32_t value);
    bool IoctlJ2534SetConfig_P3_MIN(uint32_t value);
    bool IoctlJ2534SetConfig_P4_MIN(uint32_t value);
    bool IoctlJ2534SetConfigJ1962Pins(uint32_t pins);
    bool IoctlJ2534SetConfigCanMixedFormat(uint32_t value);
    bool IoctlJ2534AddToFunctMsgLookupTable(uint32_t address);
    bool ConfigureTempDAQ();
    const PArrayUint32 &GetCanEcuTable() const { return m_canEcuTable; }
    uint32_t GetConnectedJ2534Protocol() const { return m_connectedProtocol; }
    uint32_t GetCanMixedFormat() const { return m_canMixedFormat; }

    static uint32_t GetJ2534ProtocolId(uint32_t protocol);
    static uint32_t GetJ2534ConnectFlags(uint32_t protocol);
    static uint32_t GetJ2534BaudRate(uint32_t protocol);
    static uint32_t GetJ2534ProtocolPins(uint32_t protocol);
    static bool IsJ2534SupportedProtocol(uint32_t protocol);

    // --- Filters and exchange ---
    bool StartJ2534MsgFilter(uint32_t filterType, const ObdiiPassThruMsg &mask,
                             const ObdiiPassThruMsg &pattern, const ObdiiPassThruMsg *flowControl,
                             uint32_t &filterId, bool mixedMode, bool extendedAddress);
    bool StopJ2534MsgFilter(uint32_t filterId);
    bool ApplyJ2534MessageFilters(uint32_t protocolId);
    bool ReapplyJ2534MessageFilters(uint32_t protocolId);
    bool WriteJ2534Msg(const ObdiiPassThruMsg &message, uint32_t timeoutMs);
    bool ReadJ2534Msg(ObdiiPassThruMsg &message, uint32_t timeoutMs, bool returnIndications);
    bool ReadMultipleJ2534Msgs(ObdiiPassThruMsg *messages, uint32_t &count, uint32_t timeoutMs,
                               bool returnIndications);
    static bool IsJ2534Indication(const ObdiiPassThruMsg &message);
    void DumpPassThruMsg(const ObdiiPassThruMsg *message);
    static uint32_t GetJ2534RawCanProtocolId(uint32_t protocolId);

    const PArrayUint32 &GetFlowControlPatterns() const { return m_flowControlPatterns; }
    const PArrayUint32 &GetFlowControlIds() const { return m_flowControlIds; }
    const PArrayInt64 &GetExtendedAddressPatterns() const { return m_extendedPatterns; }
    const PArrayInt64 &GetExtendedAddressFlowControlIds() const { return m_extendedFlowControlIds; }
    const PArrayUint32 &GetMixedModePatterns() const { return m_mixedModePatterns; }

private:
    // One API call's argument, success and failure traces around a result.
    bool CallSucceeded(int32_t result, const char16_t *failedText, uint32_t level);
    bool LoadEntryPoint(ObdiiJ2534Entry &entry, const char *name, const char16_t *missingText);
    bool IoctlSetConfig(uint32_t parameter, uint32_t value);
    bool IsIso15765Channel() const;
    uint32_t GetChannelTxFlags(uint32_t protocolId) const;
    bool StartPassFilter(uint32_t protocolId, uint32_t txFlags, uint32_t size, const uint8_t *mask,
                         const uint8_t *pattern, bool mixedMode);
    bool ApplyPredefinedFilters(uint32_t protocolId, bool reapply);
    bool ApplyCanResponderFilters(uint32_t protocolId);
    void RecordFilter(uint32_t filterType, const ObdiiPassThruMsg &mask,
                      const ObdiiPassThruMsg &pattern, const ObdiiPassThruMsg *flowControl,
                      bool mixedMode, bool extendedAddress);
    bool StartFlowControlFilter(uint32_t protocolId, uint32_t first, uint32_t second);
    bool StartExtendedAddressFilter(uint32_t protocolId, uint64_t pattern, uint64_t flowControl);
    bool HasFlowControlFor(const ObdiiMessage &message) const;
    // Drops records the library cannot have meant: DataSize beyond the record.
    void DropInvalidRecords(ObdiiPassThruMsg *messages, uint32_t &count);
    bool ConvertReceivedRecord(const ObdiiPassThruMsg &record, uint32_t headerLength);
    bool ReadVersionStrings(char *firmware, char *library, char *api, int32_t &result);
    bool ClearBuffers();
    void ForgetConnection();
    bool LinkProofWait(uint32_t protocolId);

    // The 17 entry points, null while no library is loaded.
    ObdiiJ2534EntryPoints m_entryPoints;
    PString m_libraryPath;
    PString m_deviceDescription;
    PSharedLibrary m_library;
    uint32_t m_apiVersion = 0;
    uint32_t m_deviceId = 0;
    uint32_t m_channelId = 0;
    uint32_t m_connectedProtocol = 0;
    uint32_t m_connectFlags = 0;
    uint32_t m_baudRate = 0;
    uint32_t m_canMixedFormat = 0;
    PArrayUint32 m_canEcuTable;
    uint32_t m_activeProtocol = 0;
    PArrayUint32 m_flowControlPatterns;
    PArrayUint32 m_flowControlIds;
    PArrayInt64 m_extendedPatterns;
    PArrayInt64 m_extendedFlowControlIds;
    PArrayUint32 m_mixedModePatterns;
    PArrayUint32 m_mixedModeMasks;
    // The calls in the loaded library's binary interface, and the device list they came from.
    ObdiiJ2534Calls m_calls;
    ObdiiJ2534Registry m_registry;
};
