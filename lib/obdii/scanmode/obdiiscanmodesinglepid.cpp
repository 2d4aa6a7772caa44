#include "obdii/scanmode/obdiiscanmodesinglepid.h"

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipidobdii.h"

namespace {

int32_t ToWait(uint32_t ms)
{
    return ms > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(ms);
}

} // namespace

ObdiiScanModeSinglePid::ObdiiScanModeSinglePid(ObdiiInstance *instance) : ObdiiScanMode(instance) {}

ObdiiScanModeSinglePid::~ObdiiScanModeSinglePid()
{
    m_trackedPids.RemoveAll();
}

uint32_t ObdiiScanModeSinglePid::GetScanModeType()
{
    return kObdiiScanModeTypeSinglePid;
}

ObdiiStatus ObdiiScanModeSinglePid::StateStarting()
{
    ObdiiVerbosePrint(u"ObdiiScanModeSinglePid::StateStarting()");
    m_trackedPids.RemoveAll();
    m_scanRequests.clear();
    m_scanRequestsBuilt = false;
    if (ObdiiInterface *interface = GetInterface())
        interface->ClearBufferedMessages();
    return ObdiiScanMode::StateStarting();
}

void ObdiiScanModeSinglePid::OnFrameStart(uint32_t priority)
{
    ObdiiScanMode::OnFrameStart(priority);
    BuildScanRequests();
}

void ObdiiScanModeSinglePid::BuildScanRequests()
{
    m_scanRequests.clear();
    m_scanRequestsBuilt = true;
    for (uint32_t i = 0; i < GetScanPidCount(); ++i) {
        auto *pid = dynamic_cast<ObdiiPidObdii *>(GetScanPid(i));
        ObdiiMessage request;
        if (pid && pid->BuildRequest(request) == kStatusSuccess)
            m_scanRequests.push_back(request);
    }
}

bool ObdiiScanModeSinglePid::IsAwaitedReply(const ObdiiMessage &message)
{
    if (!m_scanRequestsBuilt)
        BuildScanRequests();
    for (const ObdiiMessage &request : m_scanRequests) {
        if (message.IsResponseToRequest(request))
            return true;
    }
    return false;
}

void ObdiiScanModeSinglePid::OnFrameEnd(uint32_t priority)
{
    ObdiiVerbosePrint(u"ObdiiScanModeSinglePid::OnFrameEnd()");
    ObdiiScanMode::OnFrameEnd(priority);
    CleanUpTrackingInfo();
    TrimBuffer();
    DumpMessageBuffer();
}

void ObdiiScanModeSinglePid::TrimBuffer()
{
    ObdiiInterface *interface = GetInterface();
    if (!interface)
        return;
    ObdiiMessageList &buffer = interface->GetBufferedMessages();
    while (buffer.GetCount() > kMaxBufferedMessages)
        buffer.RemoveAt(0);
}

bool ObdiiScanModeSinglePid::FindBufferedResponse(ObdiiPidObdii *pid, uint32_t &index,
                                                  uint32_t timeMs)
{
    ObdiiInterface *interface = GetInterface();
    if (!interface || !pid)
        return false;
    int32_t primary = 0;
    GetInstance()->GetEnvironment()->GetInteger(kObdiiEnvPrimaryEcuAddress, primary);
    ObdiiMessage request;
    if (pid->BuildRequest(request) != 0)
        return false;
    interface->CollectReceivedMessages(
        ToWait(timeMs), [this](const ObdiiMessage &message) { return IsAwaitedReply(message); });

    const ObdiiMessageList &buffer = interface->GetBufferedMessages();
    const bool primaryOnly = primary != 0 && pid->IsValidEcu(static_cast<uint32_t>(primary));
    for (uint32_t i = buffer.GetCount(); i-- > 0;) {
        ObdiiMessage message = buffer.GetAt(i);
        if (!message.IsResponseToRequest(request))
            continue;
        if (primaryOnly && message.GetEcuAddress() != static_cast<uint32_t>(primary))
            continue;
        index = i;
        return true;
    }
    return false;
}

ObdiiStatus ObdiiScanModeSinglePid::GetBufferedResponseMessage(ObdiiPidObdii *pid,
                                                               ObdiiMessage &out, uint32_t timeMs)
{
    ObdiiVerbosePrint(u"ObdiiScanModeSinglePid::GetBufferedResponseMessage() PID = %s Id = $%02X",
                      pid->GetUniqueId().c_str(), pid->GetParameterId());
    out.Reset();
    uint32_t index = 0;
    if (!FindBufferedResponse(pid, index, timeMs))
        return kStatusNoResponse;
    out = GetInterface()->GetBufferedMessages().GetAt(index);
    if (IsObdiiVerbosePrintEnabled())
        ObdiiVerbosePrint(u"Found message response in buffer (index %u): %s", index,
                          FormatBufferedMessage(out).c_str());
    return kStatusSuccess;
}

ObdiiStatus ObdiiScanModeSinglePid::DefaultObdiiPidPreScan(ObdiiPidObdii *pid, uint32_t timeoutMs)
{
    ObdiiVerbosePrint(u"ObdiiScanModeSinglePid::DefaultObdiiPidPreScan() PID = %s Id = $%02X "
                      u"Timeout = %u",
                      pid->GetUniqueId().c_str(), pid->GetParameterId(), timeoutMs);
    ObdiiInterface *interface = GetInterface();
    if (interface && !interface->SupportsStandardObdiiMessaging())
        return kStatusSuccess;
    // Their replies carry no trace of the request they answer, so an older one must never
    // serve a new request.
    uint32_t kind = pid->GetRequestKind();
    if (kind == kObdiiRequestSsmRead || kind == kObdiiRequestGmlanPacket)
        CleanUpTrackingInfo();
    if (!m_trackedPids.Find(pid))
        m_trackedPids.Add(pid);

    uint32_t index = 0;
    if (FindBufferedResponse(pid, index, timeoutMs)) {
        ObdiiVerbosePrint(u"We already have data for this PID, don't need to send another "
                          u"request!");
        return kStatusSuccess;
    }
    ObdiiVerbosePrint(u"We don't have data for this PID, we need to send the request message!");
    ObdiiMessage request;
    ObdiiStatus status = pid->BuildRequest(request);
    if (status != kStatusSuccess)
        return status;
    return pid->SendRequestMessage(request, false);
}

ObdiiStatus ObdiiScanModeSinglePid::DefaultObdiiPidPostScan(ObdiiPidObdii *pid, uint32_t timeLeftMs)
{
    ObdiiVerbosePrint(u"ObdiiScanModeSinglePid::DefaultObdiiPidPostScan() Timeout = %u",
                      timeLeftMs);
    ObdiiMessage response;
    ObdiiStatus status = GetBufferedResponseMessage(pid, response, timeLeftMs);
    if (status == kStatusSuccess)
        return pid->DecodeResponse(response);
    if (status != kStatusNoResponse)
        return status;
    // The adapter has ended its answer (an ELM327's prompt after "NO DATA") and nothing is
    // queued: nothing more can come for this request, and waiting on would only spin the worker
    // until the time-out.
    ObdiiInterface *interface = GetInterface();
    if (interface && interface->IsAnswerComplete() && interface->GetReceivedMessages().IsEmpty())
        return kStatusNoResponse;
    return kStatusMoreProcessingRequired;
}

void ObdiiScanModeSinglePid::CleanUpTrackingInfo()
{
    ObdiiVerbosePrint(u"ObdiiScanModeSinglePid::CleanUpTrackingInfo()");
    for (uint32_t i = 0; i < m_trackedPids.GetCount(); ++i)
        CleanUpTrackingInfoForPid(m_trackedPids[i]);
    m_trackedPids.RemoveAll();
}

void ObdiiScanModeSinglePid::CleanUpTrackingInfoForPid(ObdiiPidObdii *pid)
{
    ObdiiVerbosePrint(u"ObdiiScanModeSinglePid::CleanUpTrackingInfoForPid() PID = %s",
                      pid->GetUniqueId().c_str());
    ObdiiInterface *interface = GetInterface();
    if (!interface)
        return;
    ObdiiMessage request;
    if (pid->BuildRequest(request) != 0)
        return;
    ObdiiMessageList &buffer = interface->GetBufferedMessages();
    for (uint32_t i = buffer.GetCount(); i-- > 0;) {
        ObdiiMessage message = buffer.GetAt(i);
        if (!message.IsResponseToRequest(request))
            continue;
        if (IsObdiiVerbosePrintEnabled())
            ObdiiVerbosePrint(u"Removing message %u: %s", i,
                              FormatBufferedMessage(message).c_str());
        buffer.RemoveAt(i);
    }
}

void ObdiiScanModeSinglePid::DumpMessageBuffer()
{
    ObdiiInterface *interface = GetInterface();
    if (!interface || !IsObdiiVerbosePrintEnabled())
        return;
    const ObdiiMessageList &buffer = interface->GetBufferedMessages();
    ObdiiVerbosePrint(u"Dumping OBD-II message buffer:");
    for (uint32_t i = 0; i < buffer.GetCount(); ++i)
        ObdiiVerbosePrint(u"Message %u: %s", i, FormatBufferedMessage(buffer.GetAt(i)).c_str());
}

PString ObdiiScanModeSinglePid::FormatBufferedMessage(const ObdiiMessage &message)
{
    PString text = PString::Format(u"Timestamp: %llu Data:",
                                   static_cast<unsigned long long>(message.GetTimestamp()));
    for (uint32_t i = 0; i < message.GetHeaderByteCount(); ++i)
        text.Append(PString::Format(u" $%02X", message.GetHeaderByte(i)));
    for (uint32_t i = 0; i < message.GetDataByteCount(); ++i)
        text.Append(PString::Format(u" $%02X", message.GetDataByte(i)));
    text.Append(u'\n');
    return text;
}
