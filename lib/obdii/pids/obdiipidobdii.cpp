#include "obdii/pids/obdiipidobdii.h"

#include "base/core/pstopwatch.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace {

constexpr uint32_t kMaxBitmapPid = 0xE0;
constexpr uint32_t kBitmapAttempts = 3;
constexpr uint8_t kEcuInitRequest = 0xBF;
// Two leading bytes and three address bytes per value byte must fit one message.
constexpr uint32_t kMaxSsmAddresses = (ObdiiMessage::kMaxDataBytes - 2) / 3;

} // namespace

uint32_t ObdiiRequestKindFromText(const PString &text)
{
    if (text == u"$22_xx_01")
        return kObdiiRequestMode22Sub01;
    if (text == u"$2A_01_xx_pad_ff")
        return kObdiiRequestMode2APadded;
    if (text == u"$A8_SSM")
        return kObdiiRequestSsmRead;
    if (text == u"$AA_GMLAN")
        return kObdiiRequestGmlanPacket;
    if (text.StartsWith(u'$'))
        return text.Mid(1, text.GetLength() - 1).ToULong(16);
    return text.ToULong(10);
}

bool GetMode01SupportPosition(uint32_t pid, uint32_t &bitmapPid, uint32_t &dataByte,
                              uint8_t &mask)
{
    if (pid > 0xFF)
        return false;
    if (pid == 0) {
        // PID $00 is the first bitmap itself: every ECU that answers it supports it.
        bitmapPid = 0;
        dataByte = 0;
        mask = 0;
        return true;
    }
    uint32_t offset = (pid - 1) % 32;
    bitmapPid = pid - offset - 1;
    dataByte = 2 + offset / 8;
    mask = static_cast<uint8_t>(0x80 >> ((pid - 1) % 8));
    return true;
}

ObdiiPidObdii::ObdiiPidObdii(ObdiiInstance *owner) : ObdiiPid(owner) {}

ObdiiPidObdii::~ObdiiPidObdii() = default;

bool ObdiiPidObdii::IsSupported()
{
    return GetValidEcuCount() > 0;
}

bool ObdiiPidObdii::IsSupportedByEcus()
{
    return ObdiiPidObdii::IsSupported();
}

void ObdiiPidObdii::ResetValidEcus()
{
    ObdiiPid::ResetValidEcus();
}

void ObdiiPidObdii::WriteSettingsXml(PXml &xml, PXmlElement node)
{
    if (!node)
        return;
    while (PXmlElement child = xml.FirstChildElement(node))
        xml.DeleteNode(child);
    for (uint32_t i = 0; i < GetValidEcuCount(); ++i) {
        PXmlElement ecu = xml.AppendChildElement(node, u"ecu");
        xml.SetAttributeText(ecu, u"addr", PString::Format(u"%x", GetValidEcu(i)).c_str());
    }
}

void ObdiiPidObdii::ReadSettingsXml(PXml &xml, PXmlElement node)
{
    ResetValidEcus();
    for (PXmlElement child = xml.FirstChildElement(node); child;
         child = xml.NextSiblingElement(node, child)) {
        if (PString(xml.GetNodeName(child)).CompareNoCase(u"ecu") != 0)
            continue;
        uint32_t address = PString(xml.GetAttributeTextOrEmpty(child, u"addr")).ToULong(16);
        if (address != 0)
            AddValidEcu(address);
    }
}

ObdiiStatus ObdiiPidObdii::DefaultPreScan(uint32_t timeoutMs)
{
    ObdiiScanMode *scanMode = GetOwner() ? GetOwner()->GetScanMode() : nullptr;
    if (scanMode)
        return scanMode->DefaultObdiiPidPreScan(this, timeoutMs);
    return SendRequest();
}

ObdiiStatus ObdiiPidObdii::DefaultPostScan(uint32_t timeLeftMs)
{
    ObdiiScanMode *scanMode = GetOwner() ? GetOwner()->GetScanMode() : nullptr;
    if (scanMode)
        return scanMode->DefaultObdiiPidPostScan(this, timeLeftMs);
    return ReceiveResponse(timeLeftMs);
}

ObdiiStatus ObdiiPidObdii::DefaultPrimaryValidate()
{
    switch (GetValidationMode()) {
    case kObdiiValidationNormal:
        return NormalValidation();
    case kObdiiValidationAggressive:
        return AggressiveValidation(false);
    default:
        return kStatusUnsupportedValidationMode;
    }
}

ObdiiStatus ObdiiPidObdii::DefaultScaleValue()
{
    return ObdiiPid::DefaultScaleValue();
}

ObdiiStatus ObdiiPidObdii::SendRequest()
{
    ObdiiStatus status = BuildRequest(m_request);
    if (status != kStatusSuccess)
        return status;
    return SendRequestMessage(m_request, false);
}

ObdiiStatus ObdiiPidObdii::ReceiveResponse(uint32_t timeLeftMs)
{
    ObdiiStatus status = ReceiveResponseMessage(m_request, m_response, timeLeftMs, false);
    if (status == kStatusNoResponse) {
        // Once the device has ended the answer ("NO DATA", a "?" and the prompt), waiting out
        // the time-out brings nothing more.
        ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
        if (interface && interface->IsAnswerComplete())
            return kStatusNoResponse;
        return kStatusMoreProcessingRequired;
    }
    if (status != kStatusSuccess)
        return status;
    return DecodeResponse(m_response);
}

uint32_t ObdiiPidObdii::GetActiveProtocol() const
{
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    return interface ? interface->GetActiveProtocol() : 0;
}

void ObdiiPidObdii::ApplyProtocols(ObdiiMessage &message) const
{
    PArrayUint32 protocols = GetValidProtocols();
    message.SetValidProtocolList(protocols);
    uint32_t active = GetActiveProtocol();
    if (active != 0 && IsProtocolInList(protocols, active))
        message.SetProtocol(active);
    else if (protocols.GetCount() > 0)
        message.SetProtocol(protocols[0]);
}

ObdiiStatus ObdiiPidObdii::BuildRequest(ObdiiMessage &message)
{
    message.Reset();
    uint32_t id = GetParameterId();
    switch (GetRequestKind()) {
    case kObdiiRequestMode01:
        if (GetFreezeFrameRequest()) {
            message.AddDataByte(0x02);
            message.AddDataByte(static_cast<uint8_t>(id));
            message.AddDataByte(static_cast<uint8_t>(GetFreezeFrameNumber()));
        } else {
            message.AddDataByte(0x01);
            message.AddDataByte(static_cast<uint8_t>(id));
        }
        break;
    case kObdiiRequestMode22:
    case kObdiiRequestMode22Sub01:
        message.AddDataByte(0x22);
        message.AddDataByte(static_cast<uint8_t>(id >> 8));
        message.AddDataByte(static_cast<uint8_t>(id));
        if (GetRequestKind() == kObdiiRequestMode22Sub01)
            message.AddDataByte(0x01);
        break;
    case kObdiiRequestMode2A:
    case kObdiiRequestMode2APadded:
        message.AddDataByte(0x2A);
        message.AddDataByte(0x01);
        message.AddDataByte(static_cast<uint8_t>(id));
        while (GetRequestKind() == kObdiiRequestMode2APadded && message.GetDataByteCount() < 8)
            message.AddDataByte(0xFF);
        break;
    case kObdiiRequestSsmRead: {
        if (GetPidLength() > kMaxSsmAddresses) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ObdiiPidObdii::BuildRequest() PID %s: length %u does not fit one "
                            u"request.",
                            GetUniqueId().c_str(), GetPidLength());
            return kStatusError;
        }
        message.AddDataByte(0xA8);
        message.AddDataByte(0x00);
        uint32_t address = id & 0xFFFFF;
        for (uint32_t i = 0; i < GetPidLength(); ++i) {
            uint32_t at = (address + i) & 0xFFFFFF;
            message.AddDataByte(static_cast<uint8_t>(at >> 16));
            message.AddDataByte(static_cast<uint8_t>(at >> 8));
            message.AddDataByte(static_cast<uint8_t>(at));
        }
        break;
    }
    case kObdiiRequestGmlanPacket:
        message.AddDataByte(0xAA);
        message.AddDataByte(0x01);
        message.AddDataByte(static_cast<uint8_t>(id));
        break;
    default:
        return kStatusNotImplemented;
    }
    bool functional = GetRequestKind() == kObdiiRequestMode01;
    message.SetMessageType(functional ? kObdiiMessageTypeFunctional : kObdiiMessageTypePhysical);
    ApplyProtocols(message);
    if (!functional) {
        message.SetEcuAddress(GetTargetAddress());
        if (HasExtendedAddress())
            message.SetExtendedAddress(GetExtendedAddress());
    }
    // A header that cannot be made here is refused again, and reported, by the send.
    message.GenerateHeaderBytes(GetActiveProtocol());
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidObdii::SendRequestMessage(ObdiiMessage &message, bool withoutHint)
{
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    if (!interface)
        return kStatusCommunicationError;
    if (!withoutHint && GetValidEcuCount() > 0)
        interface->SetExpectedResponseCount(static_cast<int32_t>(GetValidEcuCount()));
    if (!interface->SendObdiiMessage(message, true))
        return kStatusCommunicationError;
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidObdii::ReceiveResponseMessage(const ObdiiMessage &request,
                                                  ObdiiMessage &response, uint32_t timeLeftMs,
                                                  bool anyEcu)
{
    response.Reset();
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    if (!interface)
        return kStatusInterfaceNotConnected;
    int32_t timeLeft = static_cast<int32_t>(timeLeftMs > INT32_MAX ? INT32_MAX : timeLeftMs);
    bool received = false;
    switch (GetRequestKind()) {
    case kObdiiRequestMode01:
        received = anyEcu ? interface->ReceiveResponseToRequest(request, response, -1)
                          : interface->ReceivePrimaryEcuResponse(request, response, timeLeft);
        break;
    case kObdiiRequestMode22:
    case kObdiiRequestMode22Sub01:
    case kObdiiRequestMode2A:
    case kObdiiRequestMode2APadded:
    case kObdiiRequestSsmRead:
        received = interface->ReceiveResponseToRequest(request, response, timeLeft);
        break;
    case kObdiiRequestGmlanPacket:
        // Packets arrive as periodic raw CAN frames that start with their identifier.
        if (!interface->ReceiveObdiiMessage(response, timeLeft))
            return kStatusNoResponse;
        if (response.IsNegativeResponse())
            return kStatusGeneralResponse;
        if (response.IsMixedModeCan() &&
            response.GetDataByte(0) == static_cast<uint8_t>(GetParameterId()))
            return kStatusSuccess;
        return kStatusNoResponse;
    default:
        return kStatusNotImplemented;
    }
    if (!received)
        return kStatusNoResponse;
    if (response.IsNegativeResponse())
        return kStatusGeneralResponse;
    return kStatusSuccess;
}

bool ObdiiPidObdii::GetValueByteIndex(uint32_t &index) const
{
    switch (GetRequestKind()) {
    case kObdiiRequestMode01:
        index = GetStartByte() + 2 + (GetFreezeFrameRequest() ? 1 : 0);
        return true;
    case kObdiiRequestMode22:
    case kObdiiRequestMode22Sub01:
        index = GetStartByte() + 3;
        return true;
    case kObdiiRequestMode2A:
    case kObdiiRequestMode2APadded:
        index = GetStartByte() + 2;
        return true;
    case kObdiiRequestSsmRead:
    case kObdiiRequestGmlanPacket:
        index = GetStartByte() + 1;
        return true;
    default:
        return false;
    }
}

ObdiiStatus ObdiiPidObdii::DecodeResponse(const ObdiiMessage &response)
{
    uint32_t index = 0;
    if (!GetValueByteIndex(index))
        return kStatusNotImplemented;
    if (GetBitLength() > 8u * ObdiiRawValue::kMaxBytes) {
        ObdiiTracePrint(kObdiiTraceError,
                        u"ObdiiPidObdii::DecodeResponse() PID %s: bit length %u is longer than a "
                        u"raw value holds.",
                        GetUniqueId().c_str(), GetBitLength());
        return kStatusError;
    }
    const ObdiiRawValue raw =
        response.ExtractRawValue(index, GetStartBit(), GetBitLength(), GetScanStartTime());
    if (GetBitLength() > 0 && raw.GetBitLength() == 0) {
        // The reply ends before the value does: no value, rather than one made of zeros.
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ObdiiPidObdii::DecodeResponse() PID %s: the reply of %u bytes ends "
                        u"before the value.\n",
                        GetUniqueId().c_str(), response.GetDataByteCount());
        return kStatusMessageTooShort;
    }
    SetRawValue(raw);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidObdii::RequestSupportedPids()
{
    ObdiiInstance *owner = GetOwner();
    ObdiiInterface *interface = owner ? owner->GetInterface() : nullptr;
    if (!interface)
        return kStatusInterfaceNotConnected;
    ObdiiMessageList *cache = owner->GetSupportResponseList();
    cache->Clear();
    ObdiiTracePrint(kObdiiTraceInfo, u"Requesting supported functional PIDs...\n");
    if (!interface->SupportsStandardObdiiMessaging())
        return interface->RequestSupportedPids();

    for (uint32_t bitmap = 0; bitmap <= kMaxBitmapPid; bitmap += 0x20) {
        ObdiiMessage request;
        request.SetMessageType(kObdiiMessageTypeFunctional);
        request.AddDataByte(0x01);
        request.AddDataByte(static_cast<uint8_t>(bitmap));
        ApplyProtocols(request);

        bool answered = false;
        bool more = false;
        ObdiiStatus status = kStatusSuccess;
        for (uint32_t attempt = 0; attempt < kBitmapAttempts && !answered; ++attempt) {
            ObdiiTracePrint(kObdiiTraceInfo, u"Sending Mode $%02X Service $%02X...\n", 1u, bitmap);
            uint32_t retriesLeft = kBitmapAttempts - 1 - attempt;
            if (!interface->SendObdiiMessage(request, true)) {
                ObdiiTracePrint(kObdiiTraceInfo,
                                u"Error sending OBD-II message, will retry %d more times.\n",
                                static_cast<int>(retriesLeft));
                status = kStatusCommunicationError;
                continue;
            }
            ObdiiMessage reply;
            while (interface->ReceiveResponseToRequest(request, reply, -1)) {
                if (reply.IsNegativeResponse())
                    continue;
                cache->Add(reply);
                answered = true;
                if (reply.GetDataByte(5) & 0x01)
                    more = true;
            }
            if (answered) {
                ObdiiTracePrint(kObdiiTraceInfo, u"Got Mode $%02X Service $%02X response...\n",
                                1u, bitmap);
            } else {
                ObdiiTracePrint(kObdiiTraceInfo,
                                u"No OBD-II response, will retry %d more times.\n",
                                static_cast<int>(retriesLeft));
                status = kStatusNoResponse;
            }
        }
        if (!answered)
            return status;
        if (!more) {
            ObdiiTracePrint(kObdiiTraceInfo, u"Data byte D bit 0 is not set, we're done!\n");
            return kStatusSuccess;
        }
        ObdiiTracePrint(kObdiiTraceInfo, u"Data byte D bit 0 is set, so keep going...\n");
    }
    return kStatusSuccess;
}

bool ObdiiPidObdii::IsBitmapSupported(const ObdiiMessage &reply, uint32_t bitmapPid,
                                      uint32_t dataByte, uint8_t mask) const
{
    if (reply.GetDataByte(1) != bitmapPid)
        return false;
    return mask == 0 || (reply.GetDataByte(dataByte) & mask) != 0;
}

ObdiiStatus ObdiiPidObdii::IsPidSupportedThroughMode01Pid00()
{
    ObdiiMessageList *cache = GetOwner() ? GetOwner()->GetSupportResponseList() : nullptr;
    if (!cache)
        return kStatusInterfaceNotConnected;
    if (cache->IsEmpty()) {
        ObdiiStatus status = RequestSupportedPids();
        if (status != kStatusSuccess) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ObdiiPidObdii::IsPidSupportedThroughMode01Pid00() Failed to request "
                            u"supported functional PID info for PID %s.",
                            GetUniqueId().c_str());
            return status;
        }
    }
    uint32_t bitmapPid = 0;
    uint32_t dataByte = 0;
    uint8_t mask = 0;
    if (GetMode01SupportPosition(GetParameterId(), bitmapPid, dataByte, mask)) {
        for (uint32_t i = 0; i < cache->GetCount(); ++i) {
            if (IsBitmapSupported(cache->GetAt(i), bitmapPid, dataByte, mask)) {
                ObdiiTracePrint(kObdiiTraceInfo,
                                u"ObdiiPidObdii::IsPidSupportedThroughMode01Pid00() PID %s is "
                                u"supported.",
                                GetUniqueId().c_str());
                return kStatusSuccess;
            }
        }
    }
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ObdiiPidObdii::IsPidSupportedThroughMode01Pid00() PID %s is not supported.",
                    GetUniqueId().c_str());
    return kStatusPidNotSupported;
}

PArrayUint32 ObdiiPidObdii::GetEcusSupportingThisPidThroughMode01Pid00()
{
    PArrayUint32 ecus;
    ObdiiMessageList *cache = GetOwner() ? GetOwner()->GetSupportResponseList() : nullptr;
    if (!cache)
        return ecus;
    if (cache->IsEmpty() && RequestSupportedPids() != kStatusSuccess)
        cache->Clear();
    uint32_t bitmapPid = 0;
    uint32_t dataByte = 0;
    uint8_t mask = 0;
    if (GetMode01SupportPosition(GetParameterId(), bitmapPid, dataByte, mask)) {
        for (uint32_t i = 0; i < cache->GetCount(); ++i) {
            ObdiiMessage reply = cache->GetAt(i);
            if (IsBitmapSupported(reply, bitmapPid, dataByte, mask))
                ecus.Add(reply.GetEcuAddress());
        }
    }
    ecus.RemoveDuplicates();
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ObdiiPidObdii::GetEcusSupportingThisPidThroughMode01Pid00() PID %s is "
                    u"supported by the following ECUs:",
                    GetUniqueId().c_str());
    for (uint32_t i = 0; i < ecus.GetCount(); ++i)
        ObdiiTracePrint(kObdiiTraceInfo, u"$%X", ecus[i]);
    return ecus;
}

ObdiiStatus ObdiiPidObdii::IsSubaruSsmPidSupportedFromEcuInit()
{
    ObdiiInstance *owner = GetOwner();
    if (!owner)
        return kStatusInterfaceNotConnected;
    ObdiiMessageList *cache = owner->GetEcuInitResponseList();
    ObdiiMessage reply;
    if (!cache->FindByEcuAddress(GetTargetAddress(), reply)) {
        ObdiiInterface *interface = owner->GetInterface();
        ObdiiMessage request;
        request.SetMessageType(kObdiiMessageTypePhysical);
        request.SetEcuAddress(GetTargetAddress());
        request.AddDataByte(kEcuInitRequest);
        ApplyProtocols(request);
        if (!interface || !interface->SendObdiiMessage(request, true)) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ObdiiPidObdii::IsSubaruSsmPidSupportedFromEcuInit() Failed to send "
                            u"ECU init request for PID %s.",
                            GetUniqueId().c_str());
            return kStatusCommunicationError;
        }
        if (!interface->ReceiveResponseToRequest(request, reply, -1) ||
            reply.IsNegativeResponse()) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ObdiiPidObdii::IsSubaruSsmPidSupportedFromEcuInit() Failed to get "
                            u"ECU init response for PID %s.",
                            GetUniqueId().c_str());
            return kStatusNoResponse;
        }
        cache->Add(reply);
    }
    ResetValidEcus();
    uint32_t id = GetParameterId();
    uint32_t byteIndex = id >> 24;
    uint32_t bit = (id >> 20) & 0x0F;
    bool supported = bit < 8 && (reply.GetDataByte(byteIndex) & (1u << bit)) != 0;
    if (supported) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ObdiiPidObdii::IsSubaruSsmPidSupportedFromEcuInit() PID %s is "
                        u"supported.",
                        GetUniqueId().c_str());
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ObdiiPidObdii::IsSubaruSsmPidSupportedFromEcuInit() PID %s is not "
                    u"supported.",
                    GetUniqueId().c_str());
    return kStatusPidNotSupported;
}

ObdiiStatus ObdiiPidObdii::ValidateSsm()
{
    ObdiiStatus status = IsSubaruSsmPidSupportedFromEcuInit();
    if (status == kStatusSuccess)
        AddValidEcu(GetTargetAddress());
    return status;
}

ObdiiStatus ObdiiPidObdii::NormalValidation()
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiPidObdii::NormalValidation() PID %s.",
                    GetUniqueId().c_str());
    if (GetRequestKind() != kObdiiRequestMode01)
        return AggressiveValidation(false);
    ObdiiStatus status = IsPidSupportedThroughMode01Pid00();
    if (status == kStatusPidNotSupported) {
        if (!GetOwner()->GetSupportResponseList()->IsEmpty())
            ResetValidEcus();
        return kStatusSuccess;
    }
    if (status != kStatusSuccess)
        return status;
    ObdiiInterface *interface = GetOwner()->GetInterface();
    if (interface && !interface->SupportsStandardObdiiMessaging()) {
        PArrayUint32 ecus = GetEcusSupportingThisPidThroughMode01Pid00();
        ResetValidEcus();
        for (uint32_t i = 0; i < ecus.GetCount(); ++i)
            AddValidEcu(ecus[i]);
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"PID %s is (supposedly) supported. Trying aggressive validation for this PID.",
                    GetUniqueId().c_str());
    return AggressiveValidation(true);
}

ObdiiStatus ObdiiPidObdii::AggressiveValidation(bool bitmapShortcut)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiPidObdii::AggressiveValidation() PID %s.",
                    GetUniqueId().c_str());
    bool mode01 = GetRequestKind() == kObdiiRequestMode01;
    bool shortcut = bitmapShortcut && mode01;
    PArrayUint32 expected;
    if (shortcut)
        expected = GetEcusSupportingThisPidThroughMode01Pid00();
    if (GetRequestKind() == kObdiiRequestSsmRead)
        return ValidateSsm();

    uint32_t timeout = GetResponseTimeout();
    ObdiiStatus status = BuildRequest(m_request);
    if (status != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ObdiiPidObdii::AggressiveValidation() PID %s: Failed to generate "
                        u"request message.",
                        GetUniqueId().c_str());
        return status;
    }
    if (SendRequestMessage(m_request, true) == kStatusSuccess) {
        PStopwatch stopwatch;
        stopwatch.Start();
        ResetValidEcus();
        do {
            status = ReceiveResponseMessage(m_request, m_response, stopwatch.GetRemaining(timeout),
                                            true);
            if (status == kStatusSuccess) {
                ObdiiStatus decoded = DecodeResponse(m_response);
                if (decoded == kStatusSuccess) {
                    ObdiiTracePrint(kObdiiTraceInfo,
                                    u"ObdiiPidObdii::AggressiveValidation() Got a raw value for "
                                    u"PID %s.",
                                    GetUniqueId().c_str());
                    AddValidEcuWithRawValue(m_response.GetEcuAddress(), GetRawValue());
                } else if (decoded != kStatusNoResponse && decoded != kStatusGeneralResponse) {
                    break;
                }
            } else if (status != kStatusNoResponse && status != kStatusGeneralResponse) {
                break;
            }
            if (!IsFunctionalTarget())
                break;
            if (shortcut && expected.GetCount() > 0 && GetValidEcuCount() >= expected.GetCount())
                break;
        } while (stopwatch.GetElapsed() < timeout);
    }
    if (GetValidEcuCount() > 0) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ObdiiPidObdii::AggressiveValidation() PID %s is supported so far. Still "
                        u"need to do secondary validation.",
                        GetUniqueId().c_str());
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ObdiiPidObdii::AggressiveValidation() PID %s is not supported.",
                    GetUniqueId().c_str());
    return kStatusNoResponse;
}
