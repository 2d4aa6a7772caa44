#pragma once
// The value type every request and response travels in between the services, the parameters, the
// scan modes and the interface drivers: header bytes, data bytes (mode byte first), the protocol
// it came on or may be sent on, the ECU it is for or from, and its receive time.
#include "base/core/parray.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiirawvalue.h"

#include <cstdint>

// Message types.
constexpr int32_t kObdiiMessageTypeNone = 0;
constexpr int32_t kObdiiMessageTypeFunctional = 1; // addressed to all ECUs
constexpr int32_t kObdiiMessageTypePhysical = 2;   // addressed to one ECU

class ObdiiMessage {
public:
    static constexpr uint32_t kMaxHeaderBytes = 4;
    static constexpr uint32_t kMaxDataBytes = 256;

    ObdiiMessage();
    ObdiiMessage(const ObdiiMessage &) = default;
    ObdiiMessage &operator=(const ObdiiMessage &) = default;
    virtual ~ObdiiMessage();

    // Every field back to its empty value, the byte buffers zeroed.
    void Reset();

    int32_t GetMessageType() const { return m_messageType; }
    void SetMessageType(int32_t type) { m_messageType = type; }
    uint32_t GetEcuAddress() const { return m_ecuAddress; }
    void SetEcuAddress(uint32_t address) { m_ecuAddress = address; }
    // ISO 15765 extended-addressing byte sent in front of the data; 0 is normal addressing.
    uint8_t GetExtendedAddress() const { return m_extendedAddress; }
    void SetExtendedAddress(uint8_t address) { m_extendedAddress = address; }
    bool HasExtendedAddress() const { return m_extendedAddress != 0; }
    // Receive time in local milliseconds, 0 when unset.
    uint64_t GetTimestamp() const { return m_timestamp; }
    void SetTimestamp(uint64_t ms) { m_timestamp = ms; }
    // A raw CAN frame outside ISO 15765 framing: the data bytes are the frame's bytes as they stand.
    bool IsMixedModeCan() const { return m_mixedModeCan; }
    void SetMixedModeCan(bool mixedMode) { m_mixedModeCan = mixedMode; }

    // The protocols a request may be sent on (an alert is traced when none were set).
    const PArrayUint32 &GetValidProtocols() const;
    void SetValidProtocolList(const PArrayUint32 &protocols);
    // Empties the list, then expands an id or group into it; 110 for 0.
    ObdiiStatus SetValidProtocols(uint32_t protocolOrGroup);
    // Expands an id or group into the list without emptying it first.
    ObdiiStatus AddValidProtocols(uint32_t protocolOrGroup);

    // The protocol received on or chosen for sending (an alert is traced while it is 0).
    uint32_t GetProtocol() const;
    void SetProtocol(uint32_t protocol) { m_protocol = protocol; }

    uint32_t GetHeaderByteCount() const { return m_headerByteCount; }
    // No check: index below 4.
    uint8_t GetHeaderByte(uint32_t index) const { return m_headerBytes[index]; }
    const uint8_t *GetHeaderBytes() const { return m_headerBytes; }
    // Copies count bytes; more than 4 are refused (false, header unchanged). Bytes after the
    // count are zeroed.
    bool SetHeaderBytes(uint32_t count, const uint8_t *bytes);
    void ClearHeaderBytes();
    // Adds at the end while fewer than 4 are held; false when full.
    bool AddHeaderByte(uint8_t value);

    uint32_t GetDataByteCount() const { return m_dataByteCount; }
    // The byte, or 0 when index is not below the count.
    uint8_t GetDataByte(uint32_t index) const
    {
        return index < m_dataByteCount && index < kMaxDataBytes ? m_dataBytes[index] : 0;
    }
    const uint8_t *GetDataBytes() const { return m_dataBytes; }
    // Whether the data holds all count bytes from index on. A value of several bytes is read
    // only when it does: GetDataByte's 0 past the end must never stand for a byte.
    bool HasDataBytes(uint32_t index, uint32_t count) const
    {
        return index <= m_dataByteCount && count <= m_dataByteCount - index;
    }
    // Copies count bytes; more than 256 are refused (false, data unchanged), never cut. Bytes
    // after the count are zeroed.
    bool SetDataBytes(uint32_t count, const uint8_t *bytes);
    void ClearDataBytes();
    // Adds at the end while fewer than 256 are held; false when full.
    bool AddDataByte(uint8_t value);
    // Writes the byte and raises the count to index + 1 when lower; false for index 256 and up.
    bool SetDataByte(uint32_t index, uint8_t value);

    // At least one data byte and data byte 0 is $7F.
    bool IsNegativeResponse() const
    {
        return m_dataByteCount > 0 && m_dataBytes[0] == 0x7F;
    }

    // Derive the type and the ECU address of a received message from its header, by the message
    // format of protocol.
    void SetMessageTypeFromHeaderBytes(uint32_t protocol);
    void SetEcuAddressFromHeaderBytes(uint32_t protocol);

    // Chooses the protocol among the valid ones for the interface's active protocol and generates
    // the request header for it. The data must be complete first (some headers carry the length).
    bool GenerateHeaderBytes(uint32_t activeProtocol);
    bool GenerateRequestMessageHeaderBytes(uint32_t protocol);

    // Called on a received message: whether it answers request (protocol, mode and echo bytes; the
    // ECU address is not compared).
    bool IsResponseToRequest(const ObdiiMessage &request) const;

    // Cuts the bit field that starts at bit startBit (7 = most significant) of data byte byteIndex
    // and runs bitLength bits towards the less significant bits and on into the following bytes.
    // A field that does not fit in the data gives an empty value of 0 bits. The time offset is the
    // time stamp minus baseTime (0 when earlier).
    ObdiiRawValue ExtractRawValue(uint32_t byteIndex, uint32_t startBit, uint32_t bitLength,
                                  uint64_t baseTime) const;

private:
    bool GenerateIso14230Header(uint32_t count, bool functional);

    int32_t m_messageType;
    uint32_t m_ecuAddress;
    uint8_t m_extendedAddress;
    uint64_t m_timestamp;
    PArrayUint32 m_validProtocols;
    uint32_t m_protocol;
    bool m_mixedModeCan;
    uint32_t m_headerByteCount;
    uint8_t m_headerBytes[kMaxHeaderBytes];
    uint32_t m_dataByteCount;
    uint8_t m_dataBytes[kMaxDataBytes];
};
