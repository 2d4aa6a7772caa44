#include "brevik/mainframe/dashboardsstartframe.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "pwidgets/datamap/pwdatamap.h"

#include "base/files/pshareddata.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/dataviews/datamapframe.h"

wxIMPLEMENT_ABSTRACT_CLASS(DashboardsStartFrame, TorvaneChildFrame);

namespace {

constexpr int kDashboardPageId = 19500;
constexpr int kDataMapPageId = 10409;
const wxSize kTabSize(400, 300);

const StartPageEntry kEntries[] = {
    {21532, "images/gauge_32x32.png", wxTRANSLATE("Gauges"),
     wxTRANSLATE("Opens a new Morvex gauges tab")},
    {21533, "images/line-chart_32x32.png", wxTRANSLATE("Graphs"),
     wxTRANSLATE("Opens a new graphs tab")},
    {21500, "images/data_map_32x32.png", wxTRANSLATE("Data Maps"),
     wxTRANSLATE("Opens a new data maps tab")},
    {21534, "images/tables_maps_32x32.png", wxTRANSLATE("Classic Tables && Maps"),
     wxTRANSLATE("Opens a new classic tables and maps tab")},
    {21535, "images/gauge_star_32x32.png", wxTRANSLATE("Morvex"),
     wxTRANSLATE("Creates a new Morvex tab")},
    {21536, "images/classic_dashboard.png", wxTRANSLATE("Classic Dashboard"),
     wxTRANSLATE("Creates a new classic dashboard tab")},
};

// --- The display pages, one function each. ---

TorvaneChildFrame *CreateMorvexPage(TorvaneFrame *frame, const wxSize &size)
{
    return new MorvexFrame(frame, MorvexFrame::kPageId, _("Morvex"), wxDefaultPosition, size,
                           wxDEFAULT_FRAME_STYLE);
}

TorvaneChildFrame *CreateDashboardPage(TorvaneFrame *frame, const wxSize &size)
{
    return new DashboardFrame(frame, kDashboardPageId, _("Dashboard"), wxDefaultPosition, size,
                              wxDEFAULT_FRAME_STYLE);
}

TorvaneChildFrame *CreateDataMapPage(TorvaneFrame *frame, const wxSize &size)
{
    return new DataMapFrame(frame, kDataMapPageId, _("DataMapFrame"), wxDefaultPosition, size,
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
}

// --- The template loaders. A template is a shipped file, named relative to the shipped-data
// folder. One that cannot be read is reported in the loader's own box; the tab stays. ---

wxString TemplatePath(const char *relativeName)
{
    return GetSharedDataPath(PString(wxString::FromUTF8(relativeName))).ToWxString();
}

// The page reports a skin set it cannot open.
void LoadSkinSet(TorvaneChildFrame *page, const char *relativeName)
{
    if (auto *morvex = dynamic_cast<MorvexFrame *>(page))
        morvex->LoadDashboardFile(TemplatePath(relativeName), false);
}

// The layout's own reader reports a file it cannot read.
void LoadDashboardLayout(TorvaneChildFrame *page, const char *relativeName)
{
    if (auto *dashboard = dynamic_cast<DashboardFrame *>(page))
        dashboard->GetDashBoard()->LoadLayoutFile(TemplatePath(relativeName));
}

// The data map control reports a file it cannot read in its own box.
void LoadDataMapTemplate(TorvaneChildFrame *page, int map, const char *relativeName)
{
    if (auto *dataMaps = dynamic_cast<DataMapFrame *>(page))
        dataMaps->GetDataMap()->LoadTemplateFile(TemplatePath(relativeName), static_cast<uint32_t>(map));
}

void UpdateDataMaps(TorvaneChildFrame *page)
{
    if (auto *dataMaps = dynamic_cast<DataMapFrame *>(page))
        dataMaps->GetDataMap()->UpdateAll();
}

// --- The two kinds of new tab. ---

// A tab made from templates: added first (which marks the configuration modified), then filled,
// then brought to the front.
template <typename Load>
void NewTemplateTab(TorvaneChildFrame *(*create)(TorvaneFrame *, const wxSize &),
                    const wxSize &size, const wxString &tabTitle, Load load)
{
    TorvaneFrame *frame = GetTorvaneMainFrame();
    if (!frame)
        return;
    wxBusyCursor busy;
    TorvaneChildFrame *page = create(frame, size);
    page->SetTitle(tabTitle);
    frame->AddPage(page);
    load(page);
    frame->ShowPage(page);
}

// A tab under the name the user types, filled by the loader when there is one; nothing for a
// cancelled or empty name.
void NewNamedTab(wxWindow *startPage, TorvaneChildFrame *(*create)(TorvaneFrame *, const wxSize &),
                 const wxString &message, const wxString &defaultName,
                 void (*load)(TorvaneChildFrame *) = nullptr)
{
    TorvaneFrame *frame = GetTorvaneMainFrame();
    if (!frame)
        return;
    const wxString name = wxGetTextFromUser(message, _("Tab Name"), defaultName, startPage,
                                            wxDefaultCoord, wxDefaultCoord, true);
    if (name.empty())
        return;
    TorvaneChildFrame *page = create(frame, kTabSize);
    page->SetTitle(name);
    frame->AddPage(page);
    if (load)
        load(page);
    frame->ShowPage(page);
}

// A new Morvex page opens on the shipped driver's dashboard, not on an empty page.
void LoadDefaultDashboard(TorvaneChildFrame *page)
{
    if (auto *morvex = dynamic_cast<MorvexFrame *>(page))
        morvex->LoadDashboardFile(TemplatePath("morvex/default.mvx"), false);
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DashboardsStartFrame, TorvaneChildFrame)
    EVT_BUTTON(21532, DashboardsStartFrame::OnGauges)
    EVT_BUTTON(21533, DashboardsStartFrame::OnGraphs)
    EVT_BUTTON(21500, DashboardsStartFrame::OnDataMaps)
    EVT_BUTTON(21534, DashboardsStartFrame::OnTablesAndMaps)
    EVT_BUTTON(21535, DashboardsStartFrame::OnNewMorvexTab)
    EVT_BUTTON(21536, DashboardsStartFrame::OnNewClassicDashboard)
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
    NewTemplateTab(CreateMorvexPage, kTabSize, _("Morvex"),
                   [](TorvaneChildFrame *page) { LoadSkinSet(page, "morvex/default.mvxs"); });
}

void DashboardsStartFrame::OnGraphs(wxCommandEvent &)
{
    NewTemplateTab(CreateDashboardPage, kTabSize, _("Graphs"), [](TorvaneChildFrame *page) {
        LoadDashboardLayout(page, "vdash/metric_graphs.vdl");
    });
}

void DashboardsStartFrame::OnDataMaps(wxCommandEvent &)
{
    NewTemplateTab(CreateDataMapPage, wxDefaultSize, _("Data Maps"), [](TorvaneChildFrame *page) {
        // Every map is loaded, whatever became of the ones before it.
        LoadDataMapTemplate(page, 0, "datamaps/spark_map.dmt");
        LoadDataMapTemplate(page, 1, "datamaps/engine_load_map.dmt");
        LoadDataMapTemplate(page, 2, "datamaps/ltft_bank1_map.dmt");
        LoadDataMapTemplate(page, 3, "datamaps/stft_bank1_map.dmt");
        UpdateDataMaps(page);
    });
}

void DashboardsStartFrame::OnTablesAndMaps(wxCommandEvent &)
{
    NewTemplateTab(CreateDashboardPage, kTabSize, _("Tables & Maps"), [](TorvaneChildFrame *page) {
        LoadDashboardLayout(page, "vdash/dashboard_c.vdl");
    });
}

void DashboardsStartFrame::OnNewMorvexTab(wxCommandEvent &)
{
    // The offered names are not translated.
    NewNamedTab(this, CreateMorvexPage, _("Please give this Morvex tab a name:"), wxS("Morvex"),
                LoadDefaultDashboard);
}

void DashboardsStartFrame::OnNewClassicDashboard(wxCommandEvent &)
{
    NewNamedTab(this, CreateDashboardPage, _("Please give this classic dashboard tab a name:"),
                wxS("My Dashboard"));
}
