#include "obdii/diagnostics/obdiivehicleinfomanager.h"

#include "base/core/parray.h"
#include "obdii/database/obdiivehicleselection.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/diagnostics/obdiimode09helper.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiidatablock.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiimessagej2190.h"
#include "obdii/messages/obdiimessagephysical.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kGmVinEcu = 0x10;
constexpr uint32_t kFordVinEcu = 0x10;
constexpr uint32_t kVinLength = 17;

bool IsVinCharacter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void AppendVinCharacters(PString &vin, const uint8_t *bytes, uint32_t first, uint32_t last)
{
    for (uint32_t i = first; i <= last; ++i) {
        if (IsVinCharacter(bytes[i]))
            vin.Append(static_cast<char16_t>(bytes[i]));
    }
}

void AppendVinCharacters(PString &vin, const ObdiiMessage &message, uint32_t first, uint32_t last)
{
    for (uint32_t i = first; i <= last && i < message.GetDataByteCount(); ++i) {
        uint8_t c = message.GetDataByte(i);
        if (IsVinCharacter(c))
            vin.Append(static_cast<char16_t>(c));
    }
}

ObdiiInterface *InterfaceOf(ObdiiDiagnosticSystem *system)
{
    ObdiiInstance *instance = system ? system->GetInstance() : nullptr;
    return instance ? instance->GetInterface() : nullptr;
}

bool IsOnFormat(ObdiiInterface *interface, uint8_t format)
{
    return interface && ObdiiProtocol::GetFormat(interface->GetActiveProtocol()) == format;
}

bool IsCanFormat(uint8_t format)
{
    return format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit ||
           format == ObdiiProtocol::kFormatGmSwCan || format == ObdiiProtocol::kFormatCan29BitOther;
}

struct ComplianceName
{
    uint32_t code;
    const char16_t *text;
};

constexpr ComplianceName kComplianceNames[] = {
    {1, u"OBD-II"},
    {2, u"OBD"},
    {3, u"OBD and OBD-II"},
    {4, u"OBD-I"},
    {5, u"NO OBD"},
    {6, u"EOBD"},
    {7, u"EOBD and OBD-II"},
    {8, u"EOBD and OBD"},
    {9, u"EOBD, OBD and OBD-II"},
    {10, u"JOBD"},
    {11, u"JOBD and OBD-II"},
    {12, u"JOBD and EOBD"},
    {13, u"JOBD, EOBD and OBD-II"},
    {14, u"HD EURO IV B1"},
    {15, u"HD EURO V B2"},
    {16, u"HD EURO C"},
    {17, u"EMD"},
    {18, u"EMD+"},
    {19, u"HD OBD-C"},
    {20, u"HD OBD"},
    {21, u"WWH OBD"},
    {23, u"HD EOBD-I"},
    {24, u"HD EOBD-I N"},
    {25, u"HD EOBD-II"},
    {26, u"HD EOBD-II N"},
    {28, u"OBDBr-1"},
    {29, u"OBDBr-2"},
    {30, u"KOBD"},
    {31, u"IOBD I"},
    {32, u"IOBD II"},
    {33, u"HD EOBD-IV"},
};

} // namespace

ObdiiVehicleInfoManager::~ObdiiVehicleInfoManager() = default;

VehicleModuleInfo *ObdiiVehicleInfoManager::GetStore(ObdiiDiagnosticSystem *system) const
{
    if (m_targetStore)
        return m_targetStore;
    ObdiiInstance *instance = system ? system->GetInstance() : nullptr;
    return instance ? instance->GetModuleInfoStore() : nullptr;
}

PString ObdiiVehicleInfoManager::GetObdComplianceName(uint32_t code)
{
    for (const ComplianceName &entry : kComplianceNames) {
        if (entry.code == code)
            return PString(entry.text);
    }
    // A value no table row names (reserved, or newer than the table) keeps its number.
    return PString::Format(u"Unknown ($%02X)", code & 0xFF);
}

void ObdiiVehicleInfoManager::RecordEcu(ObdiiDiagnosticSystem *system, uint32_t address)
{
    VehicleModuleInfo *store = GetStore(system);
    if (!store || store->HasEcu(address))
        return;
    ObdiiInstance *instance = system->GetInstance();
    PString name(ObdiiTranslateString(u"Unknown Module"));
    ObdiiVehicleSelection *vehicle = instance->GetVehicleSelection();
    for (uint32_t i = 0; vehicle && i < vehicle->GetDiagnosticSystemCount(); ++i) {
        if (vehicle->GetDiagnosticSystem(i)->GetModuleName(address, name))
            break;
    }
    ObdiiInterface *interface = instance->GetInterface();
    store->AddEcu(address, name, interface ? interface->GetActiveProtocol() : 0);
}

void ObdiiVehicleInfoManager::RecordEcuData(ObdiiDiagnosticSystem *system, uint32_t address,
                                            uint32_t type, const PString &name,
                                            const PString &value)
{
    RecordEcu(system, address);
    if (VehicleModuleInfo *store = GetStore(system))
        store->AddEcuData(address, type, name, value);
}

ObdiiStatus ObdiiVehicleInfoManager::DetectObdiiInformation(ObdiiDiagnosticSystem *system)
{
    using Step = ObdiiStatus (ObdiiVehicleInfoManager::*)(ObdiiDiagnosticSystem *);
    static constexpr Step kSteps[] = {
        &ObdiiVehicleInfoManager::DetectEcusByMode01Pid00,
        nullptr, // the VIN, read with its own store argument
        &ObdiiVehicleInfoManager::ReadCalibrationIds,
        &ObdiiVehicleInfoManager::ReadCvns,
        &ObdiiVehicleInfoManager::ReadObdCompliance,
        &ObdiiVehicleInfoManager::ReadEcuName,
    };
    for (Step step : kSteps) {
        if (step)
            (this->*step)(system);
        else
            ReadVin(system, nullptr);
        if (ObdiiInterface *interface = InterfaceOf(system))
            interface->IsoKwpKeepAlive();
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiVehicleInfoManager::DetectEcuByPing(ObdiiDiagnosticSystem *system)
{
    uint32_t address = 0;
    ObdiiStatus status = system->PingEcu(&address);
    if (status == kStatusSuccess)
        RecordEcu(system, address);
    return status;
}

ObdiiStatus ObdiiVehicleInfoManager::DetectEcusByMode01Pid00(ObdiiDiagnosticSystem *system)
{
    ObdiiInterface *interface = InterfaceOf(system);
    ObdiiMessageJ1979 request(0x01, 0x00);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    if (!interface || !interface->SendObdiiMessage(request, true))
        return kStatusCommunicationError;
    ObdiiMessage response;
    while (interface->ReceiveResponseToRequest(request, response, -1))
        RecordEcu(system, response.GetEcuAddress());
    VehicleModuleInfo *store = GetStore(system);
    return store && store->GetEcuCount() > 0 ? kStatusSuccess : kStatusNoResponse;
}

ObdiiStatus ObdiiVehicleInfoManager::ReadVin(ObdiiDiagnosticSystem *system,
                                             VehicleModuleInfo *store)
{
    m_targetStore = store;
    ReadVinSaeMode09(system);
    ReadVinGmMethod1(system);
    ReadVinGmMethod2(system);
    ReadVinGmMethod3(system);
    ReadVinFordVidBlock(system, true);
    ReadVinFordVidBlock(system, false);
    m_targetStore = nullptr;
    return kStatusSuccess;
}

ObdiiStatus ObdiiVehicleInfoManager::ReadVinSaeMode09(ObdiiDiagnosticSystem *system)
{
    ObdiiVerbosePrint(u"Trying SAE method for retrieving VIN (via Mode $09 Pid $02)...\n");
    ObdiiInterface *interface = InterfaceOf(system);
    if (!interface)
        return kStatusCommunicationError;
    // Links other than CAN carry the VIN in five replies of four bytes, three of them filler.
    uint32_t length =
        IsCanFormat(ObdiiProtocol::GetFormat(interface->GetActiveProtocol())) ? kVinLength : 20;
    ObdiiMode09Helper helper;
    return helper.ReadInfoType(this, system, kObdiiModuleDataVin, 0x02, length, true, u"VIN");
}

ObdiiStatus ObdiiVehicleInfoManager::ReadVinGmMethod1(ObdiiDiagnosticSystem *system)
{
    ObdiiInterface *interface = InterfaceOf(system);
    if (!IsOnFormat(interface, ObdiiProtocol::kFormatJ1850Vpw))
        return kStatusWrongProtocolType;
    ObdiiVerbosePrint(u"Trying GM method 1 for retrieving VIN...\n");
    PString vin;
    for (uint8_t block = 1; block <= 3; ++block) {
        ObdiiDataBlock data;
        data.SetEcuAddress(kGmVinEcu);
        data.SetBlockNumber(block);
        ObdiiStatus status = data.ReadBlock(system->GetInstance());
        if (status != kStatusSuccess)
            return status;
        if (data.GetDataLength() < 6)
            return kStatusUnrecognizedResponse;
        AppendVinCharacters(vin, data.GetData(), block == 1 ? 1 : 0, 5);
    }
    if (!vin.IsEmpty())
        RecordEcuData(system, kGmVinEcu, kObdiiModuleDataVin, u"VIN", vin);
    return kStatusSuccess;
}

ObdiiStatus ObdiiVehicleInfoManager::ReadVinGmPackets(ObdiiDiagnosticSystem *system,
                                                      const uint8_t packetIds[3])
{
    ObdiiInterface *interface = InterfaceOf(system);
    PString vin;
    for (uint32_t i = 0; i < 3; ++i) {
        ObdiiMessageJ2190 request;
        request.SetEcuAddress(kGmVinEcu);
        request.SetValidProtocols(ObdiiProtocol::OBDII_J1850VPW);
        request.SetMode(0x2A);
        request.SetDataByte(1, 0x01);
        request.SetDataByte(2, packetIds[i]);
        if (!interface->SendObdiiMessage(request, true))
            return kStatusCommunicationError;
        ObdiiMessage answer;
        if (!interface->ReceiveResponseToRequest(request, answer, -1))
            return kStatusNoResponse;
        if (answer.GetDataByte(1) != packetIds[i] || answer.GetDataByte(2) == 0)
            return kStatusUnrecognizedResponse;
        AppendVinCharacters(vin, answer, 2, i < 2 ? 7 : 6);
    }
    if (!vin.IsEmpty())
        RecordEcuData(system, kGmVinEcu, kObdiiModuleDataVin, u"VIN", vin);
    return kStatusSuccess;
}

ObdiiStatus ObdiiVehicleInfoManager::ReadVinGmMethod2(ObdiiDiagnosticSystem *system)
{
    if (!IsOnFormat(InterfaceOf(system), ObdiiProtocol::kFormatJ1850Vpw))
        return kStatusWrongProtocolType;
    ObdiiVerbosePrint(u"Trying GM method 2 for retrieving VIN...\n");
    static constexpr uint8_t kPackets[3] = {0x42, 0x43, 0x44};
    return ReadVinGmPackets(system, kPackets);
}

ObdiiStatus ObdiiVehicleInfoManager::ReadVinGmMethod3(ObdiiDiagnosticSystem *system)
{
    if (!IsOnFormat(InterfaceOf(system), ObdiiProtocol::kFormatJ1850Vpw))
        return kStatusWrongProtocolType;
    ObdiiVerbosePrint(u"Trying GM method 3 for retrieving VIN...\n");
    static constexpr uint8_t kPackets[3] = {0x6B, 0x6C, 0x6D};
    return ReadVinGmPackets(system, kPackets);
}

ObdiiStatus ObdiiVehicleInfoManager::ReadFordVidBlockBytes(ObdiiDiagnosticSystem *system,
                                                           std::vector<uint8_t> &out,
                                                           uint32_t offset, uint32_t count,
                                                           bool addressInHighBytes, bool ptec)
{
    out.clear();
    ObdiiInterface *interface = InterfaceOf(system);
    if (!IsOnFormat(interface, ObdiiProtocol::kFormatJ1850Pwm))
        return kStatusWrongProtocolType;
    ObdiiTracePrint(kObdiiTraceTiming,
                    u"ReadFordVidBlockBytes() Offset = 0x%02x ByteCount = 0x%02x bPTEC = %d\n",
                    offset, count, ptec ? 1 : 0);

    ObdiiMessagePhysical locate(kFordVinEcu);
    locate.SetValidProtocols(ObdiiProtocol::J1850PWM);
    const uint8_t locateData[3] = {0x22, 0x11, 0x00};
    locate.SetDataBytes(3, locateData);
    if (!interface->SendObdiiMessage(locate, true))
        return kStatusCommunicationError;
    ObdiiMessage answer;
    if (!interface->ReceiveResponseToRequest(locate, answer, -1))
        return kStatusNoResponse;
    if (answer.IsNegativeResponse())
        return kStatusGeneralResponse;
    // The block address is three bytes of the answer; an answer too short to hold them is
    // refused rather than read as zeros.
    uint32_t first = addressInHighBytes ? 3 : 4;
    if (answer.GetDataByteCount() < first + 3)
        return kStatusMessageTooShort;
    uint32_t address = (static_cast<uint32_t>(answer.GetDataByte(first)) << 16) |
                       (static_cast<uint32_t>(answer.GetDataByte(first + 1)) << 8) |
                       answer.GetDataByte(first + 2);
    ObdiiTracePrint(kObdiiTraceTiming, u"ReadFordVidBlockBytes() VID block address is 0x%08x\n",
                    address);
    if (count == 0)
        return kStatusSuccess;

    address += offset;
    while (out.size() < count) {
        ObdiiMessagePhysical read(kFordVinEcu);
        read.SetValidProtocols(ObdiiProtocol::J1850PWM);
        read.AddDataByte(0x23);
        if (ptec)
            read.AddDataByte(0x00);
        read.AddDataByte(static_cast<uint8_t>(address >> 16));
        read.AddDataByte(static_cast<uint8_t>(address >> 8));
        read.AddDataByte(static_cast<uint8_t>(address));
        interface->SetExpectedResponseCount(1);
        if (!interface->SendObdiiMessage(read, true))
            return kStatusCommunicationError;
        if (!interface->ReceiveResponseToRequest(read, answer, -1))
            return kStatusNoResponse;
        if (answer.IsNegativeResponse())
            return kStatusGeneralResponse;
        if (answer.GetDataByteCount() < 7)
            return kStatusMessageTooShort;
        for (uint32_t i = 3; i <= 6 && out.size() < count; ++i)
            out.push_back(answer.GetDataByte(i));
        address += 4;
    }
    return kStatusSuccess;
}

void ObdiiVehicleInfoManager::ReadFordVidBlock(ObdiiDiagnosticSystem *system,
                                               bool addressInHighBytes, bool ptec)
{
    if (GetObdiiTraceLevel() < kObdiiTraceTiming)
        return;
    ObdiiTracePrint(kObdiiTraceTiming, u"Dumping Ford VID block...\n");
    std::vector<uint8_t> bytes;
    if (ReadFordVidBlockBytes(system, bytes, 0, 256, addressInHighBytes, ptec) != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceTiming, u"Failed to read Ford VID block data!\n");
        return;
    }
    ObdiiTracePrint(kObdiiTraceTiming, u"Got %u bytes of Ford VID block data:\n",
                    static_cast<uint32_t>(bytes.size()));
    PArrayUint8 dump;
    for (uint8_t b : bytes)
        dump.Add(b);
    ObdiiTraceHexDump(kObdiiTraceTiming, dump);
}

ObdiiStatus ObdiiVehicleInfoManager::ReadVinFordVidBlock(ObdiiDiagnosticSystem *system,
                                                         bool addressInHighBytes)
{
    if (!IsOnFormat(InterfaceOf(system), ObdiiProtocol::kFormatJ1850Pwm))
        return kStatusWrongProtocolType;
    ObdiiTracePrint(kObdiiTraceTiming,
                    u"Trying Ford VID block (bVidAddrIsHighBytes = %d) method for retrieving "
                    u"VIN...\n",
                    addressInHighBytes ? 1 : 0);
    ReadFordVidBlock(system, addressInHighBytes, false);
    std::vector<uint8_t> bytes;
    ObdiiStatus status =
        ReadFordVidBlockBytes(system, bytes, 0x80, kVinLength, addressInHighBytes, false);
    if (status != kStatusSuccess)
        return status;
    PString vin;
    if (!bytes.empty())
        AppendVinCharacters(vin, bytes.data(), 0, static_cast<uint32_t>(bytes.size()) - 1);
    if (vin.GetLength() == static_cast<int32_t>(kVinLength))
        RecordEcuData(system, kFordVinEcu, kObdiiModuleDataVin, u"VIN", vin);
    return kStatusSuccess;
}

ObdiiStatus ObdiiVehicleInfoManager::ReadCalibrationIds(ObdiiDiagnosticSystem *system)
{
    ObdiiMode09Helper helper;
    return helper.ReadInfoType(this, system, kObdiiModuleDataCalId, 0x04, 16, true, u"CALID");
}

ObdiiStatus ObdiiVehicleInfoManager::ReadCvns(ObdiiDiagnosticSystem *system)
{
    ObdiiMode09Helper helper;
    return helper.ReadInfoType(this, system, kObdiiModuleDataCvn, 0x06, 4, false, u"CVN");
}

ObdiiStatus ObdiiVehicleInfoManager::ReadEcuName(ObdiiDiagnosticSystem *system)
{
    ObdiiMode09Helper helper;
    return helper.ReadInfoType(this, system, kObdiiModuleDataEcuName, 0x0A, 20, true,
                               u"ECU Name");
}

ObdiiStatus ObdiiVehicleInfoManager::ReadObdCompliance(ObdiiDiagnosticSystem *system)
{
    ObdiiInterface *interface = InterfaceOf(system);
    ObdiiMessageJ1979 request(0x01, 0x1C);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    if (!interface || !interface->SendObdiiMessage(request, true))
        return kStatusCommunicationError;
    ObdiiMessage answer;
    if (!interface->ReceiveResponseToRequest(request, answer, -1))
        return kStatusNoResponse;
    do {
        if (answer.GetDataByteCount() < 3) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ReadObdCompliance(): the answer of ECU $%02X holds no value.\n",
                            answer.GetEcuAddress());
            continue;
        }
        PString text = PString::Format(u"%s", GetObdComplianceName(answer.GetDataByte(2)).GetData());
        RecordEcuData(system, answer.GetEcuAddress(), kObdiiModuleDataObdCompliance,
                      u"OBD Compliance", text);
    } while (interface->ReceiveResponseToRequest(request, answer, -1));
    return kStatusSuccess;
}
