#pragma once
// The "AUX.AEM." parameters: air/fuel ratio and lambda of an AEM UEGO controller.
#include <cstdint>

#include "obdii/pids/obdiipidaux.h"

class ObdiiPidAEM : public ObdiiPidAux
{
public:
    ObdiiPidAEM(ObdiiInstance *owner, uint32_t subType);
    ~ObdiiPidAEM() override;

protected:
    uint32_t GetInputDataTime(ObdiiAuxInput *input) override;
    void ComputeValue(ObdiiAuxInput *input, double &english, double &metric) override;
};
