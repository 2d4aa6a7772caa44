/*
 * Serves a parameter whose description and readings come from a plug-in: the constructor copies
 * the description once, and later questions go to the plug-in host under the parameter's unique
 * id. The pre-scan, post-scan and validation steps have nothing to wait for and succeed at once;
 * the scaling step does the real work of fetching the value. The host is not owned here, and it is
 * tested for null before each use.
 */
#include "obdii/pids/obdiipidplugin.h"

#include "obdii/obdiistatus.h"
#include "obdii/plugins/obdiiplugin.h"

namespace {

// A negative count of decimals means nothing; as an unsigned precision it would be huge.
uint32_t PrecisionOf(int32_t decimals)
{
    return decimals < 0 ? 0u : static_cast<uint32_t>(decimals);
}

} // namespace

ObdiiPidPlugin::ObdiiPidPlugin(ObdiiInstance *instance, ObdiiPlugin *plugin,
                               const ObdiiPluginPidInfo &info)
    : ObdiiPid(instance), m_plugin(plugin)
{
    SetPidType(kObdiiPidTypePlugin);
    // This id is the key for the support and value calls below, so it has to stay as the plug-in
    // gave it.
    SetUniqueId(ObdiiPluginFieldText(info.uniqueId, sizeof(info.uniqueId)));
    SetName(ObdiiPluginFieldText(info.name, sizeof(info.name)));
    SetCategory(ObdiiPluginFieldText(info.category, sizeof(info.category)));
    SetManufacturer(ObdiiPluginFieldText(info.manufacturer, sizeof(info.manufacturer)));
    SetEnglishUnits(ObdiiPluginFieldText(info.englishUnits, sizeof(info.englishUnits)));
    SetMetricUnits(ObdiiPluginFieldText(info.metricUnits, sizeof(info.metricUnits)));
    SetEnglishPrecision(PrecisionOf(info.englishPrecision));
    SetMetricPrecision(PrecisionOf(info.metricPrecision));
    SetPriority(1);
}

ObdiiPidPlugin::~ObdiiPidPlugin()
{
    if (m_plugin != nullptr)
        m_plugin->RemovePid(this);
}

uint32_t ObdiiPidPlugin::GetPidType()
{
    return kObdiiPidTypePlugin;
}

bool ObdiiPidPlugin::IsSupported()
{
    // The host answers 0 for a supported parameter, hence the comparison; without a host the
    // parameter counts as unsupported.
    return m_plugin != nullptr && m_plugin->IsPidSupported(GetUniqueId()) == 0;
}

ObdiiStatus ObdiiPidPlugin::DefaultPreScan(uint32_t)
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidPlugin::DefaultPostScan(uint32_t)
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidPlugin::DefaultPrimaryValidate()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidPlugin::DefaultScaleValue()
{
    if (m_plugin == nullptr)
        return kStatusPluginNotLoaded;
    ObdiiPluginPidValue record;
    // On failure the host's status is passed on before SetValue is reached, so the old value is
    // not replaced.
    const ObdiiStatus status = m_plugin->LoggingGetPidValue(GetUniqueId(), record);
    if (status != kStatusSuccess)
        return status;
    ObdiiPidValue value;
    value.m_uniqueId = GetUniqueId();
    // The value is built afresh, so the data id has to be carried over from the current one.
    value.m_dataId = GetValue().m_dataId;
    // The plug-in calls every type but text a number; the core reads every kind but number as
    // text, so the plug-in's other types are numbers here.
    const bool isText = record.valueType == kObdiiPluginValueText;
    value.m_type = isText ? kObdiiPidValueText : kObdiiPidValueNumber;
    value.m_timestamp = record.timestamp;
    // Only the pair that matches the type is filled; the other pair keeps its initial contents.
    if (isText) {
        value.m_englishText = ObdiiPluginFieldText(record.englishText, sizeof(record.englishText));
        value.m_metricText = ObdiiPluginFieldText(record.metricText, sizeof(record.metricText));
    } else {
        value.m_englishValue = record.englishValue;
        value.m_metricValue = record.metricValue;
    }
    SetValue(value, false);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidPlugin::ScanOnce(bool freezeFrame, uint32_t frameNumber)
{
    // The fetch above takes no frame number and could not tell a stored frame from the current
    // value, so the request is refused before the base read starts.
    if (freezeFrame)
        return kStatusNoFreezeFrameSupport;
    return ObdiiPid::ScanOnce(freezeFrame, frameNumber);
}
