#pragma once
// The abstract parameter: one value the system reads from the vehicle or computes, with its
// identity, its place in the reply bytes, units and precisions, enumeration texts, the ECUs that
// answer it, its optional scripts, its private data values and its current raw and scaled value.
// The kinds override some of the virtual steps; the parameter list owns every parameter.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/phashtable.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidvalue.h"
#include "obdii/pids/obdiirawvalue.h"
#include "obdii/script/obdiipidscripthost.h"

class ObdiiInstance;
class ObdiiMessage;

// Data types of the "DATA_TYPE" column.
enum : uint32_t {
    kObdiiDataTypeUnknown = 0,
    kObdiiDataTypeUnm = 1,   // unsigned number
    kObdiiDataTypeSnm = 2,   // signed number
    kObdiiDataTypeBcd = 3,   // binary-coded decimal
    kObdiiDataTypeBln = 4,   // boolean
    kObdiiDataTypeAscii = 5, // one character per byte
    kObdiiDataTypeEnm = 6,   // enumerated
    kObdiiDataTypeOther = 7,
};

// Kinds of private data value.
enum : uint32_t {
    kObdiiDataValueInt = 1,
    kObdiiDataValueFloat = 2,
    kObdiiDataValueString = 3,
};

// The value numbers of the validation mode.
enum : uint32_t {
    kObdiiValidationNone = 0,
    kObdiiValidationNormal = 1,
    kObdiiValidationAggressive = 2,
};

// One private data value of a parameter ("PidState" to scripts).
struct ObdiiPidDataValue
{
    PString Name;
    uint32_t Type = kObdiiDataValueInt;
    int32_t IntValue = 0;
    double FloatValue = 0.0;
    PString StringValue;
    uint32_t PersistenceLevel = 0;
    // Comma-separated tags, for example ECU names.
    PString Tag;
};

// The "DATA_TYPE" text as its number (names compared without regard to case; 0 for any other).
uint32_t ObdiiDataTypeFromName(const char16_t *name);

class ObdiiPid
{
public:
    explicit ObdiiPid(ObdiiInstance *owner);
    virtual ~ObdiiPid();
    ObdiiPid(const ObdiiPid &) = delete;
    ObdiiPid &operator=(const ObdiiPid &) = delete;

    // Virtual operations.
    virtual uint32_t GetPidType();
    virtual bool IsSupported();
    virtual bool IsSupportedByEcus();
    virtual void ResetValidEcus();
    virtual void WriteSettingsXml(PXml &xml, PXmlElement node);
    virtual void ReadSettingsXml(PXml &xml, PXmlElement node);
    virtual ObdiiStatus DefaultPreScan(uint32_t timeoutMs);
    virtual ObdiiStatus DefaultPostScan(uint32_t timeLeftMs);
    virtual ObdiiStatus DefaultPrimaryValidate();
    virtual ObdiiStatus DefaultScaleValue();
    virtual ObdiiStatus ScanOnce(bool freezeFrame, uint32_t frameNumber);
    virtual ObdiiStatus FindRequiredPids();

    // Identity and definition.
    ObdiiInstance *GetOwner() const { return m_owner; }
    void SetOwner(ObdiiInstance *owner) { m_owner = owner; }
    const PString &GetDataId() const { return m_dataId; }
    void SetDataId(const PString &id) { m_dataId = id; }
    const PString &GetUniqueId() const { return m_uniqueId; }
    void SetUniqueId(const PString &id) { m_uniqueId = id; }
    const PString &GetName() const { return m_name; }
    void SetName(const PString &name) { m_name = name; }
    const PString &GetDescription() const { return m_description; }
    void SetDescription(const PString &text) { m_description = text; }
    const PString &GetCategory() const { return m_category; }
    void SetCategory(const PString &category) { m_category = category; }
    const PString &GetManufacturer() const { return m_manufacturer; }
    void SetManufacturer(const PString &manufacturer) { m_manufacturer = manufacturer; }
    void SetPidType(uint32_t type) { m_pidType = type; }
    uint32_t GetRequestKind() const { return m_requestKind; }
    void SetRequestKind(uint32_t kind) { m_requestKind = kind; }
    uint32_t GetParameterId() const { return m_parameterId; }
    void SetParameterId(uint32_t id) { m_parameterId = id; }
    bool IsFunctionalTarget() const { return m_functionalTarget; }
    void SetFunctionalTarget(bool functional) { m_functionalTarget = functional; }
    uint32_t GetTargetAddress() const { return m_targetAddress; }
    void SetTargetAddress(uint32_t address) { m_targetAddress = address; }
    uint8_t GetExtendedAddress() const { return static_cast<uint8_t>(m_extendedAddress & 0xFF); }
    void SetExtendedAddress(uint32_t address) { m_extendedAddress = address; }
    bool HasExtendedAddress() const { return GetExtendedAddress() != 0; }
    uint32_t GetPidLength() const { return m_pidLength; }
    void SetPidLength(uint32_t length) { m_pidLength = length; }
    uint32_t GetStartByte() const { return m_startByte; }
    void SetStartByte(uint32_t index) { m_startByte = index; }
    uint32_t GetStartBit() const { return m_startBit; }
    void SetStartBit(uint32_t bit) { m_startBit = bit; }
    uint32_t GetBitLength() const { return m_bitLength; }
    void SetBitLength(uint32_t length) { m_bitLength = length; }
    uint32_t GetDataType() const { return m_dataType; }
    void SetDataType(uint32_t type) { m_dataType = type; }
    PArrayUint32 GetValidProtocols() const { return m_validProtocols; }
    void SetValidProtocols(const PArrayUint32 &protocols) { m_validProtocols = protocols; }

    // Units and precisions.
    const PString &GetEnglishUnits() const { return m_englishUnits; }
    void SetEnglishUnits(const PString &units) { m_englishUnits = units; }
    const PString &GetMetricUnits() const { return m_metricUnits; }
    void SetMetricUnits(const PString &units) { m_metricUnits = units; }
    uint32_t GetDefaultEnglishPrecision() const { return m_defaultEnglishPrecision; }
    void SetDefaultEnglishPrecision(uint32_t precision) { m_defaultEnglishPrecision = precision; }
    uint32_t GetDefaultMetricPrecision() const { return m_defaultMetricPrecision; }
    void SetDefaultMetricPrecision(uint32_t precision) { m_defaultMetricPrecision = precision; }
    uint32_t GetDefaultPriority() const { return m_defaultPriority; }
    void SetDefaultPriority(uint32_t priority) { m_defaultPriority = priority; }
    uint32_t GetEnglishPrecision() const { return m_englishPrecision; }
    void SetEnglishPrecision(uint32_t precision) { m_englishPrecision = precision; }
    uint32_t GetMetricPrecision() const { return m_metricPrecision; }
    void SetMetricPrecision(uint32_t precision) { m_metricPrecision = precision; }
    uint32_t GetPriority() const { return m_priority; }
    void SetPriority(uint32_t priority) { m_priority = priority; }
    // The unit system the application shows the parameter in.
    int32_t GetUnitSystem() const { return m_unitSystem; }
    void SetUnitSystem(int32_t unitSystem) { m_unitSystem = unitSystem; }
    uint32_t GetUserFlags() const { return m_userFlags; }
    void SetUserFlags(uint32_t flags) { m_userFlags = flags; }

    // Script texts; an empty text means none. Changing a text drops its compiled form.
    const PString &GetPreScanScript() const { return m_scriptTexts[kPreScan]; }
    void SetPreScanScript(const PString &text) { SetScriptText(kPreScan, text); }
    const PString &GetPostScanScript() const { return m_scriptTexts[kPostScan]; }
    void SetPostScanScript(const PString &text) { SetScriptText(kPostScan, text); }
    const PString &GetPrimaryValidateScript() const { return m_scriptTexts[kPrimaryValidate]; }
    void SetPrimaryValidateScript(const PString &text) { SetScriptText(kPrimaryValidate, text); }
    const PString &GetSecondaryValidateScript() const { return m_scriptTexts[kSecondaryValidate]; }
    void SetSecondaryValidateScript(const PString &text) { SetScriptText(kSecondaryValidate, text); }
    const PString &GetConversionScript() const { return m_scriptTexts[kConversion]; }
    void SetConversionScript(const PString &text) { SetScriptText(kConversion, text); }

    // Enumeration: ranges low..high with their texts, and the text of the "*" entry.
    void AddEnumRange(uint32_t low, uint32_t high, const PString &text);
    void SetEnumDefaultText(const PString &text);
    void ClearEnum();
    uint32_t GetEnumCount() const { return m_enumLows.GetCount(); }
    bool HasEnumDefaultText() const { return m_hasDefaultText; }
    const PString &GetEnumDefaultText() const { return m_defaultText; }
    PString GetEnumText(uint32_t value) const;

    // Freeze-frame read in progress, and the frame asked for.
    bool GetFreezeFrameRequest() const { return m_freezeFrameRequest; }
    void SetFreezeFrameRequest(bool request) { m_freezeFrameRequest = request; }
    uint32_t GetFreezeFrameNumber() const { return m_freezeFrameNumber; }
    void SetFreezeFrameNumber(uint32_t number) { m_freezeFrameNumber = number; }
    uint32_t GetValidationMode() const { return m_validationMode; }
    void SetValidationMode(uint32_t mode) { m_validationMode = mode; }

    // Current raw value and scaled value.
    ObdiiRawValue GetRawValue() const { return m_rawValue; }
    void SetRawValue(const ObdiiRawValue &value) { m_rawValue = value; }
    const ObdiiPidValue &GetValue() const { return m_value; }
    // Copies the record; with stamp, its time stamp becomes now minus the capture start.
    void SetValue(const ObdiiPidValue &value, bool stamp);
    uint32_t GetScriptStatus() const { return m_scriptStatus; }
    void SetScriptStatus(uint32_t status) { m_scriptStatus = status; }

    // Required parameters (script parameters fill them).
    void ClearRequiredPids() { m_requiredPids.RemoveAll(); }
    const PArrayString &GetRequiredPids() const { return m_requiredPids; }
    void AddRequiredPid(const PString &uniqueId) { m_requiredPids.Add(uniqueId); }

    void ResetState();

    // Valid ECUs, each with the raw value of the reply that found it (if any).
    uint32_t GetValidEcuCount() const { return static_cast<uint32_t>(m_validEcus.size()); }
    uint32_t GetValidEcu(uint32_t index) const { return m_validEcus[index].address; }
    void AddValidEcu(uint32_t address);
    void AddValidEcuWithRawValue(uint32_t address, const ObdiiRawValue &value);
    bool GetValidEcuRawValue(uint32_t address, ObdiiRawValue &out) const;
    void RemoveValidEcu(uint32_t address);
    bool IsValidEcu(uint32_t address) const;

    // Steps: the compiled script when there is one, else the kind's default.
    ObdiiStatus PreScan(uint32_t timeoutMs);
    ObdiiStatus PostScan(uint32_t timeLeftMs);
    ObdiiStatus PrimaryValidate();
    void SecondaryValidate();
    ObdiiStatus ScaleValue();
    ObdiiStatus CompileScripts();
    ObdiiStatus Scan(bool freezeFrame, uint32_t frameNumber);

    // Private data values.
    void SetDataValueInt(const PString &name, int32_t value, uint32_t level, const PString &tag);
    void SetDataValueFloat(const PString &name, double value, uint32_t level, const PString &tag);
    void SetDataValueString(const PString &name, const PString &value, uint32_t level,
                            const PString &tag);
    ObdiiStatus GetDataValueInt(const PString &name, int32_t &out) const;
    ObdiiStatus GetDataValueFloat(const PString &name, double &out) const;
    ObdiiStatus GetDataValueString(const PString &name, PString &out) const;
    const ObdiiPidDataValue *FindDataValue(const PString &name) const;
    bool IsDataValueSet(const PString &name) const;
    bool HasDataValues() const;
    void ClearDataValues();
    void ClearDataValuesOfLevel(uint32_t level);
    void ClearDataValuesWithTags(const PArrayString &tags);
    void ApplyDataValueExpression(const PArrayString &tags, const PString &expression);
    void WriteDataValuesXml(PXml &xml, PXmlElement parent, uint32_t level) const;
    void ReadDataValuesXml(PXml &xml, PXmlElement parent, uint32_t level);

protected:
    // A physical Mode $22 request for the parameter id to the target address, valid on every
    // standard bus.
    void BuildMode22Request(ObdiiMessage &message) const;
    // The running capture's start time, 0 outside captures.
    uint64_t GetScanStartTime() const;
    // Now minus the running capture's start, in milliseconds (0 when the start lies ahead).
    uint32_t GetTimeSinceScanStart() const;
    // The response time-out of the environment, 300 ms when it cannot be read.
    uint32_t GetResponseTimeout() const;

private:
    enum ScriptSlot {
        kPreScan,
        kPostScan,
        kPrimaryValidate,
        kSecondaryValidate,
        kConversion,
        kScriptCount,
    };

    struct ValidEcu
    {
        uint32_t address;
        std::unique_ptr<ObdiiRawValue> rawValue;
    };

    void SetScriptText(ScriptSlot slot, const PString &text);
    ObdiiStatus RunScript(ObdiiCompiledPidScript &script);
    ObdiiPidDataValue *FindOrAddDataValue(const PString &name);
    ObdiiPidDataValue *LookupDataValue(const PString &name) const;
    void RemoveDataValuesIf(bool (*match)(const ObdiiPidDataValue &, const void *),
                            const void *context);
    static bool CarriesAnyTag(const ObdiiPidDataValue &value, const PArrayString &tags);
    ObdiiStatus ScaleNumber(double value);
    ObdiiStatus ScaleText(const PString &text);

    ObdiiInstance *m_owner;
    PString m_dataId;
    PString m_uniqueId;
    PString m_name;
    PString m_description;
    PString m_category;
    PString m_manufacturer;
    uint32_t m_pidType = 0;
    uint32_t m_requestKind = 0;
    uint32_t m_parameterId = 0;
    bool m_functionalTarget = false;
    uint32_t m_targetAddress = 0;
    uint32_t m_extendedAddress = 0;
    uint32_t m_pidLength = 0;
    uint32_t m_startByte = 0;
    uint32_t m_startBit = 7;
    uint32_t m_bitLength = 0;
    uint32_t m_dataType = kObdiiDataTypeUnknown;
    PArrayUint32 m_validProtocols;
    PString m_englishUnits;
    PString m_metricUnits;
    uint32_t m_defaultEnglishPrecision = 6;
    uint32_t m_defaultMetricPrecision = 6;
    uint32_t m_defaultPriority = 1;
    PString m_scriptTexts[kScriptCount];
    PArrayUint32 m_enumLows;
    PArrayUint32 m_enumHighs;
    PArrayString m_enumTexts;
    bool m_hasDefaultText = false;
    PString m_defaultText;
    uint32_t m_englishPrecision = 6;
    uint32_t m_metricPrecision = 6;
    uint32_t m_priority = 1;
    int32_t m_unitSystem = 0;
    uint32_t m_userFlags = 0;
    bool m_freezeFrameRequest = false;
    uint32_t m_freezeFrameNumber = 0;
    uint32_t m_validationMode = kObdiiValidationNone;
    std::vector<ValidEcu> m_validEcus;
    std::unique_ptr<ObdiiCompiledPidScript> m_compiledScripts[kScriptCount];
    ObdiiRawValue m_rawValue;
    ObdiiPidValue m_value;
    uint32_t m_scriptStatus = kStatusError;
    PArrayString m_requiredPids;
    // Name to owned ObdiiPidDataValue.
    PHashTable m_dataValues;
};
