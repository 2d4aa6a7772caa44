#include "brevik/documents/configurationdocument.h"

#include <tinyxml.h>

#include <algorithm>

#include <wx/app.h>
#include <wx/aui/tabmdi.h>
#include <wx/translation.h>

#include "base/core/pscopedlock.h"
#include "base/files/pshareddata.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/documents/configurationfilecheck.h"
#include "brevik/documents/documentservices.h"
#include "brevik/documents/pidconfigstore.h"
#include "brevik/documents/statusdialogcontext.h"
#include "obdii/logfile/logfilebase.h"

namespace {

constexpr char16_t kData[] = u"torvane_configuration_data";
constexpr char16_t kPassword[] = u"password";
constexpr char16_t kVersion[] = u"version";
constexpr char16_t kMajor[] = u"major";
constexpr char16_t kMinor[] = u"minor";
constexpr char16_t kConnection[] = u"connection_info_data";
constexpr char16_t kVehicle[] = u"vehicle_info_data";
constexpr char16_t kTabList[] = u"dynamic_tab_list";
constexpr char16_t kTabItem[] = u"dynamic_tab_item";
constexpr char16_t kTabTitle[] = u"tab_title";
constexpr char16_t kTabType[] = u"tab_type";
constexpr char16_t kTabData[] = u"dynamic_tab_item_data";
constexpr char16_t kPidConfig[] = u"pid_config_data";
constexpr char16_t kAlerts[] = u"alerts_data";

constexpr uint32_t kDashboardTab = 1;
constexpr uint32_t kMorvexTab = 2;
constexpr uint32_t kLastTabType = 3;

ConfigurationDocument *g_document = nullptr;

std::vector<ConfigurationTabKind> &TabKinds()
{
    static std::vector<ConfigurationTabKind> kinds;
    return kinds;
}

struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};
using DocumentPtr = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

// A decimal attribute; missing or not a number gives 0.
int AttributeInt(TiXmlElement *element, const char16_t *name)
{
    const char16_t *text = XmlGetAttributeText(element, name);
    return text ? PString(text).ToLong(10) : 0;
}

void SetPageTitle(wxWindow *page, const wxString &title)
{
    if (auto *frame = dynamic_cast<wxAuiMDIChildFrame *>(page))
        frame->SetTitle(title);
    else
        page->SetLabel(title);
}

wxString PageTitle(wxWindow *page)
{
    if (auto *frame = dynamic_cast<wxAuiMDIChildFrame *>(page))
        return frame->GetTitle();
    return page->GetLabel();
}

const ConfigurationTabKind *KindOfPage(wxWindow *page)
{
    for (const ConfigurationTabKind &kind : TabKinds()) {
        if (kind.isKind && kind.isKind(page))
            return &kind;
    }
    return nullptr;
}

// A function-local static, so that an installation made while statics are built holds.
ConfigurationDocument::WindowPasswordPrompt &InstalledWindowPrompt()
{
    static ConfigurationDocument::WindowPasswordPrompt prompt = nullptr;
    return prompt;
}

ConfigurationDocument::WindowMessagePrompt &InstalledMessagePrompt()
{
    static ConfigurationDocument::WindowMessagePrompt prompt = nullptr;
    return prompt;
}

ConfigurationDocument::WindowSaveQuestion &InstalledSaveQuestion()
{
    static ConfigurationDocument::WindowSaveQuestion question = nullptr;
    return question;
}

} // namespace

void RegisterConfigurationTabKind(const ConfigurationTabKind &kind)
{
    UnregisterConfigurationTabKind(kind.tabType);
    TabKinds().push_back(kind);
}

void UnregisterConfigurationTabKind(uint32_t tabType)
{
    auto &kinds = TabKinds();
    kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                               [&](const ConfigurationTabKind &k) { return k.tabType == tabType; }),
                kinds.end());
}

const ConfigurationTabKind *FindConfigurationTabKind(uint32_t tabType)
{
    for (const ConfigurationTabKind &kind : TabKinds()) {
        if (kind.tabType == tabType && kind.create)
            return &kind;
    }
    return nullptr;
}

ConfigurationDocument *GetConfigurationDocument()
{
    return g_document;
}

VehicleInfo *GetVehicleInfo()
{
    return g_document ? &g_document->GetVehicleInfo() : nullptr;
}

ConfigurationDocument::ConfigurationDocument()
{
    m_connectionSettings.SetModifiedHandler([this] { SetModified(true); });
    m_vehicleInfo.SetModifiedHandler([this] { SetModified(true); });
    m_pidSelection.SetModifiedHandler([this] { SetModified(true); });
    if (g_document)
        return;
    g_document = this;
    SetCurrentVehiclePidSelection(&m_pidSelection);
    SetPidConfigStore(&m_pidSelection);
    SetSelectedCapturePidsSource(&GetCurrentSelectedPids);
}

ConfigurationDocument::~ConfigurationDocument()
{
    if (g_document != this)
        return;
    SetSelectedCapturePidsSource(nullptr);
    SetPidConfigStore(nullptr);
    SetCurrentVehiclePidSelection(nullptr);
    g_document = nullptr;
}

void ConfigurationDocument::SetModified(bool modified)
{
    bool changed = false;
    {
        PScopedLock lock(m_documentLock);
        changed = (m_modified != 0) != modified;
        m_modified = modified ? 1 : 0;
    }
    if (!changed)
        return;
    NotifyDocumentTitleChanged();
}

bool ConfigurationDocument::IsModified()
{
    PScopedLock lock(m_documentLock);
    return m_modified != 0;
}

void ConfigurationDocument::SetUntitled(bool untitled)
{
    PScopedLock lock(m_documentLock);
    m_untitled = untitled ? 1 : 0;
}

bool ConfigurationDocument::IsUntitled()
{
    PScopedLock lock(m_documentLock);
    return m_untitled != 0;
}

void ConfigurationDocument::SetFileName(const PString &path)
{
    PScopedLock lock(m_documentLock);
    m_fileName = path;
}

PString ConfigurationDocument::GetFileName()
{
    PScopedLock lock(m_documentLock);
    return m_fileName;
}

int ConfigurationDocument::GetMajorVersion()
{
    PScopedLock lock(m_versionLock);
    return m_majorVersion;
}

int ConfigurationDocument::GetMinorVersion()
{
    PScopedLock lock(m_versionLock);
    return m_minorVersion;
}

wxWindow *ConfigurationDocument::Parent()
{
    if (m_host && m_host->GetWindow())
        return m_host->GetWindow();
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

void ConfigurationDocument::NotifyPagesConfigurationChanged()
{
    if (m_host)
        m_host->NotifyPagesConfigurationChanged();
}

void ConfigurationDocument::SetWindowMessagePrompt(WindowMessagePrompt prompt)
{
    InstalledMessagePrompt() = prompt;
}

void ConfigurationDocument::SetWindowSaveQuestion(WindowSaveQuestion question)
{
    InstalledSaveQuestion() = question;
}

void ConfigurationDocument::ShowMessage(const wxString &message, const wxString &caption,
                                        MessageKind kind, bool logged)
{
    if (WindowMessagePrompt prompt = InstalledMessagePrompt()) {
        prompt(Parent(), message, caption, kind);
        return;
    }
    if (!logged)
        LogDocumentLine(kDocumentLogError, PString(caption + wxS(": ") + message));
}

bool ConfigurationDocument::AskToSave()
{
    const int answer = AskSaveQuestion();
    if (answer == wxID_YES)
        SaveForAnswer(answer);
    return answer != wxID_CANCEL;
}

int ConfigurationDocument::AskSaveQuestion()
{
    if (!IsModified())
        return wxID_NO;
    WindowSaveQuestion question = InstalledSaveQuestion();
    if (!question)
        return wxID_CANCEL;
    const int answer =
        question(Parent(), _("Do you want to save the current configuration file?"), _("Confirm"));
    return answer == wxID_YES || answer == wxID_NO ? answer : wxID_CANCEL;
}

bool ConfigurationDocument::SaveForAnswer(int answer)
{
    if (answer != wxID_YES || !IsModified())
        return true;
    if (m_host)
        m_host->ExecuteCommand(IsUntitled() ? kSaveConfigurationAsCommandId
                                            : kSaveConfigurationCommandId);
    return !IsModified();
}

void ConfigurationDocument::RequestParameterList()
{
    if (m_host)
        m_host->NotifyPidInfoChanged();
    RequestWorkerParameterList();
}

void ConfigurationDocument::Reset(bool defaultPids)
{
    m_connectionSettings.Reset();
    m_vehicleInfo.Clear();
    m_pidSelection.ResetSelection(defaultPids);
    PScopedLock lock(m_versionLock);
    m_majorVersion = 2;
    m_minorVersion = 0;
}

int ConfigurationDocument::New(bool defaultPages)
{
    if (!AskToSave())
        return 0;
    StatusDialogContext scope(PString(_("Creating New Configuration File...")), 100, 0, false);
    Reset(true);
    SetFileName(PString());
    SetUntitled(true);
    if (m_host) {
        m_host->ClearAlerts();
        m_host->NotifyPagesConfigurationChanged();
        m_host->CloseDynamicPages();
    }
    scope.SetPosition(20);
    if (defaultPages)
        CreateDefaultPages(scope);
    SetModified(false);
    if (m_host) {
        m_host->RefreshPages(false);
        m_host->UpdateTitle();
    }
    scope.SetPosition(90);
    RequestParameterList();
    scope.SetPosition(100);
    return 1;
}

void ConfigurationDocument::CreateDefaultPages(StatusDialogContext &scope)
{
    struct DefaultPage {
        uint32_t tabType;
        const char *title;
        const char16_t *layout;
        int position;
    } pages[] = {{kDashboardTab, "Graphs", u"vdash/metric_graphs.vdl", 40},
                 {kDashboardTab, "Tables & Maps", u"vdash/dashboard_c.vdl", 60},
                 {kMorvexTab, "Morvex", u"morvex/default.mvxs", 80}};
    for (const DefaultPage &entry : pages) {
        const ConfigurationTabKind *kind = FindConfigurationTabKind(entry.tabType);
        if (kind && m_host) {
            if (wxWindow *page = kind->create(Parent())) {
                SetPageTitle(page, wxGetTranslation(entry.title));
                if (kind->loadLayoutFile)
                    kind->loadLayoutFile(page, GetSharedDataPath(entry.layout));
                m_host->AddPage(page);
            }
        }
        scope.SetPosition(entry.position);
    }
}

int ConfigurationDocument::Open(const PString &path)
{
    if (!AskToSave())
        return 0;
    StatusDialogContext scope(
        PString(wxString::Format(_("Opening Configuration File: %s"), path.ToWxString())), 100, 0,
        false);
    // A file that fails its own checks is refused whole, before any of it is read.
    const wxString cause = CheckConfigurationFile(path);
    DocumentPtr document(cause.empty() ? XmlLoadDocumentFromPath(path.GetData()) : nullptr);
    scope.SetPosition(10);
    // After a refused file the workspace is a new one; the save question was already answered.
    auto failOpen = [&](const wxString &why) {
        scope.SetPosition(100);
        LogDocumentLine(kDocumentLogError,
                        PString(wxString::Format(_("Failed to open configuration file %s: %s"),
                                                 path.ToWxString(), why)));
        ShowMessage(_("Failed to open configuration file!") + wxS("\n\n") + why,
                    path.ToWxString(), MessageKind::Error, true);
        SetModified(false);
        New(false);
        return 0;
    };
    if (!document)
        return failOpen(cause.empty() ? ConfigurationNotWellFormed() : cause);
    TiXmlElement *root = XmlFirstChildElement(document.get());
    if (!root || PString(FromXmlText(root->Value()))
                         .CompareNoCase(GetConfigurationFileRootTag().GetData()) != 0) {
        ShowMessage(_("Invalid configuration file!"), path.ToWxString(), MessageKind::Error);
        return 0;
    }
    const char16_t *password = XmlGetAttributeText(root, kPassword);
    if (!CheckPassword(password ? PString(password) : PString()))
        return failOpen(_("The password is wrong or was not given."));
    ReadXml(root, scope);
    ReadPidConfig(root);
    RequestParameterList();
    SetFileName(path);
    SetUntitled(false);
    SetModified(false);
    NotifyPagesConfigurationChanged();
    if (m_host) {
        m_host->RefreshPages(false);
        m_host->UpdateTitle();
    }
    scope.SetPosition(100);
    return 1;
}

void ConfigurationDocument::SetWindowPasswordPrompt(WindowPasswordPrompt prompt)
{
    InstalledWindowPrompt() = prompt;
}

int ConfigurationDocument::CheckPassword(const PString &storedPassword)
{
    if (storedPassword.IsEmpty())
        return 1;
    PString entered;
    bool answered = false;
    if (m_passwordPrompt) {
        answered = m_passwordPrompt(entered);
    } else if (WindowPasswordPrompt prompt = InstalledWindowPrompt()) {
        answered = prompt(Parent(), entered);
    }
    if (!answered)
        return 0;
    return CheckLogFilePasswordField(storedPassword.GetData(), entered.GetData()) ? 1 : 0;
}

void ConfigurationDocument::ReadVersion(TiXmlElement *data)
{
    TiXmlElement *version = XmlFindChildElement(data, kVersion);
    PScopedLock lock(m_versionLock);
    m_majorVersion = version ? AttributeInt(version, kMajor) : 0;
    m_minorVersion = version ? AttributeInt(version, kMinor) : 0;
}

void ConfigurationDocument::ReadXml(TiXmlElement *root, StatusDialogContext &scope)
{
    TiXmlElement *data = XmlFindChildElement(root, kData);
    if (!data)
        return;
    ReadVersion(data);
    m_connectionSettings.ReadXml(XmlFindChildElement(data, kConnection));
    m_vehicleInfo.ReadXml(XmlFindChildElement(data, kVehicle));
    if (m_host)
        m_host->ReadAlertsXml(XmlFindChildElement(data, kAlerts));
    scope.SetPosition(20);
    if (GetMajorVersion() == 1) {
        struct Legacy {
            const char *title;
            const char16_t *element;
            int position;
        } dashboards[] = {{"Dashboard A", u"dashboard_a", 30},
                          {"Dashboard B", u"dashboard_b", 40},
                          {"Dashboard C", u"dashboard_c", 50},
                          {"Dashboard D", u"dashboard_d", 60}};
        for (const Legacy &entry : dashboards) {
            CreateLegacyDashboard(wxGetTranslation(entry.title),
                                  XmlFindChildElement(data, entry.element));
            scope.SetPosition(entry.position);
        }
    } else {
        ReadDynamicTabs(data, scope, 20, 60);
    }
    scope.SetPosition(60);
}

wxWindow *ConfigurationDocument::CreateLegacyDashboard(const wxString &title, TiXmlElement *layout)
{
    const ConfigurationTabKind *kind = FindConfigurationTabKind(kDashboardTab);
    if (!kind || !m_host)
        return nullptr;
    wxWindow *page = kind->create(Parent());
    if (!page)
        return nullptr;
    SetPageTitle(page, title);
    m_host->AddPage(page);
    if (kind->readLegacyLayout)
        kind->readLegacyLayout(page, layout);
    return page;
}

void ConfigurationDocument::ReadDynamicTabs(TiXmlElement *data, StatusDialogContext &scope,
                                            int from, int to)
{
    TiXmlElement *list = XmlFindChildElement(data, kTabList);
    if (!list)
        return;
    const int count = XmlCountChildElements(list);
    int index = 0;
    for (TiXmlElement *item = XmlFirstChildElement(list); item;
         item = XmlNextSiblingElement(list, item), ++index) {
        TiXmlElement *itemData = XmlFindChildElement(item, kTabData);
        if (itemData) {
            const wxString title = PString(XmlGetChildText(item, kTabTitle)).ToWxString();
            const uint32_t type = XmlGetChildUInt(item, kTabType);
            const ConfigurationTabKind *kind =
                type >= 1 && type <= kLastTabType ? FindConfigurationTabKind(type) : nullptr;
            wxWindow *page = kind && m_host ? kind->create(Parent()) : nullptr;
            if (page) {
                SetPageTitle(page, title);
                if (kind->readTabData)
                    kind->readTabData(page, itemData);
                m_host->AddPage(page);
                page->Layout();
            } else if (!kind) {
                ShowMessage(wxString::Format(_("Error: unsupported tab type %u!"), type),
                            _("Config File Load Error"), MessageKind::Warning);
            }
        }
        scope.SetPosition(from + (index * (to - from)) / std::max(count, 1));
    }
}

void ConfigurationDocument::ReadPidConfig(TiXmlElement *root)
{
    TiXmlElement *data = XmlFindChildElement(root, kData);
    if (!data)
        return;
    ReadVersion(data);
    m_pidSelection.ReadXml(XmlFindChildElement(data, kPidConfig));
}

int ConfigurationDocument::Save(const PString &path)
{
    StatusDialogContext scope(
        PString(wxString::Format(_("Saving Configuration File: %s"), path.ToWxString())), 100, 0,
        false);
    DocumentPtr document(XmlNewDocument());
    TiXmlElement *root =
        XmlAppendChildElement(document.get(), GetConfigurationFileRootTag().GetData());
    // Files are written without a password; old files' passwords are still honoured on reading.
    XmlSetAttributeText(root, kPassword, u"");
    scope.SetPosition(10);
    XmlLinkChild(root, WriteXml(scope).release());
    const bool written = XmlSaveDocumentToPath(document.get(), path.GetData(), 1);
    scope.SetPosition(100);
    if (!written) {
        // The old name and flags stay: the changes are not on disk, so the exit still asks.
        ShowMessage(_("Failed to save configuration file!"), path.ToWxString(),
                    MessageKind::Error);
        return 0;
    }
    SetFileName(path);
    SetUntitled(false);
    SetModified(false);
    if (m_host)
        m_host->UpdateTitle();
    return 1;
}

std::unique_ptr<TiXmlElement> ConfigurationDocument::WriteXml(StatusDialogContext &scope)
{
    {
        PScopedLock lock(m_versionLock);
        m_majorVersion = 2;
        m_minorVersion = 0;
    }
    std::unique_ptr<TiXmlElement> data(XmlNewElement(kData));
    TiXmlElement *version = XmlAppendChildElement(data.get(), kVersion);
    XmlSetAttributeText(version, kMajor, u"2");
    XmlSetAttributeText(version, kMinor, u"0");
    XmlLinkChild(data.get(), m_connectionSettings.WriteXml().release());
    XmlLinkChild(data.get(), m_vehicleInfo.WriteXml().release());
    scope.SetPosition(20);
    WriteDynamicTabs(data.get(), scope, 20, 80);
    scope.SetPosition(80);
    XmlLinkChild(data.get(), m_pidSelection.WriteXml().release());
    std::unique_ptr<TiXmlElement> alerts = m_host ? m_host->WriteAlertsXml() : nullptr;
    if (!alerts)
        alerts.reset(XmlNewElement(kAlerts));
    XmlLinkChild(data.get(), alerts.release());
    scope.SetPosition(90);
    return data;
}

void ConfigurationDocument::WriteDynamicTabs(TiXmlElement *data, StatusDialogContext &scope,
                                             int from, int to)
{
    TiXmlElement *list = XmlAppendChildElement(data, kTabList);
    const std::vector<wxWindow *> pages =
        m_host ? m_host->GetDynamicPages() : std::vector<wxWindow *>();
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        wxWindow *page = pages[static_cast<size_t>(i)];
        TiXmlElement *item = XmlAppendChildElement(list, kTabItem);
        XmlAppendChildText(item, kTabTitle, PString(PageTitle(page)).GetData());
        const ConfigurationTabKind *kind = KindOfPage(page);
        if (kind)
            XmlAppendChildText(item, kTabType, PString::Format(u"%u", kind->tabType).GetData());
        TiXmlElement *itemData = XmlAppendChildElement(item, kTabData);
        if (kind && kind->writeTabData)
            kind->writeTabData(page, itemData);
        scope.SetPosition(from + (i * (to - from)) / count);
    }
}
