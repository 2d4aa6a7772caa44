#include "brevik/mainframe/dashboardsstartframe.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "base/files/pshareddata.h"
#include "brevik/pages/pageregistry.h"

wxIMPLEMENT_ABSTRACT_CLASS(DashboardsStartFrame, TorvaneChildFrame);

namespace {

const StartPageEntry kEntries[] = {
    {DashboardsStartFrame::kGaugesId, "images/gauge_32x32.png", wxTRANSLATE("Gauges"),
     wxTRANSLATE("Opens a new Morvex gauges tab")},
    {DashboardsStartFrame::kGraphsId, "images/line-chart_32x32.png", wxTRANSLATE("Graphs"),
     wxTRANSLATE("Opens a new graphs tab")},
    {DashboardsStartFrame::kDataMapsId, "images/data_map_32x32.png", wxTRANSLATE("Data Maps"),
     wxTRANSLATE("Opens a new data maps tab")},
    {DashboardsStartFrame::kTablesAndMapsId, "images/tables_maps_32x32.png",
     wxTRANSLATE("Classic Tables && Maps"),
     wxTRANSLATE("Opens a new classic tables and maps tab")},
    {DashboardsStartFrame::kMorvexId, "images/gauge_star_32x32.png", wxTRANSLATE("Morvex"),
     wxTRANSLATE("Creates a new Morvex tab")},
    {DashboardsStartFrame::kClassicDashboardId, "images/classic_dashboard.png",
     wxTRANSLATE("Classic Dashboard"),
     wxTRANSLATE("Creates a new classic dashboard tab")},
};

// --- The templates. A template is a shipped file, named relative to the shipped-data folder.
// One that cannot be read is reported by its page kind's loader in its own box; the tab stays. ---

wxString TemplatePath(const char *relativeName)
{
    return GetSharedDataPath(PString(wxString::FromUTF8(relativeName))).ToWxString();
}

void LoadTemplate(PageKindId kind, TorvaneChildFrame *page, const char *relativeName,
                  unsigned part = 0)
{
    GetPageRegistry().LoadTemplate(kind, page, TemplatePath(relativeName), part);
}

// --- The two kinds of new tab. ---

// A tab made from templates: added first (which marks the configuration modified), then filled,
// then brought to the front.
template <typename Load>
void NewTemplateTab(PageKindId kind, const wxString &tabTitle, Load load)
{
    TorvaneFrame *frame = GetTorvaneMainFrame();
    if (!frame)
        return;
    wxBusyCursor busy;
    TorvaneChildFrame *page = GetPageRegistry().Create(kind, frame, true);
    if (!page)
        return;
    page->SetTitle(tabTitle);
    frame->AddPage(page);
    load(page);
    frame->ShowPage(page);
}

// A tab under the name the user types, filled by the loader when there is one; nothing for a
// cancelled or empty name.
void NewNamedTab(wxWindow *startPage, PageKindId kind, const wxString &message,
                 const wxString &defaultName, const char *templateName = nullptr)
{
    TorvaneFrame *frame = GetTorvaneMainFrame();
    if (!frame)
        return;
    const wxString name = wxGetTextFromUser(message, _("Tab Name"), defaultName, startPage,
                                            wxDefaultCoord, wxDefaultCoord, true);
    if (name.empty())
        return;
    TorvaneChildFrame *page = GetPageRegistry().Create(kind, frame, true);
    if (!page)
        return;
    page->SetTitle(name);
    frame->AddPage(page);
    if (templateName)
        LoadTemplate(kind, page, templateName);
    frame->ShowPage(page);
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DashboardsStartFrame, TorvaneChildFrame)
    EVT_BUTTON(DashboardsStartFrame::kGaugesId, DashboardsStartFrame::OnGauges)
    EVT_BUTTON(DashboardsStartFrame::kGraphsId, DashboardsStartFrame::OnGraphs)
    EVT_BUTTON(DashboardsStartFrame::kDataMapsId, DashboardsStartFrame::OnDataMaps)
    EVT_BUTTON(DashboardsStartFrame::kTablesAndMapsId, DashboardsStartFrame::OnTablesAndMaps)
    EVT_BUTTON(DashboardsStartFrame::kMorvexId, DashboardsStartFrame::OnNewMorvexTab)
    EVT_BUTTON(DashboardsStartFrame::kClassicDashboardId,
               DashboardsStartFrame::OnNewClassicDashboard)
wxEND_EVENT_TABLE()
// clang-format on

DashboardsStartFrame::DashboardsStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                           const wxString &title, const wxPoint &position,
                                           const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
    BuildStartPage(this, kPanelId, kEntries, m_controls);
    Layout();
}

void DashboardsStartFrame::OnGauges(wxCommandEvent &)
{
    // The skin set is not added to the recent-dashboards list.
    NewTemplateTab(PageKindId::kMorvex, _("Morvex"), [](TorvaneChildFrame *page) {
        LoadTemplate(PageKindId::kMorvex, page, "morvex/default.mvxs");
    });
}

void DashboardsStartFrame::OnGraphs(wxCommandEvent &)
{
    NewTemplateTab(PageKindId::kDashboard, _("Graphs"), [](TorvaneChildFrame *page) {
        LoadTemplate(PageKindId::kDashboard, page, "vdash/metric_graphs.vdl");
    });
}

void DashboardsStartFrame::OnDataMaps(wxCommandEvent &)
{
    NewTemplateTab(PageKindId::kDataMap, _("Data Maps"), [](TorvaneChildFrame *page) {
        // Every map is loaded, whatever became of the ones before it.
        LoadTemplate(PageKindId::kDataMap, page, "datamaps/spark_map.dmt", 0);
        LoadTemplate(PageKindId::kDataMap, page, "datamaps/engine_load_map.dmt", 1);
        LoadTemplate(PageKindId::kDataMap, page, "datamaps/ltft_bank1_map.dmt", 2);
        LoadTemplate(PageKindId::kDataMap, page, "datamaps/stft_bank1_map.dmt", 3);
    });
}

void DashboardsStartFrame::OnTablesAndMaps(wxCommandEvent &)
{
    NewTemplateTab(PageKindId::kDashboard, _("Tables & Maps"), [](TorvaneChildFrame *page) {
        LoadTemplate(PageKindId::kDashboard, page, "vdash/dashboard_c.vdl");
    });
}

void DashboardsStartFrame::OnNewMorvexTab(wxCommandEvent &)
{
    // The offered names are not translated. A new Morvex page opens on the shipped driver's
    // dashboard, not on an empty page.
    NewNamedTab(this, PageKindId::kMorvex, _("Please give this Morvex tab a name:"),
                wxS("Morvex"), "morvex/default.mvx");
}

void DashboardsStartFrame::OnNewClassicDashboard(wxCommandEvent &)
{
    NewNamedTab(this, PageKindId::kDashboard, _("Please give this classic dashboard tab a name:"),
                wxS("My Dashboard"));
}
