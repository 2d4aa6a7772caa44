#include "brevik/mainframe/webbrowser.h"

#include <wx/utils.h>

namespace {

WebBrowserLauncher &Launcher()
{
    static WebBrowserLauncher launcher;
    return launcher;
}

} // namespace

void SetWebBrowserLauncher(WebBrowserLauncher launcher)
{
    Launcher() = std::move(launcher);
}

bool OpenInWebBrowser(const wxString &url)
{
    if (Launcher())
        return Launcher()(url);
    return wxLaunchDefaultBrowser(url, wxBROWSER_NEW_WINDOW);
}
