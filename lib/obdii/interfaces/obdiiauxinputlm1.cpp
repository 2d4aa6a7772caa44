/*
 * Decodes the word packets of an Innovate LM-1 or LC-1 into lambda, air/fuel ratio, battery and
 * aux voltages. Serial bytes pass from ReadAndParse through AddBytes into m_buffer; once a whole
 * packet is there, ParseBuffer consumes the complete packets and keeps the last one, and
 * DecodeLastPacket copies its bit fields into members. PollObdiiDevice feeds the same two steps
 * with a packet taken from the vehicle interface. The getters scale the raw fields on request, so
 * they show the last decoded packet however old it is.
 */
#include "obdii/interfaces/obdiiauxinputlm1.h"

#include <atomic>

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

std::atomic<ObdiiMtsPacketSource> g_mtsPacketSource{nullptr};

constexpr uint32_t kLineBaud = 19200;
constexpr uint32_t kReadChunk = 50;
constexpr uint32_t kQuietMs = 10;
constexpr uint32_t kMtsPollTimeoutMs = 500;
constexpr uint32_t kLm1PacketBytes = 16;
constexpr uint32_t kLm1BlockWords = 8;
constexpr uint32_t kLc1BlockWords = 2;
constexpr double kFiveOver1023 = 0.004887585532746823;

bool IsHeaderWord(uint16_t word)
{
    return (word & 0x8000) != 0;
}

bool IsProtocol2Header(uint16_t word)
{
    // All three bits must be set; a header word lacking one of them starts a fixed 16-byte packet.
    return (word & 0x2280) == 0x2280;
}

uint32_t Protocol2Length(uint16_t word)
{
    // Bit 7 belongs to the header pattern, so bit 8 carries the 128 of the length: 0xB282 means 2
    // words, 0xB382 means 130.
    return (word & 0x7F) + ((word & 0x0100) ? 128 : 0);
}

// The bits of the word that the mask selects, packed together from the lowest.
uint32_t Masked(uint16_t word, uint16_t mask)
{
    // Closes the gaps of the mask: 0x0113 under 0x017F keeps 0x13 in the low seven bits and moves
    // bit 8 down to bit 7, giving 19 + 128 = 147.
    uint32_t value = 0;
    uint32_t out = 0;
    for (uint32_t bit = 0; bit < 16; ++bit) {
        if ((mask & (1u << bit)) == 0)
            continue;
        if (word & (1u << bit))
            value |= 1u << out;
        ++out;
    }
    return value;
}

uint16_t WordAt(const std::vector<uint8_t> &bytes, size_t index)
{
    // High byte first; the caller must make sure that index + 1 is inside the buffer.
    return static_cast<uint16_t>((bytes[index] << 8) | bytes[index + 1]);
}

// Whether the bytes from pos on hold the whole packet of their first header word.
bool HasFullPacketFrom(const std::vector<uint8_t> &bytes, size_t pos)
{
    // Steps by whole words, so pos has to sit on a word boundary. Words before the header are
    // skipped, and the first header decides alone: if its packet is incomplete the answer is
    // false.
    for (size_t i = pos; i + 1 < bytes.size(); i += 2) {
        const uint16_t word = WordAt(bytes, i);
        if (!IsHeaderWord(word))
            continue;
        if (IsProtocol2Header(word))
            return bytes.size() >= i + 2 + 2 * Protocol2Length(word);
        return bytes.size() >= i + kLm1PacketBytes;
    }
    return false;
}

} // namespace

void SetObdiiMtsPacketSource(ObdiiMtsPacketSource source)
{
    g_mtsPacketSource.store(source);
}

ObdiiAuxInputLM1::ObdiiAuxInputLM1(ObdiiInstance *owner, PDataPort *port)
    : ObdiiAuxInput(owner), m_port(port)
{
    SetUpPort(m_port, kLineBaud);
}

ObdiiAuxInputLM1::~ObdiiAuxInputLM1()
{
    delete m_port;
}

ObdiiStatus ObdiiAuxInputLM1::ReadAndParse()
{
    if (!m_port)
        return kStatusSuccess;
    std::vector<uint8_t> bytes;
    const uint32_t count = ReadBurst(m_port, bytes, kReadChunk, kReadChunk, kQuietMs, BurstEnd::AfterQuiet);
    if (count == 0)
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceDriver, u"Read %u bytes of data from the LM-1.\n", count);
    AddBytes(bytes.data(), count);
    return kStatusSuccess;
}

void ObdiiAuxInputLM1::AddBytes(const uint8_t *bytes, uint32_t count)
{
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    if (m_buffer.size() > kMaxBufferBytes) {
        // An even count keeps the word boundaries where they were.
        size_t drop = m_buffer.size() - kMaxBufferBytes;
        // A surplus of 3 bytes drops 4; an odd drop would pair each high byte with the wrong
        // neighbour.
        drop += drop & 1u;
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"LM-1 receive buffer full: dropping the oldest %u bytes.\n",
                        static_cast<uint32_t>(drop));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    if (!HasFullPacket())
        return;
    ObdiiTracePrint(kObdiiTraceDriver, u"Found a full data packet!\n");
    ParseBuffer();
    DecodeLastPacket();
}

bool ObdiiAuxInputLM1::HasFullPacket() const
{
    return HasFullPacketFrom(m_buffer, 0);
}

void ObdiiAuxInputLM1::ParseBuffer()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Processing %u bytes of received data from the LM-1.\n",
                    static_cast<uint32_t>(m_buffer.size()));
    std::vector<uint16_t> words;
    bool found = false;
    bool protocol2 = false;
    uint16_t header = 0;
    size_t pos = 0;
    auto take = [&]() {
        const uint16_t word = WordAt(m_buffer, pos);
        pos += 2;
        return word;
    };
    // Each pass starts only with a complete packet ahead, so stray words taken one at a time are
    // always followed by a header, which clears them. When several packets are waiting, the later
    // one replaces the earlier.
    while (HasFullPacketFrom(m_buffer, pos)) {
        const uint16_t word = take();
        if (!IsHeaderWord(word)) {
            words.push_back(word);
            continue;
        }
        words.clear();
        found = true;
        if (IsProtocol2Header(word)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Found serial protocol 2.\n");
            // The protocol 2 header is kept apart and does not enter words, whereas the header of
            // the other form is itself data word 0.
            header = word;
            protocol2 = true;
            const uint32_t length = Protocol2Length(word);
            ObdiiTracePrint(kObdiiTraceDriver, u"Data word count is %u.\n", length);
            for (uint32_t k = 0; k < length && pos + 1 < m_buffer.size(); ++k)
                words.push_back(take());
        } else {
            protocol2 = false;
            header = 0;
            words.push_back(word);
            for (uint32_t k = 1; k < kLm1BlockWords && pos + 1 < m_buffer.size(); ++k)
                words.push_back(take());
        }
    }
    // An incomplete packet stays at the front and is finished by the next bytes.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(pos));

    // A protocol 2 header with length 0 leaves words empty, and the previous packet then stays
    // with its time and protocol flag.
    if (!words.empty() && found) {
        m_lastPacket = words;
        m_protocol2 = protocol2;
        m_headerWord = header;
        m_packetTime = GetLocalTimeMs();
        if (GetObdiiTraceLevel() >= kObdiiTraceDriver) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Dumping received LM-1 packet (%u words):\n",
                            static_cast<uint32_t>(words.size()));
            for (size_t i = 0; i < words.size(); ++i)
                ObdiiTracePrint(kObdiiTraceDriver, u"Data word %u: 0x%04X\n",
                                static_cast<uint32_t>(i), static_cast<uint32_t>(words[i]));
        }
        return;
    }
    if (words.empty())
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Error: data packet was empty. Using old data packet instead.\n");
    else
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Error: start of packet word not found. This data packet is probably "
                        u"corrupt. Using old data packet instead.\n");
}

void ObdiiAuxInputLM1::DecodeLastPacket()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Parsing last data packet.\n");
    const uint32_t count = static_cast<uint32_t>(m_lastPacket.size());
    if (!m_protocol2) {
        DecodeBlock(0, kLm1BlockWords, true);
        return;
    }
    // Only the first LM-1 block is decoded. It starts at the first word with the top bit set and
    // runs for up to 8 words, ending early where a word with both 0x4200 bits set marks the
    // beginning of an LC-1 block.
    for (uint32_t i = 0; i < count; ++i) {
        if (!(m_lastPacket[i] & 0x8000))
            continue;
        uint32_t n = 1;
        while (n < kLm1BlockWords && i + n < count && (m_lastPacket[i + n] & 0x4200) != 0x4200)
            ++n;
        DecodeBlock(i, n, true);
        break;
    }
    // Decoded after the LM-1 block, so in a packet with both, the function, multiplier and lambda
    // of the first LC-1 block win while the battery and aux values stay those of the LM-1.
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t word = m_lastPacket[i];
        if ((word & 0x8000) == 0 && (word & 0x4200) == 0x4200) {
            DecodeBlock(i, kLc1BlockWords, false);
            break;
        }
    }
}

void ObdiiAuxInputLM1::DecodeBlock(uint32_t start, uint32_t count, bool lm1)
{
    ObdiiTracePrint(kObdiiTraceDriver, lm1 ? u"Parsing last LM-1 data packet.\n"
                                           : u"Parsing last LC-1 data packet.\n");
    for (uint32_t k = 0; k < count; ++k) {
        const size_t index = static_cast<size_t>(start) + k;
        // A block cut short leaves the remaining fields at their earlier values.
        if (index >= m_lastPacket.size())
            break;
        const uint16_t word = m_lastPacket[index];
        switch (k) {
        case 0:
            // In an LC-1 block bit 14 is part of the start marker, not a recording flag.
            if (lm1)
                m_recording = Masked(word, 0x4000) != 0;
            m_function = Masked(word, 0x3C00);
            m_afrMultiplier = Masked(word, 0x017F);
            break;
        case 1:
            m_lambdaWord = Masked(word, 0x3F7F);
            break;
        case 2:
            if (lm1) {
                m_batteryDivider = Masked(word, 0x3800);
                m_batteryWord = Masked(word, 0x077F);
            }
            break;
        default:
            // Words 3 to 7 fill aux slots 0 to 4, so count must not exceed 8.
            if (lm1)
                m_aux[k - 3] = Masked(word, 0x077F);
            break;
        }
    }
    if (GetObdiiTraceLevel() >= kObdiiTraceDriver)
        DumpDecoded(lm1);
}

void ObdiiAuxInputLM1::DumpDecoded(bool lm1) const
{
    auto hex = [](double v) { return static_cast<uint32_t>(v); };
    if (lm1) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Dumping parsed LM-1 packet:\n");
        ObdiiTracePrint(kObdiiTraceDriver, u"Recording to flash: %s\n",
                        m_recording ? u"true" : u"false");
    } else {
        ObdiiTracePrint(kObdiiTraceDriver, u"Dumping parsed LC-1 packet:\n");
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Func/Status: 0x%04X\n", hex(m_function));
    ObdiiTracePrint(kObdiiTraceDriver, u"AFR Multiplier: 0x%04X\n", hex(m_afrMultiplier));
    ObdiiTracePrint(kObdiiTraceDriver, u"Lambda: 0x%04X\n", hex(m_lambdaWord));
    if (!lm1)
        return;
    ObdiiTracePrint(kObdiiTraceDriver, u"Battery Divider: 0x%04X\n", hex(m_batteryDivider));
    ObdiiTracePrint(kObdiiTraceDriver, u"Battery Voltage: 0x%04X\n", hex(m_batteryWord));
    for (uint32_t i = 0; i < 5; ++i)
        ObdiiTracePrint(kObdiiTraceDriver, u"AUX%u: 0x%04X\n", i + 1, hex(m_aux[i]));
}

void ObdiiAuxInputLM1::PollObdiiDevice()
{
    if (!m_readThroughObdii)
        return;
    ObdiiInstance *owner = GetInstance();
    ObdiiInterface *interface = owner ? owner->GetInterface() : nullptr;
    ObdiiMtsPacketSource source = g_mtsPacketSource.load();
    if (!interface || !source || interface->GetInterfaceType() != kObdiiInterfaceTypeInnovate)
        return;
    uint32_t counter = 0;
    std::vector<uint8_t> bytes;
    if (source(interface, counter, bytes, kMtsPollTimeoutMs) != kStatusSuccess)
        return;
    // A counter of 0 or the one seen last means nothing new has come, so the same packet is not
    // stamped with a fresh time.
    if (counter == 0 || counter == m_lastMtsCounter)
        return;
    m_lastMtsCounter = counter;
    ObdiiTracePrint(kObdiiTraceDriver, u"Read %u bytes of MTS data from the OBD-II device.\n",
                    static_cast<uint32_t>(bytes.size()));
    // The packet stands alone: nothing of the serial buffer belongs to it.
    std::vector<uint8_t> saved;
    // The swap sets a half-received serial packet aside; the swap at the end restores it and
    // discards what the polled packet left over.
    saved.swap(m_buffer);
    m_buffer = bytes;
    if (HasFullPacket()) {
        ParseBuffer();
        DecodeLastPacket();
    }
    m_buffer.swap(saved);
}

ObdiiStatus ObdiiAuxInputLM1::LoggingStart()
{
    if (m_port)
        m_port->Flush();
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInputLM1::LoggingPause()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputLM1::LoggingResume()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputLM1::LoggingStop()
{
    return LoggingStart();
}

double ObdiiAuxInputLM1::GetLambda() const
{
    switch (static_cast<uint32_t>(m_function)) {
    case 0:
        // Raw 500 gives 0.5 + 0.5 = 1.0; the 13-bit field reaches 8.691.
        return m_lambdaWord * 0.001 + 0.5;
    case 1:
    case 4:
    case 7:
        return m_lambdaWord * 0.1;
    case 2:
    case 3:
        return 0.0;
    case 5:
    case 6:
        return m_lambdaWord;
    default:
        // The function field has four bits, so codes 8 to 15 end here.
        return -1.0;
    }
}

double ObdiiAuxInputLM1::GetAfr() const
{
    if (m_function != 0)
        return 0.0;
    // A raw lambda of 500 and a multiplier of 147 give 1.0 * 14.7 = 14.7.
    return GetLambda() * (m_afrMultiplier * 0.1);
}

double ObdiiAuxInputLM1::GetBatteryVoltage() const
{
    // The constant is 5/1023: a raw 491 with divider 5 gives about 12.0.
    return m_batteryWord * m_batteryDivider * kFiveOver1023;
}

double ObdiiAuxInputLM1::GetAuxVoltage(uint32_t index) const
{
    // Indexes count from 1; a raw 1023 reads as 5.0.
    if (index < 1 || index > 5)
        return 0.0;
    return m_aux[index - 1] * kFiveOver1023;
}
