#include "obdii/diagnostics/obdiidtcservices.h"

#include <initializer_list>

#include "base/core/parray.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/diagnostics/obdiidtc.h"
#include "obdii/diagnostics/obdiidtclist.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiimessagephysical.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

// An ECU that keeps answering must not keep a read going for ever: no request is answered by
// more messages than this (eight ECUs of a dozen replies each stay far below it).
constexpr uint32_t kMaxRepliesPerRequest = 256;

// How long a GMLAN read waits for the first code, and for the rest once an ECU reports.
constexpr int64_t kGmlanFirstWindowMs = 500;
constexpr int64_t kGmlanReportWindowMs = 5000;

ObdiiInterface *InterfaceOf(ObdiiInstance *instance)
{
    return instance ? instance->GetInterface() : nullptr;
}

ObdiiInterface *InterfaceOf(ObdiiDiagnosticSystem *system)
{
    return system ? InterfaceOf(system->GetInstance()) : nullptr;
}

bool IsCanLink(ObdiiInterface *interface)
{
    if (!interface)
        return false;
    uint8_t format = ObdiiProtocol::GetFormat(interface->GetActiveProtocol());
    return format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit;
}

uint16_t PairAt(const ObdiiMessage &reply, uint32_t index)
{
    return static_cast<uint16_t>(reply.GetDataByte(index) << 8 | reply.GetDataByte(index + 1));
}

// Sends a functional J1979 request with the mode byte alone.
bool SendEmissionsRequest(ObdiiInterface *interface, ObdiiMessage &request, uint8_t mode)
{
    request.SetDataByte(0, mode);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    return interface && interface->SendObdiiMessage(request, true);
}

// Sends the data bytes to the system's target address on the system's protocols.
bool SendSystemRequest(ObdiiDiagnosticSystem *system, ObdiiMessage &request,
                       std::initializer_list<uint8_t> data)
{
    ObdiiInterface *interface = InterfaceOf(system);
    if (!interface)
        return false;
    request.SetMessageType(kObdiiMessageTypePhysical);
    request.SetEcuAddress(system->GetTargetAddress());
    if (system->IsExtendedTarget())
        request.SetExtendedAddress(system->GetExtendedAddress());
    PArrayUint32 protocols;
    system->GetProtocolList(protocols);
    request.SetValidProtocolList(protocols);
    uint32_t index = 0;
    for (uint8_t byte : data)
        request.SetDataByte(index++, byte);
    return interface->SendObdiiMessage(request, true);
}

// A negative answer that says the service or its sub-function is not supported ($11, $12).
bool IsNotSupportedAnswer(const ObdiiMessage &reply)
{
    if (!reply.IsNegativeResponse() || reply.GetDataByteCount() < 3)
        return false;
    uint8_t code = reply.GetDataByte(2);
    return code == 0x11 || code == 0x12;
}

// Calls visit for every reply to the request until one response time-out passes without one
// (negative responses are passed over when skipNegative is set). Success when some reply was
// visited; 203 when every reply was negative; 201 when nothing answered, so that a read that
// got no answer never looks like a vehicle without codes. With `unsupported`, whether every
// negative reply said the service is not supported.
template <typename Visit>
ObdiiStatus ForEachReply(ObdiiInterface *interface, const ObdiiMessage &request,
                         bool skipNegative, Visit visit, bool *unsupported = nullptr)
{
    ObdiiMessage reply;
    uint32_t visited = 0;
    uint32_t refused = 0;
    if (unsupported)
        *unsupported = true;
    for (uint32_t n = 0; n < kMaxRepliesPerRequest; ++n) {
        if (!interface->ReceiveResponseToRequest(request, reply, -1)) {
            if (visited > 0)
                return kStatusSuccess;
            if (refused > 0)
                return kStatusGeneralResponse;
            ObdiiTracePrint(kObdiiTraceInfo, u"No reply to the request to read trouble codes!\n");
            return kStatusNoResponse;
        }
        if (skipNegative && reply.IsNegativeResponse()) {
            ++refused;
            if (unsupported && !IsNotSupportedAnswer(reply))
                *unsupported = false;
            continue;
        }
        ++visited;
        visit(reply);
    }
    ObdiiTracePrint(kObdiiTraceError,
                    u"Stopped reading after %u replies to one request: the vehicle keeps "
                    u"answering.\n",
                    kMaxRepliesPerRequest);
    return visited > 0 ? kStatusSuccess : kStatusGeneralResponse;
}

// How many records of size bytes from index on the reply holds whole, at most claimed; a count
// that claims more than the bytes hold is traced, and the missing records are not made up.
uint32_t WholeRecords(const ObdiiMessage &reply, uint32_t index, uint32_t size, uint32_t claimed)
{
    const uint32_t bytes = reply.GetDataByteCount();
    const uint32_t room = bytes > index ? (bytes - index) / size : 0;
    if (claimed <= room)
        return claimed;
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"The reply of ECU $%02X claims %u trouble codes but holds only %u whole: "
                    u"the rest is left out.\n",
                    reply.GetEcuAddress(), claimed, room);
    return room;
}

// Mode $03-style layouts: on CAN a count and that many pairs, elsewhere three pairs a reply.
// Only pairs whose two bytes are both in the reply are codes.
template <typename Take>
void ForEachMode03Pair(const ObdiiMessage &reply, bool can, Take take)
{
    if (can) {
        const uint32_t count = WholeRecords(reply, 2, 2, reply.GetDataByte(1));
        for (uint32_t i = 0; i < count; ++i)
            take(PairAt(reply, 2 + 2 * i));
        return;
    }
    for (uint32_t index = 1; index <= 5; index += 2) {
        if (reply.HasDataBytes(index, 2))
            take(PairAt(reply, index));
        else if (reply.HasDataBytes(index, 1))
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"The reply of ECU $%02X ends inside a trouble code: its last byte "
                            u"is left out.\n",
                            reply.GetEcuAddress());
    }
}

// How a read treats a vehicle that does not answer its mode at all.
enum class ModeRule {
    Required,  // no answer, or only refusals, is a failure: never a vehicle without codes
    Optional,  // "NO DATA" or "not supported" ($7F xx $11/$12) means the vehicle keeps none
};

ObdiiStatus ReadEmissionsCodes(ObdiiInstance *instance, ObdiiDtcList *list, uint8_t mode,
                               uint32_t status, bool can, ModeRule rule = ModeRule::Required)
{
    ObdiiInterface *interface = InterfaceOf(instance);
    ObdiiMessageJ1979 request;
    if (!SendEmissionsRequest(interface, request, mode))
        return kStatusCommunicationError;
    bool unsupported = false;
    ObdiiStatus result = ForEachReply(
        interface, request, true,
        [&](const ObdiiMessage &reply) {
            ForEachMode03Pair(reply, can, [&](uint16_t value) {
                if (value != 0 && list)
                    list->Add(ObdiiDtcServices::ConstructDtcObject(value, reply.GetEcuAddress(),
                                                                   status));
            });
        },
        &unsupported);
    bool served = !(result == kStatusNoResponse ||
                    (result == kStatusGeneralResponse && unsupported));
    if (rule == ModeRule::Optional && !served) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"The vehicle does not serve Mode $%02X: it keeps no such codes.\n", mode);
        return kStatusSuccess;
    }
    return result;
}

// The stored and pending emissions codes of all ECUs, for the Ford filters: a manufacturer code
// the emissions services report as pending only is not a stored code.
struct EmissionsSets
{
    ObdiiDtcList stored;
    ObdiiDtcList pending;

    void Fill(ObdiiDtcServices &services, ObdiiInstance *instance)
    {
        services.ScanCurrentEmissionsDtcs(instance, &stored);
        services.ScanPendingEmissionsDtcs(instance, &pending);
    }
    bool Keeps(uint16_t value) const
    {
        return value != 0 && !(pending.Contains(value) && !stored.Contains(value));
    }
};

// Ford and Chrysler Mode $18 records: a count, then code high, code low and status byte each.
template <typename Take>
void ForEachMode18Record(const ObdiiMessage &reply, Take take)
{
    const uint32_t count = WholeRecords(reply, 2, 3, reply.GetDataByte(1));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 2 + 3 * i;
        take(PairAt(reply, at), reply.GetDataByte(at + 2));
    }
}

// A single exchange with one system: 203 refused, 201 unanswered.
ObdiiStatus ClearSystem(ObdiiDiagnosticSystem *system, std::initializer_list<uint8_t> data)
{
    ObdiiMessage request;
    if (!SendSystemRequest(system, request, data))
        return kStatusCommunicationError;
    ObdiiMessage reply;
    if (!InterfaceOf(system)->ReceiveResponseToRequest(request, reply, -1)) {
        // A clear nobody confirmed may not have happened: the codes would still be there.
        ObdiiTracePrint(kObdiiTraceInfo, u"No reply to the request to clear trouble codes!\n");
        return kStatusNoResponse;
    }
    if (reply.IsNegativeResponse())
        return kStatusGeneralResponse;
    return kStatusSuccess;
}

bool Contains(const PArrayUint32 &values, uint32_t value)
{
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
        if (values[i] == value)
            return true;
    }
    return false;
}

} // namespace

ObdiiDtcServices::~ObdiiDtcServices() = default;

ObdiiDtc ObdiiDtcServices::ConstructDtcObject(uint16_t value, uint32_t ecuAddress,
                                              uint32_t status)
{
    ObdiiDtc code;
    code.SetValue(value);
    code.SetEcuAddress(ecuAddress);
    code.SetStatus(status);
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ConstructDtcObject() Found DTC: %s    DtcValue = 0x%04X EcuAddress = $%X "
                    u"Status = 0x%02x",
                    code.GetText().GetData(), value, ecuAddress, status);
    return code;
}

ObdiiDtc ObdiiDtcServices::ConstructDtcObjectWithFailureType(uint16_t value, uint8_t failureType,
                                                             uint32_t ecuAddress, uint32_t status)
{
    ObdiiDtc code;
    code.SetValue(value);
    code.SetEcuAddress(ecuAddress);
    code.SetStatus(status);
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ConstructDtcObjectWithFailureType() Found DTC: %s    DtcValue = 0x%04X "
                    u"FailureType = 0x%02X EcuAddress = $%X Status = 0x%02x",
                    code.GetText().GetData(), value, failureType, ecuAddress, status);
    return code;
}

ObdiiStatus ObdiiDtcServices::ScanCurrentEmissionsDtcs(ObdiiInstance *instance, ObdiiDtcList *list)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ScanCurrentEmissionsDtcs()\n");
    return ReadEmissionsCodes(instance, list, 0x03, kObdiiDtcStatusStored,
                              IsCanLink(InterfaceOf(instance)));
}

ObdiiStatus ObdiiDtcServices::ScanPendingEmissionsDtcs(ObdiiInstance *instance, ObdiiDtcList *list)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ScanPendingEmissionsDtcs()\n");
    return ReadEmissionsCodes(instance, list, 0x07, kObdiiDtcStatusPending,
                              IsCanLink(InterfaceOf(instance)));
}

ObdiiStatus ObdiiDtcServices::ScanPermanentEmissionsDtcs(ObdiiInstance *instance,
                                                         ObdiiDtcList *list)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ScanPermanentEmissionsDtcs()\n");
    ObdiiInterface *interface = InterfaceOf(instance);
    if (!interface)
        return kStatusCommunicationError;
    if (!IsCanLink(interface))
        return kStatusWrongProtocolType;
    // Vehicles built before permanent codes existed answer "NO DATA": they keep none.
    return ReadEmissionsCodes(instance, list, 0x0A, kObdiiDtcStatusPermanent, true,
                              ModeRule::Optional);
}

ObdiiStatus ObdiiDtcServices::ClearEmissionsDtcs(ObdiiInstance *instance)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ClearEmissionsDtcs()\n");
    ObdiiInterface *interface = InterfaceOf(instance);
    ObdiiMessageJ1979 request;
    if (!SendEmissionsRequest(interface, request, 0x04))
        return kStatusCommunicationError;
    ObdiiMessage reply;
    uint32_t answered = 0;
    while (answered < kMaxRepliesPerRequest &&
           interface->ReceiveResponseToRequest(request, reply, -1)) {
        if (reply.IsNegativeResponse())
            return kStatusUnrecognizedResponse;
        ++answered;
    }
    if (answered == 0) {
        // A clear nobody confirmed may not have happened: the codes would still be there.
        ObdiiTracePrint(kObdiiTraceInfo, u"No reply to the request to clear trouble codes!\n");
        return kStatusNoResponse;
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode13Ford(ObdiiDiagnosticSystem *system,
                                                         ObdiiDtcList *list)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ReadTroubleCodesMode13Ford()\n");
    ObdiiInterface *interface = InterfaceOf(system);
    if (!interface)
        return kStatusCommunicationError;
    EmissionsSets emissions;
    emissions.Fill(*this, system->GetInstance());
    ObdiiMessage request;
    if (!SendSystemRequest(system, request, {0x13}))
        return kStatusCommunicationError;
    bool can = IsCanLink(interface);
    return ForEachReply(interface, request, true, [&](const ObdiiMessage &reply) {
        ForEachMode03Pair(reply, can, [&](uint16_t value) {
            if (emissions.Keeps(value) && list)
                list->Add(ConstructDtcObject(value, reply.GetEcuAddress(), kObdiiDtcStatusStored));
        });
    });
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode18Ford(ObdiiDiagnosticSystem *system,
                                                         ObdiiDtcList *list)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ReadTroubleCodesMode18Ford()\n");
    ObdiiInterface *interface = InterfaceOf(system);
    if (!interface)
        return kStatusCommunicationError;
    if (!IsCanLink(interface))
        return kStatusInvalidProtocol;
    EmissionsSets emissions;
    emissions.Fill(*this, system->GetInstance());
    ObdiiMessage request;
    if (!SendSystemRequest(system, request, {0x18, 0x00, 0xFF, 0x00}))
        return kStatusCommunicationError;
    return ForEachReply(interface, request, true, [&](const ObdiiMessage &reply) {
        ForEachMode18Record(reply, [&](uint16_t value, uint8_t) {
            if (emissions.Keeps(value) && list)
                list->Add(ConstructDtcObject(value, reply.GetEcuAddress(), kObdiiDtcStatusStored));
        });
    });
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode18Chrysler(ObdiiDiagnosticSystem *system,
                                                             ObdiiDtcList *list,
                                                             uint8_t statusMask)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ReadTroubleCodesMode18Chrysler()\n");
    ObdiiInterface *interface = InterfaceOf(system);
    if (!interface)
        return kStatusCommunicationError;
    if (!IsCanLink(interface))
        return kStatusInvalidProtocol;
    ObdiiMessage request;
    if (!SendSystemRequest(system, request, {0x18, 0x00, 0xFF, 0x00}))
        return kStatusCommunicationError;
    return ForEachReply(interface, request, true, [&](const ObdiiMessage &reply) {
        ForEachMode18Record(reply, [&](uint16_t value, uint8_t status) {
            if ((status & statusMask) != 0 && list)
                list->Add(ConstructDtcObject(value, reply.GetEcuAddress(), status));
        });
    });
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesGMLAN(ObdiiDiagnosticSystem *system,
                                                    ObdiiDtcList *list, uint8_t statusMask)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ReadTroubleCodesGMLAN()\n");
    ObdiiInterface *interface = InterfaceOf(system);
    if (!interface)
        return kStatusCommunicationError;
    ObdiiMessage request;
    request.SetMixedModeCan(true);
    // The first byte is the single-frame byte of three data bytes: the answers come as unsegmented
    // frames, not as replies to a J1979-style request.
    if (!SendSystemRequest(system, request, {0x03, 0xA9, 0x81, statusMask}))
        return kStatusCommunicationError;

    const uint32_t codeEcu =
        system->IsExtendedTarget() ? system->GetExtendedAddress() : system->GetResponseAddress();
    ObdiiClock *clock = interface->GetClock();
    const int64_t start = clock->NowMs();
    int64_t deadline = kGmlanFirstWindowMs;
    while (clock->NowMs() - start < deadline) {
        ObdiiMessage message;
        if (!interface->ReceiveObdiiMessage(message, -1))
            continue;
        if (!message.IsMixedModeCan() || message.GetDataByte(0) != 0x81 ||
            !Contains(system->GetMixedModeAddresses(), message.GetEcuAddress())) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ReadTroubleCodesGMLAN() Ignoring OBD-II message from ECU $%02X!\n",
                            message.GetEcuAddress());
            continue;
        }
        deadline = kGmlanReportWindowMs;
        if (!message.HasDataBytes(1, 4)) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ReadTroubleCodesGMLAN() Ignoring a short report from ECU $%02X!\n",
                            message.GetEcuAddress());
            continue;
        }
        if (message.GetDataByte(1) == 0 && message.GetDataByte(2) == 0 &&
            message.GetDataByte(3) == 0 && message.GetDataByte(4) == 0xFF) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ReadTroubleCodesGMLAN() ECU $%02X is done reporting DTCs!\n",
                            message.GetEcuAddress());
            deadline = 0;
            continue;
        }
        uint8_t status = message.GetDataByte(4);
        uint32_t kind = (status & 0x12) == 0x12 ? kObdiiDtcStatusStored : kObdiiDtcStatusPending;
        ObdiiDtc code = ConstructDtcObjectWithFailureType(PairAt(message, 1),
                                                          message.GetDataByte(3), codeEcu, kind);
        if (list)
            list->Add(code);
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode19GM(ObdiiDiagnosticSystem *system,
                                                       ObdiiDtcList *list, bool pending)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ReadTroubleCodesMode19GM()\n");
    ObdiiInterface *interface = InterfaceOf(system);
    ObdiiMessage request;
    if (!SendSystemRequest(system, request,
                           {0x19, static_cast<uint8_t>(pending ? 0x40 : 0x92), 0xFF, 0x00}))
        return kStatusCommunicationError;
    uint32_t status = pending ? kObdiiDtcStatusPending : kObdiiDtcStatusStored;
    return ForEachReply(interface, request, true, [&](const ObdiiMessage &reply) {
        if (!reply.HasDataBytes(1, 2))
            return;
        uint16_t value = PairAt(reply, 1);
        if (value != 0 && list)
            list->Add(ConstructDtcObject(value, reply.GetEcuAddress(), status));
    });
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode19ISO14229(ObdiiDiagnosticSystem *system,
                                                             ObdiiDtcList *list, bool pending)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ReadTroubleCodesMode19ISO14229()\n");
    ObdiiInterface *interface = InterfaceOf(system);
    ObdiiMessage request;
    if (!SendSystemRequest(system, request,
                           {0x19, 0x02, static_cast<uint8_t>(pending ? 0x04 : 0x88)}))
        return kStatusCommunicationError;
    uint32_t status = pending ? kObdiiDtcStatusPending : kObdiiDtcStatusStored;
    return ForEachReply(interface, request, true, [&](const ObdiiMessage &reply) {
        // $59 $02 availability mask, then records of three code bytes and a status byte.
        if (reply.GetDataByteCount() < 7)
            return;
        uint32_t records = (reply.GetDataByteCount() - 3) / 4;
        for (uint32_t i = 0; i < records; ++i) {
            uint32_t at = 3 + 4 * i;
            ObdiiDtc code = ConstructDtcObjectWithFailureType(
                PairAt(reply, at), reply.GetDataByte(at + 2), reply.GetEcuAddress(), status);
            if (list)
                list->Add(code);
        }
    });
}

ObdiiStatus ObdiiDtcServices::ClearTroubleCodesMode04(ObdiiDiagnosticSystem *system)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ClearTroubleCodesMode04()\n");
    return ClearSystem(system, {0x04});
}

ObdiiStatus ObdiiDtcServices::ClearTroubleCodesMode14(ObdiiDiagnosticSystem *system)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ClearTroubleCodesMode14()\n");
    return ClearSystem(system, {0x14});
}

ObdiiStatus ObdiiDtcServices::ClearTroubleCodesByGroupMode14_2ByteGroup(
    ObdiiDiagnosticSystem *system, uint32_t group)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ClearTroubleCodesByGroupMode14_2ByteGroup()\n");
    return ClearSystem(system, {0x14, static_cast<uint8_t>(group >> 8),
                                static_cast<uint8_t>(group)});
}

ObdiiStatus ObdiiDtcServices::ClearTroubleCodesByGroupMode14_3ByteGroup(
    ObdiiDiagnosticSystem *system, uint32_t group)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ClearTroubleCodesByGroupMode14_3ByteGroup()\n");
    return ClearSystem(system, {0x14, static_cast<uint8_t>(group >> 16),
                                static_cast<uint8_t>(group >> 8), static_cast<uint8_t>(group)});
}
