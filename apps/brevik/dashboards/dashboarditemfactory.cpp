#include "brevik/dashboards/dashboarditemfactory.h"

#include <map>

namespace {

// Filled at start on the window thread and read there only.
std::map<int, DashboardItemKind> &Kinds()
{
    static std::map<int, DashboardItemKind> kinds;
    return kinds;
}

} // namespace

void DashboardItemFactory::Register(int kind, const DashboardItemKind &entry)
{
    Kinds()[kind] = entry;
}

const DashboardItemKind *DashboardItemFactory::Find(int kind)
{
    const auto found = Kinds().find(kind);
    return found == Kinds().end() ? nullptr : &found->second;
}
