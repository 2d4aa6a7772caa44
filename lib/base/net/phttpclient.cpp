/*
 * Carries out one HTTP request as a state machine on a non-blocking socket. BeginRequest clears
 * the last exchange and starts the look-up or the connection; the owner then calls Step until the
 * client is no longer busy. Received bytes gather in the m_receive buffer, from which header
 * lines, chunk sizes and body blocks are taken, and body blocks go on to the PHttpFile the caller
 * owns. m_currentFile merely points at that file. An exchange ends through Fail, Complete or
 * Reset, which close the socket and detach the file.
 */
#include "base/net/phttpclient.h"

#include <algorithm>
#include <cstring>

#include "base/net/phttpfile.h"
#include "base/text/pstringconv.h"

namespace {

const uint32_t kIoBlock = 4096;

// Control characters or spaces in the host or path would end the request line early or start
// a header of the caller's choosing.
bool IsSafeRequestText(const PString &text)
{
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = *text[i];
        // Covers tab, carriage return, line feed and zero as well as the space. Characters beyond
        // ASCII pass and are sent as UTF-8.
        if (c <= u' ' || c == 0x7F)
            return false;
    }
    return true;
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A chunk size: at most eight hexadecimal digits (the size is 32-bit), nothing else.
bool ParseChunkSize(const PString &text, uint32_t &size)
{
    if (text.IsEmpty() || text.GetLength() > 8)
        return false;
    size = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const int digit = HexValue(*text[i]);
        if (digit < 0)
            return false;
        // Four bits per digit: "1a2" goes 1, 26, 418. Eight digits just fill the 32 bits, so the
        // length limit above keeps the shift from losing any.
        size = (size << 4) | static_cast<uint32_t>(digit);
    }
    return true;
}

// A Content-Length: decimal digits only, small enough for a signed 64-bit count.
bool ParseContentLength(const PString &text, int64_t &length)
{
    // Eighteen nines are below 2^63, so the sum below cannot overflow. Leading zeros count towards
    // the limit.
    if (text.IsEmpty() || text.GetLength() > 18)
        return false;
    length = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = *text[i];
        if (c < u'0' || c > u'9')
            return false;
        length = length * 10 + (c - u'0');
    }
    return true;
}

} // namespace

PHttpClient::PHttpClient() : m_userAgent(u"PHttpClient")
{
    // The buffer has to be open before anything is received; Reset closes and reopens it for the
    // same reason.
    m_receive.OpenFifo();
}

PHttpClient::~PHttpClient()
{
    Reset(false);
}

// Limits the waiting within one step, for socket and resolver alike; the exchange as a whole is
// limited by m_deadlineMs.
void PHttpClient::SetTimeout(uint32_t ms)
{
    m_timeoutMs = ms;
    m_socket.SetTimeout(ms);
    m_resolver.SetTimeout(ms);
}

uint32_t PHttpClient::GetStatusCode() const
{
    return m_statusCodeText.ToULong(10);
}

void PHttpClient::ReleaseFile(int32_t endResult)
{
    if (!m_currentFile)
        return;
    // The member is cleared before the file is told, so the client no longer refers to it if the
    // call leads back here. A second call finds no file and does nothing.
    PHttpFile *file = m_currentFile;
    m_currentFile = nullptr;
    file->DetachFromClient(endResult);
}

// Drops the connection and all data of the exchange. With keepResult the state, version, status
// code, reason and status survive for the owner to read; without it the client is idle with
// StatusReset. The request, the user agent and the time-out are not touched.
void PHttpClient::Reset(bool keepResult)
{
    m_socket.Close();
    m_connectedHost.Empty();
    m_connectedPort = -1;
    m_resolver.Cancel();
    // Reopening throws away unread bytes, which would otherwise be taken for the start of the next
    // answer.
    m_receive.Close();
    m_receive.OpenFifo();
    m_scheme.Empty();
    m_host.Empty();
    m_port = 0;
    m_path.Empty();
    m_user.Empty();
    m_password.Empty();
    m_header.Empty();
    m_bodyFromFile = false;
    m_bodyText.Empty();
    if (m_bodyFile.IsOpen())
        m_bodyFile.Close();
    m_bodyLength = 0;
    m_bodySent = 0;
    m_headerLines.RemoveAll();
    m_headerBytes = 0;
    m_contentType.Empty();
    m_contentLength = -1;
    m_chunked = false;
    m_inChunk = false;
    m_chunkSize = 0;
    m_chunkRead = 0;
    m_bodyReceived = 0;
    ReleaseFile(PFILE_ERR_HTTP);
    if (keepResult) {
        // The connection is gone, so an exchange still under way cannot go on.
        if (IsBusy()) {
            // An error recorded earlier is kept; only StatusOk is replaced, as it would now claim
            // a success.
            m_state = StateFailed;
            if (m_status == StatusOk)
                m_status = StatusReset;
        }
        return;
    }
    m_state = StateIdle;
    m_version.Empty();
    m_statusCodeText.Empty();
    m_reason.Empty();
    m_status = StatusReset;
}

// The common end of a failed exchange. State and status are set before the file is released, so
// both are final by then. Failures in setting up the connection pass StateIdle, later ones and the
// deadline StateFailed. The status is returned so that callers can end with it directly.
int32_t PHttpClient::Fail(int32_t state, int32_t status)
{
    m_state = state;
    m_status = status;
    m_socket.Close();
    m_resolver.Cancel();
    ReleaseFile(PFILE_ERR_HTTP);
    return m_status;
}

// Reports PFILE_ERR_EOF to the file, which tells its reader a regular end of the body from the
// PFILE_ERR_HTTP of a broken exchange.
int32_t PHttpClient::Complete()
{
    m_state = StateComplete;
    m_status = StatusOk;
    m_socket.Close();
    ReleaseFile(PFILE_ERR_EOF);
    return m_status;
}

// StatusOk means the exchange is under way, not finished. An unusable address or scheme leaves
// file null; after a later failure file is set but already detached from the client.
int32_t PHttpClient::BeginRequest(const PHttpRequest &request, std::unique_ptr<PHttpFile> &file)
{
    file.reset();
    // Must come before the address is parsed, because it empties the scheme, host, port and path
    // that HttpParseUrl fills in.
    Reset(false);
    m_request = request;
    if (!HttpParseUrl(m_request.GetUrl(), m_scheme, m_host, m_port, m_path, m_user,
                      m_password) ||
        !IsSafeRequestText(m_host) || !IsSafeRequestText(m_path))
        return Fail(StateIdle, StatusBadAddress);
    if (m_scheme.CompareNoCase(u"http") != 0)
        return Fail(StateIdle, StatusBadScheme);

    file.reset(new PHttpFile(this));
    m_currentFile = file.get();
    // The deadline checked in Step is measured from here, so it spans the look-up, connecting,
    // sending and receiving together.
    m_exchangeClock.Start();
    m_status = StatusOk;

    if (m_socket.Create(PSocket::KindTcp, PSocket::FlagNonBlocking) != PSOCKET_OK)
        return Fail(StateIdle, StatusSocketFailed);
    m_socket.SetTimeout(m_timeoutMs);
    m_resolver.SetTimeout(m_timeoutMs);
    m_connectedHost = m_host;
    m_connectedPort = m_port;
    // A numeric address needs no look-up and goes straight to connecting.
    if (IsDottedIPv4Address(m_host.c_str()))
        return Connect(m_host);
    if (!m_resolver.Start(m_host, PDnsAsync::QueryA))
        return Fail(StateIdle, StatusResolveFailed);
    m_state = StateResolving;
    return m_status;
}

int32_t PHttpClient::Connect(const PString &address)
{
    PSocketAddress target(address.c_str(), static_cast<uint16_t>(m_connectedPort),
                          PSocketAddress::KindIPv4);
    if (m_socket.Connect(target, false) != PSOCKET_OK)
        return Fail(StateIdle, StatusSocketFailed);
    m_state = StateConnecting;
    m_status = StatusOk;
    return m_status;
}

// The stages up to sending do one piece of work per call. Reading loops over lines and blocks
// until there is nothing more to do, the reader is too far behind, or the time-out is used up.
int32_t PHttpClient::Step()
{
    if (!IsBusy())
        return m_status;
    const uint32_t elapsed = m_exchangeClock.GetElapsed();
    if (elapsed >= m_deadlineMs)
        return Fail(StateFailed, StatusDeadline);
    const uint32_t deadlineLeft = m_deadlineMs - elapsed;
    switch (m_state) {
    case StateResolving:
        return StepResolve();
    case StateConnecting:
        return StepConnect();
    case StateBuilding:
        return StepBuild();
    case StateSendingHeader:
        return StepSendHeader();
    case StateSendingBody:
        return StepSendBody();
    default:
        break;
    }
    PStopwatch watch;
    watch.Start();
    for (;;) {
        const uint32_t spent = watch.GetElapsed();
        // The wait is the smaller of what is left of the time-out and of the deadline. With a
        // time-out of 200, a deadline 100 away and 50 spent, it is min(150, 50) = 50. The
        // comparisons keep the unsigned subtractions from wrapping.
        const uint32_t waitMs = std::min(m_timeoutMs > spent ? m_timeoutMs - spent : 0u,
                                         deadlineLeft > spent ? deadlineLeft - spent : 0u);
        const Progress progress = m_state == StateReadingHeader ? StepReadHeader(waitMs)
                                                                : StepReadBody(waitMs);
        // Blocked means that the reader must first take body bytes from the file; looping on here
        // would keep the owner from doing so.
        if (progress == Progress::Ended || progress == Progress::Blocked)
            break;
        if (m_state != StateReadingHeader && m_state != StateReadingBody)
            break;
        const uint32_t now = watch.GetElapsed();
        // The two tests differ for a time-out of 0: when nothing has arrived the step ends at
        // once, but while bytes are moving it goes on for as long as the clock still shows 0 ms.
        if (progress == Progress::Waiting && now >= m_timeoutMs)
            break;
        if (now > m_timeoutMs)
            break;
    }
    return m_status;
}

int32_t PHttpClient::StepResolve()
{
    m_resolver.Poll();
    if (m_resolver.IsPending()) {
        m_status = StatusOk;
        return m_status;
    }
    if (!m_resolver.Succeeded() || m_resolver.GetAddresses().IsEmpty())
        return Fail(StateIdle, StatusResolveFailed);
    // Just the first address is tried; if connecting to it fails, the exchange fails.
    const PString first = *m_resolver.GetAddresses().GetAt(0);
    return Connect(first);
}

int32_t PHttpClient::StepConnect()
{
    // Asks once per step. While the connection is still being made the state stays the same, and
    // the next Step asks again.
    const uint32_t rc = m_socket.CheckConnect();
    if (rc == PSOCKET_OK) {
        m_state = StateBuilding;
        m_status = StatusOk;
    } else if (rc == PSOCKET_IN_PROGRESS) {
        m_status = StatusOk;
    } else {
        return Fail(StateIdle, StatusConnectFailed);
    }
    return m_status;
}

int32_t PHttpClient::StepBuild()
{
    const int32_t rc = BuildRequest();
    if (rc != StatusOk)
        return Fail(StateFailed, rc);
    m_bodySent = 0;
    m_state = StateSendingHeader;
    m_status = StatusOk;
    return m_status;
}

// Puts together the header text and the body without touching the socket. GET fields go into the
// address after "?"; POST fields become a multipart file when one of them is a file, or else a
// form text in memory. A status other than StatusOk makes StepBuild fail the exchange.
int32_t PHttpClient::BuildRequest()
{
    m_header.Empty();
    m_bodyText.Empty();
    m_bodyFromFile = false;
    m_bodyLength = 0;
    const int32_t method = m_request.GetMethod();
    if (method == PHttpRequest::MethodGet)
        m_header = "GET ";
    else if (method == PHttpRequest::MethodPost)
        m_header = "POST ";
    else
        return StatusBadMethod;
    m_header.Append(WideToUtf8String(m_path.c_str()));
    PStringA contentType;
    if (method == PHttpRequest::MethodGet && m_request.HasFields()) {
        PStringA query;
        if (!m_request.HttpBuildFormBody(query, contentType))
            return StatusBodyBuildFailed;
        m_header.Append('?');
        m_header.Append(query);
    }
    m_header.Append(" HTTP/1.1\r\n");
    m_header.Append(PStringA::Format("Host: %s\r\n", WideToUtf8String(m_host.c_str()).c_str()));
    m_header.Append(
        PStringA::Format("User-Agent: %s\r\n", WideToUtf8String(m_userAgent.c_str()).c_str()));
    // The connection serves one exchange. It also lets an answer without a length end where the
    // server closes, as StepReadBody expects.
    m_header.Append("Connection: close\r\n");
    if (method == PHttpRequest::MethodPost) {
        if (m_request.HasFileFields()) {
            if (!m_request.HttpBuildMultipartBody(m_bodyFile, m_bodyLength, contentType))
                return StatusBodyBuildFailed;
            m_bodyFromFile = true;
        } else {
            if (!m_request.HttpBuildFormBody(m_bodyText, contentType))
                return StatusBodyBuildFailed;
            m_bodyLength = static_cast<uint32_t>(m_bodyText.GetLength());
        }
        m_header.Append(PStringA::Format("Content-Type: %s\r\n", contentType.c_str()));
        // StepSendBody sends exactly m_bodyLength bytes, so the number announced here and the one
        // sent agree.
        m_header.Append(PStringA::Format("Content-Length: %u\r\n", m_bodyLength));
    }
    m_header.Append("\r\n");
    return StatusOk;
}

// Bytes the socket took are cut from the front: if 100 of 180 go out, the next step sends the
// remaining 80. An empty header is the sign that everything has gone and the body may follow.
int32_t PHttpClient::StepSendHeader()
{
    if (m_header.IsEmpty()) {
        m_bodySent = 0;
        m_state = StateSendingBody;
        m_status = StatusOk;
        return m_status;
    }
    uint32_t sent = 0;
    const uint32_t rc =
        m_socket.Send(m_header.c_str(), static_cast<uint32_t>(m_header.GetLength()), sent);
    if (rc != PSOCKET_OK && rc != PSOCKET_WOULD_BLOCK)
        return Fail(StateFailed, StatusSocketFailed);
    if (sent > 0)
        m_header.RemoveLeft(static_cast<int32_t>(sent));
    m_status = StatusOk;
    return m_status;
}

// Sends until the socket takes nothing more, with m_bodySent as the position to resume from. A
// request without a body has a length of 0 and goes directly to reading the answer.
int32_t PHttpClient::StepSendBody()
{
    uint8_t block[kIoBlock];
    while (m_bodySent < m_bodyLength) {
        const uint8_t *data;
        uint32_t count;
        if (m_bodyFromFile) {
            uint32_t done = 0;
            // The position is set anew for each block because the socket may take less than was
            // read: if 1000 of 4096 bytes go out, the next read starts at 1000. Reading nothing
            // means that the file is shorter than announced, which cannot be made good any more.
            if (m_bodyFile.Seek(m_bodySent, PFILE_SEEK_BEGIN) != PFILE_SUCCESS ||
                m_bodyFile.Read(block, std::min(kIoBlock, m_bodyLength - m_bodySent), done) !=
                    PFILE_SUCCESS ||
                done == 0)
                return Fail(StateFailed, StatusBodyReadFailed);
            data = block;
            count = done;
        } else {
            data = reinterpret_cast<const uint8_t *>(m_bodyText.c_str()) + m_bodySent;
            count = m_bodyLength - m_bodySent;
        }
        uint32_t sent = 0;
        const uint32_t rc = m_socket.Send(data, count, sent);
        if (rc != PSOCKET_OK && rc != PSOCKET_WOULD_BLOCK)
            return Fail(StateFailed, StatusSocketFailed);
        m_bodySent += sent;
        if (sent == 0) {
            m_status = StatusOk;
            return m_status; // the socket is full; go on at the next step
        }
    }
    m_headerLines.RemoveAll();
    m_headerBytes = 0;
    m_state = StateReadingHeader;
    m_status = StatusOk;
    return m_status;
}

uint64_t PHttpClient::Buffered()
{
    int64_t size = 0;
    if (m_receive.GetDataSize(size) != PFILE_SUCCESS || size < 0)
        return 0;
    return static_cast<uint64_t>(size);
}

// Gives the length of the first line including its line feed, so "OK\r\n" gives 4; 0 means that no
// complete line has arrived yet.
uint32_t PHttpClient::FindLineEnd()
{
    const uint64_t size = Buffered();
    if (size == 0)
        return 0;
    const void *hit = std::memchr(m_receive.GetData(), '\n', size);
    if (!hit)
        return 0;
    return static_cast<uint32_t>(static_cast<const unsigned char *>(hit) - m_receive.GetData()) +
           1;
}

// Takes exactly length bytes out of the buffer, normally the result of FindLineEnd. Line ends are
// dropped, so a blank line comes out empty; zero bytes are dropped too, as they would cut the text
// short when it is converted.
bool PHttpClient::TakeLine(uint32_t length, PStringA &line)
{
    line.Empty();
    std::vector<char> bytes(length + 1, 0);
    uint32_t done = 0;
    if (m_receive.Read(bytes.data(), length, done) != PFILE_SUCCESS || done != length)
        return false;
    for (uint32_t i = 0; i < length; ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 0)
            line.Append(bytes[i]);
    }
    return true;
}

// Waits up to waitMs for the socket and stores at most one block. On Failed the exchange has
// already been ended here; on Gone the caller decides, since a closed connection can be a regular
// end of the body.
PHttpClient::Received PHttpClient::ReceiveMore(uint32_t waitMs)
{
    m_socket.SetTimeout(waitMs);
    const bool readable = m_socket.WaitReadable();
    // The shorter wait was for this call alone; the owner's time-out is put back before anything
    // else uses the socket.
    m_socket.SetTimeout(m_timeoutMs);
    uint8_t block[kIoBlock];
    uint32_t count = 0;
    const uint32_t rc = m_socket.Receive(block, kIoBlock, count);
    if (count > 0) {
        uint32_t done = 0;
        if (m_receive.Write(block, count, done) != PFILE_SUCCESS || done != count) {
            Fail(StateFailed, StatusBufferFailed);
            return Received::Failed;
        }
        return Received::Bytes;
    }
    // Readable with nothing to read: the peer closed (or reset) the connection.
    if (readable)
        return Received::Gone;
    if (rc != PSOCKET_OK && rc != PSOCKET_WOULD_BLOCK) {
        Fail(StateFailed, StatusSocketFailed);
        return Received::Failed;
    }
    return Received::Nothing;
}

// Handles one header line per call, or receives more when none is complete. The blank line after
// the fields leads to ParseHeader and on to the body.
PHttpClient::Progress PHttpClient::StepReadHeader(uint32_t waitMs)
{
    const uint32_t lineEnd = FindLineEnd();
    if (lineEnd == 0) {
        // Without this limit a peer that never sends a line feed could make the buffer grow
        // without end.
        if (Buffered() >= kMaxHeaderLineBytes) {
            Fail(StateFailed, StatusBadHeader);
            return Progress::Ended;
        }
        switch (ReceiveMore(waitMs)) {
        case Received::Bytes:
            return Progress::Moved;
        case Received::Nothing:
            return Progress::Waiting;
        case Received::Gone:
            Fail(StateFailed, StatusGoneInHeader);
            return Progress::Ended;
        case Received::Failed:
            return Progress::Ended;
        }
    }
    // A long line can arrive together with its line feed and so miss the test above; its length is
    // checked here as well.
    if (lineEnd > kMaxHeaderLineBytes) {
        Fail(StateFailed, StatusBadHeader);
        return Progress::Ended;
    }
    PStringA line;
    if (!TakeLine(lineEnd, line)) {
        Fail(StateFailed, StatusBufferFailed);
        return Progress::Ended;
    }
    if (!line.IsEmpty()) {
        m_headerBytes += lineEnd;
        if (m_headerBytes > kMaxHeaderBytes || m_headerLines.GetCount() >= kMaxHeaderLines) {
            Fail(StateFailed, StatusBadHeader);
            return Progress::Ended;
        }
        m_headerLines.Add(Utf8ToWideString(line.c_str()));
        return Progress::Moved;
    }
    if (m_headerLines.IsEmpty()) {
        Fail(StateFailed, StatusNoStatusLine);
        return Progress::Ended;
    }
    if (!ParseHeader())
        return Progress::Ended;
    m_state = StateReadingBody;
    m_status = StatusOk;
    return Progress::Moved;
}

bool PHttpClient::FindHeader(const char16_t *name, PString &value) const
{
    value.Empty();
    for (uint32_t i = 1; i < m_headerLines.GetCount(); ++i) {
        const PString &line = *m_headerLines.GetAt(i);
        const int32_t colon = line.Find(u':');
        if (colon < 0)
            continue;
        if (line.Left(colon).CompareNoCase(name) != 0)
            continue;
        value = line.Mid(colon + 1, INT32_MAX);
        value.TrimLeft(u" \t");
        return true;
    }
    return false;
}

// Splits "HTTP/1.1 404 Not Found" into version, code "404" and reason "Not Found". The code is not
// judged: the body of an error answer is read like any other. False means that Fail has already
// been called.
bool PHttpClient::ParseHeader()
{
    const PString &statusLine = *m_headerLines.GetAt(0);
    const int32_t first = statusLine.Find(u' ');
    if (first < 0) {
        m_version = statusLine;
    } else {
        m_version = statusLine.Left(first);
        const PString rest = statusLine.Mid(first + 1, INT32_MAX);
        const int32_t second = rest.Find(u' ');
        m_statusCodeText = second < 0 ? rest : rest.Left(second);
        m_reason = second < 0 ? PString() : rest.Mid(second + 1, INT32_MAX);
    }
    PString value;
    if (FindHeader(u"Content-Type", value))
        m_contentType = value;
    m_contentLength = -1;
    if (FindHeader(u"Content-Length", value)) {
        value.TrimRight(u" \t");
        if (!ParseContentLength(value, m_contentLength)) {
            // The parser may have stored the digits before the bad character, so the value is put
            // back to "no length". A bad length is refused because treating it as absent would
            // make the body last until the connection closes.
            m_contentLength = -1;
            Fail(StateFailed, StatusBadHeader);
            return false;
        }
    }
    if (FindHeader(u"Transfer-Encoding", value)) {
        value.TrimRight(u" \t");
        // Chunked is the one encoding that can be undone here; a combination such as "gzip,
        // chunked" is refused too.
        if (value.CompareNoCase(u"chunked") != 0) {
            Fail(StateFailed, StatusBadTransferEncoding);
            return false;
        }
        m_chunked = true;
    }
    m_inChunk = false;
    m_chunkSize = 0;
    m_chunkRead = 0;
    m_bodyReceived = 0;
    return true;
}

// Moves one block of at most 4096 bytes from the receive buffer to the caller's file, and no more
// than limit. m_bodyReceived grows by what was moved, which StepReadChunked uses to keep count
// within a chunk.
PHttpClient::Progress PHttpClient::MoveBody(uint32_t limit)
{
    if (!m_currentFile) {
        Fail(StateFailed, StatusBufferFailed);
        return Progress::Ended;
    }
    // The bytes stay in the receive buffer and the socket is not read meanwhile, so TCP slows the
    // sender down until the reader has caught up.
    if (m_currentFile->GetBuffered() >= kMaxUnreadBodyBytes)
        return Progress::Blocked;
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(Buffered(), limit));
    uint8_t block[kIoBlock];
    uint32_t done = 0;
    if (m_receive.Read(block, std::min(count, kIoBlock), done) != PFILE_SUCCESS ||
        m_currentFile->AppendBody(block, done) != PFILE_SUCCESS) {
        Fail(StateFailed, StatusBufferFailed);
        return Progress::Ended;
    }
    m_bodyReceived += done;
    return Progress::Moved;
}

PHttpClient::Progress PHttpClient::StepReadBody(uint32_t waitMs)
{
    // Chunked framing takes precedence over an announced length, which is then just compared with
    // the total at the last chunk.
    if (m_chunked)
        return StepReadChunked(waitMs);
    if (Buffered() > 0) {
        // The reader gets the announced bytes and no more; anything beyond them fails.
        uint64_t limit = kIoBlock;
        if (m_contentLength >= 0) {
            const uint64_t announced = static_cast<uint64_t>(m_contentLength);
            // With 10 bytes announced, 8 received and 5 buffered the limit is 2; the next pass
            // finds 3 bytes left and a limit of 0, and fails. The inner min keeps the unsigned
            // difference from going below zero.
            limit = std::min<uint64_t>(limit, announced - std::min(announced, m_bodyReceived));
            if (limit == 0) {
                Fail(StateFailed, StatusTooMuchBody);
                return Progress::Ended;
            }
        }
        return MoveBody(static_cast<uint32_t>(limit));
    }
    if (m_contentLength >= 0) {
        const uint64_t announced = static_cast<uint64_t>(m_contentLength);
        if (m_bodyReceived > announced) {
            Fail(StateFailed, StatusTooMuchBody);
            return Progress::Ended;
        }
        // Ends as soon as the announced bytes are in, without waiting for the server to close. A
        // length of 0 completes here before anything is received.
        if (m_bodyReceived == announced) {
            Complete();
            return Progress::Ended;
        }
    }
    switch (ReceiveMore(waitMs)) {
    case Received::Bytes:
        return Progress::Moved;
    case Received::Nothing:
        return Progress::Waiting;
    case Received::Gone:
        // Without a length the body ends where the connection does.
        if (m_contentLength < 0)
            Complete();
        else
            Fail(StateFailed, StatusGoneInBody);
        return Progress::Ended;
    case Received::Failed:
        break;
    }
    return Progress::Ended;
}

// Goes through three stages per chunk: the size line, the data, and the line end after it. For
// "5\r\nhello\r\n" it reads the size 5, moves 5 bytes, then takes the last two. A stage that lacks
// bytes falls through to ReceiveMore at the end.
PHttpClient::Progress PHttpClient::StepReadChunked(uint32_t waitMs)
{
    int32_t goneStatus = StatusGoneInChunk;
    if (!m_inChunk) {
        const uint32_t lineEnd = FindLineEnd();
        if (lineEnd > kMaxChunkLineBytes ||
            (lineEnd == 0 && Buffered() >= kMaxChunkLineBytes)) {
            Fail(StateFailed, StatusBadChunkSize);
            return Progress::Ended;
        }
        if (lineEnd > 0) {
            PStringA line;
            if (!TakeLine(lineEnd, line)) {
                Fail(StateFailed, StatusBufferFailed);
                return Progress::Ended;
            }
            // Anything after a semicolon is a chunk extension and is ignored: "5;x=1" gives 5.
            PString size = Utf8ToWideString(line.c_str()).BeforeFirst(u';');
            size.Trim(u" \t");
            uint32_t chunkSize = 0;
            if (!ParseChunkSize(size, chunkSize)) {
                Fail(StateFailed, StatusBadChunkSize);
                return Progress::Ended;
            }
            // A chunk of size 0 is the last one. Trailer lines after it are not read; the
            // connection is closed, so they cannot disturb another exchange.
            if (chunkSize == 0) {
                if (m_contentLength >= 0 &&
                    m_bodyReceived != static_cast<uint64_t>(m_contentLength))
                    Fail(StateFailed, StatusTooMuchBody);
                else
                    Complete();
                return Progress::Ended;
            }
            m_inChunk = true;
            m_chunkSize = chunkSize;
            m_chunkRead = 0;
            return Progress::Moved;
        }
        // Records that the connection would be lost inside a size line, so the failure can be told
        // from one inside the chunk's data.
        goneStatus = StatusGoneInChunkSize;
    } else if (m_chunkRead < m_chunkSize) {
        if (Buffered() > 0) {
            const uint64_t before = m_bodyReceived;
            const Progress moved = MoveBody(m_chunkSize - m_chunkRead);
            // The difference is 0 when MoveBody was blocked or failed, so m_chunkRead stays in
            // step with the bytes really handed over.
            m_chunkRead += static_cast<uint32_t>(m_bodyReceived - before);
            return moved;
        }
    } else if (Buffered() >= 2) {
        char end[2];
        uint32_t done = 0;
        if (m_receive.Read(end, 2, done) != PFILE_SUCCESS || done != 2) {
            Fail(StateFailed, StatusBufferFailed);
            return Progress::Ended;
        }
        // Anything but a line end here means that the chunk's size did not match its data, and the
        // following bytes could not be read as a size line.
        if (end[0] != '\r' || end[1] != '\n') {
            Fail(StateFailed, StatusBadChunkEnd);
            return Progress::Ended;
        }
        m_inChunk = false;
        return Progress::Moved;
    }
    switch (ReceiveMore(waitMs)) {
    case Received::Bytes:
        return Progress::Moved;
    case Received::Nothing:
        return Progress::Waiting;
    case Received::Gone:
        Fail(StateFailed, goneStatus);
        return Progress::Ended;
    case Received::Failed:
        break;
    }
    return Progress::Ended;
}
