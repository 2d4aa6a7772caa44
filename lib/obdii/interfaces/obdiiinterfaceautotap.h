#pragma once
// The AutoTap (VIA LDV) serial interface: LDV messages (start byte, command part, data part and
// a sum) over RS-232. The driver finds the device by port and bit rate, reads its identity,
// reboots it so that it finds the vehicle's bus, asks which protocol it found and raises the
// link to 115200 bit/s; close sends it back to 19200 bit/s.
#include <cstdint>

#include "base/core/parray.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiicanframehelper.h"

class ObdiiInterfaceAutotap : public ObdiiInterface
{
public:
    static constexpr uint8_t kStartOfFrame = 0x01;
    static constexpr uint16_t kDivisor19200 = 12;
    static constexpr uint16_t kDivisor115200 = 2;
    static constexpr uint32_t kAutodetectTimeoutMs = 40000;

    ObdiiInterfaceAutotap(const char16_t *name, PDataPort *port);
    explicit ObdiiInterfaceAutotap(const char16_t *name);
    ~ObdiiInterfaceAutotap() override;

    ObdiiStatus OpenConnection(uint32_t protocol) override { return AutotapOpenConnection(protocol); }
    ObdiiStatus CloseConnection() override { return AutotapCloseConnection(); }
    uint32_t GetActiveProtocol() override { return m_activeProtocol; }
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override { return AutotapSendMessage(message); }
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override
    {
        return AutotapReceiveMessage(timeoutMs);
    }

    ObdiiStatus AutotapOpenConnection(uint32_t protocol);
    ObdiiStatus AutotapCloseConnection();
    bool AutotapSendMessage(const ObdiiMessage &message);
    bool AutotapReceiveMessage(uint32_t timeoutMs);

    bool SendLDVMessage(const PArrayUint8 &commandPart, const PArrayUint8 &dataPart);
    bool AutotapReceiveLDVMessage(PArrayUint8 &commandPart, PArrayUint8 &dataPart, uint32_t timeoutMs);
    bool ReceiveLDVMessageResponse(uint8_t command, PArrayUint8 &commandPart, PArrayUint8 &dataPart,
                                   uint32_t timeoutMs);
    bool RequestFirmwareVersion();
    bool RequestFirmwareDate();
    bool RequestLDVModelNumber();
    bool RequestCurrentProtocol();
    bool RequestVIASerialNumber();
    bool ReadBaudRateDivisor(uint16_t divisor);
    bool GetInterfaceSupportedByVehicle();
    bool RebootLDV();
    bool RebootLDVExtended(uint8_t mode);
    bool SetCanPciByteRemoval(bool keep);
    bool IsInterfaceConnected();
    bool DetectBaudRate();
    ObdiiStatus SearchForInterface();
    ObdiiStatus EstablishConnection(uint32_t protocol);
    uint32_t AutotapInitializeInterface();
    uint32_t ProcessReceivedDataBytesIso15765(const PArrayUint8 &dataPart, uint32_t headerCount);

    static uint32_t MapProtocolCode(uint8_t code, uint32_t current);
    static uint8_t Checksum(const uint8_t *bytes, uint32_t count);

    uint8_t GetFirmwareMajor() const { return m_firmwareMajor; }
    uint16_t GetFirmwareMinor() const { return m_firmwareMinor; }
    const PString &GetModelNumber() const { return m_modelNumber; }
    const PString &GetSerialNumber() const { return m_serialNumber; }
    uint32_t GetCurrentProtocol() const { return m_currentProtocol; }

private:
    void ResetMembers();
    void ReportConnectionStatus(uint32_t value);
    bool Command(uint8_t command, const uint8_t *arguments, uint32_t argumentCount,
                 uint32_t timeoutMs, PArrayUint8 &reply);
    bool SetPortRate(uint32_t baud);
    void TraceMessage(const char16_t *title, const PArrayUint8 &bytes) const;

    uint32_t m_activeProtocol = 0;
    uint8_t m_firmwareMajor = 0;
    uint16_t m_firmwareMinor = 0;
    uint8_t m_firmwareDate[3] = {0, 0, 0};
    PString m_modelNumber;
    PString m_serialNumber;
    uint8_t m_vehicleInterface = 0;
    uint32_t m_currentProtocol = 0;
    ObdiiCanFrameHelper m_canFrames;
};
