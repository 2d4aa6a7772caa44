#pragma once
// The raw-message terminal: a capture that scans no parameters and hands the messages the
// interface receives in reply to the user's own requests, header and data bytes in one block, to
// the application's raw-message callback. Messages that arrive outside such an exchange (the
// idle ping's second ECU answer, say) were asked by nobody at the terminal and are dropped.
#include <cstdint>

#include "obdii/scanmode/obdiiscanmode.h"

class ObdiiScanModeObdiiTerminal : public ObdiiScanMode
{
public:
    explicit ObdiiScanModeObdiiTerminal(ObdiiInstance *instance);
    ~ObdiiScanModeObdiiTerminal() override;

    uint32_t GetScanModeType() override;

    // A user's request went out now: its replies are handed on while they keep coming, each
    // within a reply window of the last.
    void OpenUserExchange();
    // How long after the request, or after its last reply, a reply still belongs to it: the
    // response time-out plus kReplyGraceMs.
    static constexpr int64_t kReplyGraceMs = 2000;

protected:
    ObdiiStatus StateNextPidOrFrame() override;

private:
    int64_t ReplyWindowMs() const;

    bool m_exchangeOpen = false;
    int64_t m_exchangeUntilMs = 0;
};
