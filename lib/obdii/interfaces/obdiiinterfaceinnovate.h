#pragma once
// The vehicle interface for Innovate devices with an OBD-II link: the LM-2 on USB and the OT-2
// on Wi-Fi (TCP). The device speaks a byte command protocol with a setup mode (identity, which
// bus it found) and three expert modes (CAN, J1850, ISO) in which the host programs the bus rate
// and receive filters, sends vehicle messages and reads the response stream. The command set is
// in obdiiinterfaceinnovatemts.cpp, the connection and message exchange in
// obdiiinterfaceinnovate.cpp. The driver also hands the device's own MTS sensor packets to the
// MTS aux input (GetLastMTSDataPacket).
#include <cstdint>
#include <vector>

#include "base/core/parray.h"
#include "base/text/pstring.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiicanframehelper.h"

class PDataPort;

// What the device is doing, as the driver tracks it; 2 to 5 are also the targets of
// Innovate_EnterMode.
enum MtsMode : uint32_t {
    kMtsModeNone = 0,
    kMtsModeDetecting = 1,
    kMtsModeSetup = 2,
    kMtsModeCanExpert = 3,
    kMtsModeJ1850Expert = 4,
    kMtsModeIsoExpert = 5,
};

// The bus the device reports in setup mode.
enum : uint8_t {
    kInnovateStatusNotConnected = 0,
    kInnovateStatusCan = 1,
    kInnovateStatusJ1850Pwm = 2,
    kInnovateStatusJ1850Vpw = 3,
    kInnovateStatusKwp2000 = 4,
    kInnovateStatusIso9141 = 5,
    kInnovateStatusPowerDown = 255,
};

class ObdiiInterfaceInnovate : public ObdiiInterface
{
public:
    // The firmware the command set needs at least.
    static constexpr uint32_t kMinimumFirmwareVersion = 0x1020;
    static constexpr uint16_t kOt2DefaultPort = 49153;
    // The largest CAN, J1850/ISO message the output-data packets carry.
    static constexpr uint32_t kMaxCanDataBytes = 8;
    static constexpr uint32_t kMaxLineMessageBytes = 30;

    ObdiiInterfaceInnovate(const char16_t *name, PDataPort *port);
    explicit ObdiiInterfaceInnovate(const char16_t *name);
    ~ObdiiInterfaceInnovate() override;

    // ---- virtual operations of the interface
    ObdiiStatus OpenConnection(uint32_t protocol) override;
    ObdiiStatus CloseConnection() override;
    uint32_t GetActiveProtocol() override { return m_activeProtocol; }
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    ObdiiStatus AddPassFilter(uint32_t kind, uint32_t address) override;
    ObdiiStatus AddPassMixedModeFilter(uint32_t id, uint32_t mask) override;
    ObdiiStatus AddFlowControlFilter(uint32_t ecuId, uint32_t testerId) override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override;
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override;

    // The MTS aux input's call: 0 with the counter and the sensor bytes, 101 when the device did
    // not answer, 110 outside the expert modes.
    ObdiiStatus GetLastMTSDataPacket(uint32_t &counter, PArrayUint8 &bytes, uint32_t timeoutMs);
    // The newest full MTS packet the device sent and its counter (0: none yet); a reply cut
    // short leaves them as they were.
    uint32_t GetNewestMtsCounter() const { return m_newestMtsCounter; }
    const std::vector<uint8_t> &GetNewestMtsPacket() const { return m_newestMtsPacket; }
    // The MTS aux input's packet source (ObdiiMtsPacketSource): asks the device for its newest
    // packet and hands over the newest full one kept; refuses an interface that is not this
    // driver.
    static ObdiiStatus MtsPacketSource(ObdiiInterface *interface, uint32_t &counter,
                                       std::vector<uint8_t> &bytes, uint32_t timeoutMs);

    // ---- connection
    ObdiiStatus DetectInterface();
    ObdiiStatus SearchForInterface();
    bool IsInterfaceConnected();
    ObdiiStatus EstablishConnection(uint32_t protocol);
    ObdiiStatus TryToConnectWithObdiiProtocol(uint32_t protocol);
    void GetDetectedProtocols(PArrayUint32 &list);
    bool IsProtocolSupported(uint32_t protocol);
    bool TryToConnectOnProtocol(uint32_t protocol);
    bool TryToConnectOnCanProtocol(uint32_t protocol);
    bool TryToConnectOnJ1850Protocol(uint32_t protocol);
    bool TryToConnectOnIsoProtocol(uint32_t protocol);
    bool BuildCANObdiiEcuTable(uint32_t protocol);
    bool TryMode01Pid00(uint32_t protocol);
    bool IsValidMode01Pid00MsgReply(uint32_t protocol, const ObdiiMessage &message);
    uint32_t ProcessReceivedDataBytesIso15765(const uint8_t *frame, uint32_t length);
    bool IsMixedModeCanFrame(const uint8_t *frame, uint32_t length);
    uint32_t ProcessReceivedDataBytes(const uint8_t *buffer, uint32_t length);
    void FinishReceiveMode();
    void Reset();

    // ---- the MTS command set; each gives true on success
    // Single bytes, each with the time left, until count arrived or the time-out passed.
    uint32_t ReadBytesWithTimeout(uint8_t *buffer, uint32_t count, uint32_t timeoutMs);
    bool Innovate_EnterMode(uint32_t mode, uint32_t timeoutMs);
    bool MtsMode_EnterSetupMode(uint32_t timeoutMs);
    bool SetupMode_GetSetupModeHeader(uint32_t timeoutMs);
    bool SetupMode_ClearMyTempDeviceConfiguration(uint32_t timeoutMs);
    bool SetupMode_EnterExpertMode(uint8_t mode, uint32_t timeoutMs);
    bool SetupMode_GetObdiiConnectionStatus(uint8_t &status, uint32_t timeoutMs);
    bool ExpertMode_ExitExpertMode(uint32_t timeoutMs);
    bool ExpertMode_DontHangUpOnMe(uint32_t timeoutMs);
    bool ExpertMode_GetLastMTSDataPacket(uint32_t &counter, PArrayUint8 &bytes,
                                         uint32_t timeoutMs);
    bool ExpertModeCAN_SetProtocolRate(uint32_t bitRate, uint32_t timeoutMs);
    bool ExpertModeCAN_AddPassFilter(uint32_t id, uint32_t mask, uint32_t timeoutMs);
    bool ExpertModeCAN_ClearAllPassFilters(uint32_t timeoutMs);
    bool ExpertModeCAN_AddHandshakeFilter(uint32_t ecuId, uint32_t testerId, uint32_t timeoutMs);
    bool ExpertModeCAN_ClearAllHandshakeFilters(uint32_t timeoutMs);
    bool ExpertModeCAN_SetVehicleLedState(uint8_t state, uint32_t timeoutMs);
    bool ExpertModeJ1850_SetProtocolRate(uint8_t code, uint32_t timeoutMs);
    bool ExpertModeJ1850_AddPassFilter(const uint8_t header[3], const uint8_t mask[3],
                                       uint32_t timeoutMs);
    bool ExpertModeJ1850_ClearAllPassFilters(uint32_t timeoutMs);
    bool ExpertModeJ1850_SetVehicleLedState(uint8_t state, uint32_t timeoutMs);
    bool ExpertModeISO_SetProtocolRate(uint8_t code, uint32_t timeoutMs);
    bool ExpertModeISO_AddPassFilter(const uint8_t header[3], const uint8_t mask[3],
                                     uint32_t timeoutMs);
    bool ExpertModeISO_ClearAllPassFilters(uint32_t timeoutMs);
    bool ExpertModeISO_FiveBaudInit(uint32_t timeoutMs);
    bool ExpertModeISO_FastInit(uint32_t timeoutMs);
    bool ExpertModeISO_SetVehicleLedState(uint8_t state, uint32_t timeoutMs);
    // More than 8 CAN bytes are refused, not cut; J1850 and ISO messages are cut to 30 bytes.
    bool ExpertModeCAN_OutputData(uint32_t protocol, uint32_t canId, const uint8_t *bytes,
                                  uint32_t count, uint32_t timeoutMs);
    bool ExpertModeJ1850_OutputData(uint32_t protocol, const uint8_t *bytes, uint32_t count,
                                    uint32_t timeoutMs);
    bool ExpertModeISO_OutputData(uint32_t protocol, const uint8_t *bytes, uint32_t count,
                                  uint32_t timeoutMs);
    // One complete frame into buffer: its length, or 0 when the stream ended, the time-out
    // passed or the frame did not fit (it is read off and dropped then).
    uint32_t ExpertModeCAN_ReadOutputDataResponse(uint8_t *buffer, uint32_t size,
                                                  uint32_t timeoutMs);
    uint32_t ExpertModeJ1850_ReadOutputDataResponse(uint8_t *buffer, uint32_t size,
                                                    uint32_t timeoutMs);
    uint32_t ExpertModeISO_ReadOutputDataResponse(uint8_t *buffer, uint32_t size,
                                                  uint32_t timeoutMs);
    // The time-out byte of the output-data packets: the raw response time-out / 2, at most 255.
    uint8_t GetOutputDataTimeoutByte() const;
    // The count byte: the expected responses, 0xFF when unknown (or above 16 off CAN).
    uint8_t GetOutputDataCountByte(bool can) const;

    // ---- what the driver found out
    uint32_t GetMtsMode() const { return m_mtsMode; }
    uint32_t GetFirmwareVersion() const { return m_firmwareVersion; }
    const char *GetIdentifier() const { return m_identifier; }
    bool IsInReceiveMode() const { return m_receiveMode; }
    int32_t GetReconnectFailures() const { return m_reconnectFailures; }
    const PArrayUint32 &GetCanEcuTable() const { return m_canEcus; }

    // The OT-2's Wi-Fi endpoint the search tries (a setting: tests and users with a re-configured
    // device point it elsewhere); an empty address skips the Wi-Fi attempt, port 0 restores 49153.
    static PString GetOt2Address();
    static void SetOt2Address(const char16_t *address);
    static uint16_t GetOt2Port();
    static void SetOt2Port(uint16_t port);

protected:
    // Long waits go through the interface clock.
    void SleepMs(uint32_t ms);

private:
    uint32_t ReadLineStreamFrame(uint8_t *buffer, uint32_t size, uint32_t timeoutMs,
                                 const char16_t *name);
    bool WriteCommand(const uint8_t *bytes, uint32_t count, bool flush);
    bool CommandWithReply(const char16_t *name, const uint8_t *bytes, uint32_t count,
                          uint8_t &reply, uint32_t timeoutMs);
    bool AddLinePassFilter(const char16_t *name, const uint8_t header[3], const uint8_t mask[3],
                           uint32_t timeoutMs);
    bool SimpleCommand(const char16_t *name, uint8_t command, uint32_t timeoutMs, bool wantZero);
    bool EchoCommand(const char16_t *name, uint8_t command, uint8_t value, uint32_t timeoutMs);
    bool IsCanProtocolActive() const;
    void TraceInvalidResponse() const;

    uint32_t m_activeProtocol = 0;
    uint32_t m_mtsMode = kMtsModeNone;
    uint32_t m_firmwareVersion = 0;
    char m_identifier[5] = {};
    bool m_receiveMode = false;
    int32_t m_reconnectFailures = 0;
    uint32_t m_reconnectProtocol = 0;
    ObdiiCanFrameHelper m_canFrames;
    PArrayUint32 m_canEcus;
    PArrayUint32 m_mixedModeIds;
    PArrayUint32 m_mixedModeMasks;
    uint32_t m_newestMtsCounter = 0;
    std::vector<uint8_t> m_newestMtsPacket;
};
