/*
 * Gives each trouble-code scan, read and clear procedure the same result: a trace line with the
 * procedure's name, and status 13. No method sends a request, touches its arguments or keeps
 * state, so a list comes back as it was passed and calls may come in any order. Callers must look
 * at the status, because an unchanged list alone looks like a vehicle without new codes.
 */
#include "obdii/obdiidtcservices.h"

#include "obdii/obdiitrace.h"

namespace {

// The name fills a %s in a char16_t format, so it must be a terminated u"" string. Each caller
// spells its own method name by hand; renaming a method means changing its literal too.
ObdiiStatus Unavailable(const char16_t *name)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiDtcServices::%s() is not available in this build.\n",
                    name);
    return 13;
}

} // namespace

ObdiiDtcServices::~ObdiiDtcServices() = default;

ObdiiStatus ObdiiDtcServices::ScanCurrentEmissionsDtcs(ObdiiInstance *, ObdiiDtcList *)
{
    return Unavailable(u"ScanCurrentEmissionsDtcs");
}

ObdiiStatus ObdiiDtcServices::ScanPendingEmissionsDtcs(ObdiiInstance *, ObdiiDtcList *)
{
    return Unavailable(u"ScanPendingEmissionsDtcs");
}

ObdiiStatus ObdiiDtcServices::ScanPermanentEmissionsDtcs(ObdiiInstance *, ObdiiDtcList *)
{
    return Unavailable(u"ScanPermanentEmissionsDtcs");
}

ObdiiStatus ObdiiDtcServices::ClearEmissionsDtcs(ObdiiInstance *)
{
    return Unavailable(u"ClearEmissionsDtcs");
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode13Ford(ObdiiDiagnosticSystem *, ObdiiDtcList *)
{
    return Unavailable(u"ReadTroubleCodesMode13Ford");
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode18Ford(ObdiiDiagnosticSystem *, ObdiiDtcList *)
{
    return Unavailable(u"ReadTroubleCodesMode18Ford");
}

// The status mask has no influence here: 0x00 and 0xFF both end in 13.
ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode18Chrysler(ObdiiDiagnosticSystem *,
                                                             ObdiiDtcList *, uint8_t)
{
    return Unavailable(u"ReadTroubleCodesMode18Chrysler");
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesGMLAN(ObdiiDiagnosticSystem *, ObdiiDtcList *,
                                                    uint8_t)
{
    return Unavailable(u"ReadTroubleCodesGMLAN");
}

// Both values of the flag give the same answer, and neither adds a code to the list.
ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode19GM(ObdiiDiagnosticSystem *, ObdiiDtcList *,
                                                       bool)
{
    return Unavailable(u"ReadTroubleCodesMode19GM");
}

ObdiiStatus ObdiiDtcServices::ReadTroubleCodesMode19ISO14229(ObdiiDiagnosticSystem *,
                                                             ObdiiDtcList *, bool)
{
    return Unavailable(u"ReadTroubleCodesMode19ISO14229");
}

ObdiiStatus ObdiiDtcServices::ClearTroubleCodesMode04(ObdiiDiagnosticSystem *)
{
    return Unavailable(u"ClearTroubleCodesMode04");
}

ObdiiStatus ObdiiDtcServices::ClearTroubleCodesMode14(ObdiiDiagnosticSystem *)
{
    return Unavailable(u"ClearTroubleCodesMode14");
}

// The group is neither range-checked nor narrowed to two bytes; any 32-bit value gives 13.
ObdiiStatus ObdiiDtcServices::ClearTroubleCodesByGroupMode14_2ByteGroup(ObdiiDiagnosticSystem *,
                                                                        uint32_t)
{
    return Unavailable(u"ClearTroubleCodesByGroupMode14_2ByteGroup");
}

ObdiiStatus ObdiiDtcServices::ClearTroubleCodesByGroupMode14_3ByteGroup(ObdiiDiagnosticSystem *,
                                                                        uint32_t)
{
    return Unavailable(u"ClearTroubleCodesByGroupMode14_3ByteGroup");
}
