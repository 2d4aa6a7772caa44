// The data map settings dialog over a real definition: what it shows, what OK writes back (in C
// form whatever the language), which edits clear the gathered statistics, the parameter
// selection callback, and picked colours that reach the definition only at OK.
#include "pwidgets/datamap/pwdatamapsettingsdialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "pwidgets/datamap/pwdatamapinfo.h"
#include "testtext.h"
#include "wxtestapp.h"

namespace
{

// The callback is a plain function, so it reports through globals: the last parameter id the
// dialog offered is kept here, and SetUp empties it for each test.
std::string g_offeredPid;
// When false, ChooseLoad returns before it writes its arguments, as when a user leaves the
// selection without choosing.
bool g_chooses = true;

// Both arguments work in two directions: on entry uniqueId holds the id the dialog shows now, and
// on a true return both hold the choice.
bool ChooseLoad(PString &uniqueId, PString &title)
{
    // Recorded before the assignment further down overwrites uniqueId; later it would show the
    // chosen id and not the offered one.
    g_offeredPid = Utf8(uniqueId);
    if (!g_chooses)
        return false;
    uniqueId = u"SAE.LOAD_PCT";
    title = u"Calculated Load";
    return true;
}

class DataMapSettingsDialogTest : public testing::Test
{
public:
    void SetUp() override
    {
        // A skip here also keeps the test body from running. TearDown still runs, with m_dialog
        // null.
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        g_offeredPid.clear();
        g_chooses = true;
        m_info.column_pid = u"SAE.RPM";
        m_info.row_pid = u"SAE.VSS";
        m_info.cell_pid = u"SAE.SPARKADV";
        m_info.column_labels = u"1,2,3";
        m_info.row_labels = u"1,2";
        m_info.ParseLabels();
        m_info.ResetStatistics();
        // The mark that Cleared looks for. It is set after the reset, so that a zero found later
        // can only come from the code under test.
        m_info.cell_counts[0] = 4;
        Open();
    }
    void TearDown() override
    {
        m_dialog.reset();
        DispatchPendingGuiEvents();
    }

    // Shows m_info as it stands now, so a test changes the definition first and opens afterwards.
    // A dialog that was still open is destroyed without its edits being transferred, which serves
    // as a cancel.
    void Open()
    {
        m_dialog = std::make_unique<PWDataMapSettingsDialog>(&m_info, nullptr, 10003, wxS("Data Map Settings"),
                                                             wxDefaultPosition, wxSize(400, 300));
    }
    // Gives null for an id that is not there and for a control of another class, so T must name
    // the real class of the control.
    template <typename T> T *Control(int id) { return dynamic_cast<T *>(m_dialog->FindWindow(id)); }
    wxTextCtrl *Text(int id) { return Control<wxTextCtrl>(id); }
    // ProcessEvent handles the click at once: when Press returns, the dialog's handler has run and
    // its effects can be checked.
    void Press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(m_dialog->FindWindow(id));
        m_dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
    // Means something only while the first count was set to a nonzero value beforehand. Only that
    // one cell is looked at.
    bool Cleared() const { return m_info.cell_counts[0] == 0.0; }

    // Declared before m_dialog, which holds a pointer to it: members are destroyed in reverse
    // order, so the definition outlives the dialog.
    PWDataMapInfo m_info;
    std::unique_ptr<PWDataMapSettingsDialog> m_dialog;
};

TEST_F(DataMapSettingsDialogTest, TheControlsShowTheDefinition)
{
    using D = PWDataMapSettingsDialog;
    // SetUp sets no title, so this text is the definition's own default, as are the font size,
    // value type, factor, median and colour below.
    EXPECT_EQ(Text(D::IdMapTitle)->GetValue().utf8_string(), "Unknown Data Map");
    EXPECT_EQ(Control<wxChoice>(D::IdFontSize)->GetStringSelection().utf8_string(), "8");
    EXPECT_EQ(Control<wxChoice>(D::IdValueType)->GetStringSelection().utf8_string(), "Last Value");
    EXPECT_EQ(Text(D::IdColumnPid)->GetValue().utf8_string(), "SAE.RPM");
    EXPECT_TRUE(Control<wxRadioButton>(D::IdColumnMetric)->GetValue());
    EXPECT_EQ(Text(D::IdColumnLabels)->GetValue().utf8_string(), "1,2,3");
    EXPECT_EQ(Text(D::IdColumnFactor)->GetValue().utf8_string(), "1");
    EXPECT_EQ(Text(D::IdMedianValue)->GetValue().utf8_string(), "15");
    EXPECT_EQ(Control<wxChoice>(D::IdCellPrecision)->GetSelection(), 1);
    EXPECT_EQ(Control<wxSpinCtrl>(D::IdCellWidth)->GetValue(), 30);
    EXPECT_EQ(Text(D::IdMinimumColour)->GetBackgroundColour(), wxColour(0, 255, 0));
    EXPECT_EQ(m_dialog->GetName(), wxS("dialog"));
}

// Which edits re-read the break points and clear the statistics, and which keep them.
TEST_F(DataMapSettingsDialogTest, OnlyParametersUnitsAndLabelsClearTheStatistics)
{
    using D = PWDataMapSettingsDialog;
    // The edit gets the fixture as its argument, which lets the table's lambdas do without a
    // capture. The name appears in the message of a failing row.
    struct Case {
        const char *name;
        std::function<void(DataMapSettingsDialogTest &)> edit;
        bool clears;
    };
    // The rows build on each other: m_info is not restored between them, so each dialog opens on
    // what the earlier rows stored. The checks after the loop read the sum of all edits. The last
    // row changes only the case of the id, from SAE.RPM to sae.rpm, and still counts as a change.
    const std::vector<Case> cases = {
        {"nothing", [](DataMapSettingsDialogTest &) {}, false},
        {"column title", [](DataMapSettingsDialogTest &t) { t.Text(D::IdColumnTitle)->SetValue(wxS("Engine Speed")); }, false},
        {"factor and scale",
         [](DataMapSettingsDialogTest &t) {
             t.Text(D::IdRowFactor)->SetValue(wxS("2.5 rpm"));
             t.Text(D::IdMaximumValue)->SetValue(wxS("55"));
             t.Control<wxChoice>(D::IdValueType)->SetSelection(0);
             t.Control<wxSpinCtrl>(D::IdCellWidth)->SetValue(44);
         },
         false},
        {"row labels", [](DataMapSettingsDialogTest &t) { t.Text(D::IdRowLabels)->SetValue(wxS("10,20,30")); }, true},
        {"cell pid", [](DataMapSettingsDialogTest &t) { t.Text(D::IdCellPid)->SetValue(wxS("SAE.MAF")); }, true},
        {"column units", [](DataMapSettingsDialogTest &t) { t.Control<wxRadioButton>(D::IdColumnEnglish)->SetValue(true); }, true},
        {"column pid case", [](DataMapSettingsDialogTest &t) { t.Text(D::IdColumnPid)->SetValue(wxS("sae.rpm")); }, true},
    };
    for (const Case &c : cases) {
        // Set again for each row, since a row that clears leaves zero behind and the next one
        // would then seem to clear as well.
        m_info.cell_counts[0] = 4;
        Open();
        c.edit(*this);
        m_dialog->TransferFromControls();
        EXPECT_EQ(Cleared(), c.clears) << c.name;
    }
    EXPECT_EQ(m_info.row_display_factor, 2.5) << "the leading number, the rest ignored";
    EXPECT_EQ(m_info.maximum_value, 55.0);
    EXPECT_EQ(m_info.cell_display_value_type, 0);
    EXPECT_EQ(m_info.cell_width, 44);
    // "10,20,30" gives three break points where the "1,2" of SetUp has two, so the labels were
    // parsed again and not just stored.
    EXPECT_EQ(m_info.row_break_points.GetCount(), 3u);
    EXPECT_EQ(m_info.column_unit_system, 1);
    EXPECT_EQ(Utf8(m_info.column_title), "Engine Speed");
}

TEST_F(DataMapSettingsDialogTest, UnreadableValuesKeepTheirMembers)
{
    using D = PWDataMapSettingsDialog;
    // None of these three values has a control state of its own. The font size and the precision
    // leave their choices without a selection, and the transfer then leaves the members alone.
    m_info.map_font_point_size = 13;
    // Unit system 7 is shown as metric, so the transfer stores 0. As 0 differs from 7, the
    // statistics are cleared although nobody touched the radio buttons.
    m_info.column_unit_system = 7;
    m_info.cell_display_precision = 8;
    Open();
    EXPECT_EQ(Control<wxChoice>(D::IdFontSize)->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(Control<wxRadioButton>(D::IdColumnMetric)->GetValue());
    EXPECT_EQ(Control<wxChoice>(D::IdCellPrecision)->GetSelection(), wxNOT_FOUND);
    // Three ways to be unreadable: no leading number, an empty text, and a number beyond the range
    // of a double, which ends near 1.8e308. Each member keeps the value it had.
    Text(D::IdColumnFactor)->SetValue(wxS("abc"));
    Text(D::IdMinimumValue)->SetValue(wxS(""));
    Text(D::IdMedianValue)->SetValue(wxS("1e999"));
    m_dialog->TransferFromControls();
    EXPECT_EQ(m_info.map_font_point_size, 13);
    EXPECT_EQ(m_info.column_display_factor, 1.0);
    EXPECT_EQ(m_info.minimum_value, 0.0);
    EXPECT_EQ(m_info.median_value, 15.0);
    EXPECT_EQ(m_info.cell_display_precision, 8) << "a precision the choice cannot show is kept";
    EXPECT_EQ(m_info.column_unit_system, 0) << "another unit system is stored as metric";
    EXPECT_TRUE(Cleared()) << "and counts as a change";
}

// The user's language may write numbers with a comma; the dialog keeps to the C form.
TEST_F(DataMapSettingsDialogTest, NumbersAreShownAndReadWithAPointInEveryLanguage)
{
    // setlocale returns null and changes nothing if the locale is not installed. With it, C
    // library formatting would write 0.25 as "0,25".
    const char *german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german)
        GTEST_SKIP() << "no German locale installed";
    // 0.25 and 1.75 are exact in binary, so the text and the value read back can be compared
    // without a tolerance.
    m_info.cell_display_factor = 0.25;
    Open();
    EXPECT_EQ(Text(PWDataMapSettingsDialog::IdCellFactor)->GetValue().utf8_string(), "0.25");
    // A parser that followed the German locale would stop at the point and read 1.
    Text(PWDataMapSettingsDialog::IdCellFactor)->SetValue(wxS("1.75"));
    m_dialog->TransferFromControls();
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECTs, which do not return early and so cannot skip this line.
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(m_info.cell_display_factor, 1.75);
}

TEST_F(DataMapSettingsDialogTest, SelectPidFillsThePidAndOnColumnsAndRowsTheTitle)
{
    using D = PWDataMapSettingsDialog;
    m_dialog->SetSelectionCallback(ChooseLoad);
    Press(D::IdSelectColumnPid);
    EXPECT_EQ(g_offeredPid, "SAE.RPM");
    EXPECT_EQ(Text(D::IdColumnPid)->GetValue().utf8_string(), "SAE.LOAD_PCT");
    EXPECT_EQ(Text(D::IdColumnTitle)->GetValue().utf8_string(), "Calculated Load");
    EXPECT_EQ(Utf8(m_info.column_pid), "SAE.RPM") << "the definition changes only at OK";
    // The callback hands over a title here too. The row title, still at its default, shows that it
    // was not put there.
    Press(D::IdSelectCellPid);
    EXPECT_EQ(Text(D::IdCellPid)->GetValue().utf8_string(), "SAE.LOAD_PCT");
    EXPECT_EQ(Text(D::IdRowTitle)->GetValue().utf8_string(), "Unknown Row Title");
    // From here the callback refuses, and the row's id must stay as SetUp gave it.
    g_chooses = false;
    Press(D::IdSelectRowPid);
    EXPECT_EQ(Text(D::IdRowPid)->GetValue().utf8_string(), "SAE.VSS");
}

TEST_F(DataMapSettingsDialogTest, WithoutACallbackSelectPidShowsTheErrorOnly)
{
    // wxWidgets calls a registered hook before it shows a modal dialog. Registration lasts as long
    // as the object, so the hook is gone when the test ends.
    struct Recorder : wxModalDialogHook {
        std::vector<std::string> messages;
        Recorder() { Register(); }
        ~Recorder() override { Unregister(); }
        int Enter(wxDialog *dialog) override
        {
            if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
                messages.push_back(box->GetMessage().utf8_string() + "|" + box->GetTitle().utf8_string());
            // Any result but wxID_NONE keeps the dialog from being shown and becomes its return
            // code. Otherwise the test would wait for someone to close the box.
            return wxID_OK;
        }
        void Exit(wxDialog *) override {}
    } recorder;
    for (int id : {PWDataMapSettingsDialog::IdSelectColumnPid, PWDataMapSettingsDialog::IdSelectRowPid,
                   PWDataMapSettingsDialog::IdSelectCellPid})
        Press(id);
    EXPECT_EQ(recorder.messages, std::vector<std::string>(3, "Error: PID selection callback not set!|Error"));
    EXPECT_EQ(Text(PWDataMapSettingsDialog::IdColumnPid)->GetValue().utf8_string(), "SAE.RPM");
}

// A colour picked and then cancelled leaves the definition as it was; OK brings it in.
TEST_F(DataMapSettingsDialogTest, APickedColourReachesTheDefinitionAtOkOnly)
{
    using D = PWDataMapSettingsDialog;
    m_dialog->SetPickedColour(D::IdMinimumColour, wxColour(10, 20, 30));
    EXPECT_EQ(Text(D::IdMinimumColour)->GetBackgroundColour(), wxColour(10, 20, 30));
    EXPECT_EQ(m_info.minimum_value_color, wxColour(0, 255, 0));
    // Replaces the dialog without OK, so the picked minimum colour is dropped with it.
    Open();
    EXPECT_EQ(m_info.minimum_value_color, wxColour(0, 255, 0));
    m_dialog->SetPickedColour(D::IdMaximumColour, wxColour(1, 2, 3));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // The second dialog was given a maximum colour only, so OK stores that one and leaves the
    // minimum as it was.
    m_dialog->OnOk(ok);
    EXPECT_EQ(m_info.maximum_value_color, wxColour(1, 2, 3));
    EXPECT_EQ(m_info.minimum_value_color, wxColour(0, 255, 0));
    EXPECT_FALSE(Cleared());
}

} // namespace

// Every page keeps its labels in one column: the fields of a page start at one left edge, so that
// a user reads each page as one list of labels and values.
TEST_F(DataMapSettingsDialogTest, TheFieldsOfEachPageStartAtOneLeftEdge)
{
    using D = PWDataMapSettingsDialog;
    // The position in the outer list is the page's index in the notebook, so the order here must
    // follow the order of the tabs.
    const std::vector<std::vector<int>> pages = {
        {D::IdMapTitle, D::IdMinimumValue, D::IdMedianValue, D::IdMaximumValue, D::IdFontSize},
        {D::IdColumnPid, D::IdColumnTitle, D::IdColumnLabels, D::IdColumnFactor},
        {D::IdRowPid, D::IdRowTitle, D::IdRowLabels, D::IdRowFactor},
        {D::IdCellPid, D::IdCellFactor, D::IdCellWidth},
    };
    // The colour labels and the swatches line up too, with the value type under the swatches.
    const std::vector<std::vector<int>> generalColumns = {
        {D::IdMinimumColour, D::IdMedianColour, D::IdMaximumColour, D::IdValueType},
    };
    auto *notebook = Control<wxNotebook>(D::IdNotebook);
    ASSERT_NE(notebook, nullptr);
    // Each page at a size its lines fit in, as the shown dialog gives it.
    const auto layOut = [&](size_t page) {
        notebook->SetSelection(page);
        wxWindow *panel = notebook->GetPage(page);
        // The dialog is never shown, so the page gets its size by hand: 760 wide, or its best
        // width if that is larger. Layout then places the controls at once, and before it their
        // positions would say nothing.
        panel->SetSize(wxSize(std::max(760, panel->GetBestSize().x), 300));
        panel->Layout();
    };
    const auto checkColumn = [&](size_t page, const std::vector<int> &ids) {
        // The first id sets the edge for the rest. GetPosition counts from the parent window, so
        // the ids of one list must share a parent.
        const int left = m_dialog->FindWindow(ids.front())->GetPosition().x;
        EXPECT_GT(left, 5) << "page " << page << ": the fields follow their labels";
        for (int id : ids)
            EXPECT_EQ(m_dialog->FindWindow(id)->GetPosition().x, left)
                << "page " << page << ", control " << id;
    };
    for (size_t page = 0; page < pages.size(); ++page) {
        layOut(page);
        checkColumn(page, pages[page]);
    }
    // The loop above ended on the last page.
    layOut(0);
    for (const std::vector<int> &column : generalColumns)
        checkColumn(0, column);
}

namespace {

// The owner shows the row's speed in English units, as the vehicle does.
bool EnglishSpeed(const PString &uniqueId, PWDataMapParameterUnits *units)
{
    // For other parameters it returns false and leaves units untouched.
    if (Utf8(uniqueId) != "SAE.VSS")
        return false;
    *units = {u"mph", u"km/h", 1};
    return true;
}

} // namespace

// A parameter that follows the vehicle shows the unit system it is shown in and keeps following
// through OK; picking the other one makes that its own.
TEST_F(DataMapSettingsDialogTest, AFollowingParameterKeepsFollowingUntilTheOtherUnitSystemIsPicked)
{
    using D = PWDataMapSettingsDialog;
    m_info.units_callback = EnglishSpeed;
    m_info.row_follow_vehicle_units = true;
    // The stored system is metric while the callback answers 1, so an English button can only come
    // from following the vehicle.
    m_info.row_unit_system = 0;
    Open();
    EXPECT_TRUE(Control<wxRadioButton>(D::IdRowEnglish)->GetValue());
    m_dialog->TransferFromControls();
    EXPECT_TRUE(m_info.row_follow_vehicle_units);
    EXPECT_FALSE(Cleared()) << "nothing changed";
    Open();
    // Metric is also what is stored already. The change is seen against the shown system, from 1
    // to 0, so it ends the following and clears the statistics.
    Control<wxRadioButton>(D::IdRowMetric)->SetValue(true);
    m_dialog->TransferFromControls();
    EXPECT_FALSE(m_info.row_follow_vehicle_units);
    EXPECT_EQ(m_info.row_unit_system, 0);
    EXPECT_TRUE(Cleared());
    // The callback still answers 1 for this id, but is no longer followed.
    EXPECT_EQ(m_info.GetShownUnitSystem(PWDataMapInfo::RowParameter), 0);
}
