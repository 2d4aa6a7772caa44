#include "obdii/messages/obdiidatablock.h"

#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessagephysical.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"

ObdiiDataBlock::~ObdiiDataBlock() = default;

void ObdiiDataBlock::SetData(uint32_t length, const uint8_t *bytes)
{
    m_data.clear();
    if (bytes && length)
        m_data.assign(bytes, bytes + length);
}

ObdiiStatus ObdiiDataBlock::ReadBlock(ObdiiInstance *instance)
{
    ObdiiInterface *interface = instance ? instance->GetInterface() : nullptr;
    if (!interface)
        return kStatusCommunicationError;
    ObdiiMessagePhysical request(m_ecuAddress & 0xFF);
    request.SetDataByte(0, 0x3C);
    request.SetDataByte(1, m_blockNumber);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    if (!interface->SendObdiiMessage(request, true))
        return kStatusCommunicationError;
    ObdiiMessage reply;
    if (!interface->ReceiveResponseToRequest(request, reply, -1))
        return kStatusNoResponse;
    if (reply.IsNegativeResponse())
        return kStatusGeneralResponse;
    if (reply.GetDataByteCount() < 2 || reply.GetDataByte(1) != m_blockNumber)
        return kStatusUnrecognizedResponse;
    SetData(reply.GetDataByteCount() - 2, reply.GetDataBytes() + 2);
    return kStatusSuccess;
}
