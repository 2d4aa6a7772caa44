#pragma once
// The Zeitronix wideband logger: 14-byte frames (or 17 with the second user input) after the
// synchronisation bytes 0x00 0x01 0x02, words little-endian, at 9600 8N1. Keeps the raw fields of
// the last frame; the parameters convert them.
#include <cstdint>
#include <vector>

#include "obdii/interfaces/obdiiauxinput.h"

class ObdiiAuxInputZeitronix : public ObdiiAuxInput
{
public:
    ObdiiAuxInputZeitronix(ObdiiInstance *owner, PDataPort *port);
    ~ObdiiAuxInputZeitronix() override;

    uint32_t GetAuxInputType() override { return kObdiiAuxInputTypeZeitronix; }
    ObdiiStatus ReadAndParse() override;
    ObdiiStatus LoggingStart() override;
    ObdiiStatus LoggingPause() override;
    ObdiiStatus LoggingResume() override;
    ObdiiStatus LoggingStop() override;

    // Appends the bytes and takes every whole frame out of the buffer.
    void AddBytes(const uint8_t *bytes, uint32_t count);

    uint8_t GetAfrByte() const { return m_afr; }
    uint16_t GetEgtWord() const { return m_egt; }
    uint16_t GetRpmWord() const { return m_rpm; }
    uint16_t GetMapWord() const { return m_map; }
    uint8_t GetTpsByte() const { return m_tps; }
    uint8_t GetUser1Byte() const { return m_user1; }
    uint16_t GetUser2Word() const { return m_user2; }
    uint8_t GetUser2Format() const { return m_user2Format; }
    uint32_t GetDataTime() const { return GetDataTimeOf(m_frameTime); }
    uint32_t GetBufferedByteCount() const { return static_cast<uint32_t>(m_buffer.size()); }
    // Frames taken since creation.
    uint32_t GetFrameCount() const { return m_frames; }

private:
    void Parse();

    PDataPort *m_port;
    std::vector<uint8_t> m_buffer;
    int64_t m_frameTime = 0;
    uint8_t m_afr = 0;
    uint16_t m_egt = 0;
    uint16_t m_rpm = 0;
    uint16_t m_map = 0;
    uint8_t m_tps = 0;
    uint8_t m_user1 = 0;
    uint16_t m_user2 = 0;
    uint8_t m_user2Format = 0;
    uint32_t m_frames = 0;
};
