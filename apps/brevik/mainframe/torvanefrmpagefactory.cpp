// The main window's page factory: the fixed pages, each created once in a fixed order with its
// id, title and size, and the floating profile window. Afterwards only the start pages and the
// console remain tabs, with the Diagnostics start page in front; the other pages stay alive out
// of the notebook until something brings them to the front.
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "brevik/app/consolelog.h"
#include "brevik/dataviews/alertsframe.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/diagnostics/freezeframedataframe.h"
#include "brevik/diagnostics/monitorstatusframe.h"
#include "brevik/diagnostics/obdiiterminalframe.h"
#include "brevik/diagnostics/oxygensensorsframe.h"
#include "brevik/diagnostics/tiremanagementframe.h"
#include "brevik/diagnostics/troublecodeframe.h"
#include "brevik/mainframe/consoleframe.h"
#include "brevik/mainframe/dashboardsstartframe.h"
#include "brevik/mainframe/diagnosticsstartframe.h"
#include "brevik/mainframe/performancestartframe.h"
#include "brevik/mainframe/profilewindow.h"
#include "brevik/mainframe/settingsstartframe.h"
#include "brevik/mainframe/toolsstartframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/mainframe/unitformatsettingsframe.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dynoframe.h"
#include "brevik/vehicles/ownerinfoframe.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "brevik/vehicles/vehiclesettingsframe.h"

namespace {

constexpr int kProfileWindowId = 10246;
constexpr long kProfileWindowStyle =
    wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
// Added without selecting the tab.
constexpr long kUnselectedPage = wxDEFAULT_FRAME_STYLE | wxMINIMIZE;
constexpr long kSelectedPage = wxDEFAULT_FRAME_STYLE;

using PageMaker = TorvaneChildFrame *(*)(TorvaneFrame *frame, const wxString &className,
                                         wxWindowID id, const wxString &title, const wxSize &size,
                                         long style);

template <typename Page>
TorvaneChildFrame *Make(TorvaneFrame *frame, const wxString &, wxWindowID id, const wxString &title,
                        const wxSize &size, long style)
{
    return new Page(frame, id, title, wxDefaultPosition, size, style);
}

struct FixedPageRow
{
    TorvaneFrame::FixedPage slot;
    PageMaker make;
    const char *className;
    int id;
    const char *title;
    wxSize size;
    long style;
};

// Creation order; ids are not unique (21500 and 18500 appear twice) and nothing finds a page by
// its id.
const FixedPageRow kFixedPageRows[] = {
    {TorvaneFrame::kDiagnosticsStartPage, Make<DiagnosticsStartFrame>, "DiagnosticsStartFrame", 21522, wxTRANSLATE("Diagnostics"), wxSize(600, 500), kUnselectedPage},
    {TorvaneFrame::kPerformanceStartPage, Make<PerformanceStartFrame>, "PerformanceStartFrame", 21500, wxTRANSLATE("Performance"), wxSize(600, 500), kUnselectedPage},
    {TorvaneFrame::kDashboardsStartPage, Make<DashboardsStartFrame>, "DashboardsStartFrame", 21530, wxTRANSLATE("Dashboards"), wxSize(600, 500), kUnselectedPage},
    {TorvaneFrame::kToolsStartPage, Make<ToolsStartFrame>, "ToolsStartFrame", 21500, wxTRANSLATE("Tools"), wxSize(600, 500), kUnselectedPage},
    {TorvaneFrame::kSettingsStartPage, Make<SettingsStartFrame>, "SettingsStartFrame", 21537, wxTRANSLATE("Settings"), wxSize(600, 500), kUnselectedPage},
    {TorvaneFrame::kConsolePage, Make<ConsoleFrame>, "ConsoleFrame", 12000, wxTRANSLATE("Console"), wxSize(400, 300), kUnselectedPage},
    {TorvaneFrame::kConnectionInfoPage, Make<ConnectionInfoFrame>, "ConnectionInfoFrame", 14000, wxTRANSLATE("OBD-II Settings"), wxSize(400, 300), kUnselectedPage},
    {TorvaneFrame::kUnitFormatSettingsPage, Make<UnitFormatSettingsFrame>, "UnitFormatSettingsFrame", 15500, wxTRANSLATE("Unit and Format Settings"), wxSize(400, 500), kUnselectedPage},
    {TorvaneFrame::kVehicleSettingsPage, Make<VehicleSettingsFrame>, "VehicleSettingsFrame", 15600, wxTRANSLATE("Vehicle Settings"), wxSize(400, 500), kUnselectedPage},
    {TorvaneFrame::kVehicleInfoPage, Make<VehicleInfoFrame>, "VehicleInfoFrame", 15000, wxTRANSLATE("Vehicle Info"), wxSize(400, 500), kUnselectedPage},
    {TorvaneFrame::kOwnerInfoPage, Make<OwnerInfoFrame>, "OwnerInfoFrame", 16000, wxTRANSLATE("Owner Info"), wxSize(400, 300), kUnselectedPage},
    {TorvaneFrame::kDataViewPage, Make<DataViewFrame>, "DataViewFrame", 17000, wxTRANSLATE("Data View"), wxSize(400, 300), kUnselectedPage},
    {TorvaneFrame::kMonitorStatusPage, Make<MonitorStatusFrame>, "MonitorStatusFrame", 18500, wxTRANSLATE("Monitor Status"), wxSize(400, 300), kUnselectedPage},
    {TorvaneFrame::kTroubleCodePage, Make<TroubleCodeFrame>, "TroubleCodeFrame", 17500, wxTRANSLATE("Trouble Codes"), wxSize(600, 500), kUnselectedPage},
    {TorvaneFrame::kFreezeFrameDataPage, Make<FreezeFrameDataFrame>, "FreezeFrameDataFrame", 18000, wxTRANSLATE("Freeze Frame Data"), wxSize(400, 300), kUnselectedPage},
    {TorvaneFrame::kPidConfigPage, Make<PidConfigFrame>, "PidConfigFrame", 13000, wxTRANSLATE("PID Config"), wxDefaultSize, kUnselectedPage},
    {TorvaneFrame::kObdiiTerminalPage, Make<ObdiiTerminalFrame>, "ObdiiTerminalFrame", 19014, wxTRANSLATE("OBD-II Terminal"), wxSize(400, 300), kUnselectedPage},
    {TorvaneFrame::kDynoPage, Make<DynoFrame>, "DynoFrame", 20500, wxTRANSLATE("Dyno"), wxSize(500, 600), kUnselectedPage},
    {TorvaneFrame::kDragStripPage, Make<DragStripFrame>, "DragStripFrame", 21018, wxTRANSLATE("Drag Strip"), wxSize(400, 300), kUnselectedPage},
    {TorvaneFrame::kOxygenSensorsPage, Make<OxygenSensorsFrame>, "OxygenSensorsFrame", 10057, wxTRANSLATE("Oxygen Sensors"), wxSize(400, 300), kSelectedPage},
    {TorvaneFrame::kAlertsPage, Make<AlertsFrame>, "AlertsFrame", 10189, wxTRANSLATE("Alerts"), wxSize(400, 300), kSelectedPage},
    {TorvaneFrame::kTireManagementPage, Make<TireManagementFrame>, "TireManagementFrame", 18500, wxTRANSLATE("Tire Management"), wxSize(400, 300), kUnselectedPage},
};

// The pages taken out of the notebook after creation, in this order.
const TorvaneFrame::FixedPage kPagesOutOfTheNotebook[] = {
    TorvaneFrame::kConnectionInfoPage, TorvaneFrame::kUnitFormatSettingsPage,
    TorvaneFrame::kVehicleSettingsPage, TorvaneFrame::kVehicleInfoPage,
    TorvaneFrame::kOwnerInfoPage,      TorvaneFrame::kDataViewPage,
    TorvaneFrame::kMonitorStatusPage,  TorvaneFrame::kTroubleCodePage,
    TorvaneFrame::kFreezeFrameDataPage, TorvaneFrame::kOxygenSensorsPage,
    TorvaneFrame::kAlertsPage,         TorvaneFrame::kTireManagementPage,
    TorvaneFrame::kPidConfigPage,      TorvaneFrame::kObdiiTerminalPage,
    TorvaneFrame::kDynoPage,           TorvaneFrame::kDragStripPage,
};

// The profile window, until its own class is built: a floating window under its name that its
// close box only hides (the main window keeps a pointer to it for the whole run).
wxWindow *CreateProfileWindow(TorvaneFrame *frame)
{
    return new ProfileWindow(frame, kProfileWindowId, _("Profile Window"), wxDefaultPosition,
                             wxDefaultSize, kProfileWindowStyle);
}

} // namespace

void TorvaneFrame::CreatePages()
{
    if (!m_fixedPages.IsEmpty())
        return;
    m_profileWindow = CreateProfileWindow(this);
    m_profileWindow->Hide();

    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    for (const FixedPageRow &row : kFixedPageRows) {
        TorvaneChildFrame *page = row.make(this, wxString::FromUTF8(row.className), row.id,
                                           wxGetTranslation(row.title), row.size, row.style);
        SetFixedPage(row.slot, page);
        page->SetBackgroundColour(background);
    }
    // From now on the console log's lines go to the console page.
    if (auto *console = dynamic_cast<ConsoleFrame *>(m_pages[kConsolePage]))
        SetConsoleLogView(console);

    for (FixedPage slot : kPagesOutOfTheNotebook)
        ClosePage(m_pages[slot], false);
    ShowPage(m_pages[kDiagnosticsStartPage]);
}
