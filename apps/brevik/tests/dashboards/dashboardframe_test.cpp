// The dashboard page in the real main window: its toolbar adds boxes, its layout is kept in the
// configuration file and restored equal, and printing asks for the dashboard print options
// first.
#include <gtest/gtest.h>

#include <array>

#include <wx/checkbox.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <tinyxml.h>
#include <wx/dcmemory.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardframe.h"
#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashmapgrid.h"
#include "brevik/dashboards/dashmapwindow.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashprintoptionsdialog.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/graphsettingsdialog.h"
#include "brevik/dashboards/layoutprintout.h"
#include "brevik/dashboards/printfit.h"
#include "brevik/gauges/gauge.h"
#include "pgraphics/pgcontrast.h"
#include "printedpage.h"
#include "recordingpage.h"
#include "dashboardtestsupport.h"
#include "dashgridtestsupport.h"
#include "parameterlisttestsupport.h"
#include "pidinfotestsupport.h"
#include "support/drawncontrast.h"
#include "support/tempdir.h"

namespace {

// Hands every dialog to the test's function, which answers it.
class DialogAnswer : public wxModalDialogHook
{
public:
    explicit DialogAnswer(std::function<int(wxDialog *)> answer) : m_answer(std::move(answer))
    {
        Register();
    }
    ~DialogAnswer() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog *dialog) override
    {
        ++shown;
        return m_answer(dialog);
    }
    void Exit(wxDialog *) override {}

private:
    std::function<int(wxDialog *)> m_answer;
};

class DashboardPageTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        RegisterDashboardPageKind();
        page = new DashboardFrame(frame, DashboardFrame::kPageId, wxS("My Dashboard"),
                                  wxDefaultPosition, wxSize(400, 300));
        frame->AddPage(page);
        frame->ShowPage(page);
        ProcessEventsAndIdle();
        frame->GetConfigurationDocument().SetModified(false);
    }

    void Tool(int id)
    {
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(click);
    }

    wxPreviewFrame *FindPreview()
    {
        for (wxWindow *child : frame->GetChildren()) {
            if (auto *preview = dynamic_cast<wxPreviewFrame *>(child))
                return preview;
        }
        return nullptr;
    }

    DashboardFrame *page = nullptr;
    testsupport::TempDir dir;
};

} // namespace

TEST_F(DashboardPageTest, ToolbarAddsOneBoxOfEachKind)
{
    auto *toolbar = dynamic_cast<wxToolBar *>(page->FindWindow(DashboardFrame::kToolbarId));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetToolShortHelp(DashboardFrame::kAddGraphId), wxS("Add Graph"));
    EXPECT_EQ(page->GetDashBoard()->GetId(), DashBoard::kViewId);
    const int tools[] = {DashboardFrame::kAddGaugeId, DashboardFrame::kAddGraphId,
                         DashboardFrame::kAddTableId, DashboardFrame::kAddMapId};
    for (int id : tools)
        Tool(id);
    DashBoard *view = page->GetDashBoard();
    ASSERT_EQ(view->GetBoxCount(), 4);
    const wxString kinds[] = {wxS("Gauge"), wxS("Graph"), wxS("Table"), wxS("Map")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->GetBox(i)->GetKindName(), kinds[i]);
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
    EXPECT_TRUE(page->CanPrint());
}

TEST_F(DashboardPageTest, ConfigurationKeepsTheLayout)
{
    DashBoard *view = page->GetDashBoard();
    DashboardBox *box = view->AddItem(DashboardItem::kGraph);
    auto *graph = dynamic_cast<Graph *>(box->GetItem());
    graph->GetInfo().parameter_info[0].uniqueId = wxS("SAE.RPM");
    graph->GetInfo().line2d_parameter_info[0].active = true;
    view->AddItem(DashboardItem::kTable);
    view->TileBoxes(true);
    const BoxRelativeRect before = view->GetBox(1)->GetRelativeRect();

    const std::string path = dir.File("dash.tcf");
    const GraphInfo info = graph->GetInfo();
    ASSERT_EQ(frame->GetConfigurationDocument().Save(PString(wxString::FromUTF8(path))), 1);
    frame->GetConfigurationDocument().SetModified(false);
    ASSERT_EQ(frame->GetConfigurationDocument().Open(PString(wxString::FromUTF8(path))), 1);
    ProcessEventsAndIdle();

    DashboardFrame *reopened = nullptr;
    wxAuiNotebook *notebook = frame->GetNotebook();
    for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
        if (auto *candidate = dynamic_cast<DashboardFrame *>(notebook->GetPage(tab)))
            reopened = candidate;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetTitle(), wxS("My Dashboard"));
    DashBoard *back = reopened->GetDashBoard();
    ASSERT_EQ(back->GetBoxCount(), 2);
    EXPECT_NEAR(back->GetBox(1)->GetRelativeRect().x, before.x, 1e-6);
    EXPECT_NEAR(back->GetBox(1)->GetRelativeRect().height, before.height, 1e-6);
    auto *read = dynamic_cast<Graph *>(back->GetBox(0)->GetItem());
    ASSERT_NE(read, nullptr);
    GraphInfo got = read->GetInfo();
    for (size_t i = 0; i < got.text_areas.size(); ++i)
        got.text_areas[i].font.fontSize = info.text_areas[i].font.fontSize;
    EXPECT_TRUE(got.SameSettings(info));
}

TEST_F(DashboardPageTest, EmptyPageWritesAnEmptyLayout)
{
    TiXmlElement data("dynamic_tab_item_data");
    page->WriteLayoutData(&data);
    TiXmlElement *layout = data.FirstChildElement("virtual_dashboard_layout");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->FirstChildElement(), nullptr);
}

TEST_F(DashboardPageTest, PrintAsksForTheOptionsAndCancelPrintsNothing)
{
    page->GetDashBoard()->AddItem(DashboardItem::kGraph);
    DashboardPrintOptions seen;
    int optionsShown = 0;
    DialogAnswer cancel([&](wxDialog *dialog) {
        auto *options = dynamic_cast<DashPrintOptionsDialog *>(dialog);
        if (!options)
            return static_cast<int>(wxID_CANCEL);
        ++optionsShown;
        EXPECT_EQ(options->GetId(), DashPrintOptionsDialog::kDialogId);
        EXPECT_EQ(options->GetTitle(), wxS("Dashboard Print Options"));
        EXPECT_EQ(options->GetTextOptions()->GetStringSelection(), wxS("Print Black Text"));
        EXPECT_EQ(options->GetBackgroundOptions()->GetStringSelection(),
                  wxS("Print Transparent Background"));
        EXPECT_EQ(options->GetPrintType()->GetStringSelection(), wxS("Whole Dashboard on One Page"));
        EXPECT_FALSE(options->GetBorder()->GetValue());
        options->GetPrintType()->SetSelection(1);
        return static_cast<int>(wxID_CANCEL);
    });
    Tool(DashboardFrame::kPrintId);
    ProcessEventsAndIdle();
    // The options come first, and their Cancel leaves the print dialog unasked.
    EXPECT_EQ(cancel.shown, 1);
    EXPECT_EQ(optionsShown, 1);
    EXPECT_EQ(page->GetDashBoard()->GetPrintOptions(), DashboardPrintOptions());
    EXPECT_EQ(FindPreview(), nullptr);
}

TEST_F(DashboardPageTest, PreviewOneItemPerPageHasOneImagePerBox)
{
    DashBoard *view = page->GetDashBoard();
    for (int i = 0; i < 3; ++i)
        view->AddItem(DashboardItem::kGraph);
    DialogAnswer ok([](wxDialog *dialog) {
        if (auto *options = dynamic_cast<DashPrintOptionsDialog *>(dialog)) {
            options->GetPrintType()->SetSelection(1);
            options->GetBorder()->SetValue(true);
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(options);
            options->GetEventHandler()->ProcessEvent(press);
        }
        return static_cast<int>(wxID_OK);
    });
    wxCommandEvent preview(wxEVT_MENU, 10358);
    frame->GetEventHandler()->ProcessEvent(preview);
    ProcessEventsAndIdle();
    DashboardPrintOptions expected;
    expected.printType = 1;
    expected.border = true;
    EXPECT_EQ(view->GetPrintOptions(), expected);
    wxPreviewFrame *shown = FindPreview();
    ASSERT_NE(shown, nullptr);
    shown->Close(true);
    ProcessEventsAndIdle();

    wxArrayString names;
    const wxString html = view->BuildPrintHtml(names);
    EXPECT_EQ(names.GetCount(), 3u);
    size_t breaks = 0;
    for (size_t at = html.find(wxS("page-break-before")); at != wxString::npos;
         at = html.find(wxS("page-break-before"), at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 2u);
    for (const wxString &name : names)
        EXPECT_TRUE(name.EndsWith(wxS("-Graph.bmp"))) << name.utf8_string();
    // The border option frames every picture on its outer pixels.
    const wxImage picture = view->RenderBoxBitmap(0, 120, 90).ConvertToImage();
    EXPECT_EQ(picture.GetRed(0, 45), 0);
    EXPECT_EQ(picture.GetRed(119, 45), 0);
    EXPECT_EQ(picture.GetBlue(60, 0), 0);
    // A table is drawn at its own size and scaled: its border is drawn at the printed size.
    view->AddItem(DashboardItem::kTable);
    const int table = view->GetBoxCount() - 1;
    for (const wxSize size : {wxSize(120, 90), wxSize(40, 30)}) {
        const wxImage scaled = view->RenderBoxBitmap(table, size.x, size.y).ConvertToImage();
        ASSERT_EQ(scaled.GetSize(), size);
        for (const wxPoint at : {wxPoint(0, size.y / 2), wxPoint(size.x - 1, size.y / 2),
                                 wxPoint(size.x / 2, 0), wxPoint(size.x / 2, size.y - 1)})
            EXPECT_EQ(wxColour(scaled.GetRed(at.x, at.y), scaled.GetGreen(at.x, at.y),
                               scaled.GetBlue(at.x, at.y)),
                      *wxBLACK)
                << size.x << " at " << at.x << "," << at.y;
    }
}

TEST_F(DashboardPageTest, PrintoutTitleIsEscapedAndItsImagesLeaveWithIt)
{
    page->SetTitle(wxS("Fast & <loud> run"));
    page->GetDashBoard()->AddItem(DashboardItem::kGraph);
    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    auto *layout = dynamic_cast<LayoutPrintout *>(printout.get());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->GetImageNames().GetCount(), 1u);
    const wxString name = layout->GetImageNames()[0];
    if (!wxFileSystem::HasHandlerForPath(wxS("memory:") + name))
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(wxS("memory:") + name));
    EXPECT_NE(file, nullptr);
    file.reset();
    wxArrayString names;
    const wxString html = page->GetDashBoard()->BuildPrintHtml(names);
    EXPECT_NE(html.find(wxS("Fast&nbsp;&amp;&nbsp;&lt;loud&gt;&nbsp;run")), wxString::npos)
        << html.utf8_string();
    for (const wxString &n : names)
        wxMemoryFSHandler::RemoveFile(n);
    printout.reset();
    wxLogNull quiet;
    std::unique_ptr<wxFSFile> gone(fs.OpenFile(wxS("memory:") + name));
    EXPECT_EQ(gone, nullptr);
}

namespace {

// The bytes of a file of the in-memory file system, and its type.
std::string MemoryFileBytes(const wxString &name, wxString &mimeType)
{
    if (!wxFileSystem::HasHandlerForPath(wxS("memory:") + name))
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(wxS("memory:") + name));
    if (!file)
        return std::string();
    mimeType = file->GetMimeType();
    std::string bytes;
    wxInputStream *in = file->GetStream();
    char buffer[65536];
    while (in->Read(buffer, sizeof buffer).LastRead() > 0)
        bytes.append(buffer, in->LastRead());
    return bytes;
}

// What the toolkit's BMP writer makes of the picture.
std::string ToolkitBmp(const wxBitmap &picture)
{
    wxMemoryOutputStream out;
    EXPECT_TRUE(picture.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_BMP));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace

// The printout's pictures are written straight from their pixels: each is, byte for byte and
// with the same type, the BMP file the toolkit writes for the same picture, whole page or one
// item per page, a graph drawn at the printed size or a map scaled to it.
TEST_F(DashboardPageTest, PrintedPicturesAreTheToolkitsBmpFilesOfThemselves)
{
    RecordFrames(u"SAE.RPM", {800, 2400, 1200, 3100, 900, 2800}, 3);
    DashBoard *view = page->GetDashBoard();
    DashboardBox *box = view->AddItem(DashboardItem::kGraph);
    auto *graph = dynamic_cast<Graph *>(box->GetItem());
    ASSERT_NE(graph, nullptr);
    graph->GetInfo().parameter_info[0].uniqueId = wxS("SAE.RPM");
    graph->GetInfo().line2d_parameter_info[0].active = true;
    view->AddItem(DashboardItem::kMap);
    view->TileBoxes(false);
    ProcessEventsAndIdle();
    for (int type = 0; type < 2; ++type) {
        DashboardPrintOptions options;
        options.printType = type;
        options.backgroundOption = type;
        options.border = type == 1;
        view->SetPrintOptions(options);
        wxArrayString names;
        view->BuildPrintHtml(names);
        ASSERT_EQ(names.GetCount(), type == 0 ? 1u : 2u);
        for (size_t i = 0; i < names.GetCount(); ++i) {
            wxString mimeType;
            const std::string stored = MemoryFileBytes(names[i], mimeType);
            ASSERT_FALSE(stored.empty()) << names[i].utf8_string();
            wxMemoryInputStream in(stored.data(), stored.size());
            const wxImage read(in, wxBITMAP_TYPE_BMP);
            ASSERT_TRUE(read.IsOk());
            const wxBitmap picture =
                type == 0 ? view->RenderLayoutBitmap()
                          : view->RenderBoxBitmap(static_cast<int>(i), read.GetWidth(),
                                                  read.GetHeight());
            EXPECT_TRUE(stored == ToolkitBmp(picture)) << "print type " << type << ", picture " << i;
            EXPECT_EQ(mimeType, wxImage::FindHandler(wxBITMAP_TYPE_BMP)->GetMimeType());
            wxMemoryFSHandler::RemoveFile(names[i]);
        }
    }
    CurrentLogFile::Clear();
}

// The asked border is drawn inside the printed picture, as thick as a page of its size needs;
// without the option nothing dark lines the edge of a white background.
TEST_F(DashboardPageTest, ThePrintedBorderIsDrawnInsideThePictureAndThickEnoughToPrint)
{
    DashBoard *view = page->GetDashBoard();
    view->AddItem(DashboardItem::kGauge);
    view->TileBoxes(false);
    ProcessEventsAndIdle();
    const struct {
        wxSize size;
        int thickness;
    } cases[] = {{{300, 200}, 1}, {{2000, 1500}, 4}, {{1500, 4000}, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.x);
        EXPECT_EQ(BoxLayoutView::PrintBorderThickness(c.size.x, c.size.y), c.thickness);
        for (bool border : {true, false}) {
            DashboardPrintOptions options;
            options.printType = 1;
            options.border = border;
            view->SetPrintOptions(options);
            const wxImage picture = view->RenderBoxBitmap(0, c.size.x, c.size.y).ConvertToImage();
            ASSERT_EQ(picture.GetSize(), c.size);
            // Every pixel of the band along each edge is black with the border.
            int black = 0;
            int band = 0;
            for (int t = 0; t < c.thickness; ++t) {
                for (int x = 0; x < c.size.x; x += 7) {
                    for (int y : {t, c.size.y - 1 - t}) {
                        ++band;
                        black += picture.GetRed(x, y) == 0 && picture.GetGreen(x, y) == 0 && picture.GetBlue(x, y) == 0;
                    }
                }
                for (int y = 0; y < c.size.y; y += 7) {
                    for (int x : {t, c.size.x - 1 - t}) {
                        ++band;
                        black += picture.GetRed(x, y) == 0 && picture.GetGreen(x, y) == 0 && picture.GetBlue(x, y) == 0;
                    }
                }
            }
            if (border)
                EXPECT_EQ(black, band);
            else
                EXPECT_LT(black, band);
        }
    }
}

namespace {

// True when every pixel of the band along the picture's top and right edges is white or black:
// the page or the item's printed background, never a label.
bool EdgeBandsHoldNoDrawing(const wxImage &picture, int band)
{
    auto plain = [&](int x, int y) {
        const int r = picture.GetRed(x, y);
        const int g = picture.GetGreen(x, y);
        const int b = picture.GetBlue(x, y);
        return (r == 255 && g == 255 && b == 255) || (r == 0 && g == 0 && b == 0);
    };
    for (int y = 0; y < band; ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (!plain(x, y))
                return false;
        }
    }
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = picture.GetWidth() - band; x < picture.GetWidth(); ++x) {
            if (!plain(x, y))
                return false;
        }
    }
    return true;
}

} // namespace

// Every text a printed item draws stays inside its picture with a margin: the shipped graphs'
// top tick labels (at the top of their axes) and the parameter name at the right edge, and a
// dial whose labels stand outside its face. Nothing of the graph is drawn in the picture's top
// rows or right columns (half the margin; the axes' lines are as wide as their pens), on white
// or on the item's own background.
TEST_F(DashboardPageTest, PrintedItemsKeepEveryTextInsideTheirPicture)
{
    DashBoard *view = page->GetDashBoard();
    ASSERT_TRUE(view->LoadLayoutFile(wxString::FromUTF8(BREVIK_SHARE_DIR) +
                                     wxS("/vdash/metric_graphs.vdl")));
    ASSERT_EQ(view->GetBoxCount(), 1);
    DashboardBox *dial = view->AddItem(DashboardItem::kGauge);
    auto *gauge = dynamic_cast<Gauge *>(dial->GetItem());
    ASSERT_NE(gauge, nullptr);
    gauge->GetInfo().tickNumberWidth = 130;
    ProcessEventsAndIdle();
    const wxSize sizes[] = {{800, 600}, {2400, 1800}, {300, 300}};
    for (int index = 0; index < view->GetBoxCount(); ++index) {
        for (const wxSize &size : sizes) {
            for (int background : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "box " << index << ", " << size.x << "x"
                                                << size.y << ", background " << background);
                DashboardPrintOptions options;
                options.printType = 1;
                options.textOption = 1;
                options.backgroundOption = background;
                view->SetPrintOptions(options);
                const wxImage picture = view->RenderBoxBitmap(index, size.x, size.y).ConvertToImage();
                ASSERT_EQ(picture.GetSize(), size);
                const wxRect texts = view->GetBox(index)->GetPrintedTextBounds();
                ASSERT_FALSE(texts.IsEmpty());
                const int margin = PrintTextMargin(size);
                const wxRect inside = wxRect(wxPoint(0, 0), size).Deflate(margin);
                EXPECT_TRUE(inside.Contains(texts))
                    << "texts at " << texts.x << "," << texts.y << " " << texts.width << "x"
                    << texts.height;
                if (index == 0) {
                    EXPECT_TRUE(EdgeBandsHoldNoDrawing(picture, std::max(1, margin / 2)));
                }
            }
        }
    }
    // The dial's labels outside its area are printed, not cut at the area: black text on white
    // darkens the strip along the left of the texts' bounds, where only its leftmost label is.
    DashboardPrintOptions blackOnWhite;
    blackOnWhite.printType = 1;
    view->SetPrintOptions(blackOnWhite);
    const wxImage picture = view->RenderBoxBitmap(1, 800, 800).ConvertToImage();
    const wxRect texts = view->GetBox(1)->GetPrintedTextBounds();
    int dark = 0;
    for (int y = texts.y; y <= texts.GetBottom(); ++y) {
        for (int x = texts.x; x < texts.x + texts.width / 10; ++x)
            dark += DarkAt(picture, x, y);
    }
    EXPECT_GT(dark, 0) << "the outermost label is printed";
}

namespace {

// A page's gauge as it is added, and its picture as the box draws it on screen at the size.
Gauge *AddGauge(DashBoard &view, DashboardBox *&box)
{
    box = view.AddItem(DashboardItem::kGauge);
    return dynamic_cast<Gauge *>(box->GetItem());
}

wxImage DrawnItem(DashboardBox &box, DashboardItem &item, const wxSize &size)
{
    item.SetNeedsLayout(true);
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC dc(bitmap);
        box.DrawItem(dc, 0, 0, size.x, size.y, false, false, false);
    }
    return bitmap.ConvertToImage();
}

} // namespace

// A bar gauge's tick labels stand whole between the item's edge and their ticks: at the sizes a
// page's box gives it, nothing of a label ("100" as much as "0") is drawn in the item's outer
// columns, where the box would cut it. Run under both font sets.
TEST_F(DashboardPageTest, TheBarsTickLabelsShowWholeInsideTheItem)
{
    DashboardBox *box = nullptr;
    Gauge *gauge = AddGauge(*page->GetDashBoard(), box);
    ASSERT_NE(gauge, nullptr);
    GaugeInfo &info = gauge->GetInfo();
    info.gaugeType = GaugeTypeBar;
    info.ApplyKindDefaults();
    for (const wxSize size : {wxSize(290, 250), wxSize(300, 250), wxSize(220, 300), wxSize(400, 260)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        const wxImage picture = DrawnItem(*box, *gauge, size);
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < size.y; ++y)
                ASSERT_EQ(testsupport::PixelAt(picture, x, y), info.gaugeBackgroundColor)
                    << "a label reaches the item's edge at " << x << "," << y;
    }
}

// A dial's reading stands apart from the filled box of its maximum above it: the rows the reading
// adds to the picture begin below the box with a gap, at the sizes a page's box gives the dial.
// Run under both font sets.
TEST_F(DashboardPageTest, TheDialsReadingDoesNotOverlapItsMaximumBox)
{
    RecordFrames(u"SAE.LOAD_PCT", {20, 72, 50}, 1);
    DashboardBox *box = nullptr;
    Gauge *gauge = AddGauge(*page->GetDashBoard(), box);
    ASSERT_NE(gauge, nullptr);
    GaugeInfo &info = gauge->GetInfo();
    info.parameterInfo.uniqueId = wxS("SAE.LOAD_PCT");
    info.ApplyKindDefaults();
    for (const wxSize size : {wxSize(290, 255), wxSize(300, 250), wxSize(400, 300), wxSize(220, 200)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        // Drawn once before: the texts' sizes are searched from the last ones found.
        DrawnItem(*box, *gauge, size);
        const wxImage with = DrawnItem(*box, *gauge, size);
        info.textAreas[GaugeTextValue].active = false;
        const wxImage without = DrawnItem(*box, *gauge, size);
        info.textAreas[GaugeTextValue].active = true;
        // Looked for in the reading's columns, from the box's top down.
        const wxRect maximum = DashboardItem::ScaleRect(wxRect(size), info.textAreas[GaugeTextValueMax].area);
        const wxRect reading = DashboardItem::ScaleRect(wxRect(size), info.textAreas[GaugeTextValue].area);
        int inkTop = -1;
        for (int y = maximum.y; y < size.y && inkTop < 0; ++y)
            for (int x = std::max(0, reading.x); x <= std::min(size.x - 1, reading.GetRight()) && inkTop < 0; ++x)
                if (testsupport::PixelAt(with, x, y) != testsupport::PixelAt(without, x, y))
                    inkTop = y;
        ASSERT_GE(inkTop, 0) << "no reading drawn";
        EXPECT_GE(inkTop, maximum.GetBottom() + 3) << "the box ends at " << maximum.GetBottom();
    }
    CurrentLogFile::Clear();
}

namespace {

// One gauge of the layout table: its kind and scale, and the parameter its readings show.
struct PrintedGaugeCase
{
    const char *name;
    int32_t type;
    double minimum;
    double maximum;
    const char *parameter;
};

bool IsPaper(const wxImage &picture, int x, int y)
{
    return picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 255 && picture.GetBlue(x, y) == 255;
}

// The printed item drawn black on white at the size, and the rectangles of the texts it drew.
wxImage PrintedItem(DashboardBox &box, const wxSize &size, std::vector<wxRect> *texts)
{
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        box.DrawItem(dc, 0, 0, size.x, size.y, true, true, true);
    }
    if (texts)
        *texts = box.GetItem()->GetPrintedTextRects();
    return bitmap.ConvertToImage();
}

// The pixels of the gauge's own drawing (outline, ticks, bands) inside the rectangle.
int LinePixelsIn(const wxImage &lines, const wxRect &rect)
{
    const wxRect inside = rect.Intersect(wxRect(lines.GetSize()));
    int count = 0;
    for (int y = inside.y; y <= inside.GetBottom(); ++y)
        for (int x = inside.x; x <= inside.GetRight(); ++x)
            count += !IsPaper(lines, x, y);
    return count;
}

// Each drawn text's ink: the pixels the texts changed in the gauge's own drawing, each given to
// the text whose rectangle it lies in (where rectangles overlap, the one with the nearest
// centre), as one bounding rectangle a text.
std::vector<wxRect> TextInks(const wxImage &printed, const wxImage &lines, const std::vector<wxRect> &texts)
{
    std::vector<wxRect> inks(texts.size());
    auto distance = [](const wxRect &r, int x, int y) {
        const double dx = r.x + r.width * 0.5 - x;
        const double dy = r.y + r.height * 0.5 - y;
        return dx * dx + dy * dy;
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const wxRect inside = texts[i].Intersect(wxRect(printed.GetSize()));
        for (int y = inside.y; y <= inside.GetBottom(); ++y) {
            for (int x = inside.x; x <= inside.GetRight(); ++x) {
                if (testsupport::PixelAt(printed, x, y) == testsupport::PixelAt(lines, x, y))
                    continue;
                bool nearest = true;
                for (size_t j = 0; j < texts.size() && nearest; ++j)
                    nearest = j == i || !texts[j].Contains(x, y) || distance(texts[j], x, y) > distance(texts[i], x, y);
                if (!nearest)
                    continue;
                const wxRect pixel(x, y, 1, 1);
                inks[i] = inks[i].IsEmpty() ? pixel : inks[i].Union(pixel);
            }
        }
    }
    return inks;
}

std::string Describe(const wxRect &r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

} // namespace

// Printed at a printer's resolution (and drawn at a page's box sizes), each text of a gauge is
// laid out clear of the gauge's own lines and of every other text, and inside the item: the
// rectangle of every drawn text holds no pixel of the gauge drawn without its texts, and no two
// rectangles meet. The needles are off (they cross the face by design). Run under both font sets.
TEST_F(DashboardPageTest, PrintedGaugeLayoutKeepsTextsClearOfLinesAndOfEachOther)
{
    RecordDashFrames({{{u"SAE.RPM", 800}, {u"SAE.LOAD_PCT", 20}},
                      {{u"SAE.RPM", 6500}, {u"SAE.LOAD_PCT", 72}},
                      {{u"SAE.RPM", 2400}, {u"SAE.LOAD_PCT", 50}}});
    const PrintedGaugeCase cases[] = {
        {"default dial", GaugeTypeDial, 0, 100, "SAE.LOAD_PCT"},
        {"default dial without a parameter", GaugeTypeDial, 0, 100, ""},
        {"0-8000 dial", GaugeTypeDial, 0, 8000, "SAE.RPM"},
        {"analog meter", GaugeTypeAnalogMeter, 0, 100, ""},
        {"0-8000 analog meter", GaugeTypeAnalogMeter, 0, 8000, "SAE.RPM"},
        {"digital", GaugeTypeDigital, 0, 8000, "SAE.RPM"},
        {"bar", GaugeTypeBar, 0, 100, ""},
    };
    const wxSize sizes[] = {{2400, 1800}, {1800, 2400}, {300, 300}, {300, 225}, {220, 300}};
    for (const PrintedGaugeCase &c : cases) {
        DashboardBox *box = nullptr;
        Gauge *gauge = AddGauge(*page->GetDashBoard(), box);
        ASSERT_NE(gauge, nullptr);
        GaugeInfo &info = gauge->GetInfo();
        info.gaugeType = c.type;
        info.ApplyKindDefaults();
        info.rangeMinimum = c.minimum;
        info.rangeMaximum = c.maximum;
        info.parameterInfo.uniqueId = wxString::FromUTF8(c.parameter);
        for (GaugeNeedle &needle : info.needles)
            needle.active = false;
        info.showPivot = false;
        for (const wxSize &size : sizes) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << size.x << "x" << size.y);
            std::vector<wxRect> texts;
            const wxImage printed = PrintedItem(*box, size, &texts);
            ASSERT_GE(texts.size(), 3u);
            std::array<bool, GaugeTextAreaCount> active{};
            for (int i = 0; i < GaugeTextAreaCount; ++i) {
                active[i] = info.textAreas[i].active;
                info.textAreas[i].active = false;
            }
            const wxImage lines = PrintedItem(*box, size, nullptr);
            for (int i = 0; i < GaugeTextAreaCount; ++i)
                info.textAreas[i].active = active[i];
            // Each text whole inside the item, its ink one pixel clear of every line and apart from
            // every other text's ink.
            const std::vector<wxRect> inks = TextInks(printed, lines, texts);
            for (size_t i = 0; i < texts.size(); ++i) {
                EXPECT_TRUE(wxRect(size).Contains(texts[i])) << "text " << i << " at " << Describe(texts[i]);
                EXPECT_EQ(LinePixelsIn(lines, wxRect(inks[i]).Inflate(1)), 0)
                    << "text " << i << " inked at " << Describe(inks[i]);
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(inks[i].Intersects(inks[j]))
                        << "texts " << i << " at " << Describe(inks[i]) << " and " << j << " at " << Describe(inks[j]);
            }
            ProcessEventsAndIdle();
        }
        page->GetDashBoard()->RemoveAllItems();
    }
    CurrentLogFile::Clear();
}

// Printed in colour on white paper, a text whose colour would not read on the paper (a gauge's
// white labels, its grey units, pale yellow) is darkened to 4.5:1 keeping its hue; one that reads
// already keeps its colour, and the gauge keeps the colours it was given.
TEST_F(DashboardPageTest, ColourTextPrintedOnWhiteIsDarkenedUntilItReads)
{
    DashBoard *view = page->GetDashBoard();
    DashboardBox *box = view->AddItem(DashboardItem::kGauge);
    auto *gauge = dynamic_cast<Gauge *>(box->GetItem());
    ASSERT_NE(gauge, nullptr);
    GaugeInfo &info = gauge->GetInfo();
    // Only the texts print in colour on the paper: no bands, needles or pivot, a white outline.
    for (GaugeColorBand &band : info.colorBands)
        band.active = false;
    for (GaugeNeedle &needle : info.needles)
        needle.active = false;
    info.showPivot = false;
    info.gaugeOutlineColor = *wxWHITE;
    ProcessEventsAndIdle();
    DashboardPrintOptions colourOnWhite;
    colourOnWhite.printType = 1;
    colourOnWhite.textOption = 1;
    view->SetPrintOptions(colourOnWhite);
    struct Case
    {
        wxColour given;
        bool keeps;
    };
    const Case cases[] = {{wxColour(255, 255, 255), false}, {wxColour(176, 176, 176), false},
                          {wxColour(255, 255, 160), false}, {wxColour(255, 160, 160), false},
                          {wxColour(0, 0, 255), true},      {wxColour(128, 0, 0), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << c.given.GetAsString(wxC2S_CSS_SYNTAX));
        for (DashboardTextArea &area : info.textAreas) {
            area.font.fontColor = c.given;
            area.cacheValid = false;
        }
        const wxImage picture = view->RenderBoxBitmap(0, 600, 600).ConvertToImage();
        wxColour darkest = *wxWHITE;
        for (int y = 0; y < picture.GetHeight(); ++y) {
            for (int x = 0; x < picture.GetWidth(); ++x) {
                const wxColour at(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
                if (PGRelativeLuminance(at) < PGRelativeLuminance(darkest))
                    darkest = at;
            }
        }
        EXPECT_GE(PGContrastRatio(darkest, *wxWHITE), kPGTextContrast)
            << "darkest printed " << darkest.GetAsString(wxC2S_CSS_SYNTAX);
        if (c.keeps) {
            EXPECT_EQ(darkest, c.given);
        } else {
            const wxImage::HSVValue want =
                wxImage::RGBtoHSV(wxImage::RGBValue(c.given.Red(), c.given.Green(), c.given.Blue()));
            const wxImage::HSVValue got =
                wxImage::RGBtoHSV(wxImage::RGBValue(darkest.Red(), darkest.Green(), darkest.Blue()));
            if (want.saturation > 0)
                EXPECT_NEAR(got.hue, want.hue, 0.02) << darkest.GetAsString(wxC2S_CSS_SYNTAX);
            else
                EXPECT_LT(got.saturation, 0.02) << darkest.GetAsString(wxC2S_CSS_SYNTAX);
        }
        EXPECT_EQ(info.textAreas[GaugeTextTitle].font.fontColor, c.given);
    }
}

// "Whole Dashboard on One Page" of four gauges in a row: each keeps its aspect and together they
// fill the page; printed at a printer's resolution, nothing dark runs across the page between
// the title and the pictures, and the title ends above the first picture.
TEST_F(DashboardPageTest, TheWholeDashboardFillsThePageBelowItsTitle)
{
    page->SetTitle(wxS("Four Gauges"));
    DashBoard *view = page->GetDashBoard();
    for (int i = 0; i < 4; ++i)
        view->AddItem(DashboardItem::kGauge);
    const wxSize client = view->GetClientSize();
    for (int i = 0; i < 4; ++i)
        view->GetBox(i)->SetBoxRect(i * client.x / 4, 0, client.x / 4, client.x / 4, true, false);
    ProcessEventsAndIdle();
    const wxSize area = frame->GetPrintableArea();
    const auto places = view->PlaceBoxesOnPage(area);
    ASSERT_EQ(places.size(), 4u);
    long covered = 0;
    for (const auto &place : places) {
        const wxRect screen = view->GetBox(place.index)->GetBoxRect();
        EXPECT_NEAR(static_cast<double>(place.rect.width) / place.rect.height,
                    static_cast<double>(screen.width) / screen.height, 0.05);
        EXPECT_TRUE(wxRect(wxPoint(0, 0), area).Contains(place.rect));
        covered += static_cast<long>(place.rect.width) * place.rect.height;
    }
    EXPECT_GT(covered, static_cast<long>(area.x) * area.y / 2) << "the gauges fill the page";
    EXPECT_EQ(places[0].index, 0) << "in the screen's order";
    EXPECT_LT(places[0].rect.y, places[3].rect.y) << "in rows, not a strip";

    std::unique_ptr<wxHtmlPrintout> printout(page->GetPrintHtml());
    ASSERT_NE(printout, nullptr);
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        // No dark bar anywhere: the title's letters and the gauges' marks are short runs. Reading
        // every pixel of the sheet is the test's work, not the program's.
        const wxImage sheet = PrintPage(*printout, 1, dpi);
        testsupport::LoopWatchdogPause pause("every pixel of a sheet at print resolution read");
        const int thickest = ThickestDarkBar(sheet);
        EXPECT_LE(thickest, dpi / 150) << "a bar " << thickest << " pixels thick";
    }
}

TEST_F(DashboardPageTest, SettingsDialogWorksOnACopyAndOkHandsItBack)
{
    DashboardBox *box = page->GetDashBoard()->AddItem(DashboardItem::kGraph);
    auto *graph = dynamic_cast<Graph *>(box->GetItem());
    ASSERT_NE(graph, nullptr);
    box->Update();
    const wxRect area = graph->GetArea();
    frame->GetConfigurationDocument().SetModified(false);
    // Cancel: the dialog's changes go with it.
    {
        DialogAnswer cancel([](wxDialog *dialog) {
            auto *settings = dynamic_cast<GraphSettingsDialog *>(dialog);
            EXPECT_NE(settings, nullptr);
            if (!settings)
                return static_cast<int>(wxID_CANCEL);
            EXPECT_EQ(settings->GetId(), GraphSettingsDialog::kId);
            EXPECT_EQ(settings->GetTitle(), wxS("Graph Settings"));
            Graph changed = settings->GetGraph();
            changed.GetInfo().zoom_factor = 3;
            settings->SetGraph(changed);
            return static_cast<int>(wxID_CANCEL);
        });
        box->ShowSettings();
        EXPECT_EQ(cancel.shown, 1);
    }
    EXPECT_DOUBLE_EQ(graph->GetInfo().zoom_factor, 1.0);
    EXPECT_FALSE(frame->GetConfigurationDocument().IsModified());
    // OK: the copy comes back, keeping the box's area and kind whatever the copy carried.
    {
        DialogAnswer ok([](wxDialog *dialog) {
            auto *settings = dynamic_cast<GraphSettingsDialog *>(dialog);
            if (!settings)
                return static_cast<int>(wxID_CANCEL);
            Graph changed = settings->GetGraph();
            changed.GetInfo().zoom_factor = 3;
            changed.SetKind(DashboardItem::kMap);
            changed.SetArea(wxRect(1, 2, 3, 4));
            settings->SetGraph(changed);
            return static_cast<int>(wxID_OK);
        });
        box->ShowSettings();
    }
    EXPECT_DOUBLE_EQ(graph->GetInfo().zoom_factor, 3.0);
    EXPECT_EQ(graph->GetKind(), DashboardItem::kGraph);
    EXPECT_EQ(graph->GetArea(), area);
    EXPECT_TRUE(graph->NeedsLayout());
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
}

TEST_F(DashboardPageTest, ZoomButtonsOfAGraphBoxStepItsZoom)
{
    DashboardBox *box = page->GetDashBoard()->AddItem(DashboardItem::kGraph);
    auto *graph = dynamic_cast<Graph *>(box->GetItem());
    const wxRect zoomIn = box->GetZoomInButtonRect();
    ASSERT_GT(zoomIn.width, 0);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(zoomIn.GetPosition() + wxPoint(2, 2));
    box->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(zoomIn.GetPosition() + wxPoint(2, 2));
    box->GetEventHandler()->ProcessEvent(up);
    EXPECT_DOUBLE_EQ(graph->GetInfo().zoom_factor, 0.9);
    EXPECT_TRUE(box->GetTitleText().StartsWith(wxS("90% ")));
}

namespace {

// One frame of 80 km/h (49.7 mph), 90 degrees C (194 F) and 20 g/s (2.6 lb/min).
void RecordSpeedCoolantAirFrame()
{
    CurrentLogFile::Clear();
    CurrentLogFile::BeginFrame(1000000);
    const struct {
        const char16_t *id;
        double metric;
        double english;
    } values[] = {{u"SAE.VSS", 80, 49.7}, {u"SAE.ECT", 90, 194}, {u"SAE.MAF", 20, 2.6}};
    for (const auto &v : values) {
        ObdiiPidValue value;
        value.m_uniqueId = v.id;
        value.m_type = kObdiiPidValueNumber;
        value.m_metricValue = v.metric;
        value.m_englishValue = v.english;
        CurrentLogFile::AddFramePidValue(value);
    }
    CurrentLogFile::EndFrame();
    CurrentLogFile::SetCurrentFrame(0);
}

} // namespace

// A map on parameters of two unit systems names the units the vehicle shows them in, and names
// the new ones as soon as the user switches them on the PID Config page (the worker's new
// parameter list reaching the main window), not only when the map is rebuilt; what its cells
// gathered in the old units is not mixed with samples in the new ones.
TEST_F(DashboardPageTest, AMapsAxesNameTheUnitsTheVehicleSwitchesToAtOnce)
{
    SendSpeedCoolantAirParameterList(frame, 0);
    Tool(DashboardFrame::kAddMapId);
    ProcessEventsAndIdle();
    ASSERT_EQ(page->GetDashBoard()->GetBoxCount(), 1);
    auto *map = dynamic_cast<DashboardMap *>(page->GetDashBoard()->GetBox(0)->GetItem());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetWindow(), nullptr);
    DashboardMapInfo &info = map->GetInfo();
    info.column_pid.uniqueId = wxS("SAE.VSS");
    info.column_minimum_range = 0;
    info.column_maximum_range = 200;
    info.column_multiplier = 1;
    info.row_pid.uniqueId = wxS("SAE.ECT");
    info.row_minimum_range = 0;
    info.row_maximum_range = 200;
    info.cell_value_pid.uniqueId = wxS("SAE.MAF");
    map->ResetStatistics();
    wxStaticText *axes = map->GetWindow()->GetAxesText();
    wxGrid *grid = map->GetWindow()->GetGrid();
    const auto filled = [&] {
        int cells = 0;
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            for (int c = 0; c < grid->GetNumberCols(); ++c)
                cells += grid->GetCellValue(r, c).empty() ? 0 : 1;
        return cells;
    };
    RecordSpeedCoolantAirFrame();
    map->UpdateValues();
    EXPECT_EQ(axes->GetLabel(), wxString::FromUTF8("Rows: ECT (\u00b0C)   Columns: VSS (km/h)   Cells: MAF (g/s)"));
    // 90 of 0-200 in 20 rows, 80 of 0-200 in 19 columns.
    EXPECT_EQ(grid->GetCellValue(9, 7), wxS("20.0"));

    SendSpeedCoolantAirParameterList(frame, 1);
    EXPECT_EQ(axes->GetLabel(), wxString::FromUTF8("Rows: ECT (\u00b0F)   Columns: VSS (mph)   Cells: MAF (lb/min)"));
    EXPECT_EQ(axes->GetToolTipText(), axes->GetLabel());
    // The g/s sample is gone with the g/s caption; the page's refresh that follows the list
    // samples the frame again in lb/min: 194 of 0-200 in the last row, 49.7 in the fifth column.
    EXPECT_EQ(grid->GetCellValue(9, 7), wxString());
    map->UpdateValues();
    EXPECT_EQ(grid->GetCellValue(19, 4), wxS("2.6"));
    EXPECT_EQ(filled(), 1);

    // A list in the same units (another parameter's priority, say) keeps what was gathered.
    SendSpeedCoolantAirParameterList(frame, 1);
    EXPECT_EQ(filled(), 1);
    EXPECT_EQ(axes->GetLabel(), wxString::FromUTF8("Rows: ECT (\u00b0F)   Columns: VSS (mph)   Cells: MAF (lb/min)"));

    // An axis the user set to metric keeps km/h whatever the vehicle's.
    info.column_pid.ChooseUnitSystem(0);
    SendSpeedCoolantAirParameterList(frame, 0);
    SendSpeedCoolantAirParameterList(frame, 1);
    EXPECT_TRUE(axes->GetLabel().Contains(wxS("Columns: VSS (km/h)"))) << axes->GetLabel();
    EXPECT_TRUE(axes->GetLabel().Contains(wxS("Cells: MAF (lb/min)"))) << axes->GetLabel();
    CurrentLogFile::Clear();
}
