#pragma once
// The core instance's loaded plug-ins, owned, in loading order.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/text/pstring.h"

class ObdiiPlugin;

class ObdiiPluginList
{
public:
    ObdiiPluginList();
    // Deletes every plug-in, from the front.
    ~ObdiiPluginList();
    ObdiiPluginList(const ObdiiPluginList &) = delete;
    ObdiiPluginList &operator=(const ObdiiPluginList &) = delete;

    // Takes ownership and appends; gives the new element's index.
    uint32_t Add(std::unique_ptr<ObdiiPlugin> plugin);
    // Deletes the plug-in at the index (nothing past the end).
    void RemoveAt(uint32_t index);
    // Deletes every plug-in, from the front.
    void Clear();

    uint32_t GetCount() const { return static_cast<uint32_t>(m_plugins.size()); }
    // The index must be below the count.
    ObdiiPlugin *GetPlugin(uint32_t index) const { return m_plugins[index].get(); }
    // Index of the plug-in loaded from that path, compared ignoring case, or -1.
    int32_t FindByFilePath(const PString &path) const;

private:
    std::vector<std::unique_ptr<ObdiiPlugin>> m_plugins;
};
