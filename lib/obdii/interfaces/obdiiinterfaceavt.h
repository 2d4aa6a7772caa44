#pragma once
// The AVT-838 and AVT-841 serial interfaces: AVT packets (a header whose low nibble, or one or two
// length bytes after $11 / $12, give the body length) over RS-232. The driver finds the device by
// port and bit rate, sets the operating mode it needs and connects on SAE J1850 VPW only.
#include <cstdint>

#include "obdii/interfaces/obdiiinterface.h"

class ObdiiInterfaceAVT : public ObdiiInterface
{
public:
    // The receive area of one packet; a longer packet is read off the line and dropped.
    static constexpr uint32_t kPacketAreaSize = 256;
    static constexpr uint32_t kMaxVehicleMessageBytes = 15;
    static constexpr uint32_t kCommandTimeoutMs = 250;

    ObdiiInterfaceAVT(const char16_t *name, PDataPort *port, int32_t model);
    ObdiiInterfaceAVT(const char16_t *name, int32_t model);
    ~ObdiiInterfaceAVT() override;

    ObdiiStatus OpenConnection(uint32_t protocol) override;
    ObdiiStatus CloseConnection() override;
    uint32_t GetActiveProtocol() override { return m_activeProtocol; }
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override;
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override;

    bool SendAVTPacket(uint32_t count, const uint8_t *bytes);
    // One packet into buffer (kPacketAreaSize bytes); count is the whole packet (header, length
    // bytes and body). False on time-out or a packet too long for the area.
    bool ReceiveAVTPacket(uint32_t &count, uint8_t *buffer, uint32_t timeoutMs);
    bool RestartInterface();
    bool RequestOperatingMode(uint8_t &mode);
    bool SwitchOperatingMode(uint8_t mode);
    bool EnableTransmitAcknowledgements(bool enable);
    uint32_t SendVehicleMessage(uint32_t count, const uint8_t *bytes);
    // The message bytes of one received vehicle message (header and data, the status byte left
    // out); 0 when none came or it was refused.
    uint32_t ReceiveVehicleMessage(uint32_t bufferSize, uint8_t *buffer, uint32_t timeoutMs);
    bool TryToConnectOnProtocol(uint32_t protocol);
    bool TryMode01Pid00(uint32_t protocol);
    bool IsValidMode01Pid00MsgReply(uint32_t protocol, uint32_t length, const uint8_t *bytes) const;
    bool IsInterfaceConnected();
    uint32_t InitializeInterface();
    bool DetectBaudRate();
    ObdiiStatus EstablishConnection(uint32_t protocol);
    ObdiiStatus SearchForInterface();

    int32_t GetModel() const { return m_model; }

private:
    void ReportConnectionStatus(uint32_t value);
    bool Command(const uint8_t *bytes, uint32_t count, uint8_t *reply, uint32_t &replyCount);

    uint32_t m_activeProtocol = 0;
    int32_t m_model;
};
