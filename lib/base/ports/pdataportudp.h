#pragma once
// A data port over UDP datagrams to one target. Each datagram is buffered whole and handed out
// in order; datagrams from anyone but the target are dropped, so a stray sender on the network
// cannot inject bytes into the stream.
#include "base/ports/pdataport.h"
#include "base/net/psocket.h"
#include "base/net/psocketaddress.h"

class PDataPortUDP : public PDataPort {
public:
    static constexpr uint32_t kBufferSize = 1400;

    explicit PDataPortUDP(int32_t flags);
    ~PDataPortUDP() override;

    int GetType() const override { return TypeUdp; }
    const char16_t *GetName() const override { return u"UDP"; }
    PString GetUrl() const override;
    bool ReadByteImpl(uint8_t &out, uint32_t timeoutMs) override;
    bool WriteByteImpl(uint8_t byte) override;
    bool ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                       uint32_t timeoutMs) override;
    bool WriteBytesImpl(const uint8_t *buffer, uint32_t count) override;
    void FlushImpl() override;
    virtual bool Open(const PSocketAddress &address);
    virtual void Close();

    // The sender of the last datagram taken into the buffer.
    const PSocketAddress &GetSenderAddress() const { return m_sender; }

    static PDataPortUDP *Create(const PSocketAddress &address, int32_t flags);

private:
    // Fills the empty buffer with the next datagram from the target, waiting up to timeoutMs.
    void Refill(uint32_t timeoutMs);
    bool IsFromTarget(const PSocketAddress &sender) const;
    void TakeFromBuffer(uint8_t *out, uint32_t count);

    PSocket m_socket;
    PSocketAddress m_target;
    uint8_t m_buffer[kBufferSize] = {};
    uint32_t m_buffered = 0;
    PSocketAddress m_sender;
};
