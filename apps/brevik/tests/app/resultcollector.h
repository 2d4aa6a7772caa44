#pragma once
// Stands in for the main window in the worker's tests: records every event posted to it, in
// posting order, when the test thread processes them; calls queued for the GUI thread run as
// they would on a real window.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "brevik/app/capturedframemailbox.h"
#include "brevik/app/obdiiresultevents.h"

class ResultCollector : public wxEvtHandler
{
public:
    std::vector<std::unique_ptr<wxEvent>> events;
    int asyncCalls = 0;

    // The toolkit serves one pending event per call and treats a call without one as an error,
    // so the queued events are counted as they arrive.
    void ProcessQueued()
    {
        for (int count = m_queued.exchange(0); count > 0; --count)
            ProcessPendingEvents();
    }

    void QueueEvent(wxEvent *event) override
    {
        wxEvtHandler::QueueEvent(event);
        ++m_queued;
    }

protected:
    bool TryBefore(wxEvent &event) override
    {
        if (event.GetEventType() == wxEVT_ASYNC_METHOD_CALL) {
            ++asyncCalls;
            return false;
        }
        events.emplace_back(event.Clone());
        // As the main window does: a captured frame's event brings the newest frame.
        if (auto *frame = dynamic_cast<LogFrameCapturedEvent *>(events.back().get()))
            GetCapturedFrameMailbox().TakeNewest(frame->GetFrame());
        return true;
    }

private:
    std::atomic<int> m_queued{0};
};

// Runs pump (deliver posted results, drain log lines) until done holds or a generous deadline
// passes: liveness only, never a timing assertion.
inline bool PumpUntil(const std::function<void()> &pump, const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        pump();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
