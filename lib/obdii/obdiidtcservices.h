#pragma once
// The trouble-code procedures a diagnostic system's mode lists name: emissions codes of all ECUs
// (Mode $03, $07, $0A, clear with $04) and the manufacturer procedures that work on one system's
// addresses. Stateless. Each adds the codes it reads to the given list.
//
// The exchanges themselves are not part of this build yet: each procedure traces that it is
// unavailable and answers 13, which the diagnostic system passes over like any procedure result.
#include <cstdint>

#include "obdii/obdiistatus.h"

class ObdiiDiagnosticSystem;
class ObdiiDtcList;
class ObdiiInstance;

class ObdiiDtcServices
{
public:
    ObdiiDtcServices() = default;
    virtual ~ObdiiDtcServices();

    ObdiiStatus ScanCurrentEmissionsDtcs(ObdiiInstance *instance, ObdiiDtcList *list);
    ObdiiStatus ScanPendingEmissionsDtcs(ObdiiInstance *instance, ObdiiDtcList *list);
    ObdiiStatus ScanPermanentEmissionsDtcs(ObdiiInstance *instance, ObdiiDtcList *list);
    ObdiiStatus ClearEmissionsDtcs(ObdiiInstance *instance);
    ObdiiStatus ReadTroubleCodesMode13Ford(ObdiiDiagnosticSystem *system, ObdiiDtcList *list);
    ObdiiStatus ReadTroubleCodesMode18Ford(ObdiiDiagnosticSystem *system, ObdiiDtcList *list);
    ObdiiStatus ReadTroubleCodesMode18Chrysler(ObdiiDiagnosticSystem *system, ObdiiDtcList *list,
                                               uint8_t statusMask);
    ObdiiStatus ReadTroubleCodesGMLAN(ObdiiDiagnosticSystem *system, ObdiiDtcList *list,
                                      uint8_t requestByte);
    ObdiiStatus ReadTroubleCodesMode19GM(ObdiiDiagnosticSystem *system, ObdiiDtcList *list,
                                         bool pending);
    ObdiiStatus ReadTroubleCodesMode19ISO14229(ObdiiDiagnosticSystem *system, ObdiiDtcList *list,
                                               bool pending);
    ObdiiStatus ClearTroubleCodesMode04(ObdiiDiagnosticSystem *system);
    ObdiiStatus ClearTroubleCodesMode14(ObdiiDiagnosticSystem *system);
    ObdiiStatus ClearTroubleCodesByGroupMode14_2ByteGroup(ObdiiDiagnosticSystem *system,
                                                          uint32_t group);
    ObdiiStatus ClearTroubleCodesByGroupMode14_3ByteGroup(ObdiiDiagnosticSystem *system,
                                                          uint32_t group);
};
