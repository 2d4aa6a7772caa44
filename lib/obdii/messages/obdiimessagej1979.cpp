/*
 * Builds a request by appending the mode byte and then the PID.
 */
#include "obdii/messages/obdiimessagej1979.h"

ObdiiMessageJ1979::ObdiiMessageJ1979() = default;

ObdiiMessageJ1979::ObdiiMessageJ1979(uint8_t mode, uint8_t pid)
{
    AddDataByte(mode);
    AddDataByte(pid);
}

ObdiiMessageJ1979::~ObdiiMessageJ1979() = default;
