#pragma once
// The "AUX.PLX." parameters: the 12-bit data of a PLX sensor record in engineering units. The
// table is also the sensor map by which a PLX import logs its frames. On a PLX Kiwi Wi-Fi
// connection the pre-scan switches the adapter to iMFD mode and the post-scan waits (1) until a
// frame has come and the adapter is back in OBD mode.
#include <cstdint>

#include "obdii/pids/obdiipidaux.h"

struct ObdiiPlxSensorRow
{
    uint32_t subType;
    uint32_t address;
    uint32_t instance;
};

class ObdiiPidPLX : public ObdiiPidAux
{
public:
    // With importFlag the value comes from the core's import input (the temporary parameters of
    // a data import), else from the live PLX input.
    ObdiiPidPLX(ObdiiInstance *owner, uint32_t subType, bool importFlag);
    ~ObdiiPidPLX() override;

    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultPostScan(uint32_t timeLeftMs) override;

    bool IsImport() const { return m_import; }

    // The sensor map in table order (36 rows).
    static uint32_t GetSensorMapCount();
    static const ObdiiPlxSensorRow &GetSensorMapRow(uint32_t index);
    // English and metric values of data x for a sub-type (0, 0 for an unknown one).
    static void Convert(uint32_t subType, uint32_t x, double &english, double &metric);

protected:
    ObdiiAuxInput *FindInput() override;
    uint32_t GetInputDataTime(ObdiiAuxInput *input) override;
    void ComputeValue(ObdiiAuxInput *input, double &english, double &metric) override;

private:
    ObdiiAuxInput *FindLiveInput();

    bool m_import;
};
