/*
 * Declares a parameter that takes its reading from the interface and keeps the last one with its
 * time.
 */
#pragma once
// The vehicle voltage as the interface measures it (usually at the diagnostic connector).
#include <cstdint>

#include "obdii/pids/obdiipid.h"

class ObdiiPidVehicleVoltage : public ObdiiPid
{
public:
    explicit ObdiiPidVehicleVoltage(ObdiiInstance *owner);
    ~ObdiiPidVehicleVoltage() override;

    uint32_t GetPidType() override;
    // Takes a measurement, so it is not a cheap query.
    bool IsSupported() override;
    bool IsSupportedByEcus() override;
    void ResetValidEcus() override;
    void WriteSettingsXml(PXml &xml, PXmlElement node) override;
    void ReadSettingsXml(PXml &xml, PXmlElement node) override;
    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultPostScan(uint32_t timeLeftMs) override;
    ObdiiStatus DefaultPrimaryValidate() override;
    ObdiiStatus DefaultScaleValue() override;
    ObdiiStatus ScanOnce(bool freezeFrame, uint32_t frameNumber) override;

    double GetVoltage() const { return m_voltage; }
    uint32_t GetTimeStamp() const { return m_timeStamp; }

private:
    // The last successful reading; 0.0 until there is one.
    double m_voltage = 0.0;
    // Milliseconds from capture start to that reading, or 0 before the first.
    uint32_t m_timeStamp = 0;
};
