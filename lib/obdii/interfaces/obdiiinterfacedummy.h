#pragma once
// The demonstration interface: stands in for a connected vehicle interface so that plug-ins, aux
// inputs and pages can run without hardware. It has no data port and never puts a byte on a
// wire: sends report nothing sent and receives return at once with nothing.
#include "obdii/interfaces/obdiiinterface.h"

class ObdiiInterfaceDummy : public ObdiiInterface
{
public:
    ObdiiInterfaceDummy();
    ~ObdiiInterfaceDummy() override;

    ObdiiStatus OpenConnection(uint32_t protocol) override;
    ObdiiStatus CloseConnection() override;
    // No protocol (0).
    uint32_t GetActiveProtocol() override;
    ObdiiStatus PingInterface() override;
    ObdiiStatus ReEstablishVehicleCommunications() override;
    uint32_t GetInterfaceType() override;
    PString GetInterfaceName() override;
    PString GetInterfaceDescription() override;
    bool RealSendObdiiMessage(const ObdiiMessage &message) override;
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override;
};
