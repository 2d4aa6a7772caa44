#include "brevik/mainframe/placementkeeper.h"

#include <utility>

namespace {

// How long the window stands still before its place is stored.
constexpr int kSettleMs = 1000;

} // namespace

PlacementKeeper::PlacementKeeper(std::function<void()> store) : m_store(std::move(store)) {}

PlacementKeeper::~PlacementKeeper()
{
    Stop();
}

void PlacementKeeper::Changed()
{
    StartOnce(kSettleMs);
}

void PlacementKeeper::Notify()
{
    m_store();
}
