#include "obdii/interfaces/obdiiauxinputtechedge.h"

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kLineBaud = 19200;
constexpr uint32_t kReadChunk = 256;
constexpr uint32_t kQuietMs = 10;
constexpr uint32_t kFrame1_5Bytes = 12;
constexpr uint32_t kFrame2_0Bytes = 28;
constexpr double kVoltsPerCount = 5 * 0.0001220703125;

// Sensor-voltage thresholds of the format 1.5 lambda table (results 0.69 to 1.40 by 0.01).
constexpr double kLambdaThresholds[] = {
    1.399, 1.445, 1.495, 1.543, 1.589, 1.634, 1.678, 1.721, 1.762, 1.802, 1.842, 1.88,
    1.918, 1.954, 1.99,  2.025, 2.059, 2.092, 2.125, 2.157, 2.188, 2.218, 2.248, 2.277,
    2.305, 2.333, 2.36,  2.387, 2.413, 2.438, 2.463, 2.487, 2.507, 2.52,  2.533, 2.546,
    2.559, 2.572, 2.584, 2.596, 2.608, 2.62,  2.631, 2.642, 2.653, 2.664, 2.675, 2.686,
    2.696, 2.706, 2.716, 2.726, 2.735, 2.745, 2.754, 2.763, 2.772, 2.781, 2.79,  2.799,
    2.807, 2.815, 2.824, 2.832, 2.84,  2.848, 2.855, 2.863, 2.87,  2.878, 2.885, 2.892,
};
// Thresholds of the air/fuel ratio table (results 10.1 to 20.7 by 0.1).
constexpr double kAfrThresholds[] = {
    1.399, 1.422, 1.457, 1.491, 1.524, 1.556, 1.587, 1.618, 1.648, 1.678, 1.707, 1.735,
    1.763, 1.791, 1.818, 1.844, 1.871, 1.896, 1.922, 1.947, 1.971, 1.995, 2.019, 2.042,
    2.065, 2.088, 2.11,  2.132, 2.154, 2.175, 2.196, 2.217, 2.237, 2.257, 2.277, 2.296,
    2.315, 2.334, 2.353, 2.371, 2.389, 2.406, 2.424, 2.441, 2.458, 2.474, 2.491, 2.504,
    2.514, 2.523, 2.532, 2.541, 2.549, 2.558, 2.567, 2.575, 2.583, 2.592, 2.6,   2.608,
    2.616, 2.624, 2.632, 2.639, 2.647, 2.654, 2.662, 2.669, 2.676, 2.684, 2.691, 2.698,
    2.704, 2.711, 2.718, 2.725, 2.731, 2.738, 2.744, 2.751, 2.757, 2.763, 2.769, 2.775,
    2.781, 2.787, 2.793, 2.799, 2.805, 2.81,  2.816, 2.822, 2.827, 2.833, 2.838, 2.844,
    2.849, 2.854, 2.859, 2.865, 2.87,  2.875, 2.88,  2.885, 2.89,  2.895, 2.899,
};
static_assert(sizeof(kLambdaThresholds) / sizeof(double) == 72, "72 lambda rows");
static_assert(sizeof(kAfrThresholds) / sizeof(double) == 107, "107 air/fuel rows");

// The row index of the highest threshold at or below volts, -1 below the first.
template <size_t N>
int Lookup(const double (&thresholds)[N], double volts)
{
    int row = -1;
    for (size_t i = 0; i < N && thresholds[i] <= volts; ++i)
        row = static_cast<int>(i);
    return row;
}

} // namespace

ObdiiAuxInputTechEdge::ObdiiAuxInputTechEdge(ObdiiInstance *owner, PDataPort *port)
    : ObdiiAuxInput(owner), m_port(port)
{
    SetUpPort(m_port, kLineBaud);
}

ObdiiAuxInputTechEdge::~ObdiiAuxInputTechEdge()
{
    delete m_port;
}

ObdiiStatus ObdiiAuxInputTechEdge::ReadAndParse()
{
    std::vector<uint8_t> bytes;
    const uint32_t count = ReadBurst(m_port, bytes, kReadChunk, kReadChunk, kQuietMs, BurstEnd::AfterQuiet);
    if (count == 0)
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceDriver, u"Read %u bytes of data from the TechEdge.\n", count);
    ParseBytes(bytes.data(), count);
    return kStatusSuccess;
}

bool ObdiiAuxInputTechEdge::IsValidFrame(const uint8_t *bytes, uint32_t left, uint32_t length,
                                         const char16_t *name)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiAuxInputTechEdge::%s()\n", name);
    if (left < length) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiAuxInputTechEdge::%s() frame is too short!\n",
                        name);
        return false;
    }
    if (bytes[0] != 0x5A || bytes[1] != 0xA5) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiAuxInputTechEdge::%s() invalid header bytes!\n", name);
        return false;
    }
    uint8_t sum = 0;
    for (uint32_t i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    if (sum != 0xFF) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiAuxInputTechEdge::%s() invalid checksum!\n",
                        name);
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiAuxInputTechEdge::%s() found valid frame!\n",
                    name);
    return true;
}

void ObdiiAuxInputTechEdge::ParseBytes(const uint8_t *bytes, uint32_t count)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Processing %u bytes of received data from the TechEdge.\n", count);
    uint32_t candidateStart = 0;
    uint32_t candidateType = kFrameNone;
    uint32_t i = 0;
    while (i < count) {
        if (bytes[i] != 0x5A) {
            ++i;
            continue;
        }
        const uint32_t left = count - i;
        if (IsValidFrame(bytes + i, left, kFrame1_5Bytes, u"IsValidFrameType1_5")) {
            candidateStart = i;
            candidateType = kFrame1_5;
            i += kFrame1_5Bytes;
        } else if (IsValidFrame(bytes + i, left, kFrame2_0Bytes, u"IsValidFrameType2_0")) {
            candidateStart = i;
            candidateType = kFrame2_0;
            i += kFrame2_0Bytes;
        } else {
            ++i;
        }
    }
    if (candidateType == kFrameNone) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Error: start of frame byte not found. This data frame is probably "
                        u"corrupt. Using old data frame instead (if any).\n");
        return;
    }
    const uint32_t length = candidateType == kFrame1_5 ? kFrame1_5Bytes : kFrame2_0Bytes;
    m_lastFrame.assign(bytes + candidateStart, bytes + candidateStart + length);
    m_frameType = candidateType;
    m_frameTime = GetLocalTimeMs();
    if (GetObdiiTraceLevel() >= kObdiiTraceDriver) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Dumping received TechEdge frame (%u bytes):\n",
                        length);
        for (uint32_t k = 0; k < length; ++k)
            ObdiiTracePrint(kObdiiTraceDriver, u"Data byte %u: 0x%02X\n", k,
                            static_cast<uint32_t>(m_lastFrame[k]));
    }
}

bool ObdiiAuxInputTechEdge::GetWord(uint32_t index, uint32_t &word) const
{
    word = 0;
    if (index == 0 || index >= m_lastFrame.size())
        return false;
    word = (static_cast<uint32_t>(m_lastFrame[index - 1]) << 8) | m_lastFrame[index];
    return true;
}

double ObdiiAuxInputTechEdge::GetSensorValue() const
{
    uint32_t word = 0;
    if (m_frameType == kFrame1_5)
        return GetWord(4, word) ? word * kVoltsPerCount : 0.0;
    if (m_frameType != kFrame2_0 || !GetWord(6, word))
        return 0.0;
    if (word < 0x9000)
        return word * 0.0001220703125 + 0.5;
    return (static_cast<double>(word) - 36864) * 0.0078125 + 5;
}

double ObdiiAuxInputTechEdge::GetLambda() const
{
    if (m_frameType == kFrame1_5)
        return LookupLambda(GetSensorValue());
    if (m_frameType == kFrame2_0)
        return GetSensorValue();
    return 0.0;
}

double ObdiiAuxInputTechEdge::GetAfr() const
{
    if (m_frameType == kFrame1_5)
        return LookupAfr(GetSensorValue());
    if (m_frameType == kFrame2_0)
        return GetSensorValue() * 14.7;
    return 0.0;
}

double ObdiiAuxInputTechEdge::GetUserVoltage(uint32_t index) const
{
    static const uint32_t k1_5[] = {6, 8};
    static const uint32_t k2_0[] = {10, 12, 14};
    uint32_t position = 0;
    if (m_frameType == kFrame1_5 && index >= 1 && index <= 2)
        position = k1_5[index - 1];
    else if (m_frameType == kFrame2_0 && index >= 1 && index <= 3)
        position = k2_0[index - 1];
    uint32_t word = 0;
    if (position == 0 || !GetWord(position, word))
        return 0.0;
    return (word >> 3) * kVoltsPerCount;
}

double ObdiiAuxInputTechEdge::LookupLambda(double volts)
{
    const int row = Lookup(kLambdaThresholds, volts);
    return row < 0 ? 0.0 : (69 + row) / 100.0;
}

double ObdiiAuxInputTechEdge::LookupAfr(double volts)
{
    const int row = Lookup(kAfrThresholds, volts);
    return row < 0 ? 0.0 : (101 + row) / 10.0;
}

ObdiiStatus ObdiiAuxInputTechEdge::LoggingStart()
{
    if (m_port)
        m_port->Flush();
    return kStatusSuccess;
}

ObdiiStatus ObdiiAuxInputTechEdge::LoggingPause()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputTechEdge::LoggingResume()
{
    return LoggingStart();
}

ObdiiStatus ObdiiAuxInputTechEdge::LoggingStop()
{
    return LoggingStart();
}
