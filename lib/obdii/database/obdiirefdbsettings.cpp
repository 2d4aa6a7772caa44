#include "obdii/database/obdiirefdbsettings.h"

#include <mutex>

namespace {

constexpr char16_t kDefaultPassPhrase[] = u"vexum";
constexpr char16_t kDefaultFleetPassPhrase[] = u"qor_mandrik";

std::mutex g_lock;
PString g_passPhrase;
PString g_fleetPassPhrase;

} // namespace

const char16_t *ObdiiGetDefaultReferenceDatabasePassPhrase()
{
    return kDefaultPassPhrase;
}

PString ObdiiGetReferenceDatabasePassPhrase()
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_passPhrase.IsEmpty())
        return PString(kDefaultPassPhrase);
    return g_passPhrase;
}

void ObdiiSetReferenceDatabasePassPhrase(const PString &passPhrase)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_passPhrase = passPhrase;
}

const char16_t *ObdiiGetDefaultFleetDatabasePassPhrase()
{
    return kDefaultFleetPassPhrase;
}

PString ObdiiGetFleetDatabasePassPhrase()
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_fleetPassPhrase.IsEmpty())
        return PString(kDefaultFleetPassPhrase);
    return g_fleetPassPhrase;
}

void ObdiiSetFleetDatabasePassPhrase(const PString &passPhrase)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_fleetPassPhrase = passPhrase;
}
