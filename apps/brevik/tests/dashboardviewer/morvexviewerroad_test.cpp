// The vector dashboard page in the real program on the simulated adapter: the "Gauges" start
// page entry shows the shipped skin set without a message; a dashboard opened from the page's tool follows
// every recorded frame, is saved and read back, returns with the configuration with its path first
// in the recent box, and exports its picture.
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <vector>

#include <wx/combobox.h>
#include <wx/image.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/dashboardviewer/morvexrenderpanel.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/documents/vehiclepidselection.h"
#include "morvex/model/quentboard.h"
#include "morvex/quentengine.h"
#include "morvex/live/quentneedle.h"
#include "morvex/model/quentobdiivalue.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinset.h"
#include "pgraphics/pgcontrast.h"
#include "programroadsupport.h"
#include "support/drawncontrast.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/mainframe/dashboardsstartframe.h"

namespace {

const std::string kFixture = std::string(BREVIK_MORVEX_TEST_DATA) + "/tachometer.mvx";

// A page of the test's own that counts the frames the capture hands to the pages.
class FrameCountingPage : public TorvaneChildFrame
{
public:
    explicit FrameCountingPage(TorvaneFrame *parent)
    {
        // Not brought to the front: the page under test stays in sight.
        Create(parent, wxID_ANY, wxS("Frames"), wxDefaultPosition, wxSize(300, 200),
               wxDEFAULT_FRAME_STYLE | wxMINIMIZE);
    }
    void OnLogFrameCaptured(uint32_t) override { ++frames; }
    int frames = 0;
};

std::string Narrow(const PString &text)
{
    return PString(text).ToWxString().utf8_string();
}

// Type codes and ids of the tree in pre-order.
std::string Shape(const QuentObject &object)
{
    std::string out = std::to_string(object.GetTypeCode()) + "[" + Narrow(object.GetObjectId()) + "](";
    for (QuentObject *child = object.GetFirstChild(); child; child = child->GetNextSibling())
        out += Shape(*child) + ",";
    return out + ")";
}

class MorvexViewerRoadTest : public ProgramRoadTest
{
protected:
    std::vector<MorvexFrame *> ViewerPages() const
    {
        std::vector<MorvexFrame *> pages;
        wxAuiNotebook *notebook = frame->GetNotebook();
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab)
            if (auto *page = dynamic_cast<MorvexFrame *>(notebook->GetPage(tab)))
                pages.push_back(page);
        return pages;
    }

    // The picture the page paints of its skin set at the render panel's size.
    static wxImage SkinSetPicture(MorvexFrame &page)
    {
        const wxSize size = page.GetRenderPanel()->GetClientSize();
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
        cairo_t *cr = cairo_create(surface);
        page.RenderSkinSet(cr, size.x, size.y);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        wxImage image(size);
        const unsigned char *data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < size.y; ++y) {
            const auto *row = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < size.x; ++x)
                image.SetRGB(x, y, (row[x] >> 16) & 0xff, (row[x] >> 8) & 0xff, row[x] & 0xff);
        }
        cairo_surface_destroy(surface);
        return image;
    }

    static void CollectCaptions(QuentObject *object, std::vector<QuentText *> &captions)
    {
        if (auto *text = dynamic_cast<QuentText *>(object)) {
            if (!text->GetText().IsEmpty() && text->GetText().Find(u'%') < 0)
                captions.push_back(text);
        }
        for (QuentObject *child = object->GetFirstChild(); child; child = child->GetNextSibling())
            CollectCaptions(child, captions);
    }

    void Tool(MorvexFrame *page, int id, const std::vector<std::string> &paths)
    {
        std::vector<std::string> left = paths;
        SetFileDialogRunner([&left](wxFileDialog &, wxString &path) {
            if (left.empty())
                return static_cast<int>(wxID_CANCEL);
            path = wxString::FromUTF8(left.front());
            left.erase(left.begin());
            return static_cast<int>(wxID_OK);
        });
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(click);
        SetFileDialogRunner(nullptr);
        EXPECT_TRUE(left.empty());
    }
};

} // namespace

TEST_F(MorvexViewerRoadTest, DashboardFollowsTheRecordingAndReturnsWithTheConfiguration)
{
    RegisterDashboardCallbacks();
    StartAndConnect();
    // The start page's "Gauges" makes a viewer tab with the shipped skin set; nothing is reported.
    EXPECT_TRUE(ViewerPages().empty());
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), DashboardsStartFrame::kGaugesId);
    ProcessEventsAndIdle();
    std::vector<MorvexFrame *> pages = ViewerPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0]->IsSkinSetMode());
    EXPECT_TRUE(pages[0]->IsSkinSetOpen());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

    auto *counter = new FrameCountingPage(frame);
    frame->AddPage(counter);
    frame->GetConfigurationDocument().GetPidSelection().SelectPid(u"SAE.RPM");

    MorvexFrame *page = pages[0];
    Tool(page, MorvexFrame::kOpenId, {kFixture});
    ASSERT_NE(page->GetDashboard(), nullptr);
    EXPECT_FALSE(page->IsSkinSetMode());
    auto *rpm = static_cast<QuentText *>(QuentFindObject(page->GetDashboard(), u"rpm"));
    ASSERT_NE(rpm, nullptr);

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    for (int frames = 0; frames < 3; ++frames) {
        const int before = counter->frames;
        ASSERT_TRUE(WaitFor([&] { return counter->frames > before; }));
    }
    // The main window refreshed the page after the frame: its text shows the simulated engine.
    EXPECT_EQ(Narrow(rpm->GetShownText()), "1726");
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));

    const std::string saved = folder.File("saved.mvx");
    const std::string shape = Shape(*page->GetDashboard());
    Tool(page, MorvexFrame::kSaveId, {saved});
    std::unique_ptr<Quentboard, void (*)(Quentboard *)> again(
        QuentLoadDashboardFile(PString(wxString::FromUTF8(saved))), QuentDestroyDashboard);
    ASSERT_TRUE(again);
    EXPECT_EQ(Shape(*again), shape);

    // The picture at 800 x 600 (the export options' defaults).
    const std::string picture = folder.File("picture.png");
    Tool(page, MorvexFrame::kExportId, {picture});
    wxImage exported;
    ASSERT_TRUE(exported.LoadFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(exported.GetSize(), wxSize(800, 600));

    const std::string configuration = folder.File("viewer.tcf");
    ASSERT_EQ(frame->GetConfigurationDocument().Save(PString(wxString::FromUTF8(configuration))), 1);
    ASSERT_EQ(frame->GetConfigurationDocument().Open(PString(wxString::FromUTF8(configuration))), 1);
    ProcessEventsAndIdle();
    // The restored tab is the last one.
    pages = ViewerPages();
    ASSERT_FALSE(pages.empty());
    std::swap(pages.front(), pages.back());
    ASSERT_NE(pages[0]->GetDashboard(), nullptr);
    EXPECT_EQ(Shape(*pages[0]->GetDashboard()), shape);
    pages[0]->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxComboBox *box = pages[0]->GetRecentDashboardsBox();
    ASSERT_GE(box->GetCount(), 1u);
    EXPECT_EQ(box->GetString(0), wxString::FromUTF8(kFixture));
    // The only message: the test's own frame-counting page is of no kind a configuration holds.
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Error: unsupported tab type 0!"});
}

TEST_F(MorvexViewerRoadTest, ShippedSkinSetFollowsTheRecordingThroughItsPaints)
{
    RegisterDashboardCallbacks();
    StartAndConnect();
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), DashboardsStartFrame::kGaugesId);
    ProcessEventsAndIdle();
    std::vector<MorvexFrame *> pages = ViewerPages();
    ASSERT_EQ(pages.size(), 1u);
    MorvexFrame *page = pages[0];
    ASSERT_TRUE(page->IsSkinSetOpen());
    SkinScreen *screen = page->GetSkinSet().GetCurrentScreen();
    ASSERT_NE(screen, nullptr);
    auto *rpm = dynamic_cast<QuentText *>(QuentFindObject(screen->GetDashboard(), u"rpm"));
    ASSERT_NE(rpm, nullptr);
    frame->GetNotebook()->SetSelection(frame->GetNotebook()->GetPageIndex(page));

    auto *counter = new FrameCountingPage(frame);
    frame->AddPage(counter);
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    for (int frames = 0; frames < 3; ++frames) {
        const int before = counter->frames;
        ASSERT_TRUE(WaitFor([&] { return counter->frames > before; }));
    }
    // The page's 50 ms paints fetch the values through the host callback before each frame.
    EXPECT_TRUE(WaitFor([&] { return Narrow(rpm->GetShownText()) == "1726"; })) << Narrow(rpm->GetShownText());
    // The gauges screen is the shipped driver's dashboard: its tachometer turns with the engine.
    auto *tachometer = dynamic_cast<QuentNeedle *>(QuentFindObject(screen->GetDashboard(), u"tachometer"));
    ASSERT_NE(tachometer, nullptr);
    EXPECT_TRUE(WaitFor([&] { return std::fabs(tachometer->GetDeflection() - 1726.0 / 8000) < 1e-6; }))
        << tachometer->GetDeflection();
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
}

// The shipped skin set's captions (fixed texts, not values) read on what the page draws behind
// them, at the size the page draws them: each caption's core pixels against the same picture
// without it.
TEST_F(MorvexViewerRoadTest, TheShippedSkinSetsCaptionsReadWhereThePageDrawsThem)
{
    StartAndConnect();
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), DashboardsStartFrame::kGaugesId);
    ProcessEventsAndIdle();
    std::vector<MorvexFrame *> pages = ViewerPages();
    ASSERT_EQ(pages.size(), 1u);
    MorvexFrame *page = pages[0];
    frame->GetNotebook()->SetSelection(frame->GetNotebook()->GetPageIndex(page));
    ProcessEventsAndIdle();
    ASSERT_TRUE(page->IsSkinSetOpen());
    SkinScreen *screen = page->GetSkinSet().GetCurrentScreen();
    ASSERT_NE(screen, nullptr);
    const wxSize size = page->GetRenderPanel()->GetClientSize();
    ASSERT_GT(size.x, 200);
    ASSERT_GT(size.y, 150);
    std::vector<QuentText *> captions;
    CollectCaptions(screen->GetDashboard(), captions);
    ASSERT_FALSE(captions.empty());
    const wxImage with = SkinSetPicture(*page);
    for (QuentText *caption : captions) {
        SCOPED_TRACE(Narrow(caption->GetText()));
        caption->SetVisible(false);
        const wxImage without = SkinSetPicture(*page);
        caption->SetVisible(true);
        const double contrast = testsupport::AddedTextContrast(with, without);
        std::printf("caption \"%s\" at %dx%d: %.2f:1\n", Narrow(caption->GetText()).c_str(),
                    size.x, size.y, contrast);
        EXPECT_GE(contrast, kPGTextContrast);
    }
}

TEST_F(MorvexViewerRoadTest, ANewMorvexTabOpensOnTheShippedDriverDashboard)
{
    RegisterDashboardCallbacks();
    StartAndConnect();
    // Dashboards, Morvex: the name box is answered with its offered name.
    Click(frame->GetFixedPage(TorvaneFrame::kDashboardsStartPage), DashboardsStartFrame::kMorvexId);
    ProcessEventsAndIdle();
    std::vector<MorvexFrame *> pages = ViewerPages();
    ASSERT_EQ(pages.size(), 1u);
    MorvexFrame *page = pages[0];
    ASSERT_NE(page->GetDashboard(), nullptr) << "not an empty page";
    EXPECT_FALSE(page->IsSkinSetMode());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

    // Two dials with needles, the coolant temperature and the battery voltage.
    Quentboard *board = page->GetDashboard();
    const struct {
        const char16_t *id;
        const char16_t *pid;
        double rangeEnd;
    } needles[] = {{u"tachometer", u"SAE.RPM", 8000}, {u"speedometer", u"SAE.VSS", 240}};
    for (const auto &expected : needles) {
        auto *needle = dynamic_cast<QuentNeedle *>(QuentFindObject(board, expected.id));
        ASSERT_NE(needle, nullptr) << Narrow(expected.id);
        EXPECT_EQ(Narrow(needle->GetObdiiValue()->GetPid()), Narrow(expected.pid));
        EXPECT_EQ(needle->GetRangeEnd(), expected.rangeEnd);
        EXPECT_GT(needle->GetChildCount(), 0u) << "a pointer to turn";
    }
    for (const auto &[id, pid] : {std::pair{u"coolant", u"SAE.ECT"}, std::pair{u"battery", u"SAE.VPWR"}}) {
        auto *text = dynamic_cast<QuentText *>(QuentFindObject(board, id));
        ASSERT_NE(text, nullptr) << Narrow(id);
        EXPECT_EQ(Narrow(text->GetObdiiValue()->GetPid()), Narrow(pid));
    }

    // Recording: the tachometer's needle and read-out follow the simulated engine.
    auto *counter = new FrameCountingPage(frame);
    frame->AddPage(counter);
    frame->GetConfigurationDocument().GetPidSelection().SelectPid(u"SAE.RPM");
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    for (int frames = 0; frames < 3; ++frames) {
        const int before = counter->frames;
        ASSERT_TRUE(WaitFor([&] { return counter->frames > before; }));
    }
    auto *tachometer = dynamic_cast<QuentNeedle *>(QuentFindObject(board, u"tachometer"));
    EXPECT_NEAR(tachometer->GetDeflection(), 1726.0 / 8000, 1e-6);
    EXPECT_EQ(Narrow(static_cast<QuentText *>(QuentFindObject(board, u"rpm"))->GetShownText()), "1726");
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
}
