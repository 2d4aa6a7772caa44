// The real start-up and exit of the application: splash screen, main window, worker, language,
// command line and the settings file.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/eventfilter.h>
#include <wx/aui/framemanager.h>
#include <wx/dialog.h>
#include <wx/fs_mem.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "morvex/core/quentenginecallbacks.h"
#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "brevik/app/settingsfilelocation.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/mainframe/splashscreenframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/appboxes.h"
#include "brevik/app/privatelabel.h"
#include "brevik/documents/vehiclemanager.h"
#include "support/tempdir.h"
#include "windowtestsupport.h"

namespace {

void ProcessUntilDestroyed()
{
    for (int i = 0; i < 20; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

wxMenuBar *MakeLanguageMenuBar()
{
    auto *bar = new wxMenuBar;
    auto *menu = new wxMenu;
    menu->AppendRadioItem(10081, wxS("English"));
    menu->AppendRadioItem(10082, wxS("German"));
    menu->AppendRadioItem(10168, wxS("Portuguese"));
    bar->Append(menu, wxS("Language"));
    return bar;
}

TEST(TorvaneApp, LanguageCodesIgnoreCaseAndFallBackToEnglish)
{
    struct Case { const char16_t *code; wxLanguage language; int menuId; };
    const Case cases[] = {{u"EN", wxLANGUAGE_ENGLISH, 10081}, {u"de", wxLANGUAGE_GERMAN, 10082},
                          {u"Ru", wxLANGUAGE_RUSSIAN, 10167}, {u"pt", wxLANGUAGE_PORTUGUESE, 10168},
                          {u"NL", wxLANGUAGE_DUTCH, 10169},   {u"pl", wxLANGUAGE_POLISH, 10000},
                          {u"IT", wxLANGUAGE_ITALIAN, 10006}, {u"es", wxLANGUAGE_SPANISH, 10393},
                          {u"EL", wxLANGUAGE_GREEK, 10394},   {u"sv", wxLANGUAGE_SWEDISH, 10008},
                          {u"xx", wxLANGUAGE_ENGLISH, 10081}, {u"", wxLANGUAGE_ENGLISH, 10081}};
    for (const Case &c : cases) {
        SCOPED_TRACE(PString(c.code).ToWxString().utf8_str().data());
        EXPECT_EQ(TorvaneApp::LanguageCodeToWxLanguage(c.code), c.language);
        EXPECT_EQ(TorvaneApp::LanguageCodeToMenuId(c.code), c.menuId);
    }
}

TEST(TorvaneApp, SwitchesAreFoundOnlyWhenGiven)
{
    struct Case { std::vector<const char *> args; bool noCalc; bool enable7E; };
    const Case cases[] = {{{"brevik"}, false, false},
                          {{"brevik", "-nocalcpids", "-enable7Ex_22_FCxxpids"}, true, true},
                          {{"brevik", "-enable7Ex_22_FCxxpids"}, false, true},
                          {{"brevik", "-unknown"}, false, false}};
    for (const Case &c : cases) {
        FreshApp app;
        std::vector<char *> argv;
        for (const char *arg : c.args)
            argv.push_back(const_cast<char *>(arg));
        app->argc = static_cast<int>(argv.size());
        app->argv.Init(app->argc, argv.data());
        app->ParseCommandLine();
        EXPECT_EQ(app->HasSwitch(wxS("nocalcpids")), c.noCalc) << c.args.size();
        EXPECT_EQ(app->HasSwitch(wxS("enable7Ex_22_FCxxpids")), c.enable7E) << c.args.size();
    }
}

namespace {

// What the process held in its environment when it began (setenv does not change this copy).
bool StartedWithVariable(const std::string &name)
{
    std::ifstream environ("/proc/self/environ", std::ios::binary);
    std::string entry;
    while (std::getline(environ, entry, '\0')) {
        if (entry.rfind(name + "=", 0) == 0)
            return true;
    }
    return false;
}

bool LibraryLoaded(const std::string &part)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// The toolkit was started by the application object (the test main's, as the program's): the
// graphics driver, which nothing draws with, was never loaded, and the switch that kept it out
// is not left for the programs started from here.
TEST(TorvaneApp, ToolkitStartsWithoutOpenGlAndLeavesTheEnvironmentAsItWas)
{
    if (StartedWithVariable("GDK_GL"))
        GTEST_SKIP() << "GDK_GL was set for this run: the user's own choice holds";
    EXPECT_EQ(std::getenv("GDK_GL"), nullptr);
    EXPECT_FALSE(LibraryLoaded("libGLX"));
    EXPECT_FALSE(LibraryLoaded("_dri.so"));
}

TEST(TorvaneApp, MissingSystemLocaleShowsNoBox)
{
    FreshApp app;
    CountingDialogHook hook;
    app->SetupLocale(u"EL");
    app->SetupLocale(u"de");
    EXPECT_EQ(hook.count, 0);
    ASSERT_NE(app->GetLocale(), nullptr);
}

TEST(TorvaneApp, SplashScreenShowsTitleVersionAndLogo)
{
    FreshApp app;
    app->ShowSplashScreen();
    SplashScreenFrame *splash = app->GetSplashScreen();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsShown());
    EXPECT_TRUE(splash->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(splash->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_EQ(splash->GetId(), 10029);
    EXPECT_EQ(splash->GetTitleLine()->GetLabel(),
              GetEditionTitle() + wxS(" ") + GetVersionString());
    EXPECT_EQ(splash->GetCopyrightLine()->GetLabel(), GetCopyrightText());
    EXPECT_EQ(splash->GetWebAddressLine()->GetLabel(), GetCompanyWebAddress());
    EXPECT_EQ(splash->GetLogo()->GetBitmap().GetWidth(), 412);
    EXPECT_EQ(splash->GetLogo()->GetBitmap().GetHeight(), 65);
    app->CloseSplashScreen();
    EXPECT_EQ(app->GetSplashScreen(), nullptr);
    ProcessUntilDestroyed();
}

// What the start-up puts on the screen, in order: the splash drawn, the main window shown, the
// main window drawn, a box.
class StartUpScreenOrder : public wxEventFilter
{
public:
    explicit StartUpScreenOrder(TorvaneApp &app) : m_app(app) { wxEvtHandler::AddFilter(this); }
    ~StartUpScreenOrder() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent &event) override
    {
        auto *window = dynamic_cast<wxWindow *>(event.GetEventObject());
        wxWindow *top = window ? wxGetTopLevelParent(window) : nullptr;
        if (!top)
            return Event_Skip;
        const bool splash = top == m_app.GetSplashScreen();
        const bool main = dynamic_cast<TorvaneFrame *>(top) != nullptr;
        if (event.GetEventType() == wxEVT_PAINT && splash)
            Note("splash drawn");
        else if (event.GetEventType() == wxEVT_SHOW && main && window == top &&
                 static_cast<wxShowEvent &>(event).IsShown())
            Note(m_app.GetSplashScreen() && m_app.GetSplashScreen()->IsShownOnScreen()
                     ? "main shown over the splash"
                     : "main shown");
        else if (event.GetEventType() == wxEVT_PAINT && main)
            Note("main drawn");
        return Event_Skip;
    }
    void Note(const std::string &step)
    {
        if (std::find(m_steps.begin(), m_steps.end(), step) == m_steps.end())
            m_steps.push_back(step);
    }
    std::string Steps() const
    {
        std::string text;
        for (const std::string &step : m_steps)
            text += (text.empty() ? "" : ", ") + step;
        return text;
    }

private:
    TorvaneApp &m_app;
    std::vector<std::string> m_steps;
};

// The whole run of the one application object: start-up, the running window, close and exit.
TEST(TorvaneApp, StartUpRunAndExit)
{
    TorvaneApp &app = *GetApp();
    // A first run: no vehicle on file, so start-up asks for one (the manager opens), and then
    // offers to connect, which is declined.
    struct StartUpAnswers : wxModalDialogHook {
        StartUpAnswers() { Register(); }
        ~StartUpAnswers() override { Unregister(); }
        int Enter(wxDialog *dialog) override
        {
            if (order)
                order->Note("box");
            shown.push_back(dialog->GetClassInfo()->GetClassName());
            if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
                shown.back() += wxS(": ") + box->GetMessage();
            return dialog->GetId() == 10386 ? wxID_CANCEL : wxID_OK;
        }
        void Exit(wxDialog *) override {}
        std::vector<wxString> shown;
        StartUpScreenOrder *order = nullptr;
    };
    auto startUpBoxes = std::make_unique<StartUpAnswers>();
    // The splash is drawn before the main window shows (over it), and the main window is drawn
    // before the first box: the screen never holds a window not drawn yet.
    auto order = std::make_unique<StartUpScreenOrder>(app);
    startUpBoxes->order = order.get();
    ASSERT_TRUE(app.OnInit());
    EXPECT_EQ(order->Steps(), "splash drawn, main shown over the splash, main drawn, box");
    startUpBoxes->order = nullptr;
    order.reset();
    EXPECT_EQ(startUpBoxes->shown.size(), 3u)
        << wxJoin(wxArrayString(startUpBoxes->shown.size(), startUpBoxes->shown.data()), ',');
    startUpBoxes.reset();
    TorvaneFrame *frame = app.GetMainWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetMainFrame(), frame);
    EXPECT_EQ(app.GetSplashScreen(), nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetId(), 10249);
    EXPECT_EQ(frame->GetTitle(), GetApplicationTitle() + wxS(" - New Configuration - [New Log File]"));
    EXPECT_TRUE(IsObdiiWorkerRunning());
    // The fleet database is open for the vehicle selection, and the workspace is the window's.
    EXPECT_TRUE(frame->GetVehicleManager().GetFleetDatabase().IsOpen());
    EXPECT_EQ(GetVehicleManager(), &frame->GetVehicleManager());
    EXPECT_EQ(GetConfigurationDocument(), &frame->GetConfigurationDocument());
    EXPECT_TRUE(frame->GetAuiManager().GetPane(frame->GetNotebook()).IsOk());
    EXPECT_EQ(wxTheApp->GetAppName(), wxS("virurara"));
    EXPECT_EQ(wxTheApp->GetVendorName(), wxS("Corvalen"));
    // The vector dashboards' values come from the application's callbacks.
    EXPECT_EQ(QuentEngineValueNumber(u"INTERNAL.IS_STOPPED", 4, 1), 1.0);

    // The pictures HTML names through the in-memory file system.
    wxFileSystem fs;
    for (const char *name : {"memory:rudevari_rira.png", "memory:drag_strip_logo.png"}) {
        std::unique_ptr<wxFSFile> file(fs.OpenFile(name));
        EXPECT_TRUE(file) << name;
    }

    // Only an item that exists is checked, and only for a language whose catalog ships.
    frame->SetMenuBar(MakeLanguageMenuBar());
    app.CheckLanguageMenuItem(u"de");
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(10081));
    testsupport::TempDir catalogs;
    const std::filesystem::path german = std::filesystem::path(catalogs.Path()) / "de";
    std::filesystem::create_directories(german);
    std::ofstream((german / "virurara.mo").string()) << "catalog";
    TorvaneApp::SetLanguageCatalogFolder(wxString::FromUTF8(catalogs.Path()));
    app.CheckLanguageMenuItem(u"de");
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(10082));
    app.CheckLanguageMenuItem(u"xx");
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(10081));
    app.CheckLanguageMenuItem(u"RU");
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(10081));
    TorvaneApp::SetLanguageCatalogFolder(wxString());

    // File > Exit goes through the close handler, which stops the worker.
    wxCommandEvent exitCommand(wxEVT_MENU, 10282);
    frame->GetEventHandler()->ProcessEvent(exitCommand);
    ProcessUntilDestroyed();
    EXPECT_FALSE(IsObdiiWorkerRunning());
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_EQ(app.GetMainWindow(), nullptr);

    // A settings file that cannot be replaced: one box, and the exit still ends.
    const std::string settingsPath =
        std::string(WideToUtf8String(GetGlobalSettingsPath().GetData()).GetData());
    std::filesystem::remove_all(settingsPath);
    std::filesystem::create_directories(settingsPath + "/blocked");
    // The application object opens no window of its own: without the box the main window
    // installed, the failure goes to the console log alone.
    TorvaneApp::SetWindowMessagePrompt(nullptr);
    {
        CountingDialogHook none;
        app.OnExit();
        EXPECT_EQ(none.count, 0);
    }
    AppBoxes::Install();
    CountingDialogHook hook;
    app.OnExit();
    EXPECT_EQ(hook.count, 1);
    std::filesystem::remove_all(settingsPath);
}

} // namespace
