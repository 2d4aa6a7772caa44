#pragma once
// The trouble-code page's "Extra Info" dialog: the misc trouble-code values the worker read last
// (MIL, freeze-frame code, distances, warm-ups and times), filled once while it is built.
#include <wx/dialog.h>

class wxListCtrl;
class ObdiiGetMiscDtcInfoEvent;

class TroubleCodeExtraInfoDialog : public wxDialog
{
public:
    TroubleCodeExtraInfoDialog() = default;
    TroubleCodeExtraInfoDialog(const ObdiiGetMiscDtcInfoEvent *info, wxWindow *parent,
                               wxWindowID id, const wxString &caption,
                               const wxPoint &position = wxDefaultPosition,
                               const wxSize &size = wxDefaultSize,
                               long style = wxDEFAULT_DIALOG_STYLE);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);

    static constexpr int kRowCount = 7;
    // The "Value" text of a row for a record (none: the empty record) and the connected flag.
    static wxString FormatValue(const ObdiiGetMiscDtcInfoEvent *info, int row, bool connected);

    wxListCtrl *GetListCtrl() const { return m_listCtrl; }

private:
    void CreateControls();
    void OnCloseClick(wxCommandEvent &event);

    wxListCtrl *m_listCtrl = nullptr;
    const ObdiiGetMiscDtcInfoEvent *m_miscDtcInfo = nullptr;

    wxDECLARE_DYNAMIC_CLASS(TroubleCodeExtraInfoDialog);
    wxDECLARE_EVENT_TABLE();
};
