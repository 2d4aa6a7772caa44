/*
 * Holds two independent atomic pointers, both null until set, so swapping the store never changes
 * the source.
 */
#include "brevik/documents/pidconfigstore.h"

#include <atomic>

namespace {

std::atomic<PidConfigStore *> g_pidConfigStore{nullptr};
std::atomic<PArrayString (*)()> g_selectedCapturePidsSource{nullptr};

} // namespace

void SetPidConfigStore(PidConfigStore *store)
{
    g_pidConfigStore.store(store);
}

PidConfigStore *GetPidConfigStore()
{
    return g_pidConfigStore.load();
}

void SetSelectedCapturePidsSource(PArrayString (*source)())
{
    g_selectedCapturePidsSource.store(source);
}

PArrayString GetSelectedCapturePids()
{
    // One load into a local, so the null test and the call use the same pointer even if another
    // thread clears the source in between.
    PArrayString (*source)() = g_selectedCapturePidsSource.load();
    return source ? source() : PArrayString();
}
