/*
 * Gives both exchange steps a fallback that fails with 13. Its trace line passes only at trace
 * level 3 or above, so the returned status is the dependable sign.
 */
#include "obdii/obdiiscanmode.h"

#include "obdii/obdiitrace.h"

ObdiiScanMode::ObdiiScanMode(ObdiiInstance *instance) : m_instance(instance) {}

ObdiiScanMode::~ObdiiScanMode() = default;

ObdiiStatus ObdiiScanMode::DefaultObdiiPidPreScan(ObdiiPidObdii *, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Error: ObdiiScanMode::DefaultObdiiPidPreScan() called!\n");
    return 13;
}

ObdiiStatus ObdiiScanMode::DefaultObdiiPidPostScan(ObdiiPidObdii *, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Error: ObdiiScanMode::DefaultObdiiPidPostScan() called!\n");
    return 13;
}
