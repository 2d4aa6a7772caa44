/*
 * Tests derive from LogTest, fill the fleet database with OpenFleetWithVehicle and the log with
 * RecordLog, and turn the log into lines of text with LogSnapshot to compare it before and after
 * an operation. The log is reached through CurrentLogFile without any object, so recording and
 * snapshot work on the same shared log and neither takes it as an argument. ScriptedDialogs stands
 * apart from the fixture: while one exists it answers the modal dialogs the operation opens.
 */
#pragma once
// What the log tests share: a main window on a fleet database file of its own with one vehicle,
// and a recorded-looking log built through the access layer.
#include <string>

#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/mainframe/torvanefrm.h"
#include "commandstestsupport.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/tempdir.h"

class LogTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        Settings().SetAutoSaveNewLogFiles(false);
        Settings().SetPrivatizeVin(true);
        Settings().SetSaveVehicleInfo(true);
        Settings().SetSaveOwnerInfo(false);
        Settings().SetDefaultLogFileDirectory(u"");
    }
    void TearDown() override
    {
        // Closed first, while the inherited frame can still be used to reach the database, and
        // before the folder member holding the file is destroyed.
        Manager().GetFleetDatabase().Close();
        Settings().SetAutoSaveNewLogFiles(false);
        CommandsTest::TearDown();
    }
    // This and the two accessors below go through the inherited frame at each call, so they work
    // only while that window exists.
    VehicleManager &Manager() { return frame->GetVehicleManager(); }
    LogFileController &Controller() { return frame->GetLogFileController(); }
    FleetDatabase &Fleet() { return Manager().GetFleetDatabase(); }
    std::string Path(const char *name) { return folder.File(name); }
    // Decodes as UTF-8 whatever the locale; bytes that are not valid UTF-8 give an empty string.
    static PString P(const std::string &text) { return PString(wxString::FromUTF8(text)); }

    // Opens the fleet file and selects a vehicle with a VIN, registration and weight.
    uint32_t OpenFleetWithVehicle()
    {
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
        // After a failure the steps below still run, and key may still be 0.
        EXPECT_EQ(Manager().OpenDatabase(P(Path("fleet.vdb"))), kFleetDbSuccess);
        uint32_t key = 0;
        EXPECT_EQ(Fleet().AddVehicle(key, u"NO_OBDII_KEY", 1, u"2004", u"Make", u"Model", u"Type"),
                  kFleetDbSuccess);
        // The VIN in RecordLog has the same first eleven characters, with x for the last six.
        Fleet().SetVin(key, u"1ABCD23EF4G567890");
        Fleet().SetRegistration(key, u"AB-123");
        Fleet().SetEngine(key, u"2.0 L");
        Fleet().SetWeightPounds(key, 3500);
        // Selected last, when the vehicle's fields are already filled in.
        Manager().SelectVehicle(key);
        return key;
    }

    static ObdiiPidValue Number(const char16_t *id, double english, double metric,
                                uint32_t timestamp = 0)
    {
        // The two text fields keep their defaults; a number is carried by the English and metric
        // values alone.
        ObdiiPidValue value;
        value.m_uniqueId = id;
        value.m_dataId = u"data";
        value.m_type = kObdiiPidValueNumber;
        value.m_englishValue = english;
        value.m_metricValue = metric;
        value.m_timestamp = timestamp;
        return value;
    }

    // Frames 100 ms apart from a start time; RPM in every frame, SPEED only in even ones, a
    // pause on frame 3 and bookmarks on frames 1 and 4.
    static void RecordLog(uint32_t frames)
    {
        // Nothing is cleared here, and the bookmarks below count from the log's first frame, so
        // the log must be empty beforehand. Frame times are absolute milliseconds and need 64
        // bits, while value timestamps count from the start: frame 4 begins at 1700000000400 and
        // its values carry 400.
        const uint64_t start = 1700000000000ull;
        CurrentLogFile::SetStartTime(start);
        for (uint32_t index = 0; index < frames; ++index) {
            CurrentLogFile::BeginFrame(start + index * 100);
            CurrentLogFile::AddFramePidValue(Number(u"SAE.RPM", 800 + index, 800 + index, index * 100));
            // Frame 2 gets 2 and 3.218. An odd frame adds no speed of its own, but the log carries
            // earlier parameters forward, so frame 3 still holds one.
            if (index % 2 == 0)
                CurrentLogFile::AddFramePidValue(Number(u"SAE.VSS", index, index * 1.609, index * 100));
            // Must come between BeginFrame and EndFrame, as it takes no index and marks the frame
            // being built.
            if (index == 3)
                CurrentLogFile::MarkPauseFrame();
            CurrentLogFile::EndFrame();
        }
        // Frame 4 exists only from five frames up. A log of four has the pause but no bookmark.
        if (frames > 4) {
            CurrentLogFile::AddBookmark(1, wxS("first"));
            CurrentLogFile::AddBookmark(4, wxS("second"));
        }
        CurrentLogFile::SetNotes(wxS("notes\nline two"));
        CurrentLogFile::SetVin(wxS("1ABCD23EF4Gxxxxxx"));
        CurrentLogFile::SetHeaderText(kLogHeaderVehicleMake, wxS("Make"));
        CurrentLogFile::SetWeightPounds(3500);
        // Set separately from the pounds: 3500 lb is about 1587.57 kg, cut here to a whole number.
        CurrentLogFile::SetWeightKilograms(1587);
    }

    testsupport::TempDir folder;
};

// Everything a log holds, as text, so two logs compare with one equality and show what differs.
// Frames are walked with the given step (Move to Next Frame through the window, or a direct
// move); the current values after each step are the working frame's.
inline std::string ValueText(const ObdiiPidValue &value)
{
    // Seventeen significant digits tell any two different doubles apart, so even a last-bit change
    // shows in the text.
    return wxString::Format(wxS("%s|%s|%u|%.17g|%.17g|%s|%s|%u"), value.m_uniqueId.ToWxString(),
                            value.m_dataId.ToWxString(), value.m_type, value.m_englishValue,
                            value.m_metricValue, value.m_englishText.ToWxString(),
                            value.m_metricText.ToWxString(), value.m_timestamp)
        .utf8_string();
}

template <typename Step>
std::vector<std::string> LogSnapshot(Step step)
{
    std::vector<std::string> lines;
    const char16_t *keys[] = {kLogHeaderRegistration, kLogHeaderVehicleYear, kLogHeaderVehicleMake,
                              kLogHeaderVehicleModel, kLogHeaderEngine, kLogHeaderTransmission,
                              kLogHeaderOwnerName, kLogHeaderOwnerAddress, kLogHeaderOwnerPhone,
                              kLogHeaderOwnerFax, kLogHeaderOwnerEmail};
    lines.push_back("start " + std::to_string(CurrentLogFile::GetStartTime()));
    lines.push_back("notes " + CurrentLogFile::GetNotes().utf8_string());
    lines.push_back("vin " + CurrentLogFile::GetVin().utf8_string());
    for (const char16_t *key : keys)
        lines.push_back(PString(key).ToWxString().utf8_string() + " " +
                        CurrentLogFile::GetHeaderText(key).utf8_string());
    lines.push_back("pounds " + std::to_string(CurrentLogFile::GetWeightPounds()));
    lines.push_back("kilograms " + std::to_string(CurrentLogFile::GetWeightKilograms()));
    // Read once, so the step may move the current frame but must not add or remove frames.
    const uint32_t count = CurrentLogFile::GetFrameCount();
    lines.push_back("frames " + std::to_string(count));
    for (uint32_t index = 0; index < count; ++index) {
        // Runs before anything of the frame is read, and for frame 0 too, so a step that moves to
        // the next frame must allow for the first call.
        step(index);
        // The index asked for stands beside the one the log is really on: a correct step gives
        // "frame 3 at 3", a wrong one shows up here.
        std::string line = "frame " + std::to_string(index) + " at " +
                           std::to_string(CurrentLogFile::GetCurrentFrameIndex()) + " t " +
                           std::to_string(CurrentLogFile::GetFrameTimestamp(index)) + " " +
                           CurrentLogFile::FormatFrameTime(index).utf8_string() + " pause " +
                           std::to_string(CurrentLogFile::IsPauseFrame(index)) + " mark " +
                           std::to_string(CurrentLogFile::HasBookmark(index)) + " " +
                           CurrentLogFile::GetBookmarkText(index).utf8_string();
        lines.push_back(line);
        ObdiiPidValue value;
        for (uint32_t v = 0; v < CurrentLogFile::GetFramePidValueCount(index); ++v) {
            // The same value object is reused, so a failed read adds no line instead of repeating
            // the previous value.
            if (CurrentLogFile::GetFramePidValueByIndex(index, v, value))
                lines.push_back("  stored " + ValueText(value));
        }
        for (uint32_t v = 0; v < CurrentLogFile::GetCurrentFramePidValueCount(); ++v) {
            if (CurrentLogFile::GetCurrentFramePidValueByIndex(v, value))
                lines.push_back("  current " + ValueText(value));
        }
    }
    // Taken from the bookmark list rather than the per-frame flags above, so a disagreement
    // between them is visible. RecordLog(5) on an empty log gives "bookmarks 1 4".
    std::string marks = "bookmarks";
    const PArrayUint32 &list = CurrentLogFile::GetBookmarkFrames();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        marks += " " + std::to_string(list[i]);
    lines.push_back(marks);
    return lines;
}

inline std::vector<std::string> LogSnapshot()
{
    // Leaves the log on its last frame, not on the one that was current before the call.
    return LogSnapshot([](uint32_t index) { CurrentLogFile::SetCurrentFrame(index); });
}

// Answers the modal dialogs in order, each by its own function (the dialog's own controls may be
// filled in first); Cancel (5101) once the answers run out. Keeps titles and message-box texts.
class ScriptedDialogs : public wxModalDialogHook
{
public:
    using Answer = std::function<int(wxDialog *)>;
    explicit ScriptedDialogs(std::deque<Answer> answers) : m_answers(std::move(answers))
    {
        Register();
    }
    ~ScriptedDialogs() override { Unregister(); }
    static Answer Reply(int id)
    {
        return [id](wxDialog *) { return id; };
    }

    std::vector<std::string> titles;
    std::vector<std::string> messages;
    // Zero means every answer was used, not that they sufficed: three dialogs against two answers
    // also leave zero, but three titles.
    size_t Left() const { return m_answers.size(); }

protected:
    // Any result other than wxID_NONE becomes the dialog's result without it being shown.
    int Enter(wxDialog *dialog) override
    {
        titles.push_back(dialog->GetTitle().utf8_string());
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            messages.push_back(box->GetMessage().utf8_string());
        if (m_answers.empty())
            return 5101;
        // Taken off the queue before it runs, so that a dialog opened from within the answer gets
        // the next one.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer(dialog);
    }
    void Exit(wxDialog *) override {}

private:
    std::deque<Answer> m_answers;
};
