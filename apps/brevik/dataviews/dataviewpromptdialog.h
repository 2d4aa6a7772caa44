#pragma once
// Asked when the data view comes to the front while nothing is captured: go to the parameter
// selection, monitor or record. Ends with 10388, 10389, 10390 or 5101 (Close); answers 5101 at
// once, without showing, once the user chose never to be asked again.
#include <wx/dialog.h>

class wxCheckBox;

class DataViewPromptDialog : public wxDialog
{
public:
    static constexpr int kSelectPidsId = 10388;
    static constexpr int kMonitorDataId = 10389;
    static constexpr int kRecordDataId = 10390;
    static constexpr int kCloseId = 5101;
    static constexpr int kNeverAskId = 10001;

    // For creation through the run-time class information; Create must follow.
    DataViewPromptDialog() = default;
    DataViewPromptDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position = wxDefaultPosition,
                         const wxSize &size = wxDefaultSize,
                         long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    ~DataViewPromptDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);

    int ShowModal() override;

    wxCheckBox *GetNeverAskBox() const { return m_neverAsk; }

private:
    void CreateControls();
    void OnSelectPids(wxCommandEvent &event);
    void OnMonitorData(wxCommandEvent &event);
    void OnRecordData(wxCommandEvent &event);
    // The choice never to be asked again is stored, then the dialog ends with the button's id.
    void EndWithAction(int id);

    wxCheckBox *m_neverAsk = nullptr;

    wxDECLARE_DYNAMIC_CLASS(DataViewPromptDialog);
    wxDECLARE_EVENT_TABLE();
};
