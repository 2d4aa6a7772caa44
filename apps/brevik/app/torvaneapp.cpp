#include "brevik/app/torvaneapp.h"

#include <cstdlib>

#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/log.h>

#include "base/codec/pfilecrypto.h"
#include "base/files/pshareddata.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/documentservicesinstall.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/modaldialogtracker.h"
#include "brevik/app/techreportcrash.h"
#include "fleetdb/fleetdatabase.h"

namespace {

constexpr size_t kTechLogGrowth = 65536;
constexpr const char *kToolkitGlVariable = "GDK_GL";

struct LanguageRow
{
    const char16_t *code;
    wxLanguage language;
    int menuId;
};

// In the order the look-ups test them; the first row is also the answer for unknown codes.
const LanguageRow kLanguages[] = {
    {u"EN", wxLANGUAGE_ENGLISH, 10081},    {u"DE", wxLANGUAGE_GERMAN, 10082},
    {u"RU", wxLANGUAGE_RUSSIAN, 10167},    {u"PT", wxLANGUAGE_PORTUGUESE, 10168},
    {u"NL", wxLANGUAGE_DUTCH, 10169},      {u"PL", wxLANGUAGE_POLISH, 10000},
    {u"IT", wxLANGUAGE_ITALIAN, 10006},    {u"ES", wxLANGUAGE_SPANISH, 10393},
    {u"EL", wxLANGUAGE_GREEK, 10394},      {u"SV", wxLANGUAGE_SWEDISH, 10008},
};

const LanguageRow &FindLanguage(const PString &code)
{
    const wxString text = code.ToWxString();
    for (const LanguageRow &row : kLanguages) {
        if (text.CmpNoCase(PString(row.code).ToWxString()) == 0)
            return row;
    }
    return kLanguages[0];
}

// The catalog folder set by a test; empty for the shipped one.
wxString g_languageCatalogFolder;

bool CatalogShips(const wxString &folder, wxLanguage language)
{
    const wxString canonical = wxLocale::GetLanguageCanonicalName(language);
    if (folder.empty() || canonical.empty())
        return false;
    for (const wxString &name : {canonical, canonical.BeforeFirst('_')}) {
        for (const wxString &inner : {wxString(), wxString(wxS("LC_MESSAGES/"))}) {
            if (wxFileExists(folder + wxS("/") + name + wxS("/") + inner + wxS("virurara.mo")))
                return true;
        }
    }
    return false;
}

// A language whose catalog does not ship reads as English.
const LanguageRow &OfferedLanguage(const PString &code)
{
    const LanguageRow &row = FindLanguage(code);
    return TorvaneApp::IsLanguageOffered(PString(row.code)) ? row : kLanguages[0];
}

} // namespace

TorvaneApp::TorvaneApp()
{
    m_techLog.SetExtra(static_cast<int32_t>(kTechLogGrowth));
    SetTechLogAppender(&AppendLineToAppTechLog);
    InstallDocumentServices();
}

TorvaneApp::~TorvaneApp()
{
    SetTechLogAppender(nullptr);
    m_sequentialFile.reset();
    m_locale.reset();
}

bool TorvaneApp::Initialize(int &argc, wxChar **argv)
{
    // The toolkit sets up OpenGL for every display it opens (it loads the graphics driver, and
    // with a software renderer a whole compiler), which took a third of the time before the
    // splash screen could show; nothing here draws with OpenGL. A user's own GDK_GL holds, and
    // the programs started from here (browser, help viewer) get the environment as it was: the
    // toolkit reads the variable only while it starts.
    if (std::getenv(kToolkitGlVariable))
        return wxApp::Initialize(argc, argv);
    setenv(kToolkitGlVariable, "disable", 1);
    const bool started = wxApp::Initialize(argc, argv);
    unsetenv(kToolkitGlVariable);
    return started;
}

void TorvaneApp::ParseCommandLine()
{
    if (m_commandLineParsed)
        return;
    m_parser.AddSwitch(wxS("nocalcpids"));
    m_parser.AddSwitch(wxS("enable7Ex_22_FCxxpids"));
    m_parser.SetCmdLine(argc, argv.operator wchar_t **());
    m_parser.Parse(false);
    m_commandLineParsed = true;
}

wxLanguage TorvaneApp::LanguageCodeToWxLanguage(const PString &languageCode)
{
    return FindLanguage(languageCode).language;
}

int TorvaneApp::LanguageCodeToMenuId(const PString &languageCode)
{
    return FindLanguage(languageCode).menuId;
}

PString TorvaneApp::MenuIdToLanguageCode(int menuId)
{
    for (const LanguageRow &row : kLanguages) {
        if (row.menuId == menuId)
            return PString(row.code);
    }
    return PString();
}

bool TorvaneApp::IsLanguageOffered(const PString &languageCode)
{
    const LanguageRow &row = FindLanguage(languageCode);
    if (&row == &kLanguages[0])
        return true;
    return CatalogShips(GetLanguageCatalogFolder(), row.language);
}

wxString TorvaneApp::GetLanguageCatalogFolder()
{
    if (!g_languageCatalogFolder.empty())
        return g_languageCatalogFolder;
    const wxString shared = GetSharedDataFolder(false).ToWxString();
    return shared.empty() ? wxString() : shared + wxS("/lang");
}

void TorvaneApp::SetLanguageCatalogFolder(const wxString &folder)
{
    g_languageCatalogFolder = folder;
}

void TorvaneApp::SetupLocale(const PString &languageCode)
{
    m_locale.reset();
    m_locale = std::make_unique<wxLocale>();
    {
        // A language the system has no locale for is not worth a box; English texts remain.
        wxLogNull quiet;
        m_locale->Init(OfferedLanguage(languageCode).language, wxLOCALE_LOAD_DEFAULT);
    }
    const wxString folder = GetLanguageCatalogFolder();
    if (!folder.empty())
        wxLocale::AddCatalogLookupPathPrefix(folder);
    wxLogNull quiet;
    m_locale->AddCatalog(wxS("virurara"));
}

namespace {

TorvaneApp::WindowMessagePrompt &InstalledMessagePrompt()
{
    static TorvaneApp::WindowMessagePrompt prompt = nullptr;
    return prompt;
}

} // namespace

void TorvaneApp::SetWindowMessagePrompt(WindowMessagePrompt prompt)
{
    InstalledMessagePrompt() = prompt;
}

int TorvaneApp::OnExit()
{
    SetModalDialogTracker(nullptr);
    m_modalDialogs.reset();
    m_analytics.SaveToSettings(m_settings);
    if (!m_settings.Save()) {
        const wxString message = _("Failed to save application configuration file!");
        if (WindowMessagePrompt prompt = InstalledMessagePrompt())
            prompt(message, _("Error"));
        else
            LogError(u"%s", PString(message).GetData());
    }
    return wxApp::OnExit();
}

void TorvaneApp::OnFatalException()
{
    WriteCrashReportAndExit();
}

TorvaneApp *GetApp()
{
    return dynamic_cast<TorvaneApp *>(wxApp::GetInstance());
}

GlobalSettings *GetGlobalSettings()
{
    TorvaneApp *app = GetApp();
    return app ? &app->GetSettings() : nullptr;
}

AppAnalytics *GetAppAnalytics()
{
    TorvaneApp *app = GetApp();
    return app ? &app->GetAnalytics() : nullptr;
}
