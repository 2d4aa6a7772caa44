/*
 * Gives the aux input's fixed results: reading and the logging calls return 0 without doing
 * anything, while opening, reading and closing an import return 13.
 */
#include "obdii/obdiiauxinput.h"

namespace {
constexpr ObdiiStatus kStatusNotImplemented = 13;
} // namespace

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
    // True from the start, so a loop polling for the end stops at once.
    return true;
}

ObdiiStatus ObdiiAuxInput::ImportClose()
{
    return kStatusNotImplemented;
}
