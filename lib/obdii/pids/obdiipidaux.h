#pragma once
// What the aux-input parameters share: identity from a row of the kind's table, the support test
// by the aux input's type code, the refusal of freeze frames (802), and the pre-scan and scaling
// skeleton of the kinds that read an aux input's latest frame (801 without the input, 804 while
// no new frame has come since the last value). Each kind gives its values and data time.
#include <cstdint>

#include "obdii/pids/obdiipid.h"

class ObdiiAuxInput;

// PID types of the kinds.
enum : uint32_t {
    kObdiiPidTypeAuxLm1 = 10001,
    kObdiiPidTypeAuxJ2534Input = 10002,
    kObdiiPidTypeAuxAem = 10003,
    kObdiiPidTypeAuxTechEdge = 10004,
    kObdiiPidTypeAuxPlx = 10005,
    kObdiiPidTypeAuxZeitronix = 10006,
    kObdiiPidTypeAuxProceiver = 10007,
};

// One row of a kind's table. Unit texts may hold the degree sign.
struct ObdiiAuxPidRow
{
    uint32_t subType;
    const char16_t *uniqueId;
    const char16_t *name;
    const char16_t *category;
    uint32_t englishPrecision;
    uint32_t metricPrecision;
    const char16_t *englishUnits;
    const char16_t *metricUnits;
};

// The degree-sign unit texts.
PString ObdiiDegreesFahrenheit();
PString ObdiiDegreesCelsius();
PString ObdiiDegrees();

class ObdiiPidAux : public ObdiiPid
{
public:
    ObdiiPidAux(ObdiiInstance *owner, uint32_t pidType, uint32_t auxInputType, uint32_t subType);
    ~ObdiiPidAux() override;

    uint32_t GetPidType() override;
    bool IsSupported() override;
    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultPostScan(uint32_t timeLeftMs) override;
    ObdiiStatus DefaultPrimaryValidate() override;
    ObdiiStatus DefaultScaleValue() override;
    ObdiiStatus ScanOnce(bool freezeFrame, uint32_t frameNumber) override;

    uint32_t GetSubType() const { return m_subType; }
    uint32_t GetPreviousDataTime() const { return m_previousDataTime; }

protected:
    // Manufacturer, priority 1 and, when row is not null, the row's identity; the name goes
    // through the translation hook (already translated names: translate false).
    void ApplyRow(const char16_t *source, const ObdiiAuxPidRow *row, bool translate = true);
    // Units of a row: the degree-sign texts for the markers "%sF", "%sC" and "%s".
    static PString UnitText(const char16_t *text);
    uint32_t GetAuxInputType() const { return m_auxInputType; }
    // The aux input the value comes from: the first one of the kind's type.
    virtual ObdiiAuxInput *FindInput();
    // Work before the data time is read (the Innovate kind polls its vehicle interface).
    virtual void BeforeDataTime(ObdiiAuxInput *) {}
    virtual uint32_t GetInputDataTime(ObdiiAuxInput *input) = 0;
    // The English and metric value of the sub-type (0, 0 for an unknown one).
    virtual void ComputeValue(ObdiiAuxInput *input, double &english, double &metric) = 0;
    // Stores a number value with the time stamp as it is (no re-stamping).
    void StoreValue(double english, double metric, uint32_t timeStamp);
    void SetPreviousDataTime(uint32_t time) { m_previousDataTime = time; }

private:
    uint32_t m_pidType;
    uint32_t m_auxInputType;
    uint32_t m_subType;
    uint32_t m_previousDataTime = 0;
};
