/*
 * Declares the RFCOMM data port, which adds connecting and naming to the byte operations of
 * PDataPort.
 */
#pragma once
// A data port over a Bluetooth RFCOMM connection to a paired adapter.
#include "base/ports/pdataport.h"
#include "base/core/pstopwatch.h"
#include "base/net/psocket.h"
#include "base/net/psocketaddress.h"

class PDataPortBluetoothSocket : public PDataPort {
public:
    explicit PDataPortBluetoothSocket(int32_t flags);
    ~PDataPortBluetoothSocket() override;

    int GetType() const override { return TypeBluetoothSocket; }
    // The device's name as discovery reported it, else "BluetoothDevice".
    const char16_t *GetName() const override { return m_deviceName; }
    PString GetUrl() const override;
    bool ReadByteImpl(uint8_t &out, uint32_t timeoutMs) override;
    bool WriteByteImpl(uint8_t byte) override;
    bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                       uint32_t timeoutMs) override;
    bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) override;
    void FlushImpl() override;
    // Drops any current connection first, even if the new one then fails. False means that no
    // connection is open.
    virtual bool Open(const PSocketAddress &address, uint32_t timeoutMs);
    virtual void Close();

    // Runs a device discovery on each call, so Open calls it once and keeps the result for
    // GetName.
    PString LookupDeviceName() const;

    // Gives an open port owned by the caller, or null when connecting fails.
    static PDataPortBluetoothSocket *Create(const PSocketAddress &address, int32_t flags,
                                            uint32_t timeoutMs);

private:
    PSocket m_socket;
    PSocketAddress m_address;
    // The peer's address text, from which GetUrl is built.
    PString m_deviceAddress;
    PString m_deviceName;
    PStopwatch m_stopwatch;
    uint32_t m_asyncTimeoutMs = 0;
    bool m_connectFinished = true;
};
