/*
 * Looks up the IPv4 addresses of a host with c-ares on the owner's thread. Start cancels earlier
 * work, sets up library and channel and sends the query; repeated Poll calls wait on the
 * resolver's sockets and hand them to ares_process_fd. The resolver reports through OnQueryDone to
 * Complete, which stores the addresses and ends the pending state. That callback can run inside
 * Start, Poll or Cancel, so the members it uses must be set before the resolver is called.
 */
#include "base/net/pdnsasync.h"

#include <arpa/inet.h>
#include <ares.h>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <vector>

#include "base/text/pstringconv.h"

namespace {

// The resolver's own time-out per try and number of tries: a look-up ends by itself within a
// few seconds even when its owner sets no deadline.
const int kResolverTimeoutMs = 1500;
const int kResolverTries = 2;
// Addresses read from one answer; a longer answer is cut here.
const int kMaxAnswerAddresses = 64;
// The DNS class of Internet addresses.
const int kClassInternet = 1;

} // namespace

PDnsAsync::~PDnsAsync()
{
    Cancel();
}

void PDnsAsync::SetServer(const PString &address, uint16_t port)
{
    m_serverAddress = address;
    m_serverPort = port;
}

void PDnsAsync::Cancel()
{
    // The member is cleared first so that nothing reached from the callback uses a channel being
    // destroyed. Complete runs within ares_destroy and writes the result members, which is why
    // they are reset further down and not before.
    if (m_channel) {
        ares_channel channel = m_channel;
        m_channel = nullptr;
        // Outstanding queries complete with ARES_EDESTRUCTION inside this call.
        ares_destroy(channel);
    }
    if (m_libraryStarted) {
        ares_library_cleanup();
        m_libraryStarted = false;
    }
    m_pending = false;
    m_succeeded = false;
    m_queryType = QueryNone;
    m_addresses.RemoveAll();
}

bool PDnsAsync::ApplyServer()
{
    // Runs between the creation of the channel and the query. An empty address leaves the system's
    // servers in use; text that is not dotted IPv4 makes Start fail instead of falling back to
    // them.
    if (m_serverAddress.IsEmpty())
        return true;
    PStringA text = WideToUtf8String(m_serverAddress.c_str());
    ares_addr_port_node node = {};
    node.next = nullptr;
    node.family = AF_INET;
    if (inet_pton(AF_INET, text.c_str(), &node.addr.addr4) != 1)
        return false;
    node.udp_port = m_serverPort;
    node.tcp_port = m_serverPort;
    return ares_set_servers_ports(m_channel, &node) == ARES_SUCCESS;
}

bool PDnsAsync::Start(const PString &host, int32_t queryType)
{
    Cancel();
    if (ares_library_init(ARES_LIB_INIT_ALL) != ARES_SUCCESS)
        return false;
    // Noted at once, so that Cancel balances the library start even when no channel can be made.
    m_libraryStarted = true;
    ares_options options = {};
    options.timeout = kResolverTimeoutMs;
    options.tries = kResolverTries;
    ares_channel channel = nullptr;
    // ARES_OPT_TIMEOUTMS makes the resolver take options.timeout as milliseconds; without it the
    // field would not be used in that unit.
    if (ares_init_options(&channel, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES) !=
        ARES_SUCCESS)
        return false;
    m_channel = channel;
    if (!ApplyServer()) {
        Cancel();
        return false;
    }
    // Both are set before the query because the callback may run inside ares_query; set
    // afterwards, the pending flag would overwrite a finished result. Start still returns true
    // then, so the owner has to look at IsPending and Succeeded.
    m_queryType = queryType;
    m_pending = true;
    PStringA name = WideToUtf8String(host.c_str());
    // The callback may run before this returns (a name the resolver refuses at once).
    ares_query(m_channel, name.c_str(), kClassInternet, queryType, &PDnsAsync::OnQueryDone, this);
    return true;
}

void PDnsAsync::Poll()
{
    if (!m_pending || !m_channel)
        return;
    ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
    int bits = ares_getsock(m_channel, sockets, ARES_GETSOCK_MAXNUM);
    std::vector<pollfd> entries;
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
        short events = 0;
        if (ARES_GETSOCK_READABLE(bits, i))
            events |= POLLIN;
        if (ARES_GETSOCK_WRITABLE(bits, i))
            events |= POLLOUT;
        if (events)
            entries.push_back({sockets[i], events, 0});
    }
    if (entries.empty())
        return;
    // poll takes a signed wait and treats a negative one as endless: 4294967295 would become -1.
    // Larger values are therefore cut to INT_MAX.
    int waitMs = m_timeoutMs > static_cast<uint32_t>(INT_MAX) ? INT_MAX
                                                              : static_cast<int>(m_timeoutMs);
    int ready;
    do {
        ready = poll(entries.data(), entries.size(), waitMs);
    } while (ready < 0 && errno == EINTR);
    bool any = false;
    for (const pollfd &entry : entries) {
        if (!m_channel)
            break;
        if (entry.revents == 0)
            continue;
        any = true;
        // An error or hang-up is passed on as readable and writable, so that the resolver touches
        // the socket and finds the failure itself.
        bool readable = entry.revents & (POLLIN | POLLERR | POLLHUP);
        bool writable = entry.revents & (POLLOUT | POLLERR | POLLHUP);
        ares_process_fd(m_channel, readable ? entry.fd : ARES_SOCKET_BAD,
                        writable ? entry.fd : ARES_SOCKET_BAD);
    }
    // With nothing ready the resolver still runs its own time-outs and retries.
    if (!any && m_channel)
        ares_process_fd(m_channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
}

void PDnsAsync::OnQueryDone(void *self, int status, int /*timeouts*/, unsigned char *answer,
                            int length)
{
    static_cast<PDnsAsync *>(self)->Complete(status, answer, length);
}

// Success means at least one address was read, so a valid answer without any leaves m_succeeded
// false. Also runs for a cancelled query, with a failure status and no answer.
void PDnsAsync::Complete(int status, const unsigned char *answer, int length)
{
    PArrayString found;
    if (status == ARES_SUCCESS && m_queryType == QueryA && answer && length > 0) {
        ares_addrttl records[kMaxAnswerAddresses];
        // Goes in as the room in records and comes back as the number filled in.
        int count = kMaxAnswerAddresses;
        if (ares_parse_a_reply(answer, length, nullptr, records, &count) == ARES_SUCCESS) {
            for (int i = 0; i < count && i < kMaxAnswerAddresses; ++i) {
                char text[100] = {};
                if (inet_ntop(AF_INET, &records[i].ipaddr, text, sizeof(text)))
                    found.Add(Utf8ToWideString(text));
            }
        }
    }
    m_succeeded = !found.IsEmpty();
    m_pending = false;
    m_addresses = found;
}
