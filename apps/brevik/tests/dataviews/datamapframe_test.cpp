// The data-map page in a real main window: one sample per frame change from the current frame of
// a log built through the facade, no sample at full refreshes, text values and missing frames
// skipped, all ten maps emptied before a capture, the change notice, the parameter picker over
// the open configuration, and the page stored as the configuration's dynamic tab kind 3.
#include <tinyxml.h>

#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/odcombo.h>
#include <wx/print.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <memory>

#include "brevik/dataviews/datamapframe.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "commandstestsupport.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "parameterlisttestsupport.h"
#include "pidinfotestsupport.h"
#include "pwidgets/datamap/pwdatamap.h"
#include "pwidgets/datamap/pwdatamapheaderpanel.h"

namespace {

ObdiiPidValue Number(const char16_t *id, double metric, double english)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = kObdiiPidValueNumber;
    value.m_metricValue = metric;
    value.m_englishValue = english;
    return value;
}

ObdiiPidValue Text(const char16_t *id, const char16_t *text)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = kObdiiPidValueNone;
    value.m_metricText = text;
    value.m_englishText = text;
    return value;
}

void AddFrame(uint64_t time, const std::vector<ObdiiPidValue> &values)
{
    LogFileStartFrame(1000000 + time);
    for (const ObdiiPidValue &value : values)
        LogFileAddPidValueToFrame(value);
    LogFileEndFrame();
}

class DataMapFrameTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        LogFileSetStartTime(1000000);
        page = new DataMapFrame(frame, DataMapFrame::kPageId, wxS("DataMapFrame"));
        page->SetTitle(wxS("Data Maps"));
        frame->AddPage(page);
        ProcessEventsAndIdle();
        for (uint32_t i = 0; i < 3; ++i) {
            PWDataMapInfo *info = Map(i);
            info->column_pid = u"SAE.RPM";
            info->row_pid = u"SAE.LOAD_PCT";
            info->cell_pid = u"SAE.SPARKADV";
            info->column_labels = u"1000,2000,3000";
            info->row_labels = u"0,50";
            info->cell_display_value_type = PWDataMapInfo::DisplayCellCount;
            info->ParseLabels();
            info->ResetStatistics();
        }
        Map(1)->cell_unit_system = 1;
        Map(1)->cell_display_value_type = PWDataMapInfo::DisplayLastValue;
        Map(2)->cell_pid = u"SAE.FUELSYS";
        page->GetDataMap()->UpdateAll();
    }
    void TearDown() override
    {
        frame->GetConfigurationDocument().GetPidSelection().SetPidInfoArray(0, nullptr);
        CommandsTest::TearDown();
    }

    PWDataMapInfo *Map(uint32_t index) { return page->GetDataMap()->GetMapInfo(index); }
    double Count(uint32_t map, int row, int column)
    {
        return Map(map)->cell_counts[static_cast<uint32_t>(column) + 3u * static_cast<uint32_t>(row)];
    }
    std::string Cell(int row, int column)
    {
        return page->GetDataMap()->GetGrid()->GetCellValue(row, column).utf8_string();
    }
    void Frame(uint64_t time, double rpm, double load, double spark)
    {
        AddFrame(time, {Number(u"SAE.RPM", rpm, rpm), Number(u"SAE.LOAD_PCT", load, load),
                        Number(u"SAE.SPARKADV", spark, spark * 10), Text(u"SAE.FUELSYS", u"CL")});
    }

    DataMapFrame *page = nullptr;
};

TEST_F(DataMapFrameTest, EachFrameChangeGivesOneSampleAndFullRefreshesNone)
{
    frame->RefreshPages(0);
    EXPECT_EQ(Count(0, 0, 0), 0.0) << "no frame yet: nothing to sample";

    Frame(0, 1200, 20, 12);
    frame->RefreshPages(0);
    frame->RefreshPages(1);
    frame->RefreshPages(1);
    EXPECT_EQ(Count(0, 0, 0), 1.0);
    Frame(100, 2500, 70, 30);
    frame->RefreshPages(0);
    Frame(200, 2600, 80, 31);
    frame->RefreshPages(0);
    EXPECT_EQ(Count(0, 1, 1), 2.0);
    EXPECT_EQ(Cell(1, 1), "2");
    EXPECT_EQ(page->GetDataMap()->GetGrid()->GetGridCursorRow(), 1);
    // Map 1 reads the English value; map 2's cell parameter is text and takes nothing.
    EXPECT_EQ(Map(1)->cell_last_values[1 + 3 * 1], 310.0);
    for (uint32_t i = 0; i < Map(2)->cell_counts.GetCount(); ++i)
        ASSERT_EQ(Map(2)->cell_counts[i], 0.0);
}

TEST_F(DataMapFrameTest, ACaptureStartEmptiesAllTenMaps)
{
    Frame(0, 1200, 20, 12);
    frame->RefreshPages(0);
    ASSERT_EQ(Count(1, 0, 0), 1.0);
    page->OnLogCaptureStarting();
    EXPECT_EQ(Count(0, 0, 0), 0.0);
    EXPECT_EQ(Count(1, 0, 0), 0.0) << "the maps not shown too";
    EXPECT_EQ(Cell(0, 0), "");
}

TEST_F(DataMapFrameTest, UserChangesMarkTheConfigurationModified)
{
    frame->GetConfigurationDocument().SetModified(false);
    wxCommandEvent map(wxEVT_TOOL, PWDataMap::IdFirstMap + 2);
    page->GetDataMap()->GetToolBar()->ProcessWindowEvent(map);
    EXPECT_FALSE(frame->GetConfigurationDocument().IsModified()) << "switching maps is no change";
    wxCommandEvent type(wxEVT_TOOL, PWDataMap::IdFirstDisplayType + 3);
    page->GetDataMap()->GetToolBar()->ProcessWindowEvent(type);
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
}

// Print and Print Preview of the main window print the shown map: its title, headers and cells.
TEST_F(DataMapFrameTest, PrintAndPreviewShowTheShownMap)
{
    Map(0)->map_title = u"Spark <Advance>";
    page->GetDataMap()->UpdateAll();
    Frame(0, 1200, 20, 12);
    frame->RefreshPages(0);
    EXPECT_TRUE(page->CanPrint());
    const std::string body = page->BuildPrintBody().utf8_string();
    EXPECT_NE(body.find("Spark &lt;Advance&gt;"), std::string::npos) << "titles are text, not markup";
    EXPECT_NE(body.find(">2000<"), std::string::npos);
    EXPECT_NE(body.find("&nbsp;1<"), std::string::npos) << "one sample in the cell";
    const wxColour filled = page->GetDataMap()->GetGrid()->GetCellBackgroundColour(0, 0);
    EXPECT_NE(body.find(wxString::Format("bgcolor=#%02x%02x%02x", filled.Red(), filled.Green(), filled.Blue())
                            .utf8_string()),
              std::string::npos);

    frame->ShowPage(page);
    ProcessEventsAndIdle();
    ASSERT_EQ(frame->GetActivePage(), page);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    {
        AnsweringDialogHook boxes(wxID_CANCEL);
        frame->ProcessCommand(10359);
        ProcessEventsAndIdle();
        EXPECT_EQ(boxes.shown.size(), 1u) << "the print dialog";
    }
    frame->ProcessCommand(10358);
    ProcessEventsAndIdle();
    wxPreviewFrame *shown = nullptr;
    for (wxWindow *window : wxTopLevelWindows)
        if (auto *preview = dynamic_cast<wxPreviewFrame *>(window))
            shown = preview;
    ASSERT_NE(shown, nullptr) << "Print Preview opened no preview";
    // Closed as the user closes it: only closing hands the other windows back their input.
    shown->Close(true);
    ProcessEventsAndIdle();
    // The preview lays the map out on a page.
    wxPrintPreview preview(page->GetPrintHtml(), page->GetPrintHtml());
    ASSERT_TRUE(preview.IsOk());
    EXPECT_GE(preview.GetMaxPage(), 1);
}

// The page's picker: the parameter selection dialog over the open configuration's parameters.
TEST_F(DataMapFrameTest, SelectParameterAnswersTheChosenIdAndItsName)
{
    SetPidRows(frame->GetConfigurationDocument().GetPidSelection(),
               {{u"SAE.LOAD_PCT", u"Calculated Load"}, {u"SAE.RPM", u"Engine Speed"}});
    struct Chooser : wxModalDialogHook {
        wxString pick; // empty: Cancel
        std::vector<wxString> titles;
        Chooser() { Register(); }
        ~Chooser() override { Unregister(); }
        int Enter(wxDialog *dialog) override
        {
            titles.push_back(dialog->GetTitle());
            auto *select = dynamic_cast<SelectParameterDialog *>(dialog);
            if (!select || pick.empty())
                return wxID_CANCEL;
            wxOwnerDrawnComboBox *list = select->GetParameterList();
            for (unsigned row = 0; row < list->GetCount(); ++row) {
                if (list->GetString(row).StartsWith(pick + wxS(":")))
                    list->SetSelection(static_cast<int>(row));
            }
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(select->FindWindow(wxID_OK));
            select->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
            return wxID_OK;
        }
        void Exit(wxDialog *) override {}
    } chooser;

    PString id(u"SAE.RPM");
    PString name;
    chooser.pick = wxS("SAE.LOAD_PCT");
    ASSERT_TRUE(DataMapFrame::SelectParameter(id, name));
    EXPECT_EQ(id.ToWxString(), wxS("SAE.LOAD_PCT"));
    EXPECT_EQ(name.ToWxString(), wxS("Calculated Load"));
    ASSERT_EQ(chooser.titles.size(), 1u);
    EXPECT_EQ(chooser.titles[0], wxS("Select Parameter"));

    chooser.pick.clear();
    EXPECT_FALSE(DataMapFrame::SelectParameter(id, name));
    EXPECT_EQ(id.ToWxString(), wxS("SAE.LOAD_PCT")) << "Cancel writes nothing";
}

// The registered kind writes the page into its configuration element and makes it again.
TEST_F(DataMapFrameTest, ThePageIsTheConfigurationsTabKindThree)
{
    const ConfigurationTabKind *kind = FindConfigurationTabKind(3);
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->isKind(page));
    EXPECT_FALSE(kind->isKind(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage)));

    Map(4)->map_title = u"Fifth";
    wxCommandEvent map(wxEVT_TOOL, PWDataMap::IdFirstMap + 4);
    page->GetDataMap()->GetToolBar()->ProcessWindowEvent(map);
    Frame(0, 1200, 20, 12);
    frame->RefreshPages(0);
    TiXmlElement data("dynamic_tab_item_data");
    kind->writeTabData(page, &data);
    ASSERT_NE(data.FirstChildElement("current_data_map"), nullptr);
    EXPECT_STREQ(data.FirstChildElement("current_data_map")->GetText(), "4");
    int maps = 0;
    for (TiXmlElement *e = data.FirstChildElement("data_map"); e; e = e->NextSiblingElement("data_map"))
        ++maps;
    EXPECT_EQ(maps, 10);

    std::unique_ptr<wxWindow> made(kind->create(frame));
    auto *again = dynamic_cast<DataMapFrame *>(made.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetId(), 10409);
    EXPECT_EQ(again->GetDataMap()->GetId(), 10419);
    // With the log gone the maps read back are empty: their statistics come from the log alone.
    CurrentLogFile::Clear();
    kind->readTabData(again, &data);
    EXPECT_EQ(again->GetDataMap()->GetCurrentMapIndex(), 4u);
    EXPECT_EQ(again->GetDataMap()->GetMapInfo(4)->map_title.ToWxString(), wxS("Fifth"));
    EXPECT_EQ(again->GetDataMap()->GetMapInfo(0)->cell_display_value_type, 0);
    EXPECT_EQ(again->GetDataMap()->GetMapInfo(1)->cell_unit_system, 1);
    EXPECT_EQ(again->GetDataMap()->GetMapInfo(0)->cell_counts[0], 0.0) << "statistics are not stored";
    EXPECT_EQ(again->GetDataMap()->GetGrid()->GetNumberCols(), 20) << "map 4 is shown";
    made.release()->Destroy();
    ProcessEventsAndIdle();
}

} // namespace

namespace {

double TotalSamples(const PWDataMapInfo &map)
{
    double total = 0;
    for (uint32_t i = 0; i < map.cell_counts.GetCount(); ++i)
        total += map.cell_counts[i];
    return total;
}

} // namespace

TEST_F(DataMapFrameTest, ALoadedLogFillsEveryMapFromAllItsFrames)
{
    // Another log arrives, as a log file opened: its own start time and three frames, the last
    // one current.
    CurrentLogFile::Clear();
    LogFileSetStartTime(5000000);
    Frame(0, 1200, 20, 12);
    Frame(100, 1300, 30, 13);
    Frame(200, 2500, 70, 30);
    CurrentLogFile::SetCurrentFrame(2);
    frame->RefreshPages(0);
    EXPECT_EQ(Count(0, 0, 0), 2.0) << "both early frames, not just the current one";
    EXPECT_EQ(Count(0, 1, 1), 1.0);
    EXPECT_EQ(TotalSamples(*Map(0)), 3.0);
    EXPECT_EQ(TotalSamples(*Map(1)), 3.0) << "the maps not shown too";
    EXPECT_EQ(Cell(0, 0), "2");

    // The same log going on (a recording) takes one sample per frame change.
    Frame(300, 2600, 80, 31);
    frame->RefreshPages(0);
    EXPECT_EQ(TotalSamples(*Map(0)), 4.0);
}

TEST_F(DataMapFrameTest, ATemplateOpenedFillsFromTheWholeLogAndNamesWhatIsMissing)
{
    Frame(0, 1200, 20, 12);
    Frame(100, 2500, 70, 30);
    Frame(200, 2500, 70, 30);
    frame->RefreshPages(0);
    PWDataMap *control = page->GetDataMap();
    ASSERT_TRUE(control->LoadTemplateFile(wxS(BREVIK_SHARE_DIR "/datamaps/engine_load_map.dmt"), 4));
    EXPECT_EQ(Map(4)->map_title, PString(u"Engine Load"));
    EXPECT_EQ(TotalSamples(*Map(4)), 3.0) << "every frame of the log, at once";

    // A vehicle without the load: the shown map says which parameter it cannot get.
    ASSERT_NE(GetPidConfiguration(), nullptr);
    VehiclePidSelection &selection = *GetPidConfiguration();
    SetPidRows(selection, {{u"SAE.RPM", u"Engine Speed"}, {u"SAE.LOAD_PCT", u"Load", u"", u"", 100, 0}});
    selection.SelectPid(u"SAE.RPM");
    selection.SelectPid(u"SAE.LOAD_PCT");
    wxCommandEvent show(wxEVT_TOOL, PWDataMap::IdFirstMap + 4);
    control->OnSelectMap(show);
    control->UpdateAll();
    EXPECT_EQ(control->GetMissingParameters(), wxString()) << "the log holds both";
    EXPECT_FALSE(control->GetNoticeLabel()->IsShown());
    CurrentLogFile::Clear();
    control->UpdateAll();
    EXPECT_EQ(control->GetMissingParameters(), wxS("SAE.LOAD_PCT")) << "named once though used twice";
    EXPECT_TRUE(control->GetNoticeLabel()->IsShown());
    EXPECT_NE(control->GetNoticeLabel()->GetLabel().find(wxS("SAE.LOAD_PCT")), wxString::npos);
    // Supported but not scanned is missing as well; scanned and supported is not.
    selection.ResetSelection(false);
    SetPidRows(selection, {{u"SAE.RPM", u"Engine Speed"}, {u"SAE.LOAD_PCT", u"Load"}});
    selection.SelectPid(u"SAE.RPM");
    control->UpdateAll();
    EXPECT_EQ(control->GetMissingParameters(), wxS("SAE.LOAD_PCT"));
    selection.SelectPid(u"SAE.LOAD_PCT");
    control->UpdateAll();
    EXPECT_EQ(control->GetMissingParameters(), wxString());
    EXPECT_FALSE(control->GetNoticeLabel()->IsShown());
}

// A map the user makes on parameters of two unit systems shows them in the vehicle's: the titles
// and the cells' corner name the units, the cells hold the values in them; switched on the PID
// Config page (the worker's new parameter list reaching the main window), the names change at once
// and the cells are filled afresh from the log in the new units, none left in the old.
TEST_F(DataMapFrameTest, AMapOnParametersOfTwoUnitSystemsFollowsTheVehiclesAtOnce)
{
    SendSpeedCoolantAirParameterList(frame, 0);
    PWDataMapInfo *map = Map(3);
    map->map_title = u"Air by speed and coolant";
    map->column_pid = u"SAE.VSS";
    map->column_title = u"Vehicle speed";
    map->column_labels = u"0,50,100";
    map->row_pid = u"SAE.ECT";
    map->row_title = u"Coolant";
    map->row_labels = u"0,100,200";
    map->cell_pid = u"SAE.MAF";
    map->cell_display_value_type = PWDataMapInfo::DisplayLastValue;
    // Cells too narrow for the row labels' column to hold "lb/min" at their size.
    map->cell_width = 16;
    map->ParseLabels();
    map->ResetStatistics();
    wxCommandEvent select(wxEVT_TOOL, PWDataMap::IdFirstMap + 3);
    page->GetDataMap()->OnSelectMap(select);
    // A log of one frame: 80 km/h (49.7 mph), 90 C (194 F), 20 g/s (2.6 lb/min).
    CurrentLogFile::Clear();
    LogFileSetStartTime(7000000);
    AddFrame(0, {Number(u"SAE.VSS", 80, 49.7), Number(u"SAE.ECT", 90, 194), Number(u"SAE.MAF", 20, 2.6)});
    CurrentLogFile::SetCurrentFrame(0);
    frame->RefreshPages(0);
    PWDataMap *control = page->GetDataMap();
    EXPECT_EQ(control->GetColumnHeader()->GetText(), wxS("Vehicle speed (km/h)"));
    EXPECT_EQ(control->GetRowHeader()->GetText(), wxString::FromUTF8("Coolant (\u00b0C)"));
    EXPECT_EQ(control->GetGrid()->GetCornerLabelValue(), wxS("g/s"));
    EXPECT_EQ(Cell(0, 1), "20.0");

    SendSpeedCoolantAirParameterList(frame, 1);
    EXPECT_EQ(control->GetColumnHeader()->GetText(), wxS("Vehicle speed (mph)"));
    EXPECT_EQ(control->GetRowHeader()->GetText(), wxString::FromUTF8("Coolant (\u00b0F)"));
    EXPECT_EQ(control->GetGrid()->GetCornerLabelValue(), wxS("lb/min"));
    EXPECT_EQ(Cell(0, 1), "") << "no g/s left";
    EXPECT_EQ(Cell(1, 0), "2.6");
    EXPECT_EQ(TotalSamples(*map), 1.0);
    EXPECT_NE(page->BuildPrintBody().Find(wxS("<th>lb/min</th>")), wxNOT_FOUND);
    // The corner is wide enough for its units.
    {
        wxClientDC dc(control->GetGrid());
        dc.SetFont(control->GetGrid()->GetLabelFont());
        EXPECT_GT(control->GetGrid()->GetRowLabelSize(), dc.GetTextExtent(wxS("lb/min")).x);
    }

    // The same units again (another parameter's priority changed, say) keep what was gathered:
    // a second sample of the frame, which a refill from the log would not hold.
    control->AddSample(DataMapFrame::GetPidValue);
    ASSERT_EQ(TotalSamples(*map), 2.0);
    SendSpeedCoolantAirParameterList(frame, 1);
    EXPECT_EQ(Cell(1, 0), "2.6");
    EXPECT_EQ(TotalSamples(*map), 2.0);
}
