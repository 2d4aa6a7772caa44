// The main window's page factory: the fixed pages, each created once in a fixed order through
// the page registry, and the floating profile window. Afterwards only the start pages and the
// console remain tabs, with the Diagnostics start page in front; the other pages stay alive out
// of the notebook until something brings them to the front.
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/settings.h>

#include "brevik/app/consolelog.h"
#include "brevik/mainframe/consoleframe.h"
#include "brevik/mainframe/profilewindow.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/pageregistry.h"

namespace {

constexpr int kProfileWindowId = 10246;
constexpr long kProfileWindowStyle =
    wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;

// The kind of each fixed page; every window folder registers its own kinds with their window
// ids, titles and sizes.
struct FixedPageRow
{
    TorvaneFrame::FixedPage slot;
    PageKindId kind;
    // Whether the tab is selected when it is added.
    bool selectTab;
};

// Creation order, which is also the order the fixed pages hear every notification in.
const FixedPageRow kFixedPageRows[] = {
    {TorvaneFrame::kDiagnosticsStartPage, PageKindId::kDiagnosticsStart, false},
    {TorvaneFrame::kPerformanceStartPage, PageKindId::kPerformanceStart, false},
    {TorvaneFrame::kDashboardsStartPage, PageKindId::kDashboardsStart, false},
    {TorvaneFrame::kToolsStartPage, PageKindId::kToolsStart, false},
    {TorvaneFrame::kSettingsStartPage, PageKindId::kSettingsStart, false},
    {TorvaneFrame::kConsolePage, PageKindId::kConsole, false},
    {TorvaneFrame::kConnectionInfoPage, PageKindId::kConnectionInfo, false},
    {TorvaneFrame::kUnitFormatSettingsPage, PageKindId::kUnitFormatSettings, false},
    {TorvaneFrame::kVehicleSettingsPage, PageKindId::kVehicleSettings, false},
    {TorvaneFrame::kVehicleInfoPage, PageKindId::kVehicleInfo, false},
    {TorvaneFrame::kOwnerInfoPage, PageKindId::kOwnerInfo, false},
    {TorvaneFrame::kDataViewPage, PageKindId::kDataView, false},
    {TorvaneFrame::kMonitorStatusPage, PageKindId::kMonitorStatus, false},
    {TorvaneFrame::kTroubleCodePage, PageKindId::kTroubleCodes, false},
    {TorvaneFrame::kFreezeFrameDataPage, PageKindId::kFreezeFrameData, false},
    {TorvaneFrame::kPidConfigPage, PageKindId::kPidConfig, false},
    {TorvaneFrame::kObdiiTerminalPage, PageKindId::kObdiiTerminal, false},
    {TorvaneFrame::kDynoPage, PageKindId::kDyno, false},
    {TorvaneFrame::kDragStripPage, PageKindId::kDragStrip, false},
    {TorvaneFrame::kOxygenSensorsPage, PageKindId::kOxygenSensors, true},
    {TorvaneFrame::kAlertsPage, PageKindId::kAlerts, true},
    {TorvaneFrame::kTireManagementPage, PageKindId::kTireManagement, false},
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
    const PageRegistry &registry = GetPageRegistry();
    for (const FixedPageRow &row : kFixedPageRows) {
        TorvaneChildFrame *page = registry.Create(row.kind, this, row.selectTab);
        if (!page) {
            // The program's start registers every kind; a start that did not is a fault of
            // the program, and the page's slot stays empty.
            wxFAIL_MSG(wxString::Format(wxS("page kind %u is not registered"),
                                        static_cast<unsigned>(row.kind)));
            continue;
        }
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
