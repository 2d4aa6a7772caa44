#pragma once
// Ozen OBD-II interface chips on a serial port at 9600 bit/s. The chip finds the vehicle's bus
// itself; the driver identifies it, has it connect to the ECU, learns the protocol it found and
// passes functional requests (data bytes only) through the chip's generic OBD-II/EOBD request,
// whose answer is a list of fixed-size response records.
#include <cstdint>

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiicanframehelper.h"

class ObdiiInterfaceOzen : public ObdiiInterface
{
public:
    static constexpr uint8_t kAck = 0x06;
    static constexpr uint8_t kCommandGeneric = 0x02;
    static constexpr uint32_t kCommandReplySize = 32;
    static constexpr uint32_t kResponseSize = 256;

    ObdiiInterfaceOzen(const char16_t *name, PDataPort *port);
    explicit ObdiiInterfaceOzen(const char16_t *name);
    ~ObdiiInterfaceOzen() override;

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

    bool OzenSendRequest(const uint8_t *bytes, uint32_t count, bool waitForAck, uint32_t ackTimeoutMs);
    uint32_t OzenReceiveResponse(uint8_t *buffer, uint32_t size, uint32_t firstTimeoutMs,
                                 uint32_t nextTimeoutMs);
    bool OzenSendObdiiEobdGenericCommand(const uint8_t *bytes, uint32_t count);
    bool OzenReadSerialNumber();
    bool OzenReadVersionNumber();
    bool OzenReadFoundProtocol();
    bool OzenReadChipIdent();
    bool OzenConnectToEcu();
    bool OzenDisconnect();
    ObdiiStatus OzenDetectBaudRate();
    ObdiiStatus SearchForInterface();
    ObdiiStatus InitializeInterface(uint32_t protocol);
    ObdiiStatus TryToConnect();
    ObdiiStatus TryMode01Pid00();
    bool IsValidMode01Pid00Reply(const uint8_t *response, uint32_t length) const;
    // Hands every complete record of one generic-request response on: messages on the serial
    // buses, CAN frames to the reassembly. The number of messages delivered.
    uint32_t ProcessGenericResponse(const uint8_t *response, uint32_t length);

    // The protocol id of a chip protocol code; unchanged for codes outside the table.
    static uint32_t MapProtocolCode(uint16_t code, uint32_t current);
    static bool IsKnownProtocol(uint32_t protocol);

    uint16_t GetSerialNumber() const { return m_serialNumber; }
    uint16_t GetVersionNumber() const { return m_versionNumber; }
    uint16_t GetProtocolCode() const { return m_protocolCode; }
    uint16_t GetChipIdent() const { return m_chipIdent; }

private:
    void Reset();
    void ReportConnectionStatus(uint32_t value);
    // A one-byte command and its three-byte reply echoing it; the reply's value.
    bool Command(uint8_t command, uint32_t firstTimeoutMs, uint16_t &value);
    uint32_t ProcessRecordsIso15765(const uint8_t *records, uint32_t count, uint32_t recordSize);

    uint32_t m_activeProtocol = 0;
    uint16_t m_serialNumber = 0;
    uint16_t m_versionNumber = 0;
    uint16_t m_protocolCode = 0;
    uint16_t m_chipIdent = 0;
    ObdiiCanFrameHelper m_canFrames;
};
