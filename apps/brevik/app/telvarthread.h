#pragma once
// The network data server's thread: polls the endpoint and sends the values of streamed
// parameters to their clients. Joinable: StopTelvarServer asks it to end and waits for it.
#include <atomic>

#include <wx/thread.h>

class TelvarServer;

class TelvarThread : public wxThread
{
public:
    explicit TelvarThread(TelvarServer &server);
    ~TelvarThread() override = default;

    // Makes the loop end after its current step (any thread).
    void RequestStop() { m_stopRequested = true; }

    // Polls and fans out until a stop is requested.
    void RunLoop();
    // Sends the current frame's value of every pending parameter to the clients streaming it,
    // then drops the ids it handled; ids added meanwhile wait for the next pass.
    static void SendStreamedValues();

protected:
    ExitCode Entry() override;

private:
    TelvarServer &m_server;
    std::atomic<bool> m_stopRequested{false};
};
