#pragma once
// The windows that may receive an answer of their own from the worker. A request carries only
// the asking window's pointer, and the worker may answer after that window is gone, so a window
// registers while it lives (a ReplyToRegistration member) and the worker queues an answer only
// to a registered window, holding the registry's lock while it queues: a window that unregisters
// in its destructor therefore either gets the answer into its own queue (which dies with it) or
// never sees it. Callable from any thread.
#include <wx/event.h>

class ReplyToRegistry
{
public:
    // A handler may register more than once; it stays registered until as many unregisters.
    static void Register(wxEvtHandler *handler);
    static void Unregister(wxEvtHandler *handler);
    static bool IsRegistered(wxEvtHandler *handler);
    // Queues a copy of the event to the handler when it is registered; false when it was dropped
    // (no handler, or one that is not or no longer registered).
    static bool QueueTo(wxEvtHandler *handler, const wxEvent &event);
};

// Registers the handler for the lifetime of this object. Declare it as a member of the window
// it registers, so it unregisters before the window's toolkit parts go.
class ReplyToRegistration
{
public:
    explicit ReplyToRegistration(wxEvtHandler *handler);
    ~ReplyToRegistration();
    ReplyToRegistration(const ReplyToRegistration &) = delete;
    ReplyToRegistration &operator=(const ReplyToRegistration &) = delete;

private:
    wxEvtHandler *m_handler;
};
