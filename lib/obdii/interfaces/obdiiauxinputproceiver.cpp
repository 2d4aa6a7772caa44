/*
 * Collects sensor readings from a Proceiver device that sends text frames such as
 * "$VER*0*1,RPM*0*3000#". ReadAndParse passes received bytes to AddBytes, Process cuts frames from
 * the buffer, HandleFrame checks the leading version item, and ParseItem and Store turn the other
 * items into records that GetRecord looks up. The buffer keeps partial frames between reads, and
 * there is one record for each pair of sensor code and instance. Over UDP, ReadAndParse must be
 * called regularly, because it also sends the heartbeat.
 */
#include "obdii/interfaces/obdiiauxinputproceiver.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kReadChunk = 256;

// The position in this table is the sensor code, so the order must not change: VER is 0, RPM is 1.
// Names must be upper case, because EqualsNoCase folds only the received text.
const char *const kSensorNames[ObdiiAuxInputProceiver::kSensorCodeCount] = {
    "VER", "RPM", "SPD", "FUE", "IGN", "BST", "TTL", "MAP",
    "EGL", "BDC", "MPS", "AFR", "IAT", "AGR", "MTH",
};

bool EqualsNoCase(const std::string &a, const char *b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (x != b[i])
            return false;
    }
    return true;
}

// Splits off the text before the first occurrence of c (the whole text when there is none).
std::string SplitOff(std::string &text, char c)
{
    const size_t at = text.find(c);
    std::string head = text.substr(0, at);
    text = at == std::string::npos ? std::string() : text.substr(at + 1);
    return head;
}

} // namespace

ObdiiAuxInputProceiver::ObdiiAuxInputProceiver(ObdiiInstance *owner, PDataPort *port)
    : ObdiiAuxInput(owner), m_port(port)
{
    if (m_port)
        m_port->Flush();
}

ObdiiAuxInputProceiver::~ObdiiAuxInputProceiver()
{
    // Has to be sent while the port still exists. IsUdp is also false for a null port, which Send
    // would not survive.
    if (IsUdp())
        Send("$CL#");
    delete m_port;
}

bool ObdiiAuxInputProceiver::IsUdp() const
{
    return m_port && m_port->GetType() == PDataPort::TypeUdp;
}

void ObdiiAuxInputProceiver::Send(const char *message)
{
    m_port->WriteBytes(reinterpret_cast<const uint8_t *>(message),
                       static_cast<uint32_t>(std::strlen(message)));
}

int32_t ObdiiAuxInputProceiver::SensorCodeOf(const std::string &name)
{
    for (uint32_t code = 0; code < kSensorCodeCount; ++code) {
        if (EqualsNoCase(name, kSensorNames[code]))
            return static_cast<int32_t>(code);
    }
    return -1;
}

ObdiiStatus ObdiiAuxInputProceiver::ReadAndParse()
{
    if (!m_port)
        return kStatusSuccess;
    // The first call sends a heartbeat at once, since the timer is not running yet. It goes out
    // before the read, so a device that sends nothing still gets it.
    if (IsUdp() && (!m_heartbeat.IsRunning() || m_heartbeat.GetElapsed() >= kHeartbeatIntervalMs)) {
        Send("$HB#");
        m_heartbeat.Start();
    }
    uint8_t bytes[kReadChunk];
    uint32_t count = 0;
    if (!m_port->ReadBytes(bytes, kReadChunk, count, 0) || count == 0)
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceDriver, u"Read %u bytes of data from the Proceiver device.\n",
                    count);
    AddBytes(bytes, count);
    return kStatusSuccess;
}

void ObdiiAuxInputProceiver::AddBytes(const uint8_t *bytes, uint32_t count)
{
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    Process();
}

void ObdiiAuxInputProceiver::Process()
{
    for (;;) {
        if (m_buffer.empty())
            return;
        // Drops everything before the first '$', or the whole buffer if there is none.
        auto dollar = std::find(m_buffer.begin(), m_buffer.end(), '$');
        m_buffer.erase(m_buffer.begin(), dollar);
        const bool hasDollar = !m_buffer.empty();
        const bool hasHash = std::find(m_buffer.begin(), m_buffer.end(), '#') != m_buffer.end();
        if (!hasDollar || !hasHash) {
            // A frame that never ends would grow the buffer without limit, so it is given up at
            // the size limit. Below that, the bytes wait for the rest.
            if (m_buffer.size() >= kMaxBufferBytes)
                m_buffer.clear();
            return;
        }
        std::string frame;
        bool begun = false;
        bool ended = false;
        size_t pos = 0;
        // Stops at the first '#', leaving later frames for the next turn of the outer loop. A '$'
        // inside a frame starts it again: "$RPM*0$VER*0*1#" gives "$VER*0*1#".
        while (pos < m_buffer.size() && !(begun && ended)) {
            const char c = static_cast<char>(m_buffer[pos++]);
            if (c == '$') {
                // A new start forgets what came before it.
                frame.assign(1, c);
                begun = true;
                ended = false;
                continue;
            }
            if (c == '#')
                ended = true;
            frame.push_back(c);
        }
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(pos));
        if (begun && ended)
            HandleFrame(frame);
    }
}

void ObdiiAuxInputProceiver::HandleFrame(const std::string &frame)
{
    std::string text;
    for (char c : frame) {
        if (c != '$' && c != '#')
            text.push_back(c);
    }
    ObdiiProceiverRecord record;
    // The first item must be VER with instance 0 and value 1, otherwise the whole frame is
    // ignored. ParseItem removes it from the text, so the loop below starts at the second item.
    if (!ParseItem(text, record) || record.sensorCode != 0 || record.instance != 0 ||
        record.value != 1.0)
        return;
    // Ends at the end of the text or at the first item that can't be parsed; items stored before
    // that one stay.
    while (ParseItem(text, record))
        Store(record);
}

bool ObdiiAuxInputProceiver::ParseItem(std::string &text, ObdiiProceiverRecord &record) const
{
    if (text.empty())
        return false;
    // For "RPM*0*3000,SPD*0*50", item becomes "RPM*0*3000" and text keeps "SPD*0*50". The item is
    // then split at '*' into name, instance and value.
    std::string item = SplitOff(text, ',');
    const std::string name = SplitOff(item, '*');
    const std::string instance = SplitOff(item, '*');
    const std::string value = SplitOff(item, '*');
    if (name.empty() || instance.empty() || value.empty())
        return false;
    const int32_t code = SensorCodeOf(name);
    if (code < 0)
        return false;
    record.sensorCode = static_cast<uint32_t>(code);
    // from_chars leaves its target unchanged when it finds no number, so the 0 set beforehand is
    // the result for unreadable text.
    record.instance = 0;
    std::from_chars(instance.data(), instance.data() + instance.size(), record.instance);
    record.value = 0.0;
    std::from_chars(value.data(), value.data() + value.size(), record.value);
    record.time = GetLocalTimeMs();
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Got sensor data item from Proceiver! Sensor = %s SensorInstance = %u "
                    u"SensorData = %g\n",
                    WidenBytes(name).c_str(), record.instance, record.value);
    return true;
}

// Replaces the record of the same sensor and instance. New records go to the end, so the front one
// has gone longest without an update and is dropped when the list is full.
void ObdiiAuxInputProceiver::Store(const ObdiiProceiverRecord &record)
{
    auto same = [&](const ObdiiProceiverRecord &r) {
        return r.sensorCode == record.sensorCode && r.instance == record.instance;
    };
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(), same), m_records.end());
    if (m_records.size() >= kMaxRecords)
        m_records.erase(m_records.begin());
    m_records.push_back(record);
}

// Leaves out untouched when nothing matches. Records don't expire, so the caller has to judge
// their age by the time field.
bool ObdiiAuxInputProceiver::GetRecord(uint32_t sensorCode, uint32_t instance,
                                       ObdiiProceiverRecord &out) const
{
    for (const ObdiiProceiverRecord &r : m_records) {
        if (r.sensorCode == sensorCode && r.instance == instance) {
            out = r;
            return true;
        }
    }
    return false;
}

// Flushes only the port: stored records and a partly received frame in the buffer are kept.
ObdiiStatus ObdiiAuxInputProceiver::LoggingStart()
{
    if (m_port)
        m_port->Flush();
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInputProceiver::LoggingPause()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputProceiver::LoggingResume()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputProceiver::LoggingStop()
{
    return LoggingStart();
}
