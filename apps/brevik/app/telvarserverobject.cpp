#include "brevik/app/telvarserverobject.h"

#include <memory>

#include <wx/translation.h>

#include "brevik/app/consolelog.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/app/telvarrpcserverobject.h"

namespace
{

void LogClient(const wxString &format, TelvarRpcServer *session, uint32_t clients)
{
    const PSocketAddress &peer = session->GetPeerAddress();
    LogInfo(PString(format).c_str(), peer.GetAddressText().c_str(), unsigned(peer.GetPort()),
            unsigned(clients));
}

} // namespace

TelvarServerObject::~TelvarServerObject()
{
    GetService().Close();
}

TelvarRpcServer *TelvarServerObject::CreateRpcObject()
{
    return std::make_unique<TelvarRpcServerObject>().release(); // the endpoint owns it
}

void TelvarServerObject::OnClientConnected(TelvarRpcServer *session)
{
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
    const wxString format =
        reason == PRpcService::RefusedAddress
            ? wxGetTranslation(wxS("Telvar connection from %s:%u refused: the address is not "
                                   "allowed."))
            : wxGetTranslation(wxS("Telvar connection from %s:%u refused: %u clients are "
                                   "already connected."));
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
