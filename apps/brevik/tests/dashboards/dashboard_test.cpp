// The dashboard view and its layout files: cascading additions, the remove-all question, layout
// files saved enciphered and read back equal, hand-written plain layouts, and damaged or foreign
// files, which leave the boxes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <tinyxml.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "base/codec/datacodec.h"
#include "base/text/onevalueformat.h"
#include "base/xml/pxmltinyxml.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/dashtablegrid.h"
#include "brevik/dashboards/dashtablewindow.h"
#include "brevik/dashboards/graph.h"
#include "brevik/gauges/gauge.h"
#include "dashboardtestsupport.h"
#include "support/drawncontrast.h"
#include "support/tempdir.h"

namespace {

// Answers every modal dialog with the given answer and keeps the message boxes' texts.
class AnsweringHook : public wxModalDialogHook
{
public:
    explicit AnsweringHook(int answer) : m_answer(answer) { Register(); }
    ~AnsweringHook() override { Unregister(); }
    std::vector<std::string> messages;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            messages.push_back(box->GetMessage().utf8_string());
        else
            messages.push_back(dialog->GetTitle().utf8_string());
        return m_answer;
    }
    void Exit(wxDialog *) override {}

private:
    int m_answer;
};

// Drawing stores the sizes that automatic text areas found; the rest must be equal.
bool SameIgnoringAutoFontSizes(GraphInfo a, const GraphInfo &b)
{
    for (size_t i = 0; i < a.text_areas.size(); ++i) {
        if (a.text_areas[i].autoSizeFont)
            a.text_areas[i].font.fontSize = b.text_areas[i].font.fontSize;
    }
    return a.SameSettings(b);
}

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class DashBoardTest : public testing::Test
{
protected:
    ViewHost<DashBoard> host;
    DashBoard *view = host.view;
    testsupport::TempDir dir;
};

const char kPlainLayout[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<virtual_dashboard_layout_file>
  <virtual_dashboard_layout>
    <gauge><gauge_info><gauge_type>2</gauge_type><margin>4294967295</margin></gauge_info></gauge>
    <dial><rect_double><x>1</x><y>1</y><width>5</width><height>5</height></rect_double></dial>
    <graph>
      <rect_double><x>50</x><y>nan</y><width>1e300</width><height>25.5</height></rect_double>
      <graph_info><zoom_factor>-1</zoom_factor><graph_area_percent_rect><rect><x>20</x><y>0</y>
      <width>60</width><height>100</height></rect></graph_area_percent_rect></graph_info>
    </graph>
    <map><rect_double><x>10</x><y>20</y><width>30</width><height>40</height></rect_double>
      <map_info><cells>8</cells><column_count>8</column_count></map_info></map>
  </virtual_dashboard_layout>
</virtual_dashboard_layout_file>
)";

} // namespace

TEST_F(DashBoardTest, NewItemsGoWhereTheyOverlapTheOthersLeast)
{
    // Sixteen quarter-size items tile the view row by row without covering one another.
    for (int i = 0; i < 16; ++i)
        view->AddItem(DashboardItem::kGraph);
    ASSERT_EQ(view->GetBoxCount(), 16);
    for (int i = 0; i < 16; ++i) {
        const BoxRelativeRect rect = view->GetBox(i)->GetRelativeRect();
        EXPECT_DOUBLE_EQ(rect.x, 25.0 * (i % 4)) << i;
        EXPECT_DOUBLE_EQ(rect.y, 25.0 * (i / 4)) << i;
        EXPECT_DOUBLE_EQ(rect.width, 25.0) << i;
    }
    EXPECT_EQ(view->GetBox(1)->GetBoxRect(), wxRect(250, 0, 250, 150));
    EXPECT_EQ(view->GetBox(0)->GetKindName(), wxS("Graph"));
    EXPECT_TRUE(view->GetBox(0)->CanZoom());
    view->SetPreviewMode(true);
    EXPECT_FALSE(view->GetBox(0)->CanZoom()) << "no zoom in a preview";
}

TEST_F(DashBoardTest, ANewItemFindsTheGapBetweenMovedItems)
{
    // Items the user moved leave a gap in the middle: the next item goes into it, not on top of
    // the first one.
    const struct {
        double x, y, width, height;
    } taken[] = {{0, 0, 50, 100}, {75, 0, 25, 100}, {50, 0, 25, 40}};
    for (const auto &rect : taken) {
        DashboardBox *box = view->AddItem(DashboardItem::kGauge);
        view->PlaceBox(box, rect.x, rect.y, rect.width, rect.height);
    }
    DashboardBox *added = view->AddItem(DashboardItem::kTable);
    const BoxRelativeRect rect = added->GetRelativeRect();
    EXPECT_DOUBLE_EQ(rect.x, 50);
    EXPECT_DOUBLE_EQ(rect.y, 40);

    // With the view full, the place that covers the least wins: not the top-left quarter, which
    // two items share.
    view->RemoveAllItems();
    const struct {
        double x, y;
    } quarters[] = {{0, 0}, {50, 0}, {0, 50}, {50, 50}, {0, 0}};
    for (const auto &quarter : quarters)
        view->PlaceBox(view->AddItem(DashboardItem::kGauge), quarter.x, quarter.y, 50, 50);
    const BoxRelativeRect least = view->FindFreePlace(25, 25);
    EXPECT_DOUBLE_EQ(least.x, 50);
    EXPECT_DOUBLE_EQ(least.y, 0);
}

TEST_F(DashBoardTest, RemoveAllAsksFirst)
{
    view->AddItem(DashboardItem::kGraph);
    view->AddItem(DashboardItem::kGauge);
    {
        AnsweringHook no(wxID_NO);
        view->RemoveAllBoxes();
        ASSERT_EQ(no.messages.size(), 1u);
        EXPECT_EQ(no.messages[0], "Are you sure you want to remove all the items from this dashboard?");
    }
    EXPECT_EQ(view->GetBoxCount(), 2);
    {
        AnsweringHook yes(wxID_YES);
        view->RemoveAllBoxes();
    }
    EXPECT_EQ(view->GetBoxCount(), 0);
}

TEST_F(DashBoardTest, ClosingABoxAsksAndGoesOnlyOnYes)
{
    DashboardBox *box = view->AddItem(DashboardItem::kTable);
    {
        AnsweringHook no(wxID_NO);
        box->CloseBox();
    }
    EXPECT_EQ(view->GetBoxCount(), 1);
    {
        AnsweringHook yes(wxID_YES);
        box->CloseBox();
    }
    EXPECT_EQ(view->GetBoxCount(), 0);
}

TEST_F(DashBoardTest, LayoutFileSavedEncipheredReadsBackEqual)
{
    DashboardBox *graphBox = view->AddItem(DashboardItem::kGraph);
    auto *graph = dynamic_cast<Graph *>(graphBox->GetItem());
    ASSERT_NE(graph, nullptr);
    graph->GetInfo().parameter_info[0].uniqueId = wxS("SAE.ECT");
    graph->GetInfo().line2d_parameter_info[0].active = true;
    graph->GetInfo().zoom_factor = 2.5;
    graphBox->SetBoxRect(13, 27, 333, 211, true, true);
    view->AddItem(DashboardItem::kGauge);
    view->AddItem(DashboardItem::kMap);

    const std::string path = dir.File("layout.vdl");
    const GraphInfo saved = graph->GetInfo();
    ASSERT_TRUE(view->SaveLayoutFile(wxString::FromUTF8(path)));
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes.find("virtual_dashboard_layout"), std::string::npos) << "stored enciphered";

    ViewHost<DashBoard> other;
    ASSERT_TRUE(other.view->LoadLayoutFile(wxString::FromUTF8(path)));
    ASSERT_EQ(other.view->GetBoxCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const BoxRelativeRect &a = view->GetBox(i)->GetRelativeRect();
        const BoxRelativeRect &b = other.view->GetBox(i)->GetRelativeRect();
        // Percentages are stored with six decimals; pixels come back within one.
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
        EXPECT_NEAR(a.width, b.width, 1e-6);
        EXPECT_NEAR(a.height, b.height, 1e-6);
        const wxRect pa = view->GetBox(i)->GetBoxRect();
        const wxRect pb = other.view->GetBox(i)->GetBoxRect();
        EXPECT_LE(std::abs(pa.x - pb.x) + std::abs(pa.y - pb.y), 2) << i;
        EXPECT_LE(std::abs(pa.width - pb.width) + std::abs(pa.height - pb.height), 2) << i;
        EXPECT_EQ(view->GetBox(i)->GetKindName(), other.view->GetBox(i)->GetKindName());
    }
    auto *read = dynamic_cast<Graph *>(other.view->GetBox(0)->GetItem());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(SameIgnoringAutoFontSizes(read->GetInfo(), saved));
}

// The plain text of an enciphered file, its blocks decoded one after another.
std::string DecodeBlockByBlock(const std::string &file)
{
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8 |
               uint32_t(uint8_t(file[at + 2])) << 16 | uint32_t(uint8_t(file[at + 3])) << 24;
    };
    std::string plain;
    for (size_t at = 64; at + 128 <= file.size() && file.compare(at, 4, "LYXC") == 0;) {
        const uint32_t stored = u32(at + 12);
        uint8_t *decoded = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(DataCodecDecode(file.data() + at + 64, stored, &decoded, &length,
                                  uint8_t(file[at + 5])),
                  DATA_CODEC_OK);
        plain.append(reinterpret_cast<const char *>(decoded), length);
        DataCodecFree(decoded);
        at += 64 + stored;
    }
    return plain;
}

TEST_F(DashBoardTest, LayoutSavedByTheEarlierWriterLoadsWholeAndSavesToTheSameBytes)
{
    // Saved by the writer that encoded one block at a time: a table, a map, a graph of four
    // lines and two gauges, six blocks of text. (Made again only when what the items write
    // changes on purpose.)
    const std::string fixture =
        std::string(BREVIK_DASHBOARD_TEST_DATA) + "/layout_saved_before.vdl";
    const std::string before = ReadAll(fixture);
    const std::string text = DecodeBlockByBlock(before);
    ASSERT_GT(text.size(), 5u * 32768);
    ASSERT_TRUE(view->LoadLayoutFile(wxString::FromUTF8(fixture)));
    ASSERT_EQ(view->GetBoxCount(), 5);

    // Every box keeps every setting: the boxes write the file's text again.
    std::unique_ptr<TiXmlDocument, void (*)(TiXmlDocument *)> document(
        XmlNewDocument(), [](TiXmlDocument *d) { XmlDeleteNode(d); });
    view->WriteLayoutXml(XmlAppendChildElement(document.get(), u"virtual_dashboard_layout_file"));
    std::string written;
    ASSERT_TRUE(xmlio::Print(*document, written));
    EXPECT_TRUE(written == text) << "the boxes read differ from the file";

    // Saved now, the file has the earlier writer's bytes, so earlier readers read it too.
    const std::string path = dir.File("again.vdl");
    ASSERT_TRUE(view->SaveLayoutFile(wxString::FromUTF8(path)));
    EXPECT_TRUE(ReadAll(path) == before) << "saved bytes differ from the earlier writer's";
}

TEST_F(DashBoardTest, PlainLayoutWithForeignAndDamagedValues)
{
    const std::string path = dir.File("plain.vdl");
    WriteAll(path, kPlainLayout);
    ASSERT_TRUE(view->LoadLayoutFile(wxString::FromUTF8(path)));
    // The element of no item kind makes no box.
    ASSERT_EQ(view->GetBoxCount(), 3);
    EXPECT_EQ(view->GetBox(0)->GetKindName(), wxS("Gauge"));
    EXPECT_EQ(view->GetBox(0)->GetBoxRect(), wxRect(0, 0, 250, 150)) << "no rect_double";
    EXPECT_EQ(view->GetBox(1)->GetKindName(), wxS("Graph"));
    const wxRect graphRect = view->GetBox(1)->GetBoxRect();
    EXPECT_EQ(graphRect.x, 500);
    EXPECT_EQ(graphRect.y, 0) << "not a number is 0";
    EXPECT_GT(graphRect.width, 0);
    EXPECT_LE(graphRect.width, 30000) << "a huge width stays within a window's reach";
    EXPECT_EQ(view->GetBox(2)->GetBoxRect(), wxRect(100, 120, 300, 240));

    // Drawing what was read neither fails nor hangs.
    wxBitmap bitmap(400, 300);
    {
        wxMemoryDC dc(bitmap);
        view->GetBox(1)->DrawItem(dc, 0, 0, 400, 300, false, false, false);
    }

    // Items write their settings back as read.
    const std::string saved = dir.File("saved.vdl");
    ASSERT_TRUE(view->SaveLayoutFile(wxString::FromUTF8(saved)));
    ViewHost<DashBoard> other;
    ASSERT_TRUE(other.view->LoadLayoutFile(wxString::FromUTF8(saved)));
    auto *gauge = dynamic_cast<Gauge *>(other.view->GetBox(0)->GetItem());
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetInfo().gaugeType, GaugeTypeBar);
    EXPECT_EQ(gauge->GetInfo().margin, -1);
    auto *map = dynamic_cast<DashboardMap *>(other.view->GetBox(2)->GetItem());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetInfo().column_count, 8);
}

TEST_F(DashBoardTest, UnreadableFilesAreRefusedAndTheBoxesStay)
{
    view->AddItem(DashboardItem::kGraph);
    const std::string truncated = std::string(kPlainLayout).substr(0, 200);
    std::string flipped = kPlainLayout;
    flipped[flipped.find("<virtual")] = '{';
    const struct {
        const char *name;
        std::string text;
        const char *cause;
    } files[] = {
        {"truncated.vdl", truncated, "The file is damaged or is no virtual dashboard layout."},
        {"flipped.vdl", flipped, "The file is damaged or is no virtual dashboard layout."},
        {"wrongroot.vdl", "<virtual_dashboard_layout><graph/></virtual_dashboard_layout>",
         "It is no virtual dashboard layout: another kind of document."},
        {"empty.vdl", "", "The file is empty."},
    };
    for (const auto &f : files) {
        const std::string path = dir.File(f.name);
        WriteAll(path, f.text);
        AnsweringHook ok(wxID_OK);
        EXPECT_FALSE(view->LoadLayoutFile(wxString::FromUTF8(path))) << f.name;
        ASSERT_EQ(ok.messages.size(), 1u) << f.name;
        // The file and the cause; the file is left as it was.
        EXPECT_EQ(ok.messages[0],
                  "Invalid virtual dashboard layout file!\n\n" + path + "\n\n" + f.cause);
        EXPECT_EQ(ReadAll(path), f.text) << f.name;
        EXPECT_EQ(view->GetBoxCount(), 1) << f.name;
    }
    AnsweringHook ok(wxID_OK);
    EXPECT_FALSE(view->LoadLayoutFile(wxString::FromUTF8(dir.File("missing.vdl"))));
    EXPECT_FALSE(view->SaveLayoutFile(wxString::FromUTF8(dir.File("no/such/folder/x.vdl"))));
    ASSERT_EQ(ok.messages.size(), 2u);
    EXPECT_EQ(ok.messages[1], "Error saving virtual dashboard layout file!");

    // A root without a layout is accepted and empties the view.
    const std::string bare = dir.File("bare.vdl");
    WriteAll(bare, "<virtual_dashboard_layout_file/>");
    EXPECT_TRUE(view->LoadLayoutFile(wxString::FromUTF8(bare)));
    EXPECT_EQ(view->GetBoxCount(), 0);
}

TEST_F(DashBoardTest, ShippedGraphsLayoutPlotsTheFourParameters)
{
    const wxString path = wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/metric_graphs.vdl");
    ASSERT_TRUE(view->LoadLayoutFile(path));
    ASSERT_GE(view->GetBoxCount(), 1);
    wxArrayString ids;
    for (int i = 0; i < view->GetBoxCount(); ++i) {
        const wxArrayString more = view->GetBox(i)->GetItem()->GetRequiredPids();
        for (const wxString &id : more)
            ids.Add(id);
    }
    for (const wchar_t *id : {L"SAE.RPM", L"SAE.VSS", L"SAE.ECT", L"SAE.LOAD_PCT"})
        EXPECT_NE(ids.Index(id), wxNOT_FOUND) << wxString(id).utf8_string();
}

namespace {

// Records the menus the layout opens instead of popping them up.
class MenuRecorder
{
public:
    MenuRecorder()
    {
        BoxLayoutView::SetContextMenuRunner([this](BoxLayoutView &view, wxMenu &menu, const wxPoint &) {
            titles.push_back(menu.FindItemByPosition(0)->GetItemLabelText().utf8_string());
            targets.push_back(view.GetTargetBox());
        });
    }
    ~MenuRecorder() { BoxLayoutView::SetContextMenuRunner(nullptr); }
    std::vector<std::string> titles;
    std::vector<Box *> targets;
};

} // namespace

TEST_F(DashBoardTest, ARightClickOpensTheMenuOfTheItemOnTop)
{
    DashboardBox *graph = view->AddItem(DashboardItem::kGraph);
    view->PlaceBox(graph, 0, 0, 50, 50);
    DashboardBox *table = view->AddItem(DashboardItem::kTable);
    view->PlaceBox(table, 25, 10, 50, 50);
    ProcessDashboardEvents();
    ASSERT_EQ(view->HitTestBox(table->GetPosition() + wxPoint(10, 5)), table);
    ASSERT_EQ(view->HitTestBox(graph->GetPosition() + wxPoint(10, 5)), graph);
    MenuRecorder menus;

    // The table's title lies over the graph: a click there that reaches the graph's window is
    // still the table's.
    const wxPoint onTableTitle = table->GetPosition() + table->GetTitleRect().GetPosition() + wxPoint(20, 3);
    ASSERT_TRUE(graph->GetRect().Contains(onTableTitle));
    SendMouse(graph, wxEVT_RIGHT_DOWN, onTableTitle - graph->GetPosition());
    SendMouse(table, wxEVT_RIGHT_DOWN, onTableTitle - table->GetPosition());
    // Outside the table the graph's own.
    SendMouse(graph, wxEVT_RIGHT_DOWN, wxPoint(10, 30));
    EXPECT_EQ(menus.titles, (std::vector<std::string>{"Table Settings", "Table Settings", "Graph Settings"}));
    EXPECT_EQ(menus.targets, (std::vector<Box *>{table, table, graph}));

    // Raising the graph (a click on it) puts it on top: now the shared corner is the graph's.
    graph->Raise();
    EXPECT_EQ(view->HitTestBox(onTableTitle), graph);
    table->Raise();

    // A right click on the table's cells opens the table's menu.
    auto *item = dynamic_cast<DashboardTable *>(table->GetItem());
    ASSERT_NE(item, nullptr);
    wxGrid *grid = item->GetWindow()->GetGrid();
    menus.titles.clear();
    menus.targets.clear();
    for (const wxEventType type : {wxEVT_GRID_CELL_RIGHT_CLICK, wxEVT_GRID_LABEL_RIGHT_CLICK}) {
        wxGridEvent click(grid->GetId(), type, grid, 0, 0, 30, 30);
        grid->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(menus.titles, (std::vector<std::string>{"Table Settings", "Table Settings"}));
    EXPECT_EQ(menus.targets, (std::vector<Box *>{table, table}));

    // So does one on the table's body below its last row, where no cell is.
    wxWindow *body = grid->GetGridWindow();
    const wxSize bodySize = body->GetClientSize();
    int rowsHeight = 0;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        rowsHeight += grid->GetRowSize(row);
    ASSERT_LT(rowsHeight + 4, bodySize.y) << "the table leaves room below its rows";
    menus.titles.clear();
    menus.targets.clear();
    SendMouse(body, wxEVT_RIGHT_DOWN, wxPoint(5, bodySize.y - 2));
    EXPECT_EQ(menus.titles, std::vector<std::string>{"Table Settings"});
    EXPECT_EQ(menus.targets, std::vector<Box *>{table});
}

namespace {

double RelativeLuminance(const wxColour &colour)
{
    auto channel = [](unsigned char value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.Red()) + 0.7152 * channel(colour.Green()) +
           0.0722 * channel(colour.Blue());
}

double Contrast(const wxColour &a, const wxColour &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Every text the shipped graphs layout shows (titles, units, values, axis labels) is readable on
// the graph's background.
TEST_F(DashBoardTest, ShippedGraphsLayoutTextsAreReadableOnTheirBackground)
{
    const wxString path = wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/metric_graphs.vdl");
    ASSERT_TRUE(view->LoadLayoutFile(path));
    int checked = 0;
    for (int i = 0; i < view->GetBoxCount(); ++i) {
        auto *graph = dynamic_cast<Graph *>(view->GetBox(i)->GetItem());
        if (!graph)
            continue;
        GraphInfo &info = graph->GetInfo();
        for (size_t a = 0; a < info.text_areas.size(); ++a) {
            const DashboardTextArea &area = info.text_areas[a];
            if (!area.active)
                continue;
            const wxColour behind =
                area.transparentBackground ? info.graph_background_color : area.backgroundColor;
            EXPECT_GE(Contrast(area.font.fontColor, behind), 3.0)
                << "text area " << a << " " << area.font.fontColor.GetAsString().utf8_string();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// Every parameter of the shipped Graphs and Tables & Maps layouts is shown in the vehicle's unit
// system, so the two pages of one log agree.
TEST_F(DashBoardTest, ShippedLayoutsFollowTheVehiclesUnitSystem)
{
    for (const char *name : {"/vdash/metric_graphs.vdl", "/vdash/dashboard_c.vdl"}) {
        ASSERT_TRUE(view->LoadLayoutFile(wxString::FromUTF8(BREVIK_SHARE_DIR) + wxString::FromUTF8(name)));
        std::vector<DashboardParameter> parameters;
        for (int i = 0; i < view->GetBoxCount(); ++i) {
            DashboardItem *item = view->GetBox(i)->GetItem();
            if (auto *graph = dynamic_cast<Graph *>(item))
                parameters.insert(parameters.end(), graph->GetInfo().parameter_info.begin(),
                                  graph->GetInfo().parameter_info.end());
            if (auto *table = dynamic_cast<DashboardTable *>(item)) {
                for (size_t k = 0; k < table->GetPids().GetCount(); ++k)
                    parameters.push_back(table->GetPids()[k]);
            }
            if (auto *map = dynamic_cast<DashboardMap *>(item))
                parameters.insert(parameters.end(), {map->GetInfo().column_pid, map->GetInfo().row_pid,
                                                     map->GetInfo().cell_value_pid});
        }
        EXPECT_GE(parameters.size(), 8u) << name;
        for (const DashboardParameter &parameter : parameters)
            EXPECT_TRUE(parameter.followsVehicle) << name << " " << parameter.uniqueId.utf8_string();
    }
}

// Items the user adds show their parameters in the vehicle's unit system, saved and read back
// so, until the user picks a unit system for one; a picked one is kept as picked.
TEST_F(DashBoardTest, AddedItemsFollowTheVehiclesUnitSystemUntilTheUserPicksOne)
{
    auto *graph = dynamic_cast<Graph *>(view->AddItem(DashboardItem::kGraph)->GetItem());
    auto *gauge = dynamic_cast<Gauge *>(view->AddItem(DashboardItem::kGauge)->GetItem());
    auto *map = dynamic_cast<DashboardMap *>(view->AddItem(DashboardItem::kMap)->GetItem());
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(map, nullptr);
    for (const DashboardParameter &parameter : graph->GetInfo().parameter_info)
        EXPECT_TRUE(parameter.followsVehicle);
    EXPECT_TRUE(gauge->GetInfo().parameterInfo.followsVehicle);
    EXPECT_TRUE(map->GetInfo().column_pid.followsVehicle);
    EXPECT_TRUE(map->GetInfo().row_pid.followsVehicle);
    EXPECT_TRUE(map->GetInfo().cell_value_pid.followsVehicle);
    graph->GetInfo().parameter_info[1].ChooseUnitSystem(1);

    const std::string path = dir.File("added.vdl");
    ASSERT_TRUE(view->SaveLayoutFile(wxString::FromUTF8(path)));
    ViewHost<DashBoard> other;
    ASSERT_TRUE(other.view->LoadLayoutFile(wxString::FromUTF8(path)));
    ASSERT_EQ(other.view->GetBoxCount(), 3);
    auto *read = dynamic_cast<Graph *>(other.view->GetBox(0)->GetItem());
    auto *readGauge = dynamic_cast<Gauge *>(other.view->GetBox(1)->GetItem());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readGauge, nullptr);
    EXPECT_TRUE(read->GetInfo().parameter_info[0].followsVehicle);
    EXPECT_FALSE(read->GetInfo().parameter_info[1].followsVehicle);
    EXPECT_EQ(read->GetInfo().parameter_info[1].unitSystem, 1);
    EXPECT_TRUE(readGauge->GetInfo().parameterInfo.followsVehicle);
}

// A value drawn right-aligned up to where its unit starts left-aligned reads "762 rpm", not
// "762rpm".
TEST_F(DashBoardTest, ShippedGraphsLayoutSeparatesValuesFromTheirUnits)
{
    const wxString path = wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/metric_graphs.vdl");
    ASSERT_TRUE(view->LoadLayoutFile(path));
    int checked = 0;
    for (int i = 0; i < view->GetBoxCount(); ++i) {
        auto *graph = dynamic_cast<Graph *>(view->GetBox(i)->GetItem());
        if (!graph)
            continue;
        for (int p = 0; p < GraphInfo::kParameterCount; ++p) {
            DashboardTextArea *value = graph->TextAreaAt(GraphInfo::kValueArea + p);
            DashboardTextArea *units = graph->TextAreaAt(GraphInfo::kUnitsArea + p);
            if (!value || !units || !value->active || !units->active)
                continue;
            if (value->horzJustification != 1 || units->horzJustification != 0 ||
                value->area.x + value->area.width != units->area.x)
                continue;
            PString text;
            FormatOneText(text, PString(units->format).GetData(), u"rpm");
            EXPECT_EQ(text.ToWxString().utf8_string(), " rpm") << "parameter " << p;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// The shipped graphs' frame-number axis, its ticks and labels stand below the plot, not over the
// lowest curve.
TEST_F(DashBoardTest, ShippedGraphsLayoutPutsTheFrameAxisBelowThePlot)
{
    const wxString path = wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/metric_graphs.vdl");
    ASSERT_TRUE(view->LoadLayoutFile(path));
    int checked = 0;
    for (int i = 0; i < view->GetBoxCount(); ++i) {
        auto *graph = dynamic_cast<Graph *>(view->GetBox(i)->GetItem());
        if (!graph || !graph->GetInfo().x_axis_info.active)
            continue;
        const GraphInfo &info = graph->GetInfo();
        const wxRect &plot = info.graph_area_percent_rect;
        EXPECT_GE(info.x_axis_info.position, plot.y + plot.height);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

namespace {

// The shipped graph drawn alone at the given size onto a bitmap of its size plus a margin.
wxImage DrawShippedGraph(const GraphInfo &info, const wxSize &size, bool tickLabels,
                         wxRect &title)
{
    Graph graph;
    graph.GetInfo() = info;
    graph.GetInfo().text_areas[static_cast<size_t>(info.x_axis_info.text_area_index)].active =
        tickLabels;
    wxBitmap bitmap(size.x + 20, size.y + 20);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        graph.SetArea(wxRect(wxPoint(10, 10), size));
        graph.Draw(dc, false, false, false);
        dc.SelectObject(wxNullBitmap);
    }
    title = graph.GetXAxisTitleRect();
    return bitmap.ConvertToImage();
}

double Luminance(const wxColour &c)
{
    auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}

} // namespace

// The frame axis's title stands in the corner right of its last tick label, under the right-hand
// value axes: drawn in the labels' colour, apart from the last label, inside the item, over no
// curve and no other text, at every size it has room for.
TEST_F(DashBoardTest, ShippedGraphsTitleTheirFrameAxisBesideTheLastLabel)
{
    const wxString path = wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/metric_graphs.vdl");
    ASSERT_TRUE(view->LoadLayoutFile(path));
    const Graph *shipped = nullptr;
    for (int i = 0; i < view->GetBoxCount() && !shipped; ++i)
        shipped = dynamic_cast<Graph *>(view->GetBox(i)->GetItem());
    ASSERT_NE(shipped, nullptr);
    const GraphInfo &info = shipped->GetInfo();
    const DashboardTextArea &labels =
        info.text_areas[static_cast<size_t>(info.x_axis_info.text_area_index)];
    const double light = std::max(Luminance(labels.font.fontColor), Luminance(info.graph_background_color));
    const double dark = std::min(Luminance(labels.font.fontColor), Luminance(info.graph_background_color));
    EXPECT_GE((light + 0.05) / (dark + 0.05), 3.0) << "the title's contrast on the background";

    // A curve along the plot's lowest row and its top, so covering one would show.
    std::vector<double> rpm;
    for (int f = 0; f < 400; ++f)
        rpm.push_back(f % 40 < 20 ? 0 : 8000);
    RecordFrames(u"SAE.RPM", rpm, 200);

    struct Case
    {
        wxSize size;
        bool drawn;
    };
    const Case cases[] = {{{1000, 420}, true}, {{800, 600}, true}, {{640, 300}, true},
                          {{480, 260}, true},  {{300, 200}, false}, {{200, 120}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y);
        // Small items may leave the title out; large ones must show it.
        wxRect title, none;
        const wxImage with = DrawShippedGraph(info, c.size, true, title);
        const wxImage without = DrawShippedGraph(info, c.size, false, none);
        EXPECT_TRUE(none.IsEmpty()) << "no title without the axis's labels";
        const wxRect item(wxPoint(10, 10), c.size);
        const wxRect plot = DashboardItem::ScaleRect(item, info.graph_area_percent_rect);
        if (c.drawn) {
            ASSERT_FALSE(title.IsEmpty());
        }
        if (!title.IsEmpty()) {
            EXPECT_TRUE(item.Contains(title)) << "the title is not cut";
            EXPECT_GT(title.x, plot.x + plot.width) << "right of the plot and its outline";
            for (int i = GraphInfo::kTitleArea; i < GraphInfo::kTextAreaCount; ++i) {
                const DashboardTextArea &other = info.text_areas[static_cast<size_t>(i)];
                if (other.active) {
                    EXPECT_FALSE(title.Intersects(DashboardItem::ScaleRect(item, other.area)))
                        << "text area " << i;
                }
            }
        }
        // The pixels the labels and the title add: none over the plot, those right of the last
        // label all the title's, with a clear column between.
        int labelsRight = -1;
        int titleLeft = INT32_MAX;
        int titlePixels = 0;
        for (int y = 0; y < with.GetHeight(); ++y) {
            for (int x = 0; x < with.GetWidth(); ++x) {
                if (with.GetRed(x, y) == without.GetRed(x, y) &&
                    with.GetGreen(x, y) == without.GetGreen(x, y) &&
                    with.GetBlue(x, y) == without.GetBlue(x, y))
                    continue;
                ASSERT_FALSE(y <= plot.y + plot.height && x >= plot.x && x <= plot.x + plot.width)
                    << "text drawn over the plot at " << x << "," << y;
                if (!title.IsEmpty() && title.Contains(x, y)) {
                    titleLeft = std::min(titleLeft, x);
                    ++titlePixels;
                } else {
                    EXPECT_FALSE(!title.IsEmpty() && x >= title.x)
                        << "a stray pixel at " << x << "," << y;
                    labelsRight = std::max(labelsRight, x);
                }
            }
        }
        if (title.IsEmpty())
            continue;
        EXPECT_GT(titlePixels, 0) << "the title's text is drawn";
        EXPECT_GT(labelsRight, plot.x) << "the tick labels are drawn";
        EXPECT_GT(titleLeft, labelsRight + 1) << "a clear column after the last tick label";
    }
    CurrentLogFile::Clear();
}

// With the frame axis over a plot of the item's whole height, the room beside its last label is
// the value axes' labels' column: the title is left out.
TEST_F(DashBoardTest, GraphWithItsFrameAxisOverThePlotLeavesTheTitleOut)
{
    const wxString path = wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/metric_graphs.vdl");
    ASSERT_TRUE(view->LoadLayoutFile(path));
    auto *shipped = dynamic_cast<Graph *>(view->GetBox(0)->GetItem());
    ASSERT_NE(shipped, nullptr);
    GraphInfo info = shipped->GetInfo();
    info.graph_area_percent_rect.height = 100;
    wxRect title;
    DrawShippedGraph(info, wxSize(800, 500), true, title);
    EXPECT_TRUE(title.IsEmpty());
    info.graph_area_percent_rect.height = 90;
    DrawShippedGraph(info, wxSize(800, 500), true, title);
    EXPECT_FALSE(title.IsEmpty()) << "the plot of 90 % leaves the strip below it free";
}

// Every value axis's tick labels, drawn in their line's colour, read on the graph's background:
// measured in the pixels the labels add to the picture, at sizes whose labels are large enough for
// their stems to cover whole pixels (smaller ones blend every pixel with the background).
TEST_F(DashBoardTest, ShippedGraphsDrawEveryAxisLabelReadableOnTheBackground)
{
    const wxString path = wxString::FromUTF8(BREVIK_SHARE_DIR) + wxS("/vdash/metric_graphs.vdl");
    ASSERT_TRUE(view->LoadLayoutFile(path));
    const Graph *shipped = nullptr;
    for (int i = 0; i < view->GetBoxCount() && !shipped; ++i)
        shipped = dynamic_cast<Graph *>(view->GetBox(i)->GetItem());
    ASSERT_NE(shipped, nullptr);
    const auto draw = [](const GraphInfo &info, const wxSize &size) {
        Graph graph;
        graph.GetInfo() = info;
        wxBitmap bitmap(size.x + 20, size.y + 20);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            graph.SetArea(wxRect(wxPoint(10, 10), size));
            graph.Draw(dc, false, false, false);
            dc.SelectObject(wxNullBitmap);
        }
        return bitmap.ConvertToImage();
    };
    int checked = 0;
    for (const wxSize &size : {wxSize(1000, 420), wxSize(1200, 700)}) {
        const GraphInfo &info = shipped->GetInfo();
        const wxImage with = draw(info, size);
        for (size_t line = 0; line < info.line2d_parameter_info.size(); ++line) {
            const GraphAxis &axis = info.line2d_parameter_info[line].y_axis_info;
            const int index = axis.text_area_index;
            if (!axis.active || index < 0 || index >= GraphInfo::kTextAreaCount ||
                !info.text_areas[static_cast<size_t>(index)].active)
                continue;
            GraphInfo unlabelled = info;
            unlabelled.text_areas[static_cast<size_t>(index)].active = false;
            const double contrast = testsupport::AddedTextContrast(with, draw(unlabelled, size));
            EXPECT_GE(contrast, kPGTextContrast)
                << "line " << line << " at " << size.x << "x" << size.y << ", labels in "
                << info.text_areas[static_cast<size_t>(index)].font.fontColor.GetAsString().utf8_string();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
