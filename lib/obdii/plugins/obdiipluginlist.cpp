/*
 * Keeps the plug-ins in a vector of owning pointers and deletes them one at a time through
 * RemoveAt, so the vector is already consistent whenever a plug-in's destructor runs.
 */
#include "obdii/plugins/obdiipluginlist.h"

#include "obdii/plugins/obdiiplugin.h"

ObdiiPluginList::ObdiiPluginList() = default;

ObdiiPluginList::~ObdiiPluginList()
{
    Clear();
}

uint32_t ObdiiPluginList::Add(std::unique_ptr<ObdiiPlugin> plugin)
{
    m_plugins.push_back(std::move(plugin));
    return GetCount() - 1;
}

void ObdiiPluginList::RemoveAt(uint32_t index)
{
    if (index >= GetCount())
        return;
    // Out of the list first, so that nothing walking the list meets a plug-in being deleted.
    std::unique_ptr<ObdiiPlugin> plugin = std::move(m_plugins[index]);
    // Every later plug-in moves down by one, so an index obtained before this call may now name
    // another plug-in.
    m_plugins.erase(m_plugins.begin() + index);
    plugin.reset();
}

void ObdiiPluginList::Clear()
{
    while (!m_plugins.empty())
        RemoveAt(0);
}

int32_t ObdiiPluginList::FindByFilePath(const PString &path) const
{
    for (uint32_t i = 0; i < GetCount(); ++i) {
        if (m_plugins[i]->GetFilePath().CompareNoCase(path.GetData()) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}
