#include "obdii/obdiiinternalapi.h"

#include <memory>

#include "base/core/pscopedlock.h"
#include "obdii/obdiistatus.h"
#include "obdii/plugins/obdiiplugin.h"
#include "obdii/plugins/obdiipluginlist.h"

ObdiiStatus ObdiiInternalAPI::LoadPlugin(const PString &filePath)
{
    PString refusal;
    return LoadPlugin(filePath, refusal);
}

ObdiiStatus ObdiiInternalAPI::LoadPlugin(const PString &filePath, PString &refusal)
{
    refusal.Empty();
    PScopedLock lock(Lock());
    ObdiiPluginList *list = m_instance.GetPluginList();
    if (list->FindByFilePath(filePath) >= 0)
        return kStatusPluginAlreadyLoaded;
    auto plugin = std::make_unique<ObdiiPlugin>(&m_instance);
    ObdiiStatus status = plugin->Load(filePath);
    if (status == kStatusSuccess)
        list->Add(std::move(plugin));
    else
        refusal = plugin->GetRefusal();
    return status;
}

ObdiiStatus ObdiiInternalAPI::UnloadPlugin(const PString &filePath)
{
    PScopedLock lock(Lock());
    // Unloading deletes the plug-in's parameters, which a running capture holds by pointer.
    if (m_instance.GetScanMode())
        return kStatusLoggingNotStopped;
    ObdiiPluginList *list = m_instance.GetPluginList();
    const int32_t index = list->FindByFilePath(filePath);
    if (index < 0)
        return kStatusPluginNotLoaded;
    list->RemoveAt(static_cast<uint32_t>(index));
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::GetPluginList(PArrayString &filePaths, PArrayString &names)
{
    PScopedLock lock(Lock());
    filePaths.RemoveAll();
    names.RemoveAll();
    ObdiiPluginList *list = m_instance.GetPluginList();
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        ObdiiPlugin *plugin = list->GetPlugin(i);
        filePaths.Add(plugin->GetFilePath());
        names.Add(plugin->GetPluginName());
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::ShowPluginSettingsDialog(const PString &filePath)
{
    PScopedLock lock(Lock());
    ObdiiPluginList *list = m_instance.GetPluginList();
    const int32_t index = list->FindByFilePath(filePath);
    if (index < 0)
        return kStatusPluginNotLoaded;
    return list->GetPlugin(static_cast<uint32_t>(index))->DisplaySettingsDialog();
}

void ObdiiInternalAPI::NotifyPluginsConnectionOpened()
{
    ObdiiPluginList *list = m_instance.GetPluginList();
    for (uint32_t i = 0; i < list->GetCount(); ++i)
        list->GetPlugin(i)->OpenConnection();
}

void ObdiiInternalAPI::NotifyPluginsConnectionClosed()
{
    ObdiiPluginList *list = m_instance.GetPluginList();
    for (uint32_t i = 0; i < list->GetCount(); ++i)
        list->GetPlugin(i)->CloseConnection();
}

bool ObdiiInternalAPI::RunPluginWorkers()
{
    bool ok = true;
    ObdiiPluginList *list = m_instance.GetPluginList();
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        if (list->GetPlugin(i)->Worker() != kStatusSuccess)
            ok = false;
    }
    return ok;
}
