// The graph settings dialog in the real toolkit: its pages edit the working copy through posted
// control events, showing a page never changes the copy, the pickers answer through the modal
// hook, and graph templates are real files written enciphered and read back, with hand-written
// plain ones and broken ones beside them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "brevik/dashboards/colordialogrunner.h"
#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/graphsettingsdialog.h"
#include "brevik/dashboards/graphtemplatefile.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "dashboardtestsupport.h"
#include "pidinfotestsupport.h"
#include "support/tempdir.h"
#include "sizingexpectations.h"

namespace {

using Dialog = GraphSettingsDialog;

// Answers every modal dialog through the test's function.
class Answer : public wxModalDialogHook
{
public:
    // A wxModalDialogHook takes part only while registered. Registering in the constructor and
    // unregistering in the destructor ties the answers to the object's scope, so a test declares
    // an Answer before the first click that may open a dialog.
    explicit Answer(std::function<int(wxDialog *)> answer) : m_answer(std::move(answer))
    {
        Register();
    }
    ~Answer() override { Unregister(); }
    int shown = 0;
    // Only message boxes are recorded here, so an empty list says that no message box came up.
    // Other dialogs still add to the count above.
    std::vector<wxString> messages;
    std::vector<wxString> captions;

protected:
    // wxWidgets calls this before a dialog is shown modally. Any result other than wxID_NONE
    // becomes the result of ShowModal at once and the dialog does not appear, so a test's function
    // must return a real button id or the run would wait for a user.
    int Enter(wxDialog *dialog) override
    {
        ++shown;
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            messages.push_back(box->GetMessage());
            captions.push_back(box->GetTitle());
        }
        // The function gets the dialog itself, so it can fill in data, such as a chosen font,
        // before the caller reads it back.
        return m_answer(dialog);
    }
    void Exit(wxDialog *) override {}

private:
    std::function<int(wxDialog *)> m_answer;
};

// Binary mode keeps the line ends exactly as the test wrote them on every platform.
void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so a caller that
// expects content has to check for that first.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each helper below first puts the control into its new state and then sends the event a user's
// action would cause. The dialog's handlers therefore find the control and the event in agreement,
// and a test reads the result from Info().
class GraphSettingsDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        parent = new wxFrame(nullptr, wxID_ANY, wxS("Graph settings test"));
        dialog = new Dialog(parent, Dialog::kId, wxS("Graph Settings"), wxDefaultPosition,
                            wxSize(400, 300),
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX |
                                wxRESIZE_BORDER);
    }
    void TearDown() override
    {
        // The runners installed by tests capture the fixture or variables of the test body by
        // reference, so they must not outlast the test.
        SetFileDialogRunner(nullptr);
        SetColorDialogRunner(nullptr);
        // The dialog is a child of the frame and goes first. Destroy() on a top-level window only
        // schedules the deletion, which is why events are processed once more afterwards.
        dialog->Destroy();
        parent->Destroy();
        ProcessDashboardEvents();
    }

    // The cast makes the control's class part of the check: an id that belongs to another kind of
    // control fails just like an unknown id. This is how the tests pin down, for example, that
    // justification uses a wxComboBox but pen styles a wxChoice.
    template <typename T> T *Find(int id)
    {
        auto *control = dynamic_cast<T *>(dialog->FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // ProcessEvent runs the handlers before it returns, so a test can check the copy on the next
    // line without running an event loop. Command events also travel up to the parent windows,
    // which lets handlers bound to the page or the dialog see them.
    void Send(wxWindow *control, wxCommandEvent &event)
    {
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    // Setting the number from code sends no wxEVT_SPINCTRL, so the event for the arrows is built
    // here with the same value as its position.
    void Spin(int id, int value)
    {
        auto *spin = Find<wxSpinCtrl>(id);
        spin->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, id);
        event.SetPosition(value);
        Send(spin, event);
    }
    // Typing reaches the dialog as wxEVT_TEXT with the raw text, a different route from the
    // arrows. Texts that are out of range or no number at all can be sent this way.
    void TypeSpin(int id, const wxString &text)
    {
        auto *spin = Find<wxSpinCtrl>(id);
        spin->SetValue(text);
        wxCommandEvent event(wxEVT_TEXT, id);
        event.SetString(text);
        Send(spin, event);
    }
    // ChangeValue, unlike SetValue, sends no event of its own, so the handler runs once per call,
    // for the event sent below.
    void Type(int id, const wxString &text)
    {
        auto *box = Find<wxTextCtrl>(id);
        box->ChangeValue(text);
        wxCommandEvent event(wxEVT_TEXT, id);
        event.SetString(text);
        Send(box, event);
    }
    // SetValue on a check box is silent too. The event's integer is what IsChecked() reads, so it
    // has to match the box.
    void Check(int id, bool on)
    {
        auto *box = Find<wxCheckBox>(id);
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(on ? 1 : 0);
        Send(box, event);
    }
    // A text that is not among the entries fails here. The assertion leaves only this helper, so
    // the test body goes on after it.
    void Choose(int id, const wxString &text)
    {
        auto *choice = Find<wxChoice>(id);
        ASSERT_TRUE(choice->SetStringSelection(text)) << text;
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetInt(choice->GetSelection());
        event.SetString(text);
        Send(choice, event);
    }
    // This event carries the chosen text but no row number, unlike the one in Choose.
    void Combo(int id, const wxString &text)
    {
        auto *combo = Find<wxComboBox>(id);
        combo->SetSelection(combo->FindString(text));
        wxCommandEvent event(wxEVT_COMBOBOX, id);
        event.SetString(text);
        Send(combo, event);
    }
    // The row chosen in a list decides which entry the controls beside it edit, so tests select
    // first and edit afterwards. For example, row 3 of the axis list makes the axis controls work
    // on line2d_parameter_info[2].
    void Select(int id, int row)
    {
        auto *list = Find<wxListBox>(id);
        list->SetSelection(row);
        wxCommandEvent event(wxEVT_LISTBOX, id);
        event.SetInt(row);
        Send(list, event);
    }
    // Any window with the id will do, so the same helper presses the dialog's own buttons and the
    // standard wxID_OK and wxID_CANCEL.
    void Click(int id)
    {
        wxWindow *button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        Send(button, event);
    }
    // Setting one radio button clears the others of its group without an event, so only the newly
    // chosen button reports.
    void Radio(int id)
    {
        auto *radio = Find<wxRadioButton>(id);
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetInt(1);
        Send(radio, event);
    }
    // ChangeSelection turns the page without events, where SetSelection would send its own. The
    // page-changed event is then sent by hand, so the dialog handles each call once.
    void ShowPage(size_t page)
    {
        dialog->GetNotebook()->ChangeSelection(page);
        wxBookCtrlEvent event(wxEVT_NOTEBOOK_PAGE_CHANGED, Dialog::kNotebookId,
                              static_cast<int>(page));
        event.SetEventObject(dialog->GetNotebook());
        dialog->GetNotebook()->GetEventHandler()->ProcessEvent(event);
    }
    // Returns a copy of the settings as they are now. A value kept from an earlier call does not
    // follow later edits, so tests call this again after every action.
    GraphInfo Info() const { return dialog->GetGraph().GetInfo(); }
    // A graph that differs from the defaults in settings of every page.
    static Graph Customised()
    {
        // Each call builds an equal graph from scratch, so a test can compare with a fresh
        // Customised() instead of keeping the one it handed to the dialog.
        Graph graph;
        GraphInfo &info = graph.GetInfo();
        for (int i = 0; i < GraphInfo::kParameterCount; ++i) {
            info.parameter_info[i].uniqueId = wxString::Format(wxS("SAE.P%d"), i);
            // Even slots get unit system 0 and odd slots 1, so neighbouring slots differ and a
            // mix-up between them shows.
            info.parameter_info[i].unitSystem = i % 2;
            info.line2d_parameter_info[i].line_color = wxColour(10 * i, 20, 30);
            // The maximum carries the slot number, 1000 for the first and 1002 for the third, so a
            // check can tell whose axis it is looking at.
            info.line2d_parameter_info[i].y_axis_info.range_maximum = 1000 + i;
        }
        info.zoom_factor = 2.5;
        info.vertical_grid_lines.count = 7;
        info.text_areas[3].format = wxS("%.2f rpm");
        info.x_axis_info.large_tick_count = 12;
        return graph;
    }

    // Both windows are created in SetUp and given back through Destroy() in TearDown. They are not
    // deleted directly, because wxWidgets may still hold events for them.
    wxFrame *parent = nullptr;
    Dialog *dialog = nullptr;
};

} // namespace

TEST_F(GraphSettingsDialogTest, OpensOnFirstEntriesWithEveryControlAndOnePreviewBox)
{
    EXPECT_EQ(Find<wxListBox>(Dialog::kParameterListId)->GetStringSelection(), wxS("Parameter 1"));
    EXPECT_EQ(Find<wxListBox>(Dialog::kGridListId)->GetStringSelection(), wxS("Horizontal"));
    EXPECT_EQ(Find<wxListBox>(Dialog::kTextListId)->GetStringSelection(),
              wxS("X-Axis Tick Labels"));
    // Rows count from 0, so row 32 is the last of the 33 text areas.
    EXPECT_EQ(Find<wxListBox>(Dialog::kTextListId)->GetCount(), 33u);
    EXPECT_EQ(Find<wxListBox>(Dialog::kTextListId)->GetString(32), wxS("Value PID8"));
    EXPECT_EQ(Find<wxListBox>(Dialog::kAxisListId)->GetStringSelection(), wxS("X-Axis"));
    // Row 0 is the X axis and rows 1 to 8 are the Y axes of the eight parameters. A Y-axis row is
    // therefore one higher than the index of its line.
    EXPECT_EQ(Find<wxListBox>(Dialog::kAxisListId)->GetString(8), wxS("Y-Axis PID8"));
    // The control ids form one unbroken run apart from the single number left out below. An id
    // added between the two ends needs a control in the dialog, or this loop fails.
    for (int id = Dialog::kNotebookId; id <= Dialog::kIncrementId; ++id) {
        if (id != 20081) {
            EXPECT_NE(dialog->FindWindow(id), nullptr) << id;
        }
    }
    EXPECT_EQ(dialog->GetNotebook()->GetPageCount(), 5u);
    EXPECT_EQ(dialog->GetNotebook()->GetPageText(3), wxS("Text Areas"));
    DashBoard *preview = dialog->GetPreview();
    ASSERT_EQ(preview->GetBoxCount(), 1);
    EXPECT_TRUE(preview->IsPreviewMode());
    EXPECT_EQ(preview->GetBox(0)->GetRect(), wxRect(0, 0, 300, 225));
    EXPECT_NE(dynamic_cast<Graph *>(preview->GetBox(0)->GetItem()), nullptr);
    // The default copy is shown: a zoom factor of 1 is 100 steps.
    EXPECT_EQ(Find<wxSpinCtrl>(Dialog::kZoomId)->GetValue(), 100);
}

TEST_F(GraphSettingsDialogTest, EnlargingTheDialogEnlargesThePreviewNotTheNotebook)
{
    // The sizes are only meaningful once the dialog has been shown and laid out, so both steps
    // come before the first measurement.
    dialog->Show();
    ProcessDashboardEvents();
    const wxSize notebook = dialog->GetNotebook()->GetSize();
    const wxSize preview = dialog->GetPreview()->GetClientSize();
    EXPECT_GE(preview.x, 300);
    EXPECT_GE(preview.y, 225) << "the whole preview box shows";
    dialog->SetSize(dialog->GetSize() + wxSize(200, 150));
    dialog->Layout();
    ProcessDashboardEvents();
    // The notebook keeps its height and only widens, so the extra 150 pixels of height are left
    // for the preview.
    EXPECT_EQ(dialog->GetNotebook()->GetSize().y, notebook.y);
    EXPECT_GT(dialog->GetNotebook()->GetSize().x, notebook.x);
    EXPECT_GT(dialog->GetPreview()->GetClientSize().y, preview.y);
    // The panel around it grew, but the box inside the preview keeps its fixed size of 300 by 225.
    EXPECT_EQ(dialog->GetPreview()->GetBox(0)->GetRect(), wxRect(0, 0, 300, 225));
    wxWindow *ok = dialog->FindWindow(wxID_OK);
    wxWindow *cancel = dialog->FindWindow(wxID_CANCEL);
    // The order of OK and Cancel differs between platforms, so the test takes whichever button
    // lies further right and allows 40 pixels of margin to the edge.
    EXPECT_GT(std::max(ok->GetRect().GetRight(), cancel->GetRect().GetRight()),
              dialog->GetClientSize().x - 40) << "OK and Cancel stay at the right end";
    dialog->Hide();
}

TEST_F(GraphSettingsDialogTest, EveryPageShowsItsTextsWholeAndEveryParameterSlot)
{
    Graph graph = Customised();
    // A text area with a font far larger than the sample box's first size.
    graph.GetInfo().text_areas[0].font.fontSize = 28;
    dialog->SetGraph(graph);
    dialog->Show();
    ProcessDashboardEvents();
    // Every page is brought to the front and laid out before it is measured. Comparing with an
    // empty vector, rather than asking whether the result is empty, makes a failure print the
    // texts that are cut.
    for (size_t page = 0; page < dialog->GetNotebook()->GetPageCount(); ++page) {
        ShowPage(page);
        ProcessDashboardEvents();
        EXPECT_EQ(sizing::CutTexts(dialog->GetNotebook()->GetPage(page)), std::vector<std::string>{})
            << dialog->GetNotebook()->GetPageText(page);
    }
    ShowPage(3);
    // Text area 0 is the one given the 28 point font above, so the sample box has to grow for it.
    Select(Dialog::kTextListId, 0);
    ProcessDashboardEvents();
    auto *sample = Find<wxTextCtrl>(Dialog::kSampleId);
    EXPECT_GE(sample->GetSize().x, sizing::TextFieldNeed(sample).x) << "the whole sample shows";
    EXPECT_GE(sample->GetSize().y, sizing::TextFieldNeed(sample).y);
    // The eighth slot shows without scrolling the list.
    ShowPage(0);
    ProcessDashboardEvents();
    auto *list = Find<wxListBox>(Dialog::kParameterListId);
    EXPECT_EQ(list->HitTest(wxPoint(5, 3)), 0);
    // The point lies 3 pixels above the lower edge. Hitting row 7 or empty room there, with row 0
    // at the top, means all eight rows fit. Any smaller row number would mean that the list ends
    // early and has to be scrolled.
    const int bottom = list->HitTest(wxPoint(5, list->GetClientSize().y - 3));
    EXPECT_TRUE(bottom == wxNOT_FOUND || bottom == 7) << bottom;
    dialog->Hide();
}

// A parameter's name in the slot list shows whole, however long, beside the list's own padding.
TEST_F(GraphSettingsDialogTest, TheParameterListIsAsWideAsItsNames)
{
    Graph graph = Customised();
    const wxString longName = wxS("SAE.ENGINE_COOLANT_TEMPERATURE_SENSOR_2");
    // No parameter with this id is set up in this test, so the list shows the id itself, and that
    // makes the long name.
    graph.GetInfo().parameter_info[2].uniqueId = longName;
    dialog->SetGraph(graph);
    dialog->Show();
    ShowPage(0);
    ProcessDashboardEvents();
    auto *list = Find<wxListBox>(Dialog::kParameterListId);
    ASSERT_EQ(list->GetString(2), longName);
    // The 16 pixels on top of the bare text width stand for the list's own padding.
    EXPECT_GE(list->GetClientSize().x, list->GetTextExtent(longName).x + 16) << "the name is not cut";
    EXPECT_EQ(sizing::CutTexts(dialog->GetNotebook()->GetPage(0)), std::vector<std::string>{});
    dialog->Hide();
}

// The slot list starts at the top of its box, level with the first line of the settings beside
// it: a user reads the box from its top, not from a list floating in the middle of empty room.
TEST_F(GraphSettingsDialogTest, TheParameterListStartsLevelWithTheSettingsBesideIt)
{
    dialog->SetGraph(Customised());
    dialog->Show();
    ShowPage(0);
    ProcessDashboardEvents();
    auto *list = Find<wxListBox>(Dialog::kParameterListId);
    auto *active = Find<wxCheckBox>(Dialog::kLineActiveId);
    // GetPosition() is relative to the parent, so the two heights can only be compared while both
    // controls share one.
    ASSERT_EQ(list->GetParent(), active->GetParent());
    EXPECT_LE(std::abs(list->GetPosition().y - active->GetPosition().y), 10)
        << "list at " << list->GetPosition().y << ", first setting at " << active->GetPosition().y;
    dialog->Hide();
}

TEST_F(GraphSettingsDialogTest, ShowingEveryPageAndEntryNeverChangesTheCopy)
{
    // Values no control can show, as files may hold them.
    Graph odd = Customised();
    // The values below are out of range, fractional or without a matching entry. A dialog that
    // wrote its controls back while showing them would round or limit these values and so give
    // itself away.
    GraphInfo &info = odd.GetInfo();
    info.zoom_factor = 50;
    info.graph_area_outline_width = 500;
    info.line2d_parameter_info[0].line_width = -3;
    info.line2d_parameter_info[0].marker_type = 9;
    info.line2d_parameter_info[0].line_style = 107;
    info.horizontal_grid_lines.count = 1000;
    info.text_areas[0].area.width = 12.75;
    // This lies far beyond what an int can hold, so the value has to be limited before it reaches
    // the spin control, which then shows 360.
    info.text_areas[0].rotationAngle = 1e300;
    info.text_areas[0].minDigits = 40;
    info.text_areas[0].horzJustification = 7;
    info.x_axis_info.range_minimum = 0.1234567;
    info.x_axis_info.direction = 5;
    info.line2d_parameter_info[7].y_axis_info.auto_adjust_increment = -1e300;
    dialog->SetGraph(odd);
    for (size_t page = 0; page < dialog->GetNotebook()->GetPageCount(); ++page)
        ShowPage(page);
    ShowPage(0);
    const struct
    {
        int list;
        int rows;
    } lists[] = {{Dialog::kParameterListId, 8},
                 {Dialog::kGridListId, 2},
                 {Dialog::kTextListId, 33},
                 {Dialog::kAxisListId, 9}};
    // Walking every row loads each entry into the controls once. The last step goes back to row 0,
    // because the checks at the end read controls that must show the first entry.
    for (const auto &list : lists) {
        for (int row = 0; row < list.rows; ++row)
            Select(list.list, row);
        Select(list.list, 0);
    }
    EXPECT_TRUE(Info().SameSettings(odd.GetInfo()));
    // The whole comparison above is backed by single values with their exact numbers, so the test
    // does not rest on SameSettings alone.
    EXPECT_DOUBLE_EQ(Info().zoom_factor, 50);
    EXPECT_EQ(Info().line2d_parameter_info[0].line_style, 107);
    EXPECT_DOUBLE_EQ(Info().text_areas[0].area.width, 12.75);
    // The stored factor of 50 would be 5000 steps. The control shows its limit of 1000 while the
    // copy keeps 50, and in the same way a width of 12.75 is shown as 12.
    EXPECT_EQ(Find<wxSpinCtrl>(Dialog::kZoomId)->GetValue(), 1000);
    EXPECT_EQ(Find<wxSpinCtrl>(Dialog::kTextWidthId)->GetValue(), 12);
    EXPECT_EQ(Find<wxSpinCtrl>(Dialog::kRotationId)->GetValue(), 360);
}

TEST_F(GraphSettingsDialogTest, SpinsStoreByArrowsAndByTyping)
{
    dialog->SetGraph(Customised());
    // The four lists are set to different rows on purpose: the third line's Y axis, the fifth
    // parameter, the vertical grid and the sixth text area. A handler that used the row of the
    // wrong list would store into another entry.
    Select(Dialog::kAxisListId, 3);
    Select(Dialog::kParameterListId, 4);
    Select(Dialog::kGridListId, 1);
    Select(Dialog::kTextListId, 5);
    struct Case
    {
        int id;
        wxString typed; // empty: spun to value
        int value;
        std::function<double(const GraphInfo &)> stored;
        double expected;
    };
    // The order of the zoom rows matters. The graph starts at 2.5, so spinning to 29 first moves
    // it to 0.29, and typing 250 is then a real change back to 2.5. Typed values outside the range
    // are limited, so 99 digits become 10, and a text without a number is stored as 0.
    const std::vector<Case> cases = {
        {Dialog::kZoomId, wxString(), 29, [](const GraphInfo &i) { return i.zoom_factor; }, 0.29},
        {Dialog::kZoomId, wxS("250"), 0, [](const GraphInfo &i) { return i.zoom_factor; }, 2.5},
        {Dialog::kLineWidthId, wxS("7"), 0,
         [](const GraphInfo &i) { return i.line2d_parameter_info[4].line_width; }, 7},
        {Dialog::kMarkerSizeId, wxString(), 12,
         [](const GraphInfo &i) { return i.line2d_parameter_info[4].marker_size; }, 12},
        {Dialog::kGridCountId, wxString(), 9,
         [](const GraphInfo &i) { return i.vertical_grid_lines.count; }, 9},
        {Dialog::kAreaWidthId, wxS("80"), 0,
         [](const GraphInfo &i) { return i.graph_area_percent_rect.width; }, 80},
        {Dialog::kRotationId, wxS("270"), 0,
         [](const GraphInfo &i) { return i.text_areas[5].rotationAngle; }, 270},
        {Dialog::kTextHeightId, wxString(), 33,
         [](const GraphInfo &i) { return i.text_areas[5].area.height; }, 33},
        {Dialog::kMinDigitsId, wxS("99"), 0,
         [](const GraphInfo &i) { return i.text_areas[5].minDigits; }, 10},
        {Dialog::kPositionId, wxString(), 44,
         [](const GraphInfo &i) { return i.line2d_parameter_info[2].y_axis_info.position; }, 44},
        {Dialog::kLabelDistanceId, wxS("abc"), 0,
         [](const GraphInfo &i) {
             return i.line2d_parameter_info[2].y_axis_info.tick_label_distance_from_edge;
         },
         0},
    };
    for (const Case &c : cases) {
        if (c.typed.empty())
            Spin(c.id, c.value);
        else
            TypeSpin(c.id, c.typed);
        // The value is read from a fresh copy after each row, so a failure names the control and
        // the text that caused it.
        EXPECT_DOUBLE_EQ(c.stored(Info()), c.expected) << c.id << " " << c.typed;
    }
    // The preview follows every change.
    auto *preview = dynamic_cast<Graph *>(dialog->GetPreview()->GetBox(0)->GetItem());
    ASSERT_NE(preview, nullptr);
    // The preview holds a graph of its own, so it is compared with the working copy as a whole
    // after all the edits.
    EXPECT_TRUE(preview->GetInfo().SameSettings(Info()));
    // The zoom spin keeps showing what was typed.
    EXPECT_EQ(Find<wxSpinCtrl>(Dialog::kZoomId)->GetValue(), 250);
    // Nothing else moved.
    EXPECT_EQ(Info().parameter_info[4].uniqueId, wxS("SAE.P4"));
    // The third line's axis was edited twice above, yet its maximum is still the 1000 + 2 it
    // started with.
    EXPECT_EQ(Info().line2d_parameter_info[2].y_axis_info.range_maximum, 1002);
}

TEST_F(GraphSettingsDialogTest, PenStylesMarkersJustificationAndUnitsMapBothWays)
{
    Graph graph;
    // No entry of the choice stands for 106, so the control falls back to the first text, "Solid".
    // The grid's 113 does have an entry and shows under its own name.
    graph.GetInfo().line2d_parameter_info[0].line_style = 106;
    graph.GetInfo().horizontal_grid_lines.style = 113;
    graph.GetInfo().parameter_info[0].unitSystem = 1;
    graph.GetInfo().parameter_info[1].unitSystem = 2;
    // Two different stored numbers, 2 here and 0 for the vertical setting below, are both shown as
    // "Center".
    graph.GetInfo().text_areas[0].horzJustification = 2;
    graph.GetInfo().text_areas[0].vertJustification = 0;
    graph.GetInfo().line2d_parameter_info[0].marker_type = 3;
    dialog->SetGraph(graph);
    EXPECT_EQ(Find<wxChoice>(Dialog::kLineStyleId)->GetStringSelection(), wxS("Solid"));
    EXPECT_EQ(Find<wxChoice>(Dialog::kGridStyleId)->GetStringSelection(),
              wxS("Forward Diagonal Hatch"));
    EXPECT_EQ(Find<wxChoice>(Dialog::kMarkerTypeId)->GetStringSelection(), wxS("Circle"));
    EXPECT_EQ(Find<wxComboBox>(Dialog::kHJustifyId)->GetValue(), wxS("Center"));
    EXPECT_EQ(Find<wxComboBox>(Dialog::kVJustifyId)->GetValue(), wxS("Center"));
    EXPECT_TRUE(Find<wxRadioButton>(Dialog::kEnglishId)->GetValue());
    // Showing never stores: the odd pen style stays until the user chooses.
    EXPECT_EQ(Info().line2d_parameter_info[0].line_style, 106);

    struct Pen
    {
        const wchar_t *text;
        int32_t style;
    };
    // Line and grid use the same texts and numbers, so each pair is tried on both. The numbers do
    // not follow the order of a simple counter, which is why they are written out here.
    for (const Pen &p : {Pen{L"Solid", 100}, Pen{L"Cross Hatch", 114}, Pen{L"Dotted", 101},
                         Pen{L"Vertical Hatch", 116}}) {
        Choose(Dialog::kLineStyleId, p.text);
        EXPECT_EQ(Info().line2d_parameter_info[0].line_style, p.style) << p.style;
        Choose(Dialog::kGridStyleId, p.text);
        EXPECT_EQ(Info().horizontal_grid_lines.style, p.style) << p.style;
    }
    Choose(Dialog::kMarkerTypeId, wxS("Vertical Line"));
    EXPECT_EQ(Info().line2d_parameter_info[0].marker_type, 5);
    Combo(Dialog::kHJustifyId, wxS("Center"));
    // Choosing "Center" stores 4, although the 2 the graph came with was shown under the same
    // word. Only an actual choice replaces the older number.
    EXPECT_EQ(Info().text_areas[0].horzJustification, 4);
    Combo(Dialog::kHJustifyId, wxS("Right"));
    EXPECT_EQ(Info().text_areas[0].horzJustification, 1);
    Combo(Dialog::kVJustifyId, wxS("Bottom"));
    EXPECT_EQ(Info().text_areas[0].vertJustification, 3);

    // Unit systems: 2 shows Metric, clicking Metric stores 0 and English 1.
    Select(Dialog::kParameterListId, 1);
    EXPECT_TRUE(Find<wxRadioButton>(Dialog::kMetricId)->GetValue());
    // The 2 is still there after being shown as Metric. English is clicked first, so that the
    // later click on Metric has to bring the value from 1 to 0.
    EXPECT_EQ(Info().parameter_info[1].unitSystem, 2);
    Radio(Dialog::kEnglishId);
    EXPECT_EQ(Info().parameter_info[1].unitSystem, 1);
    Radio(Dialog::kMetricId);
    EXPECT_EQ(Info().parameter_info[1].unitSystem, 0);
}

TEST_F(GraphSettingsDialogTest, TypingAPidStoresEveryTextAndActivatesTheLine)
{
    Graph graph;
    graph.GetInfo().parameter_info[2].uniqueId = wxS("SAE.VSS");
    dialog->SetGraph(graph);
    Select(Dialog::kParameterListId, 2);
    // Showing the slot put its id into the box without storing or activating anything.
    EXPECT_EQ(Find<wxTextCtrl>(Dialog::kPidTextId)->GetValue(), wxS("SAE.VSS"));
    // An id alone does not make a line active, as a new graph's lines start inactive and showing
    // the slot leaves that alone.
    EXPECT_FALSE(Info().line2d_parameter_info[2].active);
    Type(Dialog::kPidTextId, wxS("SAE.RPM"));
    EXPECT_EQ(Info().parameter_info[2].uniqueId, wxS("SAE.RPM"));
    EXPECT_TRUE(Info().line2d_parameter_info[2].active);
    // Emptying the text clears the id but leaves the line active. Only the check box switches the
    // line off again.
    Type(Dialog::kPidTextId, wxString());
    EXPECT_EQ(Info().parameter_info[2].uniqueId, wxString());
    EXPECT_TRUE(Info().line2d_parameter_info[2].active);
    Check(Dialog::kLineActiveId, false);
    EXPECT_FALSE(Info().line2d_parameter_info[2].active);
    EXPECT_EQ(Info().parameter_info[0].uniqueId, wxString());
}

TEST_F(GraphSettingsDialogTest, RangeTextsReadLeadingNumbersAndKeepWhatIsNoNumber)
{
    Graph graph;
    GraphAxis &axis = graph.GetInfo().line2d_parameter_info[2].y_axis_info;
    // This has more digits than the text box shows. It appears as 0.123457, and the checks below
    // make sure that the shorter text is not written back over the stored number.
    axis.range_minimum = 0.1234567;
    axis.range_maximum = 50;
    axis.current_range_valid = true;
    dialog->SetGraph(graph);
    // "X-Axis" has no range; "Y-Axis PID3" edits the third line's axis.
    EXPECT_FALSE(Find<wxTextCtrl>(Dialog::kRangeMinimumId)->IsEnabled());
    EXPECT_FALSE(Find<wxCheckBox>(Dialog::kAutoAdjustId)->IsEnabled());
    // Row 3 is "Y-Axis PID3", so the edits from here on go to the axis with index 2, the one
    // prepared above.
    Select(Dialog::kAxisListId, 3);
    EXPECT_TRUE(Find<wxTextCtrl>(Dialog::kRangeMinimumId)->IsEnabled());
    EXPECT_TRUE(Find<wxTextCtrl>(Dialog::kIncrementId)->IsEnabled());
    // Showing the axis keeps the stored value and its running range.
    EXPECT_EQ(Find<wxTextCtrl>(Dialog::kRangeMinimumId)->GetValue(), wxS("0.123457"));
    EXPECT_DOUBLE_EQ(Info().line2d_parameter_info[2].y_axis_info.range_minimum, 0.1234567);
    EXPECT_TRUE(Info().line2d_parameter_info[2].y_axis_info.current_range_valid);

    struct Case
    {
        const wchar_t *typed;
        double expected;
        // True when the typed text changes the stored maximum. The axis then has to drop its
        // running range, which shows as current_range_valid turning false.
        bool restarts;
    };
    // Each row starts from a maximum of 12, except the first, which starts from 50. "abc", an
    // empty text and the overflowing "1e999" keep the 12, and typing an equal "12" is no change
    // either. "1e" has no exponent digits and reads as 1, while leading spaces before 7 are
    // skipped.
    const Case cases[] = {
        {L"12abc", 12, true}, {L"abc", 12, false},   {L"", 12, false},
        {L"1e999", 12, false}, {L"12", 12, false},   {L"1e", 1, true},
        {L"1e5", 100000, true}, {L"-2.5", -2.5, true}, {L"  7", 7, true},
    };
    for (const Case &c : cases) {
        Graph before = dialog->GetGraph();
        // The previous round may have cleared the flag, so it is set again on a copy of the graph
        // and handed back. Without this, a row that should leave the flag alone could not be told
        // from one that clears it.
        before.GetInfo().line2d_parameter_info[2].y_axis_info.current_range_valid = true;
        dialog->SetGraph(before);
        Type(Dialog::kRangeMaximumId, c.typed);
        const GraphAxis now = Info().line2d_parameter_info[2].y_axis_info;
        const std::string typed = wxString(c.typed).utf8_string();
        EXPECT_DOUBLE_EQ(now.range_maximum, c.expected) << typed;
        EXPECT_EQ(now.current_range_valid, !c.restarts) << typed;
        // Puts the maximum back to 12, which the next row relies on as the value to keep.
        Type(Dialog::kRangeMaximumId, wxS("12"));
    }
    // The text being typed keeps its form while its value is stored.
    Type(Dialog::kIncrementId, wxS("2.50"));
    EXPECT_DOUBLE_EQ(Info().line2d_parameter_info[2].y_axis_info.auto_adjust_increment, 2.5);
    EXPECT_EQ(Find<wxTextCtrl>(Dialog::kIncrementId)->GetValue(), wxS("2.50"));
    Check(Dialog::kAutoAdjustId, true);
    EXPECT_TRUE(Info().line2d_parameter_info[2].y_axis_info.auto_adjust_range);
    Choose(Dialog::kDirectionId, wxS("Right to Left (X-Axis) or Bottom to Top (Y-Axis)"));
    Choose(Dialog::kOrderId, wxS("Labels Before Tickmarks"));
    EXPECT_EQ(Info().line2d_parameter_info[2].y_axis_info.direction, 1);
    EXPECT_EQ(Info().line2d_parameter_info[2].y_axis_info.order, 1);
    // The axis controls serve all nine axes, so this checks that the X axis did not take the
    // direction meant for the third line.
    EXPECT_EQ(Info().x_axis_info.direction, 0);
}

TEST_F(GraphSettingsDialogTest, FormatStringStoresOnlyAChangedText)
{
    Graph graph;
    graph.GetInfo().text_areas[10].format = wxS("%.1f");
    // The flag serves as a marker here. It survives as long as nothing is stored into the text
    // area and is cleared once a different format goes in.
    graph.GetInfo().text_areas[10].cacheValid = true;
    dialog->SetGraph(graph);
    Select(Dialog::kTextListId, 10);
    EXPECT_EQ(Find<wxTextCtrl>(Dialog::kFormatId)->GetValue(), wxS("%.1f"));
    Type(Dialog::kFormatId, wxS("%.1f"));
    EXPECT_TRUE(Info().text_areas[10].cacheValid) << "an equal text changes nothing";
    // The dialog takes the format as typed and does not refuse a second placeholder.
    Type(Dialog::kFormatId, wxS("%d %d"));
    EXPECT_EQ(Info().text_areas[10].format, wxS("%d %d"));
    EXPECT_FALSE(Info().text_areas[10].cacheValid);
    Check(Dialog::kTextVisibleId, true);
    Check(Dialog::kAutoSizeId, true);
    Check(Dialog::kTransparentId, false);
    EXPECT_TRUE(Info().text_areas[10].active);
    EXPECT_TRUE(Info().text_areas[10].autoSizeFont);
    EXPECT_FALSE(Info().text_areas[10].transparentBackground);
}

TEST_F(GraphSettingsDialogTest, TextAreaHighlightsLiveOnlyOnTheirPageAndNeverLeaveWithOk)
{
    Select(Dialog::kTextListId, 4);
    ShowPage(3);
    GraphInfo info = Info();
    // Opening the page marks the row that was selected before, and every other text area has to
    // stay unmarked.
    for (int i = 0; i < GraphInfo::kTextAreaCount; ++i)
        EXPECT_EQ(info.text_areas[i].highlight, i == 4) << i;
    Check(Dialog::kHighlightAllId, true);
    EXPECT_TRUE(Info().highlight_all_text_areas);
    auto *preview = dynamic_cast<Graph *>(dialog->GetPreview()->GetBox(0)->GetItem());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->GetInfo().highlight_all_text_areas);
    // Leaving the page clears both kinds of highlight, in the working copy as well as in the
    // preview, and takes the tick out of the box.
    ShowPage(0);
    EXPECT_FALSE(Info().highlight_all_text_areas);
    EXPECT_FALSE(Find<wxCheckBox>(Dialog::kHighlightAllId)->GetValue());
    EXPECT_FALSE(Info().text_areas[4].highlight);
    EXPECT_FALSE(preview->GetInfo().text_areas[4].highlight);
    ShowPage(3);
    // Coming back marks the selected row again, since the selection itself outlived the change of
    // page. The box for all areas is ticked afresh below, so that OK has both kinds to remove.
    EXPECT_TRUE(Info().text_areas[4].highlight);
    Check(Dialog::kHighlightAllId, true);
    // OK hands back no highlight (the standard OK of a dialog that is not shown ends nothing).
    Click(wxID_OK);
    info = Info();
    EXPECT_FALSE(info.highlight_all_text_areas);
    for (const DashboardTextArea &area : info.text_areas)
        EXPECT_FALSE(area.highlight);
}

TEST_F(GraphSettingsDialogTest, ColourAndFontPickersStoreOnlyWhatIsConfirmed)
{
    const wxColour chosen(12, 34, 56);
    // Both answering functions read this by reference, so the test switches between OK and Cancel
    // without installing them again.
    bool confirm = true;
    Answer answer([&](wxDialog *shown) {
        if (auto *font = dynamic_cast<wxFontDialog *>(shown)) {
            font->GetFontData().SetChosenFont(wxFont(wxFontInfo(17).Bold().Italic().Underlined()));
            // A colour that differs from the chosen one, so that the check at the end can tell
            // whether the font dialog's colour slipped in.
            font->GetFontData().SetColour(*wxRED);
        }
        return confirm ? wxID_OK : wxID_CANCEL;
    });
    int colourDialogs = 0;
    // Colour dialogs go through their own runner and not through the hook above. The colour is
    // handed back by reference and counts only together with wxID_OK.
    SetColorDialogRunner([&](wxColourDialog &shown, wxColour &colour) {
        ++colourDialogs;
        EXPECT_TRUE(shown.GetColourData().GetChooseFull());
        if (!confirm)
            return static_cast<int>(wxID_CANCEL);
        colour = chosen;
        return static_cast<int>(wxID_OK);
    });
    struct Case
    {
        int button;
        std::function<wxColour(const GraphInfo &)> stored;
    };
    const Case cases[] = {
        {Dialog::kLinePickId,
         [](const GraphInfo &i) { return i.line2d_parameter_info[0].line_color; }},
        {Dialog::kMarkerPickId,
         [](const GraphInfo &i) { return i.line2d_parameter_info[0].marker_color; }},
        {Dialog::kBackgroundPickId, [](const GraphInfo &i) { return i.graph_background_color; }},
        {Dialog::kAreaPickId, [](const GraphInfo &i) { return i.graph_area_color; }},
        {Dialog::kOutlinePickId, [](const GraphInfo &i) { return i.graph_area_outline_color; }},
        {Dialog::kGridPickId, [](const GraphInfo &i) { return i.horizontal_grid_lines.color; }},
        {Dialog::kTickPickId, [](const GraphInfo &i) { return i.x_axis_info.large_tick_color; }},
        {Dialog::kTextColorId, [](const GraphInfo &i) { return i.text_areas[0].font.fontColor; }},
    };
    for (const Case &c : cases) {
        // Cancel comes before OK. The other way round, the stored colour would already equal the
        // chosen one, and a Cancel that stored it would go unnoticed.
        confirm = false;
        const wxColour before = c.stored(Info());
        Click(c.button);
        EXPECT_EQ(c.stored(Info()), before) << c.button;
        confirm = true;
        Click(c.button);
        EXPECT_EQ(c.stored(Info()), chosen) << c.button;
    }
    // The swatch beside the button has to follow the stored colour, shown here for the tick
    // colour.
    EXPECT_EQ(Find<wxTextCtrl>(Dialog::kTickSwatchId)->GetBackgroundColour(), chosen);

    // A confirmed text-area background is no longer transparent; a cancelled one changes nothing.
    ASSERT_TRUE(Info().text_areas[0].transparentBackground);
    confirm = false;
    Click(Dialog::kTextBackgroundId);
    EXPECT_TRUE(Info().text_areas[0].transparentBackground);
    confirm = true;
    Click(Dialog::kTextBackgroundId);
    // Confirming a background colour also switches transparency off, in the copy and in the check
    // box, as the colour could not be seen otherwise.
    EXPECT_FALSE(Info().text_areas[0].transparentBackground);
    EXPECT_FALSE(Find<wxCheckBox>(Dialog::kTransparentId)->GetValue());
    EXPECT_EQ(Info().text_areas[0].backgroundColor, chosen);

    // The font dialog's colour is not kept.
    Click(Dialog::kFontId);
    const DashboardFont font = Info().text_areas[0].font;
    EXPECT_EQ(font.fontSize, 17);
    // Bold arrives as weight 92 and italic as style 93.
    EXPECT_EQ(font.fontWeight, 92);
    EXPECT_EQ(font.fontStyle, 93);
    EXPECT_TRUE(font.isUnderline);
    // The colour set earlier through the text colour button is still in place, not the red from
    // the font dialog.
    EXPECT_EQ(font.fontColor, chosen);
    EXPECT_EQ(Find<wxTextCtrl>(Dialog::kSampleId)->GetForegroundColour(), chosen);
    // Eight buttons with one Cancel and one OK each make 16, and the two clicks on the text
    // background make 18. The font dialog does not count.
    EXPECT_EQ(colourDialogs, 18);
}

TEST_F(GraphSettingsDialogTest, SelectPidStoresTheChosenParameterOnlyAfterOk)
{
    InstalledPidSelection installed;
    // Two known parameters are enough: one to pick and one that must not be picked by mistake.
    SetPidRows(installed.selection, {{u"SAE.RPM", u"Engine RPM", u"Engine", u"SAE", 110, 1,
                                      u"rpm", u"RPM"},
                                     {u"SAE.VSS", u"Vehicle Speed", u"Engine", u"SAE", 110, 1,
                                      u"mph", u"km/h"}});
    // While this is empty the picker is answered with Cancel. The test changes it between clicks,
    // and the function below reads it by reference.
    wxString pick;
    std::vector<wxString> titles;
    // The parameter each picker started on (empty: no row chosen).
    std::vector<wxString> startedOn;
    Answer answer([&](wxDialog *shown) {
        titles.push_back(shown->GetTitle());
        auto *select = dynamic_cast<SelectParameterDialog *>(shown);
        if (select) {
            // The starting row is noted before anything is picked, and also for a picker that is
            // cancelled. A selection of -1 means that no row was chosen and is kept as an empty
            // text.
            const int row = select->GetParameterList()->GetSelection();
            startedOn.push_back(row >= 0 ? select->GetRowUniqueId(row) : wxString());
        }
        if (!select || pick.empty())
            return static_cast<int>(wxID_CANCEL);
        wxOwnerDrawnComboBox *list = select->GetParameterList();
        for (unsigned row = 0; row < list->GetCount(); ++row)
            if (select->GetRowUniqueId(static_cast<int>(row)) == pick)
                list->SetSelection(static_cast<int>(row));
        // The hook replaces the modal loop, so nobody presses OK. Sending the button event runs
        // the picker's own OK handling on the selected row before the caller asks for the result.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(select->FindWindow(wxID_OK));
        select->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        return static_cast<int>(wxID_OK);
    });
    Select(Dialog::kParameterListId, 5);
    Click(Dialog::kSelectPidId);
    EXPECT_EQ(Info().parameter_info[5].uniqueId, wxString());
    EXPECT_FALSE(Info().line2d_parameter_info[5].active);
    pick = wxS("SAE.VSS");
    Click(Dialog::kSelectPidId);
    EXPECT_EQ(Info().parameter_info[5].uniqueId, wxS("SAE.VSS"));
    EXPECT_TRUE(Info().line2d_parameter_info[5].active);
    EXPECT_EQ(Find<wxTextCtrl>(Dialog::kPidTextId)->GetValue(), wxS("SAE.VSS"));
    // The list names the entry by its parameter; empty entries keep their number.
    EXPECT_EQ(Find<wxListBox>(Dialog::kParameterListId)->GetString(5), wxS("Vehicle Speed"));
    // The numbers in the list count from 1, so the empty slot with index 4 is "Parameter 5".
    EXPECT_EQ(Find<wxListBox>(Dialog::kParameterListId)->GetString(4), wxS("Parameter 5"));
    // Called directly on the text box, SetValue sends wxEVT_TEXT by itself, so the helper is not
    // needed. An id that is not among the installed rows is listed as it stands.
    Find<wxTextCtrl>(Dialog::kPidTextId)->SetValue(wxS("SAE.NOT_KNOWN"));
    EXPECT_EQ(Find<wxListBox>(Dialog::kParameterListId)->GetString(5), wxS("SAE.NOT_KNOWN"));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], wxS("Select Parameter"));

    // Opened again, the picker starts on the line's parameter.
    Find<wxTextCtrl>(Dialog::kPidTextId)->SetValue(wxS("SAE.VSS"));
    pick.clear();
    Click(Dialog::kSelectPidId);
    // The second opening also starts without a row, because the first one was cancelled and stored
    // nothing. Only the third finds an id in the slot.
    EXPECT_EQ(startedOn, (std::vector<wxString>{wxString(), wxString(), wxS("SAE.VSS")}));
}

// Adds a temporary folder and scripted file dialogs to the dialog fixture. File dialogs are
// answered by the runner, while message boxes still need an Answer in the test.
class GraphTemplateTest : public GraphSettingsDialogTest
{
protected:
    // The file dialogs answer with the path (empty: Cancel) and record their titles.
    void Answering(const std::string &path)
    {
        // The path is captured by value, so it stays valid after the call. Each call replaces the
        // previous runner, and one runner answers both loading and saving until then.
        SetFileDialogRunner([this, path](wxFileDialog &shown, wxString &chosen) {
            fileTitles.push_back(shown.GetMessage());
            fileFilters.push_back(shown.GetWildcard());
            fileStyles.push_back(shown.GetWindowStyle());
            if (path.empty())
                return static_cast<int>(wxID_CANCEL);
            chosen = wxString::FromUTF8(path);
            return static_cast<int>(wxID_OK);
        });
    }

    testsupport::TempDir folder;
    std::vector<wxString> fileTitles;
    std::vector<wxString> fileFilters;
    std::vector<long> fileStyles;
};

TEST_F(GraphTemplateTest, SaveAsThenLoadGivesBackEverySettingFromAnEncipheredFile)
{
    Graph custom = Customised();
    dialog->SetGraph(custom);
    // The highlights are switched on before saving, so the file and the loaded graph can be
    // checked to be free of them.
    Select(Dialog::kTextListId, 3);
    ShowPage(3);
    Check(Dialog::kHighlightAllId, true);
    const std::string path = folder.File("mine.vrt");
    Answering(path);
    // Answers an unexpected message box at once, so that a failed save shows up in the recorded
    // messages and does not stop the run.
    Answer none([](wxDialog *) { return static_cast<int>(wxID_OK); });
    Click(Dialog::kSaveAsId);
    EXPECT_TRUE(none.messages.empty());
    ASSERT_EQ(fileTitles.size(), 1u);
    EXPECT_EQ(fileTitles[0], wxS("Save Graph"));
    EXPECT_EQ(fileFilters[0], wxS("Virtual Graph Templates (*.vrt)|*.vrt|All Files (*.*)|*.*||"));
    EXPECT_TRUE(fileStyles[0] & wxFD_OVERWRITE_PROMPT);
    const std::string bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty());
    // A plain template would contain the name of its root element, so its absence shows that the
    // text was not written as it is.
    EXPECT_EQ(bytes.find("virtual_graph_template"), std::string::npos) << "saved enciphered";
    EXPECT_EQ(bytes.find("highlight"), std::string::npos);

    // Into a fresh dialog's default graph: all eight slots come back.
    Graph loaded;
    // The file is first read without the dialog, so a failure here points to the file itself and
    // not to the dialog's handling of it.
    ASSERT_TRUE(LoadGraphTemplateFile(wxString::FromUTF8(path), loaded));
    EXPECT_TRUE(loaded.GetInfo().SameSettings(custom.GetInfo()));
    // Going back to the defaults first means that every setting found afterwards must have come
    // from the file.
    dialog->SetGraph(Graph());
    Click(Dialog::kLoadId);
    EXPECT_EQ(fileTitles.back(), wxS("Load Graph"));
    EXPECT_TRUE(Info().SameSettings(custom.GetInfo()));
    // Comparing the slots one at a time lets a failure name the slot.
    for (int i = 0; i < GraphInfo::kParameterCount; ++i)
        EXPECT_EQ(Info().parameter_info[i], custom.GetInfo().parameter_info[i]) << i;
    EXPECT_FALSE(Info().highlight_all_text_areas);
    EXPECT_EQ(Find<wxSpinCtrl>(Dialog::kZoomId)->GetValue(), 250);
}

TEST_F(GraphTemplateTest, PlainFilesLoadAndBadFilesAreRefusedWithTheMessage)
{
    const std::string plain = folder.File("plain.vrt");
    // The root is written with capitals on purpose, and the file names only the zoom factor and
    // the first slot. The other slots therefore have to come out as the defaults.
    WriteFile(plain, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                     "<Virtual_Graph_TEMPLATE>\n"
                     "  <graph_info><zoom_factor>4.5</zoom_factor>"
                     "<parameter_info_0><dashboard_parameter><unique_id>SAE.MAF</unique_id>"
                     "<unit_system>1</unit_system></dashboard_parameter></parameter_info_0>"
                     "</graph_info>\n</Virtual_Graph_TEMPLATE>\n");
    const std::string bare = folder.File("bare.vrt");
    WriteFile(bare, "<?xml version=\"1.0\"?><virtual_graph_template/>");
    Answer ok([](wxDialog *) { return static_cast<int>(wxID_OK); });

    // A hand-written plain file with a capitalised root.
    dialog->SetGraph(Customised());
    Answering(plain);
    Click(Dialog::kLoadId);
    EXPECT_TRUE(ok.messages.empty());
    EXPECT_DOUBLE_EQ(Info().zoom_factor, 4.5);
    EXPECT_EQ(Info().parameter_info[0].uniqueId, wxS("SAE.MAF"));
    EXPECT_EQ(Info().parameter_info[0].unitSystem, 1);
    EXPECT_EQ(Info().parameter_info[1].uniqueId, wxString()) << "every slot is replaced";

    // A root without "graph_info" gives a new graph's defaults.
    Answering(bare);
    // The dialog still holds the zoom of 4.5 and the id from the plain file, so reaching the
    // defaults shows that the whole graph was replaced.
    Click(Dialog::kLoadId);
    EXPECT_TRUE(ok.messages.empty());
    EXPECT_TRUE(Info().SameSettings(Graph().GetInfo()));

    const std::string gauge = folder.File("gauge.vrt");
    // The root belongs to another kind of template. It is refused even though it holds a
    // "graph_info" element.
    WriteFile(gauge, "<?xml version=\"1.0\"?><virtual_gauge_template><graph_info/>"
                     "</virtual_gauge_template>");
    const std::string noElement = folder.File("noelement.vrt");
    WriteFile(noElement, "<?xml version=\"1.0\"?><!-- nothing -->");
    const std::string truncated = folder.File("truncated.vrt");
    // The text breaks off inside a tag, so it is not well-formed XML.
    WriteFile(truncated, "<?xml version=\"1.0\"?><virtual_graph_template><graph_info><zoom_f");
    const std::string empty = folder.File("empty.vrt");
    WriteFile(empty, "");
    const std::string missing = folder.File("missing.vrt");
    const std::string aFolder = folder.File("");
    // Each round starts from the customised graph and with empty lists, because the hook collects
    // messages for its whole lifetime. A refused file must give exactly one message and leave
    // every setting as it was.
    for (const std::string &bad : {gauge, noElement, truncated, empty, missing, aFolder}) {
        dialog->SetGraph(Customised());
        ok.messages.clear();
        ok.captions.clear();
        Answering(bad);
        Click(Dialog::kLoadId);
        ASSERT_EQ(ok.messages.size(), 1u) << bad;
        EXPECT_EQ(ok.messages[0], wxS("Invalid virtual graph template file!"));
        EXPECT_EQ(ok.captions[0], wxS("Error"));
        EXPECT_TRUE(Info().SameSettings(Customised().GetInfo())) << bad;
    }

    // Cancel in the file dialogs: no message, no change.
    ok.messages.clear();
    // The graph is still the customised one from the last round, and that is what both cancelled
    // dialogs must leave in place.
    Answering(std::string());
    Click(Dialog::kLoadId);
    Click(Dialog::kSaveAsId);
    EXPECT_TRUE(ok.messages.empty());
    EXPECT_TRUE(Info().SameSettings(Customised().GetInfo()));

    // A save that cannot be written says so and leaves the copy.
    Answering(folder.File("no/such/folder/t.vrt"));
    Click(Dialog::kSaveAsId);
    // The list was emptied before the two cancelled dialogs and they added nothing, so the single
    // message comes from this save.
    ASSERT_EQ(ok.messages.size(), 1u);
    EXPECT_EQ(ok.messages[0], wxS("Error saving virtual graph template file!"));
    EXPECT_EQ(ok.captions[0], wxS("Error"));
}

TEST_F(GraphTemplateTest, ResetAsksAndOnYesGivesTheDefaults)
{
    // Captured by reference, so the same hook says No to the first question and Yes to the second.
    int answerCode = wxID_NO;
    Answer answer([&](wxDialog *) { return answerCode; });
    dialog->SetGraph(Customised());
    Click(Dialog::kResetId);
    ASSERT_EQ(answer.messages.size(), 1u);
    EXPECT_EQ(answer.messages[0],
              wxS("Are you sure you want to reset this graph back to the defaults?"));
    EXPECT_EQ(answer.captions[0], wxS("Confirm"));
    // The No must leave everything alone. This is checked before the Yes, since a reset that
    // ignored the answer would otherwise look right.
    EXPECT_TRUE(Info().SameSettings(Customised().GetInfo()));
    answerCode = wxID_YES;
    Click(Dialog::kResetId);
    EXPECT_TRUE(Info().SameSettings(Graph().GetInfo()));
    // The first slot held an id before the reset, so an empty text box shows that the controls
    // were loaded again and not just the copy.
    EXPECT_EQ(Find<wxTextCtrl>(Dialog::kPidTextId)->GetValue(), wxString());
}

TEST_F(GraphSettingsDialogTest, ShownModallyOkEndsWith5100WithoutHighlightsAndCancelWith5101)
{
    Select(Dialog::kTextListId, 2);
    ShowPage(3);
    Check(Dialog::kHighlightAllId, true);
    // ShowModal does not return until the dialog ends, so the click is queued beforehand and runs
    // inside the modal loop. No Answer may be alive in this test, because the hook would end
    // ShowModal before the dialog ran.
    dialog->CallAfter([this] { Click(wxID_OK); });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_FALSE(Info().highlight_all_text_areas);
    EXPECT_FALSE(Info().text_areas[2].highlight);
    // The same dialog object is edited and shown a second time, so ending it once must leave it
    // usable.
    Spin(Dialog::kZoomId, 300);
    dialog->CallAfter([this] { Click(wxID_CANCEL); });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
}
