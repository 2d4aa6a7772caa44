#pragma once
// The AEM UEGO controller: one decimal number per text line at 9600 8N1, an air/fuel ratio when
// at least 5, else lambda. An unfinished line waits for the rest in the next read.
#include <cstdint>
#include <string>

#include "obdii/interfaces/obdiiauxinput.h"

class ObdiiAuxInputAEM : public ObdiiAuxInput
{
public:
    // An unfinished line longer than this is no reading: it is dropped.
    static constexpr uint32_t kMaxLineBytes = 64;

    ObdiiAuxInputAEM(ObdiiInstance *owner, PDataPort *port);
    ~ObdiiAuxInputAEM() override;

    uint32_t GetAuxInputType() override { return kObdiiAuxInputTypeAem; }
    ObdiiStatus ReadAndParse() override;
    ObdiiStatus LoggingStart() override;
    ObdiiStatus LoggingPause() override;
    ObdiiStatus LoggingResume() override;
    ObdiiStatus LoggingStop() override;

    // Handles every line the bytes finish; the rest is kept for the next call.
    void ParseBytes(const uint8_t *bytes, uint32_t count);

    double GetAfr() const { return m_afr; }
    double GetLambda() const { return m_lambda; }
    uint32_t GetDataTime() const { return GetDataTimeOf(m_lineTime); }
    const std::string &GetPendingLine() const { return m_pending; }

private:
    void HandleLine(std::string line);

    PDataPort *m_port;
    int64_t m_lineTime = 0;
    double m_afr = 0.0;
    double m_lambda = 0.0;
    std::string m_pending;
    bool m_discarding = false;
};
