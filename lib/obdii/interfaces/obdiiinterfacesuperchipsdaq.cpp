// The Superchips device functions (each a function message, its acknowledgement and, for most, a
// completion), the XML transfer, and the data-acquisition stream with the parameters it feeds.
#include <algorithm>

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "base/text/pstringa.h"
#include "base/xml/pxmlpugixml.h"
#include "obdii/diagnostics/obdiidtc.h"
#include "obdii/diagnostics/obdiidtclist.h"
#include "obdii/diagnostics/obdiivehicleinfomanager.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/interfaces/obdiiclockstopwatch.h"
#include "obdii/interfaces/obdiiinterfacesuperchips.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidobdii.h"

namespace {

const char16_t *const kBanner = u"========================================================================";
constexpr uint16_t kCommandMainLoop = 1;
constexpr uint16_t kCommandDaq = 5;
constexpr uint16_t kCommandVehicleInfo = 10;
constexpr uint16_t kCommandDongle = 11;
constexpr uint16_t kCommandDtcs = 12;
constexpr uint32_t kDaqReadBlock = 64;
constexpr uint8_t kModeSae01 = 1;

uint32_t ReadBigEndian(const uint8_t *bytes, uint32_t count)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool NameIs(PXml &xml, PXmlElement element, const char16_t *name, bool ignoreCase)
{
    const char16_t *own = xml.GetNodeName(element);
    if (!own)
        return false;
    PString text(own);
    return ignoreCase ? text.CompareNoCase(name) == 0 : text.Compare(name) == 0;
}

PXmlElement FindChild(PXml &xml, PXmlElement parent, const char16_t *name, bool ignoreCase = false)
{
    if (!parent)
        return nullptr;
    for (PXmlElement child = xml.FirstChildElement(parent); child;
         child = xml.NextSiblingElement(parent, child)) {
        if (NameIs(xml, child, name, ignoreCase))
            return child;
    }
    return nullptr;
}

PString AttributeText(PXml &xml, PXmlElement element, const char16_t *name)
{
    const char16_t *text = element ? xml.GetAttributeText(element, name) : nullptr;
    return PString(text ? text : u"");
}

} // namespace

uint32_t ObdiiInterfaceSuperchips::NowMs() const
{
    return static_cast<uint32_t>(GetClock()->NowMs());
}

uint32_t ObdiiInterfaceSuperchips::TimeLeft(uint32_t timeoutMs, uint32_t startMs) const
{
    uint32_t elapsed = NowMs() - startMs;
    return elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
}

bool ObdiiInterfaceSuperchips::StartFunction(const char16_t *name, uint16_t command,
                                             uint16_t subFunction, const uint8_t *payload,
                                             uint16_t payloadLength, uint32_t timeoutMs,
                                             uint32_t startMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", kBanner);
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::%s() Timeout = %u\n", name, timeoutMs);
    ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", kBanner);
    if (!SendLinqMessage(LinqMessage::kTypeFunction, command, subFunction, payload, payloadLength, true))
        return false;
    if (!WaitForSpecificMessage(false, LinqMessage::kTypeFunction, command, LinqMessage::kAcknowledge,
                                true, TimeLeft(timeoutMs, startMs))) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::%s() acknowledge failed!\n", name);
        return false;
    }
    return true;
}

void ObdiiInterfaceSuperchips::WaitForCompletion(const char16_t *name, uint16_t command,
                                                 uint32_t timeoutMs, uint32_t startMs)
{
    if (!WaitForSpecificMessage(false, LinqMessage::kTypeStatus, command, LinqMessage::kFunctionComplete,
                                true, TimeLeft(timeoutMs, startMs)))
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::%s() error waiting for function completion!\n", name);
}

// ============================================================================ device functions

bool ObdiiInterfaceSuperchips::ReturnToMainLoop(uint32_t timeoutMs)
{
    const uint32_t start = NowMs();
    if (!StartFunction(u"ReturnToMainLoop", kCommandMainLoop, 0, nullptr, 0, timeoutMs, start))
        return false;
    WaitForCompletion(u"ReturnToMainLoop", kCommandMainLoop, timeoutMs, start);
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReturnToMainLoop() success!\n");
    return true;
}

bool ObdiiInterfaceSuperchips::DAQStart(uint32_t timeoutMs)
{
    if (!StartFunction(u"DAQStart", kCommandDaq, 1, nullptr, 0, timeoutMs, NowMs()))
        return false;
    m_daqRunning = true;
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQStart() success!\n");
    return true;
}

bool ObdiiInterfaceSuperchips::DAQStop(uint32_t timeoutMs)
{
    if (!StartFunction(u"DAQStop", kCommandDaq, 2, nullptr, 0, timeoutMs, NowMs()))
        return false;
    m_daqRunning = false;
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQStop() success!\n");
    return true;
}

bool ObdiiInterfaceSuperchips::DAQRequestAvailablePids(PArrayUint32 *masks, uint32_t timeoutMs)
{
    const uint32_t start = NowMs();
    if (!StartFunction(u"DAQRequestAvailablePids", kCommandDaq, 6, nullptr, 0, timeoutMs, start))
        return false;
    if (!WaitForSpecificMessage(false, LinqMessage::kTypeStatus, kCommandDaq, LinqMessage::kDaqPidsSupported,
                                true, TimeLeft(timeoutMs, start))) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::DAQRequestAvailablePids() error waiting for available PIDs!\n");
        return false;
    }
    const PArrayUint8 &payload = m_lastMessage.plData;
    if (payload.GetCount() < 12) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::DAQRequestAvailablePids() error getting available PIDs!\n");
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQRequestAvailablePids() dumping info:\n");
    if (masks)
        masks->RemoveAll();
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t mask = ReadBigEndian(payload.GetData() + 4 * i, 4);
        ObdiiTracePrint(kObdiiTraceDriver, u"PID Mask %u: 0x%08x\n", i, mask);
        if (masks)
            masks->Add(mask);
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQRequestAvailablePids() success!\n");
    return true;
}

bool ObdiiInterfaceSuperchips::DAQConfigure(const PArrayUint8 &modes, const PArrayUint32 &numbers,
                                            const PArrayUint8 &lengths, const PArrayUint16 &rates,
                                            uint32_t timeoutMs)
{
    const uint32_t count = modes.GetCount();
    if (numbers.GetCount() != count || lengths.GetCount() != count || rates.GetCount() != count) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQConfigure() PIDs to configure do not match!\n");
        return false;
    }
    // One payload of 8 bytes per parameter; a payload length is 16 bits.
    if (count > 0xFFFF / 8)
        return false;
    if (GetObdiiTraceLevel() >= kObdiiTraceDriver) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQConfigure() Dumping %u PIDs:\n", count);
        for (uint32_t i = 0; i < count; ++i)
            ObdiiTracePrint(kObdiiTraceDriver, u"%u: $%02X $%08X $%02X $%04X\n", i, modes[i], numbers[i],
                            lengths[i], rates[i]);
    }
    PArrayUint8 payload;
    for (uint32_t i = 0; i < count; ++i) {
        payload.Add(modes[i]);
        for (int shift = 24; shift >= 0; shift -= 8)
            payload.Add(static_cast<uint8_t>(numbers[i] >> shift));
        payload.Add(lengths[i]);
        payload.Add(static_cast<uint8_t>(rates[i] >> 8));
        payload.Add(static_cast<uint8_t>(rates[i]));
    }
    if (!StartFunction(u"DAQConfigure", kCommandDaq, 10, payload.GetData(),
                       static_cast<uint16_t>(payload.GetCount()), timeoutMs, NowMs()))
        return false;
    m_configuredModes = modes;
    m_configuredNumbers = numbers;
    m_configuredLengths = lengths;
    m_configuredRates = rates;
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQConfigure() success!\n");
    return true;
}

bool ObdiiInterfaceSuperchips::ReadVehicleInformation(PString *vin, uint32_t timeoutMs)
{
    const uint32_t start = NowMs();
    if (!StartFunction(u"ReadVehicleInformation", kCommandVehicleInfo, 0, nullptr, 0, timeoutMs, start))
        return false;
    PXmlPugiXml document;
    if (!ReadXmlFile(document, kCommandVehicleInfo, TimeLeft(timeoutMs, start))) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadVehicleInformation() XML failed!\n");
        return false;
    }
    WaitForCompletion(u"ReadVehicleInformation", kCommandVehicleInfo, timeoutMs, start);
    PXmlElement vehicle = FindChild(document, document.GetRootElement(), u"Vehicle");
    PString found = AttributeText(document, FindChild(document, vehicle, u"Vin"), u"Text");
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadVehicleInformation() dumping info:\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"VIN: %s\n", found.c_str());
    PXmlElement engine = FindChild(document, vehicle, u"Engine");
    for (PXmlElement child = engine ? document.FirstChildElement(engine) : nullptr; child;
         child = document.NextSiblingElement(engine, child)) {
        if (NameIs(document, child, u"ecupn", true))
            ObdiiTracePrint(kObdiiTraceDriver, u"EcuPN: %s\n", AttributeText(document, child, u"Text").c_str());
    }
    if (vin)
        *vin = found;
    return true;
}

bool ObdiiInterfaceSuperchips::ReadDongleStatusVehicleStatus(uint32_t timeoutMs)
{
    const uint32_t start = NowMs();
    if (!StartFunction(u"ReadDongleStatusVehicleStatus", kCommandDongle, 1, nullptr, 0, timeoutMs, start))
        return false;
    PXmlPugiXml document;
    if (!ReadXmlFile(document, kCommandDongle, TimeLeft(timeoutMs, start))) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadDongleStatusVehicleStatus() XML failed!\n");
        return false;
    }
    WaitForCompletion(u"ReadDongleStatusVehicleStatus", kCommandDongle, timeoutMs, start);
    PXmlElement vehicle = FindChild(document, document.GetRootElement(), u"Vehicle");
    PXmlElement status = FindChild(document, vehicle, u"Status");
    PXmlElement type = FindChild(document, vehicle, u"VehicleType");
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadDongleStatusVehicleStatus() dumping info:\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"Status: %s\n", AttributeText(document, status, u"Text").c_str());
    ObdiiTracePrint(kObdiiTraceDriver, u"StatusEnum: %s\n", AttributeText(document, status, u"Enum").c_str());
    ObdiiTracePrint(kObdiiTraceDriver, u"VehicleType: %s\n", AttributeText(document, type, u"Text").c_str());
    ObdiiTracePrint(kObdiiTraceDriver, u"VehicleTypeEnum: %s\n", AttributeText(document, type, u"Enum").c_str());
    return true;
}

bool ObdiiInterfaceSuperchips::RebootDongle(uint32_t timeoutMs)
{
    const uint32_t start = NowMs();
    if (!StartFunction(u"RebootDongle", kCommandDongle, 5, nullptr, 0, timeoutMs, start))
        return false;
    WaitForCompletion(u"RebootDongle", kCommandDongle, timeoutMs, start);
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::RebootDongle() success!\n");
    return true;
}

bool ObdiiInterfaceSuperchips::ReadVehicleDtcs(PArrayString *codes, uint32_t timeoutMs)
{
    const uint32_t start = NowMs();
    if (!StartFunction(u"ReadVehicleDtcs", kCommandDtcs, 7, nullptr, 0, timeoutMs, start))
        return false;
    PXmlPugiXml document;
    if (!ReadXmlFile(document, kCommandDtcs, TimeLeft(timeoutMs, start))) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadVehicleDtcs() XML failed!\n");
        return false;
    }
    WaitForCompletion(u"ReadVehicleDtcs", kCommandDtcs, timeoutMs, start);
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadVehicleDtcs() dumping info:\n");
    if (codes)
        codes->RemoveAll();
    PXmlElement root = document.GetRootElement();
    for (PXmlElement ecu = root ? document.FirstChildElement(root) : nullptr; ecu;
         ecu = document.NextSiblingElement(root, ecu)) {
        if (!NameIs(document, ecu, u"ecu", true))
            continue;
        for (PXmlElement dtc = document.FirstChildElement(ecu); dtc; dtc = document.NextSiblingElement(ecu, dtc)) {
            if (!NameIs(document, dtc, u"dtc", true))
                continue;
            PString text = AttributeText(document, dtc, u"Text");
            ObdiiTracePrint(kObdiiTraceDriver, u"DTC: %s\n", text.c_str());
            if (codes)
                codes->Add(text);
        }
    }
    return true;
}

bool ObdiiInterfaceSuperchips::ReadXmlFile(PXmlPugiXml &document, uint16_t functionCommand,
                                           uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadXmlFile() MessageValue1 = 0x%04x Timeout = %u\n",
                    functionCommand, timeoutMs);
    const uint32_t start = NowMs();
    if (!WaitForSpecificMessage(false, LinqMessage::kTypeStatus, 0, LinqMessage::kXmlSetup, false,
                                TimeLeft(timeoutMs, start))) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadXmlFile() error reading XML file setup message!\n");
        return false;
    }
    const PArrayUint8 &setup = m_lastMessage.plData;
    uint32_t totalLength = 0;
    uint32_t pages = 0;
    uint32_t blockSize = 0;
    if (setup.GetCount() >= 8) {
        totalLength = ReadBigEndian(setup.GetData(), 4);
        pages = ReadBigEndian(setup.GetData() + 4, 2);
        blockSize = ReadBigEndian(setup.GetData() + 6, 2);
    }
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceSuperchips::ReadXmlFile() got XML file setup data! XmlTotalFileLength = %u XmlNumberOfPages = %u XmlPageBlockSize = %u\n",
                    totalLength, pages, blockSize);
    if (totalLength == 0 || pages == 0 || blockSize == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadXmlFile() invalid XML file setup data!\n");
        return false;
    }
    // Pages times their size can announce gigabytes: the transfer keeps no more than its announced
    // length, and never more than the cap.
    const uint32_t cap = std::min(totalLength, kMaxXmlBytes);
    PArrayUint8 text;
    for (uint32_t page = 0; page < pages; ++page) {
        if (TimeLeft(timeoutMs, start) == 0) {
            ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadXmlFile() timeout!\n");
            return false;
        }
        if (!WaitForSpecificMessage(false, LinqMessage::kTypeStatus, 0,
                                    static_cast<uint16_t>(LinqMessage::kXmlFirstPage + page), false,
                                    TimeLeft(timeoutMs, start))) {
            ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadXmlFile() error reading XML page message!\n");
            return false;
        }
        const PArrayUint8 &data = m_lastMessage.plData;
        for (uint32_t i = 0; i < data.GetCount() && text.GetCount() < cap; ++i)
            text.Add(data[i]);
    }
    PStringA utf8;
    for (uint32_t i = 0; i < text.GetCount(); ++i) {
        if (text[i] == 0)
            break;
        utf8 += static_cast<char>(text[i]);
    }
    if (GetObdiiTraceLevel() >= kObdiiTraceDriver) {
        PString wide;
        for (uint32_t i = 0; i < text.GetCount() && text[i] != 0; ++i)
            wide += static_cast<char16_t>(text[i]);
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadXmlFile() got XML file! XML file data = %s\n",
                        wide.c_str());
    }
    if (!document.LoadFromBuffer(utf8)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ReadXmlFile() XML parsing failed!\n");
        return false;
    }
    return true;
}

// ============================================================================ acquisition

void ObdiiInterfaceSuperchips::AppendAcquisitionBytes(const uint8_t *bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        m_daqBuffer.Add(bytes[i]);
}

bool ObdiiInterfaceSuperchips::DAQWorker(bool force, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQWorker() Timeout = %u\n", timeoutMs);
    if (!m_daqRunning && !force) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQWorker() not DAQ'ing!\n");
        return false;
    }
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    ObdiiClockStopwatch watch(GetClock());
    do {
        uint8_t block[kDaqReadBlock];
        uint32_t count = 0;
        if (port->ReadBytes(block, sizeof(block), count, watch.Remaining(timeoutMs)))
            AppendAcquisitionBytes(block, count);
        bool processed = false;
        while (m_daqBuffer.GetCount() >= kDaqFrameSize) {
            if (!DAQWorkerProcessData())
                break;
            processed = true;
        }
        if (processed)
            return true;
    } while (!watch.HasPassed(timeoutMs));
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQWorker() Timeout!\n");
    return false;
}

uint64_t ObdiiInterfaceSuperchips::PidKey(uint8_t mode, uint32_t number)
{
    return static_cast<uint64_t>(mode) << 32 | number;
}

bool ObdiiInterfaceSuperchips::DAQWorkerProcessData()
{
    uint32_t skip = 0;
    const uint32_t held = m_daqBuffer.GetCount();
    while (skip < held && !(m_daqBuffer[skip] == 0x44 && skip + 1 < held && m_daqBuffer[skip + 1] == 0x41)) {
        // A lone "D" at the end may begin the next frame.
        if (m_daqBuffer[skip] == 0x44 && skip + 1 == held)
            break;
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceSuperchips::DAQWorkerProcessData() skipping unknown start of DAQ frame byte (0x%02x)!\n",
                        m_daqBuffer[skip]);
        ++skip;
    }
    if (skip > 0) {
        PArrayUint8 rest;
        for (uint32_t i = skip; i < held; ++i)
            rest.Add(m_daqBuffer[i]);
        m_daqBuffer = rest;
    }
    if (m_daqBuffer.GetCount() < kDaqFrameSize)
        return false;
    uint8_t frame[kDaqFrameSize];
    for (uint32_t i = 0; i < kDaqFrameSize; ++i)
        frame[i] = m_daqBuffer[i];
    {
        PArrayUint8 rest;
        for (uint32_t i = kDaqFrameSize; i < m_daqBuffer.GetCount(); ++i)
            rest.Add(m_daqBuffer[i]);
        m_daqBuffer = rest;
    }
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceSuperchips::DAQWorkerProcessData() Processing DAQ frame: %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X\n",
                    frame[0], frame[1], frame[2], frame[3], frame[4], frame[5], frame[6], frame[7], frame[8],
                    frame[9], frame[10], frame[11], frame[12], frame[13], frame[14], frame[15]);
    const uint32_t timestamp = ReadBigEndian(frame + 2, 4);
    const uint8_t mode = frame[7];
    const uint32_t number = ReadBigEndian(frame + 8, 4);
    uint32_t length = frame[6];
    for (uint32_t i = 0; i < m_configuredNumbers.GetCount(); ++i) {
        if (m_configuredModes[i] == mode && m_configuredNumbers[i] == number) {
            length = m_configuredLengths[i];
            break;
        }
    }
    // The value field holds 4 bytes; any other length reads all of them.
    const uint32_t valueBytes = length >= 1 && length <= 3 ? length : 4;
    const uint32_t value = ReadBigEndian(frame + 12, valueBytes);
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceSuperchips::DAQWorkerProcessData() got DAQ frame for PID number $%08X: Timestamp: %u Length: %u Mode: $%02X Data: %04X\n",
                    number, timestamp, length, mode, value);
    const int64_t now = GetLocalTimeMs();
    ObdiiMessage reply;
    reply.AddDataByte(0x41);
    reply.AddDataByte(static_cast<uint8_t>(number));
    for (uint32_t i = valueBytes; i > 0; --i)
        reply.AddDataByte(static_cast<uint8_t>(value >> (8 * (i - 1))));
    reply.SetTimestamp(static_cast<uint64_t>(now));
    reply.SetProtocol(ObdiiProtocol::OBDII_ISO15765_11BIT_500);
    auto found = m_pidMap.find(PidKey(mode, number));
    if (found == m_pidMap.end())
        return true;
    for (ObdiiPid *pid : found->second) {
        const uint32_t type = pid->GetPidType();
        if (type <= 99 || type > 200)
            continue;
        auto *sae = static_cast<ObdiiPidObdii *>(pid);
        if (sae->DecodeResponse(reply) != kStatusSuccess || pid->ScaleValue() != kStatusSuccess)
            continue;
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::DAQWorkerProcessData() Reporting value for PID: %s\n",
                        pid->GetUniqueId().c_str());
        if (GetInstance()) {
            ObdiiPidValue copy = pid->GetValue();
            GetInstance()->GetCallbacks()->Logging(kObdiiLoggingPidValue, &copy);
        }
    }
    return true;
}

// ============================================================================ the core's operations

ObdiiStatus ObdiiInterfaceSuperchips::StartDeviceLogging(const PArrayString &uniqueIds)
{
    m_pidMap.clear();
    PArrayUint8 modes;
    PArrayUint32 numbers;
    PArrayUint8 lengths;
    PArrayUint16 rates;
    ObdiiPidList *list = GetInstance() ? GetInstance()->GetPidList() : nullptr;
    for (uint32_t i = 0; list && i < uniqueIds.GetCount(); ++i) {
        ObdiiPid *pid = list->FindPidByUniqueId(*uniqueIds.GetAt(i));
        if (!pid || pid->GetRequestKind() != kModeSae01)
            continue;
        const uint32_t number = pid->GetParameterId();
        m_pidMap[PidKey(kModeSae01, number)].push_back(pid);
        const uint16_t rate = pid->GetPriority() == 2 ? 1000 : pid->GetPriority() == 3 ? 5000 : 100;
        bool known = false;
        for (uint32_t j = 0; j < numbers.GetCount(); ++j) {
            if (numbers[j] == number) {
                rates[j] = std::min(rates[j], rate);
                known = true;
                break;
            }
        }
        if (known)
            continue;
        modes.Add(kModeSae01);
        numbers.Add(number);
        lengths.Add(static_cast<uint8_t>(pid->GetPidLength()));
        rates.Add(rate);
    }
    DAQStop(500);
    DAQConfigure(modes, numbers, lengths, rates, 500);
    DAQStart(500);
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceSuperchips::StopDeviceLogging()
{
    DAQStop(500);
    return kStatusSuccess;
}

void ObdiiInterfaceSuperchips::DeviceLoggingWorker()
{
    DAQWorker(true, 10);
}

ObdiiStatus ObdiiInterfaceSuperchips::RequestSupportedPids()
{
    ObdiiMessageList *supported = GetInstance() ? GetInstance()->GetSupportResponseList() : nullptr;
    if (supported)
        supported->Clear();
    PArrayUint32 masks;
    if (!DAQRequestAvailablePids(&masks, 2000))
        return MapLastErrorMessageEnumToStatusCode();
    for (uint32_t i = 0; supported && i < masks.GetCount(); ++i) {
        ObdiiMessage reply;
        reply.AddDataByte(0x41);
        reply.AddDataByte(static_cast<uint8_t>(i * 0x20));
        for (int shift = 24; shift >= 0; shift -= 8)
            reply.AddDataByte(static_cast<uint8_t>(masks[i] >> shift));
        reply.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
        reply.SetProtocol(ObdiiProtocol::OBDII_ISO15765_11BIT_500);
        supported->Add(reply);
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceSuperchips::ValidatePids()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::ValidatePids()\n");
    PArrayUint32 masks;
    if (!DAQRequestAvailablePids(&masks, 2000))
        return MapLastErrorMessageEnumToStatusCode();
    ObdiiPidList *list = GetInstance() ? GetInstance()->GetPidList() : nullptr;
    for (uint32_t i = 0; list && i < list->GetCount(); ++i) {
        ObdiiPid *pid = list->GetPid(i);
        if (pid->GetRequestKind() != kModeSae01)
            continue;
        const uint32_t n = pid->GetParameterId();
        const uint32_t index = (n - 1u) / 32u;
        const uint32_t bit = 0x80000000u >> ((n - 1u) % 32u);
        ObdiiTracePrint(kObdiiTraceDriver, u"PID: %s ParameterId: $%02X PidMaskListIndex: %u PidMaskValue: 0x%08X\n",
                        pid->GetUniqueId().c_str(), n, index, index < masks.GetCount() ? masks[index] : 0u);
        if (index < masks.GetCount() && (masks[index] & bit)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"PID %s is supported!\n", pid->GetUniqueId().c_str());
            pid->AddValidEcu(0);
        }
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceSuperchips::ReadVehicleInformation(VehicleModuleInfo *out)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        RebootDongle(500);
        PString vin;
        if (ReadVehicleInformation(&vin, 2000)) {
            if (out) {
                out->AddEcu(0, PString(u"Vivid Linq"), ObdiiProtocol::OBDII_ISO15765_11BIT_500);
                out->AddEcuData(0, kObdiiModuleDataVin, PString(u"VIN"), vin);
            }
            return kStatusSuccess;
        }
    }
    return MapLastErrorMessageEnumToStatusCode();
}

ObdiiStatus ObdiiInterfaceSuperchips::ReadVehicleDtcs(ObdiiDtcList *out)
{
    PArrayString codes;
    if (!ReadVehicleDtcs(&codes, 5000))
        return MapLastErrorMessageEnumToStatusCode();
    for (uint32_t i = 0; out && i < codes.GetCount(); ++i)
        out->Add(ObdiiDtc(*codes.GetAt(i), 0, 0));
    return kStatusSuccess;
}
