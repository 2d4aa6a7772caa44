/*
 * Keeps the one server instance of the process and the lists its threads share. StartTelvarServer
 * builds the server object, sets its limits and then runs the thread that serves it;
 * StopTelvarServer undoes this in the reverse order. In between, new parameter ids enter a pending
 * list through ForwardPidValueToTelvarClients, and the fan-out reads that list by index, matches
 * it with the streaming sessions and removes the ids from the front. The functions that touch the
 * shared state take its lock for a short step at a time.
 */
#include "brevik/app/telvarmodule.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include <wx/translation.h>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/plock.h"
#include "base/core/pscopedlock.h"
#include "base/net/psocketaddress.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/telvarrpcserverobject.h"
#include "brevik/app/telvarserverobject.h"
#include "brevik/app/telvarsettings.h"
#include "brevik/app/telvarthread.h"
#include "brevik/app/threadfailure.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

// These two apply when the worker has no settings store; the address is loopback, so other
// machines cannot reach a server started that way.
constexpr uint16_t kDefaultServerPort = 1301;
constexpr char16_t kDefaultServerAddress[] = u"127.0.0.1";

// The server is declared before the thread that refers to it, so the thread would be destroyed
// first.
struct TelvarState {
    PLock lock;
    bool running = false;
    std::unique_ptr<TelvarServerObject> server;
    std::unique_ptr<TelvarThread> thread;
    // Borrowed pointers: removing one here does not delete the session.
    PArray<TelvarRpcServerObject *> sessions;
    PArrayString pending;
};

// Built on first use, which the language guarantees to happen once even when two threads arrive
// together.
TelvarState &State()
{
    static TelvarState state;
    return state;
}

PString Translate(const wxString &text)
{
    return PString(wxGetTranslation(text));
}

PSocketAddress ListenAddress()
{
    GlobalSettings *settings = Obd2Thread::GetSettings();
    const PString address = settings ? settings->GetServerAddress() : PString(kDefaultServerAddress);
    const uint16_t port = settings ? settings->GetServerPort() : kDefaultServerPort;
    return PSocketAddress(address.c_str(), port, PSocketAddress::KindIPv4);
}

// Returns nothing on purpose of the caller's flow: after a failed listen the start goes on. Texts
// are passed through "%s", so a percent sign in a translation is not read as a format.
void ListenOrReport(TelvarServer &server)
{
    if (server.Listen(ListenAddress()) == 0) {
        LogInfo(u"%s", Translate(wxS("Telvar server started!")).c_str());
        return;
    }
    LogError(u"%s", Translate(wxS("Failed to create Telvar server!\n")).c_str());
    LogError(u"%s", ObdiiGetStatusText(kStatusTelvarServerCreateFailed));
}

// Names every entry of "AllowedClients" that was ignored, and says so when none stood.
void ReportAccessList(const TelvarAccessList &access)
{
    for (const PString &entry : access.GetMalformedEntries())
        LogError(Translate(wxS("Telvar AllowedClients entry \"%s\" is not an address or range "
                                 "and was ignored."))
                       .c_str(),
                   entry.c_str());
    if (access.UsesDefaultInstead())
        LogError(u"%s", Translate(wxS("Telvar AllowedClients names no address that could be "
                                         "read: only this machine's loopback addresses are "
                                         "served."))
                              .c_str());
}

} // namespace

void StartTelvarServer()
{
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    // After the thread has failed, running is false but the thread object remains; a new start
    // then waits until StopTelvarServer has joined and cleared it.
    if (state.running || state.thread)
        return;
    state.server = std::make_unique<TelvarServerObject>();
    LogInfo(u"%s", Translate(wxS("Starting Telvar server...")).c_str());
    ListenOrReport(*state.server);
    GlobalSettings *settings = Obd2Thread::GetSettings();
    const TelvarAccessList access(GetTelvarAllowedClients(settings));
    ReportAccessList(access);
    // The access list and the limits are set before the thread exists, so its loop starts with
    // them in place.
    state.server->SetAccessList(access);
    state.server->GetService().SetMaxClients(GetTelvarMaxClients(settings));
    // The setting is in seconds and becomes milliseconds: 30 gives 30000.
    state.server->GetService().SetIdleTimeout(GetTelvarIdleTimeoutSeconds(settings) * 1000);
    state.thread = std::make_unique<TelvarThread>(*state.server);
    // Run is tried only if Create succeeded. On failure the thread goes before the server it
    // refers to.
    if (state.thread->Create() != wxTHREAD_NO_ERROR || state.thread->Run() != wxTHREAD_NO_ERROR) {
        state.thread.reset();
        state.server.reset();
        return;
    }
    // Set while the lock is still held: a thread that fails at once can clear the flag only after
    // this.
    state.running = true;
}

void StopTelvarServer()
{
    TelvarState &state = State();
    TelvarThread *thread = nullptr;
    {
        PScopedLock lock(state.lock);
        // Tests the thread, not running, so that a thread that ended by an exception is still
        // joined.
        thread = state.thread.get();
        if (!thread)
            return;
        thread->RequestStop();
    }
    // Not under the lock: the loop takes it for its list steps.
    thread->Wait();
    std::unique_ptr<TelvarServerObject> server;
    {
        PScopedLock lock(state.lock);
        state.thread.reset();
        // From here on ForwardPidValueToTelvarClients finds no server and queues nothing.
        server = std::move(state.server);
        state.pending.RemoveAll();
        state.running = false;
    }
    // Closing the endpoint disconnects every client; their sessions leave the list with it and
    // count out of the streaming clients. Outside the server lock: the worker takes its own lock
    // before it forwards values under this one.
    server.reset();
    PScopedLock lock(state.lock);
    state.sessions.RemoveAll();
}

bool IsTelvarServerRunning()
{
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    return state.running;
}

bool GetTelvarServerListenAddress(PSocketAddress &out)
{
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    if (!state.server || !state.server->GetService().IsListener())
        return false;
    return state.server->GetService().GetLocalAddress(out) == 0;
}

void ForwardPidValueToTelvarClients(const ObdiiPidValue &value)
{
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    if (!state.server)
        return;
    // Stores the id, not the value: two values of one parameter before the next fan-out leave one
    // entry.
    if (!state.pending.Find(value.m_uniqueId, nullptr, false))
        state.pending.Add(value.m_uniqueId);
}

void AddTelvarRpcObject(TelvarRpcServerObject *session)
{
    if (!session)
        return;
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    if (!state.sessions.Find(session))
        state.sessions.Add(session);
}

void RemoveTelvarRpcObject(TelvarRpcServerObject *session)
{
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    uint32_t index = 0;
    if (state.sessions.Find(session, &index))
        state.sessions.RemoveAt(index);
}

// New ids are appended, so indexes below this count stay valid until ids are removed from the
// front.
uint32_t GetTelvarPendingCount()
{
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    return state.pending.GetCount();
}

bool GetTelvarPendingTargets(uint32_t index, PString &uniqueId,
                             std::vector<TelvarRpcServerObject *> &sessions)
{
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    // Cleared first, so a false return leaves no sessions from an earlier call. True with an empty
    // list means that nobody streams the id.
    sessions.clear();
    if (index >= state.pending.GetCount())
        return false;
    uniqueId = *state.pending.GetAt(index);
    for (uint32_t i = 0; i < state.sessions.GetCount(); ++i) {
        TelvarRpcServerObject *session = state.sessions[i];
        if (session->IsStreaming(uniqueId))
            sessions.push_back(session);
    }
    return true;
}

void RemoveTelvarPendingFront(uint32_t count)
{
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    // Stops early when the list runs out. With A, B, C pending, a count of 2 leaves C.
    for (uint32_t i = 0; i < count && state.pending.GetCount() > 0; ++i)
        state.pending.RemoveAt(0);
}

void ReportTelvarThreadFailure()
{
    ReportFatalThreadFailure(wxGetTranslation(wxS("Unhandled exception in Telvar worker thread!")));
    TelvarState &state = State();
    PScopedLock lock(state.lock);
    // The thread and server objects stay, because this runs on that very thread; StopTelvarServer
    // joins and frees them.
    state.running = false;
}
