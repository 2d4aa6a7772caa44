/*
 * Turns the byte stream of PLX sensor modules into the readings of the newest valid frame.
 * ReadAndParse fetches bytes from its own port or, in iMFD mode, from the vehicle interface's
 * port; AddBytes sends them to the download preamble or the buffer, ProcessBuffer cuts out frames,
 * and HandleFrame decodes them into three parallel vectors that the lookups search. Through the
 * vehicle interface, nothing is read until SwitchToImfdMode has switched the adapter, and one
 * frame or a silent interval switches it back. An import goes through ImportOpen, ImportRead until
 * ImportIsDone, then ImportClose, and logs frames as they are decoded.
 */
#include "obdii/interfaces/obdiiauxinputplx.h"

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipidplx.h"

namespace {

constexpr uint32_t kLineBaud = 19200;
constexpr uint32_t kFastDownloadBaud = 150000;
constexpr uint32_t kRecordBytes = 5;
// One start byte, one record and one stop byte: 1 + 5 + 1 = 7.
constexpr uint32_t kMinFrameBytes = 7;
// Record bytes carry their payload in the low 6 bits, which leaves bits 7 and 6 free to mark the
// start and the stop of a frame.
constexpr uint8_t kStartBit = 0x80;
constexpr uint8_t kStopBit = 0x40;
// Has the start and the stop bit set as well, so ProcessBuffer has to test for it before it looks
// for a frame.
constexpr uint8_t kEndOfDownload = 0xFF;
constexpr uint32_t kImportFrameSpacingMs = 100;
constexpr uint32_t kImportFramePriority = 1;

} // namespace

ObdiiAuxInputPLX::ObdiiAuxInputPLX(ObdiiInstance *owner, PDataPort *port)
    : ObdiiAuxInput(owner), m_port(port)
{
    SetUpPort(m_port, kLineBaud);
}

ObdiiAuxInputPLX::ObdiiAuxInputPLX(ObdiiInstance *owner)
    : ObdiiAuxInput(owner), m_readThroughInterface(true)
{
}

ObdiiAuxInputPLX::~ObdiiAuxInputPLX()
{
    // Null when reading through the vehicle interface, whose port is only borrowed for each read
    // and must not be deleted here.
    delete m_port;
}

// Gives null without an owner, without an interface or for another interface type; both mode
// switches then do nothing and leave their state unchanged.
ObdiiInterfaceElm32x *ObdiiAuxInputPLX::GetElmInterface() const
{
    ObdiiInstance *owner = GetInstance();
    ObdiiInterface *interface = owner ? owner->GetInterface() : nullptr;
    if (!interface || interface->GetInterfaceType() != kObdiiInterfaceTypeElm32x)
        return nullptr;
    return dynamic_cast<ObdiiInterfaceElm32x *>(interface);
}

ObdiiStatus ObdiiAuxInputPLX::ReadAndParse()
{
    PDataPort *source = m_port;
    if (m_readThroughInterface) {
        ObdiiInstance *owner = GetInstance();
        ObdiiInterface *interface = owner ? owner->GetInterface() : nullptr;
        if (!interface || !interface->GetDataPort())
            return kStatusNotInitialized;
        // Outside iMFD mode the bytes on this port are not PLX data, so they are left unread for
        // the vehicle interface.
        if (!m_imfdMode)
            return kStatusSuccess;
        source = interface->GetDataPort();
    }
    if (!source)
        return kStatusSuccess;
    std::vector<uint8_t> bytes(kReadBytes);
    uint32_t count = 0;
    if (source->ReadBytes(bytes.data(), kReadBytes, count, 0) && count > 0) {
        AddBytes(bytes.data(), count);
        return kStatusSuccess;
    }
    // No data came in this call. Once 200 ms have passed since the switch, the adapter goes back
    // to OBD mode, so a silent sensor chain can't hold up the vehicle interface.
    if (m_readThroughInterface && m_imfdMode &&
        GetMonotonicTimeMs() - m_lastSwitchMs >= kModeSwitchIntervalMs)
        SwitchToObdMode();
    return kStatusSuccess;
}

void ObdiiAuxInputPLX::AddBytes(const uint8_t *bytes, uint32_t count)
{
    m_byteTotal += count;
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Read %u bytes of data from the PLX device (%u bytes total since data "
                    u"logging started).\n",
                    count, m_byteTotal);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        // Tested for each byte, because the preamble may end in the middle of a read and the bytes
        // after it already belong to frames.
        if (m_importing && ExpectingPreamble()) {
            TakePreambleByte(byte);
            continue;
        }
        if (byte & kStartBit) {
            ObdiiTracePrint(kObdiiTraceDriver, u"PLX start bit found, processing existing data "
                                               u"(before adding new data)...\n");
            // A start byte ends whatever came before it: complete frames are handled first, then
            // an unfinished rest is dropped so that it can't run into the new frame.
            ProcessBuffer();
            m_buffer.clear();
        }
        AppendToBuffer(byte);
    }
    // Handles a frame whose stop byte was in this read, without waiting for the next start byte.
    // An unfinished frame stays buffered for the next call.
    ProcessBuffer();
}

void ObdiiAuxInputPLX::AppendToBuffer(uint8_t byte)
{
    if (m_buffer.size() >= kMaxBufferBytes) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"PLX: receive buffer full, dropping the oldest byte 0x%02x.\n",
                        static_cast<uint32_t>(m_buffer.front()));
        // If the dropped byte is the start byte, the bytes left behind it have no start bit, and
        // ProcessBuffer later throws them out.
        m_buffer.erase(m_buffer.begin());
    }
    m_buffer.push_back(byte);
}

bool ObdiiAuxInputPLX::ExpectingPreamble() const
{
    return m_expectAa1 || m_expect551 || m_expectAa2 || m_expect552 || m_expectFf ||
           m_expectCount;
}

// Takes one byte for the first step still pending. A wrong byte is dropped and the step stays
// pending; steps already met are not undone. For example, 00 AA 55 AA 55 FF 03 drops 00, meets the
// five markers and takes 03 as the count.
void ObdiiAuxInputPLX::TakePreambleByte(uint8_t byte)
{
    struct Step
    {
        bool *pending;
        uint8_t expected;
        const char16_t *trace;
    };
    const Step steps[] = {
        {&m_expectAa1, 0xAA, u"PLX (Fast Download [0xAA 1]): Throwing out byte 0x%02x.\n"},
        {&m_expect551, 0x55, u"PLX (Fast Download [0x55 2]): Throwing out byte 0x%02x.\n"},
        {&m_expectAa2, 0xAA, u"PLX (Fast Download [0xAA 3]): Throwing out byte 0x%02x.\n"},
        {&m_expect552, 0x55, u"PLX (Fast Download [0x55 4]): Throwing out byte 0x%02x.\n"},
    };
    for (const Step &step : steps) {
        if (!*step.pending)
            continue;
        if (byte == step.expected)
            *step.pending = false;
        else
            ObdiiTracePrint(kObdiiTraceDriver, step.trace, static_cast<uint32_t>(byte));
        return;
    }
    if (m_expectFf) {
        if (byte == 0xFF)
            m_expectFf = false;
        else
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"PLX (Fast Download): Throwing out byte 0x%02x.\n",
                            static_cast<uint32_t>(byte));
        // Preamble bytes bypass the buffer, so this removes only what was left from before the
        // download.
        m_buffer.clear();
        return;
    }
    m_sensorCount = byte;
    ObdiiTracePrint(kObdiiTraceDriver, u"PLX (Fast Download): sensor count is 0x%02x.\n",
                    static_cast<uint32_t>(byte));
    m_expectCount = false;
}

void ObdiiAuxInputPLX::ProcessBuffer()
{
    for (;;) {
        // The end mark counts only at the front of the buffer, where a frame would start, and only
        // once the preamble is complete.
        if (m_importing && !ExpectingPreamble() && !m_importDone && !m_buffer.empty() &&
            m_buffer.front() == kEndOfDownload) {
            m_importDone = true;
            return;
        }
        // Moves to the next start byte, so that reading recovers after noise or after joining the
        // stream in the middle of a frame.
        size_t skip = 0;
        while (skip < m_buffer.size() && !(m_buffer[skip] & kStartBit)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"PLX: Throwing out byte 0x%02x.\n",
                            static_cast<uint32_t>(m_buffer[skip]));
            ++skip;
        }
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(skip));
        if (m_buffer.empty())
            return;
        size_t stop = 0;
        while (stop < m_buffer.size() && !(m_buffer[stop] & kStopBit))
            ++stop;
        // No stop byte yet: the frame stays in the buffer until more bytes arrive.
        if (stop == m_buffer.size())
            return;
        std::vector<uint8_t> frame(m_buffer.begin(),
                                   m_buffer.begin() + static_cast<std::ptrdiff_t>(stop + 1));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(stop + 1));
        HandleFrame(frame);
        // One frame is enough for each stay in iMFD mode, even an invalid one; the adapter is then
        // given back to the vehicle interface.
        if (m_readThroughInterface && m_imfdMode)
            SwitchToObdMode();
    }
}

void ObdiiAuxInputPLX::HandleFrame(const std::vector<uint8_t> &frame)
{
    const uint32_t length = static_cast<uint32_t>(frame.size());
    ObdiiTracePrint(kObdiiTraceDriver, u"Processing %u byte data frame from the PLX device.\n",
                    length);
    // The length without start and stop byte must be a whole number of records: 12 passes with
    // two, 13 fails. A rejected frame leaves the previous readings and their time in place.
    if (length < kMinFrameBytes || (length - 2) % kRecordBytes != 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Invalid PLX data frame!\n");
        return;
    }
    m_frameTime = GetLocalTimeMs();
    m_addresses.clear();
    m_instances.clear();
    m_data.clear();
    // Begins after the start byte and ends before the stop byte. With a length of 12, r is 1 and
    // 6; 11 fails since 11 + 5 is not below 12.
    for (uint32_t r = 1; r + kRecordBytes < length; r += kRecordBytes) {
        // Joins two 6-bit halves, high half first: bytes 0x01 and 0x02 give 1 * 64 + 2 = 66. The
        // data word is built the same way, so it ranges from 0 to 4095.
        const uint16_t address = static_cast<uint16_t>(((frame[r] & 0x3F) << 6) |
                                                       (frame[r + 1] & 0x3F));
        const uint8_t instance = frame[r + 2] & 0x3F;
        const uint16_t data = static_cast<uint16_t>(((frame[r + 3] & 0x3F) << 6) |
                                                    (frame[r + 4] & 0x3F));
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Found sensor data - ADDR: 0x%02x INST: 0x%02x DATA: 0x%02x\n",
                        static_cast<uint32_t>(address), static_cast<uint32_t>(instance),
                        static_cast<uint32_t>(data));
        m_addresses.push_back(address);
        m_instances.push_back(instance);
        m_data.push_back(data);
    }
    if (!m_importing)
        return;
    // Logged before the count goes up, so GetDataTime gives 0 ms for the first imported frame and
    // 200 ms for the third.
    LogImportedFrame();
    ++m_importedFrames;
}

void ObdiiAuxInputPLX::LogImportedFrame()
{
    ObdiiInstance *owner = GetInstance();
    if (!owner)
        return;
    const ObdiiCallbacks *callbacks = owner->GetCallbacks();
    uint32_t priority = kImportFramePriority;
    callbacks->Logging(kObdiiLoggingFrameStart, &priority);
    // Walks the sensor map rather than the frame, so values are logged in map order and sensors
    // without a map row are left out.
    for (uint32_t i = 0; i < ObdiiPidPLX::GetSensorMapCount(); ++i) {
        const ObdiiPlxSensorRow &row = ObdiiPidPLX::GetSensorMapRow(i);
        if (!HasSensor(row.address, row.instance))
            continue;
        ObdiiPidPLX pid(owner, row.subType, true);
        if (pid.DefaultScaleValue() != kStatusSuccess)
            continue;
        ObdiiPidValue value = pid.GetValue();
        callbacks->Logging(kObdiiLoggingPidValue, &value);
    }
    callbacks->Logging(kObdiiLoggingFrameEnd, &priority);
}

// Gives 0 for a sensor that is not in the newest frame, which looks the same as a reading of 0;
// HasSensor tells them apart. If a frame repeats a sensor, the first record counts.
uint16_t ObdiiAuxInputPLX::GetSensorValue(uint32_t address, uint32_t instance) const
{
    for (size_t i = 0; i < m_addresses.size(); ++i) {
        if (m_addresses[i] == address && m_instances[i] == instance)
            return m_data[i];
    }
    return 0;
}

bool ObdiiAuxInputPLX::HasSensor(uint32_t address, uint32_t instance) const
{
    for (size_t i = 0; i < m_addresses.size(); ++i) {
        if (m_addresses[i] == address && m_instances[i] == instance)
            return true;
    }
    return false;
}

// During an import the time comes from the frame count, since a download arrives much faster than
// it was recorded.
uint32_t ObdiiAuxInputPLX::GetDataTime() const
{
    if (m_importing)
        return m_importedFrames * kImportFrameSpacingMs;
    return GetDataTimeOf(m_frameTime);
}

void ObdiiAuxInputPLX::SwitchToImfdMode()
{
    if (!m_readThroughInterface)
        return;
    ObdiiInterfaceElm32x *elm = GetElmInterface();
    if (!elm)
        return;
    const int64_t now = GetMonotonicTimeMs();
    // Keeps at least 200 ms between the last switch in either direction and a new entry into iMFD
    // mode, leaving the vehicle interface time to work. m_switched lets the first switch through
    // at once.
    if (m_switched && now - m_lastSwitchMs < kModeSwitchIntervalMs)
        return;
    elm->SwitchToImfdMode();
    m_imfdMode = true;
    m_lastSwitchMs = now;
    m_switched = true;
}

void ObdiiAuxInputPLX::SwitchToObdMode()
{
    if (!m_readThroughInterface || !m_imfdMode)
        return;
    ObdiiInterfaceElm32x *elm = GetElmInterface();
    if (!elm)
        return;
    elm->SwitchToObdMode();
    m_imfdMode = false;
    m_lastSwitchMs = GetMonotonicTimeMs();
    m_switched = true;
}

ObdiiStatus ObdiiAuxInputPLX::LoggingStart()
{
    if (m_port)
        m_port->Flush();
    m_byteTotal = 0;
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInputPLX::LoggingStop()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputPLX::LoggingPause()
{
    if (m_port)
        m_port->Flush();
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInputPLX::LoggingResume()
{
    return LoggingPause();
}

ObdiiStatus ObdiiAuxInputPLX::ImportOpen(void *statusScope)
{
    ObdiiInstance *owner = GetInstance();
    // A progress result of 0 means the user cancelled. The import is marked done so that a caller
    // polling ImportIsDone stops.
    if (owner && owner->GetCallbacks()->ProgressValue(-1, statusScope) == 0) {
        m_importDone = true;
        return kStatusCancelled;
    }
    // The line is set to the download speed before LoggingStart flushes the port. Ports of other
    // types have no line settings to change.
    if (m_port && m_port->GetType() == PDataPort::TypeRs232)
        ConfigureSerialLine(m_port, kFastDownloadBaud, PDataPortRs232::ParityEven);
    const ObdiiStatus status = LoggingStart();
    if (status != kStatusSuccess)
        return status;
    m_importing = true;
    // All six steps are armed together; TakePreambleByte clears them in order.
    m_expectAa1 = m_expect551 = m_expectAa2 = m_expect552 = m_expectFf = m_expectCount = true;
    m_sensorCount = 0;
    m_importDone = false;
    m_importedFrames = 0;
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInputPLX::ImportRead(void *statusScope)
{
    ObdiiInstance *owner = GetInstance();
    if (owner && owner->GetCallbacks()->ProgressValue(-1, statusScope) == 0) {
        m_importDone = true;
        return kStatusCancelled;
    }
    return ReadAndParse();
}

ObdiiStatus ObdiiAuxInputPLX::ImportClose()
{
    m_importDone = true;
    m_importing = false;
    // Clears what is left of an unfinished preamble, so that a later import starts from a known
    // state.
    m_expectAa1 = m_expect551 = m_expectAa2 = m_expect552 = m_expectFf = m_expectCount = false;
    m_sensorCount = 0;
    m_importedFrames = 0;
    return LoggingStop();
}
