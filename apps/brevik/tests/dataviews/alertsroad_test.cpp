// The alerts' road in the real program on the simulated adapter: an alert built on the alerts
// page (RPM greater than 3000, a bookmark, a sound) while the real worker records and the
// engine's speed crosses 3000 twice; the log played back; the configuration saved, replaced by
// a new one and opened again.
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include "alertstestsupport.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/dataviews/alertsframe.h"
#include "brevik/dataviews/alertstreeitemdata.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/documents/vehiclepidselection.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

using alertstest::RecordedSound;
using alertstest::Wav;
using alertstest::WriteFile;

namespace {

// Engine speed answers: (A * 256 + B) / 4 revolutions per minute.
constexpr const char *kSlow = "41 0C 0F A0"; // 1000
constexpr const char *kFast = "41 0C 3E 80"; // 4000

double Rpm(uint32_t frame)
{
    ObdiiPidValue value;
    if (!CurrentLogFile::GetFramePidValue(frame, PString(u"SAE.RPM"), value))
        return -1;
    return value.m_metricValue;
}

} // namespace

class AlertsRoadTest : public ProgramRoadTest
{
protected:
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        ProgramRoadTest::TearDown();
    }

    AlertsFrame *Page() { return FixedPage<AlertsFrame>(TorvaneFrame::kAlertsPage); }
    void Change(const wxString &name, const wxVariant &value)
    {
        ASSERT_TRUE(Page()->GetPropertyGrid()->ChangePropertyValue(name, value)) << name;
        ProcessEventsAndIdle();
    }
    std::vector<wxTreeItemId> Children(const wxTreeItemId &parent)
    {
        std::vector<wxTreeItemId> items;
        wxTreeItemIdValue cookie;
        wxTreeCtrl *tree = Page()->GetTree();
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
             item = tree->GetNextChild(parent, cookie))
            items.push_back(item);
        return items;
    }
    std::vector<wxTreeItemId> Alerts() { return Children(Page()->GetTree()->GetRootItem()); }
    // The file dialogs answer with the path.
    void AnswerFileDialogs(const std::string &path)
    {
        SetFileDialogRunner([path](wxFileDialog &, wxString &chosen) {
            chosen = wxString::FromUTF8(path);
            return static_cast<int>(wxID_OK);
        });
    }
    static size_t AlertBookmarks()
    {
        size_t count = 0;
        const PArrayUint32 &frames = CurrentLogFile::GetBookmarkFrames();
        for (uint32_t i = 0; i < frames.GetCount(); ++i)
            count += CurrentLogFile::GetBookmarkText(frames[i]) == wxS("ALERT: Over-rev") ? 1 : 0;
        return count;
    }
    // Records until the frames after now hold the answer's speed for a few frames.
    void HoldSpeed(const char *answer, bool fast)
    {
        ASSERT_TRUE(sim.SetAnswer(0, "010C", answer));
        const uint32_t from = CurrentLogFile::GetFrameCount();
        ASSERT_TRUE(WaitFor([&] {
            uint32_t seen = 0;
            for (uint32_t i = from; i < CurrentLogFile::GetFrameCount(); ++i)
                seen += (Rpm(i) > 3000) == fast ? 1 : 0;
            return seen >= 6;
        }));
    }

    RecordedSound sound;
};

TEST_F(AlertsRoadTest, AnAlertBookmarksEachFiringWhileRecordingAndSurvivesTheConfiguration)
{
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    ASSERT_TRUE(sim.SetAnswer(0, "010C", kSlow));
    const std::string soundPath = folder.File("beep.wav");
    WriteFile(soundPath, Wav(16, 400));

    // The alert, as a user builds it on the page.
    frame->ShowPage(Page());
    ProcessEventsAndIdle();
    Click(Page(), AlertsFrame::kAddAlertId);
    Change(wxS("AlertName"), wxString("Over-rev"));
    Change(wxS("SoundFileName"), wxString::FromUTF8(soundPath));
    Change(wxS("PlaySound"), true);
    Change(wxS("AddBookmark"), true);
    Click(Page(), AlertsFrame::kAddConditionId);
    Change(wxS("ConditionPid"), wxString("SAE.RPM"));
    Change(wxS("ConditionOperator"), 2L);
    Change(wxS("ConditionValue"), wxString("3000"));
    ASSERT_EQ(Alerts().size(), 1u);
    ASSERT_NE(Page()->GetRecord(Alerts()[0])->sound, nullptr);
    EXPECT_TRUE(frame->GetConfigurationDocument().IsModified());
    sound.journal.clear();

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    HoldSpeed(kSlow, false);
    for (size_t firing = 1; firing <= 2; ++firing) {
        HoldSpeed(kFast, true);
        ASSERT_TRUE(WaitFor([&] { return AlertBookmarks() == firing; })) << firing;
        HoldSpeed(kSlow, false);
    }
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();

    // Two bookmarks, each in its own stretch of fast frames, where the alert began to fire.
    const PArrayUint32 &marks = CurrentLogFile::GetBookmarkFrames();
    ASSERT_EQ(marks.GetCount(), 2u);
    ASSERT_EQ(AlertBookmarks(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_GT(Rpm(marks[i]), 3000) << "bookmark " << i << " at frame " << marks[i];
    bool slowBetween = false;
    for (uint32_t frameIndex = marks[0]; frameIndex < marks[1]; ++frameIndex)
        slowBetween = slowBetween || Rpm(frameIndex) < 3000;
    EXPECT_TRUE(slowBetween);
    for (uint32_t frameIndex = 0; frameIndex < 3; ++frameIndex)
        EXPECT_LT(Rpm(frameIndex), 3000);
    const std::vector<std::string> fired = {"play 400 loop", "stop", "play 400 loop", "stop"};
    EXPECT_EQ(sound.journal, fired);

    // Playback: the sounds again, no new bookmark.
    sound.journal.clear();
    Command(MainCommand::kPlayId);
    ASSERT_TRUE(frame->IsLogPlaybackActive());
    ASSERT_TRUE(WaitFor([this] { return !frame->IsLogPlaybackActive(); }));
    EXPECT_EQ(CurrentLogFile::GetBookmarkFrames().GetCount(), 2u);
    EXPECT_EQ(sound.journal, fired);

    // Save, New, Open: the same alert, evaluated again.
    const std::string configuration = folder.File("alerts.cfg");
    AnswerFileDialogs(configuration);
    Command(MainCommand::kSaveConfigurationAsId);
    ASSERT_FALSE(frame->GetConfigurationDocument().IsModified());
    const AlertSettings saved = Page()->GetRecord(Alerts()[0])->alert;
    const ConditionSettings savedCondition =
        Page()->GetRecord(Children(Alerts()[0])[0])->condition;
    Command(MainCommand::kNewConfigurationId);
    EXPECT_TRUE(Alerts().empty());
    Command(MainCommand::kOpenConfigurationId);
    ASSERT_EQ(Alerts().size(), 1u);
    const AlertsTreeItemData &alert = *Page()->GetRecord(Alerts()[0]);
    EXPECT_EQ(alert.alert.name, saved.name);
    EXPECT_EQ(alert.alert.playSound, saved.playSound);
    EXPECT_EQ(alert.alert.loopSound, saved.loopSound);
    EXPECT_EQ(alert.alert.addBookmark, saved.addBookmark);
    EXPECT_EQ(alert.alert.soundFileName, saved.soundFileName);
    EXPECT_EQ(alert.alert.soundData, Wav(16, 400));
    ASSERT_EQ(Children(Alerts()[0]).size(), 1u);
    const wxTreeItemId condition = Children(Alerts()[0])[0];
    const ConditionSettings &read = Page()->GetRecord(condition)->condition;
    EXPECT_EQ(read.pid, savedCondition.pid);
    EXPECT_EQ(read.metric, savedCondition.metric);
    EXPECT_EQ(read.op, savedCondition.op);
    EXPECT_EQ(read.value, savedCondition.value);
    wxTreeCtrl *tree = Page()->GetTree();
    EXPECT_EQ(tree->GetItemText(Alerts()[0]), wxS("Alert: Over-rev"));
    EXPECT_EQ(tree->GetItemText(condition), wxS("Condition: SAE.RPM (Metric) > 3000"));
    // The last frame of the log (1000 rpm) is current: the condition is false.
    EXPECT_EQ(Page()->GetItemStatusColour(condition), wxColour(255, 0, 0));
    EXPECT_EQ(tree->GetItemImage(condition), 1) << "the red state mark";
    // The recording is not kept: closing asks nothing.
    LogFileController::SetModified(false);
}

// The rule being made while the real worker records: "Greater Than" chosen before its value is
// no rule of "more than nothing", so at 4000 rpm "RPM > 5000" never marks a frame.
TEST_F(AlertsRoadTest, AConditionEditedWhileRecordingMarksNoFrameBeforeItsValueIsIn)
{
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    ASSERT_TRUE(sim.SetAnswer(0, "010C", kFast));
    frame->ShowPage(Page());
    ProcessEventsAndIdle();
    Click(Page(), AlertsFrame::kAddAlertId);
    Change(wxS("AlertName"), wxString("Over-rev"));
    Change(wxS("AddBookmark"), true);
    Click(Page(), AlertsFrame::kAddConditionId);

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    HoldSpeed(kFast, true);
    Change(wxS("ConditionPid"), wxString("SAE.RPM"));
    HoldSpeed(kFast, true);
    Change(wxS("ConditionOperator"), 2L);
    HoldSpeed(kFast, true);
    EXPECT_EQ(AlertBookmarks(), 0u) << "the half-made rule fired";
    Change(wxS("ConditionValue"), wxString("5000"));
    HoldSpeed(kFast, true);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();
    EXPECT_EQ(AlertBookmarks(), 0u);
    const wxTreeItemId condition = Children(Alerts()[0])[0];
    EXPECT_EQ(Page()->GetTree()->GetItemText(condition), wxS("Condition: SAE.RPM (Metric) > 5000"));
    LogFileController::SetModified(false);
}
