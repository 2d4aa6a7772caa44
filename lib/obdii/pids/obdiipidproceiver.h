#pragma once
// The "AUX.PROCEIVER." parameters: the latest record of a Proceiver sensor (instance 0), stamped
// with the record's own time relative to the capture start.
#include <cstdint>

#include "obdii/pids/obdiipidaux.h"

class ObdiiPidProceiver : public ObdiiPidAux
{
public:
    // subType: the Proceiver sensor code (1 to 14).
    ObdiiPidProceiver(ObdiiInstance *owner, uint32_t subType);
    ~ObdiiPidProceiver() override;

    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultScaleValue() override;

    uint32_t GetInstanceNumber() const { return m_instance; }
    // English and metric values of a reported value v for a sub-type.
    static bool Convert(uint32_t subType, double v, double &english, double &metric);

protected:
    uint32_t GetInputDataTime(ObdiiAuxInput *) override { return 0; }
    void ComputeValue(ObdiiAuxInput *, double &english, double &metric) override
    {
        english = metric = 0.0;
    }

private:
    uint32_t m_instance = 0;
    int64_t m_previousRecordTime = 0;
};
