// The alerts page in a real main window: its buttons and the grid's property-changed events,
// the items' labels and colours at every page refresh from a log built through the facade, the
// sounds (through a recording output) and bookmarks that firing alerts give during captures and
// playback, sound files of every kind, and the alerts in real configuration files.
#include <wx/filedlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include <tinyxml.h>

#include <filesystem>
#include <fstream>

#include "alertstestsupport.h"
#include "brevik/dataviews/alertsframe.h"
#include "brevik/dataviews/alertstreeitemdata.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/pages/filedialogrunner.h"
#include "commandstestsupport.h"
#include "support/tempdir.h"
#include "pgraphics/pgcontrast.h"
#include "brevik/pages/maincommandids.h"

using alertstest::RecordedSound;
using alertstest::Wav;
using alertstest::WriteFile;

namespace {

// Builds a numeric value that carries both unit readings, so a condition can be judged on either
// one. Where the unit makes no difference the callers pass the same number twice, as in
// Number(u"SAE.RPM", 3500, 3500).
ObdiiPidValue Number(const char16_t *id, double metric, double english)
{
    ObdiiPidValue value;
    value.m_uniqueId = id;
    value.m_type = kObdiiPidValueNumber;
    value.m_metricValue = metric;
    value.m_englishValue = english;
    return value;
}

std::string Narrow(const PString &text)
{
    return text.ToWxString().utf8_string();
}

// Every bookmark of the current log as "<frame>: <text>".
std::vector<std::string> Bookmarks()
{
    std::vector<std::string> marks;
    const PArrayUint32 &frames = CurrentLogFile::GetBookmarkFrames();
    // Entries come in the order of the frame list, and frame numbers count from 0: "1: ALERT:
    // Over-rev" marks the second frame of the log.
    for (uint32_t i = 0; i < frames.GetCount(); ++i)
        marks.push_back(std::to_string(frames[i]) + ": " +
                        CurrentLogFile::GetBookmarkText(frames[i]).utf8_string());
    return marks;
}

// Puts an alerts page into the main window and works it as a user would: Click and Change send the
// events, Frame adds a log frame and refreshes the pages, and the tests then read labels, colours,
// the sound journal and bookmarks. Change acts on the selected item, so the selection that a
// helper leaves behind matters to the step after it.
class AlertsPageTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below use the main window it
        // provides.
        CommandsTest::SetUp();
        // The same start time is the base of the time stamps in Frame(); the two numbers belong
        // together.
        LogFileSetStartTime(1000000);
        alerts = new AlertsFrame(frame, AlertsFrame::kPageId, wxS("Alerts"));
        frame->SetFixedPage(TorvaneFrame::kAlertsPage, alerts);
        ProcessEventsAndIdle();
        // Putting the page in place must not count as an edit, so later checks of IsModified()
        // speak only of what the test itself did.
        Document().SetModified(false);
    }

    ConfigurationDocument &Document() { return frame->GetConfigurationDocument(); }
    wxTreeCtrl *Tree() const { return alerts->GetTree(); }
    wxPropertyGrid *Grid() const { return alerts->GetPropertyGrid(); }

    // The event goes straight to the button's handler without asking whether the button is
    // enabled; tests check that separately with Enabled(). A failed ASSERT ends only this helper,
    // and the calling test runs on.
    void Click(wxWindowID id)
    {
        wxWindow *button = alerts->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        ProcessEventsAndIdle();
    }
    bool Enabled(wxWindowID id)
    {
        // Button states are set by update-UI events, which normally wait for idle time. Sending
        // them now makes the answer match the present selection. The id must belong to a control
        // on the page.
        alerts->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return alerts->FindWindow(id)->IsEnabled();
    }
    // A value changed as the user changes it: the grid's changed event follows.
    void Change(const wxString &name, const wxVariant &value)
    {
        // The grid holds only the properties of the selected item, so a missing name usually means
        // that the wrong row is selected, such as a condition when an alert's property is wanted.
        ASSERT_TRUE(Grid()->GetProperty(name)) << name;
        // ChangePropertyValue validates the value and sends the changed event like an edit by
        // hand. SetPropertyValue would send no event, and the page would not hear of the change.
        ASSERT_TRUE(Grid()->ChangePropertyValue(name, value)) << name;
        ProcessEventsAndIdle();
    }
    std::vector<wxTreeItemId> Children(const wxTreeItemId &parent) const
    {
        // Direct children only, in tree order. For the root these are the alerts, for an alert its
        // conditions.
        std::vector<wxTreeItemId> items;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = Tree()->GetFirstChild(parent, cookie); item.IsOk();
             item = Tree()->GetNextChild(parent, cookie))
            items.push_back(item);
        return items;
    }
    std::vector<wxTreeItemId> Alerts() const { return Children(Tree()->GetRootItem()); }
    std::string Label(const wxTreeItemId &item) const { return Tree()->GetItemText(item).utf8_string(); }
    // The state mark's colour; the row itself keeps the tree's colours.
    wxColour Colour(const wxTreeItemId &item) const
    {
        // A background of the item's own is accepted only if it equals the tree's. The check is
        // not fatal, so the mark's colour is still returned and compared.
        EXPECT_FALSE(Tree()->GetItemBackgroundColour(item).IsOk() &&
                     Tree()->GetItemBackgroundColour(item) != Tree()->GetBackgroundColour())
            << "the row is not flooded";
        return alerts->GetItemStatusColour(item);
    }
    // The item must carry a record, as alerts and conditions do. Ids taken before the alerts are
    // cleared or read again no longer qualify.
    AlertsTreeItemData &Record(const wxTreeItemId &item) const { return *alerts->GetRecord(item); }

    // An alert "Over-rev" with the condition RPM greater than 3000, built through the page.
    wxTreeItemId AddRpmAlert(const char *name = "Over-rev")
    {
        Click(AlertsFrame::kAddAlertId);
        // Taken before the condition is added, because that click moves the selection to the new
        // condition.
        const wxTreeItemId alert = Tree()->GetSelection();
        Change(wxS("AlertName"), wxString(name));
        Click(AlertsFrame::kAddConditionId);
        Change(wxS("ConditionPid"), wxString("SAE.RPM"));
        // The operator is set by its code: 2 is shown as ">" in the label, 3 as "<".
        Change(wxS("ConditionOperator"), 2L);
        Change(wxS("ConditionValue"), wxString("3000"));
        // On return the condition is still selected, not the alert. A caller that wants to change
        // an alert property has to select the alert first, as GiveSound does.
        return alert;
    }

    // The user leaves the item's row for its parent's and comes back, which ends an edit.
    void LeaveRow(const wxTreeItemId &item)
    {
        Tree()->SelectItem(Tree()->GetItemParent(item));
        ProcessEventsAndIdle();
        // Coming back puts the item's own properties into the grid again, so that the next Change
        // reaches the same item.
        Tree()->SelectItem(item);
        ProcessEventsAndIdle();
    }
    // Gives the selected alert a sound from a WAV file of the given frames.
    std::string GiveSound(const wxTreeItemId &alert, uint32_t frames, bool loop = true)
    {
        // The sound properties belong to the alert, and after AddRpmAlert a condition is selected.
        // The alert stays selected afterwards, so callers may change AddBookmark or LoopSound
        // directly.
        Tree()->SelectItem(alert);
        ProcessEventsAndIdle();
        // The frame count is part of the name, 400 giving "sound400.wav", so sounds of different
        // lengths do not overwrite one another.
        const std::string path = folder.File("sound" + std::to_string(frames) + ".wav");
        WriteFile(path, Wav(16, frames));
        Change(wxS("SoundFileName"), wxString::FromUTF8(path));
        Change(wxS("PlaySound"), true);
        Change(wxS("LoopSound"), loop);
        return path;
    }
    // Logs one complete frame and has the pages judge it. Without withSpeed the frame holds no
    // SAE.VSS at all, which a condition sees as no data and not as a speed of 0.
    void Frame(double rpm, bool withSpeed = false, double speed = 0)
    {
        // The counter is raised before use: the first frame is stamped 1000100, the second
        // 1000200, so stamps rise and lie after the start time.
        LogFileStartFrame(1000000 + ++frames * 100);
        LogFileAddPidValueToFrame(Number(u"SAE.RPM", rpm, rpm));
        if (withSpeed)
            LogFileAddPidValueToFrame(Number(u"SAE.VSS", speed, speed * 0.621));
        LogFileEndFrame();
        // Alerts are evaluated when the pages refresh; ending the frame alone would change neither
        // colours nor sounds.
        frame->RefreshPages(0);
    }

    // Stands in for the sound output and writes a journal in order, with entries such as "play 400
    // loop" (frame count and mode) and "stop". Tests clear the journal after their set-up so that
    // it holds only the step under test.
    RecordedSound sound;
    testsupport::TempDir folder;
    AlertsFrame *alerts = nullptr;
    // Frames logged since the log was last cleared. A test that calls LogFileClear() sets it back
    // to 0, so that the time stamps begin again too.
    uint64_t frames = 0;
};

// The marks as the tests read them: green for a condition that holds, red for one that does not,
// yellow where data or a whole rule is missing, white for an alert without conditions.
const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kYellow(255, 255, 0);
const wxColour kWhite(255, 255, 255);

} // namespace

TEST_F(AlertsPageTest, ButtonsAndGridFollowTheSelectionAndNewItemsTakeTheirDefaults)
{
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()), wxS("Root"));
    EXPECT_EQ(Tree()->GetName(), wxS("treeCtrl"));
    EXPECT_EQ(Grid()->GetName(), wxS("wxPropertyGrid"));
    // With nothing selected only an alert can be added: a condition needs an alert to belong to,
    // and there is nothing to delete or to show in the grid.
    EXPECT_TRUE(Enabled(AlertsFrame::kAddAlertId));
    EXPECT_FALSE(Enabled(AlertsFrame::kAddConditionId));
    EXPECT_FALSE(Enabled(AlertsFrame::kDeleteItemId));
    EXPECT_FALSE(Grid()->IsEnabled());
    EXPECT_EQ(Grid()->GetRoot()->GetChildCount(), 0u);

    Click(AlertsFrame::kAddAlertId);
    ASSERT_EQ(Alerts().size(), 1u);
    const wxTreeItemId alert = Alerts()[0];
    EXPECT_EQ(Tree()->GetSelection(), alert);
    EXPECT_EQ(Label(alert), "Alert: New Alert");
    EXPECT_EQ(Colour(alert), kWhite);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_TRUE(Enabled(AlertsFrame::kAddConditionId));
    EXPECT_TRUE(Enabled(AlertsFrame::kDeleteItemId));
    EXPECT_TRUE(Grid()->IsEnabled());
    EXPECT_EQ(Grid()->GetPropertyValueAsString(wxS("AlertName")), wxS("New Alert"));
    EXPECT_FALSE(Grid()->GetPropertyValueAsBool(wxS("PlaySound")));
    EXPECT_TRUE(Grid()->GetPropertyValueAsBool(wxS("LoopSound")));
    EXPECT_FALSE(Grid()->GetPropertyValueAsBool(wxS("AddBookmark")));
    EXPECT_EQ(Grid()->GetPropertyValueAsString(wxS("SoundFileName")), wxS(""));
    EXPECT_TRUE(Grid()->GetProperty(wxS("PlaySound"))->GetAttribute(wxPG_BOOL_USE_CHECKBOX).GetBool());

    Click(AlertsFrame::kAddConditionId);
    const wxTreeItemId first = Tree()->GetSelection();
    EXPECT_EQ(Tree()->GetItemParent(first), alert);
    // Parameter, operator and value are still open and appear as "?", while the unit already has
    // its default, Metric. The suffix stays until the rule is whole.
    EXPECT_EQ(Label(first), "Condition: ? (Metric) ? ? (incomplete)");
    EXPECT_EQ(Colour(first), kYellow) << "no rule yet: no data";
    // One condition without a rule is enough to take the alert from white to yellow: it now has a
    // condition, but one that cannot be decided.
    EXPECT_EQ(Colour(alert), kYellow);
    EXPECT_EQ(Grid()->GetPropertyValueAsString(wxS("ConditionPid")), wxS(""));
    EXPECT_TRUE(Grid()->GetPropertyValueAsBool(wxS("MetricValue")));
    // Unspecified is not the same as code 0, which is a real operator shown as "==". A new
    // condition must not look as if that one had been chosen.
    EXPECT_TRUE(Grid()->GetProperty(wxS("ConditionOperator"))->IsValueUnspecified());
    EXPECT_EQ(Grid()->GetPropertyValueAsString(wxS("ConditionValue")), wxS(""));
    EXPECT_TRUE(Grid()->GetProperty(wxS("MetricValue"))->GetAttribute(wxPG_BOOL_USE_CHECKBOX).GetBool());

    // With a condition selected, Add Condition adds a sibling at the end.
    Click(AlertsFrame::kAddConditionId);
    EXPECT_EQ(Children(alert).size(), 2u);
    EXPECT_EQ(Children(alert)[1], Tree()->GetSelection());
    EXPECT_EQ(Alerts().size(), 1u);

    // Losing the selection takes the page back to its starting state, although the alert is still
    // in the tree.
    Tree()->Unselect();
    ProcessEventsAndIdle();
    EXPECT_FALSE(Enabled(AlertsFrame::kAddConditionId));
    EXPECT_FALSE(Grid()->IsEnabled());
    EXPECT_EQ(Grid()->GetRoot()->GetChildCount(), 0u);
}

// The settings grid's category rows read on their caption grey (the theme's pair reads at 2.7:1).
TEST_F(AlertsPageTest, TheCategoryRowsRead)
{
    wxPropertyGrid *grid = alerts->GetPropertyGrid();
    EXPECT_GE(PGContrastRatio(grid->GetCaptionForegroundColour(), grid->GetCaptionBackgroundColour()), 4.5);
}

TEST_F(AlertsPageTest, ItemsAreColouredByTheStatusOfTheCurrentFrame)
{
    const wxTreeItemId alert = AddRpmAlert();
    // A condition is selected here, so the new one joins the same alert as its second condition.
    Click(AlertsFrame::kAddConditionId);
    Change(wxS("ConditionPid"), wxString("SAE.VSS"));
    Change(wxS("ConditionOperator"), 3L);
    Change(wxS("ConditionValue"), wxString("10"));
    Click(AlertsFrame::kAddAlertId);
    // An alert without conditions serves as the control: it must stay white whatever the frames
    // hold.
    const wxTreeItemId empty = Tree()->GetSelection();
    const std::vector<wxTreeItemId> conditions = Children(alert);
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(Label(conditions[0]), "Condition: SAE.RPM (Metric) > 3000");
    EXPECT_EQ(Label(conditions[1]), "Condition: SAE.VSS (Metric) < 10");
    EXPECT_EQ(Record(conditions[1]).condition.op, 3) << "Less Than is code 3";

    // The alert needs all its conditions. One red makes it red, even beside a yellow: at 2000 rpm
    // without a speed it cannot fire whatever the speed would be. At 3500 rpm without a speed the
    // outcome is open, so it is yellow. Only green with green gives green.
    const struct {
        double rpm;
        bool withSpeed;
        double speed;
        wxColour rpmColour, speedColour, alertColour;
    } cases[] = {
        {3500, false, 0, kGreen, kYellow, kYellow},
        {2000, false, 0, kRed, kYellow, kRed},
        {2000, true, 5, kRed, kGreen, kRed},
        {3500, true, 50, kGreen, kRed, kRed},
        {3500, true, 5, kGreen, kGreen, kGreen},
    };
    for (const auto &entry : cases) {
        // An empty log for each case keeps values of the case before, such as a speed, out of the
        // judgement.
        LogFileClear();
        frames = 0;
        Frame(entry.rpm, entry.withSpeed, entry.speed);
        EXPECT_EQ(Colour(conditions[0]), entry.rpmColour) << entry.rpm << " " << entry.speed;
        EXPECT_EQ(Colour(conditions[1]), entry.speedColour) << entry.rpm << " " << entry.speed;
        EXPECT_EQ(Colour(alert), entry.alertColour) << entry.rpm << " " << entry.speed;
        EXPECT_EQ(Colour(empty), kWhite);
        EXPECT_EQ(Record(empty).lastStatus, kAlertNoConditions);
    }
    EXPECT_EQ(Label(alert), "Alert: Over-rev");
    EXPECT_EQ(sound.Plays(), 0u) << "nothing plays without a capture or playback";

    // The English value of the same parameter when the metric flag is off.
    Tree()->SelectItem(conditions[1]);
    ProcessEventsAndIdle();
    // The last frame holds 5 in metric and 5 * 0.621 = 3.105 in English units. Against 4 the
    // metric value would fail and the English one holds, so the green mark shows which of the two
    // is read; 3 and 3.2 then close in on 3.105 from both sides.
    Change(wxS("MetricValue"), false);
    Change(wxS("ConditionValue"), wxString("4"));
    // Changing a live rule only prepares the new one; leaving the row puts it in force. No new
    // frame is needed, since the present one is judged again.
    LeaveRow(conditions[1]);
    EXPECT_EQ(Label(conditions[1]), "Condition: SAE.VSS (English) < 4");
    EXPECT_EQ(Colour(conditions[1]), kGreen) << "5 km/h is 3.1 mph";
    Change(wxS("ConditionValue"), wxString("3"));
    LeaveRow(conditions[1]);
    EXPECT_EQ(Colour(conditions[1]), kRed);
    Change(wxS("ConditionValue"), wxString("3.2"));
    LeaveRow(conditions[1]);
    EXPECT_EQ(Colour(conditions[1]), kGreen);
}

TEST_F(AlertsPageTest, SoundFilesLoadOnlyAsPlayableWavFilesAndKeepTheSoundBeforeOtherwise)
{
    const wxTreeItemId alert = AddRpmAlert();
    const std::string good = GiveSound(alert, 400);
    ASSERT_NE(Record(alert).sound, nullptr);
    // The record keeps the file's bytes next to the playable sound. The bytes are what a
    // configuration can carry, so both must be right.
    EXPECT_EQ(Record(alert).alert.soundData, Wav(16, 400));
    EXPECT_EQ(Narrow(Record(alert).alert.soundFileName), good);

    const std::string folderPath = folder.File("a folder");
    std::filesystem::create_directory(folderPath);
    // Different in format and length from the good sound, so if part of a bad file were taken
    // over, the comparisons with 400 frames and Wav(16, 400) would show it.
    const std::vector<uint8_t> real = Wav(8, 200);
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        bool write;
    } cases[] = {
        {"missing", {}, false},
        {"empty", {}, true},
        {"text", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', '\n'}, true},
        {"truncated", std::vector<uint8_t>(real.begin(), real.end() - 50), true},
        {"twenty MiB", Wav(8, 20u * 1024 * 1024), true},
        {"folder", {}, false},
    };
    for (const auto &entry : cases) {
        // The "folder" case names the directory made above, and "missing" names a file that is
        // never written. The other cases write their bytes first.
        const std::string path = std::string(entry.what) == "folder"
                                     ? folderPath
                                     : folder.File(std::string(entry.what) + ".wav");
        if (entry.write)
            WriteFile(path, entry.bytes);
        // Answers the error box and counts it. A new hook for each file means that exactly one
        // message must come from this change alone.
        SequenceDialogHook hook({wxID_OK});
        Change(wxS("SoundFileName"), wxString::FromUTF8(path));
        ASSERT_EQ(hook.messages.size(), 1u) << entry.what;
        EXPECT_EQ(hook.messages[0], "Error loading sound file!") << entry.what;
        EXPECT_EQ(hook.titles[0], "Error") << entry.what;
        // The new name stays; the sound from before stays playable.
        EXPECT_EQ(Narrow(Record(alert).alert.soundFileName), path) << entry.what;
        EXPECT_EQ(Grid()->GetPropertyValueAsString(wxS("SoundFileName")).utf8_string(), path);
        ASSERT_NE(Record(alert).sound, nullptr) << entry.what;
        // Still the 400 frames of the first file: a failed load replaces the name but neither the
        // playable sound nor its bytes.
        EXPECT_EQ(Record(alert).sound->GetFrameCount(), 400u) << entry.what;
        EXPECT_EQ(Record(alert).alert.soundData, Wav(16, 400)) << entry.what;
    }
}

// The sound file row's button runs the program's file chooser: at home the first time (never the
// working folder), then beside the file chosen.
TEST_F(AlertsPageTest, TheSoundFileButtonOpensTheProgramsChooserAtHomeThenBesideTheFile)
{
    const wxTreeItemId alert = AddRpmAlert();
    Tree()->SelectItem(alert);
    ProcessEventsAndIdle();
    const std::string path = folder.File("bell.wav");
    WriteFile(path, Wav(16, 400));
    Settings().SetLastFileDialogFolder(PString(u"Folder_"), PString());
    std::vector<std::string> shownFolders;
    std::vector<std::string> answers = {path};
    // Takes the place of the modal chooser. It notes the folder the dialog would open in, answers
    // the first call with the file and cancels the second, which is there only to show its folder.
    SetFileDialogRunner([&](wxFileDialog &dialog, wxString &chosen) {
        shownFolders.push_back(dialog.GetDirectory().utf8_string());
        if (answers.empty())
            return static_cast<int>(wxID_CANCEL);
        chosen = wxString::FromUTF8(answers.front());
        answers.erase(answers.begin());
        return static_cast<int>(wxID_OK);
    });
    // The toolkit's own chooser, were it shown, is cancelled.
    SequenceDialogHook toolkit({wxID_CANCEL, wxID_CANCEL});
    // Selecting the property with focus opens its editor, and only then does the row's button
    // exist as the secondary control. The alert's properties must be in the grid already.
    auto pressButton = [this] {
        ASSERT_TRUE(Grid()->SelectProperty(wxS("SoundFileName"), true));
        ProcessEventsAndIdle();
        wxWindow *button = Grid()->GetEditorControlSecondary();
        ASSERT_NE(button, nullptr) << "the row's button";
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        ProcessEventsAndIdle();
    };
    pressButton();
    pressButton();
    // The runner refers to local variables of this test, so it must not stay installed after they
    // are gone.
    SetFileDialogRunner(nullptr);
    EXPECT_TRUE(toolkit.titles.empty());
    ASSERT_EQ(shownFolders.size(), 2u);
    EXPECT_EQ(shownFolders[0], wxGetHomeDir().utf8_string());
    EXPECT_NE(shownFolders[0], wxGetCwd().utf8_string());
    EXPECT_EQ(shownFolders[1], folder.Path());
    // The second chooser was cancelled, which leaves the name from the first one in place.
    EXPECT_EQ(Narrow(Record(alert).alert.soundFileName), path);
}

TEST_F(AlertsPageTest, SoundsPlayOncePerFiringWhileACaptureOrPlaybackRuns)
{
    const wxTreeItemId alert = AddRpmAlert();
    GiveSound(alert, 400);
    sound.journal.clear();
    Frame(3500);
    EXPECT_EQ(Colour(alert), kGreen);
    EXPECT_EQ(sound.Plays(), 0u) << "firing without a capture or playback is silent";

    SetCaptureMode(kObdiiCaptureMonitoring);
    // The alert was firing already when monitoring began; the sound starts with the first
    // evaluation inside the capture. The second firing frame adds no play, because the firing has
    // not been interrupted.
    Frame(3600);
    Frame(3700);
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"play 400 loop"}));
    EXPECT_TRUE(Record(alert).soundPlaying);
    EXPECT_TRUE(Bookmarks().empty()) << "monitoring adds no bookmarks";

    // Any applied property stops the sound; the evaluation that ends the step starts it again.
    sound.journal.clear();
    Tree()->SelectItem(alert);
    ProcessEventsAndIdle();
    Change(wxS("AlertName"), wxString("Renamed"));
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"stop", "play 400 loop"}));

    sound.journal.clear();
    // 2000 rpm ends the firing and gives "stop", 1000 rpm changes nothing, and 3500 rpm is a new
    // firing and gives a new "play".
    Frame(2000);
    Frame(1000);
    Frame(3500);
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"stop", "play 400 loop"}));

    // The capture ends: the first evaluation after it stops the sound.
    sound.journal.clear();
    SetCaptureMode(kObdiiCaptureIdle);
    // Changing the mode does not evaluate the alerts; the refresh does, and it finds the alert
    // still met but no capture running.
    frame->RefreshPages(0);
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"stop"}));
    EXPECT_FALSE(Record(alert).soundPlaying);

    // Once, not looping: heard once per firing.
    Change(wxS("LoopSound"), false);
    sound.journal.clear();
    SetCaptureMode(kObdiiCaptureMonitoring);
    // Two firing frames give one play. A sound that does not loop is not started again while the
    // same firing lasts.
    Frame(3500);
    Frame(3500);
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"play 400 once"}));

    // Deleting: No keeps the alert and its sound; Yes silences it.
    sound.journal.clear();
    Tree()->SelectItem(alert);
    ProcessEventsAndIdle();
    {
        // The block limits the hook to this one question, so the next block can give the other
        // answer.
        SequenceDialogHook hook({wxID_NO});
        Click(AlertsFrame::kDeleteItemId);
        ASSERT_EQ(hook.messages.size(), 1u);
        EXPECT_EQ(hook.messages[0], "Are you sure you want to delete this alert and all its conditions?");
        EXPECT_EQ(hook.titles[0], "Confirm Delete");
    }
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(sound.journal.empty());
    // Cleared so that the check after the deletion shows that deleting marks the document as
    // changed.
    Document().SetModified(false);
    {
        SequenceDialogHook hook({wxID_YES});
        Click(AlertsFrame::kDeleteItemId);
    }
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"stop"}));
    EXPECT_TRUE(Document().IsModified());
    // Either outcome will do after the last alert is gone: a disabled grid or an enabled one
    // without properties. What must not remain is an editable set of the deleted alert's
    // properties.
    EXPECT_FALSE(Grid()->IsEnabled() && Grid()->GetRoot()->GetChildCount() > 0);
}

TEST_F(AlertsPageTest, MonitoringANewLogJudgesTheValuesBeingMonitored)
{
    const wxTreeItemId alert = AddRpmAlert();
    GiveSound(alert, 400);
    Change(wxS("AddBookmark"), true);
    sound.journal.clear();
    // Monitoring fills the working frame of the empty log and never ends a frame.
    SetCaptureMode(kObdiiCaptureMonitoring);
    // Emptying the log leaves only the unfinished frame begun below, so the frame count stays 0
    // and an evaluation that looked at finished frames alone would find no values.
    LogFileClear();
    LogFileStartFrame(1000100);
    LogFileAddPidValueToFrame(Number(u"SAE.RPM", 3500, 3500));
    frame->RefreshPages(0);
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    EXPECT_EQ(Colour(alert), kGreen);
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"play 400 loop"}));
    // The id in lower case is the same parameter: 900 takes the place of 3500, the condition fails
    // and the sound stops.
    LogFileAddPidValueToFrame(Number(u"sae.rpm", 900, 900));
    frame->RefreshPages(0);
    EXPECT_EQ(Colour(alert), kRed);
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"play 400 loop", "stop"}));
    // AddBookmark is set and the alert did fire, yet monitoring leaves no bookmark.
    EXPECT_TRUE(Bookmarks().empty());
    SetCaptureMode(kObdiiCaptureIdle);
}

TEST_F(AlertsPageTest, PlaybackPlaysSoundsAndRecordingAddsOneBookmarkPerFiring)
{
    const wxTreeItemId alert = AddRpmAlert();
    GiveSound(alert, 400);
    Change(wxS("AddBookmark"), true);
    sound.journal.clear();

    SetCaptureMode(kObdiiCaptureRecording);
    // With the limit at 3000 the alert starts to fire at index 1 and again at index 4. Indices 2
    // and 5 continue a firing and add nothing; 3 and 6 end one. Hence two bookmarks, at frames 1
    // and 4, and two play and stop pairs.
    const double rpms[] = {1000, 3500, 3600, 1000, 3700, 3700, 2000};
    for (double rpm : rpms)
        Frame(rpm);
    SetCaptureMode(kObdiiCaptureIdle);
    frame->RefreshPages(0);
    EXPECT_EQ(Bookmarks(), (std::vector<std::string>{"1: ALERT: Over-rev", "4: ALERT: Over-rev"}));
    // Bookmarks are part of the log, so adding them marks the log itself as modified.
    EXPECT_TRUE(LogFileController::IsModified());
    EXPECT_EQ(sound.journal,
              (std::vector<std::string>{"play 400 loop", "stop", "play 400 loop", "stop"}));

    // Playback of the same log: the sounds again, no new bookmark.
    sound.journal.clear();
    Command(MainCommand::kPlayId);
    // The frames are stepped by hand, so the result does not hang on playback timing. Evaluation
    // follows the current frame, not the last one of the log.
    for (uint32_t index = 0; index < CurrentLogFile::GetFrameCount(); ++index) {
        CurrentLogFile::SetCurrentFrame(index);
        frame->RefreshPages(0);
    }
    Command(MainCommand::kStopId);
    EXPECT_EQ(Bookmarks().size(), 2u);
    EXPECT_EQ(sound.journal,
              (std::vector<std::string>{"play 400 loop", "stop", "play 400 loop", "stop"}));
}

// A condition's rule changes only when its edit is complete: the value committed, the row left
// or the alerts written. The steps between (an operator chosen before its value) never fire.
// The rule's three parts given in every order, on a new condition and on a live rule changed
// into another. Every frame after a step meets the half-made rules that step could make (the
// new value on the old parameter, the new operator on the old value...), so a rule that went
// live before it was whole writes a bookmark.
TEST_F(AlertsPageTest, AConditionTakesEffectOnlyWhenItsRuleIsWholeWhateverTheOrderOfEdits)
{
    // One property change to be replayed in a varying order. The value is a wxVariant because the
    // operator is a number and the other two are texts.
    struct Edit
    {
        const char *name;
        wxVariant value;
    };
    const Edit pid{"ConditionPid", wxString("SAE.VSS")};
    const Edit op{"ConditionOperator", 3L}; // Less Than
    const Edit value{"ConditionValue", wxString("85")};
    // The six possible orders of three edits, each run on a new condition and on a live one, make
    // twelve runs.
    const std::vector<std::vector<Edit>> orders = {{pid, op, value}, {pid, value, op},
                                                   {op, pid, value}, {op, value, pid},
                                                   {value, pid, op}, {value, op, pid}};
    // Recording is the mode in which a firing leaves a bookmark, and that is how a rule gone live
    // too early is caught, even if a later step would hide it.
    SetCaptureMode(kObdiiCaptureRecording);
    for (size_t order = 0; order < orders.size(); ++order) {
        for (const bool fromLiveRule : {false, true}) {
            SCOPED_TRACE(testing::Message() << "order " << order << (fromLiveRule ? ", live rule" : ", new"));
            // Each run starts without frames, bookmarks or alerts; a bookmark left from the run
            // before would fail the emptiness checks.
            LogFileClear();
            CurrentLogFile::RebuildBookmarkList();
            frames = 0;
            alerts->ClearAlerts();
            Click(AlertsFrame::kAddAlertId);
            Change(wxS("AlertName"), wxString("Slow"));
            Change(wxS("AddBookmark"), true);
            Click(AlertsFrame::kAddConditionId);
            const wxTreeItemId condition = Tree()->GetSelection();
            if (fromLiveRule) {
                // "SAE.RPM > 3000", live and not met at 2000 rpm.
                Change(wxS("ConditionPid"), wxString("SAE.RPM"));
                Change(wxS("ConditionOperator"), 2L);
                Change(wxS("ConditionValue"), wxString("3000"));
                ASSERT_EQ(Label(condition), "Condition: SAE.RPM (Metric) > 3000");
            }
            // 2000 rpm at 100 km/h: RPM < 3000, RPM > 85 and VSS > 85 all hold; VSS < 85 not.
            Frame(2000, true, 100);
            for (size_t step = 0; step < 3; ++step) {
                Change(wxString(orders[order][step].name), orders[order][step].value);
                // The frame follows at once, while the rule is half changed. With parameter and
                // operator given on the live rule, the mixture would be SAE.VSS < 3000, which 100
                // km/h meets, so it would fire if it were in force.
                Frame(2000, true, 100);
                EXPECT_TRUE(Bookmarks().empty()) << "after step " << step;
            }
            if (fromLiveRule) {
                EXPECT_EQ(Label(condition), "Condition: SAE.RPM (Metric) > 3000")
                    << "the live rule stands until its row is left";
                LeaveRow(condition);
            }
            // Nothing may be pending by now: on a new condition the last of the three edits
            // completed the rule, on a live one leaving the row did.
            EXPECT_FALSE(alerts->HasConditionDraft());
            EXPECT_EQ(Label(condition), "Condition: SAE.VSS (Metric) < 85");
            Frame(2000, true, 100);
            EXPECT_TRUE(Bookmarks().empty());
            // 50 is below 85 where 100 was not. The single bookmark proves that the empty lists
            // before came from a rule that was not met, not from alerts that do not work.
            Frame(2000, true, 50);
            EXPECT_EQ(Bookmarks().size(), 1u) << "the whole rule fires";
        }
    }

    // A rule that is not whole never goes live, also when its row is left: an ordering operator
    // wants a number written whole, and every operator a value.
    const struct {
        const char *pid;
        long op;
        const char *value;
    } partial[] = {{"", 3, "85"}, {"SAE.VSS", 3, ""}, {"SAE.VSS", 3, "85 km/h"},
                   {"SAE.VSS", 3, "abc"}, {"SAE.VSS", 0, " "}};
    // In turn: no parameter, no value, a number with text after it, no number at all, and a blank
    // value with operator 0, which would take text but not nothing.
    for (const auto &rule : partial) {
        SCOPED_TRACE(testing::Message() << "'" << rule.pid << "' " << rule.op << " '" << rule.value << "'");
        LogFileClear();
        CurrentLogFile::RebuildBookmarkList();
        frames = 0;
        alerts->ClearAlerts();
        Click(AlertsFrame::kAddAlertId);
        Change(wxS("AddBookmark"), true);
        Click(AlertsFrame::kAddConditionId);
        const wxTreeItemId condition = Tree()->GetSelection();
        Change(wxS("ConditionPid"), wxString(rule.pid));
        Change(wxS("ConditionOperator"), rule.op);
        Change(wxS("ConditionValue"), wxString(rule.value));
        LeaveRow(condition);
        // At 50 km/h a value of "85 km/h" cut down to 85 would fire, so the missing bookmark shows
        // that the text is refused as a whole.
        Frame(2000, true, 50);
        EXPECT_TRUE(Bookmarks().empty());
        EXPECT_EQ(Colour(condition), kYellow);
        EXPECT_NE(Label(condition).find("(incomplete)"), std::string::npos) << Label(condition);
    }

    // Writing the alerts completes the edit in progress; adding an item loses none.
    alerts->ClearAlerts();
    const wxTreeItemId alert = AddRpmAlert();
    const wxTreeItemId condition = Children(alert)[0];
    Change(wxS("ConditionOperator"), 4L);
    // Adding a condition moves the selection away from the edited row, and that completes the edit
    // just as leaving it by hand does.
    Click(AlertsFrame::kAddConditionId);
    EXPECT_EQ(Record(condition).condition.op, 4);
    Tree()->SelectItem(condition);
    ProcessEventsAndIdle();
    Change(wxS("ConditionOperator"), 1L);
    // Here the row is still selected. Writing has to complete the pending edit itself, or the
    // written alerts would hold the operator from before.
    alerts->WriteAlertsXml();
    EXPECT_EQ(Record(condition).condition.op, 1);
    SetCaptureMode(kObdiiCaptureIdle);
    // The bookmarks recorded above mark the log as modified; the mark is taken back before the
    // test ends.
    LogFileController::SetModified(false);
}

TEST_F(AlertsPageTest, AlertsSurviveARealConfigurationFileAndNewEmptiesThem)
{
    const wxTreeItemId alert = AddRpmAlert();
    GiveSound(alert, 300);
    Change(wxS("AddBookmark"), true);
    // Bookmark on, loop off and, below, metric off are the opposite of a new item's defaults, so a
    // setting lost on the way through the file cannot pass for one that was read. Both alert
    // settings must come before the condition is added, while the alert is still selected.
    Change(wxS("LoopSound"), false);
    Click(AlertsFrame::kAddConditionId);
    Change(wxS("ConditionPid"), wxString("SAE.VSS"));
    Change(wxS("MetricValue"), false);
    Change(wxS("ConditionOperator"), 5L);
    Change(wxS("ConditionValue"), wxString("12.5"));
    Click(AlertsFrame::kAddAlertId);
    Change(wxS("AlertName"), wxString("Second"));
    // Leaves a current frame in which RPM > 3000 holds, for the check that alerts are evaluated
    // after reading.
    Frame(3500);

    const std::string path = folder.File("alerts.cfg");
    ASSERT_EQ(Document().Save(PString(wxString::FromUTF8(path))), 1);
    // The labels of the whole tree, alert first and then its conditions, cover order, nesting and
    // rules in one comparison.
    std::vector<std::string> labels;
    for (const wxTreeItemId &item : Alerts()) {
        labels.push_back(Label(item));
        for (const wxTreeItemId &condition : Children(item))
            labels.push_back(Label(condition));
    }
    // A copy, because New() below removes the alert and its record.
    const AlertSettings saved = Record(alert).alert;

    ASSERT_EQ(Document().New(false), 1);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(Document().IsModified()) << "clearing is no edit";

    ASSERT_EQ(Document().Open(PString(wxString::FromUTF8(path))), 1);
    EXPECT_FALSE(Document().IsModified()) << "reading is no edit";
    ASSERT_EQ(Alerts().size(), 2u);
    const AlertsTreeItemData &read = Record(Alerts()[0]);
    EXPECT_EQ(read.alert.name, saved.name);
    EXPECT_EQ(read.alert.playSound, saved.playSound);
    EXPECT_FALSE(read.alert.loopSound);
    EXPECT_TRUE(read.alert.addBookmark);
    EXPECT_EQ(read.alert.soundFileName, saved.soundFileName);
    EXPECT_EQ(read.alert.soundData, saved.soundData);
    // The bytes alone are not enough: reading must also make a playable sound from them again.
    ASSERT_NE(read.sound, nullptr);
    std::vector<std::string> reread;
    for (const wxTreeItemId &item : Alerts()) {
        reread.push_back(Label(item));
        for (const wxTreeItemId &condition : Children(item))
            reread.push_back(Label(condition));
    }
    EXPECT_EQ(reread, labels);
    EXPECT_EQ(Colour(Children(Alerts()[0])[0]), kGreen) << "evaluated after reading";
    const ConditionSettings &speed = Record(Children(Alerts()[0])[1]).condition;
    EXPECT_EQ(Narrow(speed.pid), "SAE.VSS");
    EXPECT_FALSE(speed.metric);
    EXPECT_EQ(speed.op, 5);
    EXPECT_EQ(Narrow(speed.value), "12.5");
    EXPECT_TRUE(Tree()->IsExpanded(Alerts()[0]));
}

TEST_F(AlertsPageTest, DamagedAlertsInAConfigurationReadSilentlyAndNeverOpenTheSoundFile)
{
    // The named sound file exists and is playable: reading must not take it.
    const std::string named = folder.File("named.wav");
    WriteFile(named, Wav(16, 100));
    const std::string path = folder.File("damaged.cfg");
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before Open() reads it. The sound data claims 4000000000 bytes but holds four
    // characters, the operator is 99, and one entry is not an alert element.
    std::ofstream(path)
        << "<?xml version=\"1.0\"?>\n<brevikpro_configuration_file><torvane_configuration_data>"
           "<alerts_data><alerts_list>"
           "<alert><alert_name>Huge</alert_name><play_sound>yes</play_sound>"
           "<sound_file_name>" << named << "</sound_file_name>"
           "<sound_data data_blob_size=\"4000000000\" encoding_type=\"104\">AAAA</sound_data>"
           "<condition><pid>SAE.RPM</pid><metric>yes</metric>"
           "<condition_operator>99</condition_operator><condition_value>abc</condition_value></condition>"
           "</alert>"
           "<junk>text<alert_name>Odd</alert_name><condition><condition><pid>deep</pid></condition></condition></junk>"
           "<alert/>"
           "</alerts_list></alerts_data></torvane_configuration_data></brevikpro_configuration_file>\n";
    // Damage inside the alerts does not make the configuration fail: Open() still reports success
    // and keeps what can be read.
    ASSERT_EQ(Document().Open(PString(wxString::FromUTF8(path))), 1);
    // The odd element counts as an alert too: entries are taken by their place in the list, not by
    // their element name.
    ASSERT_EQ(Alerts().size(), 3u);
    const AlertsTreeItemData &huge = Record(Alerts()[0]);
    // A playable file stands under the stored name, so a null sound shows that reading does not
    // turn to that file when the stored data is unusable.
    EXPECT_EQ(huge.sound, nullptr);
    EXPECT_TRUE(huge.alert.soundData.empty());
    EXPECT_EQ(Narrow(huge.alert.soundFileName), named);
    // Operator 99 is outside the known codes and is read as code 0, shown as "==".
    EXPECT_EQ(Label(Children(Alerts()[0])[0]), "Condition: SAE.RPM (Metric) == abc");
    EXPECT_EQ(Label(Alerts()[1]), "Alert: Odd");
    EXPECT_EQ(Children(Alerts()[1]).size(), 1u) << "the nested condition is not read";
    // A missing name is read as empty; the "New Alert" default belongs to the Add button.
    EXPECT_EQ(Label(Alerts()[2]), "Alert: ");

    // 0 == "abc" read as 0: the condition holds; the alert fires without a sound to play.
    SetCaptureMode(kObdiiCaptureMonitoring);
    Frame(0);
    EXPECT_EQ(Colour(Alerts()[0]), kGreen);
    // The alert asks for a sound and a capture is running, but without a loaded sound there is
    // nothing to start, and firing must cope with that.
    EXPECT_TRUE(sound.journal.empty());
    SetCaptureMode(kObdiiCaptureIdle);
}
