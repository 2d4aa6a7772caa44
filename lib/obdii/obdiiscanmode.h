#pragma once
// The capture state machine's base, as far as the parameters use it: the capture's start time and
// the two exchange steps through which a running capture sends and receives for SAE parameters.
#include <cstdint>

#include "obdii/obdiistatus.h"

class ObdiiInstance;
class ObdiiPidObdii;

class ObdiiScanMode
{
public:
    explicit ObdiiScanMode(ObdiiInstance *instance);
    virtual ~ObdiiScanMode();
    ObdiiScanMode(const ObdiiScanMode &) = delete;
    ObdiiScanMode &operator=(const ObdiiScanMode &) = delete;

    ObdiiInstance *GetInstance() const { return m_instance; }

    // Local time in milliseconds at which the capture started (program-wide clock).
    uint64_t GetStartTime() const { return m_startTime; }
    void SetStartTime(uint64_t startTime) { m_startTime = startTime; }

    // The base only reports that a kind forgot to supply them: 13.
    virtual ObdiiStatus DefaultObdiiPidPreScan(ObdiiPidObdii *pid, uint32_t timeoutMs);
    virtual ObdiiStatus DefaultObdiiPidPostScan(ObdiiPidObdii *pid, uint32_t timeLeftMs);

private:
    ObdiiInstance *m_instance;
    uint64_t m_startTime = 0;
};
