#pragma once
// An enhanced (SAE J2190) request to one ECU: mode byte, then local identifier and arguments.
#include "obdii/messages/obdiimessagephysical.h"

class ObdiiMessageJ2190 : public ObdiiMessagePhysical {
public:
    ObdiiMessageJ2190();
    ~ObdiiMessageJ2190() override;

    // Data byte 0, extending the count when needed.
    void SetMode(uint8_t mode) { SetDataByte(0, mode); }
};
