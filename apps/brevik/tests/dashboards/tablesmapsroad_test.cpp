// The "Tables & Maps" tab of a new configuration in the real program on the simulated adapter:
// recording moves the table's values and fills the map's cells; the map's settings switch it
// to cell counts and save a map template; the configuration saved and opened again keeps every
// setting; the template loaded into another map gives it the same settings.
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashmapgrid.h"
#include "brevik/dashboards/dashmapwindow.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/dashtablegrid.h"
#include "brevik/dashboards/dashtablewindow.h"
#include "brevik/dashboards/mapsettingsdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/pages/filedialogrunner.h"
#include "dashgridtestsupport.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

// Engine speed answers: (A * 256 + B) / 4 revolutions per minute.
constexpr const char *kSlow = "41 0C 0F A0"; // 1000: column 1
constexpr const char *kFast = "41 0C 3E 80"; // 4000: column 9

// Runs the edit on the map settings dialog, then ends it with OK.
class MapSettingsAnswer : public wxModalDialogHook
{
public:
    explicit MapSettingsAnswer(std::function<void(MapSettingsDialog *)> edit) : m_edit(std::move(edit))
    {
        Register();
    }
    ~MapSettingsAnswer() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog *dialog) override
    {
        auto *settings = dynamic_cast<MapSettingsDialog *>(dialog);
        if (!settings)
            return wxID_CANCEL;
        ++shown;
        m_edit(settings);
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}

private:
    std::function<void(MapSettingsDialog *)> m_edit;
};

void Press(wxWindow *dialog, int id, wxEventType type = wxEVT_BUTTON, int selection = 0)
{
    wxWindow *control = dialog->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    if (auto *choice = dynamic_cast<wxChoice *>(control))
        choice->SetSelection(selection);
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    event.SetInt(selection);
    control->GetEventHandler()->ProcessEvent(event);
}

} // namespace

class TablesMapsRoadTest : public ProgramRoadTest
{
protected:
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        ProgramRoadTest::TearDown();
    }
    // Every "Tables & Maps" tab, in tab order.
    std::vector<DashboardFrame *> Pages()
    {
        std::vector<DashboardFrame *> pages;
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            auto *page = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab));
            if (page && notebook->GetPageText(tab) == wxS("Tables & Maps"))
                pages.push_back(page);
        }
        return pages;
    }
    template <typename Item>
    static Item *ItemIn(DashboardFrame *page, int box)
    {
        DashBoard *view = page->GetDashBoard();
        return box < view->GetBoxCount() ? dynamic_cast<Item *>(view->GetBox(box)->GetItem())
                                         : nullptr;
    }
    // The program connected, with a new configuration that also scans the map's cell value.
    void StartWithTheMapsParameters()
    {
        // The engine also reports the map's load ($04, 20 %) and throttle ($11, 2 %): a map cell
        // fills only from frames that hold all three of its parameters.
        ASSERT_TRUE(sim.SetAnswer(0, "0100", "41 00 98 18 80 01"));
        ASSERT_TRUE(sim.SetAnswer(0, "0104", "41 04 33"));
        ASSERT_TRUE(sim.SetAnswer(0, "0111", "41 11 05"));
        StartAndConnect();
        Command(MainCommand::kNewConfigurationId);
        ProcessEventsAndIdle();
        frame->GetConfigurationDocument().GetPidSelection().SelectPid(PString(u"SAE.LOAD_PCT"));
    }
    // The dashboards start page's button opens a tab with the shipped layout.
    void OpenTablesAndMaps()
    {
        Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage),
              DashboardsStartFrame::kTablesAndMapsId);
        ProcessEventsAndIdle();
    }
    DashboardFrame *Page()
    {
        const std::vector<DashboardFrame *> pages = Pages();
        return pages.empty() ? nullptr : pages.front();
    }
    template <typename Item>
    Item *ItemOf(int box)
    {
        return ItemIn<Item>(Page(), box);
    }
    void HoldSpeed(const char *answer, double rpm)
    {
        HoldEngineSpeed(answer, rpm, 3);
        ProcessEventsAndIdle();
    }
    void AnswerFilesWith(const std::string &path)
    {
        SetFileDialogRunner([path](wxFileDialog &, wxString &chosen) {
            chosen = wxString::FromUTF8(path);
            return static_cast<int>(wxID_OK);
        });
    }
};

TEST_F(TablesMapsRoadTest, RecordSetUpTheMapSaveReopenAndLoadItsTemplate)
{
    StartWithTheMapsParameters();
    OpenTablesAndMaps();
    ASSERT_NE(Page(), nullptr);
    auto *table = ItemOf<DashboardTable>(0);
    auto *map = ItemOf<DashboardMap>(1);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetInfo().cell_value_pid.uniqueId, wxS("SAE.LOAD_PCT"));
    EXPECT_EQ(map->GetInfo().column_pid.uniqueId, wxS("SAE.RPM"));
    EXPECT_EQ(map->GetInfo().row_pid.uniqueId, wxS("SAE.TP"));
    ASSERT_GT(table->GetPids().GetCount(), 0u);
    EXPECT_EQ(table->GetPids()[0].uniqueId, wxS("SAE.RPM"));

    // Recording: the table's value and Min/Avg/Max follow the engine speed; the map's cells
    // gather samples in the speed's columns.
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    wxGrid *tableGrid = table->GetWindow()->GetGrid();
    const int value = table->FindGridColumn(2);
    const int maximum = table->FindGridColumn(6);
    // A frame need not hold every parameter: the page shows the speed once a frame with it is
    // the current one.
    auto shows = [&](const char *rpm, int column) {
        return WaitFor([&] {
            return tableGrid->GetCellValue(0, value).StartsWith(wxString::FromUTF8(rpm)) &&
                   map->GetStatistic(DashboardMap::kCount, 0, column) > 0;
        });
    };
    HoldSpeed(kSlow, 1000);
    EXPECT_TRUE(shows("1000", 1)) << tableGrid->GetCellValue(0, value);
    HoldSpeed(kFast, 4000);
    EXPECT_TRUE(shows("4000", 9)) << tableGrid->GetCellValue(0, value);
    EXPECT_TRUE(tableGrid->GetCellValue(0, maximum).StartsWith(wxS("4000")));
    EXPECT_GT(map->GetStatistic(DashboardMap::kCount, 0, 1), 0) << "1000 rpm stays counted";
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();

    // The map's settings: "Cell Count", Save As a template, OK.
    const std::string templatePath = folder.File("counts.vmt");
    {
        AnswerFilesWith(templatePath);
        MapSettingsAnswer answer([](MapSettingsDialog *dialog) {
            Press(dialog, MapSettingsDialog::IdShowValueType, wxEVT_CHOICE, 0);
            Press(dialog, MapSettingsDialog::IdSaveAs);
        });
        Page()->GetDashBoard()->GetBox(1)->ShowSettings();
        ASSERT_EQ(answer.shown, 1);
    }
    map = ItemOf<DashboardMap>(1);
    EXPECT_EQ(map->GetInfo().show_value_type, 0);
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
    const DashboardMapInfo settings = map->GetInfo();
    const DashPidArray tablePids = table->GetPids();
    const DashboardTable::Columns tableColumns = table->GetColumns();

    // Saved, replaced and opened again: every setting is the same.
    const std::string configuration = folder.File("tables.cfg");
    AnswerFilesWith(configuration);
    Command(MainCommand::kSaveConfigurationAsId);
    ASSERT_FALSE(frame->GetConfigurationDocument().IsModified());
    Command(MainCommand::kNewConfigurationId);
    ProcessEventsAndIdle();
    EXPECT_EQ(Page(), nullptr);
    Command(MainCommand::kOpenConfigurationId);
    ProcessEventsAndIdle();
    auto *reopened = ItemOf<DashboardMap>(1);
    ASSERT_NE(reopened, nullptr);
    DashboardMapInfo expected = settings;
    expected.area = reopened->GetInfo().area;
    EXPECT_EQ(MapInfoText(reopened->GetInfo()), MapInfoText(expected));
    ASSERT_NE(ItemOf<DashboardTable>(0), nullptr);
    EXPECT_TRUE(ItemOf<DashboardTable>(0)->GetPids() == tablePids);
    EXPECT_TRUE(ItemOf<DashboardTable>(0)->GetColumns() == tableColumns);

    // The template loaded into another map gives it the same map_info.
    wxCommandEvent add(wxEVT_TOOL, DashboardFrame::kAddMapId);
    Page()->GetEventHandler()->ProcessEvent(add);
    DashBoard *view = Page()->GetDashBoard();
    ASSERT_EQ(view->GetBoxCount(), 3);
    {
        AnswerFilesWith(templatePath);
        MapSettingsAnswer answer(
            [](MapSettingsDialog *dialog) { Press(dialog, MapSettingsDialog::IdLoad); });
        view->GetBox(2)->ShowSettings();
    }
    auto *loaded = ItemOf<DashboardMap>(2);
    ASSERT_NE(loaded, nullptr);
    expected.area = loaded->GetInfo().area;
    EXPECT_EQ(MapInfoText(loaded->GetInfo()), MapInfoText(expected));
}

// Two "Tables & Maps" tabs; the first is out of sight behind the second for the whole recording.
// The hidden map takes every sample the shown one takes, and brought to the front it shows them:
// its cells are those of the map that stayed in sight.
TEST_F(TablesMapsRoadTest, AMapOutOfSightGathersEverySampleAndShowsThemOnceShown)
{
    StartWithTheMapsParameters();
    OpenTablesAndMaps();
    OpenTablesAndMaps();
    const std::vector<DashboardFrame *> pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    DashboardFrame *hidden = pages[0];
    DashboardFrame *shown = pages[1];
    ASSERT_FALSE(hidden->IsPageShown());
    ASSERT_TRUE(shown->IsPageShown());
    DashboardMap *hiddenMap = ItemIn<DashboardMap>(hidden, 1);
    DashboardMap *shownMap = ItemIn<DashboardMap>(shown, 1);
    ASSERT_NE(hiddenMap, nullptr);
    ASSERT_NE(shownMap, nullptr);

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    // Each speed for a while, so that some refreshes carry every parameter in each column.
    HoldSpeed(kSlow, 1000);
    ASSERT_TRUE(WaitFor([&] { return shownMap->GetStatistic(DashboardMap::kCount, 0, 1) > 2; }));
    HoldSpeed(kFast, 4000);
    ASSERT_TRUE(WaitFor([&] { return shownMap->GetStatistic(DashboardMap::kCount, 0, 9) > 2; }));
    ASSERT_FALSE(hidden->IsPageShown()) << "the first tab stayed behind";
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();

    auto statisticsEqual = [&] {
        const DashboardMapInfo &info = shownMap->GetInfo();
        for (int statistic = 0; statistic < DashboardMap::kStatisticCount; ++statistic) {
            for (int row = 0; row < info.row_count; ++row) {
                for (int column = 0; column < info.column_count; ++column) {
                    const auto which = static_cast<DashboardMap::Statistic>(statistic);
                    EXPECT_EQ(hiddenMap->GetStatistic(which, row, column),
                              shownMap->GetStatistic(which, row, column))
                        << "statistic " << statistic << " row " << row << " column " << column;
                }
            }
        }
    };
    statisticsEqual();
    // Each recorded frame that holds the three parameters is one sample, however often either
    // window refreshed and whatever the worker held of its next frame at the time.
    const DashboardMapInfo &info = shownMap->GetInfo();
    int complete = 0;
    for (uint32_t index = 0; index < CurrentLogFile::GetFrameCount(); ++index) {
        double value = 0;
        complete += ReadDashboardParameterFrameValue(info.column_pid, index, value) &&
                    ReadDashboardParameterFrameValue(info.row_pid, index, value) &&
                    ReadDashboardParameterFrameValue(info.cell_value_pid, index, value);
    }
    double counted = 0;
    for (int row = 0; row < info.row_count; ++row) {
        for (int column = 0; column < info.column_count; ++column)
            counted += shownMap->GetStatistic(DashboardMap::kCount, row, column);
    }
    EXPECT_GT(complete, 0);
    EXPECT_EQ(counted, complete);

    // Brought to the front: the same samples, none taken twice, and every cell on its grid.
    ClickTab(hidden);
    ProcessEventsAndIdle();
    ASSERT_TRUE(hidden->IsPageShown());
    statisticsEqual();
    wxGrid *grid = hiddenMap->GetWindow()->GetGrid();
    wxGrid *stayedGrid = shownMap->GetWindow()->GetGrid();
    int filled = 0;
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            EXPECT_EQ(grid->GetCellValue(row, column), hiddenMap->GetCellText(row, column))
                << row << ", " << column;
            EXPECT_EQ(grid->GetCellValue(row, column), stayedGrid->GetCellValue(row, column))
                << row << ", " << column;
            EXPECT_EQ(grid->GetCellBackgroundColour(row, column),
                      hiddenMap->GetCellColour(row, column))
                << row << ", " << column;
            filled += grid->GetCellValue(row, column).empty() ? 0 : 1;
        }
    }
    EXPECT_GE(filled, 2) << "both speeds' cells show";
}
