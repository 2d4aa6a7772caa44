#include "obdii/pids/obdiipid7ex_22_fcxx.h"

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipidtroublecodes.h"

namespace {

// The reply is $62, the two identifier bytes, then the value.
constexpr uint32_t kValueByte = 3;

} // namespace

ObdiiPid7Ex_22_FCxx::ObdiiPid7Ex_22_FCxx(ObdiiInstance *owner, const PString &uniqueId,
                                         const PString &name, uint32_t ecuAddress,
                                         uint16_t localId, uint32_t byteCount)
    // A raw value holds at most 8 bytes.
    : ObdiiPid(owner), m_byteCount(byteCount > ObdiiRawValue::kMaxBytes ? ObdiiRawValue::kMaxBytes
                                                                        : byteCount)
{
    SetPidType(100);
    SetManufacturer(u"Built-in");
    SetUniqueId(uniqueId);
    SetName(name);
    SetCategory(PString::Format(u"$%X", ecuAddress));
    SetTargetAddress(ecuAddress);
    SetParameterId(localId);
    SetEnglishPrecision(0);
    SetMetricPrecision(0);
}

ObdiiPid7Ex_22_FCxx::~ObdiiPid7Ex_22_FCxx() = default;

uint32_t ObdiiPid7Ex_22_FCxx::GetPidType()
{
    return 100;
}

bool ObdiiPid7Ex_22_FCxx::IsSupported()
{
    return IsObdiiCanConnection(GetOwner());
}

bool ObdiiPid7Ex_22_FCxx::IsSupportedByEcus()
{
    return false;
}

void ObdiiPid7Ex_22_FCxx::ResetValidEcus() {}

void ObdiiPid7Ex_22_FCxx::WriteSettingsXml(PXml &, PXmlElement) {}

void ObdiiPid7Ex_22_FCxx::ReadSettingsXml(PXml &, PXmlElement) {}

ObdiiStatus ObdiiPid7Ex_22_FCxx::DefaultPreScan(uint32_t)
{
    BuildMode22Request(m_request);
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    if (!interface || !interface->SendObdiiMessage(m_request, true))
        return kStatusCommunicationError;
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid7Ex_22_FCxx::DefaultPostScan(uint32_t)
{
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    ObdiiMessage reply;
    if (!interface || !interface->ReceiveResponseToRequest(m_request, reply, -1))
        return kStatusMoreProcessingRequired;
    uint64_t start = GetScanStartTime();
    ObdiiRawValue raw;
    if (reply.IsNegativeResponse()) {
        uint64_t stamp = reply.GetTimestamp();
        raw.SetTimeOffset(stamp < start ? 0 : static_cast<uint32_t>(stamp - start));
    } else {
        raw = reply.ExtractRawValue(kValueByte, 7, 8 * m_byteCount, start);
    }
    SetRawValue(raw);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid7Ex_22_FCxx::DefaultPrimaryValidate()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid7Ex_22_FCxx::DefaultScaleValue()
{
    ObdiiRawValue raw = GetRawValue();
    ObdiiPidValue value;
    value.m_uniqueId = GetUniqueId();
    value.m_dataId = GetValue().m_dataId;
    value.m_type = kObdiiPidValueNumber;
    value.m_englishValue = raw.GetBytesAsFloat64();
    value.m_metricValue = value.m_englishValue;
    value.m_timestamp = raw.GetTimeOffset();
    SetValue(value, false);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid7Ex_22_FCxx::ScanOnce(bool, uint32_t)
{
    return kStatusNotImplemented;
}
