#pragma once
// One SAE J2190 data block (Mode $3C) read from an ECU: the request's ECU address and block
// number, and the bytes of the answer behind its echo.
#include <cstdint>
#include <vector>

#include "obdii/obdiistatus.h"

class ObdiiInstance;

class ObdiiDataBlock
{
public:
    ObdiiDataBlock() = default;
    virtual ~ObdiiDataBlock();

    // The low byte is the request's target.
    void SetEcuAddress(uint16_t address) { m_ecuAddress = address; }
    uint16_t GetEcuAddress() const { return m_ecuAddress; }
    void SetBlockNumber(uint8_t block) { m_blockNumber = block; }
    uint8_t GetBlockNumber() const { return m_blockNumber; }

    // Replaces the data with a copy of the bytes.
    void SetData(uint32_t length, const uint8_t *bytes);
    uint32_t GetDataLength() const { return static_cast<uint32_t>(m_data.size()); }
    // None while the block holds no data.
    const uint8_t *GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    // 200 not sent, 201 no answer, 203 negative answer, 202 an answer for another block.
    ObdiiStatus ReadBlock(ObdiiInstance *instance);

private:
    uint16_t m_ecuAddress = 0x10;
    uint8_t m_blockNumber = 0;
    std::vector<uint8_t> m_data;
};
