#pragma once
// The TechEdge wideband controller: byte frames in format "1.5" (12 bytes: sensor voltage and two
// user inputs) or "2.0" (28 bytes: lambda and three user inputs), each opening 0x5A 0xA5 with an
// 8-bit sum of 0xFF, at 19200 8N1. Keeps the last valid frame of the latest read.
#include <cstdint>
#include <vector>

#include "obdii/interfaces/obdiiauxinput.h"

class ObdiiAuxInputTechEdge : public ObdiiAuxInput
{
public:
    enum : uint32_t { kFrameNone = 0, kFrame1_5 = 1, kFrame2_0 = 2 };

    ObdiiAuxInputTechEdge(ObdiiInstance *owner, PDataPort *port);
    ~ObdiiAuxInputTechEdge() override;

    uint32_t GetAuxInputType() override { return kObdiiAuxInputTypeTechEdge; }
    ObdiiStatus ReadAndParse() override;
    ObdiiStatus LoggingStart() override;
    ObdiiStatus LoggingPause() override;
    ObdiiStatus LoggingResume() override;
    ObdiiStatus LoggingStop() override;

    // Parses the bytes of one read: the last valid frame among them becomes the last frame.
    void ParseBytes(const uint8_t *bytes, uint32_t count);

    double GetSensorValue() const;
    double GetLambda() const;
    double GetAfr() const;
    // User input 1, 2 or 3 (3 only in format 2.0), in volts.
    double GetUserVoltage(uint32_t index) const;
    uint32_t GetDataTime() const { return GetDataTimeOf(m_frameTime); }
    uint32_t GetFrameType() const { return m_frameType; }

    // The format 1.5 tables: the result of the highest row at or below the voltage, 0 below all.
    static double LookupLambda(double volts);
    static double LookupAfr(double volts);

private:
    static bool IsValidFrame(const uint8_t *bytes, uint32_t left, uint32_t length,
                             const char16_t *name);
    // The word whose second byte is at index; missing when beyond the last frame.
    bool GetWord(uint32_t index, uint32_t &word) const;

    PDataPort *m_port;
    std::vector<uint8_t> m_lastFrame;
    uint32_t m_frameType = kFrameNone;
    int64_t m_frameTime = 0;
};
