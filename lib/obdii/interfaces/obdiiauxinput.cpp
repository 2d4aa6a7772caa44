#include "obdii/interfaces/obdiiauxinput.h"

#include "obdii/obdiistatus.h"

ObdiiStatus ObdiiAuxInput::ReadAndParse()
{
    return 0;
}

ObdiiStatus ObdiiAuxInput::LoggingStart()
{
    return 0;
}

ObdiiStatus ObdiiAuxInput::LoggingPause()
{
    return 0;
}

ObdiiStatus ObdiiAuxInput::LoggingResume()
{
    return 0;
}

ObdiiStatus ObdiiAuxInput::LoggingStop()
{
    return 0;
}

ObdiiStatus ObdiiAuxInput::ImportOpen(void *)
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiAuxInput::ImportRead(void *)
{
    return kStatusNotImplemented;
}

bool ObdiiAuxInput::ImportIsDone()
{
    return true;
}

ObdiiStatus ObdiiAuxInput::ImportClose()
{
    return kStatusNotImplemented;
}
