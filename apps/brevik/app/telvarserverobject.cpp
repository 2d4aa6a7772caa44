/*
 * Turns the endpoint's client events into session list changes and log lines. A session made by
 * CreateRpcObject joins the list on connection and leaves it on disconnection. Refusals go through
 * m_refusals, which decides whether one is logged now or just counted; the counts are written at a
 * later refusal, after a poll step or at destruction.
 */
#include "brevik/app/telvarserverobject.h"

#include <memory>

#include <wx/translation.h>

#include "base/core/pclock.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/app/telvarrpcserverobject.h"

namespace
{

// The format must take the address, the port and the client count in that order, as both callers'
// texts do.
void LogClient(const wxString &format, TelvarRpcServer *session, uint32_t clients)
{
    const PSocketAddress &peer = session->GetPeerAddress();
    // The temporary strings live until the whole call ends, so their c_str() pointers hold while
    // the line is written.
    LogInfo(PString(format).c_str(), peer.GetAddressText().c_str(), unsigned(peer.GetPort()),
            unsigned(clients));
}

} // namespace

TelvarServerObject::~TelvarServerObject()
{
    // From this destructor the events still reach the overrides here; from the base's destructor
    // they would reach its empty hooks. Closing comes first so that the final write follows
    // whatever it causes.
    GetService().Close();
    WriteCountedRefusals(true);
}

TelvarRpcServer *TelvarServerObject::CreateRpcObject()
{
    return std::make_unique<TelvarRpcServerObject>().release(); // the endpoint owns it
}

void TelvarServerObject::OnClientConnected(TelvarRpcServer *session)
{
    // CreateRpcObject makes TelvarRpcServerObject sessions, so the cast finds the type the list
    // takes; for another type it would give null.
    AddTelvarRpcObject(dynamic_cast<TelvarRpcServerObject *>(session));
    LogClient(wxGetTranslation(
                  wxS("Telvar client connected from %s:%u (%u clients are now connected).")),
              session, GetService().GetClientCount());
}

void TelvarServerObject::OnClientDisconnected(TelvarRpcServer *session)
{
    RemoveTelvarRpcObject(dynamic_cast<TelvarRpcServerObject *>(session));
    LogClient(wxGetTranslation(
                  wxS("Telvar client disconnected from %s:%u (%u clients are now connected).")),
              session, GetService().GetClientCount());
}

void TelvarServerObject::OnConnectionRefused(const PSocketAddress &peer,
                                             PRpcService::RefusalReason reason)
{
    const int64_t now = GetMonotonicTimeMs();
    // Summaries already due go out before this refusal is noted, so an earlier count precedes the
    // new line in the log.
    WriteCountedRefusals(false);
    if (!m_refusals.Note(peer.GetAddressText(), reason, now))
        return;
    const wxString format =
        reason == PRpcService::RefusedAddress
            ? wxGetTranslation(wxS("Telvar connection from %s:%u refused: the address is not "
                                   "allowed."))
            : wxGetTranslation(wxS("Telvar connection from %s:%u refused: %u clients are "
                                   "already connected."));
    // The client count is passed for both texts; the address text has no third placeholder and
    // leaves it unused.
    LogInfo(PString(format).c_str(), peer.GetAddressText().c_str(), unsigned(peer.GetPort()),
               unsigned(GetService().GetClientCount()));
}

void TelvarServerObject::OnClientQueueFull(const PSocketAddress &peer)
{
    LogInfo(PString(wxGetTranslation(wxS("Telvar client %s:%u disconnected: it did not read "
                                            "its answers.")))
                   .c_str(),
               peer.GetAddressText().c_str(), unsigned(peer.GetPort()));
}

void TelvarServerObject::OnClientDropped(const PSocketAddress &peer,
                                         PRpcService::DropReason reason, uint32_t detail)
{
    if (reason == PRpcService::DroppedIdle) {
        // Here detail is in milliseconds and the division drops the remainder: 300500 is logged as
        // 300 seconds.
        LogInfo(PString(wxGetTranslation(wxS("Telvar client %s:%u disconnected: it was idle for "
                                             "%u seconds.")))
                    .c_str(),
                peer.GetAddressText().c_str(), unsigned(peer.GetPort()), unsigned(detail / 1000));
        return;
    }
    // Any reason other than idle lands here, with detail read as a size in bytes, so a new
    // DropReason needs its own branch above.
    LogInfo(PString(wxGetTranslation(wxS("Telvar client %s:%u disconnected: its call of %u "
                                         "bytes is too short to answer (a call holds at least "
                                         "8).")))
                .c_str(),
            peer.GetAddressText().c_str(), unsigned(peer.GetPort()), unsigned(detail));
}

void TelvarServerObject::AfterPoll()
{
    // Runs after every endpoint step, so a due summary is written even when no further refusal
    // arrives.
    WriteCountedRefusals(false);
}

void TelvarServerObject::WriteCountedRefusals(bool all)
{
    for (const TelvarRefusalLog::Summary &summary :
         m_refusals.TakeDue(GetMonotonicTimeMs(), all)) {
        // The count comes before the address in these texts, the reverse of the single-refusal
        // ones, and the arguments below must keep that order.
        const wxString format =
            summary.reason == PRpcService::RefusedAddress
                ? wxGetTranslation(wxS("Telvar refused %u more connections from %s within a "
                                       "minute: the address is not allowed."))
                : wxGetTranslation(wxS("Telvar refused %u more connections from %s within a "
                                       "minute: the client limit was reached."));
        LogInfo(PString(format).c_str(), unsigned(summary.count), summary.address.c_str());
    }
}
