#pragma once
// What the LM-2 USB data port needs from the USB stack: open the device, reset one of its pipes,
// read one packet of at most 64 bytes with a time-out and write bytes. The real implementation
// speaks libusb (InnovateUsbLibusbTransport); tests hand the port a simulated device instead.
// Open, ResetPipe, Write and Close run on the port owner's thread; ReadPacket runs on the port's
// reader thread, possibly while the owner writes or resets a pipe.
#include <cstdint>
#include <memory>

class InnovateUsbTransport
{
public:
    // The largest packet one read gives.
    static constexpr uint32_t kPacketSize = 64;
    // The pipes the device has: reads come in on kReadPipe, writes go out on kWritePipe.
    static constexpr uint32_t kPipeCount = 4;
    static constexpr uint32_t kReadPipe = 2;
    static constexpr uint32_t kWritePipe = 3;

    enum class ReadResult {
        Data,    // count bytes arrived (1 to 64)
        Timeout, // nothing within the time-out; the device is still there
        Error,   // the device is gone or the transfer failed: no later read can succeed
    };

    virtual ~InnovateUsbTransport();

    // True when the device was found and is ready for transfers.
    virtual bool Open() = 0;
    // Idempotent; after it every operation fails.
    virtual void Close() = 0;
    // Cancels what is pending on the pipe and clears its halt condition.
    virtual bool ResetPipe(uint32_t pipe) = 0;
    // buffer holds kPacketSize bytes.
    virtual ReadResult ReadPacket(uint8_t *buffer, uint32_t &count, uint32_t timeoutMs) = 0;
    virtual bool Write(const uint8_t *data, uint32_t count) = 0;
};

// The transport the port uses when it is made without one; by default the libusb transport.
using InnovateUsbTransportFactory = std::unique_ptr<InnovateUsbTransport> (*)();
void SetInnovateUsbTransportFactory(InnovateUsbTransportFactory factory);
std::unique_ptr<InnovateUsbTransport> NewInnovateUsbTransport();
