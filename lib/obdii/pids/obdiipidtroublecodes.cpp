/*
 * Requests one kind of trouble code from the vehicle and presents the codes as text. The kind
 * selects a table row with the identity and the request mode. DefaultPostScan does the exchange
 * and stores text and time, and DefaultScaleValue later builds the value from them without
 * touching the interface.
 */
#include "obdii/pids/obdiipidtroublecodes.h"

#include "obdii/diagnostics/obdiidtc.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"

namespace {

struct CodeKindInfo
{
    uint32_t kind;
    const char16_t *uniqueId;
    const char16_t *name;
    uint8_t mode;
};

const CodeKindInfo kCodeKinds[] = {
    {kObdiiDtcKindStored, u"SAE.STORED_DTC", u"Stored Diagnostic Trouble Codes", 0x03},
    {kObdiiDtcKindPending, u"SAE.PENDING_DTC", u"Pending Diagnostic Trouble Codes", 0x07},
    {kObdiiDtcKindPermanent, u"SAE.PERMANENT_DTC", u"Permanent Diagnostic Trouble Codes", 0x0A},
};

// Returns null for a kind outside the table; the constructor then leaves id and name unset, and
// DefaultPostScan refuses to send.
const CodeKindInfo *FindCodeKind(uint32_t kind)
{
    for (const CodeKindInfo &info : kCodeKinds) {
        if (info.kind == kind)
            return &info;
    }
    return nullptr;
}

} // namespace

bool IsObdiiCanConnection(ObdiiInstance *owner)
{
    // No owner or no interface counts as no CAN connection.
    ObdiiInterface *interface = owner ? owner->GetInterface() : nullptr;
    if (!interface)
        return false;
    uint8_t format = ObdiiProtocol::GetFormat(interface->GetActiveProtocol());
    return format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit;
}

ObdiiPidTroubleCodes::ObdiiPidTroubleCodes(ObdiiInstance *owner, uint32_t codeKind)
    : ObdiiPid(owner), m_codeKind(codeKind)
{
    SetPidType(100);
    SetManufacturer(u"Built-in");
    SetCategory(u"DTCs");
    if (const CodeKindInfo *info = FindCodeKind(codeKind)) {
        SetUniqueId(info->uniqueId);
        SetName(info->name);
    }
    SetEnglishPrecision(0);
    SetMetricPrecision(0);
}

ObdiiPidTroubleCodes::~ObdiiPidTroubleCodes() = default;

uint32_t ObdiiPidTroubleCodes::GetPidType()
{
    return 100;
}

bool ObdiiPidTroubleCodes::IsSupported()
{
    return IsObdiiCanConnection(GetOwner());
}

bool ObdiiPidTroubleCodes::IsSupportedByEcus()
{
    return false;
}

void ObdiiPidTroubleCodes::ResetValidEcus() {}

void ObdiiPidTroubleCodes::WriteSettingsXml(PXml &, PXmlElement) {}

void ObdiiPidTroubleCodes::ReadSettingsXml(PXml &, PXmlElement) {}

ObdiiStatus ObdiiPidTroubleCodes::DefaultPreScan(uint32_t)
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidTroubleCodes::DefaultPostScan(uint32_t)
{
    const CodeKindInfo *info = FindCodeKind(m_codeKind);
    if (!info)
        return kStatusInvalidPidType;
    // A missing interface is reported below as a communication error, just like a failed send.
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    ObdiiMessage request;
    request.SetMessageType(kObdiiMessageTypeFunctional);
    request.AddDataByte(info->mode);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    if (!interface || !interface->SendObdiiMessage(request, true))
        return kStatusCommunicationError;

    ObdiiMessage reply;
    const bool answered = interface->ReceivePrimaryEcuResponse(request, reply, -1);
    if (!answered || reply.IsNegativeResponse()) {
        // The codes of an earlier read are not the vehicle's codes now: nothing is shown rather
        // than those, and the read counts as failed so that no value is logged for it.
        m_codesText.Empty();
        return answered ? kStatusGeneralResponse : kStatusNoResponse;
    }
    // Only the codes the reply really holds are read, whatever count it claims.
    uint32_t count = reply.GetDataByte(1);
    // Byte 0 answers the mode and byte 1 is the count, so codes start at byte 2 with two bytes
    // each. A reply of 7 bytes has room for (7 - 2) / 2 = 2 codes, and a claimed count of 5 is cut
    // to 2. The size test keeps the unsigned subtraction from wrapping on short replies.
    uint32_t room = reply.GetDataByteCount() > 2 ? (reply.GetDataByteCount() - 2) / 2 : 0;
    if (count > room)
        count = room;
    PString text;
    for (uint32_t i = 0; i < count; ++i) {
        // High byte first: 0x01 and 0x33 give 0x0133.
        uint16_t value = static_cast<uint16_t>(reply.GetDataByte(2 + 2 * i) << 8 |
                                               reply.GetDataByte(3 + 2 * i));
        // Zero pairs are padding and not codes.
        if (value == 0)
            continue;
        ObdiiDtc code;
        code.SetValue(value);
        code.SetEcuAddress(reply.GetEcuAddress());
        text += code.GetText();
        text += u' ';
    }
    // Replaced only after the whole reply is decoded; no codes gives an empty text, still with
    // success.
    m_codesText = text;
    m_timeStamp = GetTimeSinceScanStart();
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidTroubleCodes::DefaultPrimaryValidate()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidTroubleCodes::DefaultScaleValue()
{
    ObdiiPidValue value;
    value.m_uniqueId = GetUniqueId();
    // The new value starts empty, so the application's data id is carried over from the current
    // one.
    value.m_dataId = GetValue().m_dataId;
    value.m_type = kObdiiPidValueText;
    value.m_englishText = m_codesText;
    value.m_metricText = m_codesText;
    // The time of the read, not of this scaling.
    value.m_timestamp = m_timeStamp;
    SetValue(value, false);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidTroubleCodes::ScanOnce(bool, uint32_t)
{
    // Single scans are refused; the codes are read by DefaultPostScan.
    return kStatusNotImplemented;
}
