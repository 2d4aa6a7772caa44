// The property-grid sections of needles, conditions, state trackers and state items in a real
// wxPropertyGrid: the rows each kind adds, edited as the properties window would and read back.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/propgrid/propgrid.h>

#include "morvex/quentarc.h"
#include "morvex/quentcondition.h"
#include "morvex/quentneedle.h"
#include "morvex/quentpicture.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/quentvariants.h"
#include "morvex/quentroundrectangle.h"
#include "morvex/quentstateitem.h"
#include "morvex/quentstatetracker.h"
#include "morvex/quenttickmarks.h"
#include "morvextest.h"

namespace {

class KindsGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        wxApp::SetInstance(new wxApp);
        static char name[] = "morvex_tests";
        static char *argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv));
        m_started = true;
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid");
        m_grid = new wxPropertyGrid(m_frame, wxID_ANY);
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        if (m_started) {
            wxTheApp->ProcessPendingEvents();
            wxEntryCleanup();
        }
    }
    void Set(const char *name, const wxString &text)
    {
        ASSERT_NE(m_grid->GetPropertyByName(name), nullptr) << name;
        m_grid->SetPropertyValueString(name, text);
    }
    wxString Shown(const char *name) { return m_grid->GetPropertyValueAsString(name); }

    bool m_started = false;
    wxFrame *m_frame = nullptr;
    wxPropertyGrid *m_grid = nullptr;
};

TEST_F(KindsGridTest, NeedleRowsEditAndReadBack)
{
    QuentNeedle needle;
    needle.SetLinearType(QuentNeedle::kLinearClip);
    needle.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("Needle_Type"), "Circular");
    EXPECT_EQ(Shown("Needle_LinearType"), "Clip");
    ASSERT_NE(m_grid->GetPropertyByName("Needle_LinearClipPoint"), nullptr);
    EXPECT_NE(m_grid->GetPropertyByName("Object_Visible"), nullptr);
    Set("Needle_Type", "Linear");
    Set("Needle_RangeStart", "500");
    Set("Needle_RangeEnd", "-20.5");
    Set("Needle_CircularSweep", "180");
    Set("Needle_LinearType", "Offset");
    wxVariant end;
    end << PGPoint{70, 30};
    m_grid->SetPropertyValue("Needle_LinearEndPoint", end);
    needle.ApplyProperties(m_grid);
    EXPECT_EQ(needle.GetNeedleType(), QuentNeedle::kLinear);
    EXPECT_DOUBLE_EQ(needle.GetRangeStart(), 500);
    EXPECT_DOUBLE_EQ(needle.GetRangeEnd(), -20.5);
    EXPECT_DOUBLE_EQ(needle.GetSweep(), 180);
    EXPECT_EQ(needle.GetLinearType(), QuentNeedle::kLinearOffset);
    EXPECT_DOUBLE_EQ(needle.GetLinearEndPoint().x, 70);
    EXPECT_DOUBLE_EQ(needle.GetLinearStartPoint().x, 20) << "untouched rows read back unchanged";
}

TEST_F(KindsGridTest, ConditionRowsEditAndReadBack)
{
    QuentCondition condition;
    condition.SetOperator(2, 99);
    condition.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("Condition_Operator1"), "Equal");
    EXPECT_EQ(Shown("Condition_Operator2"), "Equal") << "an unknown code shows Equal";
    EXPECT_EQ(Shown("Condition_LogicOperator2"), "None");
    Set("Condition_Operator1", "Greater Than Or Equal");
    Set("Condition_ConditionValue1", "3000");
    Set("Condition_CaseSensitive2", "True");
    Set("Condition_LogicOperator2", "Or");
    Set("Condition_Operator2", "Less Than");
    condition.ApplyProperties(m_grid);
    EXPECT_EQ(condition.GetOperator(1), QuentCondition::kGreaterThanOrEqual);
    EXPECT_EQ(morvextest::Narrow(condition.GetConditionValue(1)), "3000");
    EXPECT_TRUE(condition.GetCaseSensitive(2));
    EXPECT_EQ(condition.GetLogicOperator(), QuentCondition::kLogicOr);
    EXPECT_EQ(condition.GetOperator(2), QuentCondition::kLessThan);
}

TEST_F(KindsGridTest, StateRowsTakeAnyTextAndOfferTheButtonStates)
{
    QuentStateTracker tracker;
    tracker.PopulateProperties(m_grid);
    wxPGProperty *row = m_grid->GetPropertyByName("StateTracker_DefaultState");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetChoices().GetCount(), 0u);
    EXPECT_EQ(row->GetChoices().GetLabel(1), "NotDepressed");
    Set("StateTracker_DefaultState", "NotDepressed");
    Set("StateTracker_CurrentState", "Half Way");
    tracker.ApplyProperties(m_grid);
    EXPECT_EQ(morvextest::Narrow(tracker.GetDefaultState()), "NotDepressed");
    EXPECT_EQ(morvextest::Narrow(tracker.GetCurrentState()), "Half Way");

    m_grid->Clear();
    QuentStateItem item;
    item.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("StateItem_StateId"), "MyState");
    EXPECT_NE(m_grid->GetPropertyByName("Container_OffsetX"), nullptr);
    Set("StateItem_StateId", "Depressed");
    item.ApplyProperties(m_grid);
    EXPECT_EQ(morvextest::Narrow(item.GetStateId()), "Depressed");
}

} // namespace

namespace {

TEST_F(KindsGridTest, ShapeTickAndPictureRowsEditAndReadBack)
{
    QuentRoundRectangle round;
    round.PopulateProperties(m_grid);
    ASSERT_NE(m_grid->GetPropertyByName("Rectangle_Size"), nullptr);
    ASSERT_NE(m_grid->GetPropertyByName("Rectangle"), nullptr) << "the rectangle's section keeps its name";
    Set("RoundRectangle_Radius", "7.5");
    Set("RoundRectangle_UniformRadius", "True");
    wxVariant size;
    size << PGSize{40, 12};
    m_grid->SetPropertyValue("Rectangle_Size", size);
    round.ApplyProperties(m_grid);
    EXPECT_DOUBLE_EQ(round.GetRadius(), 7.5);
    EXPECT_TRUE(round.GetUniformRadius());
    EXPECT_DOUBLE_EQ(round.GetSize().width, 40);
    EXPECT_DOUBLE_EQ(round.GetCenterPoint().x, 25);

    m_grid->Clear();
    QuentArc arc;
    arc.PopulateProperties(m_grid);
    Set("Arc_Sweep", "-45");
    Set("Arc_Width", "4");
    arc.ApplyProperties(m_grid);
    EXPECT_DOUBLE_EQ(arc.GetSweep(), -45);
    EXPECT_DOUBLE_EQ(arc.GetWidth(), 4);
    EXPECT_DOUBLE_EQ(arc.GetAngle(), 180);

    m_grid->Clear();
    QuentTickMarks ticks;
    ticks.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("TickMarks_Circular_Direction"), "Inside");
    Set("TickMarks_Type", "Straight");
    Set("TickMarks_TickCount", "11");
    Set("TickMarks_Straight_Direction", "Second Side");
    Set("TickMarks_Circular_Direction", "Outside");
    ticks.ApplyProperties(m_grid);
    EXPECT_EQ(ticks.GetTickMarksType(), QuentTickMarks::kStraight);
    EXPECT_EQ(ticks.GetTickCount(), 11);
    EXPECT_EQ(ticks.GetStraightDirection(), QuentTickMarks::kSecondSide);
    EXPECT_EQ(ticks.GetCircularDirection(), QuentTickMarks::kOutside);
    EXPECT_DOUBLE_EQ(ticks.GetCircularSweep(), 270);

    m_grid->Clear();
    QuentPicture picture;
    picture.SetFilter(17);
    picture.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("Picture_Filter"), "Good");
    Set("Picture_Filter", "Nearest");
    Set("Picture_Opacity", "128");
    picture.ApplyProperties(m_grid);
    EXPECT_EQ(picture.GetFilter(), 3);
    EXPECT_EQ(picture.GetOpacity(), 128);
}

} // namespace
