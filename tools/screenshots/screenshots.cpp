// Starts the real application (splash, main window, worker) and saves each window that exists as
// a named PNG in $BREVIK_SCREENSHOT_DIR (default: "screenshots" beside the program), then closes
// the program the way the user does. Each window joins the shots in OnShoot when its issue lands
// (the unit-format panel's own test writes its PNG there until the preferences dialog holds it).
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "brevik/app/torvaneapp.h"
#include "brevik/mainframe/torvanefrm.h"
#include "diagnosticsshots.h"

namespace {

// Settles what the toolkit still has to lay out and paint before a window is read back.
void LetItPaint(wxWindow *window)
{
    window->Layout();
    window->Raise();
    window->Refresh();
    window->Update();
    // A window shown a moment ago is mapped and painted by the display server in its own time.
    for (int i = 0; i < 25; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
}

std::filesystem::path OutputFolder()
{
    if (const char *folder = std::getenv("BREVIK_SCREENSHOT_DIR"); folder && *folder)
        return folder;
    const std::filesystem::path program(wxStandardPaths::Get().GetExecutablePath().utf8_string());
    return program.parent_path() / "screenshots";
}

// Reads the window's area back from the screen (the only way every toolkit control draws as the
// user sees it) and writes it as <name>.png; false when it cannot.
bool SaveWindow(wxWindow *window, const std::string &name)
{
    LetItPaint(window);
    const wxRect area = window->GetScreenRect();
    if (area.width <= 0 || area.height <= 0)
        return false;
    wxBitmap shot(area.width, area.height);
    {
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        if (!memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y))
            return false;
    }
    std::filesystem::create_directories(OutputFolder());
    const std::string path = (OutputFolder() / (name + ".png")).string();
    const bool saved = shot.ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.c_str());
    return saved;
}

class ScreenshotApp : public TorvaneApp
{
public:
    bool OnInit() override
    {
        if (!TorvaneApp::OnInit())
            return false;
        m_timer.Bind(wxEVT_TIMER, &ScreenshotApp::OnShoot, this);
        m_timer.StartOnce(1500);
        return true;
    }
    int OnExit() override
    {
        const int code = TorvaneApp::OnExit();
        return m_failed ? 1 : code;
    }

private:
    void OnShoot(wxTimerEvent &)
    {
        TorvaneFrame *frame = GetMainWindow();
        if (!frame) {
            m_failed = true;
            return;
        }
        m_failed |= !SaveWindow(frame, "main_window");
        m_failed |= !ShootDiagnosticsPages(frame, &SaveWindow);
        frame->Close(true);
    }

    wxTimer m_timer;
    bool m_failed = false;
};

} // namespace

wxIMPLEMENT_APP(ScreenshotApp);
