// The current log's properties through the main window's Properties command (10027): the frame
// viewer of each frame with its value texts, the vehicle and owner pages with their texts
// escaped, the notes stored on OK only, and the empty and never-started logs.
#include <wx/html/htmlwin.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "brevik/logs/logfilepropertiesdialog.h"
#include "exporttestsupport.h"
#include "sizingexpectations.h"
#include "brevik/pages/maincommandids.h"

namespace {

using Properties = LogFilePropertiesDialog;

// Joins each row's two columns as "name = value", so a test can compare the whole viewer with one
// list of strings. A missing list control gives an empty vector, which is why callers check the
// size before they index into the rows.
std::vector<std::string> Viewer(Properties &dialog)
{
    auto *list = dynamic_cast<wxListCtrl *>(dialog.FindWindow(Properties::kFrameViewerId));
    std::vector<std::string> rows;
    if (!list)
        return rows;
    for (long row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemText(row, 0).utf8_string() + " = " +
                       list->GetItemText(row, 1).utf8_string());
    return rows;
}

// Returns "(none)" when no text control has this id, so a missing field can't pass for one that is
// present but empty.
wxString Text(Properties &dialog, int id)
{
    auto *text = dynamic_cast<wxTextCtrl *>(dialog.FindWindow(id));
    return text ? text->GetValue() : wxString("(none)");
}

// Searches depth first, starting with the window itself, and matches whole labels only. The
// recursion lets a test name a label without knowing which page or panel holds it.
bool HasLabel(wxWindow *window, const char *text)
{
    if (window->GetLabel() == wxString::FromUTF8(text))
        return true;
    for (wxWindow *child : window->GetChildren()) {
        if (HasLabel(child, text))
            return true;
    }
    return false;
}

// The result is null if the id is absent or belongs to another kind of control, and the callers
// use it unchecked.
wxSpinCtrl *Spin(Properties &dialog)
{
    return dynamic_cast<wxSpinCtrl *>(dialog.FindWindow(Properties::kFrameSpinId));
}

} // namespace

// Each test prepares the current log first and then passes its checks to WithProperties, which
// runs them while the dialog is up. Stored results, such as notes or the modified flag, are
// checked after it returns.
class LogFilePropertiesTest : public LogTest
{
protected:
    // The drive callback gets the open dialog, and endWith picks how it closes: 5100 clicks OK,
    // any other value clicks Cancel. The callback returns void, so an ASSERT that fails inside it
    // leaves only the callback; the click and the dialog's end still follow.
    void WithProperties(std::function<void(Properties &)> drive, int endWith = 5101)
    {
        // The script has to be in place before the command is sent, because the command is what
        // brings up the dialog it answers.
        ScriptedDialogs dialogs({[=](wxDialog *dialog) {
            auto *properties = dynamic_cast<Properties *>(dialog);
            EXPECT_NE(properties, nullptr) << dialog->GetTitle();
            if (!properties)
                return 5101;
            drive(*properties);
            // OK and Cancel as the buttons send them; the toolkit then ends the dialog.
            Click(properties, endWith == 5100 ? wxID_OK : wxID_CANCEL);
            return endWith;
        }});
        Command(MainCommand::kLogFilePropertiesId);
        // Nothing left over proves that the command really opened a dialog. Without this check a
        // command that did nothing would skip every expectation in drive and still pass.
        EXPECT_EQ(dialogs.Left(), 0u);
    }
};

TEST_F(LogFilePropertiesTest, TheFrameViewerShowsEachChosenFrame)
{
    OpenFleetWithVehicle();
    // 250 recorded frames are numbered 0 to 249, hence the 249 expected below both as the last
    // frame and as the spin control's maximum.
    RecordLog(250);
    // Units equal but for case give one value, different units both.
    SetLogPidInfo(u"SAE.RPM", u"Engine RPM", u"rpm", u"RPM", 0);
    SetLogPidInfo(u"SAE.VSS", u"Vehicle Speed", u"mph", u"km/h", 1);
    ASSERT_TRUE(Controller().SaveLogFile(P(Path("drive.lgf"))));
    // The dialog opens on the log's current frame, so this fixes which frame the first set of rows
    // describes.
    CurrentLogFile::SetCurrentFrame(0);
    WithProperties([&](Properties &dialog) {
        EXPECT_EQ(dialog.GetId(), 10080);
        EXPECT_EQ(dialog.GetTitle(), "Log File Properties");
        EXPECT_EQ(Text(dialog, Properties::kLastFrameId), "249");
        EXPECT_EQ(Spin(dialog)->GetMax(), 249);
        EXPECT_EQ(Text(dialog, Properties::kFileNameId), Path("drive.lgf"));
        EXPECT_EQ(Text(dialog, Properties::kNotesId), "notes\nline two");
        // Five fixed rows come first, then one row for each parameter, seven in all here. The
        // extra parentheses around the vector keep the macro from splitting its arguments at the
        // commas inside the braces.
        EXPECT_EQ(Viewer(dialog),
                  (std::vector<std::string>{
                      "Frame Time = " + CurrentLogFile::FormatFrameTime(0).utf8_string(),
                      "Frame Time (Absolute) = " + CurrentLogFile::FormatFrameTimestamp(0).utf8_string(),
                      "Frame Time (Delta) = " + CurrentLogFile::FormatFrameDeltaTime(0).utf8_string(),
                      "Pause Frame = No", "Parameter Count = 2", "SAE.RPM = 800 (rpm)",
                      "SAE.VSS = 0.0 (mph) 0.0 (km/h)"}));
        // The arrows and typed text both refill the viewer.
        Spin(dialog)->SetValue(3);
        // Setting the spin control's value from code doesn't send this event, so the test builds
        // it and hands it to the control as an arrow click would.
        wxSpinEvent spun(wxEVT_SPINCTRL, Properties::kFrameSpinId);
        spun.SetEventObject(Spin(dialog));
        Spin(dialog)->GetEventHandler()->ProcessEvent(spun);
        std::vector<std::string> rows = Viewer(dialog);
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[3], "Pause Frame = Yes");
        // Frame 3 is a pause frame and repeats the earlier speed of 2.0 mph, while frame 4 below
        // reads 4.0. The second unit is converted from the first: 2.0 mph is about 3.22 km/h,
        // shown as 3.2.
        EXPECT_EQ(rows[6], "SAE.VSS = 2.0 (mph) 3.2 (km/h)") << "the speed carried over";
        EXPECT_EQ(rows[0], "Frame Time = 00:00:00.300");
        Spin(dialog)->SetValue(4);
        wxCommandEvent typed(wxEVT_TEXT, Properties::kFrameSpinId);
        typed.SetEventObject(Spin(dialog));
        Spin(dialog)->GetEventHandler()->ProcessEvent(typed);
        rows = Viewer(dialog);
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[6], "SAE.VSS = 4.0 (mph) 6.4 (km/h)");
    });
}

// The frame page opens on the frame the slider is on.
TEST_F(LogFilePropertiesTest, TheFramePageOpensOnTheCurrentFrame)
{
    OpenFleetWithVehicle();
    RecordLog(250);
    CurrentLogFile::SetCurrentFrame(3);
    WithProperties([&](Properties &dialog) {
        EXPECT_EQ(Spin(dialog)->GetValue(), 3);
        std::vector<std::string> rows = Viewer(dialog);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0], "Frame Time = " + CurrentLogFile::FormatFrameTime(3).utf8_string());
    });
}

TEST_F(LogFilePropertiesTest, VehicleAndOwnerPagesEscapeTheLogsTexts)
{
    RecordLog(2);
    CurrentLogFile::SetVin(wxS("<b>VIN</b>&"));
    CurrentLogFile::SetHeaderText(kLogHeaderVehicleMake, wxS("Make & \"Sons\""));
    CurrentLogFile::SetHeaderText(kLogHeaderEngine, wxS("<script>x</script>"));
    CurrentLogFile::SetHeaderText(kLogHeaderOwnerName, wxS("O'Brien"));
    CurrentLogFile::SetHeaderText(kLogHeaderOwnerAddress, wxS("1 <Main> St\nSpringfield\nUSA"));
    WithProperties([&](Properties &dialog) {
        const std::string vehicle = dialog.GetVehicleHtml().utf8_string();
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the page begins with exactly this text.
        EXPECT_EQ(vehicle.rfind("<html> <head> <title></title> </head> <body>  <h3><u>Vehicle&nbsp;Info"
                                "</u></h3><br>  <br>  <font face=Verdana>  <table border=1",
                                0),
                  0u)
            << vehicle;
        // The first bold VIN is the page's own row label and stays markup; the second is the log's
        // text, whose tags and ampersand must arrive as entities.
        EXPECT_NE(vehicle.find("<b>VIN</b></td>   <td width=\"70%\" valign=middle align=left>&nbsp;"
                               "&lt;b&gt;VIN&lt;/b&gt;&amp;</td>"),
                  std::string::npos)
            << vehicle;
        EXPECT_NE(vehicle.find("&nbsp;Make &amp; &quot;Sons&quot;</td>"), std::string::npos);
        EXPECT_NE(vehicle.find("&nbsp;&lt;script&gt;x&lt;/script&gt;</td>"), std::string::npos);
        // 3500 pounds are about 1587.6 kilograms, so the expected 1587 is cut down to a whole
        // number, not rounded.
        EXPECT_NE(vehicle.find("&nbsp;Pounds: 3500 Kilograms: 1587</td>"), std::string::npos);
        EXPECT_EQ(vehicle.find("<script>"), std::string::npos);
        const std::string owner = dialog.GetOwnerHtml().utf8_string();
        EXPECT_NE(owner.find("<h3><u>Owner&nbsp;Info</u></h3>"), std::string::npos);
        EXPECT_NE(owner.find("&nbsp;O&#39;Brien</td>"), std::string::npos);
        // Each line break in the address becomes a br tag followed by a hard space, so all three
        // lines keep the same indent within one table cell.
        EXPECT_NE(owner.find("&nbsp;1 &lt;Main&gt; St<br>&nbsp;Springfield<br>&nbsp;USA</td>"),
                  std::string::npos)
            << owner;
        EXPECT_EQ(owner.find('\n'), std::string::npos) << "one string without line breaks";
        auto *page = dynamic_cast<wxHtmlWindow *>(dialog.FindWindow(Properties::kOwnerPageId));
        ASSERT_NE(page, nullptr);
        // The control's plain text has the entities decoded again, so the user reads the address
        // as it was entered.
        EXPECT_NE(page->ToText().Find(wxS("1 <Main> St")), wxNOT_FOUND) << page->ToText();
    });
}

TEST_F(LogFilePropertiesTest, OkStoresChangedNotesOnlyAndCancelNothing)
{
    RecordLog(5);
    // Cleared after recording, so that a set flag further down can only come from the dialog.
    Controller().SetModified(false);
    const auto setNotes = [](const char *text) {
        // The inner lambda runs after setNotes has returned, so it copies the pointer; the string
        // literals passed in live as long as the program. ChangeValue sends no text event, so the
        // dialog has to pick up the new notes from the field itself.
        return [=](Properties &dialog) {
            dynamic_cast<wxTextCtrl *>(dialog.FindWindow(Properties::kNotesId))
                ->ChangeValue(wxString::FromUTF8(text));
        };
    };
    WithProperties(setNotes("notes\nline two"), 5100);
    EXPECT_FALSE(Controller().IsModified()) << "unchanged notes";
    // The same new text is cancelled first and confirmed afterwards, so the button alone accounts
    // for the different outcome.
    WithProperties(setNotes("changed"), 5101);
    EXPECT_FALSE(Controller().IsModified());
    EXPECT_EQ(CurrentLogFile::GetNotes(), "notes\nline two");
    WithProperties(setNotes("changed"), 5100);
    EXPECT_TRUE(Controller().IsModified());
    EXPECT_EQ(CurrentLogFile::GetNotes(), "changed");
}

TEST_F(LogFilePropertiesTest, AnEmptyNeverStartedLogShowsFrameZerosRows)
{
    CurrentLogFile::Clear();
    WithProperties([&](Properties &dialog) {
        EXPECT_EQ(Text(dialog, Properties::kLastFrameId), "0");
        EXPECT_EQ(Spin(dialog)->GetMax(), 0);
        // With no parameters only the five fixed rows remain, and frame 0 is described although
        // the log holds no frame.
        EXPECT_EQ(Viewer(dialog).size(), 5u);
        EXPECT_EQ(Viewer(dialog)[4], "Parameter Count = 0");
        EXPECT_TRUE(HasLabel(&dialog, "Logging started on Never"));
    });
    // A log with one frame also shows 0, since the field holds the last frame's index and not the
    // number of frames.
    RecordLog(1);
    WithProperties([&](Properties &dialog) { EXPECT_EQ(Text(dialog, Properties::kLastFrameId), "0"); });
}

// The frame viewer's names and values are whole, the property names as the log's long parameter
// ids, in the desktop's fonts and the second set; its columns do not narrow while the frames
// are stepped through, and the dialog's labels, fields and buttons stay whole.
TEST_F(LogFilePropertiesTest, TheFrameViewerShowsItsNamesAndValuesWholeInWideColumns)
{
    OpenFleetWithVehicle();
    RecordLog(20);
    CurrentLogFile::SetCurrentFrame(2);
    WithProperties([&](Properties &dialog) {
        // Column widths and text extents mean something only once the window is laid out, so the
        // dialog is shown and its pending events are run before anything is measured.
        dialog.Show();
        ProcessEventsAndIdle();
        auto *list = dynamic_cast<wxListCtrl *>(dialog.FindWindow(Properties::kFrameViewerId));
        ASSERT_NE(list, nullptr);
        // Six rows are the five fixed ones and at least one parameter, so the width checks cover a
        // parameter id too.
        ASSERT_GE(list->GetItemCount(), 6);
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(sizing::CutListCells(list, column), std::vector<std::string>{}) << column;
        // Both columns lie inside the list.
        EXPECT_LE(list->GetColumnWidth(0) + list->GetColumnWidth(1), list->GetClientSize().x);
        // Copied before the step to frame 0, because the list's own widths may change when it is
        // refilled.
        const int widths[] = {list->GetColumnWidth(0), list->GetColumnWidth(1)};
        Spin(dialog)->SetValue(0);
        wxSpinEvent spun(wxEVT_SPINCTRL, Properties::kFrameSpinId);
        spun.SetEventObject(Spin(dialog));
        Spin(dialog)->GetEventHandler()->ProcessEvent(spun);
        EXPECT_GE(list->GetColumnWidth(0), widths[0]);
        EXPECT_GE(list->GetColumnWidth(1), widths[1]);
        EXPECT_EQ(sizing::CutListCells(list, 0), std::vector<std::string>{});
        // The frame page's labels and fields (the notebook's own page frame is the desktop's).
        EXPECT_EQ(sizing::CutTexts(list->GetParent()), std::vector<std::string>{});
        dialog.Hide();
    });
}

// Both columns' headings are empty: the list shows no empty heading band above its first row.
TEST_F(LogFilePropertiesTest, TheFrameViewerStartsWithItsFirstRowNotAnEmptyHeading)
{
    OpenFleetWithVehicle();
    RecordLog(5);
    WithProperties([&](Properties &dialog) {
        dialog.Show();
        ProcessEventsAndIdle();
        auto *list = dynamic_cast<wxListCtrl *>(dialog.FindWindow(Properties::kFrameViewerId));
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->GetItemCount(), 0);
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem heading;
            // GetColumn fills in only what the mask asks for, so without the text flag the heading
            // would read as empty whatever the column holds.
            heading.SetMask(wxLIST_MASK_TEXT);
            ASSERT_TRUE(list->GetColumn(column, heading));
            EXPECT_EQ(heading.GetText(), wxString()) << column;
        }
        wxRect first;
        ASSERT_TRUE(list->GetItemRect(0, first));
        // A heading band would push the first row down by roughly a row's height. With rows 20
        // pixels high the top must lie above 10, which still leaves room for a small border.
        EXPECT_LT(first.y, first.height / 2) << "an empty heading band above the first row";
        dialog.Hide();
    });
}
