#pragma once
// The "AUX.ZTX." parameters: the raw fields of the last Zeitronix frame in engineering units
// (MAP with its sign bit, RPM for 1 to 10 cylinders, the second user input by its format).
#include <cstdint>

#include "obdii/pids/obdiipidaux.h"

class ObdiiAuxInputZeitronix;

class ObdiiPidZeitronix : public ObdiiPidAux
{
public:
    ObdiiPidZeitronix(ObdiiInstance *owner, uint32_t subType);
    ~ObdiiPidZeitronix() override;

protected:
    uint32_t GetInputDataTime(ObdiiAuxInput *input) override;
    void ComputeValue(ObdiiAuxInput *input, double &english, double &metric) override;
    static double MapPsi(uint16_t word);
    static double Rpm(uint16_t word, uint32_t cylinders);
    static double User2(uint16_t word, uint8_t format);

public:
    // The value of a sub-type for a set of raw fields (for the tests of the conversions).
    static void Convert(uint32_t subType, const ObdiiAuxInputZeitronix &input,
                        double &english, double &metric);
};
