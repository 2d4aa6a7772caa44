// The page registry: every kind the program ships is registered by its window folder under its
// own id with its title, and each kind's factory makes a page of that kind; the registry's own
// rules (one entry per id, nothing for an unknown kind).
#include <set>

#include <wx/aui/auibook.h>
#include <wx/panel.h>

#include "brevik/pages/pageregistry.h"
#include "brevik/pages/torvanechildframe.h"
#include "recordingpage.h"

namespace {

// One expected row of the table below. Both table tests look the kind up by its id and not by its
// position, so the order of the rows need not match the order of registration.
struct ShippedKind {
    PageKindId id;
    const char *title;
    // Compared with the name in the page's wxWidgets class info, so a page class that declares no
    // class info of its own would report its base class's name and fail.
    const char *className;
    // Not unique: 21500 stands for both Performance and Tools, and 18500 for both Monitor Status
    // and Tire Management. A window id therefore can't stand in for the PageKindId when a kind is
    // looked up.
    int windowId;
    // Checked against the registered entry only; the size a created page ends up with is not
    // compared.
    wxSize size;
};

// The added pages keep their ids as the configuration's "tab_type".
const ShippedKind kShippedKinds[] = {
    {PageKindId::kDashboard, "Dashboard", "DashboardFrame", 19500, wxSize(400, 300)},
    {PageKindId::kMorvex, "Morvex", "MorvexFrame", 20089, wxSize(400, 300)},
    {PageKindId::kDataMap, "DataMapFrame", "DataMapFrame", 10409, wxDefaultSize},
    {PageKindId::kDiagnosticsStart, "Diagnostics", "DiagnosticsStartFrame", 21522, wxSize(600, 500)},
    {PageKindId::kPerformanceStart, "Performance", "PerformanceStartFrame", 21500, wxSize(600, 500)},
    {PageKindId::kDashboardsStart, "Dashboards", "DashboardsStartFrame", 21530, wxSize(600, 500)},
    {PageKindId::kToolsStart, "Tools", "ToolsStartFrame", 21500, wxSize(600, 500)},
    {PageKindId::kSettingsStart, "Settings", "SettingsStartFrame", 21537, wxSize(600, 500)},
    {PageKindId::kConsole, "Console", "ConsoleFrame", 12000, wxSize(400, 300)},
    {PageKindId::kConnectionInfo, "OBD-II Settings", "ConnectionInfoFrame", 14000, wxSize(400, 300)},
    {PageKindId::kUnitFormatSettings, "Unit and Format Settings", "UnitFormatSettingsFrame", 15500, wxSize(400, 500)},
    {PageKindId::kVehicleSettings, "Vehicle Settings", "VehicleSettingsFrame", 15600, wxSize(400, 500)},
    {PageKindId::kVehicleInfo, "Vehicle Info", "VehicleInfoFrame", 15000, wxSize(400, 500)},
    {PageKindId::kOwnerInfo, "Owner Info", "OwnerInfoFrame", 16000, wxSize(400, 300)},
    {PageKindId::kDataView, "Data View", "DataViewFrame", 17000, wxSize(400, 300)},
    {PageKindId::kMonitorStatus, "Monitor Status", "MonitorStatusFrame", 18500, wxSize(400, 300)},
    {PageKindId::kTroubleCodes, "Trouble Codes", "TroubleCodeFrame", 17500, wxSize(600, 500)},
    {PageKindId::kFreezeFrameData, "Freeze Frame Data", "FreezeFrameDataFrame", 18000, wxSize(400, 300)},
    {PageKindId::kPidConfig, "PID Config", "PidConfigFrame", 13000, wxDefaultSize},
    {PageKindId::kObdiiTerminal, "OBD-II Terminal", "ObdiiTerminalFrame", 19014, wxSize(400, 300)},
    {PageKindId::kDyno, "Dyno", "DynoFrame", 20500, wxSize(500, 600)},
    {PageKindId::kDragStrip, "Drag Strip", "DragStripFrame", 21018, wxSize(400, 300)},
    {PageKindId::kOxygenSensors, "Oxygen Sensors", "OxygenSensorsFrame", 10057, wxSize(400, 300)},
    {PageKindId::kAlerts, "Alerts", "AlertsFrame", 10189, wxSize(400, 300)},
    {PageKindId::kTireManagement, "Tire Management", "TireManagementFrame", 18500, wxSize(400, 300)},
};

// A page of the registry's own tests.
class PlainPage : public TorvaneChildFrame
{
public:
    // Builds the window in the constructor body, so a page is complete once new returns. The class
    // declares no class info, which is why the tests using it check id and title, not class name.
    PlainPage(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
              const wxPoint &position, const wxSize &size, long style)
    {
        Create(parent, id, title, position, size, style);
    }
};

// RecordTemplate leaves its arguments in these two variables for the test to read. The part starts
// at -1, which tells "not called yet" from part 0. Nothing resets them between tests.
int g_loadedPart = -1;
wxString g_loadedPath;

// Returns nothing, so the true that LoadTemplate gives in the test below is the registry's own
// answer and not the loader's.
void RecordTemplate(TorvaneChildFrame *, const wxString &path, unsigned part)
{
    g_loadedPath = path;
    g_loadedPart = static_cast<int>(part);
}

using PageRegistryTest = MainFrameTest;

bool IsTab(TorvaneFrame *frame, TorvaneChildFrame *page)
{
    return frame->GetNotebook()->GetPageIndex(page) != wxNOT_FOUND;
}

} // namespace

// Distinct ids, equal counts and a find for each row together show that the registry and the table
// hold the same kinds. A newly registered kind needs a row here, or the count check fails.
TEST_F(PageRegistryTest, EveryShippedKindIsRegisteredOnceUnderItsIdWithItsTitle)
{
    const std::vector<PageKind> &kinds = GetPageRegistry().GetKinds();
    std::set<PageKindId> ids;
    for (const PageKind &kind : kinds)
        EXPECT_TRUE(ids.insert(kind.id).second) << static_cast<unsigned>(kind.id);
    EXPECT_EQ(kinds.size(), std::size(kShippedKinds));
    for (const ShippedKind &shipped : kShippedKinds) {
        SCOPED_TRACE(shipped.className);
        const PageKind *kind = GetPageRegistry().Find(shipped.id);
        // Ends the test at the first missing kind, because the checks after it read through the
        // pointer.
        ASSERT_NE(kind, nullptr);
        // Compares the characters; comparing the two pointers could fail for equal titles held in
        // different places.
        EXPECT_STREQ(kind->title, shipped.title);
        EXPECT_EQ(kind->windowId, shipped.windowId);
        EXPECT_EQ(kind->size, shipped.size);
        EXPECT_NE(kind->create, nullptr);
    }
    // The ids the configuration files hold.
    EXPECT_EQ(static_cast<unsigned>(PageKindId::kDashboard), 1u);
    // These numbers must not move: if kMorvex and kDataMap changed places, a stored 2 would be
    // read as a data map.
    EXPECT_EQ(static_cast<unsigned>(PageKindId::kMorvex), 2u);
    EXPECT_EQ(static_cast<unsigned>(PageKindId::kDataMap), 3u);
}

// The pages pile up in one frame as the loop runs, so kinds that share a window id, such as the
// two with 21500, exist side by side. The frame owns them, and the test deletes none.
TEST_F(PageRegistryTest, EachKindsFactoryMakesAPageOfItsClassWithItsIdAndTitle)
{
    for (const ShippedKind &shipped : kShippedKinds) {
        SCOPED_TRACE(shipped.className);
        TorvaneChildFrame *page = GetPageRegistry().Create(shipped.id, frame, false);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(wxString(page->GetClassInfo()->GetClassName()), wxString(shipped.className));
        EXPECT_EQ(page->GetId(), shipped.windowId);
        EXPECT_EQ(page->GetTitle(), wxString(shipped.title));
        EXPECT_EQ(page->GetMDIParentFrame(), static_cast<wxAuiMDIParentFrame *>(frame));
        EXPECT_TRUE(IsTab(frame, page));
    }
    ProcessEventsAndIdle();
}

// Selection is compared with the page's looked-up index rather than a fixed number, so the test
// doesn't depend on how many tabs were there before.
TEST_F(PageRegistryTest, ATabIsSelectedOnlyWhenAskedFor)
{
    TorvaneChildFrame *first = GetPageRegistry().Create(PageKindId::kDashboard, frame, true);
    ASSERT_NE(first, nullptr);
    wxAuiNotebook *notebook = frame->GetNotebook();
    EXPECT_EQ(notebook->GetSelection(), notebook->GetPageIndex(first));
    // The same kind a second time gives another page, not the first one again.
    TorvaneChildFrame *second = GetPageRegistry().Create(PageKindId::kDashboard, frame, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(notebook->GetSelection(), notebook->GetPageIndex(first));
    TorvaneChildFrame *third = GetPageRegistry().Create(PageKindId::kMorvex, frame, true);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(notebook->GetSelection(), notebook->GetPageIndex(third));
    ProcessEventsAndIdle();
}

TEST_F(PageRegistryTest, ARegistryKeepsOneEntryPerIdAndMakesNothingForAnUnknownKind)
{
    // A registry of the test's own, so these entries never mix with the shipped ones.
    PageRegistry registry;
    // The window ids 1, 2 and 3 differ so that a created page shows which entry made it.
    registry.Register({PageKindId::kDyno, "First", 1, wxDefaultSize, MakePage<PlainPage>});
    registry.Register({PageKindId::kDragStrip, "Second", 2, wxDefaultSize, MakePage<PlainPage>,
                       RecordTemplate});
    // Again under the first id: replaced where it stood.
    registry.Register({PageKindId::kDyno, "Again", 3, wxDefaultSize, MakePage<PlainPage>});
    // Three registrations leave two entries. Dyno still standing first shows replacement in place;
    // removing and appending would have given Drag Strip, then Dyno.
    ASSERT_EQ(registry.GetKinds().size(), 2u);
    EXPECT_EQ(registry.GetKinds()[0].id, PageKindId::kDyno);
    EXPECT_STREQ(registry.GetKinds()[0].title, "Again");
    EXPECT_EQ(registry.GetKinds()[1].id, PageKindId::kDragStrip);

    TorvaneChildFrame *page = registry.Create(PageKindId::kDyno, frame, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetId(), 3);
    EXPECT_EQ(page->GetTitle(), wxS("Again"));

    EXPECT_EQ(registry.Find(PageKindId::kAlerts), nullptr);
    EXPECT_EQ(registry.Create(PageKindId::kAlerts, frame, true), nullptr);
    // A missing parent gives null just as an unknown kind does, so callers have one result to test
    // for.
    EXPECT_EQ(registry.Create(PageKindId::kDyno, nullptr, true), nullptr);

    // Only a kind with a loader takes a template, and the loader hears the part.
    EXPECT_FALSE(registry.LoadTemplate(PageKindId::kDyno, page, wxS("/a.vdl")));
    EXPECT_FALSE(registry.LoadTemplate(PageKindId::kAlerts, page, wxS("/a.vdl")));
    // The page was made as kDyno, yet the call succeeds: the id passed in picks the loader, not
    // the page's own kind.
    EXPECT_TRUE(registry.LoadTemplate(PageKindId::kDragStrip, page, wxS("/b.dmt"), 2));
    EXPECT_EQ(g_loadedPath, wxS("/b.dmt"));
    EXPECT_EQ(g_loadedPart, 2);
    ProcessEventsAndIdle();
}

// The toolkit's idle passes reach the page in front and the windows on it, not the pages behind
// (most of the program's windows); a page brought to the front takes part again at once.
TEST_F(PageRegistryTest, IdlePassesReachOnlyThePageInFront)
{
    // The counter sits on a panel inside the page, so it rises only when idle events get past the
    // page to its children.
    const auto makePage = [this](const wxString &title, int &idles) {
        auto *page = new PlainPage(frame, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                                   wxDEFAULT_FRAME_STYLE);
        auto *control = new wxPanel(page);
        control->Bind(wxEVT_IDLE, [&idles](wxIdleEvent &event) {
            ++idles;
            event.Skip();
        });
        return page;
    };
    int frontIdles = 0;
    int behindIdles = 0;
    TorvaneChildFrame *behind = makePage(wxS("Behind"), behindIdles);
    TorvaneChildFrame *front = makePage(wxS("Front"), frontIdles);
    frame->ShowPage(front);
    ProcessEventsAndIdle();
    // Without one page shown and the other hidden, the counts below would prove nothing.
    ASSERT_TRUE(front->IsShown());
    ASSERT_FALSE(behind->IsShown());
    // Zeroed after the switch has settled, so idle events sent while the pages changed places
    // don't count.
    frontIdles = behindIdles = 0;
    ProcessEventsAndIdle();
    // More than zero, not an exact number, since one round may send several idle events.
    EXPECT_GT(frontIdles, 0);
    EXPECT_EQ(behindIdles, 0);

    // Swapping the roles shows that being behind is not lasting: the page that counted 0 must now
    // count, and the former front page must stop.
    frame->ShowPage(behind);
    ProcessEventsAndIdle();
    frontIdles = behindIdles = 0;
    ProcessEventsAndIdle();
    EXPECT_GT(behindIdles, 0) << "the page brought to the front";
    EXPECT_EQ(frontIdles, 0);
}
