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

    DataViewPromptDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position = wxDefaultPosition,
                         const wxSize &size = wxDefaultSize,
                         long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    ~DataViewPromptDialog() override = default;

    int ShowModal() override;

private:
    void OnAction(wxCommandEvent &event);

    wxCheckBox *m_neverAsk = nullptr;
};
