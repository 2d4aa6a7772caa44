#pragma once
// One Linq message of the Superchips device, and its wire form: $B5, index, type, two values,
// payload length and payload (all big-endian), $BE and an 8-bit cyclic check.
#include <cstdint>

#include "base/core/parray.h"

struct LinqMessage {
    static constexpr uint8_t kStart = 0xB5;
    static constexpr uint8_t kEnd = 0xBE;
    static constexpr uint8_t kTypeFunction = 'F';
    static constexpr uint8_t kTypeStatus = 'S';
    static constexpr uint8_t kTypeMessage = 'M';
    static constexpr uint8_t kTypePrompt = 'P';
    static constexpr uint8_t kTypeError = 'E';
    static constexpr uint16_t kAcknowledge = 0x55AA;
    static constexpr uint16_t kIdle = 0x5A5A;
    static constexpr uint16_t kFunctionComplete = 0x55DE;
    static constexpr uint16_t kWaitingForPrompt = 0x5A50;
    static constexpr uint16_t kDaqPidsSupported = 0x4443;
    static constexpr uint16_t kXmlSetup = 0x7000;
    static constexpr uint16_t kXmlFirstPage = 0x7001;

    uint8_t startOfMessage = 0;
    uint16_t messageIndex = 0;
    uint8_t messageType = 0;
    uint16_t messageValue1 = 0;
    uint16_t messageValue2 = 0;
    uint16_t plDataLength = 0;
    PArrayUint8 plData;
    uint8_t endOfMessage = 0;
    uint8_t checksum = 0;

    void Clear();
};

// The check: c = $FF, then c = NOT T[c XOR b] for every byte, T the CRC-8 table of polynomial $1D.
uint8_t LinqChecksum(const uint8_t *bytes, uint32_t count);
// The wire bytes of a message with its check.
void EncodeLinqMessage(uint16_t index, uint8_t type, uint16_t value1, uint16_t value2,
                       const uint8_t *payload, uint16_t payloadLength, PArrayUint8 &out);
