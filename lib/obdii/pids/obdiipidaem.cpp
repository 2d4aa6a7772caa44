#include "obdii/pids/obdiipidaem.h"

#include "obdii/interfaces/obdiiauxinputaem.h"

namespace {

const ObdiiAuxPidRow kRows[] = {
    {1, u"AUX.AEM.AFR", u"AEM Wide Band O2 Sensor Air/Fuel Ratio", u"O2", 1, 1, u"AFR", u"AFR"},
    {2, u"AUX.AEM.LAMBDA", u"AEM Wide Band O2 Sensor Lambda", u"O2", 3, 3, u"Lambda", u"Lambda"},
};

} // namespace

ObdiiPidAEM::ObdiiPidAEM(ObdiiInstance *owner, uint32_t subType)
    : ObdiiPidAux(owner, kObdiiPidTypeAuxAem, kObdiiAuxInputTypeAem, subType)
{
    const ObdiiAuxPidRow *row = nullptr;
    for (const ObdiiAuxPidRow &r : kRows)
        row = r.subType == subType ? &r : row;
    ApplyRow(u"AEM", row);
}

ObdiiPidAEM::~ObdiiPidAEM() = default;

uint32_t ObdiiPidAEM::GetInputDataTime(ObdiiAuxInput *input)
{
    return static_cast<ObdiiAuxInputAEM *>(input)->GetDataTime();
}

void ObdiiPidAEM::ComputeValue(ObdiiAuxInput *input, double &english, double &metric)
{
    const auto *aem = static_cast<ObdiiAuxInputAEM *>(input);
    double value = 0.0;
    if (GetSubType() == 1)
        value = aem->GetAfr();
    else if (GetSubType() == 2)
        value = aem->GetLambda();
    english = metric = value;
}
