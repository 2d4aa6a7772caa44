#pragma once
// The "Trouble Codes" page: stored, permanent and pending codes in three lists beside the
// check-engine lamp, with buttons to read and clear the codes and to show the extra
// information. It posts requests to the worker; the main window hands it the results
// (OnWorkerResult), which reach ShowTroubleCodes, SetMiscDtcInfo and ReportClearResult.
#include <cstdint>
#include <memory>

#include "brevik/pages/torvanechildframe.h"

class wxBoxSizer;
class wxButton;
class wxListCtrl;
class CheckEngineLightPanel;
class DtcListEntryArray;
class ObdiiScanTroubleCodesEvent;
class ObdiiGetMiscDtcInfoEvent;

class TroubleCodeFrame : public TorvaneChildFrame
{
public:
    TroubleCodeFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                     const wxPoint &position = wxDefaultPosition,
                     const wxSize &size = wxSize(600, 500), long style = wxDEFAULT_FRAME_STYLE);
    ~TroubleCodeFrame() override;

    bool Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                const wxPoint &position, const wxSize &size, long style);

    // A scan that found codes while another page is in front first offers this page; then the
    // codes show. The other information and a clear's outcome are handled as they come.
    void OnWorkerResult(wxEvent &event) override;
    void ShowTroubleCodes(const ObdiiScanTroubleCodesEvent &result);
    void SetMiscDtcInfo(const ObdiiGetMiscDtcInfoEvent &info);

    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    // The HTML body of the printout: the stored and the pending list as they show.
    wxString BuildPrintBody() const;

    // Tells the user, in a message box over the parent, when a clear failed; a clear that
    // succeeded needs no word (the scan behind it shows the result).
    static void ReportClearResult(wxWindow *parent, const class ObdiiClearTroubleCodesEvent &result);

    // The confirmation shown before a clear.
    static wxString BuildClearConfirmation();
    // What Read and Clear run, for this page's buttons and for skin-set buttons: the connection
    // check, for a clear the confirmation over the owner, then the worker requests.
    static void RequestReadTroubleCodes();
    static void RequestClearTroubleCodes(wxWindow *owner);

    CheckEngineLightPanel *GetCheckEngineLight() const { return m_checkEngineLight; }
    wxListCtrl *GetStoredList() const { return m_storedList; }
    wxListCtrl *GetPermanentList() const { return m_permanentList; }
    wxListCtrl *GetPendingList() const { return m_pendingList; }
    uint32_t GetStoredCodeCount() const { return m_storedCodeCount; }
    const ObdiiGetMiscDtcInfoEvent &GetMiscDtcInfo() const { return *m_miscDtcInfo; }

private:
    void OfferAndShowTroubleCodes(const ObdiiScanTroubleCodesEvent &result);
    void CreateControls();
    wxListCtrl *AddList(wxWindow *panel, wxBoxSizer *column, const wxString &caption,
                        wxWindowID id);
    // The three lists' columns as wide as their widest texts, the same in each list.
    void AlignColumnsToTexts();
    // The codes, or one row with the none text; with a read status other than 0 that row says
    // the read failed instead.
    static void FillList(wxListCtrl *list, const DtcListEntryArray &codes, const wxString &none,
                         uint32_t readStatus = 0);
    void UpdateCheckEngineLight();

    void OnReadTroubleCodes(wxCommandEvent &event);
    void OnUpdateReadTroubleCodes(wxUpdateUIEvent &event);
    void OnClearTroubleCodes(wxCommandEvent &event);
    void OnUpdateClearTroubleCodes(wxUpdateUIEvent &event);
    void OnExtraInfo(wxCommandEvent &event);

    wxBoxSizer *m_panelSizer = nullptr;
    CheckEngineLightPanel *m_checkEngineLight = nullptr;
    wxButton *m_readButton = nullptr;
    wxButton *m_clearButton = nullptr;
    wxListCtrl *m_storedList = nullptr;
    wxListCtrl *m_permanentList = nullptr;
    wxListCtrl *m_pendingList = nullptr;
    std::unique_ptr<ObdiiGetMiscDtcInfoEvent> m_miscDtcInfo;
    uint32_t m_storedCodeCount = 0;

    wxDECLARE_ABSTRACT_CLASS(TroubleCodeFrame);
    wxDECLARE_EVENT_TABLE();
};
