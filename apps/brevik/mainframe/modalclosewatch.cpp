#include "brevik/mainframe/modalclosewatch.h"

#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include <dlfcn.h>

namespace {

// The desktop library's calls, looked up in the running process (the toolkit is linked
// against it); without them the watch does nothing.
using EventFunction = void (*)(void *event, void *data);
using SetHandlerFunction = void (*)(EventFunction handler, void *data, void (*notify)(void *));
using EventTypeFunction = int (*)(const void *event);
using EventWindowFunction = void *(*)(const void *event);
using WidgetWindowFunction = void *(*)(void *widget);

// The desktop library's event type of a window manager's close request.
constexpr int kDeleteEventType = 0;

struct DisplayCalls {
    SetHandlerFunction setHandler = nullptr;
    EventFunction toolkitHandler = nullptr;
    EventTypeFunction eventType = nullptr;
    EventWindowFunction eventWindow = nullptr;
    WidgetWindowFunction widgetWindow = nullptr;

    bool Complete() const
    {
        return setHandler && toolkitHandler && eventType && eventWindow && widgetWindow;
    }
};

const DisplayCalls &Calls()
{
    static const DisplayCalls calls = [] {
        DisplayCalls found;
        found.setHandler =
            reinterpret_cast<SetHandlerFunction>(dlsym(RTLD_DEFAULT, "gdk_event_handler_set"));
        found.toolkitHandler =
            reinterpret_cast<EventFunction>(dlsym(RTLD_DEFAULT, "gtk_main_do_event"));
        found.eventType =
            reinterpret_cast<EventTypeFunction>(dlsym(RTLD_DEFAULT, "gdk_event_get_event_type"));
        found.eventWindow =
            reinterpret_cast<EventWindowFunction>(dlsym(RTLD_DEFAULT, "gdk_event_get_window"));
        found.widgetWindow =
            reinterpret_cast<WidgetWindowFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
        return found;
    }();
    return calls;
}

ModalCloseWatch *g_watch = nullptr;

void HandleDisplayEvent(void *event, void *)
{
    if (g_watch && g_watch->Takes(event))
        return;
    Calls().toolkitHandler(event, nullptr);
}

// A yield of the toolkit's puts a handler of its own in place while it runs and the toolkit's
// plain one when it ends; neither may be replaced in between.
bool Yielding()
{
    const wxEventLoopBase *loop = wxEventLoopBase::GetActive();
    return loop && loop->IsYielding();
}

} // namespace

ModalCloseWatch::ModalCloseWatch(wxTopLevelWindow &window, std::function<bool()> takeRequest,
                                 std::function<void()> onRequest)
    : m_window(window), m_takeRequest(std::move(takeRequest)), m_onRequest(std::move(onRequest))
{
    g_watch = this;
    Renew();
}

ModalCloseWatch::~ModalCloseWatch()
{
    if (g_watch != this)
        return;
    g_watch = nullptr;
    if (Calls().Complete() && !Yielding())
        Calls().setHandler(Calls().toolkitHandler, nullptr, nullptr);
}

void ModalCloseWatch::Renew()
{
    if (g_watch != this || !Calls().Complete() || Yielding())
        return;
    Calls().setHandler(HandleDisplayEvent, nullptr, nullptr);
}

bool ModalCloseWatch::Takes(void *displayEvent)
{
    const DisplayCalls &calls = Calls();
    if (calls.eventType(displayEvent) != kDeleteEventType)
        return false;
    void *window = m_window.GetHandle() ? calls.widgetWindow(m_window.GetHandle()) : nullptr;
    if (!window || calls.eventWindow(displayEvent) != window)
        return false;
    if (!m_takeRequest || !m_takeRequest())
        return false;
    if (m_onRequest)
        m_window.CallAfter(m_onRequest);
    return true;
}
