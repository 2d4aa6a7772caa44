// A dashboard of two layers whose foreground is a container turned 30 degrees holding a text
// bound to the engine speed, read from a hand-written file, follows the main window recording on
// the simulated adapter: each frame shows the new value, only the foreground's image is redrawn,
// and every frame equals the picture of a second copy given the same value by hand.
#include <cairo.h>
#include <cstring>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/documents/vehiclepidselection.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/quentengine.h"
#include "morvex/model/quentlayer.h"
#include "morvex/model/quentobdiivalue.h"
#include "morvex/shapes/quenttext.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

class FrameCountingPage : public TorvaneChildFrame
{
public:
    explicit FrameCountingPage(TorvaneFrame *parent)
    {
        Create(parent, wxID_ANY, wxS("Frames"), wxDefaultPosition, wxSize(300, 200), wxDEFAULT_FRAME_STYLE);
    }
    void OnLogFrameCaptured(uint32_t) override { ++frames; }
    int frames = 0;
};

using BoardPointer = std::unique_ptr<Quentboard, void (*)(Quentboard *)>;

BoardPointer Load()
{
    return BoardPointer(QuentLoadDashboardFile(PString(wxString::FromUTF8(BREVIK_MORVEX_TURNED_FIXTURE))),
                        QuentDestroyDashboard);
}

struct Picture {
    Picture() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 200)), cr(cairo_create(surface)) {}
    ~Picture()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    bool operator==(const Picture &other) const
    {
        cairo_surface_flush(surface);
        cairo_surface_flush(other.surface);
        const int bytes = cairo_image_surface_get_stride(surface) * 200;
        return std::memcmp(cairo_image_surface_get_data(surface), cairo_image_surface_get_data(other.surface),
                           size_t(bytes)) == 0;
    }
    cairo_surface_t *surface;
    cairo_t *cr;
};

using MorvexContainerRoadTest = ProgramRoadTest;

TEST_F(MorvexContainerRoadTest, TurnedForegroundFollowsEveryFrameFromItsOwnCache)
{
    RegisterDashboardCallbacks();
    StartAndConnect();
    auto page = new FrameCountingPage(frame);
    frame->AddPage(page);
    frame->GetConfigurationDocument().GetPidSelection().SelectPid(u"SAE.RPM");
    frame->GetConfigurationDocument().SetModified(false);

    BoardPointer board = Load();
    ASSERT_TRUE(board);
    auto *turned = static_cast<QuentContainer *>(QuentFindObject(board.get(), u"turned"));
    auto *rpm = static_cast<QuentText *>(QuentFindObject(board.get(), u"rpm"));
    ASSERT_TRUE(turned && rpm);
    EXPECT_EQ(turned->GetRotationAngle(), 30.0);
    EXPECT_EQ(rpm->GetParent(), turned);
    auto &bottom = static_cast<QuentLayer *>(board->GetChildAt(0))->GetCache();
    auto &top = static_cast<QuentLayer *>(board->GetChildAt(1))->GetCache();

    // A second copy fed by hand: the same value must give the same picture.
    BoardPointer copy = Load();
    ASSERT_TRUE(copy);
    auto *copyRpm = static_cast<QuentText *>(QuentFindObject(copy.get(), u"rpm"));
    ASSERT_TRUE(copyRpm);

    Picture picture;
    QuentUpdateLiveValues(board.get());
    QuentRenderObject(board.get(), picture.cr, 320, 200);
    EXPECT_EQ(bottom.GetUpdateCount(), 1u);

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    unsigned redrawn = top.GetUpdateCount();
    for (int frameCount = 0; frameCount < 4; ++frameCount) {
        const int before = page->frames;
        ASSERT_TRUE(WaitFor([&] { return page->frames > before; }));
        QuentUpdateLiveValues(board.get());
        const bool changed = rpm->IsInvalid();
        QuentRenderObject(board.get(), picture.cr, 320, 200);
        if (changed) {
            EXPECT_EQ(top.GetUpdateCount(), ++redrawn);
        }
        EXPECT_EQ(bottom.GetUpdateCount(), 1u); // the background's image is reused every frame

        const double shown = rpm->GetObdiiValue()->GetNumber();
        copyRpm->GetObdiiValue()->SetNumber(shown, false);
        copyRpm->Invalidate(true);
        Picture expected;
        QuentRenderObject(copy.get(), expected.cr, 320, 200);
        EXPECT_TRUE(picture == expected) << "frame " << frameCount << " at " << shown;
    }
    EXPECT_EQ(PString(rpm->GetShownText()).ToWxString(), wxS("1726")); // the simulated engine's speed
    EXPECT_GE(top.GetUpdateCount(), 2u);
    EXPECT_EQ(cairo_status(picture.cr), CAIRO_STATUS_SUCCESS);
}

} // namespace
