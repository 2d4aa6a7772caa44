#include "obdii/pids/obdiipidj2534input.h"

#include <atomic>

#include "base/core/pclock.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace {

std::atomic<ObdiiJ2534InputIoctl> g_ioctl{nullptr};

constexpr uint32_t kTempDaqIoctlBase = 0x1000F;
constexpr uint32_t kEePodIoctlBase = 0xFFFF;
constexpr uint32_t kTempDaqChannels = 6;
constexpr uint32_t kEePodChannels = 4;
constexpr uint32_t kTempDaqZeroCount = 6125;
constexpr double kMillivoltsPerCount = 0.002538715410002539;
constexpr double kOutOfRange = -9999.9;

// NIST ITS-90 type K inverse coefficients d0..d9, by range.
constexpr double kTypeKNegative[] = {0.0,          2.5173462e+01,  -1.1662878e+00, -1.0833638e+00,
                                     -8.9773540e-01, -3.7342377e-01, -8.6632643e-02, -1.0450598e-02,
                                     -5.1920577e-04, 0.0};
constexpr double kTypeKLow[] = {0.0,          2.508355e+01,  7.860106e-02, -2.503131e-01,
                                8.315270e-02, -1.228034e-02, 9.804036e-04, -4.413030e-05,
                                1.057734e-06, -1.052755e-08};
constexpr double kTypeKHigh[] = {-1.318058e+02, 4.830222e+01,  -1.646031e+00, 5.464731e-02,
                                 -9.650715e-04, 8.802193e-06,  -3.110810e-08, 0.0,
                                 0.0,           0.0};

double Polynomial(const double (&d)[10], double x)
{
    double sum = 0.0;
    for (int i = 9; i >= 0; --i)
        sum = sum * x + d[i];
    return sum;
}

struct KindRow
{
    const char16_t *uniqueId;
    const char16_t *name;
    const char16_t *source;
    const char16_t *category;
    uint32_t precision;
    const char16_t *englishUnits;
    const char16_t *metricUnits;
};

const KindRow kKinds[] = {
    {u"AUX.TEMPDAQ.CH%d_V", u"TempDAQ Channel %d Voltage", u"Drew Technologies", u"Temperature", 3,
     u"V", u"V"},
    {u"AUX.TEMPDAQ.CH%d_TEMP", u"TempDAQ Channel %d Temperature", u"Drew Technologies",
     u"Temperature", 1, u"%sF", u"%sC"},
    {u"AUX.EEPOD.CH%d_V", u"Channel %d Voltage", u"EEPod", u"Voltage", 3, u"V", u"V"},
};

} // namespace

void SetObdiiJ2534InputIoctl(ObdiiJ2534InputIoctl ioctl)
{
    g_ioctl.store(ioctl);
}

ObdiiPidJ2534Input::ObdiiPidJ2534Input(ObdiiInstance *owner, uint32_t channel,
                                       uint32_t inputKind)
    : ObdiiPidAux(owner, kObdiiPidTypeAuxJ2534Input, 0, channel), m_channel(channel),
      m_inputKind(inputKind)
{
    if (inputKind < 1 || inputKind > 3) {
        ApplyRow(u"", nullptr);
        return;
    }
    const KindRow &kind = kKinds[inputKind - 1];
    const int number = static_cast<int>(channel);
    const PString id = PString::Format(kind.uniqueId, number);
    const PString name = PString::Format(ObdiiTranslateString(kind.name), number);
    const ObdiiAuxPidRow row = {channel,          id.c_str(),      name.c_str(),
                                kind.category,    kind.precision,  kind.precision,
                                kind.englishUnits, kind.metricUnits};
    ApplyRow(kind.source, &row, false);
}

ObdiiPidJ2534Input::~ObdiiPidJ2534Input() = default;

bool ObdiiPidJ2534Input::IsSupported()
{
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    return interface && interface->GetInterfaceType() == kObdiiInterfaceTypeJ2534;
}

uint32_t ObdiiPidJ2534Input::TempDaqIoctlId(uint32_t channel)
{
    return channel >= 1 && channel <= kTempDaqChannels ? kTempDaqIoctlBase + channel : 0;
}

uint32_t ObdiiPidJ2534Input::EePodIoctlId(uint32_t channel)
{
    return channel >= 1 && channel <= kEePodChannels ? kEePodIoctlBase + channel : 0;
}

bool ObdiiPidJ2534Input::TakeTempDaqReading(const uint32_t (&block)[kTempDaqBlockWords],
                                            uint32_t &reading)
{
    // The count comes from the device: only one that fits the block names a word of it.
    const uint32_t count = block[0];
    if (count < 1 || count > kTempDaqMaxReadings)
        return false;
    reading = block[count + 2];
    return true;
}

double ObdiiPidJ2534Input::TempDaqMillivolts(double reading)
{
    return (reading - kTempDaqZeroCount) * kMillivoltsPerCount;
}

double ObdiiPidJ2534Input::TypeKMillivoltsToCelsius(double mv)
{
    if (mv < -5.891 || mv > 54.886)
        return kOutOfRange;
    if (mv < 0.0)
        return Polynomial(kTypeKNegative, mv);
    if (mv <= 20.644)
        return Polynomial(kTypeKLow, mv);
    return Polynomial(kTypeKHigh, mv);
}

ObdiiStatus ObdiiPidJ2534Input::ReadTempDaq(ObdiiInterface *interface, uint32_t &reading)
{
    ObdiiJ2534InputIoctl ioctl = g_ioctl.load();
    if (!ioctl)
        return kStatusAuxInputDataInvalid;
    uint32_t block[kTempDaqBlockWords] = {};
    block[0] = kTempDaqMaxReadings;
    if (ioctl(interface, true, TempDaqIoctlId(m_channel), block, kTempDaqBlockWords, 3) !=
        kStatusSuccess)
        return kStatusAuxInputDataInvalid;
    if (!TakeTempDaqReading(block, reading)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"TempDAQ reading count %u is out of range.\n",
                        block[0]);
        return kStatusAuxInputDataInvalid;
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidJ2534Input::ReadEePod(ObdiiInterface *interface, uint32_t &reading)
{
    ObdiiJ2534InputIoctl ioctl = g_ioctl.load();
    if (!ioctl)
        return kStatusAuxInputDataInvalid;
    // The driver reads the library's word (32-bit or C unsigned long) into a zeroed slot of its
    // own and hands over its low 32 bits.
    uint32_t low = 0;
    if (ioctl(interface, false, EePodIoctlId(m_channel), &low, 1, 0) != kStatusSuccess)
        return kStatusAuxInputDataInvalid;
    reading = low;
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidJ2534Input::DefaultPreScan(uint32_t)
{
    ObdiiInterface *interface = GetOwner() ? GetOwner()->GetInterface() : nullptr;
    if (!interface)
        return kStatusInterfaceCommFailure;
    if (interface->GetInterfaceType() != kObdiiInterfaceTypeJ2534)
        return kStatusInterfaceNotSupported;
    uint32_t reading = 0;
    ObdiiStatus status = kStatusInvalidPidType;
    if (m_inputKind == kObdiiJ2534InputTempDaqVoltage ||
        m_inputKind == kObdiiJ2534InputTempDaqTemperature)
        status = ReadTempDaq(interface, reading);
    else if (m_inputKind == kObdiiJ2534InputEePodVoltage)
        status = ReadEePod(interface, reading);
    if (status != kStatusSuccess)
        return status;
    m_reading = reading;
    m_readingTime = GetLocalTimeMs();
    return kStatusSuccess;
}

uint32_t ObdiiPidJ2534Input::DataTimeOfReading() const
{
    ObdiiScanMode *scanMode = GetOwner() ? GetOwner()->GetScanMode() : nullptr;
    const uint64_t start = scanMode ? scanMode->GetStartTime() : 0;
    if (start == 0 || m_readingTime <= 0 || static_cast<uint64_t>(m_readingTime) <= start)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(m_readingTime) - start);
}

ObdiiStatus ObdiiPidJ2534Input::DefaultScaleValue()
{
    double english = m_reading;
    double metric = m_reading;
    switch (m_inputKind) {
    case kObdiiJ2534InputTempDaqVoltage:
        break;
    case kObdiiJ2534InputTempDaqTemperature:
        metric = TypeKMillivoltsToCelsius(TempDaqMillivolts(m_reading));
        english = metric * 1.8 + 32;
        break;
    case kObdiiJ2534InputEePodVoltage:
        english = metric = m_reading * 0.001;
        break;
    default:
        return kStatusInvalidPidType;
    }
    StoreValue(english, metric, DataTimeOfReading());
    return kStatusSuccess;
}
