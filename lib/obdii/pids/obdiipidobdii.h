#pragma once
// The SAE J1979 and manufacturer parameters of the reference databases: each knows how to build
// the request of its request kind, send it, take the reply, cut its raw value out and find the
// ECUs that support it. During a capture the running scan mode does the sending and receiving.
#include <cstdint>

#include "base/core/parray.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/pids/obdiipid.h"

// Request kinds ("OBDII_TYPE").
enum : uint32_t {
    kObdiiRequestMode01 = 1,
    kObdiiRequestMode22 = 0x22,
    kObdiiRequestMode22Sub01 = 0x22000001,  // "$22_xx_01"
    kObdiiRequestMode2A = 0x2A,
    kObdiiRequestMode2APadded = 0x2A0100FF, // "$2A_01_xx_pad_ff"
    kObdiiRequestSsmRead = 0xA8000001,      // "$A8_SSM": Subaru SSM read memory
    kObdiiRequestGmlanPacket = 0xAA000001,  // "$AA_GMLAN": read data by packet identifier
};

// The "OBDII_TYPE" text as its request kind: the named forms, else a number (hexadecimal after a
// leading "$").
uint32_t ObdiiRequestKindFromText(const PString &text);

// Where a Mode $01 PID sits in the support bitmaps: the bitmap PID that lists it, the data byte
// of the bitmap reply and the bit mask. False for PIDs outside $01..$FF.
bool GetMode01SupportPosition(uint32_t pid, uint32_t &bitmapPid, uint32_t &dataByte,
                              uint8_t &mask);

class ObdiiPidObdii : public ObdiiPid
{
public:
    explicit ObdiiPidObdii(ObdiiInstance *owner);
    ~ObdiiPidObdii() override;

    bool IsSupported() override;
    bool IsSupportedByEcus() override;
    void ResetValidEcus() override;
    void WriteSettingsXml(PXml &xml, PXmlElement node) override;
    void ReadSettingsXml(PXml &xml, PXmlElement node) override;
    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultPostScan(uint32_t timeLeftMs) override;
    ObdiiStatus DefaultPrimaryValidate() override;
    ObdiiStatus DefaultScaleValue() override;
    virtual ObdiiStatus SendRequest();
    virtual ObdiiStatus ReceiveResponse(uint32_t timeLeftMs);

    ObdiiStatus BuildRequest(ObdiiMessage &message);
    ObdiiStatus SendRequestMessage(ObdiiMessage &message, bool withoutHint);
    ObdiiStatus ReceiveResponseMessage(const ObdiiMessage &request, ObdiiMessage &response,
                                       uint32_t timeLeftMs, bool anyEcu);
    ObdiiStatus DecodeResponse(const ObdiiMessage &response);
    // Data byte of the reply at which the value starts, by request kind; false for other kinds.
    bool GetValueByteIndex(uint32_t &index) const;

    ObdiiStatus RequestSupportedPids();
    ObdiiStatus IsPidSupportedThroughMode01Pid00();
    PArrayUint32 GetEcusSupportingThisPidThroughMode01Pid00();
    ObdiiStatus IsSubaruSsmPidSupportedFromEcuInit();
    ObdiiStatus NormalValidation();
    ObdiiStatus AggressiveValidation(bool bitmapShortcut);
    ObdiiStatus ValidateSsm();

    const ObdiiMessage &GetRequestMessage() const { return m_request; }
    const ObdiiMessage &GetResponseMessage() const { return m_response; }

private:
    // Valid protocols into message, and its protocol: the active one when valid, else the first.
    void ApplyProtocols(ObdiiMessage &message) const;
    uint32_t GetActiveProtocol() const;
    bool IsBitmapSupported(const ObdiiMessage &reply, uint32_t bitmapPid, uint32_t dataByte,
                           uint8_t mask) const;

    ObdiiMessage m_request;
    ObdiiMessage m_response;
};
