#pragma once
// The vehicle interface for the T16 (a serial device at 19200 or 9600 baud) and its USB sibling
// the T21 (through the T21 USB HID data port). The device speaks fixed-length byte frames: one
// request frame carries one command, and the device answers with response frames (a vehicle
// message each, a battery-voltage reading or an error frame). Every frame carries an 8-bit sum
// over its command and data bytes.
#include <cstdint>

#include "base/text/pstring.h"
#include "obdii/interfaces/obdiiinterface.h"

class ObdiiInterfaceT16 : public ObdiiInterface
{
public:
    static constexpr uint32_t kRequestFrameLength = 15;
    static constexpr uint32_t kResponseFrameLength = 14;
    // Both frames travel in 16 bytes on the T21.
    static constexpr uint32_t kT21FrameLength = 16;
    // The data bytes of a response and the size of the receive output.
    static constexpr uint32_t kResponseDataBytes = 11;
    static constexpr uint32_t kResponseOutputBytes = 14;
    // The most data bytes a request holds, with and without its byte-count byte.
    static constexpr uint32_t kMaxRequestDataWithCount = 11;
    static constexpr uint32_t kMaxRequestDataWithoutCount = 12;
    // A request the device keeps reporting a sum-check error for is given up after this many
    // resends.
    static constexpr uint32_t kMaxSumCheckResends = 3;
    static constexpr uint8_t kErrorFrameCommand = 0x80;
    static constexpr uint8_t kErrorSumCheck = 2;
    static constexpr double kBatteryVoltsPerCount = 0.23;

    ObdiiInterfaceT16(const char16_t *name, PDataPort *port);
    explicit ObdiiInterfaceT16(const char16_t *name);
    ~ObdiiInterfaceT16() override;

    // ---- virtual operations of the interface
    ObdiiStatus OpenConnection(uint32_t protocol) override;
    ObdiiStatus CloseConnection() override;
    uint32_t GetActiveProtocol() override { return m_activeProtocol; }
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    ObdiiStatus ReadBatteryVoltage(double &volts) override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override;
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override;

    // ---- frames
    // count data bytes of data; withCount puts count into byte 2 first. A request longer than the
    // frame holds is refused (false, nothing written).
    bool T16SendRequestMessage(uint8_t command, uint8_t count, const uint8_t *data, bool withCount);
    // One response: the command byte and, for an ordinary frame, its 11 data bytes (the rest of
    // the 14 zero); for an error frame command 0x80 and the error code in data[0].
    bool T16ReceiveResponseMessage(uint8_t &command, uint8_t data[kResponseOutputBytes],
                                   uint32_t timeoutMs);
    // The sum of bytes 1 to 12 against byte 13 of a response frame of at least 14 bytes.
    static bool T16IsValidSumCheckResponse(const uint8_t *frame, uint32_t length);

    // ---- device functions
    bool T16GetBatteryVoltage(double *volts);
    bool T16IsInterfaceConnected();
    bool T16InitializeInterfaceJ1850_VPW();
    bool T16InitializeInterfaceJ1850_PWM();
    bool T16InitializeInterfaceISO_9141_2();
    bool T16InitializeInterfaceKWPFast();
    bool T16InitializeInterfaceKWPSlow();
    bool T16InitializeInterfaceFromHint(uint32_t protocol);
    uint32_t T16InitializeInterface(uint32_t protocol);
    bool T16DetectBaudRate();
    // Probes for a T16 answering the given destination address on the data port: 0 or 101 (103
    // on a port that is neither serial nor the T21's).
    ObdiiStatus DetectT16(uint32_t destinationAddress);
    ObdiiStatus SearchForInterface();
    ObdiiStatus EstablishConnection(uint32_t protocol);

    // ---- names the frame dumps use
    static const char16_t *GetRequestCommandName(uint8_t command);
    static const char16_t *GetResponseCommandName(uint8_t command);
    static const char16_t *GetErrorCodeText(uint8_t code);

    uint8_t GetInterfaceVersion() const { return m_interfaceVersion; }
    uint8_t GetInterfaceCapabilities() const { return m_interfaceCapabilities; }
    uint8_t GetLastErrorCode() const { return m_lastErrorCode; }

private:
    bool IsT21Port() const;
    bool IsSerialPort() const;
    bool ConfigureSerial(uint32_t baud);
    uint8_t GetDestinationAddress() const;
    bool WriteRequestFrame();
    bool ReadResponseFrame(uint8_t *frame, uint32_t length, uint32_t timeoutMs);
    bool InitializeBus(uint8_t command, const uint8_t *data, uint8_t count, uint32_t timeoutMs,
                       uint8_t expected, uint8_t alternative);
    void T16DumpRequestMessage(const uint8_t *frame) const;
    void T16DumpResponseMessage(const uint8_t *frame) const;
    void T16DumpErrorResponseMessage(const uint8_t *frame) const;
    void ClearErrorFrame();

    uint32_t m_activeProtocol = 0;
    uint8_t m_interfaceVersion = 0;
    uint8_t m_interfaceCapabilities = 0;
    uint8_t m_lastErrorCode = 0;
    uint8_t m_lastCommand = 0;
    uint8_t m_lastCount = 0;
    uint8_t m_lastData[kMaxRequestDataWithoutCount] = {};
    bool m_lastWithCount = false;
    uint32_t m_resends = 0;
};
