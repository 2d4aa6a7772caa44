#pragma once
// A legislated (SAE J1979) request to all ECUs: mode byte, then PID.
#include "obdii/messages/obdiimessagefunctional.h"

class ObdiiMessageJ1979 : public ObdiiMessageFunctional {
public:
    ObdiiMessageJ1979();
    ObdiiMessageJ1979(uint8_t mode, uint8_t pid);
    ~ObdiiMessageJ1979() override;

    // Data bytes 0 and 1, extending the count when needed.
    void SetMode(uint8_t mode) { SetDataByte(0, mode); }
    void SetPid(uint8_t pid) { SetDataByte(1, pid); }
};
