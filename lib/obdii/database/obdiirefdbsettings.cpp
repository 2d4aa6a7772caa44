#include "obdii/database/obdiirefdbsettings.h"

#include <mutex>

namespace {

constexpr char16_t kDefaultPassPhrase[] = u"vexum";

std::mutex g_lock;
PString g_passPhrase;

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
