/*
 * Presents the voltage measured by the OBD-II interface as an ordinary parameter. The post-scan
 * step reads the voltage and stores it with its time; the scale step then packs that stored pair
 * into the parameter's value, so it must run after a good read to publish something new. Pre-scan
 * and validation have nothing to do and report success.
 */
#include "obdii/obdiipidvehiclevoltage.h"

#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinterface.h"

namespace {

enum : ObdiiStatus {
    kStatusNotImplemented = 13,
    kStatusNotConnected = 107,
};

} // namespace

ObdiiPidVehicleVoltage::ObdiiPidVehicleVoltage(ObdiiInstance *owner) : ObdiiPid(owner)
{
    SetPidType(100);
    SetManufacturer(u"Built-in");
    SetUniqueId(u"VEHICLE.VOLTAGE");
    SetName(u"Vehicle Voltage Level (usually the input voltage at the diagnostic connector)");
    SetCategory(u"Voltage");
    SetEnglishUnits(u"Volts");
    SetMetricUnits(u"Volts");
    SetEnglishPrecision(2);
    SetMetricPrecision(2);
}

ObdiiPidVehicleVoltage::~ObdiiPidVehicleVoltage() = default;

uint32_t ObdiiPidVehicleVoltage::GetPidType()
{
    return 100;
}

bool ObdiiPidVehicleVoltage::IsSupported()
{
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    double volts = 0.0;
    // Support is tested with a live read on each call; the voltage itself is dropped.
    return interface && interface->ReadBatteryVoltage(volts) == 0;
}

bool ObdiiPidVehicleVoltage::IsSupportedByEcus()
{
    return false;
}

void ObdiiPidVehicleVoltage::ResetValidEcus() {}

void ObdiiPidVehicleVoltage::WriteSettingsXml(PXml &, PXmlElement) {}

void ObdiiPidVehicleVoltage::ReadSettingsXml(PXml &, PXmlElement) {}

ObdiiStatus ObdiiPidVehicleVoltage::DefaultPreScan(uint32_t)
{
    return 0;
}

ObdiiStatus ObdiiPidVehicleVoltage::DefaultPostScan(uint32_t)
{
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    if (!interface)
        return kStatusNotConnected;
    double volts = 0.0;
    ObdiiStatus status = interface->ReadBatteryVoltage(volts);
    // A failed read keeps the last good voltage rather than reporting a 0 V vehicle.
    if (status != 0)
        return status;
    // Voltage and time change together and only after a good read, so a failure leaves a matching
    // older pair.
    m_voltage = volts;
    m_timeStamp = GetTimeSinceScanStart();
    return 0;
}

ObdiiStatus ObdiiPidVehicleVoltage::DefaultPrimaryValidate()
{
    return 0;
}

ObdiiStatus ObdiiPidVehicleVoltage::DefaultScaleValue()
{
    ObdiiPidValue value;
    value.UniqueId = GetUniqueId();
    // The fresh value starts with an empty second text, so the current one is carried over.
    value.SecondText = GetValue().SecondText;
    value.PidValueType = kObdiiPidValueNumber;
    value.EnglishValue = m_voltage;
    // Both unit systems use volts: a reading of 12.6 fills both values with 12.6.
    value.MetricValue = m_voltage;
    value.TimeStamp = m_timeStamp;
    SetValue(value, false);
    return 0;
}

ObdiiStatus ObdiiPidVehicleVoltage::ScanOnce(bool, uint32_t)
{
    return kStatusNotImplemented;
}
