#pragma once
// The confirmation shown before the worker scans the connected vehicle for the parameters it
// supports: why such a scan may be needed, a choice of a normal or an aggressive scan, and
// "&Validate" (5100) or "&Cancel" (5101). It stores nothing; it asks every time.
#include <cstdint>

#include <wx/dialog.h>

class wxRadioBox;

class ValidatePidsDialog : public wxDialog
{
public:
    static constexpr wxWindowID kDialogId = 10354;
    static constexpr wxWindowID kScanTypeId = 10000;
    static constexpr wxWindowID kValidateId = 5100;
    static constexpr wxWindowID kCancelId = 5101;
    // The chosen scan type.
    static constexpr int32_t kScanNone = 0;
    static constexpr int32_t kScanNormal = 1;
    static constexpr int32_t kScanAggressive = 2;

    // Builds no controls; Create makes the window.
    ValidatePidsDialog() = default;
    ValidatePidsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                       const wxPoint &position = wxDefaultPosition,
                       const wxSize &size = wxSize(400, 300),
                       long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);

    // 0 until "&Validate" was pressed, then 1 (normal) or 2 (aggressive).
    int32_t GetScanType() const { return m_scanType; }
    wxRadioBox *GetScanTypeBox() const { return m_scanTypeBox; }

    // The explanation above the scan types, one translated sentence per line.
    static wxString BuildExplanation();

private:
    void CreateControls();
    void OnValidate(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    wxRadioBox *m_scanTypeBox = nullptr;
    int32_t m_scanType = kScanNone;

    wxDECLARE_DYNAMIC_CLASS(ValidatePidsDialog);
    wxDECLARE_EVENT_TABLE();
};
