// RPC frames arrive from the network: whatever a peer sends, the endpoint must drop or answer
// it without crashing, buffering beyond its limits or hanging, and must let the connection go
// when the peer leaves. Each input is sent over a fresh loopback connection to one listener, so
// every input reproduces on its own (a shared stream would carry one input's half frame into the
// next); when the first byte is odd, a valid open request for the service comes first, so the
// frames after it reach an opened service.
#include "base/net/prpcservice.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class Echo : public PRpcService {
public:
    uint32_t DispatchCall(uint32_t methodId, const PVariantList &arguments,
                          PVariantList &results) override
    {
        if (methodId != 1)
            return PRpcService::DispatchCall(methodId, arguments, results);
        results = arguments;
        return 0;
    }
    PString GetServiceName() override { return u"echo"; }
};

class Handshake : public PRpcService {
public:
    PRpcService *CreateServiceByName(const PString &name) override
    {
        return name.CompareNoCase(u"echo") == 0 ? new Echo : nullptr;
    }
};

class Listener : public PRpcService {
public:
    PRpcService *CreateSessionService() override { return new Handshake; }
};

Listener *TheListener(uint16_t &port)
{
    static Listener *listener = nullptr;
    static uint16_t listenerPort = 0;
    if (!listener) {
        listener = new Listener;
        if (listener->Listen(PSocketAddress(u"127.0.0.1", 0, PSocketAddress::KindIPv4)) != 0)
            abort();
        listener->SetTimeout(0);
        PSocketAddress local;
        listener->GetLocalAddress(local);
        listenerPort = local.GetPort();
    }
    port = listenerPort;
    return listener;
}

// libFuzzer's once-a-second alarm can interrupt a blocking connect, which then goes on by
// itself: wait for it to finish instead of taking the interruption for a failure.
bool ConnectLoopback(int fd, uint16_t port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
        return true;
    if (errno != EINTR)
        return false;
    pollfd writable = {fd, POLLOUT, 0};
    while (poll(&writable, 1, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    int error = 0;
    socklen_t length = sizeof(error);
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

std::string OpenRequest()
{
    const unsigned char frame[] = {0, 0, 0, 17, 0, 0, 0, 1, 0xAA, 0x55, 0xAA, 0x55,
                                   0, 0, 0, 1,  'e', 'c', 'h', 'o', 0};
    return std::string(reinterpret_cast<const char *>(frame), sizeof(frame));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    uint16_t port = 0;
    Listener *listener = TheListener(port);
    std::string bytes = (data[0] & 1) ? OpenRequest() : std::string();
    bytes.append(reinterpret_cast<const char *>(data + 1), size - 1);

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || !ConnectLoopback(fd, port)) {
        perror("rpc_fuzz: connect");
        abort();
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    // Every byte goes out and reaches the endpoint's socket; the endpoint gets a few more polls to
    // take it in. Answers are taken and dropped so the endpoint never waits on us.
    size_t sent = 0;
    int settled = 0;
    char sink[4096];
    for (int round = 0; round < 200000 && settled < 3; ++round) {
        if (sent < bytes.size()) {
            ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN)
                sent = bytes.size();
        } else {
            int unsent = 0;
            if (ioctl(fd, SIOCOUTQ, &unsent) != 0 || unsent == 0)
                ++settled;
        }
        listener->Poll();
        while (recv(fd, sink, sizeof(sink), 0) > 0) {
        }
    }
    // Then the peer leaves with a reset rather than a closing handshake: a socket per input would
    // otherwise leave its loopback port in TIME_WAIT for a minute, and the ports of a machine
    // shared with other loopback tests run out.
    const linger abortive = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
    close(fd);
    for (int round = 0; round < 200000 && listener->GetClientCount() != 0; ++round)
        listener->Poll();
    if (listener->GetClientCount() != 0)
        abort(); // the endpoint kept a connection whose peer had left
    return 0;
}
