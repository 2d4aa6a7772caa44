#include "obdii/messages/obdiimessagefunctional.h"

ObdiiMessageFunctional::ObdiiMessageFunctional()
{
    SetMessageType(kObdiiMessageTypeFunctional);
}

ObdiiMessageFunctional::~ObdiiMessageFunctional() = default;
