#pragma once
// The small modal dialog in which the user chooses how a classic dashboard prints: black or
// coloured text, transparent or coloured backgrounds, one page or one item per page, and a
// border around each item.
#include <wx/dialog.h>

#include "brevik/dashboards/dashboardprintoptions.h"

class wxCheckBox;
class wxRadioBox;

class DashPrintOptionsDialog : public wxDialog
{
public:
    static constexpr int kDialogId = 10361;
    static constexpr int kTextOptionsId = 10362;
    static constexpr int kBackgroundOptionsId = 10363;
    static constexpr int kBorderId = 10364;
    static constexpr int kPrintTypeId = 10367;

    DashPrintOptionsDialog() = default;
    DashPrintOptionsDialog(const DashboardPrintOptions &options, wxWindow *parent, wxWindowID id,
                           const wxString &title, const wxPoint &position = wxDefaultPosition,
                           const wxSize &size = wxSize(400, 300),
                           long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~DashPrintOptionsDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // After OK the user's choices; otherwise the options the dialog was made with.
    DashboardPrintOptions GetPrintOptions() const { return m_options; }

    wxRadioBox *GetTextOptions() const { return m_textOptions; }
    wxRadioBox *GetBackgroundOptions() const { return m_backgroundOptions; }
    wxRadioBox *GetPrintType() const { return m_printType; }
    wxCheckBox *GetBorder() const { return m_border; }

private:
    void CreateControls();
    void OnOk(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    DashboardPrintOptions m_options;
    wxRadioBox *m_textOptions = nullptr;
    wxRadioBox *m_backgroundOptions = nullptr;
    wxRadioBox *m_printType = nullptr;
    wxCheckBox *m_border = nullptr;

    wxDECLARE_DYNAMIC_CLASS(DashPrintOptionsDialog);
    wxDECLARE_EVENT_TABLE();
};
