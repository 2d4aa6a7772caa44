/*
 * Describes the values of a TechEdge controller and picks the one a parameter stands for. The
 * sub-type chosen at construction selects the table row for its description and later the reading
 * in ComputeValue, so table and switch must agree.
 */
#include "obdii/pids/obdiipidtechedge.h"

#include "obdii/interfaces/obdiiauxinputtechedge.h"

namespace {

const ObdiiAuxPidRow kRows[] = {
    {1, u"AUX.TECHEDGE.AFR", u"TechEdge Wide Band O2 Sensor Air/Fuel Ratio", u"O2", 1, 1, u"AFR",
     u"AFR"},
    {2, u"AUX.TECHEDGE.LAMBDA", u"TechEdge Wide Band O2 Sensor Lambda", u"O2", 3, 3, u"Lambda",
     u"Lambda"},
    {3, u"AUX.TECHEDGE.V1", u"TechEdge Wide Band O2 Sensor User 1 ADC Voltage", u"General", 3, 3,
     u"V", u"V"},
    {4, u"AUX.TECHEDGE.V2", u"TechEdge Wide Band O2 Sensor User 2 ADC Voltage", u"General", 3, 3,
     u"V", u"V"},
    {5, u"AUX.TECHEDGE.V3", u"TechEdge Wide Band O2 Sensor User 3 ADC Voltage", u"General", 3, 3,
     u"V", u"V"},
};

} // namespace

ObdiiPidTechEdge::ObdiiPidTechEdge(ObdiiInstance *owner, uint32_t subType)
    : ObdiiPidAux(owner, kObdiiPidTypeAuxTechEdge, kObdiiAuxInputTypeTechEdge, subType)
{
    const ObdiiAuxPidRow *row = nullptr;
    for (const ObdiiAuxPidRow &r : kRows)
        row = r.subType == subType ? &r : row;
    // An unknown sub-type matches no row and passes null here.
    ApplyRow(u"TechEdge", row);
}

ObdiiPidTechEdge::~ObdiiPidTechEdge() = default;

uint32_t ObdiiPidTechEdge::GetInputDataTime(ObdiiAuxInput *input)
{
    // The cast is unchecked, so the input must really be of the type the constructor names to the
    // base.
    return static_cast<ObdiiAuxInputTechEdge *>(input)->GetDataTime();
}

void ObdiiPidTechEdge::ComputeValue(ObdiiAuxInput *input, double &english, double &metric)
{
    const auto *techEdge = static_cast<ObdiiAuxInputTechEdge *>(input);
    double value = 0.0;
    switch (GetSubType()) {
    case 1:
        value = techEdge->GetAfr();
        break;
    case 2:
        value = techEdge->GetLambda();
        break;
    case 3:
    case 4:
    case 5:
        // Sub-types 3 to 5 become user voltages 1 to 3.
        value = techEdge->GetUserVoltage(GetSubType() - 2);
        break;
    default:
        break;
    }
    // Each row has the same unit in both systems, so nothing is converted.
    english = metric = value;
}
