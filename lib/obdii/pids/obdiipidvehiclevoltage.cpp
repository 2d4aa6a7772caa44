/*
 * Reads the supply voltage from the interface and reports it as a number. DefaultPostScan measures
 * and stores voltage and time together, and DefaultScaleValue turns the stored pair into the
 * value, so it has to come second to show a fresh reading.
 */
#include "obdii/pids/obdiipidvehiclevoltage.h"

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiiinstance.h"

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
    // Support is found by a real measurement, so each call goes to the interface. The reading is
    // thrown away and the stored voltage stays as it was.
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    double volts = 0.0;
    return interface && interface->ReadBatteryVoltage(volts) == kStatusSuccess;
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
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidVehicleVoltage::DefaultPostScan(uint32_t)
{
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    if (!interface)
        return kStatusInterfaceNotConnected;
    double volts = 0.0;
    ObdiiStatus status = interface->ReadBatteryVoltage(volts);
    // A failed read keeps the last good voltage rather than reporting a 0 V vehicle.
    if (status != kStatusSuccess)
        return status;
    // Voltage and time change together, so after a failed read the old voltage also keeps its old
    // time.
    m_voltage = volts;
    m_timeStamp = GetTimeSinceScanStart();
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidVehicleVoltage::DefaultPrimaryValidate()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidVehicleVoltage::DefaultScaleValue()
{
    ObdiiPidValue value;
    value.m_uniqueId = GetUniqueId();
    // Carries the application's data id over, since the new value starts without one.
    value.m_dataId = GetValue().m_dataId;
    value.m_type = kObdiiPidValueNumber;
    // Volts serve both unit systems, so no conversion is needed.
    value.m_englishValue = m_voltage;
    value.m_metricValue = m_voltage;
    value.m_timestamp = m_timeStamp;
    SetValue(value, false);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidVehicleVoltage::ScanOnce(bool, uint32_t)
{
    // Single scans are refused, whatever the arguments.
    return kStatusNotImplemented;
}
