#pragma once
// A simulated Innovate device with an OBD-II link (an LM-2 or an OT-2) and the vehicle behind it.
// It speaks the MTS command protocol: setup mode (header, temporary configuration, connection
// status, entering an expert mode) and the CAN, J1850 and ISO expert modes (rate, filters, LED,
// bus initialisation, output data with its response stream, keep-alive and the last MTS sensor
// packet). It is reached either on a loopback TCP port, as the OT-2 is over Wi-Fi, or through a
// fake USB transport that the LM-2 USB data port takes in place of libusb:
//
//   testsupport::InnovateSim sim(testsupport::InnovateSim::Link::Tcp);
//   sim.SetConnectionStatus(testsupport::InnovateSim::kStatusCan);   // the bus it "found"
//   sim.AddEcu(0x10);                                 // ECUs answer Mode $01 PID $00 by default
//   sim.SetAnswer(0, {0x09, 0x02}, {...});            // ECU 0 answers 09 02 with these bytes
//   ASSERT_TRUE(sim.Start());
//   PDataPort *port = PDataPort::Create(u"tcp://127.0.0.1:<sim.Port()>", 0);
//
//   testsupport::InnovateSim usb(testsupport::InnovateSim::Link::Usb);
//   ASSERT_TRUE(usb.Start());
//   ObdiiDataPortInnovateUsb port(0, usb.NewUsbTransport());
//
// MTS sensor data (for the MTS aux input): SetMtsPacket(bytes) stores the bytes the device
// returns for the 'b' command and advances its packet counter (0 to 255, wrapping); the reply is
// the length byte (bytes + 1), the counter, then the bytes.
//
// Every setter may be called from any thread before or after Start(); the device takes the new
// values from the next command on. The device is as rough as a cheap one: unknown command bytes
// get no answer, a bus it did not find stays silent (the stream ends at once), and the faults
// below cut, garble or precede replies.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "obdii/interfaces/innovateusbtransport.h"

namespace testsupport {

using InnovateBytes = std::vector<uint8_t>;

// Host-to-device and device-to-host byte queues of the fake USB link, shared by the simulator and
// every transport it hands out.
struct InnovateUsbPipes;

class InnovateSim {
public:
    enum class Link { Tcp, Usb };
    // Connection status values the device reports in setup mode.
    static constexpr uint8_t kStatusNotConnected = 0;
    static constexpr uint8_t kStatusCan = 1;
    static constexpr uint8_t kStatusJ1850Pwm = 2;
    static constexpr uint8_t kStatusJ1850Vpw = 3;
    static constexpr uint8_t kStatusKwp = 4;
    static constexpr uint8_t kStatusIso = 5;
    static constexpr uint8_t kStatusPowerDown = 255;

    explicit InnovateSim(Link link);
    ~InnovateSim();
    InnovateSim(const InnovateSim &) = delete;
    InnovateSim &operator=(const InnovateSim &) = delete;

    bool Start();
    void Stop();
    // The loopback TCP port (Tcp link).
    uint16_t Port() const;
    // A transport on this device for ObdiiDataPortInnovateUsb (Usb link). Its Open fails while the
    // device is unplugged.
    std::unique_ptr<InnovateUsbTransport> NewUsbTransport();

    // ---- identity and vehicle
    void SetFirmwareVersion(uint16_t version);            // default 0x1100
    void SetIdentifier(const std::string &fourChars);     // default "LM-2"
    void SetConnectionStatus(uint8_t status);             // default kStatusCan
    void SetCan29Bit(bool on);                            // the CAN vehicle uses 29-bit ids
    // ECUs in order; the index is the one SetAnswer takes. 11-bit CAN answers from $7E8 + index,
    // 29-bit from $18DAF1<address>, J1850/ISO with <address> as the source byte.
    void AddEcu(uint8_t address);
    // What ECU `ecu` answers to the request data bytes (service and parameters); an empty answer
    // makes it silent. Mode $01 PID $00 is answered by every ECU unless set otherwise.
    void SetAnswer(size_t ecu, const InnovateBytes &request, const InnovateBytes &answer);
    // The MTS sensor packet the 'b' command returns; each call advances the packet counter.
    void SetMtsPacket(const InnovateBytes &bytes);
    uint8_t MtsCounter() const;

    // ---- faults
    // The next reply of the device stops after `bytes` bytes; the rest never comes.
    void StopNextReplyAfter(size_t bytes);
    // These bytes go out unasked in front of the next reply.
    void SetNoiseBeforeNextReply(const InnovateBytes &bytes);
    // Rate commands echo this code instead of the one sent (0: echo what was sent).
    void SetRateReply(uint8_t code);
    // The 'b' reply carries the length byte 0.
    void SetMtsLengthZero(bool on);
    // Bytes sent to the host unasked: at once on the Usb link, in front of the next reply on Tcp.
    void SendRaw(const InnovateBytes &bytes);
    // Usb link: the device is pulled out; reads of a transport fail from now on.
    void Unplug();

    // ---- what the host did
    // Every command as the device read it (command byte and its arguments or packet).
    std::vector<InnovateBytes> Commands() const;
    void ClearCommands();
    // The number of transports whose Open succeeded and that are not closed.
    int OpenTransports() const;

private:
    class TcpLink;
    class UsbLink;
    struct State;
    friend class TcpLink;
    friend class UsbLink;

    // The link the device logic reads from and sends to.
    struct ByteLink {
        virtual ~ByteLink() = default;
        virtual int ReadByte(unsigned ms) = 0;
        virtual void Send(const std::string &bytes) = 0;
    };

    void Handle(uint8_t byte, ByteLink &link);
    void Reply(ByteLink &link, const InnovateBytes &bytes);
    bool ReadArgs(ByteLink &link, InnovateBytes &command, size_t count);
    void HandleOutputData(ByteLink &link, InnovateBytes &command);
    std::vector<InnovateBytes> AnswerCan(const InnovateBytes &packet);
    std::vector<InnovateBytes> AnswerLine(const InnovateBytes &message, bool iso);
    InnovateBytes AnswerFor(size_t ecu, const InnovateBytes &request) const;
    void Log(const InnovateBytes &command);

    const Link m_link;
    std::unique_ptr<State> m_state;
    std::unique_ptr<TcpLink> m_tcp;
    std::unique_ptr<UsbLink> m_usb;
    std::shared_ptr<InnovateUsbPipes> m_pipes;
};

} // namespace testsupport
