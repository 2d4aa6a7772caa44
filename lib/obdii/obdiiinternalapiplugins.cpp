#include "obdii/obdiiinternalapi.h"

#include "base/pscopedlock.h"

namespace {
constexpr ObdiiStatus kStatusPluginNotLoaded = 1007;
constexpr ObdiiStatus kStatusNotImplemented = 13;
} // namespace

ObdiiStatus ObdiiInternalAPI::LoadPlugin(const PString &)
{
    PScopedLock lock(m_lock);
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInternalAPI::UnloadPlugin(const PString &)
{
    PScopedLock lock(m_lock);
    return kStatusPluginNotLoaded;
}

ObdiiStatus ObdiiInternalAPI::GetPluginList(PArrayString &filePaths, PArrayString &names)
{
    PScopedLock lock(m_lock);
    filePaths.RemoveAll();
    names.RemoveAll();
    return 0;
}

ObdiiStatus ObdiiInternalAPI::ShowPluginSettingsDialog(const PString &)
{
    PScopedLock lock(m_lock);
    return kStatusPluginNotLoaded;
}

void ObdiiInternalAPI::NotifyPluginsConnectionOpened() {}

void ObdiiInternalAPI::NotifyPluginsConnectionClosed() {}

bool ObdiiInternalAPI::RunPluginWorkers()
{
    return true;
}
