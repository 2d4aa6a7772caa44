// The application object's start-up, at the top of the application because it makes the
// windows: the splash screen, then the main window, which starts everything else.
#include <cstdlib>

#include <wx/fs_mem.h>
#include <wx/menu.h>

#include "base/text/pstring.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/app/devicesettings.h"
#include "brevik/app/modaldialogtracker.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/secretsettings.h"
#include "brevik/app/stopsignal.h"
#include "brevik/app/techreportcrash.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/gauges/gaugeitemkind.h"
#include "brevik/mainframe/splashscreenframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/startupnotice.h"
#include "brevik/shippedpages.h"
#include "images/imagearchive.h"

namespace {

// Stores a picture as PNG in the in-memory file system, for HTML that names it "memory:<name>".
void AddMemoryPicture(const wxString &name, const wxImage &image)
{
    if (!image.IsOk())
        return;
    wxMemoryFSHandler::AddFile(name, wxBitmap(image), wxBITMAP_TYPE_PNG);
}

// PNG, ICO, XPM, BMP and JPEG, each once (the image library may have added PNG already).
void AddImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::AddHandler(new wxICOHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
        wxImage::AddHandler(new wxXPMHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

} // namespace

void TorvaneApp::CheckLanguageMenuItem(const PString &languageCode)
{
    if (!m_mainFrame || !m_mainFrame->GetMenuBar())
        return;
    // A language whose catalog does not ship reads as English.
    const PString offered = IsLanguageOffered(languageCode) ? languageCode : PString(u"EN");
    wxMenuItem *item = m_mainFrame->GetMenuBar()->FindItem(LanguageCodeToMenuId(offered));
    if (item && item->IsCheckable())
        item->Check(true);
}

void TorvaneApp::ShowSplashScreen()
{
    m_splash = new SplashScreenFrame(nullptr, 10029, _("Splash Screen"), wxDefaultPosition,
                                     wxDefaultSize,
                                     wxSIMPLE_BORDER | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR);
    m_splash->Show(true);
    // No loop runs yet: without one the display's events wait, and the splash would stand on the
    // screen undrawn (black) until the main window had taken its place.
    StartUpNotice::WaitUntilDrawn(m_splash);
}

void TorvaneApp::CloseSplashScreen()
{
    if (!m_splash)
        return;
    m_splash->Close(true);
    // Closing only schedules the destruction; the window must be gone before start-up goes on.
    m_splash->Destroy();
    m_splash = nullptr;
    wxTheApp->ProcessIdle();
}

bool TorvaneApp::OnInit()
{
    // A list or page holding more than it shows always shows its scroll bar: the theme's overlay
    // bars appear only while the pointer moves over them, so a hidden row looked like no row.
    // The toolkit reads this for each scrolled window it makes; a user's own choice holds.
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    wxHandleFatalExceptions(true);
    InstallStopSignalHandlers();
    m_modalDialogs = std::make_unique<ModalDialogTracker>();
    SetModalDialogTracker(m_modalDialogs.get());
    ParseCommandLine();
    m_settings.Load(PString(GetGlobalSettingsRootName()).GetData());
    ApplySecretSettings(m_settings);
    ApplyDeviceSettings(m_settings);
    RegisterDashboardCallbacks();
    RegisterGaugeItemKind();
    RegisterShippedPages();
    SetupLocale(m_settings.GetLocale());
    AddImageHandlers();
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    ShowSplashScreen();
    AddMemoryPicture(wxS("rudevari_rira.png"),
                     LoadImageFromImageArchive(u"torvane32x32_whitebg.png", wxBITMAP_TYPE_PNG));
    AddMemoryPicture(wxS("drag_strip_logo.png"), GetDragStripLogoImage());
    SetAppName(wxS("virurara"));
    SetVendorName(GetCompanyName());
    SetClassName(wxS("TorvaneApp"));
    // The dashboards' callbacks are registered here once the dashboard engine exists.
    TorvaneFrame *frame = new TorvaneFrame(nullptr, 10249, _("TORVANE"), wxDefaultPosition,
                                           wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
    frame->SetAutoLayout(true);
    frame->Show(true);
    frame->Raise();
    SetTopWindow(frame);
    CheckLanguageMenuItem(m_settings.GetLocale());
    CloseSplashScreen();
    // The main window drawn before the start-up's work, which holds the window thread: it is
    // never shown black.
    StartUpNotice::WaitUntilDrawn(frame);
    PrepareCrashReport(*this);
    frame->StartUp();
    return true;
}
