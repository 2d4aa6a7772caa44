#pragma once
// Opens and keeps open the diagnostic session some systems need before their parameters can be
// read: the system names its initialisation command ("10_92", "10_01", "09_02"), its keep-alive
// command ("NONE", "$3E", "ISO14229_3E") and an interval; this class turns those names into the
// exchanges. Made for one call and discarded afterwards.
#include <cstdint>

#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiDiagnosticSystem;
class ObdiiInstance;
class ObdiiMessage;

class ObdiiDiagnosticSession
{
public:
    ObdiiDiagnosticSession(ObdiiInstance *instance, ObdiiDiagnosticSystem *system);
    virtual ~ObdiiDiagnosticSession();
    ObdiiDiagnosticSession(const ObdiiDiagnosticSession &) = delete;
    ObdiiDiagnosticSession &operator=(const ObdiiDiagnosticSession &) = delete;

    // 114 for a command name it does not know.
    ObdiiStatus InitializeDiagnosticSession(const PString &command);
    ObdiiStatus KeepAliveDiagnosticSession(const PString &command);

    ObdiiStatus InitMode09(uint8_t infoType);
    ObdiiStatus InitMode10(uint8_t sessionType);
    ObdiiStatus KeepAliveMode3E(uint8_t subFunction);

private:
    // Sends the request with the system's protocols and waits for its reply: 200 not sent, 201
    // no reply.
    ObdiiStatus Exchange(ObdiiMessage &request, ObdiiMessage &reply, bool physical);

    ObdiiInstance *m_instance;
    ObdiiDiagnosticSystem *m_system;
};
