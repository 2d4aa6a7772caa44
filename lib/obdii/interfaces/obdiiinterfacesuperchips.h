#pragma once
// The Superchips "Vivid Linq" device. It passes no OBD-II messages: it runs functions of its own
// (vehicle information, trouble codes, supported parameters, data acquisition, reboot) on request
// and talks in Linq messages, every one acknowledged; it also sends texts, prompts that need an
// answer from the user and errors. The message protocol is in obdiiinterfacesuperchipslinq.cpp,
// the device functions and the acquisition stream in obdiiinterfacesuperchipsdaq.cpp.
#include <cstdint>
#include <map>
#include <vector>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "obdii/interfaces/linqmessage.h"
#include "obdii/interfaces/obdiiinterface.h"

class ObdiiPid;
class PXmlPugiXml;

class ObdiiInterfaceSuperchips : public ObdiiInterface
{
public:
    static constexpr uint16_t kDefaultLocalPort = 35000;
    static constexpr uint32_t kDaqFrameSize = 16;
    // An XML transfer never holds more than this, whatever its set-up announces.
    static constexpr uint32_t kMaxXmlBytes = 1024 * 1024;
    static constexpr uint32_t kFatalErrorEnum = 529;

    ObdiiInterfaceSuperchips(const char16_t *name, PDataPort *port);
    explicit ObdiiInterfaceSuperchips(const char16_t *name);
    ~ObdiiInterfaceSuperchips() override;

    // ---- the core's operations
    ObdiiStatus OpenConnection(uint32_t protocol) override;
    ObdiiStatus CloseConnection() override;
    uint32_t GetActiveProtocol() override;
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    bool SupportsStandardObdiiMessaging() override;
    ObdiiStatus AddPassFilter(uint32_t first, uint32_t second) override;
    ObdiiStatus AddPassMixedModeFilter(uint32_t first, uint32_t second) override;
    ObdiiStatus AddFlowControlFilter(uint32_t responseId, uint32_t requestId) override;
    // Up to three attempts of a reboot followed by the vehicle-information function.
    ObdiiStatus ReadVehicleInformation(VehicleModuleInfo *out) override;
    ObdiiStatus RequestSupportedPids() override;
    ObdiiStatus StartDeviceLogging(const PArrayString &uniqueIds) override;
    ObdiiStatus StopDeviceLogging() override;
    void DeviceLoggingWorker() override;
    ObdiiStatus ReadVehicleDtcs(ObdiiDtcList *out) override;
    ObdiiStatus ValidatePids() override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override;
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override;

    // ---- Linq messages
    bool SendLinqMessage(uint8_t type, uint16_t value1, uint16_t value2, const uint8_t *payload,
                         uint16_t payloadLength, bool flushFirst);
    bool ReadLinqMessageWithTimeout(bool automaticProcessing, uint32_t timeoutMs);
    bool WaitForSpecificMessage(bool automaticProcessing, uint8_t type, uint16_t value1,
                                uint16_t value2, bool checkValue1, uint32_t timeoutMs);
    void DumpLinqMessage(const LinqMessage &message, uint32_t level) const;
    PString DescribeLinqMessage(const LinqMessage &message) const;
    static const char16_t *GetLinqMessageTypeName(const LinqMessage &message);
    static const char16_t *GetLinqMessageValue1Name(const LinqMessage &message);
    static const char16_t *GetLinqMessageValue2Name(const LinqMessage &message);
    static PString LookupMessageEnum(uint32_t value, const PArrayUint8 &payload, bool trace);
    static bool LookupPromptEnum(uint16_t kind, PArrayString &buttons, PArrayUint16 &answers);
    static bool DoesErrorRequireDeviceReset(const LinqMessage &message);
    ObdiiStatus MapLastErrorMessageEnumToStatusCode() const;
    bool ProcessLastReadLinqMessage();

    // ---- device functions
    bool ReturnToMainLoop(uint32_t timeoutMs);
    bool DAQStart(uint32_t timeoutMs);
    bool DAQStop(uint32_t timeoutMs);
    bool DAQRequestAvailablePids(PArrayUint32 *masks, uint32_t timeoutMs);
    bool DAQConfigure(const PArrayUint8 &modes, const PArrayUint32 &numbers,
                      const PArrayUint8 &lengths, const PArrayUint16 &rates, uint32_t timeoutMs);
    bool ReadVehicleInformation(PString *vin, uint32_t timeoutMs);
    bool ReadDongleStatusVehicleStatus(uint32_t timeoutMs);
    bool RebootDongle(uint32_t timeoutMs);
    bool ReadVehicleDtcs(PArrayString *codes, uint32_t timeoutMs);
    bool ReadXmlFile(PXmlPugiXml &document, uint16_t functionCommand, uint32_t timeoutMs);
    bool DAQWorker(bool force, uint32_t timeoutMs);
    bool DAQWorkerProcessData();
    // Bytes for the acquisition buffer, as DAQWorker appends what the port delivers.
    void AppendAcquisitionBytes(const uint8_t *bytes, uint32_t count);

    // ---- connection
    bool IsInterfaceConnected();
    ObdiiStatus DetectInterface();
    ObdiiStatus SearchForInterface();
    ObdiiStatus EstablishConnection(uint32_t protocol);

    // The loopback TCP port the search tries besides the serial ports (a setting: tests aim it at
    // their simulated device); 0 restores the device's own port.
    static void SetLocalLinqPort(uint16_t port);
    static uint16_t GetLocalLinqPort();

    const LinqMessage &GetLastMessage() const { return m_lastMessage; }
    uint16_t GetMessageIndex() const { return m_messageIndex; }
    uint32_t GetLastErrorMessageEnum() const { return m_LastErrorMessageEnum; }
    bool IsDataAcquisitionRunning() const { return m_daqRunning; }
    const PArrayUint16 &GetConfiguredRates() const { return m_configuredRates; }
    const PArrayUint32 &GetConfiguredNumbers() const { return m_configuredNumbers; }

private:
    void ResetState();
    void ReportConnectionStatus(uint32_t value);
    bool ReadMessageBytes(uint32_t timeoutMs);
    bool ProcessStatus();
    bool ProcessMessage();
    bool ProcessPromptOrError(bool error);
    // The common start of a device function: the banner, the function message and its
    // acknowledgement within what is left of the time-out.
    bool StartFunction(const char16_t *name, uint16_t command, uint16_t subFunction,
                       const uint8_t *payload, uint16_t payloadLength, uint32_t timeoutMs,
                       uint32_t startMs);
    void WaitForCompletion(const char16_t *name, uint16_t command, uint32_t timeoutMs,
                           uint32_t startMs);
    uint32_t TimeLeft(uint32_t timeoutMs, uint32_t startMs) const;
    uint32_t NowMs() const;
    static uint64_t PidKey(uint8_t mode, uint32_t number);

    uint16_t m_messageIndex = 1;
    uint32_t m_reconnectFailures = 0;
    LinqMessage m_lastMessage;
    PArrayUint8 m_checkBuffer;
    PArrayUint8 m_sendBuffer;
    int64_t m_lastPromptTime = 0;
    uint16_t m_lastPromptKind = 0;
    uint16_t m_lastPromptMessage = 0;
    uint16_t m_lastPromptAnswer = 0;
    uint32_t m_LastErrorMessageEnum = 0xFFFFFFFF;
    bool m_daqRunning = false;
    PArrayUint8 m_daqBuffer;
    PArrayUint8 m_configuredModes;
    PArrayUint32 m_configuredNumbers;
    PArrayUint8 m_configuredLengths;
    PArrayUint16 m_configuredRates;
    // (mode, parameter number) -> the parameters that value feeds; not owning.
    std::map<uint64_t, std::vector<ObdiiPid *>> m_pidMap;
};
