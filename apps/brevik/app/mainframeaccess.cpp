#include "brevik/app/mainframeaccess.h"

#include <atomic>

#include "brevik/app/capturedframemailbox.h"

namespace
{

std::atomic<wxEvtHandler *> g_mainFrame{nullptr};

} // namespace

wxEvtHandler *GetMainFrame()
{
    return g_mainFrame.load();
}

void SetMainFrame(wxEvtHandler *frame)
{
    g_mainFrame.store(frame);
    // An event that a window no longer there would have taken must not hold back the next.
    GetCapturedFrameMailbox().Reset();
}
