// The main window's view, tool, help and language commands: the tool bar,
// status bar and data control panel toggles, the tool windows and dialogs, the
// two help books, online support and the user-interface language.
#include <wx/filename.h>
#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <iterator>

#include "base/files/filereadcheck.h"
#include "base/files/pshareddata.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/logs/logfilemanagerdialog.h"
#include "brevik/mainframe/helpbookloader.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/mainframe/webbrowser.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/tools/pcalc.h"
#include "brevik/tools/pluginmanagerdialog.h"
#include "brevik/tools/scriptlistdialog.h"

namespace {

constexpr int kCalculatorId = 28000;
constexpr int kScriptListDialogId = 10346;
constexpr int kPluginManagerDialogId = 10097;
constexpr int kLogFileManagerDialogId = 10345;
const wxSize kToolWindowSize(400, 300);

struct LanguageCommand
{
    int id;
    const char16_t *code;
};

constexpr LanguageCommand kLanguageCommands[] = {
    {10081, u"EN"}, {10082, u"DE"}, {10168, u"PT"}, {10169, u"NL"}, {10000, u"PL"},
    {10006, u"IT"}, {10393, u"ES"}, {10394, u"EL"}, {10008, u"SV"},
};

wxString CurrentLocaleCode()
{
    GlobalSettings *settings = GetGlobalSettings();
    return settings ? settings->GetLocale().ToWxString() : wxString();
}

bool HasHelpBook(wxHtmlHelpController *controller)
{
    return controller && controller->GetHelpData() &&
           !controller->GetHelpData()->GetBookRecArray().empty();
}

// The file the toolkit would read for the book (it tries these endings in turn); empty when
// there is none.
wxString FindHelpBookFile(const wxString &book)
{
    for (const wxChar *ending : {wxS(".zip"), wxS(".htb"), wxS(".hhp")}) {
        const wxString file = book + ending;
        if (wxFileName::Exists(file))
            return file;
    }
    return wxString();
}

} // namespace

wxString TorvaneFrame::ResolveHelpBook(const wxString &relativeBook)
{
    // The books are shipped data: they are found in the shipped-data folder only.
    return GetSharedDataPath(PString(relativeBook)).ToWxString();
}

void TorvaneFrame::TogglePane(wxWindow *window)
{
    if (!window)
        return;
    wxAuiPaneInfo &pane = m_auiManager.GetPane(window);
    if (!pane.IsOk())
        return;
    pane.Show(!pane.IsShown());
    m_auiManager.Update();
}

bool TorvaneFrame::IsPaneShown(wxWindow *window)
{
    if (!window)
        return false;
    const wxAuiPaneInfo &pane = m_auiManager.GetPane(window);
    return pane.IsOk() && pane.IsShown();
}

void TorvaneFrame::OnViewToolBar(wxCommandEvent &)
{
    TogglePane(m_toolBar);
}

void TorvaneFrame::OnUpdateViewToolBar(wxUpdateUIEvent &event)
{
    event.Check(IsPaneShown(m_toolBar));
}

void TorvaneFrame::OnViewStatusBar(wxCommandEvent &)
{
    if (!m_statusBar)
        return;
    m_statusBar->Show(!m_statusBar->IsShown());
    SendSizeEvent();
    Refresh(true);
    Update();
}

void TorvaneFrame::OnUpdateViewStatusBar(wxUpdateUIEvent &event)
{
    event.Check(m_statusBar && m_statusBar->IsShown());
}

void TorvaneFrame::OnViewDataControlPanel(wxCommandEvent &)
{
    TogglePane(m_dataControlPanel);
}

void TorvaneFrame::OnUpdateViewDataControlPanel(wxUpdateUIEvent &event)
{
    event.Check(IsPaneShown(m_dataControlPanel));
}

void TorvaneFrame::OnCalculator(wxCommandEvent &)
{
    // Each command opens one more; the window tree owns it and it lives until the
    // user closes it.
    auto *calculator = new PCalc(this, kCalculatorId, _("Torvane Calculator"), wxDefaultPosition,
                                 kToolWindowSize,
                                 wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX |
                                     wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT);
    calculator->SetAutoLayout(true);
    calculator->Show();
}

void TorvaneFrame::OnScriptEditor(wxCommandEvent &)
{
    // The capture runs the scripts the editor changes: it waits for the capture to end, and says
    // so rather than doing nothing.
    if (IsCaptureActive()) {
        wxMessageBox(_("The script editor cannot be opened while data logging is active.\n\nStop "
                       "logging (Logging > Stop), then open the script editor."),
                     _("Script Editor"), wxOK | wxICON_INFORMATION | wxCENTRE, this);
        return;
    }
    ScriptListDialog dialog(this, kScriptListDialogId, _("Script List"), wxDefaultPosition,
                            kToolWindowSize);
    dialog.ShowModal();
}

void TorvaneFrame::OnUpdateScriptEditor(wxUpdateUIEvent &event)
{
    // Offered while logging too, so that the command can say what to stop first.
    event.Enable(true);
}

void TorvaneFrame::OnPluginManager(wxCommandEvent &)
{
    PluginManagerDialog dialog(this, kPluginManagerDialogId, _("Plugin Manager"), wxDefaultPosition,
                               kToolWindowSize);
    dialog.ShowModal();
}

void TorvaneFrame::OnLogFileManager(wxCommandEvent &)
{
    LogFileManagerDialog dialog(this, kLogFileManagerDialogId, _("Log File Manager"),
                                wxDefaultPosition, kToolWindowSize);
    dialog.ShowModal();
}

namespace {

// A help window opens at a readable size inside the work area of the main window's display,
// centred there; the toolkit's own default is a small window in the corner.
void PlaceHelpWindowOn(wxWindow *help, const wxWindow *owner)
{
    if (!help)
        return;
    const int index = wxDisplay::GetFromWindow(owner);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index))
                            .GetClientArea();
    const wxSize size = HelpWindowSizeIn(area);
    help->SetSize(wxRect(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2,
                         size.x, size.y));
}

} // namespace

void TorvaneFrame::PlaceHelpWindow(wxWindow *help)
{
    PlaceHelpWindowOn(help, this);
}

void TorvaneFrame::ShowHelpBook(wxHtmlHelpController *controller, const wxString &relativeBook)
{
    if (HasHelpBook(controller)) {
        const bool opening = controller->GetFrame() == nullptr;
        controller->DisplayContents();
        if (opening)
            PlaceHelpWindow(controller->GetFrame());
        return;
    }
    const wxString book = ResolveHelpBook(relativeBook);
    const wxString file = FindHelpBookFile(book);
    if (file.empty()) {
        wxMessageBox(wxString::Format(_("The help book could not be found:\n%s"), book), _("Error"),
                     wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    // The book is there but did not open: its name and why, never "not found".
    wxString cause = DescribeFileReadProblem(PString(file));
    if (cause.empty())
        cause = DescribeDamagedFile(_("help book"));
    wxMessageBox(FileFailureMessage(_("The help book could not be opened:"), file, cause),
                 _("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
}

void TorvaneFrame::OnHelp(wxCommandEvent &)
{
    const wxString book = GetHelpPath(CurrentLocaleCode());
    // A book missing at start-up (or a window opened without the start-up) is looked for again.
    if (!HasHelpBook(m_helpController.get()))
        m_helpController = LoadHelpBook(ResolveHelpBook(book));
    ShowHelpBook(m_helpController.get(), book);
}

void TorvaneFrame::OnScriptApiReference(wxCommandEvent &)
{
    const wxString book = GetScriptApiHelpPath(CurrentLocaleCode());
    if (!HasHelpBook(m_scriptApiHelpController.get()))
        m_scriptApiHelpController = LoadHelpBook(ResolveHelpBook(book));
    ShowHelpBook(m_scriptApiHelpController.get(), book);
}

namespace {

// One box, with the address in a field the user can select and copy.
void ShowWebAddressToCopy(wxWindow *parent, const wxString &address)
{
    wxTextEntryDialog box(parent,
                          _("No web browser could be opened. Copy the address into a browser:"),
                          _("Online Support"), address, wxOK | wxCENTRE);
    for (wxWindow *child : box.GetChildren()) {
        if (auto *field = dynamic_cast<wxTextCtrl *>(child))
            field->SetEditable(false);
    }
    box.ShowModal();
}

} // namespace

void TorvaneFrame::OnOnlineSupport(wxCommandEvent &)
{
    const wxString address = GetCompanyWebAddress();
    OpenInWebBrowser(address, this, [this, address] { ShowWebAddressToCopy(this, address); });
}

void TorvaneFrame::OnLanguage(wxCommandEvent &event)
{
    const auto command =
        std::find_if(std::begin(kLanguageCommands), std::end(kLanguageCommands),
                     [&](const LanguageCommand &entry) { return entry.id == event.GetId(); });
    if (command == std::end(kLanguageCommands))
        return;
    if (GlobalSettings *settings = GetGlobalSettings())
        settings->SetLocale(command->code);
    // A language without a catalog keeps the English texts.
    if (TorvaneApp *app = GetApp())
        app->SetupLocale(PString(command->code));
    ShowLanguageChangeNotice();
}

void TorvaneFrame::ShowLanguageChangeNotice()
{
    wxMessageBox(_("You have just changed the language. You will need to restart "
                   "this application "
                   "for this change to fully take effect."),
                 _("Language Change"), wxOK | wxICON_INFORMATION | wxCENTRE, this);
}
