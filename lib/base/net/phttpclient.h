#pragma once
// A small polled HTTP/1.1 client: one GET or POST at a time over a fresh non-blocking
// connection, advanced by Step (or by reading the response file) on its owner's thread. Host
// names are looked up asynchronously; only plain "http" addresses are served.
#include <cstdint>
#include <memory>

#include "base/core/parraystring.h"
#include "base/core/pstopwatch.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfiletemporary.h"
#include "base/net/pdnsasync.h"
#include "base/net/phttprequest.h"
#include "base/net/psocket.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"

class PHttpFile;

class PHttpClient {
public:
    enum State : int32_t {
        StateIdle = 0,
        StateResolving = 1,
        StateConnecting = 2,
        StateBuilding = 3,
        StateSendingHeader = 4,
        StateSendingBody = 5,
        StateReadingHeader = 6,
        StateReadingBody = 7,
        StateComplete = 8,
        StateFailed = 9,
    };

    enum Status : int32_t {
        StatusOk = 0,
        StatusReset = 2,
        StatusBadAddress = 4,
        StatusSocketFailed = 5,
        StatusConnectFailed = 6,
        StatusBadMethod = 7,
        StatusBufferFailed = 8,
        StatusNoStatusLine = 9,
        StatusBadTransferEncoding = 10,
        StatusBadChunkSize = 11,
        StatusBadChunkEnd = 12,
        StatusGoneInHeader = 13,
        StatusGoneInChunkSize = 14,
        StatusGoneInChunk = 15,
        StatusGoneInBody = 16,
        StatusBadScheme = 17,
        StatusResolveFailed = 18,
        StatusTooMuchBody = 19,
        StatusBodyBuildFailed = 20,
        StatusBodyReadFailed = 21,
        // The exchange did not end within its deadline.
        StatusDeadline = 22,
        // The response header is larger than we accept, or a header value is malformed.
        StatusBadHeader = 23,
    };

    static constexpr uint32_t kDefaultDeadlineMs = 60000;
    // One header line, the whole header and its line count: a server that never ends its
    // header is refused instead of filling memory.
    static constexpr uint32_t kMaxHeaderLineBytes = 8192;
    static constexpr uint32_t kMaxHeaderBytes = 65536;
    static constexpr uint32_t kMaxHeaderLines = 128;
    static constexpr uint32_t kMaxChunkLineBytes = 1024;
    // Body bytes waiting in the response file: beyond this the client stops receiving until
    // the reader catches up.
    static constexpr uint32_t kMaxUnreadBodyBytes = 1u << 20;

    PHttpClient();
    PHttpClient(const PHttpClient &) = delete;
    PHttpClient &operator=(const PHttpClient &) = delete;
    virtual ~PHttpClient();

    // The longest wait of one Step (socket and resolver waits included); 0 checks without
    // waiting.
    void SetTimeout(uint32_t ms);
    // How long one exchange may take from BeginRequest before it fails with 22.
    void SetDeadline(uint32_t ms) { m_deadlineMs = ms; }
    // The resolver used for host names (to point it at another server).
    PDnsAsync &GetResolver() { return m_resolver; }

    // Starts an exchange and hands out the response file (owned by the caller); no file for an
    // address that cannot be parsed (4) or another scheme than "http" (17). Gives the status.
    int32_t BeginRequest(const PHttpRequest &request, std::unique_ptr<PHttpFile> &file);
    int32_t Step();
    bool IsBusy() const { return m_state >= StateResolving && m_state <= StateReadingBody; }
    bool HasBody() const { return m_bodyReceived > 0; }
    int32_t GetState() const { return m_state; }
    int32_t GetStatus() const { return m_status; }
    // The status line's code (200, 404, ...); 0 when there is none.
    uint32_t GetStatusCode() const;
    const PString &GetReasonText() const { return m_reason; }
    const PString &GetContentType() const { return m_contentType; }
    int64_t GetContentLength() const { return m_contentLength; }
    void Reset(bool keepResult);

private:
    enum class Progress {
        Moved,   // something was done; more may follow at once
        Waiting, // no bytes came within the wait
        Blocked, // the reader must take body bytes first
        Ended,   // the state left the reading states
    };
    enum class Received { Bytes, Nothing, Gone, Failed };

    int32_t Fail(int32_t state, int32_t status);
    int32_t Complete();
    void ReleaseFile(int32_t endResult);
    int32_t Connect(const PString &address);
    int32_t StepResolve();
    int32_t StepConnect();
    int32_t StepBuild();
    int32_t StepSendHeader();
    int32_t StepSendBody();
    Progress StepReadHeader(uint32_t waitMs);
    Progress StepReadBody(uint32_t waitMs);
    Progress StepReadChunked(uint32_t waitMs);
    int32_t BuildRequest();
    bool ParseHeader();
    bool FindHeader(const char16_t *name, PString &value) const;
    Received ReceiveMore(uint32_t waitMs);
    uint64_t Buffered();
    // Index after the first line feed in the receive buffer, or 0 when there is none.
    uint32_t FindLineEnd();
    bool TakeLine(uint32_t length, PStringA &line);
    Progress MoveBody(uint32_t limit);

    // connection
    PSocket m_socket;
    PString m_connectedHost;
    int32_t m_connectedPort = -1;
    PDnsAsync m_resolver;
    uint32_t m_timeoutMs = 0;
    uint32_t m_deadlineMs = kDefaultDeadlineMs;
    PStopwatch m_exchangeClock;
    // exchange
    int32_t m_state = StateIdle;
    int32_t m_status = StatusOk;
    PString m_userAgent;
    PHttpRequest m_request;
    PString m_scheme;
    PString m_host;
    int32_t m_port = 0;
    PString m_path;
    PString m_user;
    PString m_password;
    PHttpFile *m_currentFile = nullptr;
    // request side
    PStringA m_header;
    bool m_bodyFromFile = false;
    PStringA m_bodyText;
    PFileTemporary m_bodyFile;
    uint32_t m_bodyLength = 0;
    uint32_t m_bodySent = 0;
    // response side
    PFileMemoryBuffer m_receive;
    PArrayString m_headerLines;
    uint32_t m_headerBytes = 0;
    PString m_version;
    PString m_statusCodeText;
    PString m_reason;
    PString m_contentType;
    int64_t m_contentLength = -1;
    bool m_chunked = false;
    bool m_inChunk = false;
    uint32_t m_chunkSize = 0;
    uint32_t m_chunkRead = 0;
    uint64_t m_bodyReceived = 0;
};
