#pragma once
// The modal dialog that edits the application settings the user may change directly: log-file
// options, the scan ratios of priority-2 and priority-3 parameters, playback speed, looping and
// pause delay, the fleet database path and the network data server's switch and port. It reads
// every value when it opens and writes them all back on OK; Cancel writes nothing.
#include <wx/dialog.h>

#include <cstdint>
#include <optional>

class GlobalSettings;
class wxCheckBox;
class wxNotebook;
class wxSlider;
class wxSpinCtrl;
class wxTextCtrl;

class PreferencesDialog : public wxDialog
{
public:
    static constexpr wxWindowID kNotebookId = 10001;
    static constexpr wxWindowID kLoggingPageId = 10089;
    static constexpr wxWindowID kPrivatizeVinId = 10090;
    static constexpr wxWindowID kSaveVehicleInfoId = 10091;
    static constexpr wxWindowID kSaveOwnerInfoId = 10092;
    static constexpr wxWindowID kAutoSaveId = 10005;
    static constexpr wxWindowID kPriority2RatioId = 10084;
    static constexpr wxWindowID kPriority3RatioId = 10004;
    static constexpr wxWindowID kPlaybackPageId = 10044;
    static constexpr wxWindowID kPlaybackSpeedId = 10339;
    static constexpr wxWindowID kLoopPlaybackId = 10003;
    static constexpr wxWindowID kPauseDelayId = 10002;
    static constexpr wxWindowID kSettingsPageId = 10374;
    static constexpr wxWindowID kDatabasePathId = 10375;
    static constexpr wxWindowID kBrowseId = 10376;
    static constexpr wxWindowID kTelvarPageId = 10420;
    static constexpr wxWindowID kEnableServerId = 10421;
    static constexpr wxWindowID kServerPortId = 10422;

    PreferencesDialog() = default;
    // Builds the dialog at once. The settings default to the application's own.
    PreferencesDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                      const wxPoint &position = wxDefaultPosition,
                      const wxSize &size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
                      GlobalSettings *settings = nullptr);

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE, GlobalSettings *settings = nullptr);

    void CreateControls();
    // Every setting into its control.
    void LoadSettings();
    // Every control into its setting; the caller has checked the port text.
    void SaveSettings();

    // A network port typed as text: decimal digits only, 1 to 65535; none otherwise.
    static std::optional<uint16_t> ParsePort(const wxString &text);

    wxNotebook *GetNotebook() const { return m_notebook; }

private:
    wxWindow *CreateLoggingPage();
    wxWindow *CreatePlaybackPage();
    wxWindow *CreateSettingsPage();
    wxWindow *CreateTelvarPage();
    // Refuses a port text that is no port, with a message; the dialog then stays open on it.
    bool CheckServerPort();

    void OnBrowseDatabasePath(wxCommandEvent &event);
    void OnOk(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    GlobalSettings *m_settings = nullptr;
    wxNotebook *m_notebook = nullptr;
    wxCheckBox *m_privatizeVin = nullptr;
    wxCheckBox *m_saveVehicleInfo = nullptr;
    wxCheckBox *m_saveOwnerInfo = nullptr;
    wxCheckBox *m_autoSave = nullptr;
    wxSpinCtrl *m_priority2Ratio = nullptr;
    wxSpinCtrl *m_priority3Ratio = nullptr;
    wxSlider *m_playbackSpeed = nullptr;
    wxCheckBox *m_loopPlayback = nullptr;
    wxSpinCtrl *m_pauseDelay = nullptr;
    wxTextCtrl *m_databasePath = nullptr;
    wxCheckBox *m_enableServer = nullptr;
    wxTextCtrl *m_serverPort = nullptr;

    wxDECLARE_DYNAMIC_CLASS(PreferencesDialog);
    wxDECLARE_EVENT_TABLE();
};
