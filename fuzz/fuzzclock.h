#pragma once
// A clock for the driver fuzz targets: it stands still while bytes are read and moves only when
// the in-memory port finds nothing to read, by the read's time-out, so a driver waits out its
// time-outs at once.
#include <cstdint>

#include "obdii/obdiiclock.h"
#include "support/bytebufferport.h"

class FuzzClock : public ObdiiClock
{
public:
    int64_t NowMs() override { return m_now; }
    void SleepMs(uint32_t ms) override { m_now += ms; }
    // Lets the port's empty reads move the clock.
    void Drive(testsupport::ByteBufferPort &port)
    {
        port.SetIdleHook([this](uint32_t ms) { m_now += ms ? ms : 1; });
    }

private:
    int64_t m_now = 1000;
};
