// The map and table settings dialogs: showing a copy never changes it, typed numbers are stored
// only when the whole text is a number, the parameter lists and column slots edit the working
// copy, templates are saved enciphered and read back equal, hand-written plain templates load
// (roots in any case), foreign and damaged files are refused, and the box takes the copy only
// on OK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "brevik/dashboards/dashboard.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashtablegrid.h"
#include "brevik/dashboards/dashtablewindow.h"
#include "brevik/dashboards/mapsettingsdialog.h"
#include "brevik/dashboards/tablesettingsdialog.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "dashboardtestsupport.h"
#include "dashgridtestsupport.h"
#include "pidinfotestsupport.h"
#include "sizingexpectations.h"
#include "support/tempdir.h"

namespace {

// Binary mode keeps the enciphered bytes as they are on every platform. A file that cannot be
// opened reads as an empty string, so callers that search the text for something absent should
// first check that it isn't empty.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that is closed at the end of the statement, so the file is complete
// before a dialog loads it. An existing file of that name is overwritten.
void WriteAll(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Answers message boxes with the given answer and keeps their texts; a parameter dialog picks
// the row of the given id (none: Cancel); a settings dialog runs the edit, then ends with the
// given answer.
class Answers : public wxModalDialogHook
{
public:
    // Registering makes wxWidgets call Enter before a dialog's modal loop starts. An object of
    // this class therefore has to exist before the click that opens a dialog, or the test would
    // wait for a user.
    Answers() { Register(); }
    ~Answers() override { Unregister(); }

    int messageAnswer = wxID_OK;
    wxString pick;
    // Runs in place of the modal loop, on the real dialog object. While it is empty, a settings
    // dialog is answered with Cancel.
    std::function<void(wxDialog *)> edit;
    int editAnswer = wxID_OK;
    std::vector<std::string> messages;
    // The parameter each picker started on (empty: no row chosen), and whether it stood centred
    // on the dialog that opened it.
    std::vector<wxString> startedOn;
    std::vector<bool> centred;

protected:
    // Any result other than wxID_NONE becomes the result of ShowModal, and the dialog is not run.
    // The two casts come first, so what reaches the edit step is neither a message box nor a
    // picker. An edit may itself open a picker, which re-enters this method and is answered from
    // pick.
    int Enter(wxDialog *dialog) override
    {
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            messages.push_back(box->GetMessage().utf8_string());
            return messageAnswer;
        }
        if (auto *select = dynamic_cast<SelectParameterDialog *>(dialog)) {
            // The starting row is read before Pick changes the selection. With no row chosen
            // GetSelection gives -1, which is recorded as an empty string so that startedOn still
            // gets one entry per picker.
            const int row = select->GetParameterList()->GetSelection();
            startedOn.push_back(row >= 0 ? select->GetRowUniqueId(row) : wxString());
            centred.push_back(IsCentredOnParent(select));
            return Pick(select);
        }
        if (edit) {
            edit(dialog);
            return editAnswer;
        }
        return wxID_CANCEL;
    }
    void Exit(wxDialog *) override {}

private:
    // Compares the centres of the two rectangles and needs a dialog that has a parent. One pixel
    // of difference is allowed because halving a size drops the remainder: a parent at 40 with
    // width 401 has its centre at 240, and a child 300 wide at 91 has its centre at 241.
    static bool IsCentredOnParent(wxDialog *dialog)
    {
        const wxRect parent = dialog->GetParent()->GetScreenRect();
        const wxRect own = dialog->GetScreenRect();
        const wxPoint offset = (parent.GetPosition() + parent.GetSize() / 2) -
                               (own.GetPosition() + own.GetSize() / 2);
        return std::abs(offset.x) <= 1 && std::abs(offset.y) <= 1;
    }
    // Selects the row whose id equals pick and then presses OK. If no row matches, the selection
    // stays where the dialog put it and OK is still pressed, so a test has to install the row it
    // wants to pick.
    int Pick(SelectParameterDialog *select)
    {
        if (pick.empty())
            return wxID_CANCEL;
        wxOwnerDrawnComboBox *list = select->GetParameterList();
        for (unsigned row = 0; row < list->GetCount(); ++row) {
            if (select->GetRowUniqueId(static_cast<int>(row)) == pick)
                list->SetSelection(static_cast<int>(row));
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(select->FindWindow(wxID_OK));
        // The event goes through the button so that handlers of the picker's OK run; returning
        // wxID_OK on its own would skip them.
        select->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        return wxID_OK;
    }
};

// Answers file dialogs with the path while it lives.
class FilePaths
{
public:
    // The path is captured by value, so the runner does not depend on the caller's string. An
    // empty path stands for a user who cancels the file dialog.
    explicit FilePaths(const std::string &path)
    {
        SetFileDialogRunner([path](wxFileDialog &, wxString &chosen) {
            if (path.empty())
                return int(wxID_CANCEL);
            chosen = wxString::FromUTF8(path);
            return int(wxID_OK);
        });
    }
    // Clears the runner instead of restoring an earlier one. Two of these objects must not
    // overlap, which is why the tests put each in a block or loop body of its own.
    ~FilePaths() { SetFileDialogRunner(nullptr); }
};

// Sends the button event by hand and lets it travel up to the dialog. The event is delivered even
// if the button is disabled. The assertion leaves just this helper: a missing button marks the
// test as failed, but the caller carries on.
void Click(wxDialog *dialog, int id)
{
    wxWindow *button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// SetSelection on a wxChoice sends no event, so the selection is made first and the event follows
// with the same index and text. A handler may then read either the control or the event.
void Choose(wxDialog *dialog, int id, int index)
{
    auto *choice = dynamic_cast<wxChoice *>(dialog->FindWindow(id));
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(index);
    event.SetString(choice->GetString(index));
    choice->GetEventHandler()->ProcessEvent(event);
}

// As with the choice, selecting in code is silent. Without the event the dialog would go on
// editing the line that was selected before.
void SelectLine(wxDialog *dialog, int id, int index)
{
    auto *list = dynamic_cast<wxListBox *>(dialog->FindWindow(id));
    ASSERT_NE(list, nullptr) << id;
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, id);
    event.SetEventObject(list);
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
}

// SetValue(true) clears the other buttons of the group but sends nothing, so the event that tells
// the dialog about the press is added here.
void Press(wxDialog *dialog, int id)
{
    auto *radio = dynamic_cast<wxRadioButton *>(dialog->FindWindow(id));
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// Gives null if the id is unknown or is not a text field, and callers use the result unchecked.
// They need no event of their own, since wxTextCtrl::SetValue sends wxEVT_TEXT just as typing
// does.
wxTextCtrl *Text(wxDialog *dialog, int id)
{
    return dynamic_cast<wxTextCtrl *>(dialog->FindWindow(id));
}

// Looks at direct children and gives the first notebook found. A notebook nested in a panel would
// not be found, and the result would be null.
wxNotebook *NotebookOf(wxDialog &dialog)
{
    for (wxWindow *child : dialog.GetChildren())
        if (auto *book = dynamic_cast<wxNotebook *>(child))
            return book;
    return nullptr;
}

// Every page shows its texts whole; the preview shows its whole 300 by 225 box and the box fills
// the preview, whatever room the dialog gives it.
void ExpectWholePagesAndAFilledPreview(wxDialog &dialog, DashBoard *preview)
{
    // The dialog is shown and pending events are processed before anything is measured, because
    // sizes are not settled until layout has run.
    dialog.Show();
    ProcessDashboardEvents();
    wxNotebook *book = NotebookOf(dialog);
    ASSERT_NE(book, nullptr);
    for (size_t page = 0; page < book->GetPageCount(); ++page) {
        // ChangeSelection turns the page without sending page-change events, so handlers for those
        // do not take part in the check.
        book->ChangeSelection(page);
        ProcessDashboardEvents();
        EXPECT_EQ(sizing::CutTexts(book->GetPage(page)), std::vector<std::string>{})
            << book->GetPageText(page);
        const int tab = book->GetTextExtent(book->GetPageText(page)).x;
        EXPECT_GT(book->GetSize().x, tab) << "room for the tab title";
    }
    const wxSize shown = preview->GetClientSize();
    EXPECT_GE(shown.x, 300);
    EXPECT_GE(shown.y, 225);
    // An assertion and not an expectation, because the next line uses the first box without a
    // check.
    ASSERT_EQ(preview->GetBoxCount(), 1);
    EXPECT_EQ(preview->GetBox(0)->GetRect().GetSize(), shown);
    // A second size shows that the box follows the preview. A box that just happened to match at
    // the first size would fail here.
    dialog.SetSize(dialog.GetSize() + wxSize(150, 100));
    dialog.Layout();
    ProcessDashboardEvents();
    EXPECT_EQ(preview->GetBox(0)->GetRect().GetSize(), preview->GetClientSize()) << "enlarged";
    dialog.Hide();
}

// Gives the lines from top to bottom. The id must belong to a list box, as the cast is not
// checked.
wxArrayString Lines(wxDialog *dialog, int id)
{
    return dynamic_cast<wxListBox *>(dialog->FindWindow(id))->GetStrings();
}

class MapDialogTest : public testing::Test
{
protected:
    MapDialogTest()
        : dialog(host.frame, MapSettingsDialog::kId, wxS("Map Settings"), wxDefaultPosition,
                 wxSize(400, 300), wxCAPTION | wxRESIZE_BORDER)
    {
    }
    // The order of these members matters. The dialog is a child of the host's frame, so the frame
    // has to be built first, and the dialog destroyed first, which reverse destruction order
    // ensures.
    ViewHost<DashBoard> host;
    MapSettingsDialog dialog;
    testsupport::TempDir dir;
};

using D = MapSettingsDialog;

// Several values are picked to test reading: a root in capitals, a multiplier that the choice does
// not offer, a row count far above the limit, and no column_label_format_string at all.
const char kPlainMapTemplate[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<VIRTUAL_MAP_TEMPLATE>
  <map_info>
    <column_pid><dashboard_parameter><unique_id>SAE.RPM</unique_id><unit_system>1</unit_system></dashboard_parameter></column_pid>
    <column_count>12</column_count>
    <column_multiplier>5</column_multiplier>
    <row_count>100000</row_count>
    <maximum_color><color_rgb><red>1</red><green>2</green><blue>3</blue></color_rgb></maximum_color>
    <cell_value_format_string>%n</cell_value_format_string>
  </map_info>
</VIRTUAL_MAP_TEMPLATE>
)";

} // namespace

TEST_F(MapDialogTest, PagesShowWholeAndThePreviewFillsItsRoom)
{
    ExpectWholePagesAndAFilledPreview(dialog, dialog.GetPreview());
}

TEST_F(MapDialogTest, ShowingACopyNeverChangesIt)
{
    DashboardMap map;
    // Seven significant digits, while the field shows six. If the dialog read its fields back
    // after filling them, the copy would become 0.123457 and the comparison below would fail.
    map.GetInfo().column_minimum_range = 0.1234567;
    map.GetInfo().median_value = 1e-7;
    map.GetInfo().column_multiplier = 5;
    map.GetInfo().horizontal_alignment = 9;
    dialog.SetMap(map);
    EXPECT_EQ(dialog.GetMap().GetInfo(), map.GetInfo());
    EXPECT_EQ(Text(&dialog, D::IdColumnMinimum)->GetValue(), wxS("0.123457"));
    EXPECT_EQ(Text(&dialog, D::IdMedianValue)->GetValue(), wxS("1e-07"));
    // Filling the text fields sends the same events as typing. A second refill shows that these
    // are not taken for user input.
    dialog.UpdateControls();
    EXPECT_EQ(dialog.GetMap().GetInfo(), map.GetInfo());
    // The preview took the copy without marking anything.
    auto *preview = dynamic_cast<DashboardMap *>(dialog.GetPreview()->GetBox(0)->GetItem());
    ASSERT_NE(preview, nullptr);
    // The preview holds the full number, so it was filled from the copy and not from the rounded
    // text in the field.
    EXPECT_EQ(preview->GetInfo().column_minimum_range, 0.1234567);
}

TEST_F(MapDialogTest, TypedNumbersAreStoredOnlyWhenTheWholeTextIsOne)
{
    wxTextCtrl *minimum = Text(&dialog, D::IdMinimumValue);
    // The rows build on each other: stored is what remains after all rows so far. A number that
    // changes the value is shown in the dialog's own form, so 1e5 becomes 100000. One equal to the
    // stored value keeps its typed text, as 100000.0 does. 1e999 is beyond the range of a double
    // and nan is refused, so both leave the old value.
    const struct {
        const char *typed;
        double stored;
        const char *shown;
    } cases[] = {
        {"1e", 0, "1e"},          {"1e5", 100000, "100000"}, {"abc", 100000, "abc"},
        {"", 100000, ""},         {"1e999", 100000, "1e999"}, {"12abc", 100000, "12abc"},
        {"100000.0", 100000, "100000.0"}, {"-2.5", -2.5, "-2.5"}, {"nan", -2.5, "nan"},
    };
    for (const auto &c : cases) {
        minimum->SetValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(dialog.GetMap().GetInfo().minimum_value, c.stored) << c.typed;
        EXPECT_EQ(minimum->GetValue().utf8_string(), c.shown) << c.typed;
    }
    Text(&dialog, D::IdColumnMaximum)->SetValue(wxS("9000"));
    EXPECT_EQ(dialog.GetMap().GetInfo().column_maximum_range, 9000);
    // A format is plain text, so it is stored as typed without the number check.
    Text(&dialog, D::IdRowFormat)->SetValue(wxS("%.2f"));
    EXPECT_EQ(dialog.GetMap().GetInfo().row_label_format_string, wxS("%.2f"));

    auto *count = dynamic_cast<wxSpinCtrl *>(dialog.FindWindow(D::IdColumnCount));
    count->SetValue(40);
    // Setting a spin control from code sends no wxEVT_SPINCTRL, so the event is made by hand.
    wxSpinEvent spin(wxEVT_SPINCTRL, D::IdColumnCount);
    spin.SetEventObject(count);
    count->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(dialog.GetMap().GetInfo().column_count, 40);
    // This pointer is used again after further edits, so the preview has to refill the same item
    // and not replace it.
    auto *preview = dynamic_cast<DashboardMap *>(dialog.GetPreview()->GetBox(0)->GetItem());
    EXPECT_EQ(preview->GetInfo().column_count, 40) << "every change reaches the preview";

    // Typing into the spin field: BackSpace, then "1" and "2". The text stays as typed; only a
    // whole number in range is stored.
    const struct {
        const char *typed;
        int stored;
    } keys[] = {{"", 40}, {"1", 1}, {"12", 12}};
    // Each step starts from what the last one stored. The empty text is no number and leaves the
    // 40 from above, then 1 and 12 are stored in turn. A dialog that rewrote the field at the
    // empty step would spoil the digits typed next.
    for (const auto &key : keys) {
        count->SetValue(wxString::FromUTF8(key.typed));
        wxCommandEvent typed(wxEVT_TEXT, D::IdColumnCount);
        typed.SetEventObject(count);
        typed.SetString(wxString::FromUTF8(key.typed));
        count->GetEventHandler()->ProcessEvent(typed);
        // GetTextValue gives the raw text. GetValue would give a number and could not tell an
        // empty field from a filled one.
        EXPECT_EQ(count->GetTextValue().utf8_string(), key.typed) << "the text is left as typed";
        EXPECT_EQ(dialog.GetMap().GetInfo().column_count, key.stored) << key.typed;
    }
    EXPECT_EQ(preview->GetInfo().column_count, 12);

    Choose(&dialog, D::IdShowValueType, 0);
    EXPECT_EQ(dialog.GetMap().GetInfo().show_value_type, 0);
    // The multiplier is stored as a value and not as a list position: index 2 gives 100, and index
    // 1 gives 10 in the template test.
    Choose(&dialog, D::IdRowMultiplier, 2);
    EXPECT_EQ(dialog.GetMap().GetInfo().row_multiplier, 100);
}

TEST_F(MapDialogTest, TheParameterListEditsEachReferenceOnItsOwn)
{
    SelectLine(&dialog, D::IdParameterList, 1);
    Press(&dialog, D::IdEnglish);
    Text(&dialog, D::IdPid)->SetValue(wxS("SAE.T"));
    Text(&dialog, D::IdPid)->SetValue(wxS("SAE.TP"));
    // Going back refills the shared fields from column_pid. If the refill counted as typing, or
    // went to the line just left, row_pid would lose its SAE.TP or its unit system.
    SelectLine(&dialog, D::IdParameterList, 0);
    EXPECT_TRUE(dynamic_cast<wxRadioButton *>(dialog.FindWindow(D::IdMetric))->GetValue());
    EXPECT_EQ(Text(&dialog, D::IdPid)->GetValue(), wxS(""));
    const DashboardMapInfo info = dialog.GetMap().GetInfo();
    EXPECT_EQ(info.row_pid.unitSystem, 1);
    EXPECT_EQ(info.row_pid.uniqueId, wxS("SAE.TP"));
    EXPECT_EQ(info.column_pid.unitSystem, 0);

    InstalledPidSelection pids;
    SetPidRows(pids.selection, {{u"SAE.LOAD_PCT", u"Calculated Load"}});
    // With pick still empty the first picker is cancelled, which must leave the reference as it
    // was. The second one gets an id and is accepted.
    Answers answers;
    SelectLine(&dialog, D::IdParameterList, 2);
    Click(&dialog, D::IdSelectPid);
    EXPECT_TRUE(dialog.GetMap().GetInfo().cell_value_pid.uniqueId.empty()) << "cancelled";
    answers.pick = wxS("SAE.LOAD_PCT");
    Click(&dialog, D::IdSelectPid);
    EXPECT_EQ(dialog.GetMap().GetInfo().cell_value_pid.uniqueId, wxS("SAE.LOAD_PCT"));
}

TEST_F(MapDialogTest, ThePickerStartsOnTheReferencesParameterCentredOnTheDialog)
{
    InstalledPidSelection pids;
    SetPidRows(pids.selection, {{u"SAE.LOAD_PCT", u"Calculated Load"}, {u"SAE.RPM", u"Engine Speed"}});
    // Gives the dialog a position of its own, so that a picker centred on something else is
    // unlikely to pass the one-pixel check.
    dialog.SetPosition(wxPoint(40, 30));
    Answers answers;
    SelectLine(&dialog, D::IdParameterList, 2);
    answers.pick = wxS("SAE.LOAD_PCT");
    Click(&dialog, D::IdSelectPid);
    // From here on the pickers are cancelled. They still record their starting row, and the
    // reference changes through the text field alone.
    answers.pick.clear();
    Click(&dialog, D::IdSelectPid);
    Text(&dialog, D::IdPid)->SetValue(wxS("SAE.RPM"));
    Click(&dialog, D::IdSelectPid);
    // One entry per click: nothing before the first choice, then the parameter that was picked,
    // then the id typed into the field.
    EXPECT_EQ(answers.startedOn, (std::vector<wxString>{wxString(), wxS("SAE.LOAD_PCT"), wxS("SAE.RPM")}));
    EXPECT_EQ(answers.centred, (std::vector<bool>{true, true, true}));
}

TEST_F(MapDialogTest, TemplatesAreSavedEncipheredAndReadBackEqual)
{
    DashboardMap map;
    map.GetInfo().row_pid.uniqueId = wxS("SAE.TP");
    map.GetInfo().maximum_color = wxColour(9, 8, 7);
    // More digits than the field shows, so the template has to be written from the copy and not
    // from the controls.
    map.GetInfo().column_minimum_range = 0.1234567;
    map.GetInfo().row_multiplier = 5;
    dialog.SetMap(map);
    const std::string path = dir.File("saved.vmt");
    {
        FilePaths paths(path);
        Click(&dialog, D::IdSaveAs);
    }
    const std::string bytes = ReadAll(path);
    // Needed before the search below: in an empty string nothing is found, and that check would
    // pass without any file having been saved.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("virtual_map_template"), std::string::npos) << "stored enciphered";

    // A second dialog that starts from the defaults. The changed values can reach it through the
    // file and in no other way.
    MapSettingsDialog other(host.frame, D::kId, wxS("Map Settings"), wxDefaultPosition,
                            wxSize(400, 300), wxCAPTION);
    {
        FilePaths paths(path);
        Click(&other, D::IdLoad);
    }
    EXPECT_EQ(MapInfoText(other.GetMap().GetInfo()), MapInfoText(map.GetInfo()));

    // A hand-written plain template with its root in capitals.
    const std::string plain = dir.File("plain.vmt");
    WriteAll(plain, kPlainMapTemplate);
    {
        FilePaths paths(plain);
        Click(&other, D::IdLoad);
    }
    const DashboardMapInfo read = other.GetMap().GetInfo();
    EXPECT_EQ(read.column_pid.uniqueId, wxS("SAE.RPM"));
    EXPECT_EQ(read.column_count, 12);
    EXPECT_EQ(read.column_multiplier, 5) << "a stored 5 stays";
    // The file asks for 100000 rows and gets 100, so a template cannot demand a map beyond the
    // limit.
    EXPECT_EQ(read.row_count, 100) << "clamped on read";
    EXPECT_EQ(read.maximum_color, wxColour(1, 2, 3));
    EXPECT_EQ(read.column_label_format_string, wxS("")) << "missing children read empty";
    auto *multiplier = dynamic_cast<wxChoice *>(other.FindWindow(D::IdColumnMultiplier));
    // The copy holds 5 although the list has no such entry, so the choice must not claim to show
    // it. The stored value stays until the user chooses another.
    EXPECT_NE(multiplier->GetStringSelection(), wxS("5"));
    Choose(&other, D::IdColumnMultiplier, 1);
    EXPECT_EQ(other.GetMap().GetInfo().column_multiplier, 10);
}

TEST_F(MapDialogTest, ForeignAndDamagedTemplatesAreRefused)
{
    DashboardMap map;
    // A marker value: a refused file that changed or reset the copy would replace the 33.
    map.GetInfo().column_count = 33;
    dialog.SetMap(map);
    // The first 120 characters end inside the opening dashboard_parameter tag, with the root,
    // map_info and column_pid still open. The text begins like a valid template but is not
    // well-formed XML.
    const std::string truncated = std::string(kPlainMapTemplate).substr(0, 120);
    const struct {
        const char *name;
        std::string text;
    } files[] = {
        {"table.vmt", "<virtual_table_template><map_info/></virtual_table_template>"},
        {"empty.vmt", ""},
        {"truncated.vmt", truncated},
        {"noelement.vmt", "<?xml version=\"1.0\" ?><!-- nothing -->"},
    };
    for (const auto &f : files) {
        WriteAll(dir.File(f.name), f.text);
        // Made anew for each file, so the message count starts at zero and exactly one message per
        // refusal can be checked.
        Answers answers;
        FilePaths paths(dir.File(f.name));
        Click(&dialog, D::IdLoad);
        ASSERT_EQ(answers.messages.size(), 1u) << f.name;
        EXPECT_EQ(answers.messages[0], "Invalid virtual map template file!");
        EXPECT_EQ(dialog.GetMap().GetInfo().column_count, 33) << f.name;
    }
    {
        Answers answers;
        // The path exists but is a folder, so reading it has to fail with one message too.
        FilePaths paths(dir.Path());
        Click(&dialog, D::IdLoad);
        EXPECT_EQ(answers.messages.size(), 1u) << "a folder";
    }
    {
        Answers answers;
        // The folders on this path do not exist, so the file cannot be created and the save has to
        // report it.
        FilePaths paths(dir.File("missing/folder/x.vmt"));
        Click(&dialog, D::IdSaveAs);
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0], "Error saving virtual map template file!");
    }
    {
        Answers answers;
        FilePaths paths("");
        Click(&dialog, D::IdLoad);
        EXPECT_TRUE(answers.messages.empty()) << "a cancelled file dialog shows nothing";
    }
    Answers answers;
    // Reset asks first. No keeps the 33, and Yes puts every setting back to a default-built
    // DashboardMapInfo.
    answers.messageAnswer = wxID_NO;
    Click(&dialog, D::IdReset);
    EXPECT_EQ(dialog.GetMap().GetInfo().column_count, 33);
    answers.messageAnswer = wxID_YES;
    Click(&dialog, D::IdReset);
    EXPECT_EQ(dialog.GetMap().GetInfo(), DashboardMapInfo());
    EXPECT_EQ(answers.messages.back(), "Are you sure you want to reset this map back to the defaults?");
}

TEST_F(MapDialogTest, TheBoxTakesTheCopyOnlyOnOk)
{
    DashboardBox *box = host.view->AddItem(DashboardItem::kMap);
    auto *map = dynamic_cast<DashboardMap *>(box->GetItem());
    // Taken by value, so it still holds the old settings after the dialog has run.
    const DashboardMapInfo before = map->GetInfo();
    Answers answers;
    // Runs in both rounds. In the cancelled round the 77 reaches the dialog's copy and goes no
    // further; in the second it is typed again and taken over.
    answers.edit = [](wxDialog *d) { Text(d, D::IdMaximumValue)->SetValue(wxS("77")); };
    answers.editAnswer = wxID_CANCEL;
    box->ShowSettings();
    EXPECT_EQ(map->GetInfo(), before);
    answers.editAnswer = wxID_OK;
    box->ShowSettings();
    EXPECT_EQ(map->GetInfo().maximum_value, 77);
    EXPECT_EQ(box->GetItem(), map) << "the box keeps its item and window";
    EXPECT_NE(map->GetWindow(), nullptr);
}

// --- Table dialog ---

namespace {

class TableDialogTest : public testing::Test
{
protected:
    TableDialogTest()
        : dialog(host.frame, TableSettingsDialog::kId, wxS("Table Settings"), wxDefaultPosition,
                 wxSize(400, 300), wxCAPTION | wxRESIZE_BORDER)
    {
        SetPidRows(pids.selection, {{u"SAE.RPM", u"Engine Speed"}, {u"SAE.ECT", u"Coolant"}});
    }
    // Builds a table with one entry per id, in the given order. Everything else keeps its default,
    // so the tests compare positions and ids.
    DashboardTable TableOf(std::initializer_list<const char *> ids)
    {
        DashboardTable table;
        for (const char *id : ids) {
            DashboardParameter p;
            p.uniqueId = wxString::FromUTF8(id);
            table.GetPids().Add(p);
        }
        return table;
    }

    // Comes first so that the parameters are installed before the dialog is built and remain until
    // it is gone.
    InstalledPidSelection pids;
    ViewHost<DashBoard> host;
    TableSettingsDialog dialog;
    testsupport::TempDir dir;
};

using T = TableSettingsDialog;

// Five column_info elements, the first two moved; the remaining slots keep their defaults.
const char kPlainTableTemplate[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<Virtual_Table_Template>
  <table_info>
    <pid_array><pid_array>
      <pid_array_item><dashboard_parameter><unique_id>SAE.ECT</unique_id><unit_system>7</unit_system></dashboard_parameter></pid_array_item>
      <pid_array_item><dashboard_parameter><unique_id>SAE.RPM</unique_id><unit_system>1</unit_system></dashboard_parameter></pid_array_item>
    </pid_array></pid_array>
    <area><rect><x>1</x><y>2</y><width>3</width><height>4</height></rect></area>
    <column_list>
      <column_info><column_info><show_column>yes</show_column><column_type>1</column_type><column_width_type>1</column_width_type><column_width>900</column_width><column_alignment>1</column_alignment></column_info></column_info>
      <column_info><column_info><show_column>no</show_column><column_type>0</column_type><column_width_type>0</column_width_type><column_width>15</column_width><column_alignment>0</column_alignment></column_info></column_info>
      <column_info><column_info><show_column>yes</show_column><column_type>2</column_type><column_width_type>0</column_width_type><column_width>10</column_width><column_alignment>2</column_alignment></column_info></column_info>
      <column_info><column_info><show_column>yes</show_column><column_type>3</column_type><column_width_type>0</column_width_type><column_width>15</column_width><column_alignment>0</column_alignment></column_info></column_info>
      <column_info><column_info><show_column>yes</show_column><column_type>9</column_type><column_width_type>0</column_width_type><column_width>10</column_width><column_alignment>2</column_alignment></column_info></column_info>
    </column_list>
  </table_info>
</Virtual_Table_Template>
)";

} // namespace

TEST_F(TableDialogTest, PagesShowWholeAndThePreviewFillsItsRoom)
{
    ExpectWholePagesAndAFilledPreview(dialog, dialog.GetPreview());
}

TEST_F(TableDialogTest, TheParameterListAddsRemovesAndMovesEntries)
{
    // With no entry there is nothing for the id field to edit, so it is disabled, while Add stays
    // available as the way out of the empty state.
    EXPECT_FALSE(Text(&dialog, T::IdPid)->IsEnabled()) << "an empty list";
    EXPECT_TRUE(dialog.FindWindow(T::IdAddParameter)->IsEnabled());
    Answers answers;
    answers.pick = wxS("SAE.RPM");
    Click(&dialog, T::IdAddParameter);
    EXPECT_EQ(Lines(&dialog, T::IdParameterList), wxArrayString(1, "Engine Speed")) << "named by the parameter";
    ASSERT_EQ(dialog.GetTable().GetPids().GetCount(), 1u);
    EXPECT_EQ(dialog.GetTable().GetPids()[0].uniqueId, wxS("SAE.RPM"));
    EXPECT_EQ(dialog.GetTable().GetPids()[0].unitSystem, 1);
    // A new entry is shown in the vehicle's unit system until the user picks one.
    EXPECT_TRUE(dialog.GetTable().GetPids()[0].followsVehicle);
    // The expected state is worked out and not fixed, since an entry that follows the vehicle
    // takes its unit system from there and not from its own unitSystem.
    EXPECT_EQ(dynamic_cast<wxRadioButton *>(dialog.FindWindow(T::IdEnglish))->GetValue(),
              GetDashboardParameterUnitSystem(dialog.GetTable().GetPids()[0]) == 1);
    Press(&dialog, T::IdEnglish);
    EXPECT_FALSE(dialog.GetTable().GetPids()[0].followsVehicle) << "picked by the user";
    EXPECT_TRUE(dynamic_cast<wxRadioButton *>(dialog.FindWindow(T::IdEnglish))->GetValue());

    // The steps work on this list: removing A leaves B, C; moving C down changes nothing as it is
    // last; moving it up gives C, B. The text typed next then replaces C.
    dialog.SetTable(TableOf({"A", "B", "C"}));
    SelectLine(&dialog, T::IdParameterList, 0);
    Click(&dialog, T::IdRemoveParameter);
    EXPECT_EQ(Text(&dialog, T::IdPid)->GetValue(), wxS("B")) << "the new first entry";
    SelectLine(&dialog, T::IdParameterList, 1);
    Click(&dialog, T::IdParameterDown);
    EXPECT_EQ(Text(&dialog, T::IdPid)->GetValue(), wxS("C")) << "the last stays";
    Click(&dialog, T::IdParameterUp);
    EXPECT_EQ(dialog.GetTable().GetPids()[0].uniqueId, wxS("C"));
    Text(&dialog, T::IdPid)->SetValue(wxS("SAE.E"));
    Text(&dialog, T::IdPid)->SetValue(wxS("SAE.ECT"));
    EXPECT_EQ(dialog.GetTable().GetPids()[0].uniqueId, wxS("SAE.ECT"));
    auto *preview = dynamic_cast<DashboardTable *>(dialog.GetPreview()->GetBox(0)->GetItem());
    EXPECT_EQ(preview->GetPids()[0].uniqueId, wxS("SAE.ECT")) << "every keystroke reaches the preview";
    SelectLine(&dialog, T::IdParameterList, 1);
    Click(&dialog, T::IdRemoveParameter);
    Click(&dialog, T::IdRemoveParameter);
    EXPECT_TRUE(dialog.GetTable().GetPids().IsEmpty());
    EXPECT_FALSE(dialog.FindWindow(T::IdRemoveParameter)->IsEnabled());
}

TEST_F(TableDialogTest, ThePickerStartsOnTheEntrysParameterCentredOnTheDialog)
{
    dialog.SetPosition(wxPoint(40, 30));
    Answers answers;
    answers.pick = wxS("SAE.RPM");
    Click(&dialog, T::IdAddParameter);
    ASSERT_EQ(dialog.GetTable().GetPids().GetCount(), 1u);
    SelectLine(&dialog, T::IdParameterList, 0);
    // The first picker added the entry and was accepted. The second is cancelled, since only its
    // starting row matters.
    answers.pick.clear();
    Click(&dialog, T::IdSelectPid);
    // Adding starts on nothing: the new entry has no parameter yet.
    EXPECT_EQ(answers.startedOn, (std::vector<wxString>{wxString(), wxS("SAE.RPM")}));
    EXPECT_EQ(answers.centred, (std::vector<bool>{true, true}));
}

TEST_F(TableDialogTest, TheColumnListShowsTheSlotsInDisplayOrder)
{
    EXPECT_EQ(Lines(&dialog, T::IdColumnList),
              wxSplit(wxS("PID,Name,Value,Units,Min,Avg,Max"), ','));
    // No line was selected by the test, so this relies on the dialog starting with its first
    // column selected.
    Click(&dialog, T::IdColumnDown);
    EXPECT_EQ(Lines(&dialog, T::IdColumnList),
              wxSplit(wxS("Name,PID,Value,Units,Min,Avg,Max"), ','));
    auto *list = dynamic_cast<wxListBox *>(dialog.FindWindow(T::IdColumnList));
    // The selection follows the column that was moved, so pressing the button again would move the
    // same column further.
    EXPECT_EQ(list->GetSelection(), 1);
    SelectLine(&dialog, T::IdColumnList, 6);
    // The last column has no place to go. The list and the selection stay, and the edits below
    // still apply to slot 6.
    Click(&dialog, T::IdColumnDown);
    EXPECT_EQ(list->GetSelection(), 6);
    Choose(&dialog, T::IdWidthType, 1);
    Choose(&dialog, T::IdAlignment, 1);
    auto *width = dynamic_cast<wxSpinCtrl *>(dialog.FindWindow(T::IdWidth));
    EXPECT_EQ(width->GetMax(), 500);
    width->SetValue(80);
    wxSpinEvent spin(wxEVT_SPINCTRL, T::IdWidth);
    spin.SetEventObject(width);
    width->GetEventHandler()->ProcessEvent(spin);
    const TableColumnInfo max = dialog.GetTable().GetColumns()[6];
    // The position in the array is the display order, while column_type tells which column it is.
    // Here both are 6, because Max was never moved.
    EXPECT_EQ(max.column_type, 6);
    EXPECT_EQ(max.column_width_type, 1);
    EXPECT_EQ(max.column_width, 80);
    EXPECT_EQ(max.column_alignment, 1);
}

TEST_F(TableDialogTest, TemplatesRoundTripAndPlainOnesLoad)
{
    DashboardTable table = TableOf({"SAE.RPM", "SAE.ECT"});
    // One slot differs from the defaults, so the comparison after loading also covers the columns
    // and not just the parameters.
    table.GetColumns()[3].show_column = false;
    dialog.SetTable(table);
    const std::string path = dir.File("saved.vtt");
    {
        FilePaths paths(path);
        Click(&dialog, T::IdSaveAs);
    }
    EXPECT_EQ(ReadAll(path).find("virtual_table_template"), std::string::npos);
    TableSettingsDialog other(host.frame, T::kId, wxS("Table Settings"), wxDefaultPosition,
                              wxSize(400, 300), wxCAPTION);
    {
        FilePaths paths(path);
        Click(&other, T::IdLoad);
    }
    EXPECT_TRUE(other.GetTable().SameSettings(table));

    const std::string plain = dir.File("plain.vtt");
    WriteAll(plain, kPlainTableTemplate);
    {
        FilePaths paths(plain);
        Click(&other, T::IdLoad);
    }
    const DashboardTable read = other.GetTable();
    // The dialog already held two entries from the saved file, in the opposite order. A count of 2
    // shows that loading replaces the list; adding to it would give 4.
    ASSERT_EQ(read.GetPids().GetCount(), 2u);
    EXPECT_EQ(read.GetPids()[0].unitSystem, 7) << "kept until a radio button is pressed";
    // The stored 7 is neither 0 nor 1. The buttons show it as Metric, but the number itself is
    // left alone.
    EXPECT_TRUE(dynamic_cast<wxRadioButton *>(other.FindWindow(T::IdMetric))->GetValue());
    // The file gives 900, and 500 is also the largest width the spin control accepts.
    EXPECT_EQ(read.GetColumns()[0].column_width, 500) << "clamped on read";
    EXPECT_FALSE(read.GetColumns()[1].show_column);
    // The file has five column_info elements for seven slots, so the last two come from the
    // defaults.
    EXPECT_TRUE(read.GetColumns()[5] == DashboardTable::DefaultColumns()[5]);
    EXPECT_TRUE(read.GetColumns()[6] == DashboardTable::DefaultColumns()[6]);
    // Traced from the file, the types 1, 0, 2, 3 and 9 read as Name, PID, Value, Units and
    // Unknown. Avg and Max follow from the default slots. Min is gone because the type 9 took its
    // slot.
    EXPECT_EQ(Lines(&other, T::IdColumnList),
              wxSplit(wxS("Name,PID,Value,Units,Unknown,Avg,Max"), ','));

    Answers answers;
    // The child element is the one a table template has, but the root belongs to a map, so the
    // root name alone has to cause the refusal.
    WriteAll(dir.File("map.vtt"), "<virtual_map_template><table_info/></virtual_map_template>");
    {
        FilePaths paths(dir.File("map.vtt"));
        Click(&other, T::IdLoad);
    }
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0], "Invalid virtual table template file!");
    EXPECT_EQ(other.GetTable().GetPids().GetCount(), 2u);
    answers.messageAnswer = wxID_YES;
    Click(&other, T::IdReset);
    EXPECT_TRUE(other.GetTable().SameSettings(DashboardTable()));
}

TEST_F(TableDialogTest, TheBoxTakesTheCopyOnlyOnOk)
{
    DashboardBox *box = host.view->AddItem(DashboardItem::kTable);
    auto *table = dynamic_cast<DashboardTable *>(box->GetItem());
    Answers answers;
    answers.pick = wxS("SAE.ECT");
    // Add opens a picker while the hook is still handling the settings dialog. The nested call is
    // answered from pick, so each round adds one entry to the dialog's copy.
    answers.edit = [](wxDialog *d) { Click(d, T::IdAddParameter); };
    answers.editAnswer = wxID_CANCEL;
    box->ShowSettings();
    EXPECT_TRUE(table->GetPids().IsEmpty());
    answers.editAnswer = wxID_OK;
    box->ShowSettings();
    // Exactly one entry: the one added in the cancelled round did not carry over into the second
    // dialog.
    ASSERT_EQ(table->GetPids().GetCount(), 1u);
    // The grid has its row as soon as ShowSettings returns, with no events processed in between,
    // so taking over the copy also updates the window.
    EXPECT_EQ(table->GetWindow()->GetGrid()->GetNumberRows(), 1);
}
