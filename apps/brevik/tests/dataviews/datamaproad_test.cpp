// The data maps' road in the real program on the simulated adapter: Dashboards, Data Maps opens
// the page with the four shipped templates; a recording while the engine's speed and load move
// fills the cells the frames fell in, counted and coloured; two neighbouring columns copied; the
// configuration saved and opened again; the log played back.
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <map>
#include <set>

#include "brevik/dataviews/datamapframe.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/pages/filedialogrunner.h"
#include "programroadsupport.h"
#include "pwidgets/datamap/pwdatamap.h"
#include "support/clipboardturn.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr int kDataMapsEntryId = 21500;

// The engine's states: speed ((A * 256 + B) / 4 rpm) and load (A * 100 / 255 %).
struct State {
    const char *rpm;
    const char *load;
};
const State kStates[] = {
    {"41 0C 0F A0", "41 04 33"}, // 1000 rpm, 20 %
    {"41 0C 2E E0", "41 04 33"}, // 3000 rpm, 20 %
    {"41 0C 2E E0", "41 04 B3"}, // 3000 rpm, 70 %
    {"41 0C 1F 40", "41 04 B3"}, // 2000 rpm, 70 %
};

double Value(uint32_t frame, const char16_t *id)
{
    ObdiiPidValue value;
    if (!CurrentLogFile::GetFramePidValue(frame, PString(id), value) || !value.IsNumber())
        return -1;
    return value.m_metricValue;
}

std::string ClipboardText()
{
    wxClipboardLocker locker(wxTheClipboard);
    wxTextDataObject data;
    if (!locker || !wxTheClipboard->GetData(data))
        return "<nothing>";
    return data.GetText().utf8_string();
}

} // namespace

class DataMapRoadTest : public ProgramRoadTest
{
protected:
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        ProgramRoadTest::TearDown();
    }

    DataMapFrame *Page()
    {
        PArray<TorvaneChildFrame *> pages;
        frame->GetDynamicPages(pages);
        for (uint32_t i = 0; i < pages.GetCount(); ++i) {
            if (auto *page = dynamic_cast<DataMapFrame *>(pages[i]))
                return page;
        }
        return nullptr;
    }
    PWDataMap *Maps() { return Page()->GetDataMap(); }
    void Tool(int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(Maps()->GetToolBar());
        Maps()->GetToolBar()->ProcessWindowEvent(event);
        ProcessEventsAndIdle();
    }
    // Holds the state until six frames after now show it.
    void Hold(const State &state)
    {
        ASSERT_TRUE(sim.SetAnswer(0, "010C", state.rpm));
        ASSERT_TRUE(sim.SetAnswer(0, "0104", state.load));
        const uint32_t from = CurrentLogFile::GetFrameCount();
        ASSERT_TRUE(WaitFor([&] { return CurrentLogFile::GetFrameCount() >= from + 8; }));
    }
    // The frames of the log per cell of the map (row, column), as the map's axes place them.
    std::map<std::pair<int, int>, int> FramesPerCell(uint32_t index)
    {
        PWDataMapInfo probe = *Maps()->GetMapInfo(index);
        static uint32_t s_frame = 0;
        probe.value_callback = [](const PString &id, int32_t, double *value) {
            *value = Value(s_frame, id.GetData());
            return *value >= 0;
        };
        std::map<std::pair<int, int>, int> cells;
        for (s_frame = 0; s_frame < CurrentLogFile::GetFrameCount(); ++s_frame) {
            int32_t column = -1;
            int32_t row = -1;
            probe.LocateCell(column, row);
            if (column >= 0 && Value(s_frame, u"SAE.SPARKADV") >= 0)
                ++cells[{row, column}];
        }
        return cells;
    }
    // Every filled cell is one that frames fell in, and holds no more samples than they (and the
    // extra refreshes the main window makes of a frame already shown).
    void ExpectCountsFollowTheFrames(uint32_t index, int extra)
    {
        const auto frames = FramesPerCell(index);
        const PWDataMapInfo &map = *Maps()->GetMapInfo(index);
        const uint32_t columns = map.column_break_points.GetCount();
        int filled = 0;
        for (uint32_t k = 0; k < map.cell_counts.GetCount(); ++k) {
            if (map.cell_counts[k] == 0.0)
                continue;
            ++filled;
            const auto cell = std::make_pair(int(k / columns), int(k % columns));
            ASSERT_TRUE(frames.count(cell)) << "row " << cell.first << " column " << cell.second;
            EXPECT_LE(map.cell_counts[k], frames.at(cell) + extra);
        }
        EXPECT_GE(filled, 3) << "the held states fill their cells";
    }
};

TEST_F(DataMapRoadTest, RecordingFillsTheCellsTheFramesFellInAndTheConfigurationKeepsThePage)
{
    const ClipboardTurn turn;
    // The engine also reports its load ($04) and spark advance ($0E).
    ASSERT_TRUE(sim.SetAnswer(0, "0100", "41 00 98 1C 00 01"));
    ASSERT_TRUE(sim.SetAnswer(0, "010E", "41 0E 9C")); // 14 degrees
    ASSERT_TRUE(sim.SetAnswer(0, "010C", kStates[0].rpm));
    ASSERT_TRUE(sim.SetAnswer(0, "0104", kStates[0].load));
    // Load joins the default parameters before the connection builds its parameter list.
    StartProgram();
    VehiclePidSelection &selection = frame->GetConfigurationDocument().GetPidSelection();
    selection.ResetSelection(true);
    selection.SelectPid(PString(u"SAE.LOAD_PCT"));
    frame->Bind(ObdiiPidValidationCompletedEventType, [this](wxEvent &event) {
        ++validations;
        event.Skip();
    });
    Command(kConnectId);
    ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
    ASSERT_TRUE(WaitFor([this] { return validations > 0; }));

    // Dashboards, Data Maps.
    TorvaneChildFrame *dashboards = frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage);
    frame->ShowPage(dashboards);
    ProcessEventsAndIdle();
    Click(dashboards, kDataMapsEntryId);
    ProcessEventsAndIdle();
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->GetTitle(), wxS("Data Maps"));
    const char *const titles[] = {"Spark Advance", "Engine Load", "Long Term Fuel Trim Bank 1",
                                  "Short Term Fuel Trim Bank 1"};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Maps()->GetToolBar()->GetToolShortHelp(PWDataMap::IdFirstMap + int(i)).utf8_string(),
                  "Map " + std::to_string(i + 1) + " - " + titles[i]);
    EXPECT_TRUE(dialogs.messages.empty());

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    for (const State &state : kStates)
        Hold(state);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();
    ASSERT_GT(CurrentLogFile::GetFrameCount(), 30u);
    // The refreshes as the recording starts and stops show a frame once more.
    ExpectCountsFollowTheFrames(0, 2);

    // Cell Count shows whole numbers, on the neutral fill of a count.
    Tool(PWDataMap::IdFirstDisplayType + PWDataMapInfo::DisplayCellCount);
    wxGrid *grid = Maps()->GetGrid();
    const PWDataMapInfo &spark = *Maps()->GetMapInfo(0);
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const double count = spark.cell_counts[uint32_t(c + 13 * r)];
            const wxString text = grid->GetCellValue(r, c);
            EXPECT_EQ(text, count > 0 ? wxString::Format(wxS("%d"), int(count)) : wxString());
            EXPECT_EQ(grid->GetCellBackgroundColour(r, c), spark.GetCellColour(r, c));
        }
    }
    // 3000 rpm at 20 % load: the cell of 3000 (column 6) and 20 (row 2) is filled, its colour
    // on the green-yellow-red scale of 0, 20 and 40 degrees: 14 degrees lies 70 % of the way
    // from green to yellow.
    EXPECT_NE(grid->GetCellValue(2, 6), wxString());
    Tool(PWDataMap::IdFirstDisplayType + PWDataMapInfo::DisplayAverageValue);
    EXPECT_EQ(grid->GetCellValue(2, 6), wxS("14.0"));
    EXPECT_EQ(grid->GetCellBackgroundColour(2, 6), wxColour(178, 255, 0));

    // Two neighbouring columns: every row of both, tab between them.
    grid->ClearSelection();
    grid->SelectCol(4);
    grid->SelectCol(5, true);
    Tool(PWDataMap::IdCopySelection);
    std::string expected;
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        if (r > 0)
            expected += '\n';
        expected += grid->GetCellValue(r, 4).utf8_string() + '\t' + grid->GetCellValue(r, 5).utf8_string();
    }
    EXPECT_EQ(ClipboardText(), expected);
    EXPECT_NE(expected.find("14.0"), std::string::npos) << "2000 rpm at 70 % sits in column 4";

    // Saved, a new configuration, opened again: the same definitions and shown map, empty cells.
    Tool(PWDataMap::IdFirstMap + 1);
    const std::string configuration = folder.File("datamaps.cfg");
    SetFileDialogRunner([configuration](wxFileDialog &, wxString &chosen) {
        chosen = wxString::FromUTF8(configuration);
        return static_cast<int>(wxID_OK);
    });
    Command(MainCommand::kSaveConfigurationAsId);
    ASSERT_FALSE(frame->GetConfigurationDocument().IsModified());
    std::vector<PWDataMapInfo> saved;
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i)
        saved.push_back(*Maps()->GetMapInfo(i));
    Command(MainCommand::kNewConfigurationId);
    EXPECT_EQ(Page(), nullptr);
    Command(MainCommand::kOpenConfigurationId);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Maps()->GetCurrentMapIndex(), 1u);
    for (uint32_t i = 0; i < PWDataMap::kMapCount; ++i) {
        const PWDataMapInfo &read = *Maps()->GetMapInfo(i);
        EXPECT_EQ(read.map_title, saved[i].map_title) << i;
        EXPECT_EQ(read.cell_pid, saved[i].cell_pid) << i;
        EXPECT_EQ(read.column_labels, saved[i].column_labels) << i;
        EXPECT_EQ(read.cell_display_value_type, saved[i].cell_display_value_type) << i;
        EXPECT_EQ(read.minimum_value_color, saved[i].minimum_value_color) << i;
    }
    // The maps read back are filled from the whole recorded log, not just its current frame.
    ExpectCountsFollowTheFrames(0, 2);
    const PWDataMapInfo &reopened = *Maps()->GetMapInfo(0);
    EXPECT_GT(reopened.cell_counts[6 + 13 * 2], 2.0) << "3000 rpm at 20 %, held for many frames";
    EXPECT_EQ(Maps()->GetTitleLabel()->GetLabel(), wxS("Engine Load"));

    // Played back: the maps start empty and take the frames as they are shown.
    Command(MainCommand::kPlayId);
    ASSERT_TRUE(frame->IsLogPlaybackActive());
    ASSERT_TRUE(WaitFor([this] { return !frame->IsLogPlaybackActive(); }));
    ProcessEventsAndIdle();
    // The first frame is shown twice as playback starts and the last again as it stops.
    ExpectCountsFollowTheFrames(0, 2);
    LogFileController::SetModified(false);
}

// The map's template choosers go through the program's rules: Load opens in the shipped
// templates' folder until a template is saved or loaded elsewhere, then there; Save adds ".dmt"
// to a name typed without it and asks before that replaces a file.
TEST_F(DataMapRoadTest, TheTemplateChoosersOpenWhereMapsWereLastUsedElseInTheShippedFolder)
{
    Settings().SetLastFileDialogFolder(PString(u"Folder_dmt"), PString());
    StartProgram();
    TorvaneChildFrame *dashboards = frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage);
    frame->ShowPage(dashboards);
    ProcessEventsAndIdle();
    Click(dashboards, kDataMapsEntryId);
    ProcessEventsAndIdle();
    ASSERT_NE(Page(), nullptr);

    std::vector<std::string> shownFolders;
    std::vector<std::string> answers;
    SetFileDialogRunner([&](wxFileDialog &dialog, wxString &chosen) {
        shownFolders.push_back(dialog.GetDirectory().utf8_string());
        if (answers.empty())
            return static_cast<int>(wxID_CANCEL);
        chosen = wxString::FromUTF8(answers.front());
        answers.erase(answers.begin());
        return static_cast<int>(wxID_OK);
    });
    auto same = [](const std::string &a, const std::string &b) {
        return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b));
    };

    Tool(PWDataMap::IdLoadTemplate);
    ASSERT_EQ(shownFolders.size(), 1u);
    EXPECT_TRUE(same(shownFolders[0], BREVIK_SHARE_DIR "/datamaps")) << shownFolders[0];

    answers = {folder.File("mine")};
    Tool(PWDataMap::IdSaveTemplate);
    EXPECT_TRUE(std::filesystem::exists(folder.File("mine.dmt")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("mine")));
    EXPECT_TRUE(dialogs.messages.empty());
    // Saved again under the same typed name: the question comes (answered OK, not Yes: kept).
    const auto written = std::filesystem::last_write_time(folder.File("mine.dmt"));
    answers = {folder.File("mine")};
    Tool(PWDataMap::IdSaveTemplate);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("already exists"), std::string::npos) << dialogs.messages[0];
    EXPECT_EQ(std::filesystem::last_write_time(folder.File("mine.dmt")), written);

    // Load opens where the template went, and reads it.
    Maps()->GetMapInfo(Maps()->GetCurrentMapIndex())->map_title = u"Changed";
    answers = {folder.File("mine.dmt")};
    Tool(PWDataMap::IdLoadTemplate);
    ASSERT_EQ(shownFolders.size(), 4u);
    EXPECT_TRUE(same(shownFolders[1], BREVIK_SHARE_DIR "/datamaps")) << shownFolders[1];
    EXPECT_EQ(shownFolders[3], folder.Path());
    EXPECT_NE(Maps()->GetMapInfo(Maps()->GetCurrentMapIndex())->map_title, PString(u"Changed"));
}
