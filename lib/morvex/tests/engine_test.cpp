// The entry functions: object actions by id, live updates, hit tests and the needle lookup.
#include <gtest/gtest.h>

#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/quentengine.h"
#include "morvex/live/quentneedle.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/live/quentstatetracker.h"
#include "morvex/shapes/quenttext.h"
#include "morvextest.h"

namespace {

// A rectangle with a hit path, pen and brush of its own.
class HitBox : public QuentObject {
public:
    // The id goes through the base setter in the body, while the rectangle is kept here in
    // dashboard units for GetHitPath.
    HitBox(const char16_t *id, PGRect rect) : m_rect(rect) { SetObjectId(id); }
    HitBox(const HitBox &) = default;
    int32_t GetTypeCode() const override { return 102; }
    // The defaulted copy constructor does the work, so the rectangle travels with the copy; the
    // caller gets a new heap object.
    QuentObject *Clone() const override { return new HitBox(*this); }
    // Builds the rectangle in the context's current path, copies it out and clears the path again.
    // The copy is allocated by cairo, so whoever receives it must release it with
    // cairo_path_destroy.
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override
    {
        cairo_t *cr = info.GetContext();
        // Without this reset, a path left on the context by earlier code would end up in the copy
        // as well.
        cairo_new_path(cr);
        cairo_rectangle(cr, m_rect.x, m_rect.y, m_rect.width, m_rect.height);
        cairo_path_t *path = cairo_copy_path(cr);
        // Leaves the context with no current path, so the rectangle cannot join the next fill or
        // stroke.
        cairo_new_path(cr);
        return path;
    }

private:
    PGRect m_rect;
};

// Ignores the requested name and both indices and reads the double that the context points to. A
// test changes the live value by writing its own variable, which must outlive the updates.
double RpmNumber(const char16_t *, int32_t, int32_t, void *context)
{
    return *static_cast<double *>(context);
}

TEST(QuentEngine, ObjectActionsById)
{
    Quentboard board;
    auto text = new QuentText;
    text->SetObjectId(u"Speed");
    text->SetUseLiveValue(true);
    auto needle = new QuentNeedle;
    needle->SetObjectId(u"needle");
    board.GetFirstChild()->AddChild(text);
    board.GetFirstChild()->AddChild(needle);
    // The id table is rebuilt once the objects are in the tree and before the first lookup by id.
    board.RebuildIdTable();

    // The id was set as "Speed": the lookups ignore case. Hiding and then toggling must end in a
    // visible object.
    EXPECT_EQ(QuentHideObject(&board, u"speed"), 1);
    EXPECT_EQ(QuentToggleObjectVisibility(&board, u"SPEED"), 1);
    EXPECT_TRUE(text->IsVisible(true));
    EXPECT_EQ(QuentHideObject(&board, u"nobody"), 0);
    EXPECT_EQ(QuentToggleObjectVisibility(&board, u"nobody"), 0);
    EXPECT_EQ(QuentObjectExists(&board, u"needle"), 1);
    // The id exists, but a needle is no text object, so the call reports 0 just as it would for an
    // unknown id.
    EXPECT_EQ(QuentSetTextObjectString(&board, u"needle", u"x"), 0);
    // The string serves as the number format once live values arrive: 800 is shown as "800.0"
    // further down.
    EXPECT_EQ(QuentSetTextObjectString(&board, u"speed", u"%.1f"), 1);
    EXPECT_EQ(morvextest::Narrow(text->GetText()), "%.1f");
    // A leading plus adds to the present number instead of replacing it: two calls with "+5" give
    // 5 and then 10.
    EXPECT_EQ(QuentSetObjectPidValue(&board, u"speed", u"+5"), 1);
    EXPECT_EQ(QuentSetObjectPidValue(&board, u"speed", u"+5"), 1);
    EXPECT_DOUBLE_EQ(text->GetObdiiValue()->GetNumber(), 10.0);
    EXPECT_EQ(QuentSetObjectPid(&board, u"needle", u"SAE.VSS"), 1); // the needle's own binding
    EXPECT_EQ(morvextest::Narrow(needle->GetObdiiValue()->GetPid()), "SAE.VSS");
    EXPECT_EQ(QuentIsStateTracker(&board, u"needle"), 0);

    // Live values come through the dashboard's callback on every update.
    double rpm = 800;
    // The callback is stored under a generic function pointer type, so the compiler cannot check
    // its signature. RpmNumber has to match what slot 2 is called with.
    QuentSetDashboardCallback(&board, 2, reinterpret_cast<void (*)()>(&RpmNumber), &rpm);
    QuentUpdateLiveValues(&board);
    EXPECT_EQ(morvextest::Narrow(text->GetShownText()), "800.0");
    rpm = 2500;
    // Clears the redraw mark by hand, so that the mark found after the update must come from the
    // changed value.
    text->Invalidate(false);
    QuentUpdateLiveValues(&board);
    EXPECT_TRUE(text->IsInvalid());
    EXPECT_EQ(morvextest::Narrow(text->GetShownText()), "2500.0");
}

TEST(QuentEngine, StateTrackerStates)
{
    Quentboard board;
    auto tracker = new QuentStateTracker;
    tracker->SetObjectId(u"mode");
    // The order of adding matters, because cycling walks the states in that order.
    for (const char16_t *id : {u"off", u"on"}) {
        auto item = new QuentStateItem;
        item->SetStateId(id);
        tracker->AddChild(item);
    }
    board.GetFirstChild()->AddChild(tracker);
    board.RebuildIdTable();
    EXPECT_EQ(QuentIsStateTracker(&board, u"mode"), 1);
    EXPECT_EQ(QuentSetObjectState(&board, u"mode", u"on"), 1);
    // An unknown state is refused with 0 and the tracker stays at "on".
    EXPECT_EQ(QuentSetObjectState(&board, u"mode", u"broken"), 0);
    EXPECT_EQ(morvextest::Narrow(tracker->GetCurrentState()), "on");
    // "on" is the last state, so cycling wraps round to the first one, "off".
    EXPECT_EQ(QuentCycleObjectState(&board, u"mode"), 1);
    EXPECT_EQ(morvextest::Narrow(tracker->GetCurrentState()), "off");
}

TEST(QuentEngine, HitTestsFollowPenBrushAndWhatLiesAbove)
{
    Quentboard board;
    auto button = new HitBox(u"button", PGRect{20, 20, 40, 40});
    button->GetBrush().SetStyle(QuentBrush::kStyleTransparent);
    // A pen of width 4 centred on the edge at x = 20 covers 18 to 22, so the point at 21 hits,
    // while 10 lies outside and 40 lies in the transparent middle.
    button->GetPen().SetWidth(4);
    board.GetFirstChild()->AddChild(button);
    // The cover spans 50 to 80 both ways and the button 20 to 60, so they share the corner from 50
    // to 60 where the point (55, 55) lies.
    auto cover = new HitBox(u"cover", PGRect{50, 50, 30, 30});
    board.GetChildAt(1)->AddChild(cover);
    board.RebuildIdTable();

    // Transparent inside, a pen on the outline: only the outline hits.
    EXPECT_EQ(QuentHitTestObject(&board, 100, 100, 40, 40, button), 0);
    EXPECT_EQ(QuentHitTestObject(&board, 100, 100, 21, 40, button), 1);
    EXPECT_EQ(QuentHitTestObject(&board, 100, 100, 10, 40, button), 0);
    button->GetBrush().SetStyle(QuentBrush::kStyleSolid);
    // The point is scaled from the drawing size to the 100 unit board: 80 of 200 is 40, the same
    // centre that missed while the brush was transparent.
    EXPECT_EQ(QuentHitTestObject(&board, 200, 200, 80, 80, button), 1);
    EXPECT_EQ(QuentHitTestObjects(&board, 100, 100, 30, 30, u"button"), 1);
    // The cover in the layer above hides the button's corner.
    EXPECT_EQ(QuentHitTestObjects(&board, 100, 100, 55, 55, u"button"), 0);
    EXPECT_EQ(QuentHitTestObjects(&board, 100, 100, 55, 55, u"cover"), 1);
    button->SetVisible(false);
    EXPECT_EQ(QuentHitTestObjects(&board, 100, 100, 30, 30, u"button"), 0);
}

TEST(QuentEngine, FindObjectsDropsThoseInHiddenContainers)
{
    Quentboard board;
    auto box = new QuentContainer;
    auto inside = new QuentText;
    inside->SetObjectId(u"twin");
    box->AddChild(inside);
    auto outside = new QuentText;
    outside->SetObjectId(u"twin");
    board.GetFirstChild()->AddChild(box);
    board.GetFirstChild()->AddChild(outside);
    board.RebuildIdTable();
    // Hides the box alone. The inner text keeps its own visible flag, so its absence from the
    // second list comes from its parent.
    box->SetVisible(false);
    PArrayPointer all, visible;
    QuentFindObjects(&board, u"twin", all, false);
    QuentFindObjects(&board, u"twin", visible, true);
    EXPECT_EQ(all.GetCount(), 2u);
    ASSERT_EQ(visible.GetCount(), 1u);
    EXPECT_EQ(visible[0], outside);
}

TEST(QuentEngine, LinearNeedleValueAtPoint)
{
    Quentboard board;
    auto needle = new QuentNeedle;
    needle->SetObjectId(u"slider");
    needle->SetNeedleType(QuentNeedle::kLinear);
    needle->SetRange(0, 100);
    // The needle's track is 80 units long and stands for 0 to 100. A point at x = 50 gives (50 -
    // 10) / 80 = 0.5, hence 50; x = 5 gives -5 / 80, hence -6.25, which the last argument clamps
    // to 0 when true; x = 95 would give 106.25 and is clamped to 100.
    needle->SetLinearPoints(PGPoint{10, 50}, PGPoint{90, 50});
    auto circular = new QuentNeedle;
    circular->SetObjectId(u"dial");
    board.GetFirstChild()->AddChild(needle);
    board.GetFirstChild()->AddChild(circular);
    board.RebuildIdTable();
    EXPECT_DOUBLE_EQ(QuentGetNeedleValueAtPoint(&board, 100, 100, 50, 50, u"slider", true), 50.0);
    EXPECT_DOUBLE_EQ(QuentGetNeedleValueAtPoint(&board, 100, 100, 5, 50, u"slider", true), 0.0);
    EXPECT_DOUBLE_EQ(QuentGetNeedleValueAtPoint(&board, 100, 100, 5, 50, u"slider", false), -6.25);
    EXPECT_DOUBLE_EQ(QuentGetNeedleValueAtPoint(&board, 100, 100, 95, 50, u"slider", true), 100.0);
    // A needle that was not made linear and an unknown id both answer 0, which a caller cannot
    // tell from a real value of 0.
    EXPECT_DOUBLE_EQ(QuentGetNeedleValueAtPoint(&board, 100, 100, 50, 50, u"dial", true), 0.0);
    EXPECT_DOUBLE_EQ(QuentGetNeedleValueAtPoint(&board, 100, 100, 50, 50, u"nobody", true), 0.0);
}

} // namespace

namespace {

TEST(QuentEngine, ContainersAreHitWhereAnyVisibleChildLies)
{
    Quentboard board;
    auto group = new QuentContainer;
    group->SetObjectId(u"group");
    group->AddChild(new HitBox(u"left", PGRect{10, 10, 10, 10}));
    auto right = new HitBox(u"right", PGRect{60, 10, 10, 10});
    group->AddChild(right);
    board.GetFirstChild()->AddChild(group);
    board.RebuildIdTable();
    EXPECT_EQ(QuentHitTestObjects(&board, 100, 100, 15, 15, u"group"), 1);
    EXPECT_EQ(QuentHitTestObjects(&board, 100, 100, 65, 15, u"group"), 1);
    // The point lies in the gap between the children, at 10 to 20 and 60 to 70. A test against the
    // group's bounding box would wrongly hit here.
    EXPECT_EQ(QuentHitTestObjects(&board, 100, 100, 40, 15, u"group"), 0);
    // A hidden child no longer counts towards its group's area, although the group itself stays
    // visible.
    right->SetVisible(false);
    EXPECT_EQ(QuentHitTestObjects(&board, 100, 100, 65, 15, u"group"), 0);
}

TEST(QuentEngine, CopiedDashboardsKeepSettingsCallbacksAndTheirOwnIds)
{
    Quentboard board;
    board.SetVersion(u"2.0");
    board.SetAspectRatio(true, 16, 9);
    board.SetRenderFlags(kQuentRenderTransparent);
    double rpm = 3000;
    board.SetCallback(2, reinterpret_cast<void (*)()>(&RpmNumber), &rpm);
    auto text = new QuentText;
    text->SetObjectId(u"rpm");
    board.GetFirstChild()->AddChild(text);
    board.RebuildIdTable();
    Quentboard copy;
    // Assignment to a board that already exists, so its own initial layers have to give way to
    // copies of the source's.
    copy = board;
    EXPECT_EQ(morvextest::Narrow(copy.GetVersion()), "2.0");
    EXPECT_TRUE(copy.GetMaintainAspectRatio());
    EXPECT_EQ(copy.GetAspectRatioX(), 16.0);
    EXPECT_EQ(copy.GetRenderFlags(), kQuentRenderTransparent);
    // The copied callback still carries the pointer to the local rpm variable, so both boards read
    // the same number.
    EXPECT_EQ(copy.GetValueNumber(u"SAE.RPM", 4, 1), 3000.0);
    // Two and no more: the copied layers replace those the board was built with and are not added
    // to them.
    EXPECT_EQ(copy.GetChildCount(), 2u);
    QuentObject *found = copy.FindObjectById(u"rpm");
    ASSERT_NE(found, nullptr);
    // The copy's id table must lead into its own tree. The object found is another one than the
    // source's text, and two steps up, past the layer, stands the copy.
    EXPECT_NE(found, text);
    EXPECT_EQ(found->GetParent()->GetParent(), &copy);
}

} // namespace
