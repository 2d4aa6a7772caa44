#include "obdii/interfaces/obdiiauxinputzeitronix.h"

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kLineBaud = 9600;
constexpr uint32_t kFirstReadBytes = 128;
constexpr uint32_t kTailMs = 25;
constexpr size_t kShortFrame = 14;
constexpr size_t kLongFrame = 17;

uint16_t Word(const std::vector<uint8_t> &b, size_t i)
{
    return static_cast<uint16_t>(b[i] | (b[i + 1] << 8));
}

} // namespace

ObdiiAuxInputZeitronix::ObdiiAuxInputZeitronix(ObdiiInstance *owner, PDataPort *port)
    : ObdiiAuxInput(owner), m_port(port)
{
    SetUpPort(m_port, kLineBaud);
}

ObdiiAuxInputZeitronix::~ObdiiAuxInputZeitronix()
{
    delete m_port;
}

ObdiiStatus ObdiiAuxInputZeitronix::ReadAndParse()
{
    if (!m_port)
        return kStatusSuccess;
    std::vector<uint8_t> bytes;
    // What is waiting, then single bytes until 25 ms after it.
    const uint32_t count =
        ReadBurst(m_port, bytes, kFirstReadBytes, 1, kTailMs, BurstEnd::AfterStart);
    if (count == 0)
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceDriver, u"Read %u bytes of data from the Zeitronix device.\n",
                    count);
    AddBytes(bytes.data(), count);
    return kStatusSuccess;
}

void ObdiiAuxInputZeitronix::AddBytes(const uint8_t *bytes, uint32_t count)
{
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    Parse();
}

void ObdiiAuxInputZeitronix::Parse()
{
    size_t pos = 0;
    while (m_buffer.size() - pos >= kShortFrame) {
        const uint8_t *b = m_buffer.data() + pos;
        if (b[0] != 0x00) {
            pos += 1;
            continue;
        }
        if (b[1] != 0x01) {
            pos += 2;
            continue;
        }
        if (b[2] != 0x02) {
            pos += 3;
            continue;
        }
        const bool isLong = m_buffer.size() - pos >= kLongFrame && b[14] != 0x00 &&
                            b[15] != 0x01 && b[16] != 0x02;
        m_afr = b[3];
        m_egt = Word(m_buffer, pos + 4);
        m_rpm = Word(m_buffer, pos + 6);
        m_map = Word(m_buffer, pos + 8);
        m_tps = b[10];
        m_user1 = b[11];
        if (isLong) {
            m_user2 = Word(m_buffer, pos + 14);
            m_user2Format = b[16];
        }
        m_frameTime = GetLocalTimeMs();
        ++m_frames;
        pos += isLong ? kLongFrame : kShortFrame;
    }
    if (pos > 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Zeitronix: consumed %u buffered bytes.\n",
                        static_cast<uint32_t>(pos));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(pos));
    }
}

ObdiiStatus ObdiiAuxInputZeitronix::LoggingStart()
{
    if (m_port)
        m_port->Flush();
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInputZeitronix::LoggingPause()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputZeitronix::LoggingResume()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputZeitronix::LoggingStop()
{
    return LoggingStart();
}
