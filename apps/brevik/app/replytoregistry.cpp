#include "brevik/app/replytoregistry.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<wxEvtHandler *, unsigned> counts;
};

// Built on first use; the worker threads are joined before the program's statics go.
Registry &TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

void ReplyToRegistry::Register(wxEvtHandler *handler)
{
    if (!handler)
        return;
    Registry &registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    ++registry.counts[handler];
}

void ReplyToRegistry::Unregister(wxEvtHandler *handler)
{
    Registry &registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.counts.find(handler);
    if (found == registry.counts.end())
        return;
    if (--found->second == 0)
        registry.counts.erase(found);
}

bool ReplyToRegistry::IsRegistered(wxEvtHandler *handler)
{
    Registry &registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    return registry.counts.count(handler) != 0;
}

bool ReplyToRegistry::QueueTo(wxEvtHandler *handler, const wxEvent &event)
{
    Registry &registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    if (!handler || registry.counts.count(handler) == 0)
        return false;
    handler->AddPendingEvent(event);
    return true;
}

ReplyToRegistration::ReplyToRegistration(wxEvtHandler *handler) : m_handler(handler)
{
    ReplyToRegistry::Register(m_handler);
}

ReplyToRegistration::~ReplyToRegistration()
{
    ReplyToRegistry::Unregister(m_handler);
}
