#pragma once
// The network data server's own limits under the settings' "Telvar" section: "AllowedClients"
// (the addresses served, see TelvarAccessList; default the loopback addresses) and
// "MaxClients" (connections served at once, default 32) and "IdleTimeout" (seconds an opened
// connection may pass with no traffic before it is closed, default 300).
#include <cstdint>

#include "base/text/pstring.h"

class GlobalSettings;

// Without a settings store (null) the defaults.
PString GetTelvarAllowedClients(GlobalSettings *settings);
void SetTelvarAllowedClients(GlobalSettings &settings, const char16_t *text);
uint32_t GetTelvarMaxClients(GlobalSettings *settings);
void SetTelvarMaxClients(GlobalSettings &settings, uint32_t count);
uint32_t GetTelvarIdleTimeoutSeconds(GlobalSettings *settings);
void SetTelvarIdleTimeoutSeconds(GlobalSettings &settings, uint32_t seconds);
