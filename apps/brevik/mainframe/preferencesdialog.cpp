/*
 * Builds a four-tab dialog over a GlobalSettings object and moves values between the two. Create
 * chooses the settings object, makes the controls and then loads them, in that order, because
 * LoadSettings writes through the control pointers that the page builders set. On OK the port text
 * is checked first, then SaveSettings stores the controls' values, and the skipped event lets
 * wxDialog close the window. Until then edits live in the controls alone, so Cancel has nothing to
 * undo.
 */
#include "brevik/mainframe/preferencesdialog.h"
#include "brevik/pages/filedialogrunner.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/text/pstring.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"

namespace {

// These limits bound the spin buttons and the slider; the upper ones for ratio and delay also cap
// stored values on loading.
constexpr int kRatioMin = 1;
constexpr int kRatioMax = 100;
constexpr int kSpeedMin = -10;
constexpr int kSpeedMax = 10;
constexpr int kPauseDelayMax = 60000;
constexpr unsigned long kPortMax = 65535;
// 65535 has five digits, so a longer text is refused before its value is worked out.
constexpr size_t kPortMaxDigits = 5;

constexpr int kRatioSpinWidth = 70;
constexpr int kPauseSpinWidth = 80;

// GTK's spin buttons cannot be drawn narrower (or lower) than their own minimum, so the layout's
// width is a lower bound there.
void SetWidthAtLeast(wxWindow *control, int width)
{
    const wxSize best = control->GetBestSize();
    // With a width of 70, a best width of 90 gives 90 and one of 50 gives 70. SetInitialSize also
    // makes the result the minimum size, so the sizers keep to it.
    control->SetInitialSize(wxSize(std::max(width, best.x), best.y));
}

wxStaticText *Label(wxWindow *parent, const wxString &text)
{
    return new wxStaticText(parent, wxID_STATIC, text);
}

wxPanel *NewPage(wxNotebook *notebook, wxWindowID id)
{
    auto *page = new wxPanel(notebook, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // NewGroup adds to this sizer, so a page has to come from here before groups are put on it.
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    return page;
}

wxStaticBoxSizer *NewGroup(wxWindow *page, const wxString &title)
{
    // The sizer creates its own static box as a child of the page; the group's controls then take
    // that box as their parent.
    auto *group = new wxStaticBoxSizer(wxVERTICAL, page, title);
    page->GetSizer()->Add(group, 0, wxEXPAND | wxALL, 5);
    return group;
}

// "<label> [spin] <label>" in one row of a group.
wxSpinCtrl *AddRatioRow(wxStaticBoxSizer *group, wxWindowID id, const wxString &before,
                        const wxString &after)
{
    wxWindow *box = group->GetStaticBox();
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Label(box, before), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Starts at the minimum as a placeholder; LoadSettings puts in the stored ratio.
    auto *spin = new wxSpinCtrl(box, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, kRatioMin, kRatioMax, kRatioMin);
    SetWidthAtLeast(spin, kRatioSpinWidth);
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(Label(box, after), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    group->Add(row, 0, wxALL, 0);
    return spin;
}

wxCheckBox *AddCheck(wxStaticBoxSizer *group, wxWindowID id, const wxString &text)
{
    auto *check = new wxCheckBox(group->GetStaticBox(), id, text);
    group->Add(check, 0, wxALL, 5);
    return check;
}

} // namespace

// Creation by class name uses the default constructor, which makes no window; Create must follow
// before the controls can be used.
wxIMPLEMENT_DYNAMIC_CLASS(PreferencesDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(PreferencesDialog, wxDialog)
    EVT_BUTTON(PreferencesDialog::kBrowseId, PreferencesDialog::OnBrowseDatabasePath)
    EVT_BUTTON(wxID_OK, PreferencesDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, PreferencesDialog::OnCancel)
wxEND_EVENT_TABLE()
// clang-format on

PreferencesDialog::PreferencesDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                     const wxPoint &position, const wxSize &size, long style,
                                     GlobalSettings *settings)
{
    Create(parent, id, title, position, size, style, settings);
}

bool PreferencesDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style,
                               GlobalSettings *settings)
{
    // A null argument means the application's settings. If that is null as well, the dialog still
    // opens, but loading and saving do nothing.
    m_settings = settings ? settings : GetGlobalSettings();
    // Command events from the controls stop at this dialog instead of travelling on to the parent
    // window's handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, position, size, style))
        return false;
    CreateControls();
    // Sets the minimum size from the sizer and fits the window to it, so the centring that follows
    // works with a real size.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    LoadSettings();
    Fit();
    Layout();
    return true;
}

void PreferencesDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto *notebookRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(notebookRow, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    // The page builders use m_notebook as the parent of their panels, so it is created before the
    // first of them is called.
    m_notebook = new wxNotebook(this, kNotebookId);
    notebookRow->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    m_notebook->AddPage(CreateLoggingPage(), _("Logging"), false);
    m_notebook->AddPage(CreatePlaybackPage(), _("Playback"), false);
    m_notebook->AddPage(CreateSettingsPage(), _("Settings"), false);
    m_notebook->AddPage(CreateTelvarPage(), _("Telvar"), false);

    // Cancel and OK in the desktop's own order.
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    // AddButton just notes each button by its id; Realize places them in the sizer, so it comes
    // after both calls.
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
}

wxWindow *PreferencesDialog::CreateLoggingPage()
{
    wxPanel *page = NewPage(m_notebook, kLoggingPageId);
    wxStaticBoxSizer *options = NewGroup(page, _("Log File Options"));
    m_privatizeVin =
        AddCheck(options, kPrivatizeVinId, _("Privatize VIN and Registration in log files"));
    m_saveVehicleInfo =
        AddCheck(options, kSaveVehicleInfoId, _("Save vehicle info when saving log files"));
    m_saveOwnerInfo =
        AddCheck(options, kSaveOwnerInfoId, _("Save owner info when saving log files"));
    m_autoSave =
        AddCheck(options, kAutoSaveId, _("Automatically save all new log files without prompting"));

    wxStaticBoxSizer *priority = NewGroup(page, _("PID Priority Options"));
    // The two ratios build on each other: by the labels, 4 here and 5 below mean one priority 3
    // frame for every 5 priority 2 frames, or 20 priority 1 frames.
    m_priority2Ratio = AddRatioRow(priority, kPriority2RatioId, _("Scan a priority 2 frame every"),
                                   _("priority 1 frames."));
    m_priority3Ratio = AddRatioRow(priority, kPriority3RatioId, _("Scan a priority 3 frame every"),
                                   _("priority 2 frames."));
    return page;
}

wxWindow *PreferencesDialog::CreatePlaybackPage()
{
    wxPanel *page = NewPage(m_notebook, kPlaybackPageId);
    wxStaticBoxSizer *speed = NewGroup(page, _("Playback Speed"));
    wxWindow *speedBox = speed->GetStaticBox();
    // Zero is the middle of the range and stands over the "Real-Time" label; negative values are
    // slower and positive ones faster.
    m_playbackSpeed = new wxSlider(speedBox, kPlaybackSpeedId, 0, kSpeedMin, kSpeedMax,
                                   wxDefaultPosition, wxDefaultSize,
                                   wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    speed->Add(m_playbackSpeed, 0, wxEXPAND | wxALL, 5);
    // The three labels sit under the slider's left end, middle and right end.
    auto *scale = new wxBoxSizer(wxHORIZONTAL);
    scale->Add(Label(speedBox, _("Slower")), 0, wxLEFT | wxRIGHT, 5);
    scale->AddStretchSpacer();
    scale->Add(Label(speedBox, _("Real-Time")), 0, wxLEFT | wxRIGHT, 5);
    scale->AddStretchSpacer();
    scale->Add(Label(speedBox, _("Faster")), 0, wxLEFT | wxRIGHT, 5);
    speed->Add(scale, 0, wxEXPAND | wxBOTTOM, 5);

    wxStaticBoxSizer *options = NewGroup(page, _("Playback Options"));
    m_loopPlayback = AddCheck(options, kLoopPlaybackId, _("Loop Playback"));
    wxWindow *optionsBox = options->GetStaticBox();
    auto *delay = new wxBoxSizer(wxHORIZONTAL);
    delay->Add(Label(optionsBox, _("Pause delay time (in milliseconds):")), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_pauseDelay = new wxSpinCtrl(optionsBox, kPauseDelayId, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxSP_ARROW_KEYS, 0, kPauseDelayMax, 0);
    SetWidthAtLeast(m_pauseDelay, kPauseSpinWidth);
    delay->Add(m_pauseDelay, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    options->Add(delay, 0, wxALL, 0);
    return page;
}

wxWindow *PreferencesDialog::CreateSettingsPage()
{
    wxPanel *page = NewPage(m_notebook, kSettingsPageId);
    wxStaticBoxSizer *group = NewGroup(page, _("Vehicle Manager Settings"));
    wxWindow *box = group->GetStaticBox();
    group->Add(Label(box, _("Vehicle Manager Database Path:")), 0, wxALL, 5);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    m_databasePath = new wxTextCtrl(box, kDatabasePathId, wxEmptyString);
    // Proportion 1 gives the path field the spare width of the row, while the Browse button keeps
    // its own size.
    row->Add(m_databasePath, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxButton(box, kBrowseId, _("Browse")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    group->Add(row, 0, wxEXPAND, 0);
    return page;
}

wxWindow *PreferencesDialog::CreateTelvarPage()
{
    wxPanel *page = NewPage(m_notebook, kTelvarPageId);
    wxStaticBoxSizer *group = NewGroup(page, _("Telvar Options"));
    m_enableServer = AddCheck(group, kEnableServerId, _("Enable Telvar Server"));
    wxWindow *box = group->GetStaticBox();
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Label(box, _("Telvar Server Port:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // A plain text field accepts any typing, so what it holds is judged by ParsePort when OK is
    // pressed.
    m_serverPort = new wxTextCtrl(box, kServerPortId, wxEmptyString);
    row->Add(m_serverPort, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    group->Add(row, 0, wxALL, 0);
    return page;
}

void PreferencesDialog::LoadSettings()
{
    if (!m_settings)
        return;
    GlobalSettings &settings = *m_settings;
    m_playbackSpeed->SetValue(settings.GetPlaybackSpeed());
    m_loopPlayback->SetValue(settings.GetLoopPlayback());
    // The limit is applied while the value is still unsigned: 4000000000 becomes 60000, where a
    // direct cast to int could turn negative. A stored value above the limit is therefore replaced
    // by the limit when the user presses OK. The two ratios below follow the same rule with 100.
    m_pauseDelay->SetValue(static_cast<int>(std::min<uint32_t>(settings.GetPauseDelayTime(),
                                                               kPauseDelayMax)));
    m_privatizeVin->SetValue(settings.GetPrivatizeVin());
    m_saveVehicleInfo->SetValue(settings.GetSaveVehicleInfo());
    m_saveOwnerInfo->SetValue(settings.GetSaveOwnerInfo());
    m_autoSave->SetValue(settings.GetAutoSaveNewLogFiles());
    m_priority2Ratio->SetValue(static_cast<int>(
        std::min<uint32_t>(settings.GetPriority2PidFrameWaitCount(), kRatioMax)));
    m_priority3Ratio->SetValue(static_cast<int>(
        std::min<uint32_t>(settings.GetPriority3PidFrameWaitCount(), kRatioMax)));
    // ChangeValue sets the text without sending a text event, so loading does not look like
    // typing.
    m_databasePath->ChangeValue(settings.GetDatabasePath().ToWxString());
    m_enableServer->SetValue(settings.GetEnableServer());
    // Widened to unsigned so that the argument's type matches the %u format.
    m_serverPort->ChangeValue(wxString::Format("%u", unsigned{settings.GetServerPort()}));
}

void PreferencesDialog::SaveSettings()
{
    if (!m_settings)
        return;
    GlobalSettings &settings = *m_settings;
    // The slider's range of -10 to 10 fits in int8_t, so the cast loses nothing.
    settings.SetPlaybackSpeed(static_cast<int8_t>(m_playbackSpeed->GetValue()));
    settings.SetLoopPlayback(m_loopPlayback->GetValue());
    settings.SetPauseDelayTime(static_cast<uint32_t>(m_pauseDelay->GetValue()));

    settings.SetPrivatizeVin(m_privatizeVin->GetValue());
    settings.SetSaveVehicleInfo(m_saveVehicleInfo->GetValue());
    settings.SetSaveOwnerInfo(m_saveOwnerInfo->GetValue());
    settings.SetAutoSaveNewLogFiles(m_autoSave->GetValue());

    settings.SetPriority2PidFrameWaitCount(static_cast<uint32_t>(m_priority2Ratio->GetValue()));
    settings.SetPriority3PidFrameWaitCount(static_cast<uint32_t>(m_priority3Ratio->GetValue()));

    // Exact comparison: a change of letter case alone is a change of path too.
    const wxString path = m_databasePath->GetValue();
    // The comparison needs the old path, so it comes before SetDatabasePath. The message is a
    // notice without a choice: the new path is stored once it is dismissed.
    if (path != settings.GetDatabasePath().ToWxString()) {
        wxMessageBox(_("You have just changed the vehicle manager database path.\nYou must restart "
                       "the application for this change to take effect."),
                     _("Notice"), wxOK | wxICON_INFORMATION, this);
    }
    // The temporary PString is destroyed at the end of this statement, so its data may be used
    // only during the call.
    settings.SetDatabasePath(PString(path).GetData());

    settings.SetEnableServer(m_enableServer->GetValue());
    // A text that is no port leaves the stored port unchanged while the other settings are still
    // saved. OnOk rules this out beforehand, but this method is public and can be called without
    // that check.
    if (const std::optional<uint16_t> port = ParsePort(m_serverPort->GetValue()))
        settings.SetServerPort(*port);
}

// Builds the number digit by digit and gives a value only for a whole text that is a port. "8080"
// gives 8080 and "0080" gives 80, while "0", "65536", "+80", " 80" and "000080" give none.
std::optional<uint16_t> PreferencesDialog::ParsePort(const wxString &text)
{
    // Five digits make at most 99999, which fits in unsigned long on every platform, so the sum
    // below cannot overflow.
    if (text.empty() || text.length() > kPortMaxDigits)
        return std::nullopt;
    unsigned long value = 0;
    for (const wxUniChar c : text) {
        // The comparison is by character code, so signs, spaces and digits of other scripts are
        // refused as well.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c.GetValue() - '0');
    }
    if (value < 1 || value > kPortMax)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// Tests the text whether or not the server is enabled, so a bad port holds back OK even with the
// server switched off.
bool PreferencesDialog::CheckServerPort()
{
    if (ParsePort(m_serverPort->GetValue()))
        return true;
    wxMessageBox(_("The Telvar server port must be a number from 1 to 65535."), _("Error"),
                 wxOK | wxICON_ERROR, this);
    // The page is brought to the front before the field gets the focus, because a control on a
    // hidden page cannot usefully take it. The page is looked up by its window, so the order of
    // the tabs may change freely.
    const int page = m_notebook->FindPage(FindWindow(kTelvarPageId));
    if (page != wxNOT_FOUND)
        m_notebook->SetSelection(static_cast<size_t>(page));
    m_serverPort->SetFocus();
    // With the whole text selected, the next typing replaces the refused port.
    m_serverPort->SelectAll();
    return false;
}

void PreferencesDialog::OnBrowseDatabasePath(wxCommandEvent &)
{
    // The toolkit's filter list has no closing "||".
    wxFileDialog dialog(this, _("Select Database Path"), wxEmptyString, wxEmptyString,
                        _("Vehicle Database Files (*.vdb)|*.vdb|All Files (*.*)|*.*"), wxFD_OPEN);
    wxString path;
    // When no file is chosen the field keeps its text. A chosen path goes into the field alone and
    // reaches the settings on OK.
    if (!RunFileDialog(dialog, path))
        return;
    m_databasePath->ChangeValue(path);
}

void PreferencesDialog::OnOk(wxCommandEvent &event)
{
    // Checked before anything is stored, so a refused port leaves every setting as it was.
    if (!CheckServerPort())
        return;
    SaveSettings();
    // This handler runs before wxDialog's own; skipping the event lets that one close the dialog
    // with wxID_OK. The early return above does not skip, which is what keeps the dialog open
    // after a refused port.
    event.Skip();
}

void PreferencesDialog::OnCancel(wxCommandEvent &event)
{
    // Passes the event on to wxDialog, which closes the dialog; without the skip the button would
    // do nothing.
    event.Skip();
}
