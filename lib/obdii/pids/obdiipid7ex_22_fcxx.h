#pragma once
// A generated Mode $22 parameter for one local identifier $FCxx of the CAN ECU $7E0 or $7E2: the
// raw unsigned value of a fixed number of bytes, without scaling or units.
#include <cstdint>

#include "obdii/messages/obdiimessage.h"
#include "obdii/pids/obdiipid.h"

class ObdiiPid7Ex_22_FCxx : public ObdiiPid
{
public:
    ObdiiPid7Ex_22_FCxx(ObdiiInstance *owner, const PString &uniqueId, const PString &name,
                        uint32_t ecuAddress, uint16_t localId, uint32_t byteCount);
    ~ObdiiPid7Ex_22_FCxx() override;

    uint32_t GetPidType() override;
    bool IsSupported() override;
    bool IsSupportedByEcus() override;
    void ResetValidEcus() override;
    void WriteSettingsXml(PXml &xml, PXmlElement node) override;
    void ReadSettingsXml(PXml &xml, PXmlElement node) override;
    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultPostScan(uint32_t timeLeftMs) override;
    ObdiiStatus DefaultPrimaryValidate() override;
    ObdiiStatus DefaultScaleValue() override;
    ObdiiStatus ScanOnce(bool freezeFrame, uint32_t frameNumber) override;

    uint32_t GetValueByteCount() const { return m_byteCount; }
    const ObdiiMessage &GetRequestMessage() const { return m_request; }

private:
    uint32_t m_byteCount;
    ObdiiMessage m_request;
};
