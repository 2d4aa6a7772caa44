#include "brevik/mainframe/webbrowser.h"

#include <wx/filefn.h>
#include <wx/utils.h>

namespace {

WebBrowserLauncher &Launcher()
{
    static WebBrowserLauncher launcher;
    return launcher;
}

// The desktop's opener, found on the PATH; empty when this system has none.
wxString FindDesktopOpener()
{
    wxPathList folders;
    folders.AddEnvList(wxS("PATH"));
    return folders.FindAbsoluteValidPath(wxS("xdg-open"));
}

// The address goes to the opener as one argument, never through a shell. Without an opener
// nothing is tried, so the toolkit puts up no error box of its own.
bool OpenWithDesktopOpener(const wxString &url)
{
    const wxString opener = FindDesktopOpener();
    if (opener.empty())
        return false;
    const wxCharBuffer program = opener.utf8_str();
    const wxCharBuffer address = url.utf8_str();
    const char *argv[] = {program.data(), address.data(), nullptr};
    return wxExecute(const_cast<char **>(argv), wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE) > 0;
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
    return OpenWithDesktopOpener(url);
}
