/*
 * Construction stamps the base message with the functional message type.
 */
#include "obdii/obdiimessagefunctional.h"

ObdiiMessageFunctional::ObdiiMessageFunctional()
{
    SetMessageType(kObdiiMessageTypeFunctional);
}

ObdiiMessageFunctional::~ObdiiMessageFunctional() = default;
