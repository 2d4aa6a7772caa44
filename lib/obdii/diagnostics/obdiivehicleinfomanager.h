#pragma once
// Finds out what a vehicle is: which ECUs answer, its VIN (SAE Mode $09, three GM methods, the
// Ford VID block), the calibration ids and verification numbers of each ECU, its OBD compliance
// and its ECU names. Every finding goes into a module store: the one given to ReadVin while it
// runs, otherwise the core instance's. Made for one operation and dropped after it.
#include <cstdint>
#include <vector>

#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiDiagnosticSystem;
class ObdiiInstance;
class VehicleModuleInfo;

// Data types of the module store's information values.
enum : uint32_t {
    kObdiiModuleDataVin = 1,
    kObdiiModuleDataCalId = 2,
    kObdiiModuleDataCvn = 3,
    kObdiiModuleDataObdCompliance = 4,
    kObdiiModuleDataEcuName = 5,
};

class ObdiiVehicleInfoManager
{
public:
    ObdiiVehicleInfoManager() = default;
    virtual ~ObdiiVehicleInfoManager();
    ObdiiVehicleInfoManager(const ObdiiVehicleInfoManager &) = delete;
    ObdiiVehicleInfoManager &operator=(const ObdiiVehicleInfoManager &) = delete;

    // ECUs, VIN, calibration ids, CVNs, compliance and names in turn, keeping an ISO/KWP link
    // awake between the steps; the steps' failures do not stop the sequence. Always 0.
    ObdiiStatus DetectObdiiInformation(ObdiiDiagnosticSystem *system);
    // Records the ECU that answers the system's ping; the ping's status.
    ObdiiStatus DetectEcuByPing(ObdiiDiagnosticSystem *system);
    // Records every ECU answering Mode $01 PID $00; 201 when the store then holds none.
    ObdiiStatus DetectEcusByMode01Pid00(ObdiiDiagnosticSystem *system);

    // Every VIN method in turn into the store (none: the instance's). Always 0.
    ObdiiStatus ReadVin(ObdiiDiagnosticSystem *system, VehicleModuleInfo *store);
    ObdiiStatus ReadVinSaeMode09(ObdiiDiagnosticSystem *system);
    // J1850 VPW only (else 207).
    ObdiiStatus ReadVinGmMethod1(ObdiiDiagnosticSystem *system);
    ObdiiStatus ReadVinGmMethod2(ObdiiDiagnosticSystem *system);
    ObdiiStatus ReadVinGmMethod3(ObdiiDiagnosticSystem *system);
    // J1850 PWM only (else 207).
    ObdiiStatus ReadVinFordVidBlock(ObdiiDiagnosticSystem *system, bool addressInHighBytes);
    ObdiiStatus ReadFordVidBlockBytes(ObdiiDiagnosticSystem *system, std::vector<uint8_t> &out,
                                      uint32_t offset, uint32_t count, bool addressInHighBytes,
                                      bool ptec);
    // A trace dump of the whole block, only at trace level 5 and above.
    void ReadFordVidBlock(ObdiiDiagnosticSystem *system, bool addressInHighBytes, bool ptec);
    ObdiiStatus ReadCalibrationIds(ObdiiDiagnosticSystem *system);
    ObdiiStatus ReadCvns(ObdiiDiagnosticSystem *system);
    ObdiiStatus ReadObdCompliance(ObdiiDiagnosticSystem *system);
    ObdiiStatus ReadEcuName(ObdiiDiagnosticSystem *system);

    // The SAE J1979 PID $1C value's name; "Unknown" for codes without one.
    static PString GetObdComplianceName(uint32_t code);

    // Makes sure the store has the ECU, named by the first diagnostic system that knows it.
    void RecordEcu(ObdiiDiagnosticSystem *system, uint32_t address);
    void RecordEcuData(ObdiiDiagnosticSystem *system, uint32_t address, uint32_t type,
                       const PString &name, const PString &value);

private:
    VehicleModuleInfo *GetStore(ObdiiDiagnosticSystem *system) const;
    ObdiiStatus ReadVinGmPackets(ObdiiDiagnosticSystem *system, const uint8_t packetIds[3]);

    VehicleModuleInfo *m_targetStore = nullptr;
};
