#include "obdii/pids/obdiipidlm1.h"

#include "obdii/interfaces/obdiiauxinputlm1.h"

namespace {

const ObdiiAuxPidRow kRows[] = {
    {1, u"AUX.MTS.AFR", u"Innovate Wide Band O2 Sensor Air/Fuel Ratio", u"O2", 1, 1, u"AFR", u"AFR"},
    {2, u"AUX.MTS.LAMBDA", u"Innovate Wide Band O2 Sensor Lambda", u"O2", 3, 3, u"Lambda",
     u"Lambda"},
    {3, u"AUX.MTS.BATT_V", u"Innovate Wide Band O2 Sensor Battery Voltage", u"General", 1, 1, u"V",
     u"V"},
    {4, u"AUX.MTS.AUX1", u"Innovate Wide Band O2 Sensor Aux Input 1", u"General", 3, 3, u"V", u"V"},
    {5, u"AUX.MTS.AUX2", u"Innovate Wide Band O2 Sensor Aux Input 2", u"General", 3, 3, u"V", u"V"},
    {6, u"AUX.MTS.AUX3", u"Innovate Wide Band O2 Sensor Aux Input 3", u"General", 3, 3, u"V", u"V"},
    {7, u"AUX.MTS.AUX4", u"Innovate Wide Band O2 Sensor Aux Input 4", u"General", 3, 3, u"V", u"V"},
    {8, u"AUX.MTS.AUX5", u"Innovate Wide Band O2 Sensor Aux Input 5", u"General", 3, 3, u"V", u"V"},
};

} // namespace

ObdiiPidLM1::ObdiiPidLM1(ObdiiInstance *owner, uint32_t subType)
    : ObdiiPidAux(owner, kObdiiPidTypeAuxLm1, kObdiiAuxInputTypeInnovateMts, subType)
{
    const ObdiiAuxPidRow *row = nullptr;
    for (const ObdiiAuxPidRow &r : kRows)
        row = r.subType == subType ? &r : row;
    ApplyRow(u"Innovate Motorsports", row);
}

ObdiiPidLM1::~ObdiiPidLM1() = default;

void ObdiiPidLM1::BeforeDataTime(ObdiiAuxInput *input)
{
    auto *lm1 = static_cast<ObdiiAuxInputLM1 *>(input);
    if (lm1->IsReadThroughObdiiDevice())
        lm1->PollObdiiDevice();
}

uint32_t ObdiiPidLM1::GetInputDataTime(ObdiiAuxInput *input)
{
    return static_cast<ObdiiAuxInputLM1 *>(input)->GetDataTime();
}

void ObdiiPidLM1::ComputeValue(ObdiiAuxInput *input, double &english, double &metric)
{
    const auto *lm1 = static_cast<ObdiiAuxInputLM1 *>(input);
    double value = 0.0;
    switch (GetSubType()) {
    case 1:
        value = lm1->GetAfr();
        break;
    case 2:
        value = lm1->GetLambda();
        break;
    case 3:
        value = lm1->GetBatteryVoltage();
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        value = lm1->GetAuxVoltage(GetSubType() - 3);
        break;
    default:
        break;
    }
    english = metric = value;
}
