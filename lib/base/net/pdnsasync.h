#pragma once
// An asynchronous host-name look-up over the c-ares resolver, driven by its owner's polls: no
// thread, one resolver channel per look-up, every wait bounded by the owner's time-out.
#include <cstdint>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"

struct ares_channeldata;

class PDnsAsync {
public:
    // Query types (DNS record types).
    enum QueryType : int32_t {
        QueryNone = -1,
        QueryA = 1,
    };

    PDnsAsync() = default;
    PDnsAsync(const PDnsAsync &) = delete;
    PDnsAsync &operator=(const PDnsAsync &) = delete;
    virtual ~PDnsAsync();

    // The longest wait of one Poll for the resolver's sockets; 0 checks without waiting.
    void SetTimeout(uint32_t ms) { m_timeoutMs = ms; }
    uint32_t GetTimeout() const { return m_timeoutMs; }
    // Sends the look-ups to this server (dotted IPv4 text and a UDP/TCP port) in place of the
    // system's configured ones; an empty address goes back to the system's. Takes effect at the
    // next Start.
    void SetServer(const PString &address, uint16_t port);

    // Starts a look-up of host (any earlier one is cancelled); false when the resolver could not
    // be set up or the query could not be sent.
    bool Start(const PString &host, int32_t queryType);
    // Lets the resolver read its answers and run its own time-outs.
    void Poll();
    void Cancel();

    bool IsPending() const { return m_pending; }
    bool Succeeded() const { return m_succeeded; }
    // Dotted addresses in the order of the answer.
    const PArrayString &GetAddresses() const { return m_addresses; }

private:
    static void OnQueryDone(void *self, int status, int timeouts, unsigned char *answer,
                            int length);
    void Complete(int status, const unsigned char *answer, int length);
    bool ApplyServer();

    uint32_t m_timeoutMs = 0;
    bool m_libraryStarted = false;
    ares_channeldata *m_channel = nullptr;
    bool m_pending = false;
    bool m_succeeded = false;
    int32_t m_queryType = QueryNone;
    PArrayString m_addresses;
    PString m_serverAddress;
    uint16_t m_serverPort = 53;
};
