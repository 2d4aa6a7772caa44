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
        return 200;
    ObdiiMessagePhysical request(m_ecuAddress & 0xFF);
    request.SetDataByte(0, 0x3C);
    request.SetDataByte(1, m_blockNumber);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    if (!interface->SendObdiiMessage(request, true))
        return 200;
    ObdiiMessage reply;
    if (!interface->ReceiveResponseToRequest(request, reply, -1))
        return 201;
    if (reply.IsNegativeResponse())
        return 203;
    if (reply.GetDataByteCount() < 2 || reply.GetDataByte(1) != m_blockNumber)
        return 202;
    SetData(reply.GetDataByteCount() - 2, reply.GetDataBytes() + 2);
    return 0;
}
