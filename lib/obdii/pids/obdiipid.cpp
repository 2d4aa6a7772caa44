#include "obdii/pids/obdiipid.h"

#include "base/core/pclock.h"
#include "base/core/pstopwatch.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace {

const char16_t kDataValueElement[] = u"data_value";

PString WithoutBlanks(const PString &text)
{
    PString out;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        char16_t c = *text[i];
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            out.Append(c);
    }
    return out;
}

// The raw bytes from the most significant to the least, whatever order they are stored in; for
// a value cut from a reply this is the order the bytes had in the reply.
void BytesMostSignificantFirst(const ObdiiRawValue &raw, uint8_t (&out)[8], uint32_t &count)
{
    count = raw.GetByteCount() > 8 ? 8 : raw.GetByteCount();
    bool msbFirst = raw.GetByteOrder() == 2;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = raw.GetByte(msbFirst ? i : count - 1 - i);
}

} // namespace

uint32_t ObdiiDataTypeFromName(const char16_t *name)
{
    static const struct
    {
        const char16_t *name;
        uint32_t type;
    } kTypes[] = {
        {u"UNM", kObdiiDataTypeUnm},     {u"SNM", kObdiiDataTypeSnm},
        {u"BCD", kObdiiDataTypeBcd},     {u"BLN", kObdiiDataTypeBln},
        {u"ASCII", kObdiiDataTypeAscii}, {u"ENM", kObdiiDataTypeEnm},
        {u"OTHER", kObdiiDataTypeOther},
    };
    PString text(name);
    for (const auto &entry : kTypes) {
        if (text.CompareNoCase(entry.name) == 0)
            return entry.type;
    }
    return kObdiiDataTypeUnknown;
}

ObdiiPid::ObdiiPid(ObdiiInstance *owner) : m_owner(owner)
{
    ResetState();
}

ObdiiPid::~ObdiiPid()
{
    ResetState();
    for (auto &script : m_compiledScripts)
        script.reset();
}

uint32_t ObdiiPid::GetPidType()
{
    return m_pidType;
}

bool ObdiiPid::IsSupported()
{
    return false;
}

bool ObdiiPid::IsSupportedByEcus()
{
    return false;
}

void ObdiiPid::ResetValidEcus()
{
    m_validEcus.clear();
}

void ObdiiPid::WriteSettingsXml(PXml &, PXmlElement) {}

void ObdiiPid::ReadSettingsXml(PXml &, PXmlElement) {}

ObdiiStatus ObdiiPid::DefaultPreScan(uint32_t)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Error: ObdiiPid::DefaultPreScan() called!\n");
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiPid::DefaultPostScan(uint32_t)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Error: ObdiiPid::DefaultPostScan() called!\n");
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiPid::DefaultPrimaryValidate()
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Error: ObdiiPid::DefaultPrimaryValidate() called!\n");
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiPid::ScaleNumber(double number)
{
    ObdiiPidValue value;
    value.m_uniqueId = m_uniqueId;
    value.m_dataId = m_dataId;
    value.m_type = kObdiiPidValueNumber;
    value.m_englishValue = number;
    value.m_metricValue = number;
    value.m_timestamp = m_rawValue.GetTimeOffset();
    SetValue(value, false);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid::ScaleText(const PString &text)
{
    ObdiiPidValue value;
    value.m_uniqueId = m_uniqueId;
    value.m_dataId = m_dataId;
    value.m_type = kObdiiPidValueText;
    value.m_englishText = text;
    value.m_metricText = text;
    value.m_timestamp = m_rawValue.GetTimeOffset();
    SetValue(value, false);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid::DefaultScaleValue()
{
    uint8_t bytes[8] = {};
    uint32_t count = 0;
    switch (m_dataType) {
    case kObdiiDataTypeUnm:
    case kObdiiDataTypeOther:
        // A kind or a conversion script gives "OTHER" values their meaning; left alone they
        // read as the plain unsigned number.
        return ScaleNumber(m_rawValue.GetBytesAsFloat64());
    case kObdiiDataTypeSnm:
        return ScaleNumber(m_rawValue.GetBytesAsFloat64Signed());
    case kObdiiDataTypeBcd: {
        BytesMostSignificantFirst(m_rawValue, bytes, count);
        double number = 0.0;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t high = bytes[i] >> 4;
            uint32_t low = bytes[i] & 0x0F;
            if (high > 9 || low > 9) {
                ObdiiTracePrint(kObdiiTraceError,
                                u"Error: ObdiiPid::DefaultScaleValue() raw value of PID %s is "
                                u"not binary-coded decimal.",
                                m_uniqueId.c_str());
                return kStatusError;
            }
            number = number * 100.0 + high * 10.0 + low;
        }
        return ScaleNumber(number);
    }
    case kObdiiDataTypeBln:
        BytesMostSignificantFirst(m_rawValue, bytes, count);
        for (uint32_t i = 0; i < count; ++i) {
            if (bytes[i] != 0)
                return ScaleNumber(1.0);
        }
        return ScaleNumber(0.0);
    case kObdiiDataTypeAscii: {
        BytesMostSignificantFirst(m_rawValue, bytes, count);
        PString text;
        for (uint32_t i = 0; i < count; ++i) {
            // Zero bytes pad short texts; they are not characters.
            if (bytes[i] != 0)
                text.Append(static_cast<char16_t>(bytes[i]));
        }
        return ScaleText(text);
    }
    case kObdiiDataTypeEnm:
        return ScaleText(GetEnumText(m_rawValue.GetBytesAsUint32()));
    default:
        ObdiiTracePrint(kObdiiTraceError,
                        u"Error: ObdiiPid::DefaultScaleValue() is unimplemented for data type %d.",
                        static_cast<int>(m_dataType));
        return kStatusNotImplemented;
    }
}

ObdiiStatus ObdiiPid::ScanOnce(bool, uint32_t)
{
    uint32_t timeout = GetResponseTimeout();
    ObdiiStatus status = CompileScripts();
    if (status != kStatusSuccess)
        return status;
    status = PreScan(timeout);
    if (status != kStatusSuccess)
        return status;
    PStopwatch stopwatch;
    stopwatch.Start();
    for (;;) {
        status = PostScan(stopwatch.GetRemaining(timeout));
        if (status != kStatusMoreProcessingRequired || stopwatch.GetElapsed() >= timeout)
            break;
        // Post-scan steps that do not wait themselves would otherwise spin.
        SleepMs(1);
    }
    // Still waiting when the time ran out: nothing usable came back ("NO DATA" or silence).
    if (status == kStatusMoreProcessingRequired)
        return kStatusNoResponse;
    if (status != kStatusSuccess)
        return status;
    return ScaleValue();
}

ObdiiStatus ObdiiPid::FindRequiredPids()
{
    return kStatusNotImplemented;
}

void ObdiiPid::AddEnumRange(uint32_t low, uint32_t high, const PString &text)
{
    m_enumLows.Add(low);
    m_enumHighs.Add(high);
    m_enumTexts.Add(text);
}

void ObdiiPid::SetEnumDefaultText(const PString &text)
{
    m_hasDefaultText = true;
    m_defaultText = text;
}

void ObdiiPid::ClearEnum()
{
    m_enumLows.RemoveAll();
    m_enumHighs.RemoveAll();
    m_enumTexts.RemoveAll();
    m_hasDefaultText = false;
    m_defaultText.Empty();
}

PString ObdiiPid::GetEnumText(uint32_t value) const
{
    for (uint32_t i = 0; i < m_enumLows.GetCount(); ++i) {
        if (m_enumLows[i] <= value && value <= m_enumHighs[i])
            return *m_enumTexts.GetAt(i);
    }
    if (m_hasDefaultText)
        return m_defaultText;
    return PString(u"Unknown ENM Value");
}

uint64_t ObdiiPid::GetScanStartTime() const
{
    ObdiiScanMode *scanMode = m_owner ? m_owner->GetScanMode() : nullptr;
    return scanMode ? scanMode->GetStartTime() : 0;
}

uint32_t ObdiiPid::GetTimeSinceScanStart() const
{
    int64_t now = GetLocalTimeMs();
    uint64_t start = GetScanStartTime();
    if (now < 0 || static_cast<uint64_t>(now) < start)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(now) - start);
}

uint32_t ObdiiPid::GetResponseTimeout() const
{
    if (!m_owner)
        return kObdiiDefaultResponseTimeoutMs;
    return m_owner->GetEnvironment()->GetResponseTimeout();
}

void ObdiiPid::SetValue(const ObdiiPidValue &value, bool stamp)
{
    m_value = value;
    // Whoever made the value, it belongs to this parameter: logs and pages find it by data id.
    m_value.m_dataId = m_dataId;
    if (stamp)
        m_value.m_timestamp = GetTimeSinceScanStart();
}

void ObdiiPid::ResetState()
{
    m_englishPrecision = m_defaultEnglishPrecision;
    m_metricPrecision = m_defaultMetricPrecision;
    m_priority = m_defaultPriority;
    m_userFlags = 0;
    m_freezeFrameRequest = false;
    m_freezeFrameNumber = 0;
    m_validationMode = kObdiiValidationNone;
    ResetValidEcus();
    m_rawValue = ObdiiRawValue();
    m_value.Reset();
    m_scriptStatus = kStatusError;
    ClearDataValues();
}

void ObdiiPid::AddValidEcu(uint32_t address)
{
    if (!IsValidEcu(address))
        m_validEcus.push_back(ValidEcu{address, nullptr});
}

void ObdiiPid::AddValidEcuWithRawValue(uint32_t address, const ObdiiRawValue &value)
{
    if (!IsValidEcu(address))
        m_validEcus.push_back(ValidEcu{address, std::make_unique<ObdiiRawValue>(value)});
}

bool ObdiiPid::IsValidEcu(uint32_t address) const
{
    for (const ValidEcu &ecu : m_validEcus) {
        if (ecu.address == address)
            return true;
    }
    return false;
}

bool ObdiiPid::GetValidEcuRawValue(uint32_t address, ObdiiRawValue &out) const
{
    for (const ValidEcu &ecu : m_validEcus) {
        if (ecu.address != address)
            continue;
        if (!ecu.rawValue)
            return false;
        out = *ecu.rawValue;
        return true;
    }
    return false;
}

void ObdiiPid::RemoveValidEcu(uint32_t address)
{
    for (auto it = m_validEcus.begin(); it != m_validEcus.end(); ++it) {
        if (it->address == address) {
            m_validEcus.erase(it);
            return;
        }
    }
}

void ObdiiPid::SetScriptText(ScriptSlot slot, const PString &text)
{
    m_scriptTexts[slot] = text;
    m_compiledScripts[slot].reset();
}

ObdiiStatus ObdiiPid::RunScript(ObdiiCompiledPidScript &script)
{
    ObdiiPidScriptHost *host = m_owner ? m_owner->GetPidScriptHost() : nullptr;
    m_scriptStatus = kStatusError;
    if (!host || !host->Execute(this, script)) {
        PString error = host ? host->GetLastError() : PString();
        ObdiiTracePrint(kObdiiTraceError, u"Script failed: %s", error.c_str());
        return kStatusScriptExecutionFailed;
    }
    if (m_scriptStatus != 0)
        ObdiiTracePrint(kObdiiTraceError, u"Script did not succeed, status: %d",
                        static_cast<int>(m_scriptStatus));
    return m_scriptStatus;
}

ObdiiStatus ObdiiPid::PreScan(uint32_t timeoutMs)
{
    if (m_compiledScripts[kPreScan])
        return RunScript(*m_compiledScripts[kPreScan]);
    return DefaultPreScan(timeoutMs);
}

ObdiiStatus ObdiiPid::PostScan(uint32_t timeLeftMs)
{
    if (m_compiledScripts[kPostScan])
        return RunScript(*m_compiledScripts[kPostScan]);
    return DefaultPostScan(timeLeftMs);
}

ObdiiStatus ObdiiPid::PrimaryValidate()
{
    if (m_compiledScripts[kPrimaryValidate])
        return RunScript(*m_compiledScripts[kPrimaryValidate]);
    return DefaultPrimaryValidate();
}

void ObdiiPid::SecondaryValidate()
{
    if (m_compiledScripts[kSecondaryValidate])
        RunScript(*m_compiledScripts[kSecondaryValidate]);
}

ObdiiStatus ObdiiPid::ScaleValue()
{
    if (m_compiledScripts[kConversion])
        return RunScript(*m_compiledScripts[kConversion]);
    return DefaultScaleValue();
}

ObdiiStatus ObdiiPid::CompileScripts()
{
    ObdiiPidScriptHost *host = m_owner ? m_owner->GetPidScriptHost() : nullptr;
    for (int slot = 0; slot < kScriptCount; ++slot) {
        if (m_scriptTexts[slot].IsEmpty() || m_compiledScripts[slot])
            continue;
        std::unique_ptr<ObdiiCompiledPidScript> compiled;
        if (host)
            compiled = host->Compile(m_scriptTexts[slot], m_uniqueId, 1);
        if (!compiled)
            return kStatusPidScriptCompileFailed;
        m_compiledScripts[slot] = std::move(compiled);
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid::Scan(bool freezeFrame, uint32_t frameNumber)
{
    uint32_t type = GetPidType();
    if (freezeFrame && (type < 100 || type > 200))
        return kStatusNotObdiiPid;
    m_freezeFrameRequest = freezeFrame;
    m_freezeFrameNumber = frameNumber;
    ObdiiStatus status = ScanOnce(freezeFrame, frameNumber);
    m_freezeFrameRequest = false;
    m_freezeFrameNumber = 0;
    return status;
}

void ObdiiPid::BuildMode22Request(ObdiiMessage &message) const
{
    message.Reset();
    message.SetMessageType(kObdiiMessageTypePhysical);
    message.SetEcuAddress(m_targetAddress);
    if (HasExtendedAddress())
        message.SetExtendedAddress(GetExtendedAddress());
    message.AddDataByte(0x22);
    message.AddDataByte(static_cast<uint8_t>(m_parameterId >> 8));
    message.AddDataByte(static_cast<uint8_t>(m_parameterId));
    message.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
}

// Private data values.

ObdiiPidDataValue *ObdiiPid::LookupDataValue(const PString &name) const
{
    return static_cast<ObdiiPidDataValue *>(m_dataValues.Lookup(name.c_str()));
}

ObdiiPidDataValue *ObdiiPid::FindOrAddDataValue(const PString &name)
{
    ObdiiPidDataValue *value = LookupDataValue(name);
    if (value)
        return value;
    auto created = std::make_unique<ObdiiPidDataValue>();
    created->Name = name;
    m_dataValues.Insert(name.c_str(), created.get());
    return created.release();
}

void ObdiiPid::SetDataValueInt(const PString &name, int32_t number, uint32_t level,
                               const PString &tag)
{
    ObdiiPidDataValue *value = FindOrAddDataValue(name);
    value->Type = kObdiiDataValueInt;
    value->IntValue = number;
    value->FloatValue = 0.0;
    value->StringValue.Empty();
    value->PersistenceLevel = level;
    value->Tag = tag;
}

void ObdiiPid::SetDataValueFloat(const PString &name, double number, uint32_t level,
                                 const PString &tag)
{
    ObdiiPidDataValue *value = FindOrAddDataValue(name);
    value->Type = kObdiiDataValueFloat;
    value->IntValue = 0;
    value->FloatValue = number;
    value->StringValue.Empty();
    value->PersistenceLevel = level;
    value->Tag = tag;
}

void ObdiiPid::SetDataValueString(const PString &name, const PString &text, uint32_t level,
                                  const PString &tag)
{
    ObdiiPidDataValue *value = FindOrAddDataValue(name);
    value->Type = kObdiiDataValueString;
    value->IntValue = 0;
    value->FloatValue = 0.0;
    value->StringValue = text;
    value->PersistenceLevel = level;
    value->Tag = tag;
}

ObdiiStatus ObdiiPid::GetDataValueInt(const PString &name, int32_t &out) const
{
    const ObdiiPidDataValue *value = LookupDataValue(name);
    if (!value || value->Type != kObdiiDataValueInt)
        return kStatusNotFound;
    out = value->IntValue;
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid::GetDataValueFloat(const PString &name, double &out) const
{
    const ObdiiPidDataValue *value = LookupDataValue(name);
    if (!value || value->Type != kObdiiDataValueFloat)
        return kStatusNotFound;
    out = value->FloatValue;
    return kStatusSuccess;
}

ObdiiStatus ObdiiPid::GetDataValueString(const PString &name, PString &out) const
{
    const ObdiiPidDataValue *value = LookupDataValue(name);
    if (!value || value->Type != kObdiiDataValueString)
        return kStatusNotFound;
    out = value->StringValue;
    return kStatusSuccess;
}

const ObdiiPidDataValue *ObdiiPid::FindDataValue(const PString &name) const
{
    return LookupDataValue(name);
}

bool ObdiiPid::IsDataValueSet(const PString &name) const
{
    return LookupDataValue(name) != nullptr;
}

bool ObdiiPid::HasDataValues() const
{
    return m_dataValues.GetCount() != 0;
}

void ObdiiPid::ClearDataValues()
{
    RemoveDataValuesIf([](const ObdiiPidDataValue &, const void *) { return true; }, nullptr);
}

void ObdiiPid::ClearDataValuesOfLevel(uint32_t level)
{
    RemoveDataValuesIf(
        [](const ObdiiPidDataValue &value, const void *context) {
            return value.PersistenceLevel == *static_cast<const uint32_t *>(context);
        },
        &level);
}

void ObdiiPid::ClearDataValuesWithTags(const PArrayString &tags)
{
    RemoveDataValuesIf(
        [](const ObdiiPidDataValue &value, const void *context) {
            return CarriesAnyTag(value, *static_cast<const PArrayString *>(context));
        },
        &tags);
}

void ObdiiPid::RemoveDataValuesIf(bool (*match)(const ObdiiPidDataValue &, const void *),
                                  const void *context)
{
    PArrayString doomed;
    for (uint32_t i = 0; i < m_dataValues.GetCount(); ++i) {
        const PString &name = m_dataValues.GetKeyAt(i);
        const ObdiiPidDataValue *value = LookupDataValue(name);
        if (value && match(*value, context))
            doomed.Add(name);
    }
    for (uint32_t i = 0; i < doomed.GetCount(); ++i) {
        const PString &name = *doomed.GetAt(i);
        delete LookupDataValue(name);
        m_dataValues.Remove(name.c_str());
    }
}

bool ObdiiPid::CarriesAnyTag(const ObdiiPidDataValue &value, const PArrayString &tags)
{
    for (uint32_t t = 0; t < tags.GetCount(); ++t) {
        const PString &tag = *tags.GetAt(t);
        if (tag.IsEmpty())
            continue;
        PString rest = value.Tag;
        for (;;) {
            int32_t comma = rest.Find(u',');
            PString part = comma < 0 ? rest : rest.Left(comma);
            if (part == tag)
                return true;
            if (comma < 0)
                break;
            rest = rest.Mid(comma + 1, rest.GetLength() - comma - 1);
        }
    }
    return false;
}

void ObdiiPid::ApplyDataValueExpression(const PArrayString &tags, const PString &expression)
{
    for (uint32_t i = 0; i < m_dataValues.GetCount(); ++i) {
        ObdiiPidDataValue *value = LookupDataValue(m_dataValues.GetKeyAt(i));
        if (!value || !CarriesAnyTag(*value, tags))
            continue;
        if (expression.StartsWith(u'"')) {
            PString text = expression.Mid(1, expression.GetLength() - 1);
            if (text.EndsWith(u'"'))
                text.RemoveRight(1);
            value->Type = kObdiiDataValueString;
            value->IntValue = 0;
            value->FloatValue = 0.0;
            value->StringValue = text;
            continue;
        }
        if (value->Type != kObdiiDataValueInt && value->Type != kObdiiDataValueFloat) {
            value->StringValue = expression;
            continue;
        }
        PString compact = WithoutBlanks(expression);
        double current = value->Type == kObdiiDataValueInt ? value->IntValue : value->FloatValue;
        char16_t op = compact.IsEmpty() ? 0 : *compact[0];
        bool isOperator = op == u'+' || op == u'-' || op == u'*' || op == u'/';
        double operand =
            (isOperator ? compact.Mid(1, compact.GetLength() - 1) : compact).ToDouble();
        double result = operand;
        if (op == u'+')
            result = current + operand;
        else if (op == u'-')
            result = current - operand;
        else if (op == u'*')
            result = current * operand;
        else if (op == u'/')
            // A division by zero would store an infinity that no later step can undo.
            result = operand != 0.0 ? current / operand : current;
        value->Type = kObdiiDataValueFloat;
        value->IntValue = 0;
        value->FloatValue = result;
    }
}

void ObdiiPid::WriteDataValuesXml(PXml &xml, PXmlElement parent, uint32_t level) const
{
    for (uint32_t i = 0; i < m_dataValues.GetCount(); ++i) {
        const ObdiiPidDataValue *value = LookupDataValue(m_dataValues.GetKeyAt(i));
        if (!value || value->PersistenceLevel != level)
            continue;
        PXmlElement element = nullptr;
        for (PXmlElement child = xml.FirstChildElement(parent); child;
             child = xml.NextSiblingElement(parent, child)) {
            if (PString(xml.GetNodeName(child)) != kDataValueElement)
                continue;
            if (PString(xml.GetAttributeTextOrEmpty(child, u"name")).CompareNoCase(value->Name) ==
                0) {
                element = child;
                break;
            }
        }
        if (!element)
            element = xml.AppendChildElement(parent, kDataValueElement);
        if (!element)
            continue;
        xml.SetAttributeText(element, u"name", value->Name.c_str());
        xml.SetAttributeUInt32(element, u"type", value->Type);
        xml.SetAttributeInt32(element, u"value_int", value->IntValue);
        xml.SetAttributeDouble(element, u"value_float", value->FloatValue);
        xml.SetAttributeText(element, u"value_string", value->StringValue.c_str());
        xml.SetAttributeUInt32(element, u"persistence_level", value->PersistenceLevel);
        xml.SetAttributeText(element, u"tag", value->Tag.c_str());
    }
}

void ObdiiPid::ReadDataValuesXml(PXml &xml, PXmlElement parent, uint32_t level)
{
    ClearDataValuesOfLevel(level);
    for (PXmlElement child = xml.FirstChildElement(parent); child;
         child = xml.NextSiblingElement(parent, child)) {
        if (PString(xml.GetNodeName(child)) != kDataValueElement)
            continue;
        uint32_t childLevel = 0;
        if (!xml.ReadAttributeUInt32(child, u"persistence_level", childLevel) ||
            childLevel != level)
            continue;
        PString name(xml.GetAttributeTextOrEmpty(child, u"name"));
        PString tag(xml.GetAttributeTextOrEmpty(child, u"tag"));
        switch (xml.GetAttributeUInt32(child, u"type")) {
        case kObdiiDataValueInt:
            SetDataValueInt(name, xml.GetAttributeInt32(child, u"value_int"), level, tag);
            break;
        case kObdiiDataValueFloat:
            SetDataValueFloat(name, xml.GetAttributeDouble(child, u"value_float"), level, tag);
            break;
        case kObdiiDataValueString:
            SetDataValueString(name, PString(xml.GetAttributeTextOrEmpty(child, u"value_string")),
                               level, tag);
            break;
        default:
            break;
        }
    }
}
