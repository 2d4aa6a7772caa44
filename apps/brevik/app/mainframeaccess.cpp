#include "brevik/app/mainframeaccess.h"

#include <atomic>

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
}
