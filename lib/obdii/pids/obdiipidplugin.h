#pragma once
// A parameter served by a plug-in library: its description comes from the plug-in's parameter
// record, whether it is supported and its value are asked of the plug-in through its host.
#include "obdii/pids/obdiipid.h"
#include "obdii/plugins/obdiipluginapi.h"

class ObdiiPlugin;

// PID type of plug-in parameters.
constexpr uint32_t kObdiiPidTypePlugin = 3;

class ObdiiPidPlugin : public ObdiiPid
{
public:
    // Copies the record's texts (each read only within its field) and precisions; priority 1.
    ObdiiPidPlugin(ObdiiInstance *instance, ObdiiPlugin *plugin, const ObdiiPluginPidInfo &info);
    // Tells the plug-in host to forget this parameter.
    ~ObdiiPidPlugin() override;

    uint32_t GetPidType() override;
    bool IsSupported() override;
    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultPostScan(uint32_t timeLeftMs) override;
    ObdiiStatus DefaultPrimaryValidate() override;
    // Fetches the value from the plug-in.
    ObdiiStatus DefaultScaleValue() override;
    // 406 for a freeze-frame read, otherwise the base read.
    ObdiiStatus ScanOnce(bool freezeFrame, uint32_t frameNumber) override;

    ObdiiPlugin *GetPlugin() const { return m_plugin; }

private:
    ObdiiPlugin *m_plugin;
};
