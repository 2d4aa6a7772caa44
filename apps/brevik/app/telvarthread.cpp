/*
 * Runs the server loop on its own thread: each pass polls the endpoint, then sends the pending
 * parameters' values to the sessions that stream them. An exception that escapes a pass ends the
 * loop for good and is reported.
 */
#include "brevik/app/telvarthread.h"

#include <vector>

#include "brevik/app/obd2thread.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/app/telvarrpcserverobject.h"
#include "brevik/app/telvarserver.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

// Poll times: short while a client streams, so values leave within a few milliseconds.
constexpr uint32_t kStreamingPollMs = 1;
constexpr uint32_t kIdlePollMs = 100;

} // namespace

TelvarThread::TelvarThread(TelvarServer &server) : wxThread(wxTHREAD_JOINABLE), m_server(server)
{
}

wxThread::ExitCode TelvarThread::Entry()
{
    try {
        RunLoop();
    } catch (...) {
        // The thread then returns null just as after a requested stop, so its exit code does not
        // tell the two apart.
        ReportTelvarThreadFailure();
    }
    return nullptr;
}

void TelvarThread::RunLoop()
{
    TelvarRpcServer &service = m_server.GetService();
    while (!m_stopRequested) {
        // Chosen anew on each pass, so a client that starts or stops streaming changes the timeout
        // from the next poll on.
        service.SetTimeout(GetStreamingClientCount() != 0 ? kStreamingPollMs : kIdlePollMs);
        m_server.Poll();
        SendStreamedValues();
        // Without clients the sleep keeps the loop from spinning should the poll return at once;
        // with clients it just yields, so values are not held back.
        if (service.GetClientCount() == 0)
            wxMilliSleep(1);
        else
            wxThread::Yield();
    }
}

void TelvarThread::SendStreamedValues()
{
    const uint32_t count = GetTelvarPendingCount();
    if (count == 0)
        return;
    std::vector<TelvarRpcServerObject *> sessions;
    for (uint32_t i = 0; i < count; ++i) {
        PString uniqueId;
        if (!GetTelvarPendingTargets(i, uniqueId, sessions) || sessions.empty())
            continue;
        // Sessions go only in this thread's poll step, so the pointers hold until it returns.
        ObdiiPidValue value;
        if (!CurrentLogFile::GetCurrentFramePidValue(uniqueId, value))
            continue;
        for (TelvarRpcServerObject *session : sessions)
            session->SendPidValueNotification(value);
    }
    // Skipped ids are dropped too, not retried: with three pending and no value for the second,
    // two are sent and all three removed.
    RemoveTelvarPendingFront(count);
}
