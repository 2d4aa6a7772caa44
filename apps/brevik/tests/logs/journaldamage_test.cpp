// Damaged recording journals at the next start, each as a crash, a bad disk or another account
// leaves one: a flipped bit in a middle record's length, a torn last record, a zero-length file,
// random bytes, a journal this account cannot read (a child process dropped to another user, as
// CI runs as root), a folder in a journal's place. Every whole record comes back into the fleet
// database, the journal is kept whenever anything in it is not stored, and every case is named
// with its path and its cause in the console and in its box.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "brevik/documents/journalrecord.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/logs/journalrecovery.h"
#include "brevik/pages/startupnotice.h"
#include "logtestsupport.h"

namespace {

constexpr uint32_t kFrames = 300;
// The frame whose record is damaged.
constexpr uint32_t kDamagedFrame = 100;

std::vector<uint8_t> Bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Where each frame record of a journal starts.
std::vector<size_t> FrameStarts(const std::vector<uint8_t> &bytes)
{
    std::vector<size_t> starts;
    JournalRecordReader reader(bytes.data(), bytes.size());
    JournalReadStatus status = reader.ReadFileHeader();
    JournalRecord record;
    while (status == kJournalReadMore) {
        const size_t at = reader.GetOffset();
        status = reader.Next(record);
        if (status == kJournalReadMore && record.type == kJournalRecordFrame)
            starts.push_back(at);
    }
    return starts;
}

struct Case {
    const char *name;
    std::function<void(const std::string &path, const std::vector<uint8_t> &journal)> make;
    uint32_t frames;     // recovered into the fleet database
    bool journalStays;   // at its place, or kept aside
    JournalProblem problem;
    const char *cause;   // a piece of the named cause
};

class JournalDamageTest : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        OpenFleetWithVehicle();
        recovery = folder.File("data");
        std::filesystem::create_directories(recovery);
        chmod(folder.Path().c_str(), 0755);
        chmod(recovery.c_str(), 0777);
    }
    void TearDown() override
    {
        CurrentLogFile::Clear();
        LogFileController::SetModified(false);
        LogTest::TearDown();
    }

    // A recording of two parameters, one changing at every frame and one steady, journalled.
    std::vector<uint8_t> RecordJournal()
    {
        testsupport::TempDir written;
        RecordingJournal journal;
        journal.Start(written.Path(), [] { return true; });
        for (uint32_t i = 0; i < kFrames; ++i) {
            CurrentLogFile::BeginFrame(1700000000000 + 50 * i);
            CurrentLogFile::AddFramePidValue(Number(u"SAE.RPM", 800 + i, 800 + i, 50 * i));
            CurrentLogFile::AddFramePidValue(Number(u"SAE.ECT", 194, 90, 0));
            CurrentLogFile::EndFrame();
        }
        journal.Stop();
        const std::vector<uint8_t> bytes = Bytes(journal.GetPath());
        CurrentLogFile::Clear();
        LogFileController::SetModified(false);
        return bytes;
    }

    std::string recovery;
};

// Runs the recovery of the folder in a child process that has given up root for another
// account; the child writes its outcome's problem, error and cause.
struct ChildOutcome {
    int problem = -1;
    int error = 0;
    std::string cause;
};

std::string OutcomeText(const std::vector<JournalRecoveryOutcome> &outcomes)
{
    if (outcomes.size() != 1)
        return std::string();
    return std::to_string(int(outcomes[0].problem)) + " " + std::to_string(outcomes[0].error) + " " +
           JournalRecovery::DescribeProblem(outcomes[0]).utf8_string();
}

ChildOutcome ParseOutcome(const std::string &text)
{
    ChildOutcome result;
    const size_t first = text.find(' ');
    const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
    if (second == std::string::npos)
        return result;
    result.problem = std::stoi(text.substr(0, first));
    result.error = std::stoi(text.substr(first + 1, second - first - 1));
    result.cause = text.substr(second + 1);
    return result;
}

// Root reads any file: the recovery then runs in a child that has become another account. An
// account other than root already cannot read a file of mode 000.
ChildOutcome RecoverAsAnotherUser(const std::string &folder, LogFileController &controller)
{
    if (geteuid() != 0)
        return ParseOutcome(OutcomeText(JournalRecovery::RecoverAll(folder, controller)));
    int pipeFds[2];
    ChildOutcome result;
    if (pipe(pipeFds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const gid_t nobodyGroup = 65534;
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setresgid(nobodyGroup, nobodyGroup, nobodyGroup) != 0 ||
            setresuid(nobody, nobody, nobody) != 0)
            _exit(2);
        const std::string text = OutcomeText(JournalRecovery::RecoverAll(folder, controller));
        if (write(pipeFds[1], text.data(), text.size()) < 0)
            _exit(3);
        _exit(0);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return ParseOutcome(text);
}

} // namespace

TEST_F(JournalDamageTest, EveryWholeRecordIsRecoveredAndEveryDamagedJournalIsKeptAndNamed)
{
    const std::vector<uint8_t> journal = RecordJournal();
    const std::vector<size_t> starts = FrameStarts(journal);
    ASSERT_EQ(starts.size(), kFrames);
    const Case cases[] = {
        {"a flipped bit in a middle record's length",
         [&](const std::string &path, const std::vector<uint8_t> &bytes) {
             std::vector<uint8_t> damaged = bytes;
             // The length's varint after the marker and the type: now it runs past the end.
             damaged[starts[kDamagedFrame] + 5] ^= 0x80;
             Put(path, damaged);
         },
         kFrames - 1, true, kJournalDamagedPart, "damaged"},
        {"a torn last record",
         [&](const std::string &path, const std::vector<uint8_t> &bytes) {
             Put(path, std::vector<uint8_t>(bytes.begin(), bytes.end() - 5));
         },
         kFrames - 1, false, kJournalNoProblem, ""},
        {"zero length", [](const std::string &path, const std::vector<uint8_t> &) { Put(path, {}); },
         0, false, kJournalEmpty, "empty"},
        {"random bytes",
         [](const std::string &path, const std::vector<uint8_t> &) {
             std::vector<uint8_t> noise(3000);
             for (size_t i = 0; i < noise.size(); ++i)
                 noise[i] = uint8_t((i * 2654435761u) >> 13);
             Put(path, noise);
         },
         0, true, kJournalNotAJournal, "does not start as a recording journal does"},
        {"a folder in its place",
         [](const std::string &path, const std::vector<uint8_t> &) {
             std::filesystem::create_directory(path);
         },
         0, true, kJournalIsFolder, "is a folder"},
    };
    int n = 0;
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path =
            recovery + "/recording-20260101-1200" + std::to_string(10 + n++) + "-77.journal";
        item.make(path, journal);
        uint32_t logsBefore = 0;
        {
            PArrayUint32 keys;
            Fleet().GetLogFileKeys(keys);
            logsBefore = keys.GetCount();
        }
        const std::vector<JournalRecoveryOutcome> outcomes =
            JournalRecovery::RecoverAll(recovery, Controller());
        ASSERT_EQ(outcomes.size(), 1u);
        const JournalRecoveryOutcome &outcome = outcomes[0];
        EXPECT_EQ(outcome.problem, item.problem);
        EXPECT_EQ(outcome.frames, item.frames);
        PArrayUint32 keys;
        Fleet().GetLogFileKeys(keys);
        EXPECT_EQ(keys.GetCount(), logsBefore + (item.frames > 0 ? 1u : 0u))
            << "the recovered frames are stored";
        const bool stays = std::filesystem::exists(path) || !outcome.keptAs.empty();
        EXPECT_EQ(stays, item.journalStays);
        EXPECT_EQ(outcome.removed, !item.journalStays);
        const std::string cause = JournalRecovery::DescribeProblem(outcome).utf8_string();
        if (item.problem != kJournalNoProblem) {
            EXPECT_NE(cause.find(path), std::string::npos) << cause;
            EXPECT_NE(cause.find(item.cause), std::string::npos) << cause;
        }
        // The box says it too.
        std::vector<std::string> told;
        ScriptedDialogs boxes({[&](wxDialog *dialog) {
            if (auto *notice = dynamic_cast<StartUpNotice *>(dialog))
                told.push_back(notice->GetMessage().utf8_string());
            return int(wxID_OK);
        }});
        JournalRecovery::Announce(outcomes, frame);
        if (item.problem != kJournalNoProblem || item.frames > 0) {
            ASSERT_EQ(told.size(), 1u);
        }
        if (item.problem != kJournalNoProblem) {
            EXPECT_NE(told[0].find(item.cause), std::string::npos) << told[0];
            EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
        }
        if (item.frames > 0) {
            // The stored log holds every whole frame, in order.
            ASSERT_TRUE(Controller().OpenLogFileFromDatabase(int32_t(keys[keys.GetCount() - 1])));
            ASSERT_EQ(CurrentLogFile::GetFrameCount(), item.frames);
            ObdiiPidValue value;
            ASSERT_TRUE(CurrentLogFile::GetFramePidValue(item.frames - 1, PString(u"SAE.RPM"), value));
            EXPECT_EQ(value.m_metricValue, 800.0 + (item.frames == kFrames - 1 &&
                                                            item.problem == kJournalDamagedPart
                                                        ? kFrames - 1
                                                        : item.frames - 1));
            CurrentLogFile::Clear();
            LogFileController::SetModified(false);
        }
        // A later start finds nothing more to tell of a journal set aside or removed; a folder
        // is named again.
        std::error_code error;
        std::filesystem::remove_all(path, error);
        if (!outcome.keptAs.empty())
            std::filesystem::remove(outcome.keptAs, error);
    }
}

// The frames after the damaged record keep their values; a value the lost record may have
// changed is left out until the journal gives it again, never guessed.
TEST_F(JournalDamageTest, FramesAfterDamageHoldNoGuessedValue)
{
    std::vector<uint8_t> journal = RecordJournal();
    const std::vector<size_t> starts = FrameStarts(journal);
    ASSERT_EQ(starts.size(), kFrames);
    journal[starts[kDamagedFrame] + 5] ^= 0x80;
    const std::string path = recovery + "/recording-20260101-120000-78.journal";
    Put(path, journal);
    const JournalReadResult read = JournalRecovery::ReadIntoLog(path);
    EXPECT_EQ(read.status, kJournalReadDamaged);
    EXPECT_EQ(read.frames, kFrames - 1);
    EXPECT_EQ(read.lostFrames, 1u);
    ObdiiPidValue value;
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(kDamagedFrame - 1, PString(u"SAE.ECT"), value));
    EXPECT_EQ(value.m_metricValue, 90.0);
    // The frame after the lost one: the engine speed changed in it, the steady value did not.
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(kDamagedFrame, PString(u"SAE.RPM"), value));
    EXPECT_EQ(value.m_metricValue, 800.0 + kDamagedFrame + 1);
    EXPECT_FALSE(CurrentLogFile::GetFramePidValue(kDamagedFrame, PString(u"SAE.ECT"), value));
    // From the next key frame on, every value is whole again.
    const uint32_t key = kJournalKeyFrameInterval - 1; // journal frame 256, one frame was lost
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(key, PString(u"SAE.ECT"), value));
    EXPECT_EQ(value.m_metricValue, 90.0);
    EXPECT_EQ(value.m_englishValue, 194.0);
    ASSERT_TRUE(CurrentLogFile::GetFramePidValue(kFrames - 2, PString(u"SAE.RPM"), value));
    EXPECT_EQ(value.m_metricValue, 800.0 + kFrames - 1);
    EXPECT_EQ(value.m_timestamp, 50u * (kFrames - 1));
}

// A journal of another account (or one whose mode lets nobody read it): named with its path and
// the system's cause, and left where it is.
TEST_F(JournalDamageTest, AJournalThisAccountCannotOpenIsNamedWithItsCauseAndLeftAlone)
{
    const std::vector<uint8_t> journal = RecordJournal();
    const std::string path = recovery + "/recording-20260101-120000-79.journal";
    Put(path, journal);
    chmod(path.c_str(), 0000);
    const ChildOutcome outcome = RecoverAsAnotherUser(recovery, Controller());
    EXPECT_EQ(outcome.problem, int(kJournalCannotOpen));
    EXPECT_EQ(outcome.error, EACCES);
    EXPECT_NE(outcome.cause.find(path), std::string::npos) << outcome.cause;
    EXPECT_NE(outcome.cause.find(std::strerror(EACCES)), std::string::npos) << outcome.cause;
    EXPECT_EQ(Bytes(path), journal) << "left as it was";
}
