/*
 * Runs the HTTP client, its response file, the request builder and the DNS resolver against small
 * servers on loopback ports, so no outside network is needed. HttpServer and DnsResponder each
 * answer from a thread of their own, while the test thread drives the client by reading the
 * response file or calling Step, and the resolver by calling Poll. Atomic flags pass state between
 * the threads, and the servers wait in short slices so that their destructors can stop them.
 * Waiting loops are bounded by kLivenessMs, which turns a hang into a failure. The usual order in
 * a client test is server, client, BeginRequest, reading to the end, and only then the checks of
 * state and status.
 */
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/core/pclock.h"
#include "base/files/pfiletemporary.h"
#include "base/net/pdnsasync.h"
#include "base/net/phttpclient.h"
#include "base/net/phttpfile.h"
#include "base/net/phttprequest.h"
#include "base/text/pstringconv.h"
#include "support/tempdir.h"

namespace {

// Goes through UTF-8, so a character outside ASCII appears as its bytes: U+00E9 compares as c3 a9.
std::string Narrow(const PString &text)
{
    return std::string(WideToUtf8String(text.c_str()).c_str());
}

PString Wide(const std::string &text)
{
    return Utf8ToWideString(text.c_str());
}

// Generous bound for anything that must finish; never a measure of speed.
const int64_t kLivenessMs = 20000;

// Opens an IPv4 socket on the loopback address and hands back its port through the reference.
// Gives -1 when a socket, bind or listen call fails, and port is then left as it was.
int MakeListener(uint16_t &port, int type)
{
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide;
    // getsockname below finds out which it was.
    address.sin_port = 0;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
        return -1;
    // Only stream sockets listen. A datagram socket can receive as soon as it is bound.
    if (type == SOCK_STREAM && listen(fd, 4) != 0)
        return -1;
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// poll also counts a hang-up or an error as an event, so true does not promise data; the receive
// call that follows has to check its own result. A timeout and a failed poll both give false.
bool WaitReadable(int fd, int ms)
{
    pollfd entry = {fd, POLLIN, 0};
    return poll(&entry, 1, ms) > 0;
}

// A one-connection HTTP server on a thread: it reads the request (header and any
// Content-Length body), then sends the response pieces one by one and closes, or holds the
// connection open until the test ends.
class HttpServer {
public:
    explicit HttpServer(std::vector<std::string> pieces, bool holdOpen = false)
        : m_pieces(std::move(pieces)), m_holdOpen(holdOpen)
    {
        // The socket listens before the constructor returns, so a client may connect at once: the
        // connection waits in the backlog until the thread accepts it.
        m_listener = MakeListener(m_port, SOCK_STREAM);
        EXPECT_GE(m_listener, 0);
        // Started in the constructor body, when every member is initialised, including the flags
        // declared after m_thread that Serve reads.
        m_thread = std::thread([this] { Serve(); });
    }
    ~HttpServer()
    {
        // The order matters: the flag ends the loops in Serve, the join waits for the thread to
        // leave, and only then is the listener closed, as the thread may still be polling it.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }
    uint16_t Port() const { return m_port; }
    std::string Url(const std::string &path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // The request as received; waits for the server to finish reading it.
    std::string Request()
    {
        // The request is complete only after the server thread sets m_haveRequest, so reading
        // m_request earlier would race with that thread. The wait gives up after kLivenessMs.
        for (int64_t start = GetMonotonicTimeMs();
             !m_haveRequest && GetMonotonicTimeMs() - start < kLivenessMs;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_request;
    }
    const std::atomic<bool> &FinishedSending() const { return m_sent; }

private:
    // Handles a single connection from start to end: accept, read the whole request, send the
    // pieces, maybe linger, close. The request is read before anything is sent, so Request() is
    // filled even when there are no pieces.
    void Serve()
    {
        int64_t start = GetMonotonicTimeMs();
        // Waits in slices of 50 ms because a blocking accept would not notice m_stop, and a test
        // whose client never connects would then hang in the destructor.
        while (!m_stop && !WaitReadable(m_listener, 50)) {
            if (GetMonotonicTimeMs() - start > kLivenessMs)
                return;
        }
        if (m_stop)
            return;
        int fd = accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            return;
        ReadRequest(fd);
        // An empty list sends nothing: the connection then closes without a response, or stays
        // silent when m_holdOpen is set.
        for (const std::string &piece : m_pieces) {
            if (!SendAll(fd, piece))
                break;
            // Pieces are meant to arrive apart, across the client's reads.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_sent = true;
        // Holding the connection open lets a test show that the client ends by Content-Length or
        // deadline and not because the peer closed.
        while (m_holdOpen && !m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // For a response without a length this close is what marks the end of the body.
        close(fd);
    }
    // Sends all bytes, going on after partial sends. Gives false when the peer is gone or when the
    // server is told to stop midway.
    bool SendAll(int fd, const std::string &bytes)
    {
        size_t done = 0;
        while (done < bytes.size() && !m_stop) {
            // A client that has stopped reading leaves the socket full, so the wait is limited to
            // 50 ms at a time and m_stop is looked at in between.
            pollfd entry = {fd, POLLOUT, 0};
            if (poll(&entry, 1, 50) <= 0)
                continue;
            // MSG_NOSIGNAL makes a send to a closed connection return an error; without it SIGPIPE
            // could end the whole test program.
            ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return done == bytes.size();
    }
    // Collects bytes until the header and the announced body are in, the peer closes, or the time
    // runs out. What has arrived is kept in each of these cases, so a test compares the real
    // bytes.
    void ReadRequest(int fd)
    {
        std::string data;
        size_t bodyNeeded = std::string::npos;
        size_t headerEnd = std::string::npos;
        int64_t start = GetMonotonicTimeMs();
        while (!m_stop && GetMonotonicTimeMs() - start < kLivenessMs) {
            // While the header is incomplete, headerEnd is npos and this test cannot succeed.
            // Afterwards a request without Content-Length has bodyNeeded 0 and ends right at the
            // blank line.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + bodyNeeded)
                break;
            if (!WaitReadable(fd, 50))
                continue;
            char block[4096];
            ssize_t n = recv(fd, block, sizeof(block), 0);
            if (n <= 0)
                break;
            data.append(block, static_cast<size_t>(n));
            if (headerEnd == std::string::npos) {
                // Searches everything received so far and not just the new block, since the blank
                // line may be split between two reads.
                size_t end = data.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                headerEnd = end + 4;
                bodyNeeded = 0;
                size_t at = data.find("Content-Length: ");
                // The name with its colon and space is 16 characters long, and stoul stops at the
                // carriage return: "Content-Length: 11" gives 11. A match behind the header is
                // body text and is ignored.
                if (at != std::string::npos && at < headerEnd)
                    bodyNeeded = std::stoul(data.substr(at + 16));
            }
        }
        // Stored before the flag is set. The atomic flag publishes the plain string, so a thread
        // that sees true also sees the full text.
        m_request = data;
        m_haveRequest = true;
    }

    std::vector<std::string> m_pieces;
    bool m_holdOpen;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sent{false};
    std::atomic<bool> m_haveRequest{false};
    std::string m_request;
};

// Reads the response file until it reports the end or a failure; gives the body.
std::string ReadBody(PHttpClient &client, PHttpFile &file, PFileResult &last)
{
    // There is no Step call in this loop: the reads themselves carry the exchange forward, so a
    // test may go straight from BeginRequest to here.
    std::string body;
    int64_t start = GetMonotonicTimeMs();
    for (;;) {
        char block[4096];
        uint32_t done = 0;
        last = file.Read(block, sizeof(block), done);
        // Appended before the result is looked at, so bytes handed over together with an end or an
        // error still count.
        body.append(block, done);
        if (last != PFILE_SUCCESS)
            break;
        // A Read may succeed with no bytes, so the loop is bounded by time and not by the count of
        // empty reads.
        if (GetMonotonicTimeMs() - start > kLivenessMs) {
            ADD_FAILURE() << "exchange did not end; state " << client.GetState();
            break;
        }
    }
    return body;
}

// Drives an exchange without reading its body, for tests that care only about how it ends. A
// client that is still busy after the limit fails the test.
void StepUntilDone(PHttpClient &client)
{
    for (int64_t start = GetMonotonicTimeMs();
         client.IsBusy() && GetMonotonicTimeMs() - start < kLivenessMs;)
        client.Step();
    EXPECT_FALSE(client.IsBusy());
}

// Each header line passed in has to carry its own CR LF, as only the blank line is added here. An
// empty argument gives a response with neither length nor encoding, whose body runs until the
// connection closes.
std::string Header(const std::string &lines)
{
    return "HTTP/1.1 200 OK\r\n" + lines + "\r\n";
}

} // namespace

TEST(HttpUrlTest, ParsesTheAddressParts)
{
    // The port defaults to 443 for https and to 80 for the other schemes shown, ftp included. The
    // user ends at the first colon, so bob:pw:x gives bob and pw:x. An empty host fails, as does a
    // port of 0, above 65535 or with a letter in it.
    struct Case {
        const char16_t *url;
        bool ok;
        const char16_t *scheme, *host;
        int32_t port;
        const char16_t *path, *user, *password;
    } cases[] = {
        {u"http://example.org", true, u"http", u"example.org", 80, u"/", u"", u""},
        {u"http://example.org:8080/a/b?c=1", true, u"http", u"example.org", 8080, u"/a/b?c=1",
         u"", u""},
        {u"https://h/x", true, u"https", u"h", 443, u"/x", u"", u""},
        {u"ftp://h/x", true, u"ftp", u"h", 80, u"/x", u"", u""},
        {u"http://bob:pw:x@h:81/", true, u"http", u"h", 81, u"/", u"bob", u"pw:x"},
        {u"http://bob@h/", true, u"http", u"h", 80, u"/", u"bob", u""},
        // "://" at index 10 or later: the whole text is the rest, the scheme "http".
        {u"localhost/a://b", true, u"http", u"localhost", 80, u"/a://b", u"", u""},
        {u"http:///path", false, u"", u"", 0, u"", u"", u""},
        {u"no-scheme-here", false, u"", u"", 0, u"", u"", u""},
        {u"http://h:0/", false, u"", u"", 0, u"", u"", u""},
        {u"http://h:65536/", false, u"", u"", 0, u"", u"", u""},
        {u"http://h:80x/", false, u"", u"", 0, u"", u"", u""},
    };
    for (const Case &c : cases) {
        PString scheme, host, path, user, password;
        int32_t port = -1;
        SCOPED_TRACE(Narrow(c.url));
        ASSERT_EQ(HttpParseUrl(c.url, scheme, host, port, path, user, password), c.ok);
        // For a refused address only the result is checked; the output values are left open.
        if (!c.ok)
            continue;
        EXPECT_EQ(Narrow(scheme), Narrow(c.scheme));
        EXPECT_EQ(Narrow(host), Narrow(c.host));
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(Narrow(path), Narrow(c.path));
        EXPECT_EQ(Narrow(user), Narrow(c.user));
        EXPECT_EQ(Narrow(password), Narrow(c.password));
    }
}

TEST(HttpUrlTest, PercentEncodingAndMimeTypes)
{
    EXPECT_EQ(Narrow(HttpPercentEncode(u"x y")), "x%20y");
    EXPECT_EQ(Narrow(HttpPercentEncode(u"a+b&c=d/e")), "a%2Bb%26c%3Dd%2Fe");
    EXPECT_EQ(Narrow(HttpPercentEncode(u"-_.!~*'()Az9")), "-_.!~*'()Az9");
    // Characters outside ASCII are encoded byte by byte from their UTF-8 form, so one character
    // here becomes two escapes.
    EXPECT_EQ(Narrow(HttpPercentEncode(u"\u00e9")), "%C3%A9");

    // The extension is matched with its case, which is why photo.JPG falls back to the general
    // type, just like a name without an extension.
    struct Case {
        const char16_t *name;
        const char *type;
    } cases[] = {
        {u"a.txt", "text/plain"},         {u"a.htm", "text/html"},
        {u"a.html", "text/html"},         {u"a.jpeg", "image/jpeg"},
        {u"photo.JPG", "application/octet-stream"},
        {u"a.mpg", "video/mpeg"},         {u"a.zip", "application/zip"},
        {u"a.pdf", "application/pdf"},    {u"noext", "application/octet-stream"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Narrow(HttpMimeTypeForFile(c.name)), c.type) << Narrow(c.name);
}

TEST(HttpRequestTest, FormBodyEncodesAndRefusesFileFields)
{
    PHttpRequest request;
    request.AddField(u"a", u"1");
    request.AddField(u"b", u"x y");
    PStringA body, type;
    ASSERT_TRUE(request.HttpBuildFormBody(body, type));
    EXPECT_STREQ(body.c_str(), "a=1&b=x%20y");
    // Counts the encoded text: 3 for a=1, 1 for the ampersand and 7 for b=x%20y.
    EXPECT_EQ(body.GetLength(), 11);
    EXPECT_STREQ(type.c_str(), "application/x-www-form-urlencoded");

    const char data[] = "abc";
    // A form body has no place for file content, so a single file field makes HttpBuildFormBody
    // refuse the whole request.
    ASSERT_TRUE(request.AddFileData(u"f", u"f.txt", data, 3));
    EXPECT_TRUE(request.HasFileFields());
    EXPECT_FALSE(request.HttpBuildFormBody(body, type));
}

TEST(HttpRequestTest, MultipartBodyHoldsEveryFieldBetweenBoundaries)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("report.pdf");
    // The length is given because the content holds a zero byte, at which a plain literal would be
    // cut: 3 + 1 + 2 + 5 makes 11.
    const std::string fileBytes("PDF\0\r\nbytes", 11);
    ASSERT_TRUE(testsupport::WriteFileBytes(path, fileBytes));

    PHttpRequest request;
    request.AddField(u"name", u"value");
    // A zero byte and one above 0x7f show that memory content is copied by length and not treated
    // as text.
    const char data[] = {'\x01', '\x00', '\xff'};
    ASSERT_TRUE(request.AddFileData(u"blob", u"b.png", data, 3));
    request.AddFileField(u"doc", u"report.pdf", Wide(path));

    PFileTemporary file;
    uint32_t length = 0;
    PStringA type;
    ASSERT_TRUE(request.HttpBuildMultipartBody(file, length, type));
    const std::string contentType = type.c_str();
    const std::string prefix = "multipart/form-data; boundary=";
    ASSERT_EQ(contentType.compare(0, prefix.size(), prefix), 0);
    const std::string boundary = contentType.substr(prefix.size());
    // 26 dashes and 14 letters or digits. The last part can differ from run to run, so the
    // expected body is built from the boundary actually received.
    ASSERT_EQ(boundary.size(), 40u);
    EXPECT_EQ(boundary.substr(0, 26), std::string(26, '-'));
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char c : boundary.substr(26))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;

    std::string body(length, '\0');
    uint32_t done = 0;
    // No Seek comes first: the builder has to leave the file at its start, ready to be sent.
    ASSERT_EQ(file.Read(&body[0], length, done), PFILE_SUCCESS);
    ASSERT_EQ(done, length);
    // Each part begins with two more dashes than the boundary itself has, and the closing line has
    // two at its end as well. The blob's type comes from its file name b.png, not from its bytes.
    const std::string expected =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nvalue\r\n" +
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"blob\"; filename=\"b.png\"\r\n"
        "Content-Type: image/png\r\n\r\n" +
        std::string(data, 3) + "\r\n" + "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"report.pdf\"\r\n"
        "Content-Type: application/pdf\r\n\r\n" +
        fileBytes + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(body, expected);

    // A file that cannot be read fails the body and leaves no file open.
    PHttpRequest missing;
    missing.AddFileField(u"doc", u"x.txt", Wide(dir.File("absent")));
    EXPECT_FALSE(missing.HttpBuildMultipartBody(file, length, type));
    EXPECT_FALSE(file.IsOpen());
}

TEST(HttpRequestTest, TemporaryFileTextIsReadWholeAndClosed)
{
    PFileTemporary file;
    ASSERT_EQ(file.CreateTempFile(), PFILE_SUCCESS);
    ASSERT_EQ(file.WriteStringA("first\r\nzweite \xc3\xa9\nlast"), PFILE_SUCCESS);
    // The text comes back from the start although the write left the position at the end, and the
    // bytes c3 a9 survive the way through UTF-16.
    EXPECT_EQ(Narrow(ReadTemporaryFileText(&file)), "first\r\nzweite \xc3\xa9\nlast");
    EXPECT_FALSE(file.IsOpen());
    // The first call closed the file, so a second one finds nothing to read. Closed files and null
    // both give an empty text instead of an error.
    EXPECT_TRUE(ReadTemporaryFileText(&file).IsEmpty());
    EXPECT_TRUE(ReadTemporaryFileText(nullptr).IsEmpty());
}

TEST(HttpClientTest, PostSendsTheFormBodyAndReadsTheResponse)
{
    // The body arrives in two pieces, so the client has to join them and stop after 5 bytes.
    HttpServer server({Header("Content-Length: 5\r\nContent-Type: text/plain\r\n"), "he", "llo"});
    PHttpClient client;
    client.SetTimeout(50);
    PHttpRequest request;
    request.SetUrl(Wide(server.Url("/up/load")));
    request.SetMethod(PHttpRequest::MethodPost);
    request.AddField(u"a", u"1");
    request.AddField(u"b", u"x y");
    std::unique_ptr<PHttpFile> file;
    ASSERT_EQ(client.BeginRequest(request, file), 0);
    ASSERT_TRUE(file);
    PFileResult last = 0;
    // Reading comes first because it completes the exchange; the state, status and content type
    // below are those of the finished response.
    EXPECT_EQ(ReadBody(client, *file, last), "hello");
    EXPECT_EQ(last, PFILE_ERR_EOF);
    EXPECT_EQ(client.GetState(), PHttpClient::StateComplete);
    EXPECT_EQ(client.GetStatus(), 0);
    EXPECT_EQ(client.GetStatusCode(), 200u);
    EXPECT_EQ(Narrow(client.GetContentType()), "text/plain");
    // Compares the request byte for byte, so a change in the order, spelling or number of header
    // lines breaks this test. Host is expected without the port even though the server is on an
    // unusual one.
    EXPECT_EQ(server.Request(), "POST /up/load HTTP/1.1\r\n"
                                "Host: 127.0.0.1\r\n"
                                "User-Agent: PHttpClient\r\n"
                                "Connection: close\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Content-Length: 11\r\n"
                                "\r\n"
                                "a=1&b=x%20y");
}

// The same address is requested with and without a field: the question mark may appear only when
// there is something to put behind it, and no body is announced in either case.
TEST(HttpClientTest, GetPutsFieldsIntoTheQueryOnly)
{
    for (bool withFields : {false, true}) {
        HttpServer server({Header("Content-Length: 0\r\n")});
        PHttpClient client;
        PHttpRequest request;
        request.SetUrl(Wide(server.Url("/q")));
        if (withFields)
            request.AddField(u"k", u"v w");
        std::unique_ptr<PHttpFile> file;
        ASSERT_EQ(client.BeginRequest(request, file), 0);
        StepUntilDone(client);
        EXPECT_EQ(client.GetStatus(), 0);
        const std::string firstLine = server.Request().substr(0, server.Request().find("\r\n"));
        EXPECT_EQ(firstLine, withFields ? "GET /q?k=v%20w HTTP/1.1" : "GET /q HTTP/1.1");
        EXPECT_EQ(server.Request().find("Content-Length"), std::string::npos);
    }
}

TEST(HttpClientTest, MultipartPostAnnouncesItsLength)
{
    HttpServer server({Header("Content-Length: 2\r\n"), "ok"});
    PHttpClient client;
    PHttpRequest request;
    request.SetUrl(Wide(server.Url()));
    request.SetMethod(PHttpRequest::MethodPost);
    request.AddField(u"t", u"x");
    std::string big(20000, 'z'); // more than one 4 KiB block of body
    // The size is passed along with the data; together with the field t this makes a multipart
    // body, since file fields rule out the form encoding.
    ASSERT_TRUE(request.AddFileData(u"f", u"big.bin", big.data(), big.size()));
    std::unique_ptr<PHttpFile> file;
    ASSERT_EQ(client.BeginRequest(request, file), 0);
    PFileResult last = 0;
    EXPECT_EQ(ReadBody(client, *file, last), "ok");
    const std::string received = server.Request();
    // The 4 skips the blank-line marker itself, so received.size() - headerEnd is the number of
    // body bytes that really came.
    const size_t headerEnd = received.find("\r\n\r\n") + 4;
    const size_t at = received.find("Content-Length: ");
    ASSERT_NE(at, std::string::npos);
    // The length is sent before the body, so it has to match exactly: too large and the server
    // waits for more, too small and it stops early.
    EXPECT_EQ(std::stoul(received.substr(at + 16)), received.size() - headerEnd);
    EXPECT_NE(received.find("multipart/form-data; boundary=--"), std::string::npos);
    // Finding the run of 20000 letters unbroken shows that no bytes were lost or added where the
    // body blocks meet.
    EXPECT_NE(received.find(big), std::string::npos);
}

TEST(HttpClientTest, ResponseBodiesEndAsTheirFramingSays)
{
    // Each row is one response and the way it has to end. In the rows that succeed the status is
    // 0. Chunk sizes are hexadecimal: in "chunked split" the size 10 is cut in two between pieces
    // and stands for the 16 characters that follow, and 100000000 is 2 to the power 32, one more
    // than 32 bits can hold.
    struct Case {
        const char *name;
        // Where the pieces are cut is part of the case: a line ending or a chunk size split
        // between two pieces must read the same as one sent whole.
        std::vector<std::string> pieces;
        int32_t state;
        int32_t status;
        // Also filled in for failing rows, because bytes delivered before the fault remain valid.
        // With a length of 3 and "hello" sent, the reader gets "hel" and the exchange then fails.
        std::string body;
    } cases[] = {
        {"length", {Header("Content-Length: 5\r\n"), "hello"}, 8, 0, "hello"},
        {"length split byte by byte",
         {"HTTP/1.1 200 OK\r", "\nContent-Le", "ngth: 3\r\n", "\r", "\n", "a", "b", "c"}, 8, 0,
         "abc"},
        {"close delimited", {Header(""), "until ", "close"}, 8, 0, "until close"},
        {"chunked with extension",
         {Header("Transfer-Encoding: chunked\r\n"), "5;ext=1\r\nhello\r\n0\r\n\r\n"}, 8, 0,
         "hello"},
        {"chunked split",
         {Header("transfer-encoding: Chunked\r\n"), "3\r", "\nab", "c\r\n1", "0\r\n0123456789abcdef",
          "\r\n0\r\n\r\n"},
         8, 0, "abc0123456789abcdef"},
        {"chunked agreeing length",
         {Header("Content-Length: 2\r\nTransfer-Encoding: chunked\r\n"), "2\r\nok\r\n0\r\n"}, 8, 0,
         "ok"},
        {"short of length", {Header("Content-Length: 10\r\n"), "abcd"}, 9, 16, "abcd"},
        {"huge length, then close", {Header("Content-Length: 999999999999999\r\n"), "abcd"}, 9,
         16, "abcd"},
        {"beyond length", {Header("Content-Length: 3\r\n") + "hello"}, 9, 19, "hel"},
        {"chunked differing length",
         {Header("Content-Length: 9\r\nTransfer-Encoding: chunked\r\n"), "2\r\nok\r\n0\r\n"}, 9,
         19, "ok"},
        {"no response", {}, 9, 13, ""},
        {"header cut off", {"HTTP/1.1 200 OK\r\nConte"}, 9, 13, ""},
        {"no status line", {"\r\n"}, 9, 9, ""},
        {"other transfer encoding", {Header("Transfer-Encoding: gzip\r\n")}, 9, 10, ""},
        {"empty chunk size", {Header("Transfer-Encoding: chunked\r\n"), "\r\n"}, 9, 11, ""},
        {"chunk size not hex", {Header("Transfer-Encoding: chunked\r\n"), "zz\r\n"}, 9, 11, ""},
        {"chunk size too wide",
         {Header("Transfer-Encoding: chunked\r\n"), "100000000\r\n"}, 9, 11, ""},
        {"chunk without CR LF", {Header("Transfer-Encoding: chunked\r\n"), "2\r\nokXY"}, 9, 12,
         "ok"},
        {"gone in chunk size", {Header("Transfer-Encoding: chunked\r\n"), "2\r\nok\r\n1"}, 9, 14,
         "ok"},
        {"gone in chunk", {Header("Transfer-Encoding: chunked\r\n"), "5\r\nok"}, 9, 15, "ok"},
        {"negative length", {Header("Content-Length: -5\r\n"), "abc"}, 9, 23, ""},
        {"endless header line", {"HTTP/1.1 200 OK\r\nX: " + std::string(20000, 'a')}, 9, 23, ""},
        {"too many header lines",
         {"HTTP/1.1 200 OK\r\n" + [] {
              // Each line is short, so this row fails by the number of lines, while the row before
              // it fails by the length of a single one.
              std::string lines;
              for (int i = 0; i < 300; ++i)
                  lines += "X-" + std::to_string(i) + ": v\r\n";
              return lines;
          }()},
         9, 23, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own server and client, so a failed exchange cannot influence the next
        // row. The server is declared first and so destroyed last, after the client has let go of
        // the connection.
        HttpServer server(c.pieces);
        PHttpClient client;
        client.SetTimeout(20);
        PHttpRequest request;
        request.SetUrl(Wide(server.Url()));
        std::unique_ptr<PHttpFile> file;
        ASSERT_EQ(client.BeginRequest(request, file), 0);
        PFileResult last = 0;
        EXPECT_EQ(ReadBody(client, *file, last), c.body);
        EXPECT_EQ(client.GetState(), c.state);
        EXPECT_EQ(client.GetStatus(), c.status);
        // The reader learns only whether the body ended properly or not; the precise reason is in
        // the client's status.
        EXPECT_EQ(last, c.status == 0 ? PFileResult(PFILE_ERR_EOF) : PFileResult(PFILE_ERR_HTTP));
        EXPECT_FALSE(client.IsBusy());
    }
}

TEST(HttpClientTest, RefusedAddressesMakeNoFile)
{
    // These addresses are turned down by BeginRequest itself, before any connection, so the reason
    // is its return value. The scheme is compared without regard to case. A space or line break
    // would split the request line and gets the same status as a missing host.
    struct Case {
        const char16_t *url;
        int32_t status;
    } cases[] = {
        {u"https://127.0.0.1/", 17},
        {u"HTTPS://127.0.0.1/", 17},
        {u"http:///nohost", 4},
        {u"http://127.0.0.1/a\r\nX-Injected: 1", 4},
        {u"http://127.0.0.1/a b", 4},
    };
    for (const Case &c : cases) {
        PHttpClient client;
        PHttpRequest request;
        request.SetUrl(c.url);
        std::unique_ptr<PHttpFile> file;
        EXPECT_EQ(client.BeginRequest(request, file), c.status) << Narrow(c.url);
        EXPECT_FALSE(file);
        EXPECT_FALSE(client.IsBusy());
    }
}

TEST(HttpClientTest, ConnectionRefusedFailsTheExchange)
{
    uint16_t port = 0;
    // Opening and closing a listener yields a port number that was free a moment ago, so the
    // connection attempt should be refused.
    int fd = MakeListener(port, SOCK_STREAM);
    ASSERT_GE(fd, 0);
    close(fd); // nothing listens on the port any more
    PHttpClient client;
    client.SetTimeout(20);
    PHttpRequest request;
    request.SetUrl(Wide("http://127.0.0.1:" + std::to_string(port) + "/"));
    std::unique_ptr<PHttpFile> file;
    // The start still succeeds: a failed connection shows up later, while the exchange is being
    // stepped.
    ASSERT_EQ(client.BeginRequest(request, file), 0);
    StepUntilDone(client);
    EXPECT_EQ(client.GetStatus(), 6);
    // Starts at 1 so that the check below proves Read sets the count to 0 on failure.
    uint32_t done = 1;
    char byte;
    EXPECT_EQ(file->Read(&byte, 1, done), PFILE_ERR_HTTP);
    EXPECT_EQ(done, 0u);
}

TEST(HttpClientTest, SilentServerRunsIntoTheDeadline)
{
    // With no pieces and the connection held, the server takes the request and then says nothing,
    // so neither data nor a close can end the exchange.
    HttpServer server({}, true);
    PHttpClient client;
    client.SetTimeout(10);
    // SetTimeout alone does not fail a silent exchange; the deadline does, and it is set far below
    // the limit in StepUntilDone.
    client.SetDeadline(300);
    PHttpRequest request;
    request.SetUrl(Wide(server.Url()));
    std::unique_ptr<PHttpFile> file;
    ASSERT_EQ(client.BeginRequest(request, file), 0);
    StepUntilDone(client);
    EXPECT_EQ(client.GetState(), PHttpClient::StateFailed);
    EXPECT_EQ(client.GetStatus(), PHttpClient::StatusDeadline);
}

TEST(HttpClientTest, UnreadBodyStopsTheClientUntilTheReaderCatchesUp)
{
    // 3145728 bytes, cut below into 48 pieces of 65536.
    const std::string big(3u << 20, 'q');
    std::vector<std::string> pieces = {Header("")};
    for (size_t at = 0; at < big.size(); at += 65536)
        pieces.push_back(big.substr(at, 65536));
    HttpServer server(pieces);
    PHttpClient client;
    client.SetTimeout(10);
    PHttpRequest request;
    request.SetUrl(Wide(server.Url()));
    std::unique_ptr<PHttpFile> file;
    ASSERT_EQ(client.BeginRequest(request, file), 0);
    // Steps alone must not take the whole close-delimited body into memory.
    for (int64_t start = GetMonotonicTimeMs(); GetMonotonicTimeMs() - start < 1500;)
        client.Step();
    // The pauses between pieces add up to only about a tenth of a second, so in 1.5 seconds a
    // client without a limit could have taken in everything and finished. Still being busy shows
    // that it stopped receiving, which in turn makes the server wait in SendAll.
    EXPECT_TRUE(client.IsBusy());
    EXPECT_TRUE(client.HasBody());
    PFileResult last = 0;
    const std::string body = ReadBody(client, *file, last);
    EXPECT_EQ(last, PFILE_ERR_EOF);
    // Compared before the content, because a wrong size gives a far shorter message than two texts
    // of 3 MB.
    EXPECT_EQ(body.size(), big.size());
    EXPECT_EQ(body, big);
}

TEST(HttpFileTest, OnlyReadingIsSupportedAndSizeFollowsTheExchange)
{
    // The connection stays open, so the end of the body has to come from the announced 4 bytes.
    HttpServer server({Header("Content-Length: 4\r\n"), "da", "ta"}, true);
    PHttpClient client;
    client.SetTimeout(20);
    PHttpRequest request;
    request.SetUrl(Wide(server.Url()));
    std::unique_ptr<PHttpFile> file;
    ASSERT_EQ(client.BeginRequest(request, file), 0);
    EXPECT_EQ(file->GetType(), PFILE_TYPE_HTTP);
    uint32_t done = 0;
    int64_t value = 0;
    EXPECT_EQ(file->Write("x", 1, done), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(file->Seek(0, PFILE_SEEK_BEGIN), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(file->Tell(value), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(file->SetSize(0), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(file->Flush(), PFILE_ERR_NOT_SUPPORTED);
    // The file belongs to a running exchange and cannot be opened on anything else.
    EXPECT_EQ(file->Open(PString(u"x"), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING),
              PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(file->GetSize(value), PFILE_ERR_NOT_OPEN); // no body byte yet
    EXPECT_TRUE(file->IsOpen());

    for (int64_t start = GetMonotonicTimeMs();
         !client.HasBody() && GetMonotonicTimeMs() - start < kLivenessMs;)
        client.Step();
    ASSERT_TRUE(client.HasBody());
    // Both pieces may have been taken in by the time HasBody is true, and the exchange may then be
    // over, so the size is checked only while it is still running.
    if (client.IsBusy()) {
        EXPECT_EQ(file->GetSize(value), PFILE_SUCCESS);
        EXPECT_EQ(value, 4);
    }
    PFileResult last = 0;
    EXPECT_EQ(ReadBody(client, *file, last), "data");
    EXPECT_EQ(last, PFILE_ERR_EOF);
    EXPECT_TRUE(file->IsEof());
    EXPECT_FALSE(file->IsOpen());
    // The size is available only during the exchange. Once the end has been read, asking for it is
    // an error, although the body arrived in full.
    EXPECT_EQ(file->GetSize(value), PFILE_ERR_HTTP);
}

TEST(HttpFileTest, DroppingTheFileEndsTheExchangeAndTheClientOutlivesNothing)
{
    HttpServer server({Header("Content-Length: 100\r\n"), "part"}, true);
    PHttpClient client;
    client.SetTimeout(20);
    PHttpRequest request;
    request.SetUrl(Wide(server.Url()));
    std::unique_ptr<PHttpFile> file;
    ASSERT_EQ(client.BeginRequest(request, file), 0);
    for (int64_t start = GetMonotonicTimeMs();
         !client.HasBody() && GetMonotonicTimeMs() - start < kLivenessMs;)
        client.Step();
    // Without the file nobody can take the remaining body, so destroying it breaks off the
    // exchange. It counts as failed, because 96 of the 100 bytes never came.
    file.reset();
    EXPECT_FALSE(client.IsBusy());
    EXPECT_EQ(client.GetState(), PHttpClient::StateFailed);

    // A file whose client is gone still answers.
    std::unique_ptr<PHttpFile> orphan;
    {
        HttpServer other({Header("Content-Length: 100\r\n")}, true);
        PHttpClient shortLived;
        request.SetUrl(Wide(other.Url()));
        ASSERT_EQ(shortLived.BeginRequest(request, orphan), 0);
        // A new exchange lets go of the previous file.
        std::unique_ptr<PHttpFile> second;
        // A client serves one file at a time. Starting again cuts the first file off while the
        // client is still alive, so its reads fail from here on.
        ASSERT_EQ(shortLived.BeginRequest(request, second), 0);
        char byte;
        uint32_t done = 0;
        EXPECT_EQ(orphan->Read(&byte, 1, done), PFILE_ERR_HTTP);
    }
    char byte;
    uint32_t done = 0;
    // The client is destroyed by now, so this read must not touch it; it gives the same error as
    // before.
    EXPECT_EQ(orphan->Read(&byte, 1, done), PFILE_ERR_HTTP);
    EXPECT_TRUE(orphan->IsEof());
}

namespace {

// A DNS server on a loopback UDP port: "localhost" has the A record 127.0.0.1 (and
// "twohosts.test" two), every other name is unknown.
class DnsResponder {
public:
    DnsResponder()
    {
        m_fd = MakeListener(m_port, SOCK_DGRAM);
        EXPECT_GE(m_fd, 0);
        // Started after the socket is bound, so Serve finds a valid descriptor and Port() can be
        // used straight away.
        m_thread = std::thread([this] { Serve(); });
    }
    ~DnsResponder()
    {
        // Stop, join, close, in that order, since the thread polls the descriptor until it sees
        // the flag, which takes at most one wait of 20 ms.
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    uint16_t Port() const { return m_port; }
    int Queries() const { return m_queries; }

private:
    void Serve()
    {
        while (!m_stop) {
            if (!WaitReadable(m_fd, 20))
                continue;
            unsigned char query[512];
            sockaddr_in from = {};
            socklen_t length = sizeof(from);
            ssize_t n = recvfrom(m_fd, query, sizeof(query), 0,
                                 reinterpret_cast<sockaddr *>(&from), &length);
            // A DNS header is 12 bytes long; anything shorter has no question to answer.
            if (n < 12)
                continue;
            ++m_queries;
            // The question: labels up to the 0 byte, then type and class.
            size_t at = 12;
            std::string name;
            while (at < static_cast<size_t>(n) && query[at] != 0) {
                // Each label is a length byte followed by that many characters. For localhost the
                // byte at 12 is 9, the letters fill 13 to 21, and at moves on to 22, where the
                // closing 0 is.
                size_t label = query[at];
                if (!name.empty())
                    name += '.';
                name.append(reinterpret_cast<char *>(query + at + 1), label);
                at += label + 1;
            }
            // The 5 covers the closing 0 byte, two bytes of type and two of class, so the question
            // for localhost ends at 27.
            const size_t questionEnd = at + 5;
            if (questionEnd > static_cast<size_t>(n))
                continue;
            // The addresses are raw bytes in network order. The length 4 is needed because they
            // contain zeros, which would otherwise end the string.
            std::vector<std::string> addresses;
            if (name == "localhost")
                addresses = {std::string("\x7f\x00\x00\x01", 4)};
            else if (name == "twohosts.test")
                addresses = {std::string("\x0a\x00\x00\x01", 4), std::string("\x0a\x00\x00\x02", 4)};
            // Copying the query's header and question returns its identifier, by which a resolver
            // matches the reply to what it asked.
            std::string reply(reinterpret_cast<char *>(query), questionEnd);
            reply[2] = static_cast<char>(0x81);                           // answer, recursion
            reply[3] = static_cast<char>(addresses.empty() ? 0x83 : 0x80); // NXDOMAIN or fine
            reply[6] = 0;
            // The answer count has to match the records appended below: 2 for twohosts.test and 0
            // for an unknown name.
            reply[7] = static_cast<char>(addresses.size());
            // The reply ends after the answers, so the counts of the two later sections are
            // cleared, even if the query had announced extra records.
            reply[8] = reply[9] = reply[10] = reply[11] = 0;
            for (const std::string &address : addresses) {
                // The record's name is a pointer back to offset 12, where the question's name
                // starts, so the same 12 bytes fit any host. The four address bytes complete the
                // record.
                reply += std::string("\xc0\x0c\x00\x01\x00\x01\x00\x00\x00\x3c\x00\x04", 12);
                reply += address;
            }
            sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr *>(&from),
                   length);
        }
    }

    int m_fd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // Atomic because the test reads it while the thread may still be counting.
    std::atomic<int> m_queries{0};
};

// The resolver makes progress only as it is polled, so this loop does the work as well as the
// waiting.
void PollUntilAnswered(PDnsAsync &resolver)
{
    for (int64_t start = GetMonotonicTimeMs();
         resolver.IsPending() && GetMonotonicTimeMs() - start < kLivenessMs;)
        resolver.Poll();
    EXPECT_FALSE(resolver.IsPending());
}

} // namespace

TEST(DnsAsyncTest, ResolvesThroughTheConfiguredServer)
{
    DnsResponder dns;
    PDnsAsync resolver;
    resolver.SetTimeout(20);
    resolver.SetServer(u"127.0.0.1", dns.Port());

    struct Case {
        const char16_t *host;
        bool succeeded;
        std::vector<std::string> addresses;
    } cases[] = {
        {u"localhost", true, {"127.0.0.1"}},
        {u"twohosts.test", true, {"10.0.0.1", "10.0.0.2"}},
        {u"unknown.test", false, {}},
    };
    // One resolver serves all rows, so Start has to drop the previous result: unknown.test expects
    // no addresses right after a name that had two.
    for (const Case &c : cases) {
        SCOPED_TRACE(Narrow(c.host));
        ASSERT_TRUE(resolver.Start(c.host, PDnsAsync::QueryA));
        EXPECT_TRUE(resolver.IsPending());
        PollUntilAnswered(resolver);
        EXPECT_EQ(resolver.Succeeded(), c.succeeded);
        std::vector<std::string> got;
        for (uint32_t i = 0; i < resolver.GetAddresses().GetCount(); ++i)
            got.push_back(Narrow(*resolver.GetAddresses().GetAt(i)));
        EXPECT_EQ(got, c.addresses);
    }
    // At least one query per name. More are allowed, because a slow reply may lead to a repeated
    // query.
    EXPECT_GE(dns.Queries(), 3);

    // Cancel forgets the look-up, including one still under way.
    ASSERT_TRUE(resolver.Start(u"localhost", PDnsAsync::QueryA));
    // Called without a Poll in between, so the look-up is cancelled before its answer can be taken
    // in.
    resolver.Cancel();
    EXPECT_FALSE(resolver.IsPending());
    EXPECT_FALSE(resolver.Succeeded());
    EXPECT_TRUE(resolver.GetAddresses().IsEmpty());
}

TEST(DnsAsyncTest, SilentServerEndsTheLookUpByItself)
{
    // A bound UDP port that never answers.
    uint16_t port = 0;
    // Bound but not read by anyone. Queries sent here are accepted by the system and stay
    // unanswered, which differs from a closed port, where an error could come back.
    int fd = MakeListener(port, SOCK_DGRAM);
    ASSERT_GE(fd, 0);
    PDnsAsync resolver;
    resolver.SetTimeout(50);
    resolver.SetServer(u"127.0.0.1", port);
    ASSERT_TRUE(resolver.Start(u"localhost", PDnsAsync::QueryA));
    // The test passes only if the resolver gives up on its own before the limit of the loop, and
    // it then has to report failure.
    PollUntilAnswered(resolver);
    EXPECT_FALSE(resolver.Succeeded());
    close(fd);
}

TEST(HttpClientTest, HostNamesAreResolvedBeforeConnecting)
{
    DnsResponder dns;
    HttpServer server({Header("Content-Length: 2\r\n"), "hi"});
    PHttpClient client;
    client.SetTimeout(20);
    // The name is looked up at the test's own DNS server, so the result does not depend on how the
    // machine resolves localhost.
    client.GetResolver().SetServer(u"127.0.0.1", dns.Port());
    PHttpRequest request;
    request.SetUrl(Wide("http://localhost:" + std::to_string(server.Port()) + "/x"));
    std::unique_ptr<PHttpFile> file;
    ASSERT_EQ(client.BeginRequest(request, file), 0);
    // Checked before any step or read: BeginRequest starts the look-up but does not wait for its
    // answer.
    EXPECT_EQ(client.GetState(), PHttpClient::StateResolving);
    PFileResult last = 0;
    EXPECT_EQ(ReadBody(client, *file, last), "hi");
    EXPECT_EQ(client.GetStatus(), 0);
    // The Host header carries the name without the port.
    EXPECT_NE(server.Request().find("\r\nHost: localhost\r\n"), std::string::npos);

    PHttpClient unknown;
    unknown.SetTimeout(20);
    unknown.GetResolver().SetServer(u"127.0.0.1", dns.Port());
    request.SetUrl(u"http://unknown.test/");
    // The pointer still holds the finished file of the first client and is reused here for the new
    // exchange. The start succeeds, since the unknown name is noticed only when the DNS reply
    // arrives.
    ASSERT_EQ(unknown.BeginRequest(request, file), 0);
    StepUntilDone(unknown);
    EXPECT_EQ(unknown.GetStatus(), PHttpClient::StatusResolveFailed);
}
