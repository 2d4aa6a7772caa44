#pragma once
// The trouble-code procedures a diagnostic system's mode lists name: emissions codes of all ECUs
// (Mode $03 stored, $07 pending, $0A permanent, cleared with $04) and the manufacturer procedures
// that work on one system's addresses (Ford Mode $13 and $18, Chrysler Mode $18, GMLAN $A9, GM
// Mode $19, ISO 14229 ReadDTCInformation, Mode $04 and $14 clears). Stateless. Each read adds the
// codes it finds to the given list; codes found before a failure stay there.
#include <cstdint>

#include "obdii/obdiistatus.h"

class ObdiiDiagnosticSystem;
class ObdiiDtc;
class ObdiiDtcList;
class ObdiiInstance;

// Status values a reading procedure gives its codes.
enum : uint32_t {
    kObdiiDtcStatusStored = 1,
    kObdiiDtcStatusPending = 2,
    kObdiiDtcStatusPermanent = 4,
};

class ObdiiDtcServices
{
public:
    ObdiiDtcServices() = default;
    virtual ~ObdiiDtcServices();

    // Functional J1979 requests to all ECUs. 200 when the request could not be sent; the
    // permanent read exists on CAN only (207 elsewhere, nothing sent).
    ObdiiStatus ScanCurrentEmissionsDtcs(ObdiiInstance *instance, ObdiiDtcList *list);
    ObdiiStatus ScanPendingEmissionsDtcs(ObdiiInstance *instance, ObdiiDtcList *list);
    ObdiiStatus ScanPermanentEmissionsDtcs(ObdiiInstance *instance, ObdiiDtcList *list);
    // 202 when an ECU refuses, 201 when none answers.
    ObdiiStatus ClearEmissionsDtcs(ObdiiInstance *instance);

    // Requests to one system's target address on its protocols.
    ObdiiStatus ReadTroubleCodesMode13Ford(ObdiiDiagnosticSystem *system, ObdiiDtcList *list);
    // CAN only: 110 elsewhere.
    ObdiiStatus ReadTroubleCodesMode18Ford(ObdiiDiagnosticSystem *system, ObdiiDtcList *list);
    ObdiiStatus ReadTroubleCodesMode18Chrysler(ObdiiDiagnosticSystem *system, ObdiiDtcList *list,
                                               uint8_t statusMask);
    ObdiiStatus ReadTroubleCodesGMLAN(ObdiiDiagnosticSystem *system, ObdiiDtcList *list,
                                      uint8_t statusMask);
    ObdiiStatus ReadTroubleCodesMode19GM(ObdiiDiagnosticSystem *system, ObdiiDtcList *list,
                                         bool pending);
    ObdiiStatus ReadTroubleCodesMode19ISO14229(ObdiiDiagnosticSystem *system, ObdiiDtcList *list,
                                               bool pending);
    // One exchange each: 203 refused, 201 not answered.
    ObdiiStatus ClearTroubleCodesMode04(ObdiiDiagnosticSystem *system);
    ObdiiStatus ClearTroubleCodesMode14(ObdiiDiagnosticSystem *system);
    ObdiiStatus ClearTroubleCodesByGroupMode14_2ByteGroup(ObdiiDiagnosticSystem *system,
                                                          uint32_t group);
    ObdiiStatus ClearTroubleCodesByGroupMode14_3ByteGroup(ObdiiDiagnosticSystem *system,
                                                          uint32_t group);

    // A code with its text, ECU address and status, traced as found.
    static ObdiiDtc ConstructDtcObject(uint16_t value, uint32_t ecuAddress, uint32_t status);
    // The same; the failure type goes to the trace only.
    static ObdiiDtc ConstructDtcObjectWithFailureType(uint16_t value, uint8_t failureType,
                                                      uint32_t ecuAddress, uint32_t status);
};
