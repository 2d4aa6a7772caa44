#pragma once
// A data port over a TCP connection (Wi-Fi adapters). The connect either completes inside Open,
// bounded by its time-out, or is started by OpenAsync and advanced one step per
// PollAsyncConnect, so a worker loop never blocks on it.
#include "base/ports/pdataport.h"
#include "base/core/pstopwatch.h"
#include "base/net/psocket.h"
#include "base/net/psocketaddress.h"

class PDataPortTCP : public PDataPort {
public:
    explicit PDataPortTCP(int32_t flags);
    ~PDataPortTCP() override;

    int GetType() const override { return TypeTcp; }
    const char16_t *GetName() const override { return u"TCP"; }
    PString GetUrl() const override;
    bool ReadByteImpl(uint8_t &out, uint32_t timeoutMs) override;
    bool WriteByteImpl(uint8_t byte) override;
    bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                       uint32_t timeoutMs) override;
    bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) override;
    void FlushImpl() override;
    virtual bool Open(const PSocketAddress &address, uint32_t timeoutMs);
    virtual void Close();

    bool OpenAsync(const PSocketAddress &address, uint32_t timeoutMs);
    // One step of a pending connect; false when it failed or timed out.
    bool PollAsyncConnect();
    bool IsConnectFinished() const { return m_connectFinished; }
    bool IsConnectComplete();

    // New open ports owned by the caller, or null.
    static PDataPortTCP *Create(const PSocketAddress &address, int32_t flags, uint32_t timeoutMs);
    static PDataPortTCP *CreateAsync(const PSocketAddress &address, int32_t flags,
                                     uint32_t timeoutMs);

private:
    bool StartConnect(const PSocketAddress &address, const char16_t *openingText);
    bool FinishConnect(const PSocketAddress &address);

    PSocket m_socket;
    PSocketAddress m_address;
    PStopwatch m_stopwatch;
    uint32_t m_asyncTimeoutMs = 0;
    bool m_connectFinished = true;
};

// The byte operations shared by the stream socket ports (TCP and Bluetooth RFCOMM).
namespace streamport {
bool ReadByte(PSocket &socket, uint8_t &out, uint32_t timeoutMs);
bool ReadBytes(PSocket &socket, uint8_t *buffer, uint32_t maxCount, uint32_t &count,
               uint32_t timeoutMs);
bool WriteBytes(PSocket &socket, const uint8_t *buffer, uint32_t count);
void Flush(PSocket &socket);
// Waits for a non-blocking connect up to timeoutMs, sleeping in the socket's poll rather than
// spinning. Gives the last CheckConnect status: 0 connected, 9 timed out, other failed.
uint32_t AwaitConnect(PSocket &socket, uint32_t timeoutMs);
} // namespace streamport
