// Starts the real application (splash, main window, worker) and saves each window that exists as
// a named PNG in $BREVIK_SCREENSHOT_DIR (default: "screenshots" beside the program), then closes
// the program the way the user does. Each window joins the shots in OnShoot when its issue lands
// (the unit-format panel's own test writes its PNG there until the preferences dialog holds it).
// Every warning or critical the toolkit prints is named with the shot it came before, and fails
// the run.
#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brevik/app/torvaneapp.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanestatusbar.h"
#include "alertsshots.h"
#include "dashboardshots.h"
#include "graphdialogshots.h"
#include "datamapshots.h"
#include "gaugeshots.h"
#include "checklistshots.h"
#include "commondialogshots.h"
#include "connectionshots.h"
#include "dataviewshots.h"
#include "diagnosticsshots.h"
#include "dragstripshots.h"
#include "startpageshots.h"
#include "logshots.h"
#include "pidconfigshots.h"
#include "statusshots.h"
#include "dynoshots.h"
#include "viewershots.h"
#include "toolshots.h"
#include "utilityshots.h"
#include "vehiclepageshots.h"
#include "vehicleshots.h"
#include "morvexshots.h"
#include "skinsetshots.h"
#include "widgetshots.h"
#include "support/toolkitwarninglog.h"

// Last: the X headers define short macro names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// What the toolkit's libraries complained of since the start; every shot names those that came
// while its window was shown, and a run with any fails.
ToolkitWarningLog *g_warnings = nullptr;
size_t g_warningsReported = 0;

void ReportToolkitWarnings(const std::string &during)
{
    if (!g_warnings)
        return;
    const std::vector<std::string> &lines = g_warnings->Lines();
    for (; g_warningsReported < lines.size(); ++g_warningsReported)
        std::fprintf(stderr, "toolkit warning up to %s: %s\n", during.c_str(),
                     lines[g_warningsReported].c_str());
}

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

// The display's pixels of the area as they are now, read from the X server itself (the
// toolkit's screen context may hand back what it read the first time).
wxImage GrabScreen(const wxRect &area)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return wxImage();
    wxImage image;
    XImage *pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                               static_cast<unsigned>(area.width),
                               static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (pixels) {
        image.Create(area.width, area.height);
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                const unsigned long pixel = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

// Reads the screen's area back and writes it as <name>.png; false when it cannot.
bool SaveArea(wxRect area, const std::string &name)
{
    area.Intersect(wxDisplay(0u).GetGeometry());
    if (area.width <= 0 || area.height <= 0)
        return false;
    const wxImage shot = GrabScreen(area);
    if (!shot.IsOk())
        return false;
    std::filesystem::create_directories(OutputFolder());
    const std::string path = (OutputFolder() / (name + ".png")).string();
    const bool saved = shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.c_str());
    std::fflush(stdout);
    ReportToolkitWarnings(name);
    return saved;
}

// Reads the window's area back from the screen (the only way every toolkit control draws as the
// user sees it) and writes it as <name>.png; false when it cannot.
bool SaveWindow(wxWindow *window, const std::string &name, bool wholeScreen = false)
{
    LetItPaint(window);
    // A full-screen window covers its display.
    wxRect area = wholeScreen ? wxDisplay(window).GetGeometry() : window->GetScreenRect();
    area.Intersect(wxDisplay(window).GetGeometry());
    return SaveArea(area, name);
}

// The desktop's own boxes are painted in its time, not the toolkit's.
bool SaveBoxArea(const wxRect &area, const std::string &name)
{
    for (int i = 0; i < 25; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    return SaveArea(area, name);
}

constexpr int kFullScreenId = 10087;
const wxSize kFirstFrameSize(600, 450);

void SendCommand(wxWindow *window, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(command);
}

// Start-up's questions in a fresh home: the first run takes the generic vehicle (Yes), every other
// box is acknowledged, and the offer to connect is declined.
class StartUpAnswers : public wxModalDialogHook
{
public:
    StartUpAnswers() { Register(); }
    ~StartUpAnswers() override { Unregister(); }

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
        return wxID_CANCEL;
    }
    void Exit(wxDialog *) override {}
};

class ScreenshotApp : public TorvaneApp
{
public:
    bool OnInit() override
    {
        m_warnings = std::make_unique<ToolkitWarningLog>();
        g_warnings = m_warnings.get();
        {
            StartUpAnswers answers;
            if (!TorvaneApp::OnInit())
                return false;
        }
        // The private display has no window manager to maximise the window as a user's desktop
        // does, so it gets the size of a small screen instead of its bare default (or the
        // whole screen, when that is smaller).
        if (TorvaneFrame *frame = GetMainWindow()) {
            wxSize size(1024, 720);
            size.DecTo(wxDisplay(frame).GetClientArea().GetSize());
            frame->SetSize(size);
            frame->Centre();
        }
        m_timer.Bind(wxEVT_TIMER, &ScreenshotApp::OnShoot, this);
        m_timer.StartOnce(1500);
        return true;
    }
    // The program's exit status is the run's: a shot not taken or a toolkit warning fails it.
    int OnRun() override
    {
        const int code = TorvaneApp::OnRun();
        return m_failed || !m_warnings->Lines().empty() ? 1 : code;
    }
    int OnExit() override
    {
        const size_t beforeExit = m_warnings->Lines().size();
        const int code = TorvaneApp::OnExit();
        ReportToolkitWarnings("the exit");
        const size_t count = m_warnings->Lines().size();
        if (count > 0)
            std::fprintf(stderr, "%zu toolkit warnings\n", count);
        // The status is taken from the run: warnings of the exit itself end the program here.
        if (count > beforeExit) {
            std::fflush(nullptr);
            std::_Exit(1);
        }
        return code;
    }

private:
    // One step per timer tick: the toolkit's own main loop paints between the steps (a window
    // changed inside a step is not repainted on the screen before the step returns).
    void OnShoot(wxTimerEvent &)
    {
        TorvaneFrame *frame = GetMainWindow();
        if (!frame) {
            m_failed = true;
            return;
        }
        switch (m_step++) {
        case 0:
            m_failed |= !SaveWindow(frame, "main_window");
            // Without a window manager the toolkit moves a full-screen window by its own
            // offset, so it starts from the display's corner.
            m_normalPosition = frame->GetPosition();
            frame->Move(0, 0);
            break;
        case 1:
            // Full screen through the window's own command.
            SendCommand(frame, kFullScreenId);
            break;
        case 2:
            m_failed |=
                !frame->IsFullScreen() || !SaveWindow(frame, "main_window_full_screen", true);
            SendCommand(frame, kFullScreenId);
            frame->Move(m_normalPosition);
            break;
        case 3:
            // The main window at the size it is created with: the status bar's lamps, their
            // labels and the connection text still show whole.
            m_normalSize = frame->GetSize();
            frame->SetSize(kFirstFrameSize);
            break;
        case 4:
            if (TorvaneStatusBar *bar = frame->GetTorvaneStatusBar())
                m_failed |= !SaveWindow(bar, "status_bar_600x450");
            else
                m_failed = true;
            frame->SetSize(m_normalSize);
            break;
        case 5:
            m_failed |= !ShootDiagnosticsPages(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootConnectionDialogs(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            break;
        case 6:
            m_failed |= !ShootVehicleDialogs(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootStatusDialogs(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootCommonDialogs(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootUtilityWindows(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootToolWindows(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            // The start pages and the console.
            m_failed |= !ShootStartPages(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootLogDialogs(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            break;
        case 7:
            m_failed |= !ShootDataViewAndPlayback(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootVehiclePages(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootAlertsPage(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootDragStrip(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootGauges(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootDashboards(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootGraphDialog(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootToolsPages(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            break;
        case 8:
            m_failed |= !ShootWidgets(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); },
                SaveBoxArea);
            m_failed |= !ShootMorvex(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootSkinSet(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            m_failed |= !ShootViewerPage(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            break;
        case 9:
            m_failed |= !ShootPidConfig(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); },
                SaveBoxArea);
            break;
        case 10:
            m_failed |= !ShootChecklistBoxes(frame, SaveBoxArea);
            break;
        case 11:
            m_failed |= !ShootDataMaps(
                frame, [](wxWindow *window, const std::string &name) { return SaveWindow(window, name); });
            frame->Close(true);
            return;
        }
        m_timer.StartOnce(kStepMs);
    }

    static constexpr int kStepMs = 700;
    int m_step = 0;
    wxPoint m_normalPosition;
    wxSize m_normalSize;
    wxTimer m_timer;
    bool m_failed = false;
    std::unique_ptr<ToolkitWarningLog> m_warnings;
};

} // namespace

wxIMPLEMENT_APP(ScreenshotApp);
