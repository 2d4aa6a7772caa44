#pragma once
// The page of the main window that shows one classic dashboard: a toolbar over a dashboard view.
// The main window drives it like every page (capture start, values, refreshes), keeps its layout
// in the configuration and prints it.
#include "brevik/pages/pagekind.h"
#include "brevik/pages/torvanechildframe.h"

class DashBoard;
class TiXmlElement;

class DashboardFrame : public TorvaneChildFrame
{
public:
    static constexpr int kPageId = 19500;
    static constexpr int kToolbarId = 19501;
    static constexpr int kLoadLayoutId = 19502;
    static constexpr int kSaveLayoutId = 19503;
    static constexpr int kAddGaugeId = 19504;
    static constexpr int kAddGraphId = 19505;
    static constexpr int kAddTableId = 19506;
    static constexpr int kAddMapId = 19507;
    static constexpr int kPrintId = 19509;
    // The configuration's tab type of the page.
    static constexpr uint32_t kTabType = static_cast<uint32_t>(PageKindId::kDashboard);
    // The page kind: "Dashboard", 400 by 300, filled from a layout file.
    static const PageKind &Kind();

    DashboardFrame() = default;
    DashboardFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                   const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                   long style = wxDEFAULT_FRAME_STYLE);
    ~DashboardFrame() override = default;

    DashBoard *GetDashBoard() const { return m_dashBoard; }

    void OnLogCaptureStarting() override;
    // Handed on to the items whether the page is shown or not; they only gather from them.
    void OnLogFramePidCaptured(const ObdiiPidValue &value) override;
    void OnLogFrameCaptured(uint32_t frameNumber) override;
    void UpdateValues() override;
    void RefreshDisplay(int flag) override;
    // The items show the parameters' new unit systems at once.
    void OnParameterListChanged() override;
    // Out of sight the maps still take every sample; shown again they show them all.
    void GatherWhileHidden() override;
    void CatchUp(int flag) override;
    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    // The dashboard's print options (text, background, one item per page, border), asked before
    // every preview and print; the view keeps them only on OK.
    bool AskPrintOptions(wxWindow *parent) override;

    // The page's data in a configuration: one "virtual_dashboard_layout" element.
    void WriteLayoutData(TiXmlElement *element);
    void ReadLayoutData(TiXmlElement *element);

private:
    void BuildToolbarAndView();
    void OnSize(wxSizeEvent &event);
    void OnLoadLayout(wxCommandEvent &event);
    void OnSaveLayout(wxCommandEvent &event);
    void OnPrint(wxCommandEvent &event);
    void OnAddGauge(wxCommandEvent &event);
    void OnAddGraph(wxCommandEvent &event);
    void OnAddTable(wxCommandEvent &event);
    void OnAddMap(wxCommandEvent &event);

    DashBoard *m_dashBoard = nullptr;

    wxDECLARE_DYNAMIC_CLASS(DashboardFrame);
    wxDECLARE_EVENT_TABLE();
};

// Registers the page kind with the page registry and makes it known to configurations as tab
// type 1 (new, open and save). The program's start calls it once.
void RegisterDashboardPageKind();
