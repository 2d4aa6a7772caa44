#pragma once
// Reads one SAE J1979 Mode $09 InfoType from every ECU and cuts each ECU's values out of its
// replies: the bytes behind "$49 InfoType message-number", as printable text or as hexadecimal
// digits, one value each time the value length is reached. Keeps nothing between calls.
#include <cstdint>

#include "base/core/parray.h"
#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiDiagnosticSystem;
class ObdiiInstance;
class ObdiiMessage;
class ObdiiMessageList;
class ObdiiVehicleInfoManager;

class ObdiiMode09Helper
{
public:
    ObdiiMode09Helper() = default;
    virtual ~ObdiiMode09Helper();

    // Stores every value found through the manager under the key and name; 901 when no ECU gave
    // a whole value, the collection's failure otherwise.
    ObdiiStatus ReadInfoType(ObdiiVehicleInfoManager *manager, ObdiiDiagnosticSystem *system,
                             uint32_t key, uint8_t infoType, uint32_t valueLength, bool asText,
                             const PString &name);
    // Every reply to $09 InfoType within the response time-out: 108 when Mode $09 is disabled,
    // 200 not sent, 201 no reply.
    ObdiiStatus CollectMessages(ObdiiInstance *instance, uint8_t infoType, ObdiiMessageList &out);

    // Distinct ECU addresses in order of first occurrence.
    static PArrayUint32 GetEcuAddresses(const ObdiiMessageList &messages);
    // The n-th message (from 0) of the ECU.
    static bool GetEcuMessage(const ObdiiMessageList &messages, uint32_t ecu, uint32_t n,
                              ObdiiMessage &out);
    static bool IsPrintable(uint8_t c) { return c >= 32 && c <= 126; }

private:
    static bool IsMode09Disabled(ObdiiInstance *instance);
};
