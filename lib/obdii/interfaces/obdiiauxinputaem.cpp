/*
 * Turns the text stream of the AEM controller into the latest air/fuel ratio or lambda.
 * ReadAndParse takes one burst from the port and ParseBytes cuts it at line feeds, carrying an
 * unfinished line over in m_pending; HandleLine then checks a finished line and stores its number.
 * The four logging hooks flush the port and drop the carried text, so a reading does not join
 * bytes from both sides of a flush.
 */
#include "obdii/interfaces/obdiiauxinputaem.h"

#include <charconv>
#include <vector>

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kLineBaud = 9600;
constexpr uint32_t kReadChunk = 16;
constexpr uint32_t kQuietMs = 10;
constexpr double kAfrFloor = 5.0;

} // namespace

ObdiiAuxInputAEM::ObdiiAuxInputAEM(ObdiiInstance *owner, PDataPort *port)
    : ObdiiAuxInput(owner), m_port(port)
{
    SetUpPort(m_port, kLineBaud);
}

ObdiiAuxInputAEM::~ObdiiAuxInputAEM()
{
    // The input owns the port it was given.
    delete m_port;
}

ObdiiStatus ObdiiAuxInputAEM::ReadAndParse()
{
    std::vector<uint8_t> bytes;
    const uint32_t count = ReadBurst(m_port, bytes, kReadChunk, kReadChunk, kQuietMs, BurstEnd::AfterQuiet);
    if (count == 0)
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceDriver, u"Read %u bytes of data from the AEM UEGO controller.\n",
                    count);
    ParseBytes(bytes.data(), count);
    return kStatusSuccess;
}

void ObdiiAuxInputAEM::ParseBytes(const uint8_t *bytes, uint32_t count)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Processing %u bytes of received data from the AEM UEGO controller.\n",
                    count);
    for (uint32_t i = 0; i < count; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\n') {
            if (!m_discarding)
                HandleLine(std::move(m_pending));
            // The string may have been moved from, so its content is unspecified until cleared.
            m_pending.clear();
            m_discarding = false;
            continue;
        }
        if (m_discarding)
            continue;
        // 64 bytes without a line feed still fit; the next one drops the line, and m_discarding
        // swallows the rest up to the line feed so that the tail is not taken for a number.
        if (m_pending.size() >= kMaxLineBytes) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"AEM line longer than %u bytes: dropped.\n", kMaxLineBytes);
            m_pending.clear();
            m_discarding = true;
            continue;
        }
        m_pending.push_back(c);
    }
}

void ObdiiAuxInputAEM::HandleLine(std::string line)
{
    std::string text;
    for (char c : line) {
        if (c != '\n' && c != '\r')
            text.push_back(c);
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Processing line: %s.\n", WidenBytes(text).c_str());
    for (char c : text) {
        if (c != '.' && (c < '0' || c > '9')) {
            const char16_t shown[2] = {static_cast<char16_t>(static_cast<uint8_t>(c)), 0};
            ObdiiTracePrint(kObdiiTraceDriver, u"Aborting!!! Found invalid character: %s.\n",
                            shown);
            return;
        }
    }
    // Stamped only after the character check, so a rejected line leaves the previous time and
    // values.
    m_lineTime = GetLocalTimeMs();
    double number = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    // "14.7" is stored as a ratio and "1.02" as lambda; the other value keeps its older reading.
    if (number >= kAfrFloor)
        m_afr = number;
    else
        m_lambda = number;
}

ObdiiStatus ObdiiAuxInputAEM::LoggingStart()
{
    // The flushed bytes may have been the rest of the unfinished line.
    m_pending.clear();
    m_discarding = false;
    if (m_port)
        m_port->Flush();
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInputAEM::LoggingPause()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputAEM::LoggingResume()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputAEM::LoggingStop()
{
    return LoggingStart();
}
