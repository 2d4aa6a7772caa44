// ObdiiInterfaceJ2534: message filters (the standard ones per protocol, the recorded ones and the
// three filter requests of the core) and the exchange of ObdiiMessage values as PASSTHRU_MSG
// records.
#include <cstring>

#include "base/core/pclock.h"
#include "obdii/interfaces/obdiiinterfacej2534.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiitrace.h"

namespace {

uint32_t BigEndian32(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

uint64_t BigEndian40(const uint8_t *bytes)
{
    return static_cast<uint64_t>(bytes[0]) << 32 | BigEndian32(bytes + 1);
}

void PutBigEndian32(uint8_t *to, uint32_t value)
{
    to[0] = static_cast<uint8_t>(value >> 24);
    to[1] = static_cast<uint8_t>(value >> 16);
    to[2] = static_cast<uint8_t>(value >> 8);
    to[3] = static_cast<uint8_t>(value);
}

void PutBigEndian40(uint8_t *to, uint64_t value)
{
    to[0] = static_cast<uint8_t>(value >> 32);
    PutBigEndian32(to + 1, static_cast<uint32_t>(value));
}

bool IsIso15765ProtocolId(uint32_t protocolId)
{
    return protocolId == J2534::kIso15765 || protocolId == J2534::kIso15765Ps ||
           protocolId == J2534::kSwIso15765Ps;
}

bool IsRawCanProtocolId(uint32_t protocolId)
{
    return protocolId == J2534::kCan || protocolId == J2534::kCanPs ||
           protocolId == J2534::kSwCanPs;
}

bool IsPinSwitched(uint32_t protocolId)
{
    return protocolId >= 0x8000 && protocolId <= 0x8009;
}

// The largest index of a list holding the value, or false.
template <typename A, typename T>
bool IndexOf(const A &list, T value, uint32_t &index)
{
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (list[i] == value) {
            index = i;
            return true;
        }
    }
    return false;
}

} // namespace

bool ObdiiInterfaceJ2534::IsIso15765Channel() const
{
    return IsIso15765ProtocolId(m_connectedProtocol);
}

uint32_t ObdiiInterfaceJ2534::GetChannelTxFlags(uint32_t protocolId) const
{
    if (IsRawCanProtocolId(protocolId))
        return m_connectFlags & J2534::kCan29BitId;
    if (IsIso15765ProtocolId(protocolId))
        return (m_connectFlags & J2534::kCan29BitId) + J2534::kIso15765FramePad;
    return 0;
}

uint32_t ObdiiInterfaceJ2534::GetJ2534RawCanProtocolId(uint32_t protocolId)
{
    switch (protocolId) {
    case J2534::kIso15765:
        return J2534::kCan;
    case J2534::kIso15765Ps:
        return J2534::kCanPs;
    case J2534::kSwIso15765Ps:
        return J2534::kSwCanPs;
    default:
        return 0;
    }
}

bool ObdiiInterfaceJ2534::IsJ2534Indication(const ObdiiPassThruMsg &message)
{
    return message.DataSize == 0 || (message.RxStatus & J2534::kRxIndicationMask) != 0;
}

void ObdiiInterfaceJ2534::DumpPassThruMsg(const ObdiiPassThruMsg *message)
{
    if (GetObdiiTraceLevel() < kObdiiTraceDriver)
        return;
    ObdiiTracePrint(kObdiiTraceDriver, u"DumpPassThruMsg()\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"Dumping PASSTHRU_MSG:\n");
    if (!message) {
        ObdiiTracePrint(kObdiiTraceDriver, u"PASSTHRU_MSG is NULL!\n");
        return;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"\tProtocolID: %u\n", message->ProtocolID);
    ObdiiTracePrint(kObdiiTraceDriver, u"\tRxStatus: 0x%08X\n", message->RxStatus);
    ObdiiTracePrint(kObdiiTraceDriver, u"\tTxFlags: 0x%08X\n", message->TxFlags);
    ObdiiTracePrint(kObdiiTraceDriver, u"\tTimestamp: 0x%08X\n", message->Timestamp);
    ObdiiTracePrint(kObdiiTraceDriver, u"\tDataSize: 0x%08X\n", message->DataSize);
    ObdiiTracePrint(kObdiiTraceDriver, u"\tExtraDataIndex: 0x%08X\n", message->ExtraDataIndex);
    PString bytes;
    const uint32_t size =
        message->DataSize < J2534::kMaxDataSize ? message->DataSize : J2534::kMaxDataSize;
    for (uint32_t i = 0; i < size; ++i)
        bytes.Append(PString::Format(u"0x%02X ", message->Data[i]));
    ObdiiTracePrint(kObdiiTraceDriver, u"\tData: %s\n", bytes.GetData());
}

// --- Filters ---

bool ObdiiInterfaceJ2534::StartJ2534MsgFilter(uint32_t filterType, const ObdiiPassThruMsg &mask,
                                              const ObdiiPassThruMsg &pattern,
                                              const ObdiiPassThruMsg *flowControl,
                                              uint32_t &filterId, bool mixedMode,
                                              bool extendedAddress)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"StartJ2534MsgFilter()\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"FilterType = %u\n", filterType);
    ObdiiTracePrint(kObdiiTraceDriver, u"Dumping mask msg:\n");
    DumpPassThruMsg(&mask);
    ObdiiTracePrint(kObdiiTraceDriver, u"Dumping pattern msg:\n");
    DumpPassThruMsg(&pattern);
    ObdiiTracePrint(kObdiiTraceDriver, u"Dumping flow control msg:\n");
    DumpPassThruMsg(flowControl);
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Calling PassThruStartMsgFilter(%u, %u, 0x%08llx, 0x%08llx, 0x%08llx, "
                    u"0x%08llx)\n",
                    m_channelId, filterType,
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&mask)),
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&pattern)),
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(flowControl)),
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&filterId)));
    int32_t result =
        m_calls.StartMsgFilter(m_channelId, filterType, mask, pattern, flowControl, filterId);
    if (!CallSucceeded(result, u"PassThruStartMsgFilter() failed!", kObdiiTraceDriver))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruStartMsgFilter() successful!\n");
    RecordFilter(filterType, mask, pattern, flowControl, mixedMode, extendedAddress);
    return true;
}

void ObdiiInterfaceJ2534::RecordFilter(uint32_t filterType, const ObdiiPassThruMsg &mask,
                                       const ObdiiPassThruMsg &pattern,
                                       const ObdiiPassThruMsg *flowControl, bool mixedMode,
                                       bool extendedAddress)
{
    uint32_t index;
    if (filterType == J2534::kFlowControlFilter && flowControl && extendedAddress) {
        const int64_t first = static_cast<int64_t>(BigEndian40(pattern.Data));
        const int64_t second = static_cast<int64_t>(BigEndian40(flowControl->Data));
        // A pair is new when either of its values is.
        if (!IndexOf(m_extendedPatterns, first, index) ||
            !IndexOf(m_extendedFlowControlIds, second, index)) {
            m_extendedPatterns.Add(first);
            m_extendedFlowControlIds.Add(second);
        }
        return;
    }
    if (filterType == J2534::kFlowControlFilter && flowControl) {
        uint32_t first, second;
        if (m_connectFlags & J2534::kCan29BitId) {
            first = flowControl->Data[2];
            second = flowControl->Data[3];
        } else {
            first = BigEndian32(pattern.Data);
            second = BigEndian32(flowControl->Data);
        }
        // A pair is new when either of its values is.
        if (!IndexOf(m_flowControlPatterns, first, index) ||
            !IndexOf(m_flowControlIds, second, index)) {
            m_flowControlPatterns.Add(first);
            m_flowControlIds.Add(second);
        }
        return;
    }
    if (filterType == J2534::kPassFilter && mixedMode) {
        const uint32_t first = BigEndian32(pattern.Data);
        const uint32_t second = BigEndian32(mask.Data);
        // A pair is new when either of its values is.
        if (!IndexOf(m_mixedModePatterns, first, index) ||
            !IndexOf(m_mixedModeMasks, second, index)) {
            m_mixedModePatterns.Add(first);
            m_mixedModeMasks.Add(second);
        }
    }
}

bool ObdiiInterfaceJ2534::StopJ2534MsgFilter(uint32_t filterId)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"StopJ2534MsgFilter() FilterID = %u\n", filterId);
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruStopMsgFilter(%u, %u)\n", m_channelId,
                    filterId);
    int32_t result = m_calls.StopMsgFilter(m_channelId, filterId);
    if (!CallSucceeded(result, u"PassThruStopMsgFilter() failed!", kObdiiTraceDriver))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruStopMsgFilter() successful!\n");
    return true;
}

bool ObdiiInterfaceJ2534::StartPassFilter(uint32_t protocolId, uint32_t txFlags, uint32_t size,
                                          const uint8_t *mask, const uint8_t *pattern,
                                          bool mixedMode)
{
    ObdiiPassThruMsg maskMsg{}, patternMsg{};
    maskMsg.ProtocolID = patternMsg.ProtocolID = protocolId;
    maskMsg.TxFlags = patternMsg.TxFlags = txFlags;
    maskMsg.DataSize = patternMsg.DataSize = size;
    std::memcpy(maskMsg.Data, mask, size);
    std::memcpy(patternMsg.Data, pattern, size);
    uint32_t filterId = 0;
    return StartJ2534MsgFilter(J2534::kPassFilter, maskMsg, patternMsg, nullptr, filterId,
                               mixedMode, false);
}

// The filters every channel of the protocol gets; for ISO 15765 only the 02.02 pass filter.
// False for protocols without a rule.
bool ObdiiInterfaceJ2534::ApplyPredefinedFilters(uint32_t protocolId, bool reapply)
{
    const uint32_t tx = GetChannelTxFlags(protocolId);
    const uint8_t mask1[] = {0x00, 0xFE, 0x00}, pattern1[] = {0x00, 0x6A, 0x00};
    const uint8_t mask2[] = {0x00, 0xFF, 0x00}, pattern2[] = {0x00, 0xF1, 0x00};
    const uint8_t mask3[] = {0x00, 0x00, 0xFF}, pattern3[] = {0x00, 0x00, 0xF1};
    const uint8_t bit7[] = {0x80};
    switch (protocolId) {
    case J2534::kJ1850Vpw:
    case J2534::kJ1850Pwm:
    case J2534::kIso9141:
        return StartPassFilter(protocolId, tx, 3, mask1, pattern1, false) &&
               StartPassFilter(protocolId, tx, 3, mask2, pattern2, false) &&
               StartPassFilter(protocolId, tx, 3, mask3, pattern3, false);
    case J2534::kIso14230:
        return StartPassFilter(protocolId, tx, 1, bit7, bit7, false) &&
               StartPassFilter(protocolId, tx, 3, mask2, pattern2, false) &&
               StartPassFilter(protocolId, tx, 3, mask3, pattern3, false);
    case J2534::kIso15765: {
        if (m_apiVersion != kJ2534ApiVersion0202)
            return true;
        const bool is29 = (m_connectFlags & J2534::kCan29BitId) != 0;
        const uint8_t mask29[] = {0xFF, 0xFE, 0x00, 0x00}, pattern29[] = {0x18, 0xDA, 0x00, 0x00};
        const uint8_t mask11[] = {0x00, 0x00, 0x07, 0xC0};
        return is29 ? StartPassFilter(protocolId, 0, 4, mask29, pattern29, false)
                    : StartPassFilter(protocolId, 0, 4, mask11, mask11, false);
    }
    default:
        if (IsPinSwitched(protocolId)) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            reapply ? u"ReapplyJ2534MessageFilters() doesn't have any pre-defined "
                                      u"filters for pin-switched protocols! Hopefully the "
                                      u"diagnostic system has filters set.\n"
                                    : u"ApplyJ2534MessageFilters() doesn't have any pre-defined "
                                      u"filters for pin-switched protocols! Hopefully the "
                                      u"diagnostic system has filters set.\n");
            return true;
        }
        ObdiiTracePrint(kObdiiTraceError,
                        reapply ? u"ReapplyJ2534MessageFilters() is unimplemented for this "
                                  u"protocol!\n"
                                : u"ApplyJ2534MessageFilters() is unimplemented for this "
                                  u"protocol!\n");
        return false;
    }
}

bool ObdiiInterfaceJ2534::ApplyCanResponderFilters(uint32_t protocolId)
{
    const bool is29 = (m_connectFlags & J2534::kCan29BitId) != 0;
    bool result = true;
    for (uint32_t i = 0; i < m_canEcuTable.GetCount(); ++i) {
        const uint32_t responder = m_canEcuTable[i];
        const uint32_t pattern = is29 ? (0x18DAF100u | (responder & 0xFF)) : responder;
        const uint32_t flow = is29 ? (0x18DA00F1u | (responder & 0xFF) << 8) : responder - 8;
        result = StartFlowControlFilter(protocolId, pattern, flow);
        if (!result)
            return false;
    }
    return result;
}

bool ObdiiInterfaceJ2534::ApplyJ2534MessageFilters(uint32_t protocolId)
{
    bool ok = ApplyPredefinedFilters(protocolId, false);
    if (ok && protocolId == J2534::kIso15765)
        ok = ApplyCanResponderFilters(protocolId);
    ObdiiTracePrint(kObdiiTraceDriver, ok ? u"Successfully applied SAE-J2534 message filters!\n"
                                          : u"Failed to apply SAE-J2534 message filters!\n");
    return ok;
}

bool ObdiiInterfaceJ2534::ReapplyJ2534MessageFilters(uint32_t protocolId)
{
    bool ok = ApplyPredefinedFilters(protocolId, true);
    if (ok && (protocolId == J2534::kIso15765 || protocolId == J2534::kIso15765Ps ||
               protocolId == J2534::kSwIso15765Ps)) {
        // The lists are cleared and filled again as the filters start, so they are copied first.
        const PArrayUint32 patterns(m_flowControlPatterns), ids(m_flowControlIds);
        const PArrayInt64 extPatterns(m_extendedPatterns), extIds(m_extendedFlowControlIds);
        const PArrayUint32 mixedPatterns(m_mixedModePatterns), mixedMasks(m_mixedModeMasks);
        const bool is29 = (m_connectFlags & J2534::kCan29BitId) != 0;
        for (uint32_t i = 0; i < patterns.GetCount(); ++i) {
            // On 29-bit channels the recorded pair is the ECU and tester address bytes.
            const uint32_t pattern = is29 ? (0x18DA0000u | ids[i] << 8 | patterns[i]) : patterns[i];
            const uint32_t flow = is29 ? (0x18DA0000u | patterns[i] << 8 | ids[i]) : ids[i];
            if (!StartFlowControlFilter(protocolId, pattern, flow)) {
                ok = false;
                break;
            }
        }
        for (uint32_t i = 0; i < extPatterns.GetCount(); ++i) {
            if (!StartExtendedAddressFilter(protocolId, static_cast<uint64_t>(extPatterns[i]),
                                            static_cast<uint64_t>(extIds[i]))) {
                ok = false;
                break;
            }
        }
        if (m_canMixedFormat == 0 && mixedPatterns.GetCount() > 0) {
            if (!IoctlJ2534SetConfigCanMixedFormat(1))
                ok = false;
            const uint32_t tx = GetChannelTxFlags(protocolId);
            for (uint32_t i = 0; i < mixedPatterns.GetCount(); ++i) {
                uint8_t mask[4], pattern[4];
                PutBigEndian32(mask, mixedMasks[i]);
                PutBigEndian32(pattern, mixedPatterns[i]);
                if (!StartPassFilter(protocolId, tx, 4, mask, pattern, true)) {
                    ok = false;
                    break;
                }
            }
        }
    }
    ObdiiTracePrint(kObdiiTraceDriver, ok ? u"Successfully re-applied SAE-J2534 message filters!\n"
                                          : u"Failed to re-apply SAE-J2534 message filters!\n");
    return ok;
}

bool ObdiiInterfaceJ2534::StartFlowControlFilter(uint32_t protocolId, uint32_t pattern,
                                                 uint32_t flowControl)
{
    ObdiiPassThruMsg mask{}, patternMsg{}, flowMsg{};
    mask.ProtocolID = patternMsg.ProtocolID = flowMsg.ProtocolID = protocolId;
    mask.TxFlags = patternMsg.TxFlags = flowMsg.TxFlags =
        (m_connectFlags & J2534::kCan29BitId) + J2534::kIso15765FramePad;
    mask.DataSize = patternMsg.DataSize = flowMsg.DataSize = 4;
    PutBigEndian32(mask.Data, 0xFFFFFFFFu);
    PutBigEndian32(patternMsg.Data, pattern);
    PutBigEndian32(flowMsg.Data, flowControl);
    uint32_t filterId = 0;
    return StartJ2534MsgFilter(J2534::kFlowControlFilter, mask, patternMsg, &flowMsg, filterId,
                               false, false);
}

bool ObdiiInterfaceJ2534::StartExtendedAddressFilter(uint32_t protocolId, uint64_t pattern,
                                                     uint64_t flowControl)
{
    ObdiiPassThruMsg mask{}, patternMsg{}, flowMsg{};
    mask.ProtocolID = patternMsg.ProtocolID = flowMsg.ProtocolID = protocolId;
    mask.TxFlags = patternMsg.TxFlags = flowMsg.TxFlags =
        (m_connectFlags & J2534::kCan29BitId) + J2534::kIso15765FramePad +
        J2534::kIso15765AddrType;
    mask.DataSize = patternMsg.DataSize = flowMsg.DataSize = 5;
    PutBigEndian40(mask.Data, 0xFFFFFFFFFFull);
    PutBigEndian40(patternMsg.Data, pattern);
    PutBigEndian40(flowMsg.Data, flowControl);
    uint32_t filterId = 0;
    return StartJ2534MsgFilter(J2534::kFlowControlFilter, mask, patternMsg, &flowMsg, filterId,
                               false, true);
}

ObdiiStatus ObdiiInterfaceJ2534::AddPassMixedModeFilter(uint32_t pattern, uint32_t mask)
{
    if (!IsIso15765Channel())
        return kStatusInvalidProtocol;
    uint32_t index;
    if (IndexOf(m_mixedModePatterns, pattern, index))
        return m_mixedModeMasks[index] == mask ? kStatusSuccess : kStatusInvalidMessageFilter;
    if (m_canMixedFormat == 0) {
        if (!IoctlJ2534SetConfigCanMixedFormat(1))
            return kStatusDiagnosticProtocolNotSupported;
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"MIXED-MODE CAN ENABLED: APPLYING FILTER BUG WORKAROUND...\n");
        if (!IoctlJ2534ClearMsgFilters()) {
            ObdiiTracePrint(kObdiiTraceDriver, u"FAILED TO APPLY MIXED-MODE CAN FILTER BUG "
                                               u"WORKAROUND: Failed to clear message filters!\n");
            return kStatusDiagnosticProtocolNotSupported;
        }
        if (!ReapplyJ2534MessageFilters(m_connectedProtocol)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"FAILED TO APPLY MIXED-MODE CAN FILTER BUG "
                                               u"WORKAROUND: Failed to set message filters!\n");
            return kStatusDiagnosticProtocolNotSupported;
        }
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"MIXED-MODE CAN FILTER BUG WORKAROUND APPLIED SUCCESSFULLY!\n");
    }
    uint8_t maskBytes[4], patternBytes[4];
    PutBigEndian32(maskBytes, mask);
    PutBigEndian32(patternBytes, pattern);
    const uint32_t tx = (m_connectFlags & J2534::kCan29BitId) + J2534::kIso15765FramePad;
    return StartPassFilter(GetJ2534RawCanProtocolId(m_connectedProtocol), tx, 4, maskBytes,
                           patternBytes, true)
               ? kStatusSuccess
               : kStatusInvalidMessageFilter;
}

ObdiiStatus ObdiiInterfaceJ2534::AddFlowControlFilter(uint32_t first, uint32_t second)
{
    if (!IsIso15765Channel())
        return kStatusInvalidProtocol;
    uint32_t index;
    if (IndexOf(m_flowControlPatterns, first, index))
        return m_flowControlIds[index] == second ? kStatusSuccess : kStatusInvalidMessageFilter;
    const bool is29 = (m_connectFlags & J2534::kCan29BitId) != 0;
    const uint32_t pattern = is29 ? (0x18DA0000u | (second & 0xFF) << 8 | (first & 0xFF)) : first;
    const uint32_t flow = is29 ? (0x18DA0000u | (first & 0xFF) << 8 | (second & 0xFF)) : second;
    return StartFlowControlFilter(m_connectedProtocol, pattern, flow) ? kStatusSuccess
                                                                      : kStatusInvalidMessageFilter;
}

ObdiiStatus ObdiiInterfaceJ2534::AddFlowControlExtendedAddressFilter(uint64_t pattern,
                                                                     uint64_t flowControl)
{
    if (!IsIso15765Channel())
        return kStatusInvalidProtocol;
    uint32_t index;
    if (IndexOf(m_extendedPatterns, static_cast<int64_t>(pattern), index))
        return m_extendedFlowControlIds[index] == static_cast<int64_t>(flowControl)
                   ? kStatusSuccess
                   : kStatusInvalidMessageFilter;
    return StartExtendedAddressFilter(m_connectedProtocol, pattern, flowControl)
               ? kStatusSuccess
               : kStatusInvalidMessageFilter;
}

// --- Exchange ---

bool ObdiiInterfaceJ2534::WriteJ2534Msg(const ObdiiPassThruMsg &message, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"WriteJ2534Msg() Timeout = %u\n", timeoutMs);
    DumpPassThruMsg(&message);
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruWriteMsgs(%u, 0x%08llx, 0x%08llx, %u)\n",
                    m_channelId, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&message)),
                    1ull, timeoutMs);
    uint32_t count = 1;
    int32_t result = m_calls.WriteMsgs(m_channelId, &message, count, timeoutMs);
    if (result == J2534::kStatusNoError && count == 1) {
        ObdiiTracePrint(kObdiiTraceDriver, u"PassThruWriteMsgs() successful!\n");
        return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruWriteMsgs() failed! NumMsgs = %u\n", count);
    TraceJ2534Error(kObdiiTraceDriver, result);
    return false;
}

void ObdiiInterfaceJ2534::DropInvalidRecords(ObdiiPassThruMsg *messages, uint32_t &count)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (messages[i].DataSize > J2534::kMaxDataSize) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"Dropping a received record with DataSize %u (more than %u bytes)!\n",
                            messages[i].DataSize, J2534::kMaxDataSize);
            continue;
        }
        if (kept != i)
            messages[kept] = messages[i];
        ++kept;
    }
    count = kept;
}

bool ObdiiInterfaceJ2534::ReadJ2534Msg(ObdiiPassThruMsg &message, uint32_t timeoutMs,
                                       bool returnIndications)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ReadJ2534Msg() Timeout = %u ReturnIndications = %d\n",
                    timeoutMs, returnIndications ? 1 : 0);
    const int64_t start = GetClock()->NowMs();
    for (;;) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruReadMsgs(%u, 0x%08llx, 0x%08llx, %u)\n",
                        m_channelId,
                        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&message)),
                        1ull, timeoutMs);
        uint32_t count = 1;
        int32_t result = m_calls.ReadMsgs(m_channelId, &message, count, timeoutMs);
        if (count > 1) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"PassThruReadMsgs() reported %u messages where 1 was asked for!\n",
                            count);
            count = 1;
        }
        if (result == J2534::kStatusNoError)
            DropInvalidRecords(&message, count);
        if (result == J2534::kStatusNoError && count == 1) {
            ObdiiTracePrint(kObdiiTraceDriver, u"PassThruReadMsgs() successful!\n");
            DumpPassThruMsg(&message);
            if (!IsJ2534Indication(message) || returnIndications)
                return true;
            ObdiiTracePrint(kObdiiTraceDriver, u"It's an indication and we're not returning "
                                               u"indications. Trying to read another...\n");
        }
        ObdiiTracePrint(kObdiiTraceDriver, u"PassThruReadMsgs() failed! NumMsgs = %u\n", count);
        if (result != J2534::kStatusNoError)
            TraceJ2534Error(kObdiiTraceDriver, result);
        if (GetClock()->NowMs() - start >= static_cast<int64_t>(timeoutMs))
            return false;
    }
}

bool ObdiiInterfaceJ2534::ReadMultipleJ2534Msgs(ObdiiPassThruMsg *messages, uint32_t &count,
                                                uint32_t timeoutMs, bool returnIndications)
{
    const uint32_t asked = count;
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ReadMultipleJ2534Msgs() pMessageCount = %u Timeout = %u ReturnIndications = "
                    u"%d\n",
                    count, timeoutMs, returnIndications ? 1 : 0);
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruReadMsgs(%u, 0x%08llx, 0x%08llx, %u)\n",
                    m_channelId, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(messages)),
                    static_cast<unsigned long long>(asked), timeoutMs);
    int32_t result = m_calls.ReadMsgs(m_channelId, messages, count, timeoutMs);
    if (count > asked) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"PassThruReadMsgs() reported %u messages where %u were asked for!\n", count,
                        asked);
        count = asked;
    }
    DropInvalidRecords(messages, count);
    if (count > 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"PassThruReadMsgs() successful!\n");
        for (uint32_t i = 0; i < count; ++i)
            DumpPassThruMsg(&messages[i]);
        if (!returnIndications) {
            uint32_t kept = 0;
            for (uint32_t i = 0; i < count; ++i) {
                if (IsJ2534Indication(messages[i])) {
                    ObdiiTracePrint(kObdiiTraceDriver,
                                    u"Found an indication at index %u and we're not returning "
                                    u"indications. Filtering out...\n",
                                    i);
                    continue;
                }
                if (kept != i)
                    messages[kept] = messages[i];
                ++kept;
            }
            count = kept;
        }
        if (count > 0)
            return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruReadMsgs() failed! *pMessageCount = %u\n", count);
    TraceJ2534Error(kObdiiTraceDriver, result);
    return false;
}

bool ObdiiInterfaceJ2534::HasFlowControlFor(const ObdiiMessage &message) const
{
    const bool is29 = (m_connectFlags & J2534::kCan29BitId) != 0;
    uint32_t index;
    if (message.HasExtendedAddress()) {
        // The recorded value is what the filter sends to: the four identifier bytes and the
        // extended address, on 29-bit channels as on 11-bit ones.
        const uint8_t *h = message.GetHeaderBytes();
        const int64_t target = static_cast<int64_t>(
            static_cast<uint64_t>(h[0]) << 32 | static_cast<uint64_t>(h[1]) << 24 |
            static_cast<uint64_t>(h[2]) << 16 | static_cast<uint64_t>(h[3]) << 8 |
            message.GetExtendedAddress());
        return IndexOf(m_extendedFlowControlIds, target, index);
    }
    if (is29)
        return IndexOf(m_flowControlPatterns, message.GetEcuAddress(), index);
    return IndexOf(m_flowControlIds, message.GetEcuAddress(), index);
}

bool ObdiiInterfaceJ2534::RealSendObdiiMessage(const ObdiiMessage &message)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceJ2534::RealSendObdiiMessage()\n");
    const bool mixed = message.IsMixedModeCan();
    if (mixed && m_canMixedFormat == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"This message requires mixed-mode CAN, but we don't "
                                           u"have it enabled!\n");
        return false;
    }
    if (IsIso15765Channel() && message.GetMessageType() != kObdiiMessageTypeFunctional && !mixed &&
        !HasFlowControlFor(message)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"We don't have any filters set up to talk to the "
                                           u"target ECU in this message!\n");
        return false;
    }
    ObdiiPassThruMsg record{};
    record.ProtocolID = m_connectedProtocol;
    if (mixed)
        record.ProtocolID = GetJ2534RawCanProtocolId(m_connectedProtocol);
    record.TxFlags = GetChannelTxFlags(m_connectedProtocol);
    if (message.HasExtendedAddress())
        record.TxFlags += J2534::kIso15765AddrType;
    uint32_t size = 0;
    for (uint32_t i = 0; i < message.GetHeaderByteCount(); ++i)
        record.Data[size++] = message.GetHeaderByte(i);
    if (message.HasExtendedAddress())
        record.Data[size++] = message.GetExtendedAddress();
    for (uint32_t i = 0; i < message.GetDataByteCount(); ++i)
        record.Data[size++] = message.GetDataByte(i);
    record.DataSize = size;
    return WriteJ2534Msg(record, 0);
}

bool ObdiiInterfaceJ2534::ConvertReceivedRecord(const ObdiiPassThruMsg &record,
                                                uint32_t headerLength)
{
    if (record.DataSize < headerLength) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Invalid OBD-II message received from J2534 "
                                           u"interface!\n");
        return false;
    }
    ObdiiMessage message;
    message.Reset();
    message.SetHeaderBytes(headerLength, record.Data);
    uint32_t offset = headerLength;
    if ((record.RxStatus & J2534::kRxIso15765AddrType) && offset < record.DataSize)
        message.SetExtendedAddress(record.Data[offset++]);
    const uint32_t dataCount = record.DataSize - offset;
    if (!message.SetDataBytes(dataCount, record.Data + offset)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Dropping a received message of %u data bytes (at most %u fit)!\n",
                        dataCount, ObdiiMessage::kMaxDataBytes);
        return false;
    }
    message.SetTimestamp(GetLocalTimeMs());
    message.SetProtocol(m_activeProtocol);
    if (m_canMixedFormat != 0 && record.ProtocolID == GetJ2534RawCanProtocolId(m_connectedProtocol) &&
        record.ProtocolID != 0) {
        ObdiiTracePrint(kObdiiTraceTiming, u"Received raw CAN message (mixed-mode CAN)!\n");
        message.SetMixedModeCan(true);
    }
    OnObdiiMessageReceived(message);
    return true;
}

bool ObdiiInterfaceJ2534::RealReceivePendingObdiiMessages(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceJ2534::RealReceivePendingObdiiMessages() Timeout = %u\n",
                    timeoutMs);
    const uint32_t p = m_connectedProtocol;
    const bool fourByteHeader = p == J2534::kCan || p == J2534::kIso15765 || p == J2534::kCanPs ||
                                p == J2534::kIso15765Ps || p == J2534::kSwIso15765Ps ||
                                p == J2534::kSwCanPs ||
                                ObdiiProtocol::GetFormat(m_activeProtocol) ==
                                    ObdiiProtocol::kFormatSubaruSsm;
    const uint32_t headerLength = fourByteHeader ? 4 : 3;

    // With nothing pending the first read waits (in the library) for what the caller allows, so
    // the caller's receive loop does not spin; whatever it brings is drained at once.
    bool any = false;
    std::vector<ObdiiPassThruMsg> batch(kJ2534ReceiveBatch);
    uint32_t count = 1;
    if (!ReadMultipleJ2534Msgs(batch.data(), count, timeoutMs, false))
        count = 0;
    for (uint32_t i = 0; i < count; ++i)
        any = ConvertReceivedRecord(batch[i], headerLength) || any;
    if (count == 0 && !any && GetReceivedMessages().IsEmpty())
        return false;
    for (;;) {
        std::memset(batch.data(), 0, batch.size() * sizeof(ObdiiPassThruMsg));
        count = kJ2534ReceiveBatch;
        const bool read = ReadMultipleJ2534Msgs(batch.data(), count, 0, false);
        if (!read)
            break;
        for (uint32_t i = 0; i < count; ++i)
            any = ConvertReceivedRecord(batch[i], headerLength) || any;
        if (count < kJ2534ReceiveBatch)
            break;
    }
    return any;
}
