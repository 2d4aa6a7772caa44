/*
 * Supplies the base behaviour of an aux input and the port helpers its derived kinds share. The
 * reading and logging hooks succeed without doing anything, while the import operations report
 * that they are not implemented and count as done from the start. A kind sets up its line with
 * SetUpPort and collects each pass's bytes through ReadBurst, whose limits on time and size keep a
 * streaming device from holding the caller.
 */
#include "obdii/interfaces/obdiiauxinput.h"

#include <algorithm>

#include "base/core/pstopwatch.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiistatus.h"
#include "obdii/scanmode/obdiiscanmode.h"

ObdiiStatus ObdiiAuxInput::ReadAndParse()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::LoggingStart()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::LoggingPause()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::LoggingResume()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::LoggingStop()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInput::ImportOpen(void *)
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiAuxInput::ImportRead(void *)
{
    return kStatusNotImplemented;
}

bool ObdiiAuxInput::ImportIsDone()
{
    return true;
}

ObdiiStatus ObdiiAuxInput::ImportClose()
{
    return kStatusNotImplemented;
}

uint32_t ObdiiAuxInput::GetDataTimeOf(int64_t frameTimeMs) const
{
    ObdiiScanMode *scanMode = m_owner ? m_owner->GetScanMode() : nullptr;
    if (!scanMode)
        return 0;
    const uint64_t start = scanMode->GetStartTime();
    // A start of 1000 and a frame at 1250 give 250; a frame at exactly 1000 gives 0. The test also
    // keeps the unsigned subtraction from wrapping.
    if (start == 0 || frameTimeMs <= 0 || static_cast<uint64_t>(frameTimeMs) <= start)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(frameTimeMs) - start);
}

uint32_t ObdiiAuxInput::ReadBurst(PDataPort *port, std::vector<uint8_t> &out, uint32_t firstMax,
                                  uint32_t nextMax, uint32_t quietMs, BurstEnd end)
{
    if (!port || firstMax == 0 || nextMax == 0)
        return 0;
    const uint32_t maxPerRead = std::max(firstMax, nextMax);
    std::vector<uint8_t> chunk(maxPerRead);
    uint32_t count = 0;
    // With a zero time-out, a failed or empty first read ends the burst before any timing starts.
    if (!port->ReadBytes(chunk.data(), std::min(firstMax, kObdiiAuxReadBoundBytes), count, 0) ||
        count == 0)
        return 0;
    out.insert(out.end(), chunk.begin(), chunk.begin() + count);
    uint32_t total = count;

    PStopwatch quiet;
    PStopwatch bound;
    quiet.Start();
    bound.Start();
    while (quiet.GetElapsed() < quietMs && bound.GetElapsed() < kObdiiAuxReadBoundMs &&
           total < kObdiiAuxReadBoundBytes) {
        const uint32_t want = std::min(nextMax, kObdiiAuxReadBoundBytes - total);
        count = 0;
        // A failed read counts as silence, so the loop goes on until the quiet window or the
        // overall bound runs out.
        if (!port->ReadBytes(chunk.data(), want, count, 1) || count == 0)
            continue;
        out.insert(out.end(), chunk.begin(), chunk.begin() + count);
        total += count;
        // Without the restart, AfterStart measures the window from the first bytes.
        if (end == BurstEnd::AfterQuiet)
            quiet.Restart();
    }
    return total;
}

bool ObdiiAuxInput::ConfigureSerialLine(PDataPort *port, uint32_t baud, uint8_t parity)
{
    if (!port || port->GetType() != PDataPort::TypeRs232)
        return true;
    // A stand-in port may call itself serial without the line operations.
    auto *serial = dynamic_cast<PDataPortRs232 *>(port);
    return !serial || serial->Configure(baud, 8, parity, 1, 0);
}

void ObdiiAuxInput::SetUpPort(PDataPort *port, uint32_t baud)
{
    if (!port)
        return;
    ConfigureSerialLine(port, baud, PDataPortRs232::ParityNone);
    port->Flush();
}
