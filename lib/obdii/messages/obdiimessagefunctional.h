#pragma once
// A request addressed to all ECUs.
#include "obdii/messages/obdiimessage.h"

class ObdiiMessageFunctional : public ObdiiMessage {
public:
    ObdiiMessageFunctional();
    ~ObdiiMessageFunctional() override;
};
