#pragma once
// The network data server of the program: one per process, started on the GUI thread and
// stopped (its thread joined) before the main window's members go. The worker thread hands it
// the unique ids of parameters that have a new value; the server thread does all socket work.
// One recursive lock, the server lock, guards the session list and the pending ids.
#include <cstdint>
#include <vector>

#include "base/text/pstring.h"

class PSocketAddress;
class TelvarRpcServerObject;
struct ObdiiPidValue;

// Listens on the settings' "Telvar" ServerAddress and ServerPort (the worker's settings store;
// defaults without one) and runs the server thread. A failed listen is logged and the server
// runs all the same, without clients; a thread that cannot run leaves the server stopped. Does
// nothing while the server runs.
void StartTelvarServer();
// Ends the server thread, waits for it and closes every connection; nothing when not started.
void StopTelvarServer();
bool IsTelvarServerRunning();
// The address the server listens on (its real port when the settings asked for port 0); false
// when it does not listen.
bool GetTelvarServerListenAddress(PSocketAddress &out);

// Worker thread: notes that the value's parameter has a new value; each id waits once.
void ForwardPidValueToTelvarClients(const ObdiiPidValue &value);

// The session list; server thread (the connect and disconnect notices).
void AddTelvarRpcObject(TelvarRpcServerObject *session);
void RemoveTelvarRpcObject(TelvarRpcServerObject *session);

// The fan-out's view of the lists, each call under the server lock.
uint32_t GetTelvarPendingCount();
// The pending id at the index and the sessions that stream it, in session-list order; false
// past the end.
bool GetTelvarPendingTargets(uint32_t index, PString &uniqueId,
                             std::vector<TelvarRpcServerObject *> &sessions);
void RemoveTelvarPendingFront(uint32_t count);

// Server thread, after an exception escaped its loop: reports it as a fatal thread failure
// (log line, "virurara.tr", the fatal message to the main window) and marks the server stopped.
void ReportTelvarThreadFailure();
