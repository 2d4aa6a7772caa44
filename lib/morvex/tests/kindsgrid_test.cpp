// The property-grid sections of needles, conditions, state trackers and state items in a real
// wxPropertyGrid: the rows each kind adds, edited as the properties window would and read back.
// The list and picture rows are also carried through a real .mvx file, and a picture taken from a
// real PNG file is drawn.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/propgrid/propgrid.h>

#include "drawing.h"
#include "morvex/shapes/quentarc.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcondition.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/shapes/quentellipse.h"
#include "morvex/shapes/quentline.h"
#include "morvex/live/quentneedle.h"
#include "morvex/shapes/quentpath.h"
#include "morvex/shapes/quentpicture.h"
#include "morvex/shapes/quentpolygon.h"
#include "morvex/quentproperties/parrayfloat64property.h"
#include "morvex/quentproperties/parrayuint32property.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/quentpathstructarrayproperty.h"
#include "morvex/quentproperties/quentvariants.h"
#include "morvex/quentproperties/wxarraypgpointproperty.h"
#include "morvex/quentproperties/wximageproperty.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentroundrectangle.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/live/quentstatetracker.h"
#include "morvex/live/quenttickmarks.h"
#include "morvex/shapes/quentwedge.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

// Gives each test a toolkit of its own with a frame and an empty grid. TearDown also runs after a
// skip or a failed start, so the members begin as null and false, and it checks them before it
// touches anything.
class KindsGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from here at once, before any toolkit call that would need the
        // display.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(morvextest::StartToolkit());
        // Set after the start has succeeded, so TearDown never shuts down a toolkit that is not
        // running.
        m_started = true;
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid");
        m_grid = new wxPropertyGrid(m_frame, wxID_ANY);
    }
    void TearDown() override
    {
        // Destroying a frame is deferred by wxWidgets. The grid is the frame's child and goes with
        // it.
        if (m_frame)
            m_frame->Destroy();
        if (m_started) {
            // Carries out the deferred deletion while the application object still exists;
            // wxEntryCleanup takes that away.
            wxTheApp->ProcessPendingEvents();
            wxEntryCleanup();
        }
    }
    // Edits a row through its text, so the property's own parser runs as it does for typed input.
    // The ASSERT leaves this helper alone; the test goes on after a missing row.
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

// The board's own rows: a new background shows in the next frame although every layer was
// cached, and an aspect part that is not above zero takes the setter's 1:1.
TEST_F(KindsGridTest, BoardRowsRedrawTheCachedLayersAndRefuseUnusableAspects)
{
    Quentboard board;
    board.SetBackgroundColor(PGColor(20, 140, 60, 255));
    pgtest::Canvas canvas(40, 30);
    board.Render(canvas.cr(), canvas.width(), canvas.height());
    // The first frame fixes the old colour and fills the layer caches, without which the later
    // comparison would prove nothing.
    EXPECT_EQ(canvas.At(20, 15), (pgtest::Rgba{20, 140, 60, 255}));

    board.PopulateProperties(m_grid);
    Set("Dashboard_BackgroundColor", "(200,10,30)");
    board.ApplyProperties(m_grid);
    EXPECT_EQ(board.GetBackgroundColor().m_red, 200);
    board.Render(canvas.cr(), canvas.width(), canvas.height());
    EXPECT_EQ(canvas.At(20, 15), (pgtest::Rgba{200, 10, 30, 255}));

    struct Case {
        const char *x;
        const char *y;
        double expectedX;
        double expectedY;
    };
    // One unusable part resets both: 0:3 gives 1:1, not 1:3, and 4:-2 likewise.
    const Case cases[] = {{"4", "3", 4, 3}, {"0", "3", 1, 1}, {"4", "-2", 1, 1}, {"2.5", "1", 2.5, 1}};
    for (const Case &c : cases) {
        // The grid is not refilled between cases, so all three rows are set each time and no case
        // leans on the values of the one before.
        Set("Dashboard_MaintainAspectRatio", "True");
        Set("Dashboard_AspectRatioX", c.x);
        Set("Dashboard_AspectRatioY", c.y);
        board.ApplyProperties(m_grid);
        // A refused aspect must not switch off the request to maintain one.
        EXPECT_TRUE(board.GetMaintainAspectRatio());
        EXPECT_DOUBLE_EQ(board.GetAspectRatioX(), c.expectedX) << c.x << ":" << c.y;
        EXPECT_DOUBLE_EQ(board.GetAspectRatioY(), c.expectedY) << c.x << ":" << c.y;
    }
}

// Every number row of every kind shows and reads '.' while the process runs in a language with
// a decimal comma (the toolkit's locale sets LC_ALL).
TEST_F(KindsGridTest, EveryNumberRowUsesAPointInACommaLanguage)
{
    // Copied into a string, because the buffer that setlocale returns may be overwritten by the
    // next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The same locale goes by two spellings on different systems. A failed setlocale changes
    // nothing, so the skip needs no restoring.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine (scripts/setup makes it)";
    std::vector<std::unique_ptr<QuentObject>> objects;
    objects.emplace_back(new QuentArc);
    objects.emplace_back(new QuentEllipse);
    objects.emplace_back(new QuentWedge);
    objects.emplace_back(new QuentRoundRectangle);
    objects.emplace_back(new QuentTickMarks);
    objects.emplace_back(new QuentContainer);
    objects.emplace_back(new QuentNeedle);
    objects.emplace_back(new Quentboard);
    int rows = 0;
    for (const auto &object : objects) {
        // Takes away the rows of the previous object, so the walk below meets those of this kind
        // alone.
        m_grid->Clear();
        object->PopulateProperties(m_grid);
        for (wxPropertyGridIterator it = m_grid->GetIterator(); !it.AtEnd(); ++it) {
            wxPGProperty *row = *it;
            // The rows are picked by the type of their value and not by name, so a number row
            // added to one of these kinds later is checked without a change here.
            if (row->GetValue().GetType() != "double")
                continue;
            ++rows;
            const std::string name = row->GetName().utf8_string();
            // A row that formatted through the process locale would show "12,5" here.
            m_grid->SetPropertyValue(row, 12.5);
            EXPECT_EQ(row->GetValueAsString(), "12.5") << name;
            // Starts from a value other than 7.5, since StringToValue reports whether the value
            // changed.
            wxVariant typed = 1.0;
            EXPECT_TRUE(row->StringToValue(typed, "7.5")) << name;
            EXPECT_EQ(typed.GetType(), "double") << name;
            // The expectation above does not stop the test, so the type is checked again before
            // the variant is read as a double.
            if (typed.GetType() == "double") {
                EXPECT_EQ(typed.GetDouble(), 7.5) << name;
            }
        }
    }
    // The locale belongs to the whole process and must be put back for later tests. The checks in
    // the loop are EXPECTs, which never leave the test early, so this line is reached.
    std::setlocale(LC_ALL, previous.c_str());
    // Guards against an empty walk: if the type test matched nothing, the loop would pass without
    // checking a row.
    EXPECT_GE(rows, 32);
}

TEST_F(KindsGridTest, NeedleRowsEditAndReadBack)
{
    QuentNeedle needle;
    // Set before the rows are made, so the "Clip" shown below has to come from the object.
    needle.SetLinearType(QuentNeedle::kLinearClip);
    needle.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("Needle_Type"), "Circular");
    EXPECT_EQ(Shown("Needle_LinearType"), "Clip");
    ASSERT_NE(m_grid->GetPropertyByName("Needle_LinearClipPoint"), nullptr);
    // The rows of the base object come along with the needle's own.
    EXPECT_NE(m_grid->GetPropertyByName("Object_Visible"), nullptr);
    Set("Needle_Type", "Linear");
    // The range runs backwards, from 500 down to -20.5. Both ends must come back as typed, not
    // swapped or limited.
    Set("Needle_RangeStart", "500");
    Set("Needle_RangeEnd", "-20.5");
    Set("Needle_CircularSweep", "180");
    Set("Needle_LinearType", "Offset");
    // A point is passed as a typed variant and not as text, which leaves the point row's text
    // parser out of this test.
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
    // 99 is no known operator. The row has to show some choice and falls back to Equal.
    condition.SetOperator(2, 99);
    condition.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("Condition_Operator1"), "Equal");
    EXPECT_EQ(Shown("Condition_Operator2"), "Equal") << "an unknown code shows Equal";
    EXPECT_EQ(Shown("Condition_LogicOperator2"), "None");
    // The two comparisons are numbered from 1. One logic operator joins them, which is why its
    // getter takes no number although its row name ends in 2.
    Set("Condition_Operator1", "Greater Than Or Equal");
    // The value to compare with is kept as text, so it reads back as the string "3000".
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
    // The row must offer choices before a label is read from them.
    ASSERT_NE(row->GetChoices().GetCount(), 0u);
    EXPECT_EQ(row->GetChoices().GetLabel(1), "NotDepressed");
    Set("StateTracker_DefaultState", "NotDepressed");
    // Not one of the usual button states, and with a space in it: the text is stored as typed.
    Set("StateTracker_CurrentState", "Half Way");
    tracker.ApplyProperties(m_grid);
    EXPECT_EQ(morvextest::Narrow(tracker.GetDefaultState()), "NotDepressed");
    EXPECT_EQ(morvextest::Narrow(tracker.GetCurrentState()), "Half Way");

    // Clear deletes the tracker's properties, so the row pointer from above must not be used after
    // this.
    m_grid->Clear();
    QuentStateItem item;
    item.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("StateItem_StateId"), "MyState");
    // A state item is also a container, so the container's offset row must be there beside its
    // own.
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
    // Both rows belong to the rounded kind, while the size set below belongs to the rectangle
    // section it builds on; one ApplyProperties call has to reach both.
    Set("RoundRectangle_UniformRadius", "True");
    wxVariant size;
    size << PGSize{40, 12};
    m_grid->SetPropertyValue("Rectangle_Size", size);
    round.ApplyProperties(m_grid);
    EXPECT_DOUBLE_EQ(round.GetRadius(), 7.5);
    EXPECT_TRUE(round.GetUniformRadius());
    EXPECT_DOUBLE_EQ(round.GetSize().width, 40);
    // The centre was not edited, so it must come back as it was although the size beside it
    // changed.
    EXPECT_DOUBLE_EQ(round.GetCenterPoint().x, 25);

    m_grid->Clear();
    QuentArc arc;
    arc.PopulateProperties(m_grid);
    // A negative sweep is kept with its sign, and the angle, which was not touched, stays at 180.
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
    // The straight and the circular direction have a row and a field each. Both are applied
    // whichever type is chosen, so switching the type loses neither.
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
    // 17 matches none of the choices, so the row falls back to "Good".
    picture.SetFilter(17);
    picture.PopulateProperties(m_grid);
    EXPECT_EQ(Shown("Picture_Filter"), "Good");
    Set("Picture_Filter", "Nearest");
    Set("Picture_Opacity", "128");
    picture.ApplyProperties(m_grid);
    // The choice's label is turned back into the stored code: "Nearest" is 3.
    EXPECT_EQ(picture.GetFilter(), 3);
    EXPECT_EQ(picture.GetOpacity(), 128);
}

} // namespace

namespace {

// The object's list in the row's own text form, so a row and the field compare as shown.
wxString WidthText(QuentObject &o) { return PArrayFloat64Property::BuildValueText(static_cast<QuentLine &>(o).GetWidths()); }
// The cast is unchecked. It holds because kListRows pairs these functions with rows whose make
// function builds a QuentLine.
wxString DashText(QuentObject &o) { return PArrayFloat64Property::BuildValueText(static_cast<QuentLine &>(o).GetDashSizes()); }
wxString GapText(QuentObject &o) { return PArrayFloat64Property::BuildValueText(static_cast<QuentLine &>(o).GetGapSizes()); }
wxString SkipText(QuentObject &o)
{
    return PArrayUint32Property::BuildValueText(static_cast<QuentTickMarks &>(o).GetSkipTickList());
}
// Copies the polygon's points into the list type that the property's formatter takes.
wxString PointsText(QuentObject &o)
{
    wxArrayPGPoint points;
    for (const PGPoint &point : static_cast<QuentPolygon &>(o).GetPoints())
        points.Add(point);
    return wxArrayPGPointProperty::BuildValueText(points, true);
}
// Rebuilds the path item by item, type and points, as the list of structures that the path
// property formats. The object itself is not changed.
wxString PathText(QuentObject &o)
{
    QuentPathStructArray items;
    for (const QuentPath::Item &item : static_cast<QuentPath &>(o).GetItems()) {
        QuentPathStruct entry;
        entry.type = item.type;
        for (const PGPoint &point : item.points)
            entry.points.Add(point);
        items.Add(entry);
    }
    return QuentPathStructArrayProperty::BuildValueText(items, true);
}

// Ties a row to its kind. make returns a new object that the caller owns, and field reads the list
// back as text through an unchecked cast, so both must name the same class.
struct ListRow {
    const char *row;
    const char *label;
    std::function<QuentObject *()> make;
    std::function<wxString(QuentObject &)> field;
};

const ListRow kListRows[] = {
    {"Line_Width", "Width", [] { return new QuentLine; }, WidthText},
    {"Line_DashList", "Dash Sizes", [] { return new QuentLine; }, DashText},
    {"Line_GapList", "Gap Sizes", [] { return new QuentLine; }, GapText},
    {"TickMarks_SkipTickList", "Skip Tick List", [] { return new QuentTickMarks; }, SkipText},
    {"Polygon_Points", "Points", [] { return new QuentPolygon; }, PointsText},
    {"Path_Path", "Path", [] { return new QuentPath; }, PathText},
};

// A name missing from the table throws, and gtest reports that as a failure of the running test.
const ListRow &Row(const char *name)
{
    for (const ListRow &row : kListRows)
        if (std::string(row.row) == name)
            return row;
    throw std::runtime_error(name);
}

// Adds the whole journey of a list value: typed into a row, applied to an object, saved and read
// again.
class KindsListGridTest : public KindsGridTest {
protected:
    // The text the row shows (the grid's own value text is the full-precision one).
    wxString Shown(const char *name)
    {
        // This Shown hides the base version, which is not virtual. A missing row gives a text that
        // no case expects, so the comparison fails without following a null pointer.
        wxPGProperty *row = m_grid->GetProperty(name);
        return row ? row->GetValueAsString(0) : wxString("(no row)");
    }
    // The object read back from a .mvx file holding a copy of it.
    wxString AfterFile(const ListRow &row, QuentObject &object)
    {
        // Each step that fails gives a text in brackets that matches no expected value, so the
        // failure message names the step.
        auto board = morvextest::RoundTrip(object, m_dir.File("list.mvx"));
        if (!board)
            return "(not read)";
        QuentObject *read = morvextest::FirstObject(*board);
        // The kind has to be checked first, because field casts without a check.
        if (!read || read->GetTypeCode() != object.GetTypeCode())
            return "(another kind)";
        return row.field(*read);
    }
    // The object after the text was typed into its row and read back.
    std::unique_ptr<QuentObject> Edited(const ListRow &row, const wxString &typed)
    {
        // Starts from an empty grid and a fresh object. The rows stay in the grid afterwards, so a
        // caller can type into them again and apply to the returned object.
        m_grid->Clear();
        std::unique_ptr<QuentObject> object(row.make());
        object->PopulateProperties(m_grid);
        Set(row.row, typed);
        object->ApplyProperties(m_grid);
        return object;
    }

    testsupport::TempDir m_dir;
};

// The rows' names in grid order (categories included, the points' own children left out).
std::vector<std::string> RowNames(wxPropertyGrid *grid)
{
    std::vector<std::string> names;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_NORMAL | wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
        names.push_back((*it)->GetName().ToStdString());
    return names;
}

// Looks for the run as neighbours without a gap. The bound adds instead of subtracting, since
// names.size() - run.size() would wrap round for a run longer than the list; with 3 names and a
// run of 4, 0 + 4 <= 3 fails at once.
bool InOrder(const std::vector<std::string> &names, const std::vector<std::string> &run)
{
    for (size_t i = 0; i + run.size() <= names.size(); ++i)
        if (std::equal(run.begin(), run.end(), names.begin() + long(i)))
            return true;
    return false;
}

TEST_F(KindsListGridTest, ListRowsStandInTheKindsSectionsInOrder)
{
    // Where a run ends in "Pen", that section has to follow directly, so a stray row at the end of
    // the kind's own section would break the match.
    struct Section {
        std::function<QuentObject *()> make;
        std::vector<std::string> run;
    } sections[] = {
        {[] { return new QuentLine; },
         {"Line", "Line_StartPoint", "Line_EndPoint", "Line_Width", "Line_DashList", "Line_GapList", "Pen"}},
        {[] { return new QuentTickMarks; },
         {"TickMarks_Type", "TickMarks_TickCount", "TickMarks_SkipTickList", "TickMarks_ShowTickLabels"}},
        {[] { return new QuentPolygon; }, {"Polygon", "Polygon_Points", "Pen"}},
        {[] { return new QuentPath; }, {"Path", "Path_Path", "Pen"}},
        {[] { return new QuentPicture; },
         {"Picture", "Picture_CenterPoint", "Picture_Size", "Picture_Picture", "Picture_Opacity", "Picture_Filter"}},
    };
    for (const Section &section : sections) {
        m_grid->Clear();
        std::unique_ptr<QuentObject> object(section.make());
        object->PopulateProperties(m_grid);
        // The second name labels the failure, so each run needs at least two entries.
        EXPECT_TRUE(InOrder(RowNames(m_grid), section.run)) << section.run[1];
    }
    m_grid->Clear();
    QuentPicture picture;
    picture.PopulateProperties(m_grid);
    ASSERT_NE(m_grid->GetProperty("Picture_Picture"), nullptr);
    EXPECT_EQ(m_grid->GetProperty("Picture_Picture")->GetLabel(), "Picture");
    // The label alone would also fit a plain text row; the cast checks that this is the image row
    // with its file dialog.
    EXPECT_NE(dynamic_cast<wxImageProperty *>(m_grid->GetProperty("Picture_Picture")), nullptr);
    for (const ListRow &row : kListRows) {
        m_grid->Clear();
        std::unique_ptr<QuentObject> object(row.make());
        object->PopulateProperties(m_grid);
        ASSERT_NE(m_grid->GetProperty(row.row), nullptr) << row.row;
        EXPECT_EQ(m_grid->GetProperty(row.row)->GetLabel(), row.label) << row.row;
    }
}

TEST_F(KindsListGridTest, ListRowsShowTheValueApplyAnEditAndKeepItInTheFile)
{
    // The typed texts are untidy on purpose and come back in one form. Commas and blanks both
    // separate numbers, and an empty place between commas adds none: "0, 5,,20" gives 0,5,20.
    // Points may come without brackets and are then taken in pairs, and path commands are read in
    // either case.
    struct Case {
        const char *row;
        const char *shown; // the constructor's value
        const char *typed;
        const char *after;
    } cases[] = {
        {"Line_Width", "0.5", "1, 5 1", "1,5,1"},
        {"Line_DashList", "", "2,1.5", "2,1.5"},
        {"Line_GapList", "", "0.25 4", "0.25,4"},
        {"TickMarks_SkipTickList", "", "0, 5,,20", "0,5,20"},
        {"Polygon_Points", "[10, 10]  [15, 5]  [20, 10]  [18, 20]  [12, 20]", "[1,2] [3,4.5] 5 6", "[1, 2]  [3, 4.5]  [5, 6]"},
        {"Path_Path", nullptr, "MOVE_TO(1,2);line_to(3,4);close_path();arc_to(5, 5, 30, 1, 0, 10, 10);",
         "move_to(1, 2);  line_to(3, 4);  close_path();  arc_to(5, 5, 30, 1, 0, 10, 10);"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const ListRow &row = Row(c.row);
        m_grid->Clear();
        std::unique_ptr<QuentObject> fresh(row.make());
        fresh->PopulateProperties(m_grid);
        EXPECT_EQ(Shown(c.row), row.field(*fresh)) << "the row shows the object's value";
        // The path row has no literal here; its default text is checked on its own after the loop.
        if (c.shown) {
            EXPECT_EQ(Shown(c.row), c.shown);
        }
        // Edited clears the grid and makes a second object, so what is shown from here on no
        // longer belongs to the fresh one.
        std::unique_ptr<QuentObject> edited = Edited(row, c.typed);
        EXPECT_EQ(Shown(c.row), c.after);
        EXPECT_EQ(row.field(*edited), c.after);
        EXPECT_EQ(AfterFile(row, *edited), c.after);
        // Shown again, the edited object's row reads as typed.
        m_grid->Clear();
        // Fills the row from the object instead of from the typed text, which shows that the edit
        // really reached the object.
        edited->PopulateProperties(m_grid);
        EXPECT_EQ(Shown(c.row), c.after);
    }
    // The default path's text holds its curve with all three points.
    m_grid->Clear();
    QuentPath path;
    path.PopulateProperties(m_grid);
    EXPECT_TRUE(Shown("Path_Path").StartsWith("move_to(50, 30);  line_to(70, 70);  line_to(50, 70);  "
                                               "curve_to(35, 70, 35, 50, 50, 50);  close_path();"))
        << Shown("Path_Path");
}

TEST_F(KindsListGridTest, MalformedListTextKeepsTheOldValueOrReadsAsTheRowReadsIt)
{
    // A set value first, so that "kept" and "emptied" differ.
    struct Case {
        const char *row;
        const char *start;
        const char *typed;
        const char *after;
    } cases[] = {
        // Number lists never refuse text: a token without a number reads 0, one beyond the
        // doubles too, an unsigned token its leading digits.
        {"Line_Width", "2,3", "abc", "0"},
        {"Line_Width", "2,3", "1e999", "0"},
        {"Line_Width", "2,3", "nan", "0"},
        {"Line_Width", "2,3", "", ""},
        {"Line_DashList", "2,3", "1e999, 4", "0,4"},
        {"Line_GapList", "2,3", "", ""},
        {"TickMarks_SkipTickList", "4,9", "abc", "0"},
        {"TickMarks_SkipTickList", "4,9", "1e999", "1"},
        {"TickMarks_SkipTickList", "4,9", "nan", "0"},
        {"TickMarks_SkipTickList", "4,9", "-1", "4294967295"},
        {"TickMarks_SkipTickList", "4,9", "", ""},
        // Point and path lists refuse a text with a token that is not wholly a number.
        {"Polygon_Points", "[1,2] [3,4]", "abc", "[1, 2]  [3, 4]"},
        {"Polygon_Points", "[1,2] [3,4]", "[1e999, 2]", "[1, 2]  [3, 4]"},
        {"Polygon_Points", "[1,2] [3,4]", "[nan, 2]", "[1, 2]  [3, 4]"},
        {"Polygon_Points", "[1,2] [3,4]", "", ""},
        {"Path_Path", "move_to(1,2);", "abc", "move_to(1, 2);"},
        {"Path_Path", "move_to(1,2);", "line_to(1e999, 0);", "move_to(1, 2);"},
        {"Path_Path", "move_to(1,2);", "line_to(nan, 0);", "move_to(1, 2);"},
        {"Path_Path", "move_to(1,2);", "", ""},
    };
    // For the unsigned list, "1e999" stops at the letter and gives 1, while "-1" wraps to 2^32 - 1
    // = 4294967295. An empty text is valid in each kind of list and empties it.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.row) + " '" + c.typed + "'");
        const ListRow &row = Row(c.row);
        // Puts the start value in by the same route as a user's edit and leaves the rows in the
        // grid for the second edit below.
        std::unique_ptr<QuentObject> object = Edited(row, c.start);
        Set(c.row, c.typed);
        object->ApplyProperties(m_grid);
        EXPECT_EQ(row.field(*object), c.after);
        // An emptied list has to stay empty in the file as well; if the element were read as
        // absent, the constructor's default could come back.
        EXPECT_EQ(AfterFile(row, *object), c.after);
    }
}

TEST_F(KindsListGridTest, EmptiedPointAndPathListsHaveNoOutlineAndDrawNothingOfTheirOwn)
{
    struct Case {
        const char *row;
        int x, y; // inside the constructor's shape
    } cases[] = {{"Polygon_Points", 15, 12}, {"Path_Path", 37, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const ListRow &row = Row(c.row);
        pgtest::Canvas canvas(100, 100);
        QuentRenderInfo info(canvas.cr(), 100, 100);
        std::unique_ptr<QuentObject> whole(row.make());
        // Black and opaque, so the filled shape stands out from the white background at the sample
        // point.
        whole->GetBrush().SetColor(PGColor(0, 0, 0, 255));
        canvas.Fill(1, 1, 1);
        whole->Render(info);
        // Shows that the sample point really lies on the default shape. Without this, white pixels
        // after emptying would prove nothing.
        EXPECT_FALSE(canvas.At(c.x, c.y) == (pgtest::Rgba{255, 255, 255, 255})) << "the whole shape draws there";
        std::unique_ptr<QuentObject> emptied = Edited(row, "");
        emptied->GetBrush().SetColor(PGColor(0, 0, 0, 255));
        // An object without points gives null, not an empty path, so callers of GetHitPath have to
        // be ready for that.
        EXPECT_EQ(emptied->GetHitPath(info), nullptr);
        // Both objects share this canvas, so the first drawing has to be wiped before the emptied
        // one is rendered.
        canvas.Fill(1, 1, 1);
        emptied->Render(info);
        // A cairo context keeps its first error, so this one check covers each call made while
        // rendering.
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(canvas.At(c.x, c.y), (pgtest::Rgba{255, 255, 255, 255}));
    }
}

// Compares the raw image memory of two canvases. Equal stride and height are checked before
// memcmp, so both blocks have the same number of bytes; any padding at the end of a row is
// compared too.
bool SamePixels(pgtest::Canvas &a, pgtest::Canvas &b)
{
    // Drawing that cairo still holds back must reach the image memory before it is read directly.
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    const int stride = cairo_image_surface_get_stride(a.surface());
    return stride == cairo_image_surface_get_stride(b.surface()) && a.height() == b.height() &&
           std::memcmp(cairo_image_surface_get_data(a.surface()), cairo_image_surface_get_data(b.surface()),
                       size_t(stride) * size_t(a.height())) == 0;
}

class KindsPictureGridTest : public KindsGridTest {
protected:
    void SetUp() override
    {
        // The base must run first, as it starts the toolkit. A skip in there ends the base
        // function alone, and the lines below still run.
        KindsGridTest::SetUp();
        // Another part of the start-up may have added the PNG handler already, and it is wanted
        // once. wxImage owns the handler passed to it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    // What the row's file dialog gives for a chosen file.
    static wxImage Load(const char *path)
    {
        wxLogNull quiet; // an unreadable file would otherwise queue the toolkit's error box
        // If loading fails, the image is returned as it is and answers false to IsOk; the tests
        // use that as the result of choosing a bad file.
        wxImage image;
        image.LoadFile(path, wxBITMAP_TYPE_ANY);
        return image;
    }
    void SetImage(const wxImage &image)
    {
        // The row's value is an image and has no useful text form, so it is set as a typed
        // variant, as the dialog's result would be.
        wxVariant value;
        value << image;
        m_grid->SetPropertyValue("Picture_Picture", value);
    }
    // The picture drawn with one dashboard unit per pixel.
    static void Draw(QuentPicture &picture, pgtest::Canvas &canvas)
    {
        // White first, so nothing from an earlier drawing on the same canvas can pass for the
        // picture.
        canvas.Fill(1, 1, 1);
        picture.Render(QuentRenderInfo(canvas.cr(), canvas.width(), canvas.height()));
    }

    testsupport::TempDir m_dir;
};

TEST_F(KindsPictureGridTest, APngChosenInTheRowDrawsAndKeepsItsPixelsInTheFile)
{
    QuentPicture picture;
    picture.PopulateProperties(m_grid);
    EXPECT_FALSE(wxImageProperty::Get(m_grid, "Picture_Picture").IsOk()) << "no image: the row holds none";
    const wxImage png = Load(MORVEX_TEST_DATA_DIR "/redblue.png");
    ASSERT_TRUE(png.IsOk());
    SetImage(png);
    wxVariant centre;
    centre << PGPoint{50, 50};
    m_grid->SetPropertyValue("Picture_CenterPoint", centre);
    wxVariant size;
    // Centred on (50, 50), the picture covers x from 10 to 90 and y from 30 to 70. The sample at
    // (20, 50) falls in the left half and (70, 50) in the right one, while (50, 5) lies above it.
    size << PGSize{80, 40};
    m_grid->SetPropertyValue("Picture_Size", size);
    picture.ApplyProperties(m_grid);
    ASSERT_EQ(picture.GetImage().GetWidth(), 4);
    ASSERT_EQ(picture.GetImage().GetHeight(), 2);

    // Each image pixel covers 20 by 20 units; the samples lie inside the halves, away from the
    // filter's blending at the edges.
    pgtest::Canvas canvas(100, 100);
    Draw(picture, canvas);
    EXPECT_EQ(canvas.At(20, 50), (pgtest::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(canvas.At(70, 50), (pgtest::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(canvas.At(50, 5), (pgtest::Rgba{255, 255, 255, 255})) << "outside the rectangle";

    auto board = morvextest::RoundTrip(picture, m_dir.File("picture.mvx"));
    ASSERT_TRUE(board);
    auto *read = static_cast<QuentPicture *>(morvextest::FirstObject(*board));
    ASSERT_EQ(read->GetTypeCode(), 300);
    ASSERT_EQ(read->GetImage().GetWidth(), 4);
    pgtest::Canvas again(100, 100);
    // The picture from the file is drawn on a canvas of its own, so these pixels cannot be left
    // over from the first drawing.
    Draw(*read, again);
    EXPECT_EQ(again.At(20, 50), (pgtest::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(again.At(70, 50), (pgtest::Rgba{0, 0, 255, 255}));

    // Shown again, the row holds the stored pixels, and drawing afterwards is unchanged.
    m_grid->Clear();
    read->PopulateProperties(m_grid);
    const wxImage shown = wxImageProperty::Get(m_grid, "Picture_Picture");
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(shown.GetWidth(), 4);
    // The first column is red and the last one blue. Testing both channels at the last column
    // would catch red and blue being exchanged on the way through the file.
    EXPECT_EQ(shown.GetRed(0, 1), 255);
    EXPECT_EQ(shown.GetBlue(3, 0), 255);
    EXPECT_EQ(shown.GetRed(3, 0), 0);
    Draw(*read, again);
    EXPECT_EQ(again.At(20, 50), (pgtest::Rgba{255, 0, 0, 255}));
}

TEST_F(KindsPictureGridTest, AFileThatIsNoImageKeepsThePixelsAndNoImageKeepsThePlaceholder)
{
    QuentPicture picture;
    picture.PopulateProperties(m_grid);
    // A dashboard file is readable but holds no image, so the row receives an invalid wxImage.
    // Applying that must leave the picture empty.
    SetImage(Load(MORVEX_TEST_DATA_DIR "/tachometer.mvx"));
    picture.ApplyProperties(m_grid);
    EXPECT_TRUE(picture.GetImage().IsEmpty());
    pgtest::Canvas canvas(100, 100);
    Draw(picture, canvas);
    // A picture that never met the grid shows what the placeholder looks like; the edited one has
    // to match it byte for byte.
    QuentPicture untouched;
    pgtest::Canvas placeholder(100, 100);
    Draw(untouched, placeholder);
    EXPECT_TRUE(SamePixels(canvas, placeholder)) << "still the placeholder";

    // Now with real pixels in place, since keeping an empty picture and keeping a loaded one are
    // different cases.
    SetImage(Load(MORVEX_TEST_DATA_DIR "/redblue.png"));
    picture.ApplyProperties(m_grid);
    ASSERT_EQ(picture.GetImage().GetWidth(), 4);
    SetImage(Load(MORVEX_TEST_DATA_DIR "/tachometer.mvx"));
    picture.ApplyProperties(m_grid);
    EXPECT_EQ(picture.GetImage().GetWidth(), 4) << "an unreadable file keeps the pixels";
    EXPECT_EQ(picture.GetImage().GetHeight(), 2);
    // A picture wider than a dashboard file holds would be lost on reopening: it is refused.
    SetImage(wxImage(kPGMaxXmlImageSide + 1, 1));
    // The image is one pixel wider than the limit, the smallest width that has to be refused; the
    // 4 by 2 picture from before stays.
    picture.ApplyProperties(m_grid);
    EXPECT_EQ(picture.GetImage().GetWidth(), 4) << "a picture too large for the file keeps the pixels";
}

} // namespace
