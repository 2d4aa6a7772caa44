// A vector gauge in the real program: a dashboard built of an arc face, a 0-8000 scale, a needle
// on the engine speed holding a rectangle and a condition on the road speed lighting a wedge is
// written by the engine, reopened and followed while the main window records from the simulated
// adapter: every frame the needle's turn and the condition's branch match the logged values, and
// a slider needle maps its own position back onto the logged speed.
#include <cairo.h>

#include <cmath>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/dashboardcallbacks.h"
#include "brevik/documents/vehiclepidselection.h"
#include "morvex/shapes/quentarc.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcondition.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/quentengine.h"
#include "morvex/shapes/quentline.h"
#include "morvex/live/quentneedle.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/live/quenttickmarks.h"
#include "morvex/shapes/quentwedge.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

// Draws a gauge in memory, sends it through a file and checks the loaded copy against the values
// being recorded. The test finds the loaded objects by the ids BuildGauge gave them, so the ids in
// both places must agree. A page that counts captured frames paces the loop: wait for a new frame,
// update the board, render it, then compare transforms and the active branch with numbers read
// from the same board. For the slider, ToPixel turns a position into a pixel that the engine maps
// back to a value.
constexpr int kWidth = 400;
// The surface, the render call, ToPixel and the slider lookup share this size; a pixel worked out
// for one view size would point elsewhere in another.
constexpr int kHeight = 400;

// Its count tells the test that new data has arrived since it last looked; the page has to be
// added to the main window before recording starts.
class FrameCountingPage : public TorvaneChildFrame
{
public:
    explicit FrameCountingPage(TorvaneFrame *parent)
    {
        Create(parent, wxID_ANY, wxS("Gauge"), wxDefaultPosition, wxSize(300, 200), wxDEFAULT_FRAME_STYLE);
    }
    void OnLogFrameCaptured(uint32_t) override { ++frames; }
    int frames = 0;
};

using BoardPtr = std::unique_ptr<Quentboard, void (*)(Quentboard *)>;

// The gauge as a user would draw it in the editor.
void BuildGauge(Quentboard &board)
{
    // Fixed artwork goes on the first layer, and the objects that follow live values go on the
    // second, fetched below with GetChildAt(1).
    QuentObject *layer = board.GetFirstChild();
    auto face = new QuentArc;
    face->SetCenterPoint(PGPoint{50, 50});
    face->SetRadii(40, 40);
    face->SetAngles(135, 270);
    face->SetWidth(3);
    layer->AddChild(face);

    auto scale = new QuentTickMarks;
    scale->SetCenterPoint(PGPoint{50, 50});
    scale->SetRadii(38, 38);
    // Nine ticks enclose eight steps, so a range of 0 to 8000 puts them 1000 apart.
    scale->SetTickCount(9);
    scale->SetLabelRange(0, 8000);
    scale->AddChild(new QuentLine);
    auto label = new QuentText;
    label->SetText(u"%.0f");
    scale->AddChild(label);
    layer->AddChild(scale);

    auto needle = new QuentNeedle;
    needle->SetObjectId(u"tacho");
    // No sweep is set on the needle, so the 270 degrees the test expects over this range rest on
    // the needle's own default.
    needle->SetRange(0, 8000);
    needle->GetObdiiValue()->SetPid(u"SAE.RPM");
    auto pointer = new QuentRectangle;
    pointer->SetCenterPoint(PGPoint{70, 50});
    pointer->SetSize(PGSize{36, 1.5});
    pointer->GetBrush().SetColor(PGColor(220, 0, 0, 255));
    needle->AddChild(pointer);
    board.GetChildAt(1)->AddChild(needle);

    auto moving = new QuentCondition;
    moving->SetObjectId(u"moving");
    moving->GetValue(1).SetPid(u"SAE.VSS");
    moving->SetOperator(1, QuentCondition::kGreaterThan);
    moving->SetConditionValue(1, u"0");
    // The condition gets one child for each outcome: this container with the lamp and an empty one
    // that has nothing to draw.
    auto lit = new QuentContainer;
    auto lamp = new QuentWedge;
    lamp->SetCenterPoint(PGPoint{50, 80});
    lamp->SetRadii(6, 6);
    lamp->SetAngles(180, 180);
    lamp->GetBrush().SetColor(PGColor(0, 200, 0, 255));
    lit->AddChild(lamp);
    moving->AddChild(lit);
    moving->AddChild(new QuentContainer);
    board.GetChildAt(1)->AddChild(moving);

    auto slider = new QuentNeedle;
    slider->SetObjectId(u"slider");
    slider->SetNeedleType(QuentNeedle::kLinear);
    slider->SetRange(0, 8000);
    slider->SetLinearPoints(PGPoint{10, 95}, PGPoint{90, 95});
    slider->GetObdiiValue()->SetPid(u"SAE.RPM");
    board.GetChildAt(1)->AddChild(slider);
}

// The pixel at which a dashboard point is drawn in a kWidth x kHeight view.
wxPoint ToPixel(Quentboard &board, PGPoint point)
{
    // Inverts PixelToDashboard by scaling between two opposite corners, which holds while that
    // mapping is linear on each axis and the corners differ. With corners at 0 and 100, x = 27.26
    // gives 109.04 and rounds to pixel 109.
    const PGPoint origin = board.PixelToDashboard(0, 0, 0, 0, kWidth, kHeight);
    const PGPoint corner = board.PixelToDashboard(kWidth, kHeight, 0, 0, kWidth, kHeight);
    const double x = (point.x - origin.x) / (corner.x - origin.x) * kWidth;
    const double y = (point.y - origin.y) / (corner.y - origin.y) * kHeight;
    return wxPoint(int(std::lround(x)), int(std::lround(y)));
}

class MorvexGaugeRoadTest : public ProgramRoadTest
{
};

TEST_F(MorvexGaugeRoadTest, TheNeedleAndTheLampFollowTheRecordedValues)
{
    RegisterDashboardCallbacks();
    StartAndConnect();
    auto page = new FrameCountingPage(frame);
    frame->AddPage(page);
    frame->GetConfigurationDocument().GetPidSelection().SelectPid(u"SAE.RPM");
    frame->GetConfigurationDocument().GetPidSelection().SelectPid(u"SAE.VSS");
    frame->GetConfigurationDocument().SetModified(false);

    const PString path(wxString::FromUTF8(folder.File("gauge.mvx")));
    {
        // The inner scope destroys the drawn board before the file is loaded, so the checks below
        // see what came back from disk.
        Quentboard built;
        BuildGauge(built);
        ASSERT_TRUE(QuentSaveDashboardFile(&built, path));
    }
    BoardPtr board(QuentLoadDashboardFile(path), QuentDestroyDashboard);
    ASSERT_TRUE(board);
    auto needle = static_cast<QuentNeedle *>(QuentFindObject(board.get(), u"tacho"));
    auto moving = static_cast<QuentCondition *>(QuentFindObject(board.get(), u"moving"));
    auto slider = static_cast<QuentNeedle *>(QuentFindObject(board.get(), u"slider"));
    ASSERT_TRUE(needle && moving && slider);
    ASSERT_EQ(needle->GetTypeCode(), 303);
    ASSERT_EQ(moving->GetTypeCode(), 304);

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t *cr = cairo_create(surface);
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
    int checked = 0;
    for (int frameCount = 0; frameCount < 4; ++frameCount) {
        // Read before the wait, so each pass needs at least one frame beyond those already
        // counted.
        const int before = page->frames;
        ASSERT_TRUE(WaitFor([&] { return page->frames > before; }));
        QuentUpdateLiveValues(board.get());
        QuentRenderObject(board.get(), cr, kWidth, kHeight);
        const double rpm = board->GetValueNumber(u"SAE.RPM", QuentObdiiValue::kValueNumber, 1);
        const double speed = board->GetValueNumber(u"SAE.VSS", QuentObdiiValue::kValueNumber, 1);
        cairo_matrix_t matrix;
        needle->GetTransform(&matrix, true);
        // The matrix carries the x axis to (xx, yx), so this is the rotation in degrees, whatever
        // the translation.
        const double turn = std::atan2(matrix.yx, matrix.xx) * 180 / M_PI;
        // Clamped to the needle's range: 1726 gives 58.2525 degrees, and 9000 would stay at 270.
        const double expected = std::min(std::max(rpm, 0.0), 8000.0) / 8000 * 270;
        // atan2 ends at 180 while the sweep goes on to 270, so the two may differ by a full
        // circle. At 6000 the turn reads -157.5 against 202.5, and remainder brings the difference
        // of -360 to 0.
        EXPECT_NEAR(std::remainder(turn - expected, 360), 0, 1e-9) << "frame " << frameCount << " rpm " << rpm;
        EXPECT_EQ(moving->GetActiveChild(), speed > 0 ? moving->GetTrueChild() : moving->GetFalseChild());

        // Where the slider's children rest at this value maps back onto it.
        cairo_matrix_t at;
        slider->GetTransform(&at, true);
        PGPoint position = slider->GetLinearStartPoint();
        cairo_matrix_transform_point(&at, &position.x, &position.y);
        const wxPoint pixel = ToPixel(*board, position);
        const double mapped =
            QuentGetNeedleValueAtPoint(board.get(), kWidth, kHeight, pixel.x, pixel.y, u"slider", true);
        // The tolerance is one percent of the range, 80 in engine speed, which leaves room for
        // ToPixel rounding to whole pixels.
        EXPECT_NEAR((mapped - std::min(rpm, 8000.0)) / 8000, 0, 0.01);
        // A needle resting at zero would match without having followed anything, so at least one
        // frame with a turning engine is required after the loop.
        if (rpm > 0)
            ++checked;
    }
    EXPECT_GT(checked, 0) << "the engine turned while recording";
    EXPECT_EQ(moving->GetActiveChild(), moving->GetTrueChild()) << "the simulated car moves";
    // A cairo context keeps its first error, so one check here covers the drawing of all the
    // frames.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace
