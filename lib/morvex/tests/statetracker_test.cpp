// State trackers and their items: lookups that ignore case against visibility that does not,
// cycling, the tester's percent (clamped to the items), skipped non-items, drawing and the file
// form written and read back.
#include <gtest/gtest.h>

#include <limits>

#include "drawing.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/live/quentstatetracker.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

// The id is the state that shows the item, and the colour tells a test which item was drawn.
// Nothing here deletes the bare pointer; callers pass it straight to AddChild.
QuentStateItem *Item(const char16_t *id, PGColor color)
{
    auto item = new QuentStateItem;
    item->SetStateId(id);
    auto face = new QuentRectangle;
    // The face covers the pixel that Centre samples, so moving one of the two means moving the
    // other.
    face->SetCenterPoint(PGPoint{50, 50});
    face->GetBrush().SetColor(color);
    item->AddChild(face);
    return item;
}

// No state is set, so the tracker starts blank. Depressed goes in first, and the file test relies
// on that when it reads the first child's id.
std::unique_ptr<QuentStateTracker> Button()
{
    auto tracker = std::make_unique<QuentStateTracker>();
    tracker->AddChild(Item(u"Depressed", PGColor(255, 0, 0, 255)));
    tracker->AddChild(Item(u"NotDepressed", PGColor(0, 0, 255, 255)));
    return tracker;
}

// At 100 by 100 pixels one object unit is one pixel, so no scaling is needed. White stands for "no
// item drawn", so no face may be white.
pgtest::Rgba Centre(QuentStateTracker &tracker)
{
    pgtest::Canvas canvas(100, 100);
    canvas.Fill(1, 1, 1);
    tracker.Render(QuentRenderInfo(canvas.cr(), 100, 100));
    return canvas.At(50, 50);
}

TEST(QuentStateTracker, LookupIgnoresCaseButVisibilityDoesNot)
{
    auto tracker = Button();
    EXPECT_EQ(Centre(*tracker), (pgtest::Rgba{255, 255, 255, 255})) << "a new tracker shows nothing";
    EXPECT_EQ(tracker->SetCurrentState(u"NotDepressed"), 1);
    EXPECT_EQ(Centre(*tracker), (pgtest::Rgba{0, 0, 255, 255}));

    // The lookup folds case and returns 1, yet the id is kept as it was passed. IsVisible then
    // compares it exactly, so the found item stays hidden.
    EXPECT_EQ(tracker->SetCurrentState(u"depressed"), 1);
    EXPECT_EQ(morvextest::Narrow(tracker->GetCurrentState()), "depressed");
    EXPECT_NE(tracker->FindCurrentStateItem(), nullptr);
    EXPECT_FALSE(tracker->FindCurrentStateItem()->IsVisible(false));
    EXPECT_EQ(Centre(*tracker), (pgtest::Rgba{255, 255, 255, 255})) << "found, yet nothing drawn";

    tracker->SetCurrentState(u"Depressed");
    // Clears the flag first, so that IsInvalid below reports only what the failed lookup did. The
    // miss returns 0 and leaves the earlier state in place.
    tracker->Invalidate(false);
    EXPECT_EQ(tracker->SetCurrentState(u"Broken"), 0);
    EXPECT_TRUE(tracker->IsInvalid()) << "a differing id invalidates even when it misses";
    EXPECT_EQ(morvextest::Narrow(tracker->GetCurrentState()), "Depressed");
    EXPECT_EQ(Centre(*tracker), (pgtest::Rgba{255, 0, 0, 255}));
}

TEST(QuentStateTracker, CyclingWrapsAndStartsFromTheFirst)
{
    QuentStateTracker empty;
    EXPECT_EQ(empty.CycleToNextState(), 0);

    QuentStateTracker tracker;
    for (const char16_t *id : {u"A", u"B", u"C"})
        tracker.AddChild(Item(id, PGColor(0, 0, 0, 255)));
    tracker.AddChild(new QuentContainer); // not an item: skipped
    // With no state set the first call lands on A; the fourth gets past the container behind C and
    // wraps to A.
    const char *expected[] = {"A", "B", "C", "A"};
    for (const char *id : expected) {
        EXPECT_EQ(tracker.CycleToNextState(), 1);
        EXPECT_EQ(morvextest::Narrow(tracker.GetCurrentState()), id);
    }
    EXPECT_EQ(tracker.GetStateIds().GetCount(), 3u);
}

TEST(QuentStateTracker, PercentPicksAnItemByPositionAndClamps)
{
    QuentStateTracker tracker;
    for (const char16_t *id : {u"s0", u"s1", u"s2", u"s3", u"s4"})
        tracker.AddChild(Item(id, PGColor(0, 0, 0, 255)));
    Quentboard board;
    // Five items take 20 percent each: 19.9 gives 0.995, so index 0, and 20.1 gives 1.005, so
    // index 1. 100 would give index 5 and is held at 4. 1e300 fits no integer type, so the clamp
    // has to come before any conversion.
    struct Case {
        double percent;
        const char *state;
    } cases[] = {
        {0, "s0"},   {19.9, "s0"}, {20.1, "s1"},  {100, "s4"},
        {-1, "s0"},  {-500, "s0"}, {250, "s4"},   {std::numeric_limits<double>::quiet_NaN(), "s0"},
        {1e300, "s4"},
    };
    for (const Case &c : cases) {
        tracker.SetTestValue(board, c.percent);
        EXPECT_EQ(morvextest::Narrow(tracker.GetCurrentState()), c.state) << c.percent;
    }
}

TEST(QuentStateTracker, TakesOnlyStateItemsAndItemsShowOnlyUnderATracker)
{
    QuentStateTracker tracker;
    QuentStateItem item;
    QuentContainer container;
    EXPECT_TRUE(tracker.CanAcceptChild(&item));
    EXPECT_FALSE(tracker.CanAcceptChild(&container));
    EXPECT_FALSE(container.CanAcceptChild(&item));

    QuentContainer holder;
    auto stray = new QuentStateItem;
    // An empty id matches a tracker whose state is empty, as the hand-written file below shows, so
    // here it is the lack of a tracker parent that hides the item.
    stray->SetStateId(u"");
    holder.AddChild(stray);
    EXPECT_FALSE(stray->IsVisible(false));
    EXPECT_TRUE(stray->IsVisible(true));
}

class QuentStateTrackerFileTest : public testing::Test {
protected:
    std::string File(const char *name) const { return m_dir.File(name); }
    testsupport::TempDir m_dir;
};

TEST_F(QuentStateTrackerFileTest, TheDefaultStateIsStoredAndShownAfterLoading)
{
    auto tracker = Button();
    tracker->SetDefaultState(u"NotDepressed");
    // Current and default differ, so reading NotDepressed back as the current state proves that
    // loading starts from the stored default.
    tracker->SetCurrentState(u"Depressed");
    auto board = morvextest::RoundTrip(*tracker, File("tracker.mvx"));
    ASSERT_TRUE(board);
    auto read = static_cast<QuentStateTracker *>(morvextest::FirstObject(*board));
    ASSERT_EQ(read->GetTypeCode(), 305);
    EXPECT_EQ(morvextest::Narrow(read->GetDefaultState()), "NotDepressed");
    EXPECT_EQ(morvextest::Narrow(read->GetCurrentState()), "NotDepressed");
    ASSERT_EQ(read->GetChildCount(), 2u);
    EXPECT_EQ(read->GetFirstChild()->GetTypeCode(), 306);
    EXPECT_EQ(morvextest::Narrow(static_cast<QuentStateItem *>(read->GetFirstChild())->GetStateId()), "Depressed");

    // Neither a default state nor a state id is in this file. The item does not keep the
    // constructor's "MyState": both ids read empty and therefore match.
    board = morvextest::ReadFixture(305, "<visible>yes</visible>", File("hand.mvx"),
                                    "<quent_object><quent_object_type>306</quent_object_type>"
                                    "<quent_object_properties><visible>yes</visible></quent_object_properties><quent_object_children/>"
                                    "</quent_object>");
    ASSERT_TRUE(board);
    read = static_cast<QuentStateTracker *>(morvextest::FirstObject(*board));
    EXPECT_EQ(morvextest::Narrow(read->GetDefaultState()), "");
    auto item = static_cast<QuentStateItem *>(read->GetFirstChild());
    EXPECT_EQ(morvextest::Narrow(item->GetStateId()), "") << "a missing state id reads empty";
    EXPECT_TRUE(item->IsVisible(false)) << "the empty state shows the item of the empty id";
    EXPECT_EQ(morvextest::Narrow(QuentStateItem().GetStateId()), "MyState");
}

} // namespace
