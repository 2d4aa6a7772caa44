#pragma once
// The raw-message terminal: a capture that scans no parameters and hands every message the
// interface receives, header and data bytes in one block, to the application's raw-message
// callback.
#include <cstdint>

#include "obdii/scanmode/obdiiscanmode.h"

class ObdiiScanModeObdiiTerminal : public ObdiiScanMode
{
public:
    explicit ObdiiScanModeObdiiTerminal(ObdiiInstance *instance);
    ~ObdiiScanModeObdiiTerminal() override;

    uint32_t GetScanModeType() override;

protected:
    ObdiiStatus StateNextPidOrFrame() override;
};
