#pragma once
// The goLINK adapter (shown to the user as "GoPoint"): the adapter finds the vehicle's bus
// itself; the driver asks which bus it found, sends functional OBD-II requests as short payloads
// and rebuilds messages from the responder byte and data bytes it gets back. Payloads travel in
// $7F-delimited, escaped packets with a one-byte sum, at 57600 bit/s on a serial port.
#include <cstdint>

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiicanframehelper.h"

class ObdiiInterfaceGolink : public ObdiiInterface
{
public:
    static constexpr uint8_t kDelimiter = 0x7F;
    static constexpr uint8_t kEscape = 0x7D;
    static constexpr uint32_t kMaxRequestDataBytes = 8;
    // The bus code of an adapter still searching.
    static constexpr uint8_t kBusNone = 9;

    ObdiiInterfaceGolink(const char16_t *name, PDataPort *port);
    explicit ObdiiInterfaceGolink(const char16_t *name);
    ~ObdiiInterfaceGolink() override;

    ObdiiStatus OpenConnection(uint32_t protocol) override;
    ObdiiStatus CloseConnection() override;
    uint32_t GetActiveProtocol() override { return m_activeProtocol; }
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    ObdiiStatus AddPassFilter(uint32_t first, uint32_t second) override;
    ObdiiStatus AddPassMixedModeFilter(uint32_t first, uint32_t second) override;
    ObdiiStatus AddFlowControlFilter(uint32_t responseId, uint32_t requestId) override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override;
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override;

    // One packet's payload placed at the start of buffer; its length, 0 on time-out or a corrupt
    // packet.
    uint32_t ReadGolinkFrameWithTimeout(uint8_t *buffer, uint32_t bufferSize, uint32_t timeoutMs);
    bool WriteGolinkFrame(const uint8_t *payload, uint8_t length, bool flushFirst);
    bool RequestVehicleBusType(uint8_t *busType, uint32_t timeoutMs);
    bool RequestDeviceModelNumber(uint16_t *modelNumber, uint32_t timeoutMs);
    bool IsInterfaceConnected();
    ObdiiStatus DetectInterface();
    ObdiiStatus SearchForInterface();
    ObdiiStatus EstablishConnection(uint32_t protocol);
    ObdiiStatus TryToConnectWithObdiiProtocol(uint32_t protocol);
    bool TryToConnectOnProtocol(uint32_t protocol);
    bool TryMode01Pid00(uint32_t protocol);
    bool IsValidMode01Pid00MsgReply(uint32_t protocol, const ObdiiMessage &message) const;
    uint32_t ProcessReceivedDataBytes(const uint8_t *payload, uint32_t length);
    uint32_t ProcessReceivedDataBytesIso15765(const uint8_t *payload, uint32_t length);

    // The packet bytes (delimiters included) of a payload, escaped.
    static uint32_t EncodePacket(const uint8_t *payload, uint8_t length, uint8_t *out,
                                 uint32_t outSize);
    // The payload of one complete packet (both delimiters stored); its length, or 0 with the
    // trace of what is wrong. payload must hold 255 bytes.
    static uint32_t DecodePacket(const uint8_t *packet, uint32_t count, uint8_t *payload);
    static bool IsGolinkDeviceFrameId(uint16_t frameId);
    static bool IsGolinkSupportedProtocol(uint32_t protocol);
    static const char16_t *DescribeBusType(uint8_t busType);

    uint16_t GetModelNumber() const { return m_modelNumber; }
    uint32_t GetReconnectFailures() const { return m_reconnectFailures; }

private:
    void ResetState();
    void ReportConnectionStatus(uint32_t value);
    bool ReadAdapterAnswer(uint8_t requestCode, uint32_t minLength, uint8_t *payload,
                           uint32_t &length, uint32_t timeoutMs);
    uint32_t ReadPacketBytes(uint8_t *buffer, uint32_t bufferSize, uint32_t timeoutMs);

    uint16_t m_modelNumber = 0;
    uint32_t m_activeProtocol = 0;
    uint32_t m_reconnectFailures = 0;
    uint32_t m_protocolToReestablish = 0;
    ObdiiCanFrameHelper m_canFrames;
};
