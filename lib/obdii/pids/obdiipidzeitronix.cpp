/*
 * Turns the raw bytes and words of a Zeitronix input into scaled English and metric values. The
 * sub-type picks both the description, set at construction, and the formula in Convert, which
 * ComputeValue calls with the current input. Sub-types 11 to 20 are engine speed for 1 to 10
 * cylinders and are described in code instead of the table.
 */
#include "obdii/pids/obdiipidzeitronix.h"

#include <cmath>

#include "obdii/interfaces/obdiiauxinputzeitronix.h"
#include "obdii/obdiitrace.h"

namespace {

const ObdiiAuxPidRow kRows[] = {
    {1, u"AUX.ZTX.AFR", u"Wideband O2 Sensor Air/Fuel Ratio", u"O2", 1, 1, u"AFR", u"AFR"},
    {2, u"AUX.ZTX.EGT", u"Exhaust Gas Temperature", u"Temperature", 1, 1, u"%sF", u"%sC"},
    {3, u"AUX.ZTX.MAP", u"Manifold Pressure", u"Airflow", 1, 0, u"psi", u"kPa"},
    {4, u"AUX.ZTX.TPS", u"Throttle Position Sensor", u"General", 0, 0, u"%", u"%"},
    {5, u"AUX.ZTX.USER1", u"User1 (Voltage)", u"General", 3, 3, u"V", u"V"},
    {21, u"AUX.ZTX.USER2", u"User2", u"General", 3, 3, u"", u""},
};

constexpr double kKpaPerPsi = 6.894757293168361;

} // namespace

ObdiiPidZeitronix::ObdiiPidZeitronix(ObdiiInstance *owner, uint32_t subType)
    : ObdiiPidAux(owner, kObdiiPidTypeAuxZeitronix, kObdiiAuxInputTypeZeitronix, subType)
{
    if (subType >= 11 && subType <= 20) {
        // The cylinder count goes into the translated pattern.
        const int cylinders = static_cast<int>(subType - 10);
        const PString id = PString::Format(u"AUX.ZTX.RPM_%dCYL", cylinders);
        const PString name =
            PString::Format(ObdiiTranslateString(u"RPM (%d Cylinder Engine)"), cylinders);
        // The row only points into id and name, so both must outlive its use in ApplyRow.
        const ObdiiAuxPidRow row = {subType, id.c_str(),  name.c_str(), u"Speed",
                                    0,       0,           u"rpm",       u"rpm"};
        ApplyRow(u"Zeitronix", &row, false);
        return;
    }
    const ObdiiAuxPidRow *row = nullptr;
    for (const ObdiiAuxPidRow &r : kRows)
        row = r.subType == subType ? &r : row;
    ApplyRow(u"Zeitronix", row);
}

ObdiiPidZeitronix::~ObdiiPidZeitronix() = default;

uint32_t ObdiiPidZeitronix::GetInputDataTime(ObdiiAuxInput *input)
{
    return static_cast<ObdiiAuxInputZeitronix *>(input)->GetDataTime();
}

double ObdiiPidZeitronix::MapPsi(uint16_t word)
{
    // The low 15 bits count tenths and the top bit selects the negative branch with its own
    // factor: 0x0093 gives 14.7, and 0x8064 gives -(10.0 * 0.4912) = -4.912.
    const double p = (word & 0x7FFF) * 0.1;
    return (word & 0x8000) ? -p * 0.4912 : p;
}

double ObdiiPidZeitronix::Rpm(uint16_t word, uint32_t cylinders)
{
    // Avoids dividing by zero.
    if (word == 0)
        return 0.0;
    // Word 700 with 4 cylinders gives 6557.14 / 2, rounded down to 3278. The cylinder count must
    // not be 0; Convert passes 1 to 10.
    return std::floor((1000000.0 / word * 4.59) / (cylinders * 0.5));
}

double ObdiiPidZeitronix::User2(uint16_t word, uint8_t format)
{
    const uint32_t f = format & 0x0F;
    // Only the low four bits of the format set the decimals. Word 0x84D2 with format 3 is -1234 /
    // 100 = -12.34.
    const double divisor = f <= 1 ? 1.0 : f == 2 ? 10.0 : f == 3 ? 100.0 : 1000.0;
    if (word & 0x8000)
        return -(word & 0x7FFF) / divisor;
    return word / divisor;
}

void ObdiiPidZeitronix::Convert(uint32_t subType, const ObdiiAuxInputZeitronix &input,
                                double &english, double &metric)
{
    // An unknown sub-type keeps these zeros.
    english = metric = 0.0;
    switch (subType) {
    case 1:
        english = metric = input.GetAfrByte() * 0.1;
        break;
    case 2:
        metric = input.GetEgtWord();
        // Uses the metric value set just before: 100 becomes 212.
        english = metric * 1.8 + 32;
        break;
    case 3:
        english = MapPsi(input.GetMapWord());
        metric = english * kKpaPerPsi;
        break;
    case 4:
        english = metric = input.GetTpsByte();
        break;
    case 5:
        // Scales the full byte range to 5 V: 255 gives 5.0.
        english = metric = input.GetUser1Byte() * 0.0196078431372549;
        break;
    case 21:
        english = metric = User2(input.GetUser2Word(), input.GetUser2Format());
        break;
    default:
        if (subType >= 11 && subType <= 20)
            english = metric = Rpm(input.GetRpmWord(), subType - 10);
        break;
    }
}

void ObdiiPidZeitronix::ComputeValue(ObdiiAuxInput *input, double &english, double &metric)
{
    Convert(GetSubType(), *static_cast<ObdiiAuxInputZeitronix *>(input), english, metric);
}
