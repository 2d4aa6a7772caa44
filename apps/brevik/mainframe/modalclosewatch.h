#pragma once
// While a modal dialog runs, the toolkit drops a window manager's close request (the title
// bar's close button, Alt+F4, the desktop's Close) for any window outside the dialog's grab
// before a handler of that window sees it: the main window could not be closed. The watch
// stands in front of the toolkit's handling of the display's events, takes such a request for
// its window when asked to, and posts it to that window as a callback; every other event goes
// on to the toolkit unchanged. One watch at a time; GUI thread only.
#include <functional>

class wxTopLevelWindow;

class ModalCloseWatch
{
public:
    // `takeRequest` says whether a close request for `window` is to be taken now (the toolkit
    // would drop it); `onRequest` is posted to the window for each one taken.
    ModalCloseWatch(wxTopLevelWindow &window, std::function<bool()> takeRequest,
                    std::function<void()> onRequest);
    ~ModalCloseWatch();
    ModalCloseWatch(const ModalCloseWatch &) = delete;
    ModalCloseWatch &operator=(const ModalCloseWatch &) = delete;

    // Puts the watch in front again: each of the toolkit's yields hands the display's events
    // back to the toolkit alone when it ends. Does nothing while a yield runs.
    void Renew();

    // Whether the watch takes the display event now; used by the event handler.
    bool Takes(void *displayEvent);

private:
    wxTopLevelWindow &m_window;
    std::function<bool()> m_takeRequest;
    std::function<void()> m_onRequest;
};
