#include "brevik/mainframe/webbrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/weakref.h>
#include <wx/window.h>

extern char **environ;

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

// The opener's end is waited for on a thread of its own (it may take as long as the browser it
// starts); its answer, failed or not, goes to the window thread, which alone looks at the owner
// and lets go of what watched it.
void WatchOpener(pid_t child, wxWindow *owner, std::function<void()> onFailure)
{
    auto ownerRef = std::make_unique<wxWeakRef<wxWindow>>(owner);
    std::thread([child, ownerRef = std::move(ownerRef), onFailure = std::move(onFailure)]() mutable {
        int status = 0;
        pid_t ended = -1;
        do {
            ended = waitpid(child, &status, 0);
        } while (ended < 0 && errno == EINTR);
        // A child reaped elsewhere tells nothing: no failure is made up.
        const bool failed = ended == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        wxApp *app = dynamic_cast<wxApp *>(wxTheApp);
        if (!app) {
            ownerRef.release(); // the program is ending: the window thread is not there to let go
            return;
        }
        // The queued call owns the reference from here on and ends it on the window thread; no
        // copy of the call made here holds it.
        wxWeakRef<wxWindow> *handed = ownerRef.release();
        app->CallAfter([failed, handed, onFailure] {
            std::unique_ptr<wxWeakRef<wxWindow>> owned(handed);
            if (failed && owned->get() && onFailure)
                onFailure();
        });
    }).detach();
}

// The address goes to the opener as one argument, never through a shell. Without an opener
// nothing is tried, so the toolkit puts up no error box of its own.
bool StartDesktopOpener(const wxString &url, wxWindow *owner, std::function<void()> onFailure)
{
    const wxString opener = FindDesktopOpener();
    if (opener.empty())
        return false;
    std::string program = opener.utf8_string();
    std::string address = url.utf8_string();
    char *argv[] = {program.data(), address.data(), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, program.data(), nullptr, nullptr, argv, environ) != 0)
        return false;
    WatchOpener(child, owner, std::move(onFailure));
    return true;
}

} // namespace

void SetWebBrowserLauncher(WebBrowserLauncher launcher)
{
    Launcher() = std::move(launcher);
}

void OpenInWebBrowser(const wxString &url, wxWindow *owner, std::function<void()> onFailure)
{
    bool started = false;
    if (Launcher())
        started = Launcher()(url);
    else
        started = StartDesktopOpener(url, owner, onFailure);
    if (!started && onFailure)
        onFailure();
}
