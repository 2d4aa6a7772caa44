#pragma once
// The "AUX.MTS." parameters: air/fuel ratio, lambda, battery and aux voltages of an Innovate chain.
#include <cstdint>

#include "obdii/pids/obdiipidaux.h"

class ObdiiPidLM1 : public ObdiiPidAux
{
public:
    ObdiiPidLM1(ObdiiInstance *owner, uint32_t subType);
    ~ObdiiPidLM1() override;

protected:
    uint32_t GetInputDataTime(ObdiiAuxInput *input) override;
    void ComputeValue(ObdiiAuxInput *input, double &english, double &metric) override;
    void BeforeDataTime(ObdiiAuxInput *input) override;
};
