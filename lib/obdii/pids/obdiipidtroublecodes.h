#pragma once
// The stored, pending and permanent trouble codes as a parameter, read inside captures and shown
// and logged as the text of the codes.
#include <cstdint>

#include "obdii/pids/obdiipid.h"

enum : uint32_t {
    kObdiiDtcKindStored = 1,
    kObdiiDtcKindPending = 2,
    kObdiiDtcKindPermanent = 3,
};

class ObdiiPidTroubleCodes : public ObdiiPid
{
public:
    ObdiiPidTroubleCodes(ObdiiInstance *owner, uint32_t codeKind);
    ~ObdiiPidTroubleCodes() override;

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

    uint32_t GetCodeKind() const { return m_codeKind; }
    const PString &GetCodesText() const { return m_codesText; }
    uint32_t GetTimeStamp() const { return m_timeStamp; }

private:
    uint32_t m_codeKind;
    PString m_codesText;
    uint32_t m_timeStamp = 0;
};

// True when an interface is open on CAN 11-bit or 29-bit: the built-in requests exist there only.
bool IsObdiiCanConnection(ObdiiInstance *owner);
