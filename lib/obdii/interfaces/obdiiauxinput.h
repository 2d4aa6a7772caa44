#pragma once
// The abstract aux input (a wideband or other auxiliary sensor read beside the vehicle), as far as
// the core instance reaches it: the instance keeps the open ones, deletes the import one, and
// finds them by type id (1 Innovate MTS, 2 AEM, 3 TechEdge, 4 PLX, 5 Zeitronix, 6 Proceiver).
// Every operation runs on the worker thread under the facade's lock.
#include <cstdint>

#include "obdii/obdiistatus.h"

class ObdiiAuxInput
{
public:
    ObdiiAuxInput() = default;
    virtual ~ObdiiAuxInput() = default;
    ObdiiAuxInput(const ObdiiAuxInput &) = delete;
    ObdiiAuxInput &operator=(const ObdiiAuxInput &) = delete;

    virtual uint32_t GetAuxInputType() = 0;
    // Reads what the device sent and parses it; called once per worker pass. The base has
    // nothing to read (0), nor anything to do when logging starts, pauses, resumes or stops.
    virtual ObdiiStatus ReadAndParse();
    virtual ObdiiStatus LoggingStart();
    virtual ObdiiStatus LoggingPause();
    virtual ObdiiStatus LoggingResume();
    virtual ObdiiStatus LoggingStop();
    // Importing the data a device stored; a kind without it ends at once. The status scope is
    // the application's progress handle.
    virtual ObdiiStatus ImportOpen(void *statusScope);
    virtual ObdiiStatus ImportRead(void *statusScope);
    virtual bool ImportIsDone();
    virtual ObdiiStatus ImportClose();
};
