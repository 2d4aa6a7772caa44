#pragma once
// The "AUX.TECHEDGE." parameters: air/fuel ratio, lambda and user voltages of a TechEdge controller.
#include <cstdint>

#include "obdii/pids/obdiipidaux.h"

class ObdiiPidTechEdge : public ObdiiPidAux
{
public:
    ObdiiPidTechEdge(ObdiiInstance *owner, uint32_t subType);
    ~ObdiiPidTechEdge() override;

protected:
    uint32_t GetInputDataTime(ObdiiAuxInput *input) override;
    void ComputeValue(ObdiiAuxInput *input, double &english, double &metric) override;
};
