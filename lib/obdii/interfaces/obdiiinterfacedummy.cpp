/*
 * Answers connection calls with success at once and sends and receives with false, so code can go
 * through its open, ping and close paths with no device behind them.
 */
#include "obdii/interfaces/obdiiinterfacedummy.h"

ObdiiInterfaceDummy::ObdiiInterfaceDummy() : ObdiiInterface(u"", nullptr) {}

ObdiiInterfaceDummy::~ObdiiInterfaceDummy() = default;

ObdiiStatus ObdiiInterfaceDummy::OpenConnection(uint32_t)
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceDummy::CloseConnection()
{
    return kStatusSuccess;
}

uint32_t ObdiiInterfaceDummy::GetActiveProtocol()
{
    // Stays 0 even after a successful open, so the active protocol cannot show whether this
    // interface is open.
    return 0;
}

ObdiiStatus ObdiiInterfaceDummy::PingInterface()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceDummy::ReEstablishVehicleCommunications()
{
    return kStatusSuccess;
}

uint32_t ObdiiInterfaceDummy::GetInterfaceType()
{
    return kObdiiInterfaceTypeDemonstration;
}

PString ObdiiInterfaceDummy::GetInterfaceName()
{
    return PString(u"DUMMY");
}

PString ObdiiInterfaceDummy::GetInterfaceDescription()
{
    return PString(u"DUMMY");
}

bool ObdiiInterfaceDummy::RealSendObdiiMessage(const ObdiiMessage &)
{
    return false;
}

bool ObdiiInterfaceDummy::RealReceivePendingObdiiMessages(uint32_t)
{
    return false;
}
