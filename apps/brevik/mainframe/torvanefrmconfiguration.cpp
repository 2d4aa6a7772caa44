// The main window's configuration commands (new, open, save, save as, with the
// settings of the default configuration file and folder), the trace-level and
// technical-log commands and the About box.
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/aboutdialog.h"
#include "brevik/mainframe/configurationfilename.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kDebugLevelOffId = 10285;
constexpr int kDebugLevel1Id = 10016;
constexpr int kDebugLevel3Id = 10048;
constexpr int kDebugLevel5Id = 10017;
constexpr int kDebugLevel7Id = 10018;
constexpr int kDebugLevel9Id = 10019;

const wxString kFileDialogName = wxS("filedlg");

wxString ConfigurationWildcard()
{
    return _("Configuration Files (*.cfg)|*.cfg|All Files (*.*)|*.*");
}

wxString TechnicalReportWildcard()
{
    return _("Technical Report Files (*.tr)|*.tr|All Files (*.*)|*.*");
}

// The folder of a path; empty for a bare file name.
wxString FolderOf(const wxString &path)
{
    return wxFileName(path).GetPath();
}

void RememberDefaultConfiguration(const wxString &path, bool withFolder)
{
    GlobalSettings *settings = GetGlobalSettings();
    if (!settings)
        return;
    settings->SetDefaultConfigFile(PString(path).GetData());
    if (withFolder)
        settings->SetDefaultConfigDirectory(PString(FolderOf(path)).GetData());
}

wxString DefaultConfigurationFolder()
{
    GlobalSettings *settings = GetGlobalSettings();
    return settings ? settings->GetDefaultConfigDirectory().ToWxString() : wxString();
}

// The technical-report file dialog of both technical-log commands; empty on
// Cancel.
wxString ChooseTechnicalReportPath(wxWindow *parent)
{
    wxFileDialog dialog(parent, _("Save Technical Report"), wxEmptyString, wxEmptyString,
                        TechnicalReportWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, kFileDialogName);
    wxString path;
    RunFileDialog(dialog, path);
    return path;
}

void ShowError(wxWindow *parent, const wxString &message)
{
    wxMessageBox(message, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, parent);
}

} // namespace

void TorvaneFrame::OnNewConfiguration(wxCommandEvent &)
{
    // A New the user cancelled keeps the configuration open, so the next start
    // must still find it: only a configuration really replaced stops being the
    // default.
    if (GetConfigurationDocument().New(false))
        RememberDefaultConfiguration(wxString(), false);
    RefreshPages(0);
}

void TorvaneFrame::OnOpenConfiguration(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Open Configuration"), DefaultConfigurationFolder(), wxEmptyString,
                        ConfigurationWildcard(), wxFD_OPEN, wxDefaultPosition, wxDefaultSize,
                        kFileDialogName);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // The document reports its own failures. A file that did not open must not
    // become the default: the next start would refuse it again and lose the
    // configuration the user had.
    if (GetConfigurationDocument().Open(PString(path)))
        RememberDefaultConfiguration(path, true);
    RefreshPages(0);
}

void TorvaneFrame::OnSaveConfiguration(wxCommandEvent &)
{
    ConfigurationDocument &configuration = GetConfigurationDocument();
    if (configuration.IsUntitled()) {
        RunCommand(kSaveConfigurationAsCommandId);
        return;
    }
    const PString path = configuration.GetFileName();
    if (configuration.Save(path))
        RememberDefaultConfiguration(path.ToWxString(), false);
}

void TorvaneFrame::OnUpdateSaveConfiguration(wxUpdateUIEvent &event)
{
    event.Enable(GetConfigurationDocument().IsModified());
}

namespace {

// The selected vehicle's title, empty when none is selected.
PString SelectedVehicleTitle(VehicleManager &manager)
{
    const uint32_t key = manager.GetSelectedVehicleKey();
    if (key == kNoVehicleKey || !manager.SelectedVehicleExists())
        return PString();
    return manager.GetVehicleTitle(key, false);
}

wxString ProposedConfigurationName(TorvaneFrame &frame)
{
    ConfigurationDocument &configuration = frame.GetConfigurationDocument();
    const PString current = configuration.IsUntitled() ? PString() : configuration.GetFileName();
    return ProposeConfigurationFileName(current, SelectedVehicleTitle(frame.GetVehicleManager()));
}

} // namespace

void TorvaneFrame::OnSaveConfigurationAs(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Save Configuration"), DefaultConfigurationFolder(),
                        ProposedConfigurationName(*this), ConfigurationWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, kFileDialogName);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    if (GetConfigurationDocument().Save(PString(path)))
        RememberDefaultConfiguration(path, true);
}

void TorvaneFrame::OnClearConsoleText(wxCommandEvent &)
{
    ClearConsole();
}

void TorvaneFrame::OnDebugLevel(wxCommandEvent &event)
{
    switch (event.GetId()) {
    case kDebugLevelOffId:
        SetDebugLevelOff();
        break;
    case kDebugLevel1Id:
        SetDebugLevel1();
        break;
    case kDebugLevel3Id:
        SetDebugLevel3();
        break;
    case kDebugLevel5Id:
        SetDebugLevel5();
        break;
    case kDebugLevel7Id:
        SetDebugLevel7();
        break;
    case kDebugLevel9Id:
        SetDebugLevel9();
        break;
    case MainCommand::kDebugTracingId:
        // The check item's new state.
        ToggleDebugTracing(event.IsChecked() ? 1 : 0);
        break;
    default:
        break;
    }
}

void TorvaneFrame::OnStartSequentialWriting(wxCommandEvent &)
{
    const wxString path = ChooseTechnicalReportPath(this);
    if (path.empty())
        return;
    TorvaneApp *app = GetApp();
    if (!app || !app->StartSequentialWriting(PString(path)))
        ShowError(this,
                  wxString::Format(_("Failed to start writing the technical log to: %s"), path));
}

void TorvaneFrame::OnSaveTechLog(wxCommandEvent &)
{
    const wxString path = ChooseTechnicalReportPath(this);
    if (path.empty())
        return;
    TorvaneApp *app = GetApp();
    if (!app || !app->SaveTechnicalReport(PString(path), false))
        ShowError(this, wxString::Format(_("Failed to save the technical report: %s"), path));
}

void TorvaneFrame::OnAbout(wxCommandEvent &)
{
    AboutDialog dialog(this, wxID_ANY, _("About..."), wxDefaultPosition, wxSize(400, 300));
    dialog.ShowModal();
}
