/*
 * Turns a session command name into one request and one judged reply. The two dispatchers match
 * the name, ignoring case, and call a mode method, which fills in two data bytes and hands the
 * message to Exchange. Exchange adds the system's protocols and, for physical requests, its
 * address, then sends and waits. A failure from Exchange is passed on unchanged; a reply is
 * examined only after success.
 */
#include "obdii/diagnostics/obdiidiagnosticsession.h"

#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessagefunctional.h"
#include "obdii/messages/obdiimessagephysical.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

ObdiiDiagnosticSession::ObdiiDiagnosticSession(ObdiiInstance *instance,
                                               ObdiiDiagnosticSystem *system)
    : m_instance(instance), m_system(system)
{
}

ObdiiDiagnosticSession::~ObdiiDiagnosticSession() = default;

ObdiiStatus ObdiiDiagnosticSession::InitializeDiagnosticSession(const PString &command)
{
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ObdiiDiagnosticSession::InitializeDiagnosticSession() strInitCmd = %s\n",
                    command.GetData());
    if (command.CompareNoCase(u"10_92") == 0)
        return InitMode10(0x92);
    if (command.CompareNoCase(u"10_01") == 0)
        return InitMode10(0x01);
    if (command.CompareNoCase(u"09_02") == 0)
        return InitMode09(0x02);
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiDiagnosticSession::InitializeDiagnosticSession() "
                                     u"Unknown diagnostic session type!\n");
    return kStatusInvalidDiagnosticSessionType;
}

ObdiiStatus ObdiiDiagnosticSession::KeepAliveDiagnosticSession(const PString &command)
{
    ObdiiTracePrint(kObdiiTraceTiming,
                    u"ObdiiDiagnosticSession::KeepAliveDiagnosticSession() strKeepAliveCmd = %s\n",
                    command.GetData());
    // A system may need no keep-alive traffic: "NONE" sends nothing and reports success, so the
    // caller's timer advances as if a message had gone out.
    if (command.CompareNoCase(u"NONE") == 0)
        return kStatusSuccess;
    // Both names lead to the same service and differ only in the second byte: "$3E" sends 3E 01,
    // "ISO14229_3E" sends 3E 00.
    if (command.CompareNoCase(u"$3E") == 0)
        return KeepAliveMode3E(0x01);
    if (command.CompareNoCase(u"ISO14229_3E") == 0)
        return KeepAliveMode3E(0x00);
    ObdiiTracePrint(kObdiiTraceTiming, u"ObdiiDiagnosticSession::KeepAliveDiagnosticSession() "
                                       u"Unknown keep alive command!\n");
    return kStatusInvalidDiagnosticSessionType;
}

ObdiiStatus ObdiiDiagnosticSession::Exchange(ObdiiMessage &request, ObdiiMessage &reply,
                                             bool physical)
{
    // Without an instance, an interface or a system there is nothing to send with, which counts as
    // a request that never left.
    ObdiiInterface *interface = m_instance ? m_instance->GetInterface() : nullptr;
    if (!interface || !m_system)
        return kStatusCommunicationError;
    PArrayUint32 protocols;
    m_system->GetProtocolList(protocols);
    request.SetValidProtocolList(protocols);
    // Only a physical request gets the system's address here. A functional one keeps the
    // addressing its message class gave it.
    if (physical) {
        request.SetEcuAddress(m_system->GetTargetAddress());
        if (m_system->IsExtendedTarget())
            request.SetExtendedAddress(m_system->GetExtendedAddress());
    }
    // The two failures stay distinct so that a caller can tell a request that was not sent from
    // one that nobody answered.
    if (!interface->SendObdiiMessage(request, true))
        return kStatusCommunicationError;
    if (!interface->ReceiveResponseToRequest(request, reply, -1))
        return kStatusNoResponse;
    return kStatusSuccess;
}

ObdiiStatus ObdiiDiagnosticSession::InitMode09(uint8_t infoType)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiDiagnosticSession::InitMode09() InfoType = 0x%02x\n",
                    infoType);
    ObdiiMessageFunctional request;
    request.SetDataByte(0, 0x09);
    request.SetDataByte(1, infoType);
    ObdiiMessage reply;
    ObdiiStatus status = Exchange(request, reply, false);
    // A positive reply must also repeat the requested info type in its second byte. For 09 02, a
    // reply with another value there fails the initialisation.
    if (status == kStatusSuccess && (reply.IsNegativeResponse() || reply.GetDataByte(1) != infoType))
        status = kStatusDiagnosticSessionInitFailed;
    ObdiiTracePrint(kObdiiTraceInfo, status == kStatusSuccess ? u"ObdiiDiagnosticSession::InitMode09() Success!\n"
                                                 : u"ObdiiDiagnosticSession::InitMode09() Failed!\n");
    return status;
}

ObdiiStatus ObdiiDiagnosticSession::InitMode10(uint8_t sessionType)
{
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ObdiiDiagnosticSession::InitMode10() SessionType = 0x%02x\n", sessionType);
    ObdiiMessagePhysical request;
    request.SetDataByte(0, 0x10);
    request.SetDataByte(1, sessionType);
    ObdiiMessage reply;
    ObdiiStatus status = Exchange(request, reply, true);
    // The reply has to echo the session type: after 10 92 its second byte must be 92, otherwise
    // the session is not considered open.
    if (status == kStatusSuccess && (reply.IsNegativeResponse() || reply.GetDataByte(1) != sessionType))
        status = kStatusDiagnosticSessionInitFailed;
    ObdiiTracePrint(kObdiiTraceInfo, status == kStatusSuccess ? u"ObdiiDiagnosticSession::InitMode10() Success!\n"
                                                 : u"ObdiiDiagnosticSession::InitMode10() Failed!\n");
    return status;
}

ObdiiStatus ObdiiDiagnosticSession::KeepAliveMode3E(uint8_t subFunction)
{
    ObdiiTracePrint(kObdiiTraceTiming,
                    u"ObdiiDiagnosticSession::KeepAliveMode3E() SubFunctionByte = $%02X\n",
                    subFunction);
    ObdiiMessagePhysical request;
    request.SetDataByte(0, 0x3E);
    request.SetDataByte(1, subFunction);
    // The count is set before sending so that the wait for this request already knows to expect a
    // single reply. A missing interface is skipped here because Exchange reports it.
    if (ObdiiInterface *interface = m_instance ? m_instance->GetInterface() : nullptr)
        interface->SetExpectedResponseCount(1);
    ObdiiMessage reply;
    ObdiiStatus status = Exchange(request, reply, true);
    // Unlike the initialisation methods, this does not compare the second byte; a reply that is
    // not negative is enough. A refusal gets its own status, separate from silence or a failed
    // send.
    if (status == kStatusSuccess && reply.IsNegativeResponse())
        status = kStatusGeneralResponse;
    ObdiiTracePrint(kObdiiTraceTiming,
                    status == kStatusSuccess ? u"ObdiiDiagnosticSession::KeepAliveMode3E() Success!\n"
                                : u"ObdiiDiagnosticSession::KeepAliveMode3E() Failed!\n");
    return status;
}
