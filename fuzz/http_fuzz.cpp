// HTTP responses arrive from the network: for any bytes a server sends and then closes, the
// client must end its exchange (success or a failure status) without crashing or hanging, and a
// successful exchange with a Content-Length must have delivered exactly that many bytes.
#include "base/net/phttpclient.h"
#include "base/net/phttpfile.h"
#include "base/net/phttprequest.h"
#include "base/text/pstring.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int TheListener(uint16_t &port)
{
    static int fd = -1;
    static uint16_t listenerPort = 0;
    if (fd < 0) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            listen(fd, 4) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            abort();
        listenerPort = ntohs(address.sin_port);
    }
    port = listenerPort;
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint16_t port = 0;
    int listener = TheListener(port);
    PHttpClient client;
    client.SetDeadline(5000);
    PHttpRequest request;
    PString url(u"http://127.0.0.1:");
    url.Append(PString().SetUInt(port));
    url.Append(u"/");
    request.SetUrl(url);
    std::unique_ptr<PHttpFile> file;
    if (client.BeginRequest(request, file) != 0 || !file)
        abort();
    int server = accept(listener, nullptr, nullptr);
    if (server < 0)
        abort();
    // The whole response, then end of stream (a half close keeps the request readable).
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = send(server, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    shutdown(server, SHUT_WR);

    uint64_t body = 0;
    PFileResult rc = PFILE_SUCCESS;
    for (int round = 0; round < 1000000 && rc == PFILE_SUCCESS; ++round) {
        char block[4096];
        uint32_t done = 0;
        rc = file->Read(block, sizeof(block), done);
        body += done;
    }
    close(server);
    if (rc == PFILE_SUCCESS || client.IsBusy())
        abort(); // the exchange never ended
    if ((rc == PFILE_ERR_EOF) != (client.GetStatus() == 0))
        abort();
    if (client.GetStatus() == 0 && client.GetContentLength() >= 0 &&
        body != static_cast<uint64_t>(client.GetContentLength()))
        abort();
    return 0;
}
