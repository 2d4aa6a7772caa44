/*
 * Marks the message as physical on construction; one constructor also sets the ECU address it goes
 * to.
 */
#include "obdii/messages/obdiimessagephysical.h"

ObdiiMessagePhysical::ObdiiMessagePhysical()
{
    SetMessageType(kObdiiMessageTypePhysical);
}

ObdiiMessagePhysical::ObdiiMessagePhysical(uint32_t ecuAddress)
{
    SetMessageType(kObdiiMessageTypePhysical);
    SetEcuAddress(ecuAddress);
}

ObdiiMessagePhysical::~ObdiiMessagePhysical() = default;
