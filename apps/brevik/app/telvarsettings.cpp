/*
 * Reads and writes the server's limits in the settings store. The setters store what they are
 * given; defaults and the upper bound are applied by the getters, so a value read back can differ
 * from the one set.
 */
#include "brevik/app/telvarsettings.h"

#include <algorithm>

#include "base/net/prpcservice.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/telvaraccesslist.h"

namespace
{

constexpr char16_t kSection[] = u"Telvar";
constexpr char16_t kAllowedKey[] = u"AllowedClients";
constexpr char16_t kMaxClientsKey[] = u"MaxClients";
constexpr char16_t kIdleTimeoutKey[] = u"IdleTimeout";
// Beyond this a stopwatch's milliseconds would wrap: a day is as long as any client waits.
constexpr uint32_t kMaxIdleTimeoutSeconds = 24 * 60 * 60;

} // namespace

PString GetTelvarAllowedClients(GlobalSettings *settings)
{
    PString text;
    if (!settings || !settings->GetString(kSection, kAllowedKey, text))
        return PString(TelvarAccessList::kDefaultText);
    // A blank entry counts as unset, so clearing the text brings back the default addresses.
    text.Trim();
    return text.IsEmpty() ? PString(TelvarAccessList::kDefaultText) : text;
}

void SetTelvarAllowedClients(GlobalSettings &settings, const char16_t *text)
{
    settings.SetString(kSection, kAllowedKey, text);
}

uint32_t GetTelvarMaxClients(GlobalSettings *settings)
{
    uint32_t count = 0;
    // Zero stands for the default, not for "no clients" or "no limit"; a larger count is returned
    // as stored, with no upper bound here.
    if (!settings || !settings->GetUInt32(kSection, kMaxClientsKey, count) || count == 0)
        return PRpcService::kDefaultMaxClients;
    return count;
}

void SetTelvarMaxClients(GlobalSettings &settings, uint32_t count)
{
    settings.SetUInt32(kSection, kMaxClientsKey, count);
}

uint32_t GetTelvarIdleTimeoutSeconds(GlobalSettings *settings)
{
    uint32_t seconds = 0;
    if (!settings || !settings->GetUInt32(kSection, kIdleTimeoutKey, seconds) || seconds == 0)
        return PRpcService::kDefaultIdleTimeoutMs / 1000;
    // A stored 100000 gives 86400, whose 86,400,000 ms fit in 32 bits. Zero became the default
    // above, so it cannot switch the timeout off.
    return std::min(seconds, kMaxIdleTimeoutSeconds);
}

void SetTelvarIdleTimeoutSeconds(GlobalSettings &settings, uint32_t seconds)
{
    settings.SetUInt32(kSection, kIdleTimeoutKey, seconds);
}
