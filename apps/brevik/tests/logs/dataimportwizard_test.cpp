// The data import wizard run from the main window's Import command (10007): the type page, the
// text-file page's checks and loads of hand-written files, Back and a reload, and the summary,
// each page reached through the wizard's own buttons while it runs modally.
#include <wx/filename.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/html/htmlwin.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/grid.h>
#include <wx/odcombo.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>
#include <wx/button.h>
#include <wx/display.h>

#include "brevik/logs/dataimportcsvlayoutpage.h"
#include "brevik/logs/dataimportcsvoptionspage.h"
#include "brevik/logs/dataimportfinishpage.h"
#include "brevik/logs/dataimporttypepage.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/logs/dataimportwizard.h"
#include "brevik/logs/csvlayoutgridtable.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/vehicles/selectparameterdialog.h"
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"
#include "exporttestsupport.h"
#include "pidinfotestsupport.h"

#include <wx/slider.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include "brevik/logs/logfilecontrolpanel.h"
#include "screenpixels.h"
#include "sizingexpectations.h"
#include "support/toolkitwarninglog.h"
#include "support/displayevents.h"

#include <wx/display.h>
#include "brevik/pages/maincommandids.h"

namespace {

// The compiler may record this source's path relative to the directory it ran in. Such a path is
// put under the directory two levels above the share directory: with a share directory of
// /r/a/share the path is resolved under /r. The fixtures are looked up beside this source, and
// lexically_normal only tidies the text of the path without touching the disk, so a missing
// fixture shows up later, when the wizard opens it.
std::string FixturePath(const char *name)
{
    std::filesystem::path source(__FILE__);
    if (source.is_relative())
        source = std::filesystem::path(BREVIK_SHARE_DIR).parent_path().parent_path() / source;
    return (source.parent_path() / "fixtures" / name).lexically_normal().string();
}

// Lets the wizard run modally and drives it from inside its loop; every message box is
// recorded and answered with OK.
class WizardDriver : public wxModalDialogHook
{
public:
    // The hook is active from construction to destruction, so a test builds its driver just before
    // it sends the Import command. The drive function is kept in a member because it runs later,
    // from the wizard's own event loop, and may run more than once if several wizards open during
    // the driver's life.
    explicit WizardDriver(std::function<void(DataImportWizard *)> drive) : m_drive(std::move(drive))
    {
        Register();
    }
    // Taken off the toolkit's list of hooks while the members still exist. Tests that import in a
    // loop build a new driver per round, and a dialog of the next round must not reach the
    // previous one.
    ~WizardDriver() override { Unregister(); }

    // Texts in the order the boxes came up. Tests compare the complete list or its size after the
    // wizard has closed, so an extra box fails a test just as a missing one does.
    std::vector<std::string> messages;
    // Answers for the other dialogs (file choosers, the parameter picker), in order; Cancel
    // once they run out.
    std::deque<ScriptedDialogs::Answer> answers;
    // Wizards opened while this driver is registered; more than one would mean that the command
    // ran the wizard again.
    int wizards = 0;
    // Parameter pickers asked for, counted before an answer is looked up, so that a picker which
    // is cancelled at once for lack of an answer still counts.
    int pickers = 0;

protected:
    // The toolkit calls this before a dialog starts its modal loop. wxID_NONE lets the dialog
    // really run; any other value becomes the result of ShowModal and the dialog is not shown. The
    // wizard is let through, a message box is recorded and ended, and whatever else comes takes
    // the next scripted answer.
    int Enter(wxDialog *dialog) override
    {
        if (auto *wizard = dynamic_cast<DataImportWizard *>(dialog)) {
            ++wizards;
            // Queued instead of called here: the wizard's loop has not started yet, and a Cancel
            // or Finish pressed now would have no running loop to end. The queued call is taken up
            // by that loop, so dialogs opened by the drive come back through this same hook.
            wizard->CallAfter([this, wizard] { m_drive(wizard); });
            return wxID_NONE;
        }
        // The result is OK whatever buttons the box has, also for a question such as the one about
        // saving the open log.
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            messages.push_back(box->GetMessage().utf8_string());
            return wxID_OK;
        }
        if (dynamic_cast<SelectParameterDialog *>(dialog))
            ++pickers;
        // A dialog no test planned for is ended at once, so it cannot hold up the run waiting for
        // a user.
        if (answers.empty())
            return wxID_CANCEL;
        // The answer leaves the queue before it runs. A dialog opened from inside it then gets the
        // following answer and not the same one again, and a test can read an empty queue as proof
        // that its dialogs were all asked for.
        ScriptedDialogs::Answer answer = std::move(answers.front());
        answers.pop_front();
        return answer(dialog);
    }
    void Exit(wxDialog *) override {}

private:
    // The tests' functions capture their locals by reference, so a driver has to be declared after
    // the variables its drive uses.
    std::function<void(DataImportWizard *)> m_drive;
};

void Press(wxWizard *wizard, int id);

// The parameter picker run modally with the row of the unique id chosen and OK pressed.
ScriptedDialogs::Answer PickParameter(const wxString &uniqueId)
{
    // The id is captured by value because the answer runs long after PickParameter has returned.
    // The returned function only schedules the choice and reports wxID_NONE, so the picker really
    // opens and its own OK handling is exercised.
    return [uniqueId](wxDialog *dialog) {
        auto *picker = dynamic_cast<SelectParameterDialog *>(dialog);
        EXPECT_NE(picker, nullptr) << dialog->GetTitle();
        // A fatal check cannot be used in a function that returns a value, hence the plain check
        // after the expectation. The casts give both returns the type int, which the lambda's
        // return type is deduced from.
        if (!picker)
            return static_cast<int>(wxID_CANCEL);
        EXPECT_EQ(picker->GetTitle(), "Select Parameter");
        picker->CallAfter([picker, uniqueId] {
            // Rows are compared by unique id, not by the text they show, so the caller need not
            // know the order of the list. The id must be among the parameters set up by the test;
            // with no match the loop makes no selection and OK is pressed on whatever the picker
            // had chosen itself.
            for (unsigned row = 0; row < picker->GetParameterList()->GetCount(); ++row) {
                if (picker->GetRowUniqueId(int(row)) == uniqueId)
                    picker->GetParameterList()->SetSelection(int(row));
            }
            Click(picker, wxID_OK);
        });
        return static_cast<int>(wxID_NONE);
    };
}

// Sends the button's event straight to its handler, from where it travels up to the wizard. The
// call is synchronous: page checks, message boxes, a file load or the import itself are done when
// it returns. The wizard has one button for Next and Finish, so wxID_FORWARD serves for both. A
// missing button fails the test but ends only this function, not the caller.
void Press(wxWizard *wizard, int id)
{
    wxWindow *button = wizard->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Copies one loaded line out of the wizard as plain strings, which stay valid after a reload and
// print readably on failure. The index counts the lines of the loaded text from 0; the same line
// stands two rows lower in the layout grid, below the two header rows.
std::vector<std::u16string> Row(DataImportWizard *wizard, size_t index)
{
    std::vector<std::u16string> fields;
    const PArrayString &row = *wizard->TextRows().at(index);
    for (uint32_t i = 0; i < row.GetCount(); ++i)
        fields.emplace_back(row.GetAt(i)->GetData());
    return fields;
}

// The type page, then the options page with the file, then the layout page.
void GoToLayout(DataImportWizard *wizard, const std::string &path)
{
    // Expects a wizard still on its type page and leaves the options as they start, so the file
    // has to be separated by commas and readable as UTF-8. The closing assertion ends this helper
    // alone; the caller carries on even when the layout page was not reached.
    Press(wizard, wxID_FORWARD);
    wizard->GetCsvOptionsPage()->GetFileNameBox()->SetValue(wxString::FromUTF8(path));
    Press(wizard, wxID_FORWARD);
    ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
}

// A pick in the drop-down of a header cell, through the cell's own editor as the user makes it.
void PickInEditor(wxGrid *grid, int row, int col, const wxString &text)
{
    // The cursor goes first because the grid edits the cell the cursor is on.
    grid->SetGridCursor(row, col);
    grid->EnableCellEditControl();
    ASSERT_TRUE(grid->IsCellEditControlShown());
    // The grid hands out the editor with its reference count raised, so the count is lowered again
    // once the control is known. The control stays valid after that because the grid keeps its own
    // reference.
    wxGridCellEditor *editor = grid->GetCellEditor(row, col);
    auto *combo = dynamic_cast<wxComboBox *>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(combo, nullptr);
    // A selection made from code raises no event, unlike one made by a user, so the combo box
    // event is built and sent by hand below.
    ASSERT_TRUE(combo->SetStringSelection(text)) << text;
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(combo->GetSelection());
    event.SetString(text);
    combo->GetEventHandler()->ProcessEvent(event);
    // The pick is applied by the commit the editor queued.
    wxTheApp->ProcessPendingEvents();
    // Leaves the cell closed whether or not the commit has already ended the edit, so that the
    // next pick starts from a closed editor.
    grid->DisableCellEditControl();
}

// Cell colours are compared as CSS text such as "rgb(128, 255, 128)", which makes a failed
// comparison readable. Css below writes the table's colour constants in the same form, so the two
// can be compared directly.
std::string Colour(wxGrid *grid, int row, int col)
{
    return grid->GetCellBackgroundColour(row, col).GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
}

std::string Css(const wxColour &colour)
{
    return colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
}

// Files written by a test go into the fixture's folder. The bytes come as a std::string and not as
// a C string, so a test can write a file that contains a zero byte.
class DataImportWizardTest : public LogTest
{
protected:
    std::string Write(const char *name, const std::string &bytes)
    {
        const std::string path = folder.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }
};

} // namespace

// Five wrong inputs in a row, each followed by Next, must each leave one message and the wizard on
// the options page; then one file loads, and after Back a second one replaces it. The messages are
// compared after the wizard has closed, which also proves that the later, valid steps raised none.
TEST_F(DataImportWizardTest, OptionsPageChecksLoadsAndReloads)
{
    // The checks inside the drive run only if a wizard opens. Without this flag a command that
    // opened nothing would let them all be skipped and the test pass.
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        auto *options = wizard->GetCsvOptionsPage();
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetTypePage());
        EXPECT_EQ(wizard->GetImportType(), DataImportWizard::kImportTextFile);
        EXPECT_EQ(wizard->GetTypePage()->GetTypeChoice()->GetStringSelection(),
                  "Text File (CSV, TXT, PRN)");
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), options);
        // The initial choices: comma, UTF-8, double quote, no merging.
        EXPECT_TRUE(options->GetCommaBox()->GetValue());
        EXPECT_EQ(options->GetEncodingBox()->GetSelection(), 0);
        EXPECT_EQ(options->GetQualifierBox()->GetSelection(), 0);
        EXPECT_FALSE(options->GetMergeBox()->GetValue());

        Press(wizard, wxID_FORWARD); // no file name
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(folder.File("missing.csv")));
        Press(wizard, wxID_FORWARD);
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(folder.Path()));
        Press(wizard, wxID_FORWARD); // a folder
        // The name box still holds the folder, yet the message expected here is the one about
        // delimiters: the delimiters are checked before the file is opened.
        options->GetCommaBox()->SetValue(false);
        Press(wizard, wxID_FORWARD);
        // Ticking "other" counts as a delimiter chosen, so the first check passes and the next one
        // finds the box for its character empty.
        options->GetOtherBox()->SetValue(true);
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), options);

        // UCS-2 with semicolons, the "other" delimiter.
        options->GetOtherDelimiterBox()->SetValue(";");
        // The encoding goes by its position in the list: 0 is the UTF-8 the page starts with and 1
        // is used for this UCS-2 file. The accented word in the second line shows that the
        // characters, and not only the separators, were decoded.
        options->GetEncodingBox()->SetSelection(1);
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(FixturePath("ucs2-semicolons.txt")));
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        EXPECT_EQ(wizard->TextOptions().delimiters, PString(u";"));
        EXPECT_EQ(wizard->TextRows().size(), 3u);
        EXPECT_EQ(wizard->ColumnCount(), 3u);
        EXPECT_EQ(Row(wizard, 1), (std::vector<std::u16string>{u"1000", u"42", u"\u00e9t\u00e9"}));
        ASSERT_EQ(wizard->ColumnLayout().size(), 3u);
        // Written straight into the wizard's layout as a user's choices would be. The third column
        // keeps its default, and the second one's parameter is the mark looked for after the
        // reload.
        wizard->ColumnLayout()[0] = {1, u""};
        wizard->ColumnLayout()[1] = {6, u"SAE.VSS"};

        // Back, then a file with fewer columns: the first column keeps its record.
        Press(wizard, wxID_BACKWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), options);
        options->GetOtherBox()->SetValue(false);
        options->GetCommaBox()->SetValue(true);
        options->GetEncodingBox()->SetSelection(0);
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(FixturePath("utf8bom-crlf.csv")));
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        EXPECT_EQ(Row(wizard, 0), (std::vector<std::u16string>{u"Time", u"RPM (rpm)"}));
        // The layout shrinks from three entries to the new file's two, and what was set for the
        // columns that remain is kept by position, although the file and its headings are
        // different.
        ASSERT_EQ(wizard->ColumnLayout().size(), 2u);
        EXPECT_EQ(wizard->ColumnLayout()[1].pid, PString(u"SAE.VSS"));

        // The heading row holds no time: it is skipped, or the check refuses it.
        wizard->GetCsvLayoutPage()->GetGrid()->SetCellValue(2, 0, "Skip this row");
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        const wxString summary = wizard->GetFinishPage()->GetSummary()->ToText();
        EXPECT_NE(summary.Find("Ready to begin importing data:"), wxNOT_FOUND) << summary;
        // The file has two columns, but the counts add up to one: the column set to kind 1 carries
        // no parameter and is counted neither as skipped nor as imported, which leaves the SAE.VSS
        // column.
        EXPECT_NE(summary.Find("0 columns skipped."), wxNOT_FOUND) << summary;
        EXPECT_NE(summary.Find("1 columns to import."), wxNOT_FOUND) << summary;
        // Ends the modal loop. The command that opened the wizard returns only after this, so each
        // drive has to end with Cancel or Finish.
        Press(wizard, wxID_CANCEL);
    });
    // Blocks until the wizard closes; the whole drive above runs inside this call and the checks
    // below see its final state.
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    EXPECT_EQ(driver.wizards, 1);
    EXPECT_EQ(driver.messages,
              (std::vector<std::string>{"You must enter a file name!", "Failed to open text file!",
                                        "Failed to open text file!",
                                        "You must select one or more delimiters!",
                                        "You must enter an 'other' delimiter!"}));
}

// The decimal separator the wizard will use is on view as soon as the file is named; the user's
// choice, also of the choice already shown, is kept whatever file follows.
TEST_F(DataImportWizardTest, TheProposedDecimalSeparatorShowsOnTheOptionsPageAndTheUsersChoiceStays)
{
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        // Presses Cancel however the drive is left. A failed assertion returns early from the
        // lambda, and without this the wizard would stay open and the command would not return.
        struct Closer {
            DataImportWizard *wizard;
            ~Closer() { Press(wizard, wxID_CANCEL); }
        } closer{wizard};
        Press(wizard, wxID_FORWARD);
        DataImportCsvOptionsPage *options = wizard->GetCsvOptionsPage();
        ASSERT_EQ(wizard->GetCurrentPage(), options);
        wxRadioBox *decimal = options->GetDecimalBox();
        // Setting the selection raises no event by itself, which is also how the page can show a
        // proposal. The event sent by hand is what makes this a choice of the user, even when the
        // selection does not change.
        auto click = [decimal](int choice) {
            decimal->SetSelection(choice);
            wxCommandEvent event(wxEVT_RADIOBOX, decimal->GetId());
            event.SetEventObject(decimal);
            event.SetInt(choice);
            decimal->GetEventHandler()->ProcessEvent(event);
        };
        // The delimiters are set before the name, because the proposal is made when the name
        // arrives and depends on how the lines are split.
        options->GetCommaBox()->SetValue(false);
        options->GetSemicolonBox()->SetValue(true);
        // SetValue on a text box raises the text event, just as typing does, and the page answers
        // it with its proposal; Next has not been pressed yet.
        options->GetFileNameBox()->SetValue(
            wxString::FromUTF8(FixturePath("semicolon-decimal-comma.csv")));
        EXPECT_EQ(wizard->GetCurrentPage(), options);
        EXPECT_EQ(decimal->GetSelection(), 1) << "Comma shown before Next";
        // Back to commas before a file separated by commas is named, so that the second proposal
        // is made from lines split the right way.
        options->GetSemicolonBox()->SetValue(false);
        options->GetCommaBox()->SetValue(true);
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(FixturePath("phone-app.csv")));
        EXPECT_EQ(decimal->GetSelection(), 0) << "a point file shows Point";
        options->GetCommaBox()->SetValue(false);
        options->GetSemicolonBox()->SetValue(true);

        // The user clicks the choice already shown: it is the user's from then on.
        click(0);
        // This same file made the page show Comma (1) a few steps earlier. Point (0) now stays
        // because the click on it came in between.
        options->GetFileNameBox()->SetValue(
            wxString::FromUTF8(FixturePath("semicolon-decimal-comma.csv")));
        EXPECT_EQ(decimal->GetSelection(), 0);
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        EXPECT_EQ(decimal->GetSelection(), 0) << "Next keeps the user's choice";
        // The character the import will read numbers with, and not only the button on view, has to
        // follow the user's choice.
        EXPECT_EQ(wizard->ImportOptions().decimal, u'.');
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
}

// The grid is a view of the wizard's own rows, roles and column layout. The test writes to cells,
// through an editor or directly, and then reads the wizard's data and the cell colours to see that
// both followed.
TEST_F(DataImportWizardTest, LayoutGridShowsTheTextAndColoursAndEditsTheImportData)
{
    // Supplies the parameters the picker lists. It has to stay alive as long as pickers are opened
    // in this test.
    InstalledPidSelection installed;
    SetPidRows(installed.selection, {{u"SAE.RPM", u"Engine RPM"}, {u"SAE.VSS", u"Vehicle Speed"}});
    // Three lines of four, two and three fields: the widest gives the number of columns, and the
    // shorter ones leave cells that no field stands behind.
    const std::string path = Write("three.csv", "a,b,c,d\n1,2\nx,y,z\n");
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        GoToLayout(wizard, path);
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        ASSERT_EQ(wizard->TextRows().size(), 3u);
        // Three lines of text and two header rows make five rows; four fields and the column of
        // row roles make five columns.
        EXPECT_EQ(grid->GetNumberRows(), 5);
        EXPECT_EQ(grid->GetNumberCols(), 5);
        EXPECT_EQ(grid->GetColLabelSize(), 0);
        EXPECT_EQ(grid->GetRowLabelValue(0), "Type");
        EXPECT_EQ(grid->GetRowLabelValue(1), "PID");
        // A line's label is its row in the grid, so the first line of the file is labelled 2.
        // Messages that name a line use the same number.
        EXPECT_EQ(grid->GetRowLabelValue(2), "2");
        EXPECT_EQ(grid->GetRowLabelValue(4), "4");
        EXPECT_EQ(grid->GetCellValue(0, 1), "Skip this column");
        EXPECT_EQ(grid->GetCellValue(2, 0), "Import this row");
        EXPECT_EQ(grid->GetCellValue(2, 4), "d");
        EXPECT_EQ(grid->GetCellValue(3, 3), "") << "a short row shows empty cells";
        EXPECT_EQ(grid->GetCellValue(0, 0), "");

        const std::string chosen = Css(CsvLayoutGridTable::kChosenColour);
        const std::string skipped = Css(CsvLayoutGridTable::kSkippedColour);
        const std::string missing = Css(CsvLayoutGridTable::kMissingColour);
        const std::string unused = Css(CsvLayoutGridTable::kUnusedColour);
        // One colour is pinned to its number; the other colours are compared with the table's
        // constants, so these can change without touching the tests.
        EXPECT_EQ(chosen, "rgb(128, 255, 128)");
        EXPECT_EQ(Colour(grid, 0, 2), skipped);
        EXPECT_EQ(Colour(grid, 1, 2), unused);
        EXPECT_EQ(Colour(grid, 2, 0), chosen);

        // A kind picked in its drop-down applies at once: green kind, red parameter.
        PickInEditor(grid, 0, 2, "PID value (English)");
        EXPECT_EQ(wizard->ColumnLayout()[1].kind, 6u);
        EXPECT_EQ(Colour(grid, 0, 2), chosen);
        EXPECT_EQ(Colour(grid, 1, 2), missing);
        PickInEditor(grid, 0, 1, "Frame time (ms)");
        EXPECT_EQ(Colour(grid, 1, 1), unused) << "a time column needs no parameter";

        // A typed parameter is taken as typed; "Select PID..." cancelled keeps it, then OK picks.
        grid->SetCellValue(1, 2, "SAE.Typed");
        EXPECT_EQ(wizard->ColumnLayout()[1].pid, PString(u"SAE.Typed"));
        EXPECT_EQ(Colour(grid, 1, 2), chosen);
        // The answer is queued before the pick, since the dialog opens and ends inside
        // PickInEditor.
        driver.answers.push_back(ScriptedDialogs::Reply(wxID_CANCEL));
        PickInEditor(grid, 1, 2, "Select PID...");
        EXPECT_EQ(wizard->ColumnLayout()[1].pid, PString(u"SAE.Typed"));
        driver.answers.push_back(PickParameter("SAE.VSS"));
        PickInEditor(grid, 1, 2, "Select PID...");
        EXPECT_EQ(wizard->ColumnLayout()[1].pid, PString(u"SAE.VSS"));
        // Both queued answers were used, so "Select PID..." really opened a dialog on each of the
        // two picks.
        EXPECT_TRUE(driver.answers.empty());
        // Opened again, the picker starts on the column's parameter.
        std::string startedOn = "none";
        // Reads the picker's selection before its loop would start, when the picker has been built
        // with the column's current parameter. Cancel is returned, so the picker is not shown and
        // the column has to keep what it had.
        driver.answers.push_back([&startedOn](wxDialog *dialog) {
            if (auto *picker = dynamic_cast<SelectParameterDialog *>(dialog))
                startedOn = picker->GetRowUniqueId(picker->GetParameterList()->GetSelection()).utf8_string();
            return static_cast<int>(wxID_CANCEL);
        });
        PickInEditor(grid, 1, 2, "Select PID...");
        EXPECT_EQ(startedOn, "SAE.VSS");
        EXPECT_EQ(wizard->ColumnLayout()[1].pid, PString(u"SAE.VSS"));

        // Typing past a short row's end appends empty cells up to the typed one.
        grid->SetCellValue(3, 4, "typed");
        EXPECT_EQ(Row(wizard, 1), (std::vector<std::u16string>{u"1", u"2", u"", u"typed"}));
        grid->SetCellValue(2, 1, "A");
        EXPECT_EQ(Row(wizard, 0)[0], u"A");

        // Roles by name ignoring case; an unknown name changes nothing.
        grid->SetCellValue(3, 0, "insert ROW as bookmark");
        EXPECT_EQ(Colour(grid, 3, 0), Css(CsvLayoutGridTable::kBookmarkColour));
        grid->SetCellValue(4, 0, "Skip this row");
        EXPECT_EQ(Colour(grid, 4, 0), skipped);
        grid->SetCellValue(4, 0, "no such role");
        grid->SetCellValue(0, 3, "no such kind");
        // In the order of the three lines: 1 is the untouched "Import this row", 2 the bookmark
        // and 0 the skipped row, which the unknown role name left alone.
        EXPECT_EQ(wizard->RowRoles(), (std::vector<int32_t>{1, 2, 0}));
        EXPECT_EQ(wizard->ColumnLayout()[2].kind, 0u);
        Press(wizard, wxID_CANCEL);
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    EXPECT_TRUE(driver.messages.empty());
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u) << "Cancel imports nothing";
}

// One fault is removed before each press of Next, so each press meets the next check: rows, then
// columns, then parameters, then the start time. A changed order of the checks changes the order
// of the messages compared at the end.
TEST_F(DataImportWizardTest, LayoutChecksComeInOrderAndTheSummaryCountsTheLayout)
{
    const std::string path = Write("three.csv", "a,b,c\n1,2,3\n4,5,6\n");
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        GoToLayout(wizard, path);
        DataImportCsvLayoutPage *layout = wizard->GetCsvLayoutPage();
        wxGrid *grid = layout->GetGrid();
        for (int row = 2; row < 5; ++row)
            grid->SetCellValue(row, 0, "Skip this row");
        Press(wizard, wxID_FORWARD);
        // One row to import and one bookmark satisfy the check of the rows; the third line stays
        // skipped. No column has a kind yet, so the check of the columns answers.
        grid->SetCellValue(2, 0, "Import this row");
        grid->SetCellValue(3, 0, "Insert row as bookmark");
        Press(wizard, wxID_FORWARD);
        // Column 3 gets its parameter and column 2 does not, so one incomplete column is enough to
        // be refused.
        grid->SetCellValue(0, 2, "PID value (English)");
        grid->SetCellValue(0, 3, "PID timestamp (ms)");
        grid->SetCellValue(1, 3, "SAE.RPM");
        Press(wizard, wxID_FORWARD);
        grid->SetCellValue(1, 2, "SAE.RPM");
        // The hour is typed for a clock with an AM/PM choice beside it, so 13 is out of range
        // although 13:00:00 would be a time on a 24-hour clock.
        layout->GetTimeBox()->SetValue("13:00:00");
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), layout);

        // The seconds may be left out.
        layout->GetTimeBox()->SetValue("8:30");
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        wxString summary = wizard->GetFinishPage()->GetSummary()->ToText();
        // From the grid: the first line is a frame, the second a bookmark and the third is
        // skipped. Column 1 was left at skip; columns 2 and 3 both count as imported, the second
        // of them although it holds a parameter's timestamps and not its values.
        for (const char *line : {"1 rows to import as frames.", "1 rows to insert as bookmarks.",
                                 "1 columns skipped.", "2 columns to import."})
            EXPECT_NE(summary.Find(line), wxNOT_FOUND) << line << "\n" << summary;

        // Back: the roles start again from "Import this row", kinds and parameters stay.
        Press(wizard, wxID_BACKWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), layout);
        // Before Back the roles were 1, 2 and 0. Entering the layout page again sets them anew
        // while the columns are left alone, and so the next summary counts three frames instead of
        // one.
        EXPECT_EQ(wizard->RowRoles(), (std::vector<int32_t>{1, 1, 1}));
        EXPECT_EQ(wizard->ColumnLayout()[1].pid, PString(u"SAE.RPM"));
        Press(wizard, wxID_FORWARD);
        summary = wizard->GetFinishPage()->GetSummary()->ToText();
        EXPECT_NE(summary.Find("3 rows to import as frames."), wxNOT_FOUND) << summary;
        Press(wizard, wxID_CANCEL);
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    EXPECT_EQ(driver.messages,
              (std::vector<std::string>{"You must select at least one row to import!",
                                        "You must select at least one column PID to import!",
                                        "You must enter a PID for each column being imported!",
                                        "You must enter a valid start time!"}));
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
}

// Saves a layout, wipes it and loads it back, then tries files that must change nothing. The
// scripted answers stand for the file chooser, one for each click on a template button.
TEST_F(DataImportWizardTest, TemplatesSaveAndLoadTheColumnLayoutAndRefuseBadFiles)
{
    const std::string path = Write("three.csv", "a,b,c\n1,2,3\n");
    const std::string saved = folder.File("layout.csvit");
    // Apart from its revision the file is well formed with an ordinary kind, so the revision alone
    // has to get it refused. The next file has the accepted revision and a kind out of range
    // instead.
    const std::string revision2 = Write(
        "revision2.csvit", "<log_file_csv_import_template revision=\"2\"><column_info>"
                           "<item type=\"5\" pid=\"X\"/></column_info></log_file_csv_import_template>");
    const std::string type99 = Write(
        "type99.csvit", "<log_file_csv_import_template revision=\"1\"><column_info>"
                        "<item type=\"99\" pid=\"X\"/></column_info></log_file_csv_import_template>");
    const CsvColumnLayout chosen = {{2, u""}, {6, u"SAE.RPM"}, {7, u"SAE.RPM"}};
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        GoToLayout(wizard, path);
        DataImportCsvLayoutPage *layout = wizard->GetCsvLayoutPage();
        wizard->ColumnLayout() = chosen;
        driver.answers = {ChooseFile(saved)};
        // In this page 10442 is the button that saves the layout as a template and 10441 the one
        // that loads it.
        Click(layout, 10442);
        // Three blank entries: whatever is found in the layout after the load must have come from
        // the file and not from the assignment before the save.
        wizard->ColumnLayout() = CsvColumnLayout(3);
        driver.answers = {ChooseFile(saved)};
        Click(layout, 10441);
        ASSERT_EQ(wizard->ColumnLayout().size(), 3u);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(wizard->ColumnLayout()[c].kind, chosen[c].kind) << c;
            EXPECT_EQ(wizard->ColumnLayout()[c].pid, chosen[c].pid) << c;
        }
        // The loaded layout is also on view: grid column 2 shows the name of kind 6, the entry
        // with index 1.
        EXPECT_EQ(layout->GetGrid()->GetCellValue(0, 2), "PID value (English)");

        // Refused files and a cancelled chooser leave the layout as it is.
        wizard->ColumnLayout()[0] = {5, u"KEPT"};
        // Four clicks, but three messages are expected at the end: the empty name stands for a
        // cancelled chooser, which is no error and stays silent.
        driver.answers = {ChooseFile(revision2), ChooseFile(type99), ChooseFile(""),
                          ChooseFile(folder.File("missing.csvit"))};
        Click(layout, 10441);
        Click(layout, 10441);
        Click(layout, 10441);
        Click(layout, 10441);
        EXPECT_EQ(wizard->ColumnLayout()[0].pid, PString(u"KEPT"));
        EXPECT_EQ(wizard->ColumnLayout()[0].kind, 5u);

        // A plain template written by hand applies child by child.
        driver.answers = {ChooseFile(FixturePath("handwritten.csvit"))};
        Click(layout, 10441);
        // Before this load the kinds were 5, 6 and 7. The last column goes to 0, skipped, and
        // still takes the parameter the template names for it.
        EXPECT_EQ(wizard->ColumnLayout()[0].kind, 2u);
        EXPECT_EQ(wizard->ColumnLayout()[1].kind, 4u);
        EXPECT_EQ(wizard->ColumnLayout()[1].pid, PString(u"SAE.RPM"));
        EXPECT_EQ(wizard->ColumnLayout()[2].kind, 0u);
        EXPECT_EQ(wizard->ColumnLayout()[2].pid, PString(u"SAE.VSS"));
        Press(wizard, wxID_CANCEL);
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    EXPECT_EQ(driver.messages, (std::vector<std::string>{"Error loading log file import template!",
                                                         "Error loading log file import template!",
                                                         "Error loading log file import template!"}));
    EXPECT_TRUE(std::filesystem::exists(saved));
}

// The whole way to a new log: roles, kinds, parameters and a start time on the layout page, then
// Finish. Afterwards the frames, bookmarks, start time and parameter information are read from the
// current log, because the wizard no longer exists by then.
TEST_F(DataImportWizardTest, FinishImportsFramesAndBookmarksIntoTheNewLog)
{
    // Given to the main window's own configuration: the import copies parameter information from
    // there into the log, which is checked at the end.
    SetPidRows(frame->GetConfigurationDocument().GetPidSelection(),
               {{u"SAE.RPM", u"Engine RPM", u"", u"", 100, 1, u"rpm", u"rpm"},
                {u"SAE.VSS", u"Vehicle Speed", u"", u"", 100, 1, u"mph", u"km/h"}});
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        GoToLayout(wizard, FixturePath("bookmarks.csv"));
        DataImportCsvLayoutPage *layout = wizard->GetCsvLayoutPage();
        wxGrid *grid = layout->GetGrid();
        ASSERT_EQ(wizard->TextRows().size(), 7u);
        // One role per line of the fixture, in file order. The three lines to import become frames
        // 0, 1 and 2; bookmark lines stand before the first frame, between the first two and after
        // the last.
        const char *roles[] = {"Skip this row",   "Insert row as bookmark", "Import this row",
                               "Insert row as bookmark", "Import this row", "Import this row",
                               "Insert row as bookmark"};
        for (int row = 0; row < 7; ++row)
            grid->SetCellValue(row + 2, 0, roles[row]);
        grid->SetCellValue(0, 1, "Frame time (ms)");
        grid->SetCellValue(0, 2, "PID value (English)");
        grid->SetCellValue(1, 2, "SAE.RPM");
        // A column of this kind has one number for both systems, so the import stores it unchanged
        // as the English and as the Metric value; the checks on the speed below compare both with
        // the same number.
        grid->SetCellValue(0, 3, "PID value (both English/Metric)");
        grid->SetCellValue(1, 3, "SAE.VSS");
        layout->GetDatePicker()->SetValue(wxDateTime(14, wxDateTime::Mar, 2026));
        layout->GetTimeBox()->SetValue("10:15:30");
        // Choice 1 is PM, so 10:15:30 means 22:15:30, which is the hour in the start time expected
        // below.
        layout->GetAmPmChoice()->SetSelection(1);
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        // Being on the summary page does not claim the capture yet; only the import itself does,
        // and it has to give the claim back when it ends.
        EXPECT_FALSE(IsCaptureActive());
        Press(wizard, wxID_FORWARD); // Finish
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    // The single message also counts: three frames with two parameters each make the 6 values, and
    // two of the three bookmark lines have become bookmarks.
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0],
              "Logged data imported!\n\n3 frames and 2 bookmarks imported, 6 values.");
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle) << "the import's claim ended";
    EXPECT_EQ(CurrentLogFile::GetStartTime(),
              LocalDayTimeToUtc(2026, 3, 14, (22 * 3600 + 15 * 60 + 30) * 1000ull));
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 3u);
    // Frame times are milliseconds since the start of the log, not times of day.
    const uint64_t times[] = {0, 100, 200};
    const double rpm[] = {800, 900, 1000.25};
    const double speed[] = {0, 12.5, 20};
    for (uint32_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(CurrentLogFile::GetFrameTime(f), times[f]);
        ObdiiPidValue value;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValue(f, u"SAE.RPM", value));
        EXPECT_EQ(value.m_englishValue, rpm[f]);
        ASSERT_TRUE(CurrentLogFile::GetFramePidValue(f, u"SAE.VSS", value));
        EXPECT_EQ(value.m_englishValue, speed[f]);
        EXPECT_EQ(value.m_metricValue, speed[f]);
    }
    // The marks are on frames 0 and 2. The bookmark line directly above frame 1 leaves no mark on
    // it, so a bookmark line does not belong to the frame that follows it.
    const PArrayUint32 &marks = CurrentLogFile::GetBookmarkFrames();
    ASSERT_EQ(marks.GetCount(), 2u);
    EXPECT_EQ(marks[0], 0u);
    EXPECT_EQ(marks[1], 2u);
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(0), "Idle");
    EXPECT_EQ(CurrentLogFile::GetBookmarkText(2), "Shifted up");
    // An imported log exists only in memory so far and therefore counts as unsaved.
    EXPECT_TRUE(Controller().IsModified());
    EXPECT_TRUE(CurrentLogFile::HasPidInfo(u"SAE.VSS")) << "information from the configuration";
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 2u);
}

namespace {
// The status dialog's Cancel, pressed while the flag is set.
bool g_cancelPressed = false;
// The status dialog's query is a plain function pointer that can carry no captured state, which is
// why the flag it reads is a variable at file level.
bool CancelPressed(int64_t)
{
    return g_cancelPressed;
}
} // namespace

// Cancels the same file twice, once while it loads and once while it is imported. The flag is
// raised just before Next and lowered just after it; as Press returns only when the work has
// ended, the cancel cannot leak into the next step.
TEST_F(DataImportWizardTest, CancelDuringLoadOrImportKeepsWhatWasDoneAndEndsTheClaim)
{
    // Long enough that both loops ask for Cancel on the way (they ask every 50 ms).
    std::string text;
    constexpr int kRows = 1000000;
    // Line i holds the time i * 10 and the value i % 1000, with no heading, so the number of rows
    // is exactly the number of lines and a frame's time can be worked out from its index.
    for (int i = 0; i < kRows; ++i)
        text += std::to_string(i * 10) + "," + std::to_string(i % 1000) + "\n";
    const std::string path = Write("long.csv", text);
    // The query belongs to the whole program, not to this wizard. It is put back to null after the
    // command so that later tests are not asked through it.
    StatusDialogContext::SetCancelQuery(&CancelPressed);
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        Press(wizard, wxID_FORWARD);
        wizard->GetCsvOptionsPage()->GetFileNameBox()->SetValue(wxString::FromUTF8(path));
        g_cancelPressed = true;
        Press(wizard, wxID_FORWARD);
        g_cancelPressed = false;
        // A cancelled load keeps the wizard on the page it came from with fewer rows than the file
        // has, and the claim on the capture is gone.
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetCsvOptionsPage()) << "the load stopped";
        EXPECT_LT(wizard->TextRows().size(), size_t(kRows));
        EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);

        // With the flag down the same Next loads the file again from its start: exactly one
        // million rows, so nothing of the cancelled load is left in front of them.
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        ASSERT_EQ(wizard->TextRows().size(), size_t(kRows));
        wizard->ColumnLayout() = {{2, u""}, {5, u"SAE.RPM"}};
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        // Finish closes the wizard even when the import is cancelled, so no Cancel button has to
        // be pressed after this.
        g_cancelPressed = true;
        Press(wizard, wxID_FORWARD); // Finish
        g_cancelPressed = false;
    });
    Command(MainCommand::kImportId);
    StatusDialogContext::SetCancelQuery(nullptr);
    EXPECT_TRUE(driven);
    EXPECT_TRUE(driver.messages.empty()) << "no completion message";
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    // The count depends on how fast the machine is, so only its bounds are fixed: something was
    // imported, but not everything.
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    EXPECT_GT(frames, 0u) << "the imported part stays";
    EXPECT_LT(frames, uint32_t(kRows));
    // The kept part is an unbroken beginning of the file: if 5000 frames were imported, the last
    // has index 4999 and must stand at 49990 ms.
    EXPECT_EQ(CurrentLogFile::GetFrameTime(frames - 1), uint64_t(frames - 1) * 10);
    EXPECT_FALSE(CurrentLogFile::HasPidInfo(u"SAE.RPM")) << "the steps after the loop are skipped";
}

namespace {

// One parameter's value in a frame: absent (a gap), or its English and Metric numbers.
struct CellValue {
    bool present = false;
    double english = 0;
    double metric = 0;
};
// A default CellValue is not present, so an empty initialiser is a gap. That is different from
// Value(0, 0), which expects a real zero.
CellValue Gap()
{
    return {};
}
CellValue Value(double english, double metric)
{
    return {true, english, metric};
}
// For parameters whose two unit systems are the same, such as rpm, where the import must not
// convert.
CellValue Same(double both)
{
    return {true, both, both};
}

struct ExpectedFrame {
    uint64_t time; // since the start
    // One entry per id handed to ExpectFrames and in the same order; the comparison indexes this
    // list by the id's position, so it must not be shorter.
    std::vector<CellValue> values;
};

// Each frame of the current log against the expectation, parameter by parameter.
void ExpectFrames(const std::vector<const char16_t *> &ids, const std::vector<ExpectedFrame> &frames)
{
    // Fatal, because the loop below asks the log for as many frames as are expected.
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), frames.size());
    for (uint32_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        EXPECT_EQ(CurrentLogFile::GetFrameTime(f), frames[f].time);
        for (size_t p = 0; p < ids.size(); ++p) {
            SCOPED_TRACE(PString(ids[p]).ToWxString().utf8_string());
            ObdiiPidValue value;
            const bool present = CurrentLogFile::GetFramePidValue(f, ids[p], value);
            const CellValue &expected = frames[f].values[p];
            // Works in both directions: a value carried over into a gap fails just like a value
            // that got lost. It is fatal because the numbers of an absent value mean nothing.
            ASSERT_EQ(present, expected.present);
            if (!present)
                continue;
            EXPECT_EQ(value.m_type, kObdiiPidValueNumber);
            // The tolerance covers the rounding of the unit conversions. It is still tight enough
            // to tell a converted value from one read from its own column, such as 6.2 from 10 *
            // 0.621371 = 6.21371.
            EXPECT_NEAR(value.m_englishValue, expected.english, 1e-6);
            EXPECT_NEAR(value.m_metricValue, expected.metric, 1e-6);
        }
    }
}

// One kind of file, with what the wizard should propose for it and what the log should hold
// afterwards. The test runs the same drive for all of them, so another style needs an entry in the
// table and no new code.
struct ImportStyle {
    const char *name;
    const char *fixture;
    bool semicolon = false;
    int proposedDecimal = 0; // 0 point, 1 comma
    // How many lines at the top the wizard should mark as skipped without being asked; all lines
    // after them must be marked for import.
    uint32_t headerRows = 1;
    // Kind and parameter for each column of the file in order, including the skipped ones, because
    // the number of entries is compared too.
    std::vector<CsvColumnInfo> proposed;
    // What the user changes on the layout page before Next (may be nothing).
    std::function<void(DataImportCsvLayoutPage *)> change;
    // Milliseconds in UTC. With 0 the start shown on the layout page is taken as the expected one.
    uint64_t start = 0;
    std::vector<const char16_t *> ids;
    std::vector<ExpectedFrame> frames;
    // Texts as the summary words them: the column's number counted from 1, its parameter and the
    // number of gaps.
    std::vector<std::string> gapLines; // on the summary page
};

// Factors for the English values expected from metric columns: 5 km/h become 3.106855 mph, and
// 14.12 g/s become about 1.8678 lb/min.
constexpr double kMph = 0.621371;
constexpr double kLbMin = 0.132277;

} // namespace

// For each style the wizard's proposals are compared first, then the user's changes are made, the
// file is imported and the log compared. The log is then saved, opened again and compared a second
// time, which shows that gaps and both unit systems survive the log file.
TEST_F(DataImportWizardTest, EachFileStyleImportsItsValuesTimesAndGapsAndReadsBackFromTheSavedLog)
{
    SetPidRows(frame->GetConfigurationDocument().GetPidSelection(),
               {{u"SAE.RPM", u"Engine RPM", u"", u"", 100, 1, u"rpm", u"rpm"},
                {u"SAE.VSS", u"Speed (OBD)", u"", u"", 100, 1, u"mph", u"km/h"},
                {u"SAE.ECT", u"Engine Coolant Temperature", u"", u"", 100, 1, u"\u00b0F", u"\u00b0C"},
                {u"SAE.MAF", u"Mass Air Flow Rate", u"", u"", 100, 1, u"lb/min", u"g/s"}});
    // Milliseconds since midnight at 10:15:30, that is 36,930,000; most of the expected starts are
    // built from it.
    const uint64_t at101530 = (10 * 3600 + 15 * 60 + 30) * 1000ull;
    // Celsius to Fahrenheit for the English side of the temperatures: 85 gives 185.
    const auto F = [](double c) { return c * 1.8 + 32; };
    std::vector<ImportStyle> styles;
    // Nothing is changed by the user here, so the proposals alone must be enough. The start keeps
    // the 123 ms of the first time in the file, and frames count from it: 0, 250, 500, 750. Each
    // parameter has one gap, for instance the coolant in the first frame, which gives the four
    // lines with ": 1".
    styles.push_back({"phone app: Device Time, units in brackets, '-' and empty cells",
                      "phone-app.csv", false, 0, 1,
                      {{0, u""}, {9, u""}, {0, u""}, {0, u""}, {5, u"SAE.RPM"}, {7, u"SAE.VSS"},
                       {7, u"SAE.ECT"}, {7, u"SAE.MAF"}},
                      {}, LocalDayTimeToUtc(2026, 12, 18, at101530 + 123),
                      {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT", u"SAE.MAF"},
                      {{0, {Same(812.5), Value(0, 0), Gap(), Value(14.12 * kLbMin, 14.12)}},
                       {250, {Same(820), Gap(), Value(F(85), 85), Gap()}},
                       {500, {Gap(), Value(3.5 * kMph, 3.5), Value(F(86), 86), Value(14.5 * kLbMin, 14.5)}},
                       {750, {Same(900), Value(5 * kMph, 5), Value(F(86.5), 86.5), Value(15 * kLbMin, 15)}}},
                      {"Column 5 (SAE.RPM): 1", "Column 6 (SAE.VSS): 1", "Column 7 (SAE.ECT): 1",
                       "Column 8 (SAE.MAF): 1"}});
    // The first frame stands at 250 and not at 0: the start typed by the user is a whole second,
    // and the file's first time lies a quarter of a second after it.
    styles.push_back({"semicolons, decimal commas and a byte-order mark", "semicolon-decimal-comma.csv",
                      true, 1, 1,
                      {{0, u""}, {5, u"SAE.RPM"}, {7, u"SAE.ECT"}, {7, u"SAE.MAF"}},
                      [](DataImportCsvLayoutPage *page) {
                          // "Zeit" names no time the wizard knows: the user picks the kind.
                          page->GetGrid()->SetCellValue(0, 1, "Frame timestamp (h:m:s.ms)");
                          // Set after the kind, because choosing a time kind can make the page
                          // propose a start of its own; a date and time written afterwards stand.
                          page->GetDatePicker()->SetValue(wxDateTime(18, wxDateTime::Dec, 2026));
                          page->GetTimeBox()->SetValue("10:15:30");
                      },
                      LocalDayTimeToUtc(2026, 12, 18, at101530), {u"SAE.RPM", u"SAE.ECT", u"SAE.MAF"},
                      {{250, {Same(812.5), Value(F(85.5), 85.5), Value(14.12 * kLbMin, 14.12)}},
                       {500, {Same(820), Gap(), Value(14.5 * kLbMin, 14.5)}},
                       {750, {Gap(), Value(F(86), 86), Gap()}},
                       {1000, {Same(900.25), Value(F(86.5), 86.5), Value(15 * kLbMin, 15)}}},
                      {"Column 2 (SAE.RPM): 1", "Column 3 (SAE.ECT): 1", "Column 4 (SAE.MAF): 1"}});
    // Such times fix the moment by themselves, so the expected start is the file's first time in
    // milliseconds, without a conversion from local time and without anything typed.
    styles.push_back({"seconds since 1970 with fractions", "epoch-seconds.csv", false, 0, 1,
                      {{11, u""}, {5, u"SAE.RPM"}, {7, u"SAE.VSS"}},
                      {}, 1797562538202ull, {u"SAE.RPM", u"SAE.VSS"},
                      {{0, {Same(800), Value(0, 0)}},
                       {100, {Same(810), Value(1.5 * kMph, 1.5)}},
                       {200, {Same(820), Gap()}},
                       {300, {Gap(), Value(4.5 * kMph, 4.5)}}},
                      {"Column 2 (SAE.RPM): 1", "Column 3 (SAE.VSS): 1"}});
    // The export's time of day keeps the recording's clock: the start is its first frame's time
    // of day less its time since the start, on the file's own day.
    const wxDateTime exported =
        wxFileName(wxString::FromUTF8(FixturePath("own-export.csv"))).GetModificationTime();
    // The day comes from the fixture's modification time and so differs between working copies; it
    // is read at run time, and without it no expected start could be worked out.
    ASSERT_TRUE(exported.IsValid());
    // wxDateTime counts months from 0, while LocalDayTimeToUtc is given 12 for December, hence the
    // added 1.
    const uint64_t exportStart = LocalDayTimeToUtc(
        exported.GetYear(), int(exported.GetMonth()) + 1, exported.GetDay(), at101530);
    // This file has an English and a Metric column for the speed. Both are read as they stand: 6.2
    // mph with 10 km/h is the export's rounded pair, where a conversion would have given 6.21371.
    styles.push_back({"the program's own export", "own-export.csv", false, 0, 3,
                      {{0, u""}, {1, u""}, {0, u""}, {0, u""}, {4, u"SAE.RPM"}, {5, u"SAE.RPM"},
                       {4, u"SAE.VSS"}, {6, u"SAE.VSS"}, {7, u"SAE.VSS"}},
                      {}, exportStart, {u"SAE.RPM", u"SAE.VSS"},
                      {{0, {Same(800), Value(0, 0)}},
                       {100, {Same(812.5), Value(6.2, 10)}},
                       {200, {Gap(), Value(12.4, 20)}}},
                      {"Column 6 (SAE.RPM): 1"}});
    for (const ImportStyle &style : styles) {
        SCOPED_TRACE(style.name);
        bool driven = false;
        // Set just before Finish is pressed. It tells a drive that went all the way from one that
        // a failed assertion ended early.
        bool finished = false;
        uint64_t typedStart = 0;
        // Kept apart from the driver's own function so that a fatal check returns from here only;
        // the caller can then still see that the drive did not finish and close the wizard.
        std::function<void(DataImportWizard *)> drive = [&](DataImportWizard *wizard) {
            Press(wizard, wxID_FORWARD);
            DataImportCsvOptionsPage *options = wizard->GetCsvOptionsPage();
            options->GetFileNameBox()->SetValue(wxString::FromUTF8(FixturePath(style.fixture)));
            options->GetCommaBox()->SetValue(!style.semicolon);
            options->GetSemicolonBox()->SetValue(style.semicolon);
            Press(wizard, wxID_FORWARD);
            ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
            // Read after Next, when name and delimiters are both settled, since the name was
            // entered here before the delimiters were changed.
            EXPECT_EQ(options->GetDecimalBox()->GetSelection(), style.proposedDecimal);
            // Every column's proposal, and the header rows skipped.
            ASSERT_EQ(wizard->ColumnLayout().size(), style.proposed.size());
            for (size_t c = 0; c < style.proposed.size(); ++c) {
                EXPECT_EQ(wizard->ColumnLayout()[c].kind, style.proposed[c].kind) << c;
                EXPECT_EQ(wizard->ColumnLayout()[c].pid, style.proposed[c].pid) << c;
            }
            for (size_t r = 0; r < wizard->RowRoles().size(); ++r)
                EXPECT_EQ(wizard->RowRoles()[r], r < style.headerRows ? CsvRowSkip : CsvRowImport) << r;
            DataImportCsvLayoutPage *page = wizard->GetCsvLayoutPage();
            if (style.change)
                style.change(page);
            // Taken from the page while it is still showing, after the user's changes. It serves
            // as the expected start for a style that names none.
            ASSERT_TRUE(page->GetStartTime(typedStart));
            Press(wizard, wxID_FORWARD);
            ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
            const wxString summary = wizard->GetFinishPage()->GetSummary()->ToText();
            EXPECT_NE(summary.Find(wxString::Format("%u rows to import as frames.",
                                                    unsigned(style.frames.size()))),
                      wxNOT_FOUND) << summary;
            for (const std::string &line : style.gapLines)
                EXPECT_NE(summary.Find(wxString::FromUTF8(line)), wxNOT_FOUND) << line << "\n" << summary;
            finished = true;
            Press(wizard, wxID_FORWARD); // Finish
        };
        WizardDriver driver([&](DataImportWizard *wizard) {
            driven = true;
            drive(wizard);
            // A failed check above leaves the wizard open: it must not wait for a user.
            if (!finished)
                Press(wizard, wxID_CANCEL);
        });
        Command(MainCommand::kImportId);
        ASSERT_TRUE(driven);
        // Without a finished import the current log says nothing about this style, so the
        // comparisons below are not attempted.
        ASSERT_TRUE(finished);
        ASSERT_EQ(driver.messages.size(), 1u);
        // Searching backwards from position 0 can match only at the very beginning, so this asks
        // whether the message starts with the sentence.
        EXPECT_EQ(driver.messages[0].rfind("Logged data imported!", 0), 0u) << driver.messages[0];
        EXPECT_NE(driver.messages[0].find(std::to_string(style.frames.size()) + " frames"),
                  std::string::npos) << driver.messages[0];
        EXPECT_EQ(CurrentLogFile::GetStartTime(), style.start ? style.start : typedStart);
        ExpectFrames(style.ids, style.frames);

        // Saved as a log file and opened again: the same frames, the same gaps.
        const std::string saved = folder.File("imported.lgf");
        ASSERT_TRUE(Controller().SaveLogFile(P(saved)));
        // The log in memory is emptied first, so the frames compared next can only have come from
        // the saved file.
        CurrentLogFile::Clear();
        ASSERT_TRUE(Controller().OpenLogFile(P(saved)));
        ExpectFrames(style.ids, style.frames);
        CurrentLogFile::Clear();
        // The next round would otherwise begin with the question about saving the open log, which
        // would be recorded as a second message and break the count of one.
        Controller().SetModified(false);
    }
}

// Three files are refused when loaded and two when the layout page is left. In all five cases the
// wizard stays on the page where the fault can be corrected, gives one message and imports
// nothing.
TEST_F(DataImportWizardTest, FilesThatAreNoTextAndTimesThatCannotBeReadAreRefusedWithAMessage)
{
    // The length is given because a string built from the bare literal would end at the zero byte,
    // leaving just the first line and "1,".
    const std::string nul = Write("nul.csv", std::string("a,b\n1,\0\x01\x02\n", 11));
    // In UTF-8 the byte E9 opens a sequence of three bytes and the letter after it cannot continue
    // one, so the file is no valid UTF-8, while in Latin-1 it is an accented e.
    const std::string latin = Write("latin.csv", "Temp\xE9rature,1\n");
    // The first time is a plain time of day, which decides the kind proposed for the column; the
    // second has a date in front and does not fit that kind.
    const std::string badTime = Write("badtime.csv", "Time,RPM\n10:15:30.1,800\n18-Dec-2026 10:15:30.123,900\n");
    // Both times can be read, but the second is one second before the first.
    const std::string backwards = Write("backwards.csv", "time,RPM\n1797562538.2,800\n1797562537.2,900\n");
    bool driven = false;
    std::function<void(DataImportWizard *)> drive = [&](DataImportWizard *wizard) {
        Press(wizard, wxID_FORWARD);
        DataImportCsvOptionsPage *options = wizard->GetCsvOptionsPage();
        // The order of this list is the order of the first three messages checked at the end.
        for (const std::string &path : {FixturePath("compressed.csv.gz"), nul, latin}) {
            options->GetFileNameBox()->SetValue(wxString::FromUTF8(path));
            Press(wizard, wxID_FORWARD);
            EXPECT_EQ(wizard->GetCurrentPage(), options) << path;
            EXPECT_TRUE(wizard->TextRows().empty()) << "nothing was loaded from " << path;
        }
        // The same Latin-1 bytes read as Latin-1 are text.
        options->GetEncodingBox()->SetSelection(2);
        // The name box still holds the Latin-1 file, the last of the list; the encoding is all
        // that has changed.
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        Press(wizard, wxID_BACKWARD);
        options->GetEncodingBox()->SetSelection(0);

        for (const std::string &path : {badTime, backwards}) {
            options->GetFileNameBox()->SetValue(wxString::FromUTF8(path));
            // Choices made for the previous file would otherwise be kept by column position. With
            // an empty layout the wizard proposes the kinds afresh for this file.
            wizard->ColumnLayout().clear();
            Press(wizard, wxID_FORWARD);
            ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
            wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
            grid->SetCellValue(0, 2, "PID value (both English/Metric)");
            grid->SetCellValue(1, 2, "SAE.RPM");
            // The times are read when the layout page is left, before the summary, so a fault is
            // reported while the grid that holds the cell is still on view.
            Press(wizard, wxID_FORWARD);
            EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage()) << path;
            // The grid shows the cell the message names.
            EXPECT_EQ(grid->GetGridCursorRow(), 4) << path;
            EXPECT_EQ(grid->GetGridCursorCol(), 1) << path;
            Press(wizard, wxID_BACKWARD);
        }
    };
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        drive(wizard);
        Press(wizard, wxID_CANCEL);
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    ASSERT_EQ(driver.messages.size(), 5u);
    EXPECT_NE(driver.messages[0].find("compressed"), std::string::npos) << driver.messages[0];
    EXPECT_NE(driver.messages[1].find("not a text file"), std::string::npos) << driver.messages[1];
    EXPECT_NE(driver.messages[2].find("not a text file"), std::string::npos) << driver.messages[2];
    EXPECT_EQ(driver.messages[3],
              "Line 4, column 1: \"18-Dec-2026 10:15:30.123\" cannot be read as \"Frame timestamp "
              "(h:m:s.ms)\". Choose the column's kind that fits its times, or skip the row. Nothing "
              "was imported.");
    EXPECT_EQ(driver.messages[4], "Line 4, column 1: the time \"1797562537.2\" is earlier than "
                                  "the frame before it. Nothing was imported.");
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
}

// Three cases of column width: few columns share the whole width, a longer text widens its column,
// and forty columns keep their own widths and scroll.
TEST_F(DataImportWizardTest, TheGridFillsThePageAndGrowsWithTheWindow)
{
    const std::string few = Write("few.csv", "a,b,c\n1,2,3\n");
    std::string wide;
    for (int c = 0; c < 40; ++c)
        wide += std::to_string(c) + (c < 39 ? "," : "\n");
    const std::string many = Write("many.csv", wide);
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        GoToLayout(wizard, few);
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        // The width taken by everything in a row: the row labels and then the columns, the one
        // with the row roles included. It is worked out afresh at each call because the column
        // sizes change during the test.
        auto used = [grid] {
            int width = grid->GetRowLabelSize();
            for (int c = 0; c < grid->GetNumberCols(); ++c)
                width += grid->GetColSize(c);
            return width;
        };
        wxTheApp->ProcessPendingEvents();
        const int before = grid->GetClientSize().GetWidth();
        // The four columns share the grid's width (within the rounding of the share).
        EXPECT_LE(used(), before);
        // For this file the grid has four columns, so the sum may fall at most 8 pixels short of
        // the grid's width.
        EXPECT_GE(used(), before - grid->GetNumberCols() - 4);
        const int column = grid->GetColSize(1);
        wizard->SetSize(wizard->GetSize() + wxSize(400, 0));
        wizard->Layout();
        wxYield();
        wxTheApp->ProcessPendingEvents();
        // The window manager or a small screen may not grant the extra 400 pixels. The growth of
        // the columns is checked only if the grid did become wider.
        if (grid->GetClientSize().GetWidth() > before) {
            EXPECT_GT(grid->GetColSize(1), column) << "the columns grow with the window";
            EXPECT_GE(used(), grid->GetClientSize().GetWidth() - grid->GetNumberCols() - 4);
        }
        // A longer kind widens its column so that its name is not cut.
        const int narrow = grid->GetColSize(2);
        PickInEditor(grid, 0, 2, "PID value (both English/Metric)");
        EXPECT_GT(grid->GetColSize(2),
                  grid->GetTextExtent("PID value (both English/Metric)").GetWidth());
        EXPECT_GE(grid->GetColSize(2), narrow);

        // Forty columns do not fit: each keeps the width its texts need, and the grid scrolls.
        Press(wizard, wxID_BACKWARD);
        wizard->GetCsvOptionsPage()->GetFileNameBox()->SetValue(wxString::FromUTF8(many));
        // Drops the three columns' kinds and widths of choice, so that all forty are proposed for
        // the new file.
        wizard->ColumnLayout().clear();
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(grid->GetNumberCols(), 41);
        wxTheApp->ProcessPendingEvents();
        // The columns are no longer squeezed to the width of the grid; their sum exceeds it, which
        // is what makes the grid scroll.
        EXPECT_GT(used(), grid->GetClientSize().GetWidth());
        for (int c = 1; c < 41; ++c)
            EXPECT_GT(grid->GetColSize(c), grid->GetTextExtent(grid->GetCellValue(0, c)).GetWidth()) << c;
        Press(wizard, wxID_CANCEL);
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
}

// A file of many columns: the wizard grows to the work area of its screen (and stays inside it)
// instead of showing four columns at a time, every column is as wide as its texts need, and no
// text of the page is cut. A narrow file leaves the wizard as it was.
TEST_F(DataImportWizardTest, AWideFileGrowsTheWizardToTheWorkAreaAndEachColumnToItsTexts)
{
    std::string headings;
    std::string values;
    for (int c = 0; c < 30; ++c) {
        // Long headings over shorter numbers, so the width of each column is decided by its
        // heading.
        headings += "Heading of column " + std::to_string(c) + " (units)" + (c < 29 ? "," : "\n");
        values += std::to_string(c * 1000 + 0.5) + (c < 29 ? "," : "\n");
    }
    std::string rows = headings;
    // Thirty identical lines below the headings, enough to ask for more height than the wizard
    // starts with.
    for (int row = 0; row < 30; ++row)
        rows += values;
    const std::string wide = Write("wide.csv", rows);
    const std::string narrow = Write("narrow.csv", "a,b\n1,2\n");
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        struct Closer {
            DataImportWizard *wizard;
            ~Closer() { Press(wizard, wxID_CANCEL); }
        } closer{wizard};
        // Measured on the first page, before any file is loaded, and used twice: as the size a
        // narrow file must leave alone and as the height a long file must exceed.
        const wxSize first = wizard->GetSize();
        GoToLayout(wizard, narrow);
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(wizard->GetSize(), first) << "two columns fit as it is";

        Press(wizard, wxID_BACKWARD);
        // The two entries of the narrow file must not be carried over to the first two of the
        // thirty columns.
        wizard->ColumnLayout().clear();
        wizard->GetCsvOptionsPage()->GetFileNameBox()->SetValue(wxString::FromUTF8(wide));
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        wxYield();
        wxTheApp->ProcessPendingEvents();
        // A window that lies on no display gives a negative number, which is replaced by the first
        // display. The client area leaves out the panels of the desktop.
        const wxRect area = wxDisplay(unsigned(std::max(0, wxDisplay::GetFromWindow(wizard)))).GetClientArea();
        const wxRect rect = wizard->GetScreenRect();
        EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x"
                                         << rect.height << " in " << area.width << "x" << area.height;
        EXPECT_GE(rect.width, area.width - 2) << "thirty wide columns take the whole width";
        EXPECT_GT(rect.height, first.y) << "and thirty rows more height";
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        ASSERT_EQ(grid->GetNumberCols(), 31);
        // Starts at 1 because column 0 holds the row roles and not texts of the file. All rows are
        // measured, the two header rows with the kinds and parameters included.
        for (int c = 1; c < grid->GetNumberCols(); ++c) {
            for (int row = 0; row < grid->GetNumberRows(); ++row)
                EXPECT_GT(grid->GetColSize(c), grid->GetTextExtent(grid->GetCellValue(row, c)).GetWidth())
                    << "column " << c << ", row " << row;
        }
        // Compared with an empty list instead of asking whether it is empty, so that a failure
        // prints the texts that are cut.
        EXPECT_EQ(sizing::CutTexts(wizard), std::vector<std::string>{});
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
}

// Cells edited in a wide file, then the grid scrolled through all its columns (the cursor moved
// far right and back, rows and columns scrolled): the toolkit prints no warning, and an editor
// used again after its edit ended still sets the column's kind.
TEST_F(DataImportWizardTest, EditingCellsAndScrollingTheGridPrintNoToolkitWarning)
{
    std::string line;
    for (int c = 0; c < 40; ++c)
        line += "h" + std::to_string(c) + (c < 39 ? "," : "\n");
    std::string text = line;
    for (int row = 0; row < 40; ++row)
        text += line;
    const std::string path = Write("wide.csv", text);
    bool driven = false;
    std::vector<std::string> warnings;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        struct Closer {
            DataImportWizard *wizard;
            ~Closer() { Press(wizard, wxID_CANCEL); }
        } closer{wizard};
        GoToLayout(wizard, path);
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        // A narrow wizard: most columns lie outside the grid's window.
        wizard->SetSize(wxSize(500, 400));
        wxYield();
        // Starts to collect only now, after the file has loaded and the window was made small, so
        // that what it holds comes from the editing and scrolling below.
        ToolkitWarningLog log;
        // In the second pass the cells' editors have been used and closed before, which is the
        // case where a control left in the wrong state would show.
        for (int pass = 0; pass < 2; ++pass) {
            // Near and far cells in turn, among them a kind, a parameter, a row role and plain
            // text, so that different editors open and the grid has to scroll between them.
            for (const auto &cell : {std::pair<int, int>{0, 1}, {1, 2}, {2, 0}, {5, 3}, {0, 20},
                                     {1, 39}, {30, 39}, {3, 10}, {0, 1}}) {
                grid->SetGridCursor(cell.first, cell.second);
                // Scrolls the cell into the small window before its editor opens; many of these
                // cells lie outside it.
                grid->MakeCellVisible(cell.first, cell.second);
                grid->EnableCellEditControl();
                wxTheApp->ProcessPendingEvents();
                grid->DisableCellEditControl();
                wxTheApp->ProcessPendingEvents();
            }
            // Sets the kind and then resets it, so that each pass starts from a skipped column and
            // the second pass cannot succeed on what the first one left behind.
            PickInEditor(grid, 0, 2, "Frame time (ms)");
            EXPECT_EQ(wizard->ColumnLayout()[1].kind, CsvColumnFrameTime) << "pass " << pass;
            PickInEditor(grid, 0, 2, "Skip this column");
            EXPECT_EQ(wizard->ColumnLayout()[1].kind, CsvColumnSkip) << "pass " << pass;
            wxTheApp->ProcessPendingEvents();
            // Asks for a position at the far corner and goes back to the start, which moves rows
            // and columns out of the window and in again after their cells were edited.
            grid->Scroll(grid->GetNumberCols(), grid->GetNumberRows());
            grid->Scroll(0, 0);
            wxYield();
        }
        // Copied out because the log ends with this function, while the check is made after the
        // wizard has closed.
        warnings = log.Lines();
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " toolkit warnings:\n" << JoinedWarnings(warnings);
}

// First a parameter cell is worked with keys alone, and no parameter may be set unless one was
// picked; then the wizard's Alt keys are sent while the date picker has the focus.
TEST_F(DataImportWizardTest, NoKeyInAParameterCellSetsAParameterAndWizardKeysWorkFromTheDatePicker)
{
    InstalledPidSelection installed;
    SetPidRows(installed.selection, {{u"CALC.ACCELERATION", u"Acceleration"}, {u"SAE.RPM", u"Engine RPM"}});
    const std::string path = Write("two.csv", "1,2\n3,4\n");
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        GoToLayout(wizard, path);
        DataImportCsvLayoutPage *page = wizard->GetCsvLayoutPage();
        wxGrid *grid = page->GetGrid();
        // The parameter cell needs a kind that takes a parameter before the editor is of use.
        grid->SetCellValue(0, 2, "PID value (both English/Metric)");
        // F2 opens the editor; Down in the closed box moves to "Select PID..." as the toolkit
        // does: neither opens the picker nor sets a parameter.
        grid->SetGridCursor(1, 2);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown());
        wxGridCellEditor *editor = grid->GetCellEditor(1, 2);
        auto *combo = dynamic_cast<wxComboBox *>(editor->GetControl());
        editor->DecRef();
        ASSERT_NE(combo, nullptr);
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_DOWN;
        down.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(down);
        // The key event above goes to the combo box's handlers; the move to the first entry and
        // its event are then made by hand, as the toolkit would report them.
        combo->SetSelection(0);
        wxCommandEvent changed(wxEVT_COMBOBOX, combo->GetId());
        changed.SetEventObject(combo);
        changed.SetInt(0);
        changed.SetString(combo->GetString(0));
        combo->GetEventHandler()->ProcessEvent(changed);
        wxTheApp->ProcessPendingEvents();
        // The count includes pickers that were cancelled for lack of an answer, so 0 means that
        // none was even asked for.
        EXPECT_EQ(driver.pickers, 0) << "Down opened no picker";
        EXPECT_TRUE(wizard->ColumnLayout()[1].pid.IsEmpty());
        // Enter on "Select PID..." opens the picker with nothing chosen: its OK answers nothing.
        driver.answers.push_back([](wxDialog *dialog) {
            auto *picker = dynamic_cast<SelectParameterDialog *>(dialog);
            EXPECT_NE(picker, nullptr);
            if (!picker)
                return int(wxID_CANCEL);
            EXPECT_EQ(picker->GetParameterList()->GetSelection(), wxNOT_FOUND);
            // Queued until the picker's own loop runs. The first click has to leave it open, since
            // nothing is chosen, and the second one ends it.
            picker->CallAfter([picker] {
                Click(picker, wxID_OK); // nothing chosen: the picker stays open
                Click(picker, wxID_CANCEL);
            });
            return int(wxID_NONE);
        });
        // Writes the entry on view into the cell, as Enter does. For "Select PID..." that opens
        // the picker, inside this call, so the queued answer is used up by the time it returns.
        grid->SaveEditControlValue();
        grid->DisableCellEditControl();
        EXPECT_TRUE(driver.answers.empty());
        EXPECT_TRUE(wizard->ColumnLayout()[1].pid.IsEmpty()) << "no parameter the user did not pick";

        // Gives the column a parameter, since Next would otherwise be refused by the check of the
        // layout page.
        grid->SetCellValue(1, 2, "SAE.RPM");
        // Alt+N with the focus in the date picker goes to the summary, Alt+B back.
        page->GetDatePicker()->SetFocus();
        // A key press is first sent as this event to the window with the focus and climbs to its
        // parents, which is how the wizard can see a key before the date picker uses it.
        wxKeyEvent altN(wxEVT_CHAR_HOOK);
        altN.m_keyCode = 'N';
        altN.SetAltDown(true);
        altN.SetEventObject(page->GetDatePicker());
        page->GetDatePicker()->GetEventHandler()->ProcessEvent(altN);
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        Press(wizard, wxID_BACKWARD);
        page->GetDatePicker()->SetFocus();
        // Alt+C stands in for the Cancel button here: this drive does not press it, so the wizard
        // ends by this key.
        wxKeyEvent altC(wxEVT_CHAR_HOOK);
        altC.m_keyCode = 'C';
        altC.SetAltDown(true);
        altC.SetEventObject(page->GetDatePicker());
        page->GetDatePicker()->GetEventHandler()->ProcessEvent(altC);
        wxTheApp->ProcessPendingEvents();
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u) << "Alt+C cancelled the wizard";
}

TEST_F(DataImportWizardTest, TenThousandColumnsAndMixedSeparatorsLoadIntoTheGrid)
{
    std::string text;
    for (int row = 0; row < 3; ++row) {
        // Semicolons follow the odd columns and commas the even ones, so both delimiters have to
        // be active at once to get ten thousand fields from a line.
        for (int c = 0; c < 10000; ++c)
            text += std::to_string(row * 10 + c % 7) + (c < 9999 ? (c % 2 ? ";" : ",") : "\n");
    }
    const std::string path = Write("wide.csv", text);
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        Press(wizard, wxID_FORWARD);
        DataImportCsvOptionsPage *options = wizard->GetCsvOptionsPage();
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(path));
        // The comma is already ticked when the page opens; this adds the second delimiter to it.
        options->GetSemicolonBox()->SetValue(true);
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        EXPECT_EQ(wizard->ColumnCount(), 10000u);
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        EXPECT_EQ(grid->GetNumberCols(), 10001);
        // The last column is the one to be imported, grid column 10000 being field 9999, so
        // nothing may be lost at the far end. The test gives no column a time kind, and Next
        // accepts that.
        grid->SetCellValue(0, 10000, "PID value (both English/Metric)");
        grid->SetCellValue(1, 10000, "SAE.RPM");
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        Press(wizard, wxID_FORWARD);
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    // The file has no heading line, so all three lines become frames.
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 3u);
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(2, u"SAE.RPM", value));
    // The last field of the third line: 2 * 10 + 9999 % 7, and with 9999 = 7 * 1428 + 3 that is
    // 23.
    EXPECT_EQ(value.m_englishValue, 20 + 9999 % 7);
}

TEST_F(DataImportWizardTest, AMegabyteCellShowsItsStartAndKeepsItsWholeText)
{
    const std::string path = Write("long-line.csv", "1," + std::string(2000000, 'x') + "\n");
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        GoToLayout(wizard, path);
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        const wxString shown = grid->GetCellValue(2, 2);
        // One thousand characters of the text and the ellipsis that stands for the rest.
        EXPECT_EQ(shown.length(), 1001u);
        EXPECT_TRUE(shown.EndsWith(wxString::FromUTF8("\u2026")));
        // The editor closed unchanged writes the shown text back: the cell keeps its whole text.
        grid->SetCellValue(2, 2, shown);
        // The field still has its two million characters. Had the shown text been taken as an
        // edit, it would be cut to 1001.
        EXPECT_EQ(wizard->TextRows()[0]->GetAt(1)->GetLength(), 2000000);
        Press(wizard, wxID_CANCEL);
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
}

namespace {

// The thumb the display shows is the one the slider draws when it is laid out afresh; false
// only when the pictures differ (a slider another program's window covers is not judged).
bool DisplayShowsTheSlidersOwnThumb(wxSlider *slider)
{
    LetItPaint();
    const wxImage shown = ScreenPixels(slider);
    // Hiding the slider and showing it again makes the toolkit place and draw it from its present
    // value. The second picture therefore shows where the thumb belongs and can be held against
    // what was on the screen before.
    slider->Hide();
    LetItPaint();
    slider->Show();
    slider->GetParent()->Layout();
    LetItPaint();
    const wxImage laidOut = ScreenPixels(slider);
    return !shown.IsOk() || !laidOut.IsOk() || SamePixels(shown, laidOut);
}

} // namespace

// A log with its thumb moved halfway by the user, then an import: the thumb stands on the frame
// the import leaves current (its last), in the window, the toolkit and on the display.
TEST_F(DataImportWizardTest, AnImportMovesTheThumbToTheImportedLogsCurrentFrame)
{
    SetPidRows(frame->GetConfigurationDocument().GetPidSelection(),
               {{u"SAE.RPM", u"Engine RPM", u"", u"", 100, 1, u"rpm", u"rpm"},
                {u"SAE.VSS", u"Vehicle Speed", u"", u"", 100, 1, u"mph", u"km/h"}});
    // Twelve frames, so the slider can stand at 6, a position that does not exist in the log of
    // three frames imported later.
    BuildEvenLog(12, 100);
    frame->Raise();
    frame->RefreshPages(0);
    wxSlider *slider = frame->GetDataControlPanel()->GetFrameSlider();
    slider->SetValue(6);
    // Setting the value from code raises no event. This one is sent as if the user had dragged the
    // thumb, and the check after it shows that the current frame followed.
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetEventObject(slider);
    moved.SetInt(6);
    slider->ProcessWindowEvent(moved);
    ASSERT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 6u);
    WizardDriver driver([&](DataImportWizard *wizard) {
        GoToLayout(wizard, FixturePath("bookmarks.csv"));
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        // Three frames, each a time and an engine speed.
        for (int row = 0; row < 7; ++row)
            grid->SetCellValue(row + 2, 0, row == 2 || row == 4 || row == 5 ? "Import this row" : "Skip this row");
        // Lines that are not frames are skipped here, bookmarks included, so the import makes the
        // three frames and nothing else.
        grid->SetCellValue(0, 1, "Frame time (ms)");
        grid->SetCellValue(0, 2, "PID value (English)");
        grid->SetCellValue(1, 2, "SAE.RPM");
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        Press(wizard, wxID_FORWARD); // Finish
    });
    Command(MainCommand::kImportId);
    ASSERT_EQ(driver.messages.size(), 1u);
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 3u);
    const uint32_t current = CurrentLogFile::GetCurrentFrameIndex();
    EXPECT_EQ(current, 2u);
    // The slider counts frames from 0, so three frames give a range up to 2. Range and value both
    // have to be renewed, as the old position was beyond the new end.
    EXPECT_EQ(slider->GetMax(), 2);
    EXPECT_EQ(slider->GetValue(), int(current));
    using GetValueCall = double (*)(void *);
    // Looks the function up by name in the libraries already loaded, so this source needs no GTK
    // header. The value is asked of the GTK widget itself because the window's own value could be
    // right while the widget draws the thumb elsewhere.
    static auto getValue = reinterpret_cast<GetValueCall>(dlsym(RTLD_DEFAULT, "gtk_range_get_value"));
    ASSERT_NE(getValue, nullptr);
    EXPECT_EQ(getValue(slider->GetHandle()), double(current)) << "where the toolkit draws the thumb";
    EXPECT_TRUE(DisplayShowsTheSlidersOwnThumb(slider));
}

namespace {

// The display's events (keys and clicks come through the X server) and the program's own, for
// a while or until a condition holds (a generous liveness bound).
void SettleDisplay(long ms = 250)
{
    // Runs for the full time given: events from the display first, then those the program queued,
    // then the idle work in which pending updates are done. The short sleep keeps the loop from
    // taking the whole processor while it waits.
    wxStopWatch watch;
    while (watch.Time() < ms) {
        testsupport::DispatchDisplayEvents();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    }
}

bool SettleDisplayUntil(const std::function<bool()> &condition)
{
    wxStopWatch watch;
    // The condition is asked after each 10 ms of event handling, for up to 20 seconds. Running out
    // of time returns false and fails nothing by itself; the tests here go on and check the
    // resulting state.
    while (watch.Time() < 20000) {
        SettleDisplay(10);
        if (condition())
            return true;
    }
    return false;
}

void ClickOnScreen(wxUIActionSimulator &input, wxWindow *window)
{
    ASSERT_NE(window, nullptr);
    const wxRect rect = window->GetScreenRect();
    // The simulator moves the real pointer, so the position is in screen coordinates and the
    // window has to be uncovered at its centre. The pause lets the movement arrive before the
    // click does.
    input.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
    SettleDisplay(100);
    input.MouseClick();
    SettleDisplay();
}

} // namespace

// The picker of a parameter cell, opened from the modal wizard: a whole parameter id typed into
// its search with the keyboard reaches the field, Enter picks the match and OK sets the column.
TEST_F(DataImportWizardTest, AWholeIdTypedIntoThePickersSearchInsideTheWizardSetsTheParameter)
{
    // Two parameters, so that finding the typed id in the list is a real choice between entries.
    InstalledPidSelection installed;
    SetPidRows(installed.selection, {{u"CALC.ACCELERATION", u"Acceleration"}, {u"SAE.RPM", u"Engine RPM"}});
    const std::string path = Write("two.csv", "1,2\n3,4\n");
    wxString typed;
    // Starts as true, the value that fails the check below, so a drive that does not get as far as
    // asking the popup cannot pass by accident.
    bool listHeldGrab = true;
    wxString layoutPid;
    WizardDriver driver([&](DataImportWizard *wizard) {
        GoToLayout(wizard, path);
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        grid->SetCellValue(0, 2, "PID value (both English/Metric)");
        driver.answers.push_back([&](wxDialog *dialog) {
            auto *picker = dynamic_cast<SelectParameterDialog *>(dialog);
            if (!picker)
                return int(wxID_CANCEL);
            // The pointer to the picker is copied because the function around this one has
            // returned by the time the call runs. The other names refer to variables of the test
            // itself, which outlive the wizard.
            picker->CallAfter([&, picker] {
                SettleDisplay();
                wxUIActionSimulator input;
                auto *search = dynamic_cast<PWSearchControl *>(
                    picker->FindWindow(SelectParameterDialog::kSearchId));
                ASSERT_NE(search, nullptr);
                // Gives the search field the keyboard focus; the simulated keys go wherever the
                // focus is.
                ClickOnScreen(input, search);
                input.Text("SAE.RPM");
                // Keys travel through the display server and arrive some time later, so the test
                // waits for the text itself and not for a fixed time. What has arrived is stored
                // either way and compared at the end.
                SettleDisplayUntil([&] { return search->GetValue() == "SAE.RPM"; });
                typed = search->GetValue();
                // Asked while the list of matches may be open: a list that held the grab would
                // take the keys away from the field the user is typing in.
                listHeldGrab = search->GetPopup()->HoldsToolkitGrab();
                input.Char(WXK_RETURN);
                // Enter is handled later too, and OK answers only when an item is chosen, so the
                // choice is waited for before the click.
                SettleDisplayUntil([&] { return search->IsItemChosen(); });
                ClickOnScreen(input, picker->FindWindow(wxID_OK));
                // A failed step leaves the picker open: it ends here, never hanging the test.
                if (picker->IsModal())
                    picker->EndModal(wxID_CANCEL);
            });
            return int(wxID_NONE);
        });
        // The cell's "Select PID..." choice opens the picker.
        grid->SetCellValue(1, 2, "Select PID...");
        // Read once the picker has closed and before Cancel, as the wizard and its layout are gone
        // when the command returns.
        layoutPid = wizard->ColumnLayout()[1].pid.ToWxString();
        Press(wizard, wxID_CANCEL);
    });
    Command(MainCommand::kImportId);
    EXPECT_EQ(typed, "SAE.RPM");
    EXPECT_FALSE(listHeldGrab);
    EXPECT_EQ(layoutPid, "SAE.RPM");
}

namespace {

// The centre of the radio box's choice on the screen, found through the box's own hit test.
bool ChoiceCentre(wxRadioBox *box, int choice, wxPoint &centre)
{
    // Tries points two pixels apart over the whole box and averages those the box assigns to the
    // wanted choice: hits at x = 100, 102 and 104 give 102. This needs no knowledge of how the
    // toolkit arranges the buttons. If no point hits, the result is false and the centre is left
    // as it was.
    const wxRect rect = box->GetScreenRect();
    int found = 0;
    wxPoint sum;
    for (int y = rect.y; y < rect.GetBottom(); y += 2) {
        for (int x = rect.x; x < rect.GetRight(); x += 2) {
            if (box->GetItemFromPoint(wxPoint(x, y)) == choice) {
                sum += wxPoint(x, y);
                ++found;
            }
        }
    }
    if (found == 0)
        return false;
    centre = wxPoint(sum.x / found, sum.y / found);
    return true;
}

} // namespace

// A real click on the decimal separator already shown makes it the user's: the toolkit reports
// no change for such a click, yet a file named afterwards and Next keep the user's choice.
TEST_F(DataImportWizardTest, ARealClickOnTheDecimalSeparatorAlreadyShownKeepsItAsTheUsersChoice)
{
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        struct Closer {
            DataImportWizard *wizard;
            ~Closer() { Press(wizard, wxID_CANCEL); }
        } closer{wizard};
        Press(wizard, wxID_FORWARD);
        DataImportCsvOptionsPage *options = wizard->GetCsvOptionsPage();
        ASSERT_EQ(wizard->GetCurrentPage(), options);
        wxRadioBox *decimal = options->GetDecimalBox();
        options->GetCommaBox()->SetValue(false);
        options->GetSemicolonBox()->SetValue(true);
        options->GetFileNameBox()->SetValue(
            wxString::FromUTF8(FixturePath("semicolon-decimal-comma.csv")));
        // The test depends on Comma being on view already: the click below has to be one that
        // changes nothing.
        ASSERT_EQ(decimal->GetSelection(), 1) << "Comma proposed";
        // The click goes to whatever lies under the pointer on the screen, so the wizard must be
        // in front and the radio box visible first.
        wizard->Raise();
        SettleDisplayUntil([&] { return decimal->IsShownOnScreen(); });
        SettleDisplay();
        wxPoint centre;
        ASSERT_TRUE(ChoiceCentre(decimal, 1, centre));
        wxUIActionSimulator input;
        input.MouseMove(centre);
        SettleDisplay(100);
        input.MouseClick();
        SettleDisplay();
        // The selection is the same before and after the click, so it does not show yet whether
        // the click was noticed; the next file does.
        EXPECT_EQ(decimal->GetSelection(), 1);
        // A file with decimal points: the Comma the user clicked stays.
        options->GetSemicolonBox()->SetValue(false);
        options->GetCommaBox()->SetValue(true);
        options->GetFileNameBox()->SetValue(wxString::FromUTF8(FixturePath("phone-app.csv")));
        EXPECT_EQ(decimal->GetSelection(), 1) << "the user's click stays";
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
        EXPECT_EQ(wizard->ImportOptions().decimal, u',');
    });
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
}

// The open log stays while the wizard runs: Cancel leaves its frames, the current frame and the
// slider as they were; only Finish replaces it, asking nothing more.
TEST_F(DataImportWizardTest, TheOpenLogStaysUntilFinishAndCancelLeavesItAsItWas)
{
    SetPidRows(frame->GetConfigurationDocument().GetPidSelection(),
               {{u"SAE.RPM", u"Engine RPM", u"", u"", 100, 1, u"rpm", u"rpm"}});
    BuildEvenLog(12, 100);
    frame->RefreshPages(0);
    // A frame in the middle, neither the first nor the last, so that a reset in either direction
    // would be noticed after Cancel.
    CurrentLogFile::SetCurrentFrame(6);
    frame->RefreshPages(0);
    wxSlider *slider = frame->GetDataControlPanel()->GetFrameSlider();
    ASSERT_EQ(slider->GetMax(), 11);
    uint32_t framesWhileOpen = 0;
    {
        // This driver lives in a block of its own, so it is off the list of hooks before the
        // second one is built and just one driver sees the dialogs at a time.
        WizardDriver driver([&](DataImportWizard *wizard) {
            GoToLayout(wizard, FixturePath("own-export.csv"));
            // Read when the file is already loaded and laid out: the wizard works on its own copy
            // of the text and leaves the current log alone.
            framesWhileOpen = CurrentLogFile::GetFrameCount();
            Press(wizard, wxID_CANCEL);
        });
        Command(MainCommand::kImportId);
        EXPECT_TRUE(driver.messages.empty());
    }
    EXPECT_EQ(framesWhileOpen, 12u) << "the log is kept while the wizard runs";
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 12u);
    EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), 6u);
    EXPECT_EQ(slider->GetMax(), 11);
    EXPECT_EQ(slider->GetValue(), 6);

    // An unsaved log is asked about before the wizard, once; "No" then Finish replaces it.
    LogFileController::SetModified(true);
    WizardDriver driver([&](DataImportWizard *wizard) {
        GoToLayout(wizard, FixturePath("own-export.csv"));
        framesWhileOpen = CurrentLogFile::GetFrameCount();
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        Press(wizard, wxID_FORWARD); // Finish
    });
    Command(MainCommand::kImportId);
    EXPECT_EQ(framesWhileOpen, 12u);
    // The question about saving comes first and the report of the import second. There is no
    // further question between the layout page and Finish.
    ASSERT_EQ(driver.messages.size(), 2u);
    EXPECT_EQ(driver.messages[0], "Do you want to save the current log file?");
    EXPECT_NE(CurrentLogFile::GetFrameCount(), 12u);
    EXPECT_GT(CurrentLogFile::GetFrameCount(), 0u);
}

// The start the layout page proposes: the first imported frame's own time where its time column
// has one, the typed start otherwise; a start the user typed stays when the layout changes.
TEST_F(DataImportWizardTest, TheStartTimeIsProposedFromTheFilesFirstFrameTime)
{
    // The page has a 12-hour clock, so the expected text and the AM/PM choice belong together:
    // 13:05:09 is shown as 01:05:09 with choice 1. Fractions of a second are not shown. The last
    // file counts milliseconds from 0 and names no time of day, so its start stays at 00:00:00.
    const struct {
        const char *name;
        std::string text;
        wxString time;
        int amPm;
        int year; // 0: today
    } cases[] = {
        {"clock.csv", "time,SAE.RPM\n10:36:30.704,800\n10:36:31.704,810\n", "10:36:30", 0, 0},
        {"afternoon.csv", "time,SAE.RPM\n13:05:09.250,800\n", "01:05:09", 1, 0},
        {"datetime.csv", "time,SAE.RPM\n2026-12-18 22:15:30,800\n", "10:15:30", 1, 2026},
        {"counted.csv", "time (ms),SAE.RPM\n0,800\n100,810\n", "00:00:00", 0, 0},
    };
    for (const auto &entry : cases) {
        const std::string path = Write(entry.name, entry.text);
        WizardDriver driver([&](DataImportWizard *wizard) {
            GoToLayout(wizard, path);
            DataImportCsvLayoutPage *page = wizard->GetCsvLayoutPage();
            wxGrid *grid = page->GetGrid();
            // The kind follows from the entry: a year means that the file has full dates, a start
            // of 00:00:00 marks the file that merely counts, and the others hold times of day.
            if (entry.year == 0 && entry.time != "00:00:00")
                PickInEditor(grid, 0, 1, "Frame timestamp (h:m:s.ms)");
            else if (entry.year != 0)
                PickInEditor(grid, 0, 1, "Frame date and time");
            else
                PickInEditor(grid, 0, 1, "Frame time (ms)");
            EXPECT_EQ(page->GetTimeBox()->GetValue(), entry.time) << entry.name;
            EXPECT_EQ(page->GetAmPmChoice()->GetSelection(), entry.amPm) << entry.name;
            // A time of day alone names no day, so today is proposed for it; a file with dates
            // brings its own day.
            const wxDateTime day = page->GetDatePicker()->GetValue();
            if (entry.year)
                EXPECT_TRUE(day.IsSameDate(wxDateTime(18, wxDateTime::Dec, 2026))) << entry.name;
            else
                EXPECT_TRUE(day.IsSameDate(wxDateTime::Today())) << entry.name;
            // A start typed by the user is kept.
            page->GetTimeBox()->ChangeValue("09:00:00");
            // Picking a time kind is what makes the page propose a start. The time was changed
            // just before without raising an event, so the typed start has to be recognised from
            // the box itself and not from a notification.
            PickInEditor(grid, 0, 1, "Frame timestamp (h:m:s.ms)");
            EXPECT_EQ(page->GetTimeBox()->GetValue(), "09:00:00") << entry.name;
            Press(wizard, wxID_CANCEL);
        });
        Command(MainCommand::kImportId);
    }
}

TEST_F(DataImportWizardTest, APhoneStyleFileWhoseLastRowsHaveGapsKeepsEveryParametersNameAndUnits)
{
    SetPidRows(frame->GetConfigurationDocument().GetPidSelection(),
               {{u"SAE.RPM", u"Engine RPM", u"", u"", 100, 1, u"rpm", u"rpm"},
                {u"SAE.VSS", u"Vehicle Speed", u"", u"", 100, 1, u"mph", u"km/h"},
                {u"SAE.ECT", u"Coolant Temperature", u"", u"", 100, 1, u"\u00b0F", u"\u00b0C"}});
    // The speed and the coolant stop reporting before the end, as a phone's logger leaves them.
    const std::string path = Write("phone.csv",
                                   "Time (s),Engine RPM (rpm),Vehicle Speed (km/h),SAE.ECT\n"
                                   "0,800,0,80\n"
                                   "0.5,900,12,81\n"
                                   "1.0,1000,,\n"
                                   "1.5,1100,,\n");
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        GoToLayout(wizard, path);
        // A reference to the wizard's own layout, not a copy of it.
        const CsvColumnLayout &layout = wizard->ColumnLayout();
        ASSERT_EQ(layout.size(), 4u);
        EXPECT_EQ(layout[1].pid, PString(u"SAE.RPM"));
        // The wizard remembers whether a parameter was matched by its name or named outright. The
        // first is shown in a colour of its own so that the user can check it, the second looks
        // like a choice.
        EXPECT_TRUE(layout[1].proposed) << "a name match is a proposal";
        EXPECT_EQ(layout[2].pid, PString(u"SAE.VSS"));
        EXPECT_FALSE(layout[3].proposed) << "an id is the file's own word";
        wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
        EXPECT_EQ(Colour(grid, 1, 2), Css(CsvLayoutGridTable::kProposedColour));
        EXPECT_EQ(Colour(grid, 1, 4), Css(CsvLayoutGridTable::kChosenColour));
        // The user's own choice in a proposed cell is a choice (the grid ignores writing the text
        // a cell already holds, so the user picks another parameter first).
        grid->SetCellValue(1, 2, "SAE.ECT");
        grid->SetCellValue(1, 2, "SAE.RPM");
        // A write by the user clears the mark, even though the column ends with the same parameter
        // that was proposed.
        EXPECT_FALSE(wizard->ColumnLayout()[1].proposed);
        EXPECT_EQ(Colour(grid, 1, 2), Css(CsvLayoutGridTable::kChosenColour));
        // The time column was not touched, so its kind comes from the wizard's proposal for the
        // heading "Time (s)".
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
        Press(wizard, wxID_FORWARD); // Finish
    });
    Command(MainCommand::kImportId);
    ASSERT_TRUE(driven);
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 4u);
    ObdiiPidValue value;
    EXPECT_FALSE(CurrentLogFile::GetFramePidValue(3, u"SAE.VSS", value)) << "a gap, not a carried value";
    // Names and units come from the configuration and not from the file: the last column is headed
    // just "SAE.ECT", yet the log knows it as "Coolant Temperature". Speed and coolant have no
    // value in the last two frames and must have their information all the same.
    const struct
    {
        const char16_t *id;
        const char *name;
        const char *metric;
    } expected[] = {{u"SAE.RPM", "Engine RPM", "rpm"},
                    {u"SAE.VSS", "Vehicle Speed", "km/h"},
                    {u"SAE.ECT", "Coolant Temperature", "\u00b0C"}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        PidInfoRecord info;
        ASSERT_TRUE(CurrentLogFile::GetPidInfo(PString(e.id), info));
        EXPECT_EQ(info.m_name.ToWxString().utf8_string(), e.name);
        EXPECT_EQ(info.m_metricUnits.ToWxString().utf8_string(), e.metric);
    }
}

namespace {

// Every button of the window shows whole: as large as its text needs and inside its parent's
// client area, all its ancestors' too.
std::vector<std::string> CutButtons(wxWindow *top)
{
    std::vector<std::string> cut;
    // Held in a std::function so that it can call itself for the children of a child.
    std::function<void(wxWindow *)> visit = [&](wxWindow *window) {
        for (wxWindow *child : window->GetChildren()) {
            // A hidden window is left out together with everything inside it, which also passes
            // over the wizard pages that are not showing.
            if (!child->IsShown())
                continue;
            if (auto *button = dynamic_cast<wxButton *>(child)) {
                const wxSize best = button->GetBestSize();
                bool whole = button->GetSize().x >= best.x && button->GetSize().y >= best.y;
                // Climbs from the button to the top window and compares each window with the
                // client area of its parent. A button can lie well inside its panel and still be
                // cut because the panel itself reaches beyond the window around it.
                for (wxWindow *inner = button; whole && inner != top; inner = inner->GetParent()) {
                    const wxRect room(wxPoint(0, 0), inner->GetParent()->GetClientSize());
                    whole = room.Contains(inner->GetRect());
                }
                if (!whole)
                    cut.push_back(button->GetLabel().utf8_string());
            }
            // Buttons may sit in nested panels, so the search goes on below each visible child.
            visit(child);
        }
    };
    visit(top);
    return cut;
}

} // namespace

// The layout page as it first shows, before any click, on the screen the test's display has
// (1280x1024 by default; the test runs again on 1024x768 and 800x600 screens): the grid fills
// the page below the start time and the template buttons, its cells fill the grid, and every
// button of the wizard is whole, and the toolkit prints no warning on the way there.
TEST_F(DataImportWizardTest, TheLayoutPageFillsTheWizardFromItsFirstShowingWithEveryButtonWhole)
{
    std::string rows;
    // Forty lines of twelve columns with wider texts in the first line, enough to fill the grid in
    // both directions.
    for (int row = 0; row < 40; ++row) {
        for (int c = 0; c < 12; ++c)
            rows += (row == 0 ? "Heading " : "") + std::to_string(row * 100 + c) + (c < 11 ? "," : "\n");
    }
    const std::string path = Write("first.csv", rows);
    bool driven = false;
    WizardDriver driver([&](DataImportWizard *wizard) {
        driven = true;
        struct Closer {
            DataImportWizard *wizard;
            ~Closer() { Press(wizard, wxID_CANCEL); }
        } closer{wizard};
        GoToLayout(wizard, path);
        // The display settles: the window manager's and the toolkit's answers to the new size.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        // A fixed half second and not a condition to wait for, because the sizes checked below are
        // just what may still be wrong; waiting for them would hide what the user sees after the
        // page has settled.
        while (std::chrono::steady_clock::now() < until) {
            wxYield();
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        DataImportCsvLayoutPage *page = wizard->GetCsvLayoutPage();
        wxGrid *grid = page->GetGrid();
        const wxSize room = page->GetClientSize();
        const wxRect at = grid->GetRect();
        // Twelve pixels are allowed for the border around the grid, on the right and at the bottom
        // alike.
        EXPECT_GE(at.GetRight(), room.x - 12) << "grid " << at.width << "x" << at.height
                                              << " in a page of " << room.x << "x" << room.y;
        EXPECT_GE(at.GetBottom(), room.y - 12) << "grid " << at.width << "x" << at.height
                                               << " in a page of " << room.x << "x" << room.y;
        const wxSize cells = grid->GetGridWindow()->GetSize();
        // The grid's control can have its full size while the window that draws the cells is still
        // small. The cell window and the labels together must therefore fill the control, within 2
        // pixels.
        EXPECT_GE(cells.x + grid->GetRowLabelSize(), grid->GetClientSize().x - 2);
        EXPECT_GE(cells.y + grid->GetColLabelSize(), grid->GetClientSize().y - 2);
        const wxRect area =
            wxDisplay(unsigned(std::max(0, wxDisplay::GetFromWindow(wizard)))).GetClientArea();
        EXPECT_TRUE(area.Contains(wizard->GetScreenRect()));
        // An empty list is expected; a failure prints the labels of the buttons that are cut.
        EXPECT_EQ(CutButtons(wizard), std::vector<std::string>{});
    });
    // Nor does the toolkit complain of a control given less than its minimum on the way.
    ToolkitWarningLog log;
    // The log above is already collecting, so it covers the opening of the wizard and the changes
    // of page, as well as its closing.
    Command(MainCommand::kImportId);
    EXPECT_TRUE(driven);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().size() << " toolkit warnings:\n"
                                     << JoinedWarnings(log.Lines());
}
