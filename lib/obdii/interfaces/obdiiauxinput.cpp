#include "obdii/interfaces/obdiiauxinput.h"

#include "obdii/obdiistatus.h"

ObdiiStatus ObdiiAuxInput::ReadAndParse()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::LoggingStart()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::LoggingPause()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::LoggingResume()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::LoggingStop()
{
    return kStatusSuccess;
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
