// The property-grid value types and the objects' sections in a real wxPropertyGrid under Xvfb:
// texts typed into the row's editor and committed as the grid does, the point button's event as
// the grid sends it, and every section read back into a fresh object.
#include <cstdlib>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "base/codec/passworddigest.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/model/quentobdiivalue.h"
#include "morvex/quentproperties/morvexcolourproperty.h"
#include "morvex/quentproperties/quentcolorstoparrayproperty.h"
#include "morvex/quentproperties/quentlisteditors.h"
#include "morvex/quentproperties/parrayfloat64property.h"
#include "morvex/quentproperties/parrayuint32property.h"
#include "morvex/quentproperties/pgpointproperty.h"
#include "morvex/quentproperties/pgsizeproperty.h"
#include "morvex/quentproperties/quentfloatproperty.h"
#include "morvex/quentproperties/quentpathstructarrayproperty.h"
#include "morvex/quentproperties/quentpointpick.h"
#include "morvex/quentproperties/wxarraypgpointproperty.h"
#include "morvex/quentproperties/wximageproperty.h"
#include "morvex/shapes/quenttext.h"
#include "morvextest.h"

namespace {

// Each test gets its own frame and grid in SetUp, works on them through Type, PressButton and
// Shown, and loses them in TearDown. The toolkit, its assertion handler and the pick and
// list-editor hooks belong to the process, not to the fixture, so a test that sets hooks relies on
// TearDown to put the empty ones back.
class GridTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so m_started stays false and the pointers stay
        // null. TearDown still runs after a skip and tells by that flag that there is no frame to
        // destroy.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // Started once per process and left running: the grid's editors keep toolkit state that
        // a second start in the same process would not rebuild.
        static const bool started = morvextest::StartToolkit();
        ASSERT_TRUE(started);
        m_started = true;
        // A toolkit assertion fails the test instead of waiting on its dialog.
        wxSetAssertHandler([](const wxString &file, int line, const wxString &, const wxString &cond,
                              const wxString &message) {
            // ADD_FAILURE is not fatal: the test runs on after a toolkit assertion and can report
            // more than one.
            ADD_FAILURE() << file << ":" << line << " " << cond << " " << message;
        });
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(500, 700));
        // The grid is a child of the frame, so destroying the frame destroys the grid and the rows
        // appended to it; tests don't delete rows themselves.
        m_grid = new wxPropertyGrid(m_frame, wxID_ANY, wxDefaultPosition, wxSize(500, 700));
        // The event comes for changes the grid has accepted, so text equal to the row's present
        // value leaves the counter alone. The list, colour-stop and number tests rely on that when
        // they compare m_changes before and after typing.
        m_grid->Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent &) { ++m_changes; });
        m_frame->Show();
    }
    void TearDown() override
    {
        // Tests install lambdas that capture their own locals by reference, and those locals are
        // gone once the test body has returned. Empty hooks go in before the early return below,
        // so this happens for a skipped test too.
        QuentSetPointPickHooks(QuentPointPickHooks());
        QuentSetListEditorHooks(QuentListEditorHooks());
        if (!m_started)
            return;
        // A top-level window is not deleted inside Destroy but put on a list that idle processing
        // empties. No event loop runs here, so the idle pass is made by hand; without it the
        // frames of earlier tests would pile up.
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Types the text into the row's editor and commits it the way the grid does on Enter.
    void Type(const wxString &name, const wxString &text)
    {
        wxPGProperty *row = m_grid->GetProperty(name);
        // A fatal assertion in a helper leaves just the helper. The calling test goes on and will
        // normally fail at its next expectation.
        ASSERT_NE(row, nullptr) << name;
        // Selecting with focus makes the grid create the row's editor control; without a selected
        // row there is no control to type into.
        m_grid->SelectProperty(row, true);
        // Rows may use a plain text control or a combo box. wxTextEntry is the base they share, so
        // the same helper types into either.
        auto *editor = dynamic_cast<wxTextEntry *>(m_grid->GetEditorControl());
        ASSERT_NE(editor, nullptr) << name;
        // SetValue sends a text event, which marks the editor as modified. ChangeValue would send
        // none, and the commit on the next line would then find nothing to do.
        editor->SetValue(text);
        m_grid->CommitChangesFromEditor();
    }

    // The row's button as the grid sends it.
    bool PressButton(const wxString &name)
    {
        wxPGProperty *row = m_grid->GetProperty(name);
        m_grid->SelectProperty(row, true);
        wxWindow *button = m_grid->GetEditorControlSecondary();
        // A row without a button also answers false, so a test expecting false can't tell that
        // from a cancelled pick. Tests that expect true on the same row show that its button is
        // there.
        if (!button)
            return false;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        // The event goes straight to the row, past the grid's own handler. The answer says whether
        // the row reports a new value; the step in which the grid takes over that value is not
        // part of this helper.
        return row->OnEvent(m_grid, m_grid->GetEditorControl(), click);
    }

    // Gives the full value text, which can differ from the text in the cell. For a point list
    // holding (0.5, 2) it is "[0.500000, 2.000000]", while GetValueAsString(0) gives "[0.5, 2]";
    // tests of the cell text call the latter.
    wxString Shown(const wxString &name) { return m_grid->GetPropertyValueAsString(name); }

    // Turns true after the toolkit has started and before the frame is made, so TearDown touches
    // m_frame just in tests that got that far.
    bool m_started = false;
    wxFrame *m_frame = nullptr;
    wxPropertyGrid *m_grid = nullptr;
    int m_changes = 0;
};

// Commas and blanks separate entries and empty entries are dropped, so "1, 2,,3" has three. An
// entry counts up to its first unreadable character ("12ab" is 12, "2.5kg" is 2.5) and is 0 if
// nothing can be read. In the unsigned list -1 wraps to 4294967295, and 1e999, too large for a
// double, becomes 0.
TEST_F(GridTest, NumberListsReadTypedTextAndNeverRefuseIt)
{
    m_grid->Append(new PArrayUint32Property("Unsigned", "U"));
    m_grid->Append(new PArrayFloat64Property("Doubles", "D"));
    EXPECT_EQ(Shown("U"), "");
    struct Case {
        const char *row;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"U", "1, 2,,3", "1,2,3"},   {"U", "-1 12ab", "4294967295,12"}, {"U", "abc", "0"},
        {"D", "1e3,0.25", "1000,0.25"}, {"D", "2.5kg, x", "2.5,0"},      {"D", "1e999", "0"},
    };
    // The cases share two rows and run in order, so each typed text replaces the one before it.
    // The checks after the loop build on the last case of each row: U holds a single 0 from "abc",
    // and D shows "0" from "1e999".
    for (const Case &c : cases) {
        Type(c.row, c.typed);
        EXPECT_EQ(Shown(c.row), c.shown) << c.typed;
    }
    const PArrayUint32 u = PArrayUint32Property::Get(m_grid, "U");
    ASSERT_EQ(u.GetCount(), 1u);
    // Typing what the row shows is no change.
    const int before = m_changes;
    Type("D", "0");
    EXPECT_EQ(m_changes, before);
    // Exactly one event is expected for a real change, so a row that reported its change twice
    // would fail here.
    Type("D", "7");
    EXPECT_EQ(m_changes, before + 1);
}

// The parent's text is the children's texts joined by "; ", and typing works from either side: a
// child's text updates one coordinate, the parent's text is split over both.
TEST_F(GridTest, PointAndSizeRowsComposeTheirChildren)
{
    m_grid->Append(new PGPointProperty("Point", "P", PGPoint{12.5, 40}));
    m_grid->Append(new PGSizeProperty("Size", "S", PGSize{3, 4}));
    EXPECT_EQ(Shown("P"), "12.5; 40");
    wxPGProperty *size = m_grid->GetProperty("S");
    ASSERT_EQ(size->GetChildCount(), 2u);
    // The size row labels its children X and Y although they fill width and height: child 0 is the
    // width, child 1 the height.
    EXPECT_EQ(size->Item(0)->GetLabel(), "X");
    EXPECT_EQ(size->Item(1)->GetLabel(), "Y");
    // A child is addressed as parent name, dot, child name. The edit must rebuild the whole size
    // from both children: the width stays 3 while the height goes from 4 to 12.
    Type("S.Y", "12");
    EXPECT_EQ(PGSizeProperty::Get(m_grid, "S").width, 3.0);
    EXPECT_EQ(PGSizeProperty::Get(m_grid, "S").height, 12.0);
    Type("P", "1.25; -3");
    EXPECT_EQ(PGPointProperty::Get(m_grid, "P").x, 1.25);
    EXPECT_EQ(PGPointProperty::Get(m_grid, "P").y, -3.0);
}

TEST_F(GridTest, PointButtonPicksInTheSelectedObjectsParentSpace)
{
    m_grid->Append(new PGPointProperty("Point", "P", PGPoint{1, 2}));
    // No editor yet: the pick answers cancelled and nothing changes.
    EXPECT_FALSE(PressButton("P"));
    Quentboard board;
    auto *container = new QuentContainer;
    // With this offset and scale a point inside the container lands at offset + 2 * point. A pick
    // at (30, 60) therefore has to go back through the inverse, giving (10, 20) for an object in
    // the container.
    container->SetOffset(10, 20);
    container->SetScale(2, 2);
    auto *text = new QuentText;
    container->AddChild(text);
    board.GetFirstChild()->AddChild(container);
    QuentObject *selected = nullptr;
    PGPoint answer{50.0004, 60};
    // The first hook delivers the picked point, the second the selected object. Both read the
    // test's locals by reference, so changing answer or selected below takes effect on the next
    // press without setting the hooks again.
    QuentSetPointPickHooks({[&](PGPoint &picked) {
                                picked = answer;
                                return true;
                            },
                            [&] { return selected; }});
    // With no object selected there is no parent space to convert into, and the press must still
    // succeed.
    EXPECT_TRUE(PressButton("P"));
    // The row's value has to keep its own variant type after a pick, since PGPointProperty reads
    // it back as a PGPoint.
    EXPECT_EQ(m_grid->GetProperty("P")->GetValue().GetType(), "PGPoint");
    selected = text;
    answer = PGPoint{30, 60};
    EXPECT_TRUE(PressButton("P"));
    // Pressed twice: the second value is the pending one; the grid applies it as the event does.
    wxVariant pending = WXVARIANT(PGPoint{10, 20});
    PGPoint point{0, 0};
    // Asks the pick function directly, as PressButton gives back no coordinates. The text is still
    // selected, so the result is in the space of its container.
    EXPECT_TRUE(QuentPickPoint(point));
    EXPECT_DOUBLE_EQ(point.x, 10.0); // (30 - 10) / 2
    EXPECT_DOUBLE_EQ(point.y, 20.0); // (60 - 20) / 2
    // A pick hook that answers false stands for a cancelled pick, and the row must then report no
    // change. The second hook may be left null.
    QuentSetPointPickHooks({[](PGPoint &) { return false; }, nullptr});
    EXPECT_FALSE(PressButton("P"));
}

// The editor's pick answers coordinates it has already cut to 0.001; the grid's pick cuts raw
// answers the same way and leaves cut ones as they are.
TEST_F(GridTest, APickedPointIsCutToThousandthsOnce)
{
    // The cut drops digits instead of rounding: 12.3456 becomes 12.345, not 12.346. The hard cases
    // are values already cut, such as 4.007: it has no exact binary form, so multiplying by 1000
    // and truncating may fall just below 4007 and lose a thousandth.
    struct Case {
        double answer;
        double expected;
    };
    const Case cases[] = {
        {12.3456, 12.345}, {-1.2345, -1.234}, {4.0075, 4.007},
        {4.007, 4.007},    // what the editor answers for 4.0075
        {6.483, 6.483},    // for 6.48379...
        {100.0, 100.0},    {0.0, 0.0},
    };
    for (const Case &c : cases) {
        QuentSetPointPickHooks({[&](PGPoint &picked) {
                                    // The negated y runs every case with the other sign as well.
                                    // The cut goes towards zero on both sides, so the expected
                                    // value is simply negated: -1.2345 gives -1.234 and 1.2345
                                    // gives 1.234.
                                    picked = PGPoint{c.answer, -c.answer};
                                    return true;
                                },
                                nullptr});
        PGPoint point{0, 0};
        ASSERT_TRUE(QuentPickPoint(point));
        EXPECT_DOUBLE_EQ(point.x, c.expected) << c.answer;
        EXPECT_DOUBLE_EQ(point.y, -c.expected) << c.answer;
    }
}

TEST_F(GridTest, FormatDoubleCutsZerosAndUsesAPoint)
{
    // A precision of -1 sets no fixed number of decimals, and trailing zeros go, so 40 has no
    // decimal point. A given precision rounds rather than cuts: 1.23456 with 3 is "1.235".
    // Negative zero keeps its sign.
    struct Case {
        double value;
        int precision;
        const char *text;
    } cases[] = {{12.5, -1, "12.5"}, {40, -1, "40"},     {0, -1, "0"},  {-0.0, -1, "-0"},
                 {1.23456, 3, "1.235"}, {2.0, 0, "2"}, {-1, -1, "-1"}};
    for (const Case &c : cases)
        EXPECT_EQ(QuentFormatDouble(c.value, c.precision), c.text) << c.value;
    m_grid->Append(new QuentFloatProperty("F", "F", 0.5));
    Type("F", "2.75");
    // 2.75 has an exact binary form, so comparing with == is sound here.
    EXPECT_EQ(m_grid->GetPropertyValueAsDouble("F"), 2.75);
    Type("F", "3,5"); // not a number in C form: refused, value kept
    EXPECT_EQ(m_grid->GetPropertyValueAsDouble("F"), 2.75);
}

TEST_F(GridTest, BindingRowsCarryTheirIndexAndKeepUnlabelledCodesUntilTheTypeIsChosen)
{
    QuentObdiiValue value;
    // The type row has no label of its own for 0 and shows "Name (String)" in its place. If the
    // read-back went by the shown label, it would swap the stored code for that label's code and
    // the binding would stop taking numbers.
    value.SetValueType(0);
    value.SetUnitSystem(2);
    // The index is appended to the name of each row, which lets several bindings share one grid;
    // populating and reading must use the same index. Index 0 gives the bare names, as the
    // unit-system test uses them.
    value.PopulateProperties(m_grid, 1);
    EXPECT_NE(m_grid->GetProperty("Obdii_Pid1"), nullptr);
    EXPECT_EQ(Shown("Obdii_ValueType1"), "Name (String)");
    EXPECT_EQ(Shown("Obdii_UnitSystem1"), "English");
    wxPGProperty *category = m_grid->GetProperty("OBD-II Value 1");
    ASSERT_NE(category, nullptr);
    Type("Obdii_Pid1", "MORVEX.TIME.SEC");
    value.ReadProperties(m_grid, 1);
    EXPECT_EQ(morvextest::Narrow(value.GetPid()), "MORVEX.TIME.SEC");
    // Another row's edit keeps the stored code: the binding still updates as a number.
    EXPECT_EQ(value.GetValueType(), 0);
    EXPECT_EQ(value.GetUnitSystem(), 2);
    // SetNumber succeeding proves more than the code comparison above: the binding still behaves
    // as a numeric one after a read-back that changed its name.
    EXPECT_TRUE(value.SetNumber(42, false));
    for (const int32_t code : {9, 1, 4, 12}) {
        value.SetValueType(code);
        // The rows of the previous round have the same names, so the grid is emptied before it is
        // filled again.
        m_grid->Clear();
        value.PopulateProperties(m_grid, 1);
        // An edit in a neighbouring row makes this more than an idle round trip: the name is taken
        // over while the type, which nobody touched, must stay as it was.
        Type("Obdii_Pid1", "SAE.VSS");
        value.ReadProperties(m_grid, 1);
        EXPECT_EQ(value.GetValueType(), code) << "a grid showing what it was given changes nothing";
    }
    // A type chosen in the row holds.
    value.SetValueType(0);
    m_grid->Clear();
    value.PopulateProperties(m_grid, 1);
    // Choosing by label, unlike leaving the row as it was filled, is a real change of the type
    // row. It must win over the stored 0 and gives the code 4 that belongs to "Value (Number)".
    m_grid->SetPropertyValueString("Obdii_ValueType1", "Value (Number)");
    value.ReadProperties(m_grid, 1);
    EXPECT_EQ(value.GetValueType(), 4);
    // Without the index the rows are not there: the read-back gives the empty name.
    value.ReadProperties(m_grid);
    EXPECT_EQ(morvextest::Narrow(value.GetPid()), "");
}

// The unit-system row offers the host vehicle's unit system beside Metric and English, and each
// reads back as its own code; a code without a label shows Metric.
TEST_F(GridTest, TheUnitSystemRowOffersTheVehiclesAndReadsBackEachCode)
{
    // The last case differs from how the value type is treated: a unit-system code of 0 is not
    // kept but comes back as kMetric, the code of the label shown.
    const struct {
        int32_t code;
        const char *shown;
        int32_t read;
    } cases[] = {{QuentObdiiValue::kMetric, "Metric", QuentObdiiValue::kMetric},
                 {QuentObdiiValue::kEnglish, "English", QuentObdiiValue::kEnglish},
                 {QuentObdiiValue::kVehicle, "Vehicle's", QuentObdiiValue::kVehicle},
                 {0, "Metric", QuentObdiiValue::kMetric}};
    for (const auto &c : cases) {
        QuentObdiiValue value;
        value.SetUnitSystem(c.code);
        m_grid->Clear();
        value.PopulateProperties(m_grid, 0);
        EXPECT_EQ(Shown("Obdii_UnitSystem"), c.shown) << c.code;
        value.ReadProperties(m_grid, 0);
        EXPECT_EQ(value.GetUnitSystem(), c.read) << c.code;
    }
    // The loop shows codes surviving a round trip. This part starts from a fresh binding and picks
    // the label in the grid, so the code can only come from the row.
    QuentObdiiValue value;
    m_grid->Clear();
    value.PopulateProperties(m_grid, 0);
    m_grid->SetPropertyValueString("Obdii_UnitSystem", "Vehicle's");
    value.ReadProperties(m_grid, 0);
    EXPECT_EQ(value.GetUnitSystem(), QuentObdiiValue::kVehicle);
}

TEST_F(GridTest, TextSectionsReadBackIntoAnotherText)
{
    QuentText source;
    source.SetPosition(PGPoint{20, 30});
    source.SetJustification(QuentText::kJustifyRight, QuentText::kJustifyTop);
    source.SetUseLiveValue(true);
    source.GetPen().SetColor(PGColor(10, 20, 30, 40));
    source.GetBrush().SetColor(PGColor(200, 100, 50, 25));
    source.PopulateProperties(m_grid);
    for (const char *name : {"Object_Visible", "Text_Position", "Obdii_Pid", "Font_FaceName", "Pen_Width",
                             "Pen_Color", "Brush_Style", "Brush_HatchStyle"})
        EXPECT_NE(m_grid->GetProperty(name), nullptr) << name;
    // Colour rows show red, green and blue but not the opacity of 40, which the pen keeps in its
    // own row, Pen_Opacity.
    EXPECT_EQ(m_grid->GetProperty("Pen_Color")->GetValueAsString(0), "(10,20,30)");
    EXPECT_EQ(Shown("Text_HorzJustification"), "Right");
    Type("Pen_DashSize", "1, 0.5");
    // The opacity is stored in one byte, so out-of-range input wraps instead of being limited: 300
    // - 256 = 44, which is what the check below computes with & 0xff.
    Type("Pen_Opacity", "300");
    Type("Text_RotationAngle", "-12.5");
    Type("Text_FormatString", "RPM\\n%.0f");
    // Reading into a fresh text means that the values set on source above can have come only from
    // the grid, including those in rows that nothing was typed into.
    QuentText read;
    read.ApplyProperties(m_grid);
    EXPECT_EQ(read.GetPosition().y, 30.0);
    EXPECT_EQ(read.GetHorzJustification(), QuentText::kJustifyRight);
    EXPECT_EQ(read.GetVertJustification(), QuentText::kJustifyTop);
    EXPECT_TRUE(read.GetUseLiveValue());
    EXPECT_EQ(read.GetRotation(), -12.5);
    EXPECT_EQ(morvextest::Narrow(read.GetText()), "RPM\n%.0f");
    ASSERT_EQ(read.GetPen().GetDashSizes().GetCount(), 2u);
    EXPECT_EQ(read.GetPen().GetColor().m_red, 10);
    EXPECT_EQ(read.GetPen().GetColor().m_alpha, 300 & 0xff);
    EXPECT_EQ(read.GetBrush().GetColor().m_green, 100);
    EXPECT_EQ(read.GetBrush().GetColor().m_alpha, 25);
    EXPECT_EQ(read.GetBrush().GetStyle(), source.GetBrush().GetStyle());
    // Applying properties must leave the object invalid, or it would keep showing its previous
    // drawing.
    EXPECT_TRUE(read.IsInvalid());
}

TEST_F(GridTest, ContainerSectionReadsEveryRow)
{
    QuentContainer source;
    source.SetRotationPoint(PGPoint{10, 90});
    source.PopulateProperties(m_grid);
    Type("Container_RotationAngle", "30");
    Type("Container_ScaleY", "0.5");
    QuentContainer read;
    read.ApplyProperties(m_grid);
    EXPECT_EQ(read.GetRotationAngle(), 30.0);
    EXPECT_EQ(read.GetRotationPoint().y, 90.0);
    // Nothing was typed into the X scale, so it must come back as 1 beside a Y scale of 0.5; a
    // read that mixed up the two rows would show here.
    EXPECT_EQ(read.GetScaleX(), 1.0);
    EXPECT_EQ(read.GetScaleY(), 0.5);
}

TEST_F(GridTest, ObjectSectionAndADashboardsVisibilityRedrawTheLayers)
{
    Quentboard board;
    board.SetVersion(PString(u"2.1"));
    board.SetBackgroundColor(PGColor(10, 20, 30, 40));
    board.PopulateProperties(m_grid);
    // New layers may start out invalid, so their flags are cleared first. Otherwise the later
    // checks could not tell an apply that invalidates the layers from one that leaves them alone.
    for (QuentObject *layer = board.GetFirstChild(); layer; layer = layer->GetNextSibling())
        layer->Invalidate(false);
    Type("Object_Id", "main");
    Type("Dashboard_AspectRatioX", "16");
    board.ApplyProperties(m_grid);
    EXPECT_EQ(morvextest::Narrow(board.GetObjectId()), "main");
    EXPECT_EQ(board.GetAspectRatioX(), 16.0);
    EXPECT_EQ(morvextest::Narrow(board.GetVersion()), "2.1");
    EXPECT_EQ(board.GetBackgroundColor().m_alpha, 40); // the stored opacity stays
    EXPECT_FALSE(board.GetFirstChild()->IsInvalid()); // visibility unchanged: layers keep their images
    // Set by value, without an editor. The second apply differs from the first in this row alone,
    // so the layers turning invalid is down to the visibility.
    m_grid->SetPropertyValue("Object_Visible", false);
    board.ApplyProperties(m_grid);
    EXPECT_FALSE(board.IsVisible(true));
    EXPECT_TRUE(board.GetFirstChild()->IsInvalid());
    // The second layer is checked too, since invalidating just the first child would leave the
    // others with their old images.
    EXPECT_TRUE(board.GetFirstChild()->GetNextSibling()->IsInvalid());
}

TEST_F(GridTest, PasswordRowsHoldDigestsOnly)
{
    Quentboard board;
    board.SetOpenPassword(PString(u"open sesame"));
    board.PopulateProperties(m_grid);
    // The row must already hold a digest when it is filled, so the plain password can't be read
    // out of the grid.
    const wxString shown = Shown("Dashboard_OpenPassword");
    EXPECT_TRUE(IsPasswordDigestField(PString(shown).c_str()));
    // The attribute makes the editor mask its characters.
    EXPECT_EQ(m_grid->GetProperty("Dashboard_OpenPassword")->GetAttribute(wxPG_STRING_PASSWORD).GetBool(), true);
    // Read back unchanged, the digest is kept and still opens with the password.
    board.ApplyProperties(m_grid);
    // Applying has to recognise a text that is already a digest field. Digesting it a second time
    // would still give a well-formed field, but the password would no longer match it.
    EXPECT_TRUE(CheckPasswordDigestField(board.GetOpenPassword().c_str(), u"open sesame"));
    EXPECT_EQ(board.GetOpenPassword().ToWxString(), shown);
    // Plain text typed into the row is turned into a digest on the way to the board, the opposite
    // case to the unchanged digest above.
    Type("Dashboard_EditPassword", "secret");
    board.ApplyProperties(m_grid);
    EXPECT_TRUE(IsPasswordDigestField(board.GetEditPassword().c_str()));
    EXPECT_TRUE(CheckPasswordDigestField(board.GetEditPassword().c_str(), u"secret"));
    // Empty text means no password and must stay empty; a digest of the empty string would leave
    // the dashboard asking for one.
    Type("Dashboard_OpenPassword", "");
    board.ApplyProperties(m_grid);
    EXPECT_TRUE(board.GetOpenPassword().IsEmpty());
}

// Answers every modal dialog with cancel and counts them.
class CancelDialogs : public wxModalDialogHook {
public:
    // The hook works from construction to destruction, so a local object covers exactly the rest
    // of its scope.
    CancelDialogs() { Register(); }
    ~CancelDialogs() override { Unregister(); }
    int Enter(wxDialog *) override
    {
        ++shown;
        // An answer other than wxID_NONE keeps the dialog from being shown and becomes the result
        // of ShowModal, so the test doesn't wait for a user.
        return wxID_CANCEL;
    }
    void Exit(wxDialog *) override {}
    int shown = 0;
};

TEST_F(GridTest, ColourStopRowsReadCompleteStopsOnly)
{
    m_grid->Append(new QuentColorStopArrayProperty("Stops", "C"));
    EXPECT_EQ(Shown("C"), "");
    // A stop is an offset, a colour in brackets and an opacity, and one incomplete stop refuses
    // the whole text. Colour parts must be whole numbers, so 1.5 is refused, but they wrap into a
    // byte: 300 becomes 44 and -1 becomes 255. Empty text is valid and clears the list.
    struct Case {
        const char *typed;
        const char *shown; // null: refused, the value kept
    } cases[] = {
        {"[0, (255, 0, 0), 255]  [1, (0, 0, 255), 128]", "[0, (255, 0, 0), 255]  [1, (0, 0, 255), 128]"},
        {"[0.25, (300, -1, 0), 7]", "[0.25, (44, 255, 0), 7]"},
        {"[0.5, (1.5, 0, 0), 255]", nullptr},
        {"[0.5, (1, 0, 0)]", nullptr},
        {"[x, (1, 0, 0), 1]", nullptr},
        {"", ""},
    };
    // Holds the text of the last accepted case, which is what the row must still show after a
    // refusal. The first case is an accepted one, so it is set before it is needed.
    wxString last;
    for (const Case &c : cases) {
        Type("C", c.typed);
        if (c.shown)
            last = c.shown;
        EXPECT_EQ(m_grid->GetProperty("C")->GetValueAsString(0), last) << c.typed;
    }
    Type("C", "[10, (1, 2, 3), 4]");
    // Retyping the shown text is no change; the button without an editor answers cancelled.
    const int before = m_changes;
    Type("C", "[10, (1, 2, 3), 4]");
    EXPECT_EQ(m_changes, before);
    EXPECT_FALSE(PressButton("C"));
    int opened = 0;
    QuentListEditorHooks hooks;
    hooks.editColorStops = [&](wxPropertyGrid *, QuentColorStopArray &stops) {
        ++opened;
        // The editor hook must be handed the row's present stops, here the one typed above. It
        // changes the list in place and answers true for "changed".
        EXPECT_EQ(stops.GetCount(), 1u);
        stops.Add(QuentColorStop{50, PGColor(9, 9, 9, 9)});
        return true;
    };
    QuentSetListEditorHooks(hooks);
    EXPECT_TRUE(PressButton("C"));
    EXPECT_EQ(opened, 1);
    // The brush's row carries its stops both ways.
    QuentBrush brush;
    // The brush starts with one stop and the typed text has two, so a count of 2 below shows that
    // the text replaced the list rather than adding to it.
    brush.GetColorStops().Add(QuentColorStop{25, PGColor(1, 2, 3, 4)});
    brush.PopulateProperties(m_grid);
    Type("Brush_GradientColorStops", "[0, (0, 0, 0), 255]  [100, (255, 255, 255), 0]");
    QuentBrush read;
    read.ApplyProperties(m_grid);
    ASSERT_EQ(read.GetColorStops().GetCount(), 2u);
    EXPECT_EQ(read.GetColorStops().GetAt(1).offset, 100.0);
}

TEST_F(GridTest, PointListRowsReadPairsAndRefuseWhatIsNoNumber)
{
    wxArrayPGPoint start;
    start.Add(PGPoint{0.5, 2});
    m_grid->Append(new wxArrayPGPointProperty("Points", "L", start));
    EXPECT_EQ(Shown("L"), "[0.500000, 2.000000]"); // the full value
    EXPECT_EQ(m_grid->GetProperty("L")->GetValueAsString(0), "[0.5, 2]");
    // Numbers are taken in pairs and the brackets are optional, so "1 2 3" gives (1, 2) and (3,
    // 0), the missing y being 0. -0.0000001 vanishes at six decimals but keeps its sign, hence
    // "-0".
    struct Case {
        const char *typed;
        const char *shown; // null: refused, the value kept
    } cases[] = {
        {"[1,2] [3,4]", "[1, 2]  [3, 4]"}, {"1 2 3", "[1, 2]  [3, 0]"}, {"[1, x]", nullptr},
        {"[-0.0000001, 1e3]", "[-0, 1000]"}, {"", ""},
    };
    wxString last = "[0.5, 2]";
    for (const Case &c : cases) {
        Type("L", c.typed);
        if (c.shown)
            last = c.shown;
        EXPECT_EQ(m_grid->GetProperty("L")->GetValueAsString(0), last) << c.typed;
    }
    EXPECT_FALSE(PressButton("L")); // no editor yet
}

// The three list rows take "Precision": the row's text is rebuilt with that many decimals (zeros
// still cut); other attribute names are refused.
TEST_F(GridTest, ListRowsTakeThePrecisionAttribute)
{
    wxArrayPGPoint points;
    points.Add(PGPoint{0.5, 2});
    // One third needs more decimals than any precision used here, so each setting changes its
    // text. 2.6 shows that decimals are rounded, not cut: with none left it becomes 3.
    points.Add(PGPoint{1.0 / 3, 2.6});
    QuentPathStructArray items;
    QuentPathStruct line;
    line.type = QuentPathStruct::kLineTo;
    line.points.Add(PGPoint{1.0 / 3, 2.6});
    items.Add(line);
    QuentColorStopArray stops;
    QuentColorStop stop;
    stop.offset = 100.0 / 3;
    stop.color = PGColor(1, 2, 3, 4);
    stops.Add(stop);
    m_grid->Append(new wxArrayPGPointProperty("Points", "L", points));
    m_grid->Append(new QuentPathStructArrayProperty("Path", "P", items));
    m_grid->Append(new QuentColorStopArrayProperty("Stops", "S", stops));
    // A precision of -1 goes back to up to six decimals. With 0, the value 0.5 shows as 0, because
    // printf-style formatting sends an exact half to the even neighbour.
    struct Case {
        const char *row;
        long precision;
        const char *shown;
    } cases[] = {
        {"L", -1, "[0.5, 2]  [0.333333, 2.6]"}, {"L", 2, "[0.5, 2]  [0.33, 2.6]"}, {"L", 0, "[0, 2]  [0, 3]"},
        {"P", 2, "line_to(0.33, 2.6);"},        {"P", 0, "line_to(0, 3);"},
        {"S", 1, "[33.3, (1, 2, 3), 4]"},       {"S", -1, "[33.333333, (1, 2, 3), 4]"},
    };
    for (const Case &c : cases) {
        wxPGProperty *row = m_grid->GetProperty(c.row);
        ASSERT_NE(row, nullptr);
        row->SetAttribute("Precision", c.precision);
        EXPECT_EQ(row->GetValueAsString(0), c.shown) << c.row << " " << c.precision;
    }
    wxVariant any = 3L;
    for (const char *name : {"L", "P", "S"}) {
        auto *row = m_grid->GetProperty(name);
        // Called directly because SetAttribute returns nothing; the false answer is the row saying
        // that it doesn't handle the name.
        EXPECT_FALSE(static_cast<wxPGProperty *>(row)->DoSetAttribute("Digits", any)) << name;
    }
}

TEST_F(GridTest, PathRowsReadCallsAndRefuseUnknownKeywords)
{
    QuentPathStructArray start;
    QuentPathStruct shortCurve; // as a file may hold it: a curve with one point
    shortCurve.type = QuentPathStruct::kCurveTo;
    shortCurve.points.Add(PGPoint{1, 2});
    start.Add(shortCurve);
    m_grid->Append(new QuentPathStructArrayProperty("Path", "A", start));
    EXPECT_EQ(m_grid->GetProperty("A")->GetValueAsString(0), "curve_to(1, 2);");
    // Keywords are read in any case and written in lower case. A missing number becomes 0, as in
    // "line_to(4);", but a stray number after a call, an unknown keyword or a word in place of a
    // number refuses the whole text.
    struct Case {
        const char *typed;
        const char *shown; // null: refused, the value kept
    } cases[] = {
        {"MOVE_TO(1,2);LINE_TO(3,4);", "move_to(1, 2);  line_to(3, 4);"},
        {"close_path();", "close_path();"},
        {"arc_to(5, 5, 30, 1, 0, 10, 10);", "arc_to(5, 5, 30, 1, 0, 10, 10);"},
        {"move_to(1, 2); 7", nullptr},
        {"jump_to(1, 2);", nullptr},
        {"line_to(1, x);", nullptr},
        {"line_to(4);", "line_to(4, 0);"},
    };
    wxString last = "curve_to(1, 2);";
    for (const Case &c : cases) {
        Type("A", c.typed);
        if (c.shown)
            last = c.shown;
        EXPECT_EQ(m_grid->GetProperty("A")->GetValueAsString(0), last) << c.typed;
    }
    // The loop ended on a line_to, so the arc is typed again before its points are examined.
    Type("A", "arc_to(5, 5, 30, 1, 0, 10, 10);");
    wxVariant value = m_grid->GetProperty("A")->GetValue();
    // The reference points into the variant, so the variant is a named local that outlives it.
    const QuentPathStructArray &arc = QuentPathStructArrayRefFromVariant(value);
    ASSERT_EQ(arc.GetCount(), 1u);
    // The seven numbers of an arc are spread over five points: the radii, then the rotation and
    // the two flags as the x of one point each, then the end. That puts 30 in the x of point 1 and
    // the last 10 in the y of point 4.
    ASSERT_EQ(arc.Item(0).points.GetCount(), 5u);
    EXPECT_EQ(arc.Item(0).points.Item(1).x, 30.0);
    EXPECT_EQ(arc.Item(0).points.Item(4).y, 10.0);
    EXPECT_FALSE(PressButton("A")); // no editor yet
}

TEST_F(GridTest, ImageRowShowsAThumbnailAndNoText)
{
    m_grid->Append(new wxImageProperty("Image", "I"));
    auto *row = static_cast<wxImageProperty *>(m_grid->GetProperty("I"));
    EXPECT_EQ(Shown("I"), "");
    EXPECT_FALSE(row->GetThumbnail().IsOk());
    wxImage wide(1000, 500);
    wide.SetRGB(wxRect(0, 0, 1000, 500), 200, 10, 10);
    wxVariant value;
    value << wide;
    row->SetValue(value);
    ASSERT_TRUE(row->GetThumbnail().IsOk());
    EXPECT_EQ(row->GetThumbnail().GetWidth(), 64);
    EXPECT_EQ(row->GetThumbnail().GetHeight(), 64);
    // The image is twice as wide as high, yet the thumbnail is a full square with the image's
    // colour at (10, 10). A 64 by 32 picture centred in the square would leave that pixel bare.
    EXPECT_EQ(row->GetThumbnail().GetRed(10, 10), 200);
    // The thumbnail is for display; the row's value keeps the image at its full size.
    EXPECT_EQ(wxImageProperty::Get(m_grid, "I").GetWidth(), 1000);
    const wxString wildcard = wxImageProperty::BuildWildcard();
    EXPECT_TRUE(wildcard.StartsWith("All Image Files|*.bmp;")) << wildcard;
    EXPECT_TRUE(wildcard.EndsWith("|All Files (*.*)|*.*")) << wildcard;
    // A cancelled file dialog changes nothing.
    CancelDialogs dialogs;
    EXPECT_FALSE(PressButton("I"));
    // Exactly one dialog must have been opened; without this check a button that did nothing at
    // all would pass as cancelled.
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(wxImageProperty::Get(m_grid, "I").GetWidth(), 1000);
}

} // namespace
