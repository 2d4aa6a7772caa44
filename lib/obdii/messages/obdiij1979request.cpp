#include "obdii/messages/obdiij1979request.h"

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"

ObdiiStatus J1979Exchange(ObdiiInstance *instance, std::initializer_list<uint8_t> data,
                          ObdiiMessage &reply)
{
    ObdiiInterface *interface = instance ? instance->GetInterface() : nullptr;
    ObdiiMessageJ1979 request;
    uint32_t index = 0;
    for (uint8_t byte : data)
        request.SetDataByte(index++, byte);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    if (!interface || !interface->SendObdiiMessage(request, true))
        return kStatusCommunicationError;
    if (!interface->ReceivePrimaryEcuResponse(request, reply, -1))
        return kStatusNoResponse;
    // A refusal carries no data: read as data, its reason code would pose as sensor bits.
    if (reply.IsNegativeResponse())
        return kStatusGeneralResponse;
    return kStatusSuccess;
}
