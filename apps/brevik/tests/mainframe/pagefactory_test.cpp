// The page factory in a real main window: the fixed pages with their classes, ids, titles and
// sizes, the tabs left after it, the profile window, the shared ids, and the console page taking
// over the console log.
#include <wx/aui/auibook.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>

#include <wx/settings.h>

#include "brevik/app/consolelog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/mainframe/consoleframe.h"
#include "recordingpage.h"

namespace {

class PageFactoryTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        frame->CreatePages();
        ProcessEventsAndIdle();
    }

    // The class a page is: every page is built as its own class, none stands in for another.
    static wxString ClassOf(TorvaneChildFrame *page)
    {
        return page->GetClassInfo()->GetClassName();
    }
    std::vector<TorvaneChildFrame *> AllPages() const
    {
        PArray<TorvaneChildFrame *> pages;
        frame->GetAllPages(pages);
        return std::vector<TorvaneChildFrame *>(pages.GetData(), pages.GetData() + pages.GetCount());
    }
    wxString SelectedTitle() const
    {
        wxAuiNotebook *notebook = frame->GetNotebook();
        const int tab = notebook->GetSelection();
        return tab == wxNOT_FOUND ? wxString() : notebook->GetPageText(static_cast<size_t>(tab));
    }
};

} // namespace

TEST_F(PageFactoryTest, CreatesTheFixedPagesInOrderAndLeavesTheStartPagesAndConsoleAsTabs)
{
    struct Row {
        TorvaneFrame::FixedPage slot;
        const char *className;
        int id;
        const char *title;
    };
    const Row rows[] = {
        {TorvaneFrame::kDiagnosticsStartPage, "DiagnosticsStartFrame", 21522, "Diagnostics"},
        {TorvaneFrame::kPerformanceStartPage, "PerformanceStartFrame", 21500, "Performance"},
        {TorvaneFrame::kDashboardsStartPage, "DashboardsStartFrame", 21530, "Dashboards"},
        {TorvaneFrame::kToolsStartPage, "ToolsStartFrame", 21500, "Tools"},
        {TorvaneFrame::kSettingsStartPage, "SettingsStartFrame", 21537, "Settings"},
        {TorvaneFrame::kConsolePage, "ConsoleFrame", 12000, "Console"},
        {TorvaneFrame::kConnectionInfoPage, "ConnectionInfoFrame", 14000, "OBD-II Settings"},
        {TorvaneFrame::kUnitFormatSettingsPage, "UnitFormatSettingsFrame", 15500, "Unit and Format Settings"},
        {TorvaneFrame::kVehicleSettingsPage, "VehicleSettingsFrame", 15600, "Vehicle Settings"},
        {TorvaneFrame::kVehicleInfoPage, "VehicleInfoFrame", 15000, "Vehicle Info"},
        {TorvaneFrame::kOwnerInfoPage, "OwnerInfoFrame", 16000, "Owner Info"},
        {TorvaneFrame::kDataViewPage, "DataViewFrame", 17000, "Data View"},
        {TorvaneFrame::kMonitorStatusPage, "MonitorStatusFrame", 18500, "Monitor Status"},
        {TorvaneFrame::kTroubleCodePage, "TroubleCodeFrame", 17500, "Trouble Codes"},
        {TorvaneFrame::kFreezeFrameDataPage, "FreezeFrameDataFrame", 18000, "Freeze Frame Data"},
        {TorvaneFrame::kPidConfigPage, "PidConfigFrame", 13000, "PID Config"},
        {TorvaneFrame::kObdiiTerminalPage, "ObdiiTerminalFrame", 19014, "OBD-II Terminal"},
        {TorvaneFrame::kDynoPage, "DynoFrame", 20500, "Dyno"},
        {TorvaneFrame::kDragStripPage, "DragStripFrame", 21018, "Drag Strip"},
        {TorvaneFrame::kOxygenSensorsPage, "OxygenSensorsFrame", 10057, "Oxygen Sensors"},
        {TorvaneFrame::kAlertsPage, "AlertsFrame", 10189, "Alerts"},
        {TorvaneFrame::kTireManagementPage, "TireManagementFrame", 18500, "Tire Management"},
    };
    const std::vector<TorvaneChildFrame *> pages = AllPages();
    ASSERT_EQ(pages.size(), std::size(rows));
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    for (size_t index = 0; index < pages.size(); ++index) {
        const Row &row = rows[index];
        SCOPED_TRACE(row.title);
        TorvaneChildFrame *page = pages[index];
        EXPECT_EQ(frame->GetFixedPage(row.slot), page);
        EXPECT_EQ(ClassOf(page), row.className);
        EXPECT_EQ(page->GetId(), row.id);
        EXPECT_EQ(page->GetTitle(), row.title);
        EXPECT_EQ(page->GetBackgroundColour(), face);
        const bool isTab = index <= TorvaneFrame::kConsolePage;
        EXPECT_EQ(frame->GetNotebook()->GetPageIndex(page) != wxNOT_FOUND, isTab);
        if (!isTab) {
            EXPECT_FALSE(page->IsShown());
        }
    }
    EXPECT_EQ(TabTitles(), (std::vector<wxString>{wxS("Diagnostics"), wxS("Performance"),
                                                  wxS("Dashboards"), wxS("Tools"),
                                                  wxS("Settings"), wxS("Console")}));
    EXPECT_EQ(SelectedTitle(), wxS("Diagnostics"));
    EXPECT_EQ(frame->GetActivePage(), frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage));
    EXPECT_FALSE(frame->GetConfigurationDocument().IsModified());

    // The factory runs once.
    frame->CreatePages();
    EXPECT_EQ(AllPages(), pages);
    EXPECT_EQ(TabTitles().size(), 6u);
}

TEST_F(PageFactoryTest, ProfileWindowFloatsHiddenAndItsCloseBoxOnlyHides)
{
    wxWindow *profile = frame->GetProfileWindow();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetId(), 10246);
    EXPECT_EQ(profile->GetParent(), frame);
    EXPECT_EQ(static_cast<wxFrame *>(profile)->GetTitle(), wxS("Profile Window"));
    EXPECT_TRUE(profile->HasFlag(wxFRAME_TOOL_WINDOW));
    EXPECT_TRUE(profile->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_FALSE(profile->IsShown());
    profile->Show();
    EXPECT_FALSE(profile->Close(false));
    ProcessEventsAndIdle();
    EXPECT_EQ(frame->GetProfileWindow(), profile);
    EXPECT_FALSE(profile->IsShown());
}

TEST_F(PageFactoryTest, PagesOutOfTheNotebookComeBackLastAsTheSameObject)
{
    TorvaneChildFrame *dataView = frame->GetFixedPage(TorvaneFrame::kDataViewPage);
    frame->ShowPage(dataView);
    EXPECT_EQ(TabTitles().back(), wxS("Data View"));
    EXPECT_EQ(SelectedTitle(), wxS("Data View"));
    EXPECT_TRUE(dataView->IsShown());

    // Taken out by its close box and brought back: the same page again.
    frame->ClosePage(dataView, true);
    EXPECT_EQ(TabTitles().size(), 6u);
    frame->ShowPage(frame->GetFixedPage(TorvaneFrame::kTireManagementPage));
    frame->ShowPage(dataView);
    EXPECT_EQ(TabTitles(), (std::vector<wxString>{wxS("Diagnostics"), wxS("Performance"),
                                                  wxS("Dashboards"), wxS("Tools"),
                                                  wxS("Settings"), wxS("Console"),
                                                  wxS("Tire Management"), wxS("Data View")}));
    EXPECT_EQ(frame->GetFixedPage(TorvaneFrame::kDataViewPage), dataView);
    EXPECT_EQ(AllPages().size(), 22u);
}

TEST_F(PageFactoryTest, TheToolsMenuKeepsTheDashboardEditorItemOnceThePagesExist)
{
    wxMenuBar *menuBar = frame->GetMenuBar();
    ASSERT_NE(menuBar, nullptr);
    wxMenu *tools = menuBar->GetMenu(static_cast<size_t>(menuBar->FindMenu(wxS("Tools"))));
    std::vector<int> ids;
    for (wxMenuItem *item : tools->GetMenuItems())
        ids.push_back(item->GetId());
    for (int id : {10353, 10342, 10377, 10096})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    wxMenuItem *editor = tools->FindChildItem(10342);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetItemLabelText(), wxS("Morvex Editor"));
    EXPECT_TRUE(editor->IsEnabled());
}

TEST_F(PageFactoryTest, TheConsolePageShowsTheConsoleLogUntilThePagesGo)
{
    auto *console = dynamic_cast<ConsoleFrame *>(frame->GetFixedPage(TorvaneFrame::kConsolePage));
    ASSERT_NE(console, nullptr);
    FlushLogLines();
    console->Clear();
    LogInfo(u"engine <running> & well");
    LogError(u"no answer");
    FlushLogLines();
    const wxString text = console->GetTextControl()->GetText();
    EXPECT_NE(text.find(wxS("engine <running> & well\n")), wxString::npos) << text;
    EXPECT_NE(text.find(wxS("no answer\n")), wxString::npos) << text;

    // Once the pages are destroyed the lines no longer reach the page (nor a page that is gone).
    frame->DestroyPages();
    LogInfo(u"after the pages");
    FlushLogLines();
    EXPECT_EQ(console->GetTextControl()->GetText().find(wxS("after the pages")), wxString::npos);
    ProcessEventsAndIdle();
    LogInfo(u"after the console went");
    FlushLogLines();
}

namespace {

// The strip's own drawing, which the toolkit keeps for its paint handler.
struct StripRender : wxAuiTabCtrl {
    using wxAuiTabContainer::Render;
    static auto Function() { return &StripRender::Render; }
};

} // namespace

// With more tabs than the strip shows, every tab on show is whole: none stands cut at the
// strip's buttons or edge ("Tire Managen"), whichever tab is chosen, in the desktop's fonts and
// the second set; the others are reached through the strip's arrows and list.
TEST_F(PageFactoryTest, EveryTabOnShowIsWholeWhenTheStripOverflows)
{
    frame->SetSize(wxSize(1024, 720));
    for (TorvaneFrame::FixedPage slot :
         {TorvaneFrame::kTroubleCodePage, TorvaneFrame::kFreezeFrameDataPage,
          TorvaneFrame::kMonitorStatusPage, TorvaneFrame::kObdiiTerminalPage,
          TorvaneFrame::kTireManagementPage, TorvaneFrame::kDataViewPage,
          TorvaneFrame::kVehicleInfoPage, TorvaneFrame::kOwnerInfoPage})
        frame->ShowPage(frame->GetFixedPage(slot));
    ProcessEventsAndIdle();
    wxAuiNotebook *notebook = frame->GetNotebook();
    wxAuiTabCtrl *strip = nullptr;
    for (wxWindow *child : notebook->GetChildren())
        if (auto *found = dynamic_cast<wxAuiTabCtrl *>(child))
            strip = found;
    ASSERT_NE(strip, nullptr);
    for (size_t chosen : {size_t(0), size_t(4), notebook->GetPageCount() - 1}) {
        notebook->SetSelection(chosen);
        ProcessEventsAndIdle();
        // The strip lays its tabs out as it draws; drawn here into a picture of its size, as a
        // paint of a display that shows nothing would not come.
        wxBitmap picture(strip->GetClientSize());
        wxMemoryDC dc(picture);
        (strip->*StripRender::Function())(&dc, strip);
        size_t shown = 0;
        // The strip draws from its first tab on show until one does not fit; tabs past that
        // keep the places of an earlier drawing.
        for (size_t index = strip->GetTabOffset(); index < strip->GetPageCount(); ++index) {
            const wxAuiNotebookPage &page = strip->GetPage(index);
            if (page.rect.width <= 0)
                break;
            ++shown;
            SCOPED_TRACE(page.caption.utf8_string());
            EXPECT_LE(page.rect.GetRight(), strip->GetClientSize().x);
            wxAuiTabContainerButton *button = nullptr;
            for (int x : {page.rect.x + 2, page.rect.GetRight() - 2})
                EXPECT_FALSE(strip->ButtonHitTest(x, page.rect.y + page.rect.height / 2, &button))
                    << "under the strip's buttons at x " << x;
        }
        EXPECT_GE(shown, 3u);
        EXPECT_LT(shown, notebook->GetPageCount()) << "the strip overflows";
    }
}
