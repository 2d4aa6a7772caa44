/*
 * Builds a toolbar over one DashBoard and turns page calls and toolbar commands into calls on that
 * view. Capture, value and refresh calls go straight through, and so does the configuration's
 * layout data; the frame itself keeps only the pointer to the view. Printing takes a detour: the
 * tool sends the main window's print command, and the page supplies the options and the printout
 * when asked. RegisterDashboardPageKind joins the page to the registry and to configurations, so
 * it has to run before either can create a dashboard through them.
 */
#include "brevik/dashboards/dashboardframe.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboarditem.h"
#include "brevik/dashboards/dashprintoptionsdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/pages/pagehost.h"
#include "brevik/pages/pageregistry.h"
#include "brevik/pages/maincommandids.h"

// Creation by class name uses the default constructor, which builds no toolbar and leaves
// m_dashBoard null; the forwarding methods use that pointer untested and need a page made by the
// full constructor.
wxIMPLEMENT_DYNAMIC_CLASS(DashboardFrame, TorvaneChildFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(DashboardFrame, TorvaneChildFrame)
    EVT_SIZE(DashboardFrame::OnSize)
    EVT_TOOL(DashboardFrame::kLoadLayoutId, DashboardFrame::OnLoadLayout)
    EVT_TOOL(DashboardFrame::kSaveLayoutId, DashboardFrame::OnSaveLayout)
    EVT_TOOL(DashboardFrame::kPrintId, DashboardFrame::OnPrint)
    EVT_TOOL(DashboardFrame::kAddGaugeId, DashboardFrame::OnAddGauge)
    EVT_TOOL(DashboardFrame::kAddGraphId, DashboardFrame::OnAddGraph)
    EVT_TOOL(DashboardFrame::kAddTableId, DashboardFrame::OnAddTable)
    EVT_TOOL(DashboardFrame::kAddMapId, DashboardFrame::OnAddMap)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

const wxSize kPageSize(400, 300);

// The toolbar from left to right; an entry with a null label becomes a separator. wxTRANSLATE only
// marks the texts for the catalogue, and they are translated when the toolbar is built, since this
// table may be set up before a language is chosen.
const struct {
    int id;
    const char *label;
    const char *help;
    const char16_t *image;
} kTools[] = {
    {DashboardFrame::kLoadLayoutId, wxTRANSLATE("Load Dashboard Layout"),
     wxTRANSLATE("Opens an existing dashboard layout file"), u"images/folder_small.png"},
    {DashboardFrame::kSaveLayoutId, wxTRANSLATE("Save Dashboard Layout"),
     wxTRANSLATE("Saves this dashboard layout to a file"), u"images/disk_blue_small.png"},
    {DashboardFrame::kPrintId, wxTRANSLATE("Print Dashboard"), wxTRANSLATE("Prints this dashboard"),
     u"images/printer3_16x16.png"},
    {0, nullptr, nullptr, nullptr},
    {DashboardFrame::kAddGaugeId, wxTRANSLATE("Add Gauge"),
     wxTRANSLATE("Adds a new gauge to the dashboard"), u"images/gauge.png"},
    {DashboardFrame::kAddGraphId, wxTRANSLATE("Add Graph"),
     wxTRANSLATE("Adds a new graph to the dashboard"), u"images/graph.png"},
    {DashboardFrame::kAddTableId, wxTRANSLATE("Add Table"),
     wxTRANSLATE("Adds a new table to the dashboard"), u"images/table.png"},
    {DashboardFrame::kAddMapId, wxTRANSLATE("Add Map"), wxTRANSLATE("Adds a new map to the dashboard"),
     u"images/map.png"},
};

} // namespace

DashboardFrame::DashboardFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style)
{
    // The window must exist before it can be the parent of the toolbar and the view, and Layout
    // comes last so that it finds both in the sizer.
    Create(parent, id, title, position, size, style);
    BuildToolbarAndView();
    Centre(wxBOTH);
    Layout();
}

void DashboardFrame::BuildToolbarAndView()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    // The frame owns the sizer from here on, and as parent window it also destroys the toolbar and
    // the view.
    SetSizer(sizer);
    auto *toolbar = new wxToolBar(this, kToolbarId, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, wxS("toolbar"));
    // Set before the tools are added, because Realize lays them out for this bitmap size.
    toolbar->SetToolBitmapSize(wxSize(16, 16));
    for (const auto &tool : kTools) {
        if (!tool.label) {
            toolbar->AddSeparator();
            continue;
        }
        const wxString label = wxGetTranslation(tool.label);
        // The label serves as the short help too, so it shows as the tooltip.
        toolbar->AddTool(tool.id, label, PageHost::LoadPngBitmap(tool.image), wxNullBitmap,
                         wxITEM_NORMAL, label, wxGetTranslation(tool.help));
    }
    // Needed after the last AddTool; tools added later would not show until another Realize.
    toolbar->Realize();
    // Proportion 0 keeps the toolbar at its own height, while the view's 1 gives it all the
    // remaining height.
    sizer->Add(toolbar, 0, wxEXPAND);
    m_dashBoard = new DashBoard(this, DashBoard::kViewId, wxDefaultPosition, wxSize(100, 100), 0);
    sizer->Add(m_dashBoard, 1, wxEXPAND);
}

void DashboardFrame::OnLogCaptureStarting()
{
    m_dashBoard->OnLogCaptureStarting();
}

void DashboardFrame::OnLogFramePidCaptured(const ObdiiPidValue &value)
{
    m_dashBoard->OnCapturedValue(value);
}

// The frame number is not passed on; the items learn only that a frame is complete.
void DashboardFrame::OnLogFrameCaptured(uint32_t)
{
    m_dashBoard->OnCapturedFrame();
}

void DashboardFrame::UpdateValues()
{
    m_dashBoard->UpdateValues();
}

// The flag reaches RefreshItems, where any nonzero value also makes the boxes lay themselves out
// anew.
void DashboardFrame::RefreshDisplay(int flag)
{
    m_dashBoard->RefreshItems(flag);
}

void DashboardFrame::OnParameterListChanged()
{
    m_dashBoard->OnParameterInfoChanged();
}

void DashboardFrame::GatherWhileHidden()
{
    m_dashBoard->GatherWhileHidden();
}

void DashboardFrame::CatchUp(int flag)
{
    // Catching up comes before the refresh, so that the redraw shows what was gathered while the
    // page was hidden.
    m_dashBoard->CatchUpValues();
    RefreshDisplay(flag);
}

wxHtmlPrintout *DashboardFrame::GetPrintHtml()
{
    return m_dashBoard->CreateHtmlPrintout();
}

void DashboardFrame::WriteLayoutData(TiXmlElement *element)
{
    m_dashBoard->WriteLayoutXml(element);
}

void DashboardFrame::ReadLayoutData(TiXmlElement *element)
{
    m_dashBoard->ReadLayoutXml(element);
}

void DashboardFrame::OnSize(wxSizeEvent &event)
{
    // Without Skip the event would end here and the base classes' size handling would not run.
    event.Skip();
}

void DashboardFrame::OnLoadLayout(wxCommandEvent &)
{
    m_dashBoard->LoadLayout();
}

void DashboardFrame::OnSaveLayout(wxCommandEvent &)
{
    m_dashBoard->SaveLayout();
}

void DashboardFrame::OnPrint(wxCommandEvent &)
{
    // Queues the main window's own print command, so the tool takes the same way as the menu.
    // AddPendingEvent keeps a copy, which lets the event be a local, and the command runs only
    // after this handler has returned. A page without a parent frame does nothing.
    if (wxWindow *frame = GetMDIParentFrame()) {
        wxCommandEvent print(wxEVT_MENU, MainCommand::kPrintId);
        print.SetEventObject(frame);
        frame->GetEventHandler()->AddPendingEvent(print);
    }
}

bool DashboardFrame::AskPrintOptions(wxWindow *parent)
{
    DashPrintOptionsDialog dialog(m_dashBoard->GetPrintOptions(), parent,
                                  DashPrintOptionsDialog::kDialogId, _("Dashboard Print Options"),
                                  wxDefaultPosition, wxSize(400, 300),
                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // False stops here with the view's options untouched; the edited ones stay in the dialog and
    // are dropped with it.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    m_dashBoard->SetPrintOptions(dialog.GetPrintOptions());
    return true;
}

void DashboardFrame::OnAddGauge(wxCommandEvent &)
{
    m_dashBoard->AddItem(DashboardItem::kGauge);
}

void DashboardFrame::OnAddGraph(wxCommandEvent &)
{
    m_dashBoard->AddItem(DashboardItem::kGraph);
}

void DashboardFrame::OnAddTable(wxCommandEvent &)
{
    m_dashBoard->AddItem(DashboardItem::kTable);
}

void DashboardFrame::OnAddMap(wxCommandEvent &)
{
    m_dashBoard->AddItem(DashboardItem::kMap);
}

// Built on the first call and then shared, so the reference stays valid until the program ends and
// registration can happen at any point of the start.
const PageKind &DashboardFrame::Kind()
{
    // The layout's own reader reports a file it cannot read.
    static const PageKind kind{PageKindId::kDashboard, wxTRANSLATE("Dashboard"), kPageId,
                               kPageSize, MakePage<DashboardFrame>,
                               [](TorvaneChildFrame *page, const wxString &path, unsigned) {
                                   // The loader gets a general page pointer; another kind of page,
                                   // or null, casts to null and is passed over. The last argument
                                   // is not read.
                                   if (auto *dashboard = dynamic_cast<DashboardFrame *>(page))
                                       dashboard->GetDashBoard()->LoadLayoutFile(path);
                               }};
    return kind;
}

void RegisterDashboardPageKind()
{
    GetPageRegistry().Register(DashboardFrame::Kind());
    // Configurations handle pages as plain windows, so each callback below casts to the dashboard
    // page first. Reading and writing do nothing for a window of another kind.
    ConfigurationTabKind kind;
    kind.tabType = DashboardFrame::kTabType;
    kind.create = [](wxWindow *parent) -> wxWindow * {
        return PageRegistry::CreatePage(DashboardFrame::Kind(),
                                        dynamic_cast<wxAuiMDIParentFrame *>(parent), true);
    };
    kind.isKind = [](wxWindow *page) { return dynamic_cast<DashboardFrame *>(page) != nullptr; };
    kind.readTabData = [](wxWindow *page, TiXmlElement *data) {
        if (auto *dashboard = dynamic_cast<DashboardFrame *>(page))
            dashboard->ReadLayoutData(data);
    };
    kind.writeTabData = [](wxWindow *page, TiXmlElement *data) {
        if (auto *dashboard = dynamic_cast<DashboardFrame *>(page))
            dashboard->WriteLayoutData(data);
    };
    kind.loadLayoutFile = [](wxWindow *page, const PString &path) {
        // Uses the page kind's loader, so both ways of filling a page from a file end in
        // LoadLayoutFile with its messages. A failed cast hands on null, which that loader tests
        // for.
        DashboardFrame::Kind().loadTemplate(dynamic_cast<DashboardFrame *>(page),
                                            path.ToWxString(), 0);
    };
    // Comes last because the callbacks must be set before the kind is handed over.
    RegisterConfigurationTabKind(kind);
}
