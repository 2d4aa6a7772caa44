#pragma once
// The byte stream over which a vehicle interface or an aux input talks to its hardware: a
// serial line, a TCP connection, a UDP peer or a Bluetooth RFCOMM connection. Drivers use only
// the byte operations, the type code and the name. A port has no thread and no lock of its own:
// every operation runs on the caller's thread and returns within its time-out. Failures are
// reported as false (null from the factories); the reason goes to the data-port trace hook.
#include <cstdint>
#include <functional>

#include "base/text/pstring.h"

class PArrayString;

// The process-wide trace hook: (level given when it was installed, one trace text).
typedef void (*PDataPortTraceCallback)(int32_t level, const char16_t *text);

class PDataPort {
public:
    enum Type : int {
        TypeRs232 = 1,
        TypeTcp = 2,
        TypeUdp = 3,
        TypeBluetoothSocket = 6,
    };
    enum Flags : int32_t {
        // Serial ports only: plain reads and writes bounded by the line time-outs alone.
        FlagAsyncDisabled = 1 << 0,
        // The factory reads "androidbluetooth://" as "bluetoothsocket://".
        FlagAndroidBluetoothAlias = 1 << 1,
    };

    explicit PDataPort(int32_t flags);
    PDataPort(const PDataPort &) = delete;
    PDataPort &operator=(const PDataPort &) = delete;
    virtual ~PDataPort();

    virtual int GetType() const = 0;
    // The short name used in traces.
    virtual const char16_t *GetName() const = 0;
    // The text that reopens this port through Create.
    virtual PString GetUrl() const = 0;
    virtual bool ReadByteImpl(uint8_t &out, uint32_t timeoutMs) = 0;
    virtual bool WriteByteImpl(uint8_t byte) = 0;
    virtual bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                               uint32_t timeoutMs) = 0;
    virtual bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) = 0;
    // Discards pending input (serial ports also pending output).
    virtual void FlushImpl() = 0;

    // The byte operations drivers call: each forwards to its Impl and traces what moved.
    // Reads give true when data arrived within the time-out (0: only what is waiting).
    bool ReadByte(uint8_t &out, uint32_t timeoutMs);
    bool WriteByte(uint8_t byte);
    bool ReadBytes(uint8_t *buffer, uint32_t maxCount, uint32_t &count, uint32_t timeoutMs);
    bool WriteBytes(const uint8_t *buffer, uint32_t count);
    void Flush();

    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags);

    // The owner's question "has the user given up?": once it answers true, reads and writes
    // fail at once, and a read that is waiting gives up within kCancelSliceMs. None by default.
    using CancelCheck = std::function<bool()>;
    void SetCancelCheck(CancelCheck check) { m_cancelCheck = std::move(check); }
    static constexpr uint32_t kCancelSliceMs = 20;

    // A serial port name ("COM3", "ttyUSB0", "cu.usbserial", "/dev/pts/4") or a URL
    // "tcp://host:port", "udp://host:port", "bluetoothsocket://00:11:22:33:44:55" to an open
    // port owned by the caller, or null.
    static PDataPort *Create(const char16_t *nameOrUrl, int32_t flags);
    // The usable serial ports, sorted; either list may be null; both get the same names.
    static void EnumPorts(PArrayString *names, PArrayString *displayNames);

private:
    bool IsCancelled() const { return m_cancelCheck && m_cancelCheck(); }
    // Runs the read in slices of kCancelSliceMs while a cancel check is installed.
    bool ReadWithin(uint32_t timeoutMs, const std::function<bool(uint32_t)> &read);
    void TraceByte(const char16_t *direction, uint8_t byte) const;
    void TraceBlock(const char16_t *direction, const uint8_t *bytes, uint32_t count) const;

    int32_t m_flags = 0;
    CancelCheck m_cancelCheck;
};

// Tells whether the callback would keep a line now (its owner's trace level may change at run
// time); without one, every line is wanted.
typedef bool (*PDataPortTraceWanted)();
void SetDataPortTraceCallback(PDataPortTraceCallback callback, int32_t level,
                              PDataPortTraceWanted wanted = nullptr);
// True when a trace callback is installed and wants lines now (so callers can skip building
// costly texts: a byte's line is built for every byte a port moves).
bool IsDataPortTraceEnabled();
// Formats printf-style (the wide formatter's conversions) and hands the text to the callback;
// nothing happens when none is installed or it wants no lines.
void DataPortTrace(const char16_t *format, ...);
