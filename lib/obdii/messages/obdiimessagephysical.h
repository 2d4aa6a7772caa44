#pragma once
// A request addressed to one ECU.
#include "obdii/messages/obdiimessage.h"

class ObdiiMessagePhysical : public ObdiiMessage {
public:
    ObdiiMessagePhysical();
    explicit ObdiiMessagePhysical(uint32_t ecuAddress);
    ~ObdiiMessagePhysical() override;
};
