#pragma once
// A request addressed to all ECUs.
#include "obdii/obdiimessage.h"

class ObdiiMessageFunctional : public ObdiiMessage {
public:
    ObdiiMessageFunctional();
    ~ObdiiMessageFunctional() override;
};
