// Damaged, cut, empty, unreadable and protected log files on a real main window: what can be read
// opens with a box saying how much, everything else fails with a box that names the file and the
// cause, a wrong password is said so and asked again, and no file is ever changed by the open.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/stattext.h>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilememorybuffer.h"
#include "brevik/pages/enterpassworddialog.h"
#include "logtestsupport.h"
#include "obdii/logfile/logfile.h"

namespace {

constexpr uint32_t kFrames = 3000;

std::string ReadAll(const std::string &path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return "<no file>";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The password prompt answered with a text (Cancel for none), keeping what the prompt says.
ScriptedDialogs::Answer Password(const char *text, std::vector<std::string> *said)
{
    return [=](wxDialog *dialog) {
        auto *entry = dynamic_cast<EnterPasswordDialog *>(dialog);
        EXPECT_NE(entry, nullptr) << dialog->GetTitle();
        if (!entry)
            return 5101;
        std::string all;
        for (wxWindow *child : entry->GetChildren())
            if (auto *label = dynamic_cast<wxStaticText *>(child))
                all += label->GetLabel().utf8_string() + "\n";
        said->push_back(all);
        if (!text)
            return static_cast<int>(wxID_CANCEL);
        entry->SetPassword(wxString::FromUTF8(text));
        return static_cast<int>(wxID_OK);
    };
}

} // namespace

class LogDamagedFilesTest : public LogTest
{
protected:
    // A long log saved to a file and its plain chunk stream, for damage of every kind.
    void SetUp() override
    {
        LogTest::SetUp();
        OpenFleetWithVehicle();
        RecordLog(kFrames);
        good = Path("good.lgf");
        ASSERT_EQ(LogFileSaveToFile(P(good).GetData(), nullptr, nullptr, nullptr), kLogFileOk);
        whole = ReadAll(good);
        ASSERT_GT(whole.size(), 3u * 32768u / 4u);
        Controller().SetModified(false);
        Controller().NewLogFile(false);
    }

    // Opens the file, answering the boxes in order; the boxes' texts and titles come back.
    bool Open(const std::string &path, std::deque<ScriptedDialogs::Answer> answers,
              std::vector<std::string> &boxes)
    {
        ScriptedDialogs dialogs(std::move(answers));
        const bool opened = Controller().OpenLogFile(P(path));
        boxes = dialogs.messages;
        titles = dialogs.titles;
        return opened;
    }

    std::string good;
    std::string whole;
    std::vector<std::string> titles;
};

TEST_F(LogDamagedFilesTest, DamageKeepsTheWholeFramesBeforeItAndNamesTheCause)
{
    std::string flipped = whole;
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x5a);
    std::string flippedLate = whole;
    flippedLate[whole.size() - 200] = static_cast<char>(flippedLate[whole.size() - 200] ^ 0x01);
    // The plain chunk stream with its closing check sum changed: every frame reads.
    std::string plain;
    {
        std::unique_ptr<PFile> reader = OpenFileAutoDetect(P(good));
        ASSERT_NE(reader, nullptr);
        char chunk[4096];
        uint32_t done = 0;
        while (reader->Read(chunk, sizeof(chunk), done) == PFILE_SUCCESS && done > 0)
            plain.append(chunk, done);
    }
    ASSERT_GT(plain.size(), 64u);
    std::string badSum = plain;
    badSum[plain.size() - 28] = static_cast<char>(badSum[plain.size() - 28] ^ 0x01);

    struct Case {
        const char *what;
        std::string bytes;
        const char *cause; // in the box
        bool allFrames;    // every frame read (only the closing check failed)
    };
    const Case cases[] = {
        {"cut at a quarter", whole.substr(0, whole.size() / 4), "truncated", false},
        {"cut at the half", whole.substr(0, whole.size() / 2), "truncated", false},
        // Into the last block (the end record is the last 64 bytes: without it, but with every
        // block, the log is whole).
        {"cut near the end", whole.substr(0, whole.size() - 64 - 40), "truncated", false},
        {"flipped byte in the middle", flipped, "damaged", false},
        {"flipped byte near the end", flippedLate, "damaged", false},
        {"wrong check sum", badSum, "damaged", true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        const std::string path = Path("damaged.lgf");
        WriteAll(path, item.bytes);
        console.lines.clear();
        std::vector<std::string> boxes;
        EXPECT_TRUE(Open(path, {ScriptedDialogs::Reply(wxID_OK)}, boxes));
        ASSERT_EQ(boxes.size(), 1u);
        const uint32_t frames = CurrentLogFile::GetFrameCount();
        EXPECT_GT(frames, 0u);
        if (item.allFrames)
            EXPECT_EQ(frames, kFrames);
        else
            EXPECT_LT(frames, kFrames);
        EXPECT_TRUE(Contains(boxes[0], path)) << boxes[0];
        EXPECT_TRUE(Contains(boxes[0], item.cause)) << boxes[0];
        EXPECT_TRUE(Contains(boxes[0], std::to_string(frames) + " frames")) << boxes[0];
        EXPECT_TRUE(Contains(boxes[0], "not changed")) << boxes[0];
        // The frames kept are the recorded ones, in order, ending in a whole frame.
        ObdiiPidValue value;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValue(frames - 1, u"SAE.RPM", value));
        EXPECT_EQ(value.m_englishValue, 800.0 + (frames - 1));
        EXPECT_EQ(CurrentLogFile::GetFrameTimestamp(frames - 1), 1700000000000ull + (frames - 1) * 100);
        // Save cannot write the shortened log over the damaged file, and the title names the
        // file the frames came from.
        EXPECT_TRUE(Controller().NeedsSaveAs());
        EXPECT_TRUE(frame->GetTitle().EndsWith(wxS("[damaged.lgf (damaged, read in part)]")))
            << frame->GetTitle();
        EXPECT_TRUE(HasLine(std::to_string(frames) + " frames were read")) << console.lines.size();
        EXPECT_EQ(ReadAll(path), item.bytes);
    }
}

TEST_F(LogDamagedFilesTest, AFailedOpenNamesTheFileAndTheCause)
{
    const std::string empty = Path("empty.lgf");
    WriteAll(empty, "");
    const std::string folder = Path("folder.lgf");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A path through a file: the system's own reason, whoever runs the test (root reads any mode).
    const std::string underFile = good + "/inside.lgf";
    const std::string header = Path("header.lgf");
    WriteAll(header, whole.substr(0, 100));
    const std::string text = Path("text.lgf");
    WriteAll(text, "time,rpm\n0,800\n");
    struct Case {
        const char *what;
        std::string path;
        const char *cause;
    };
    const Case cases[] = {
        {"zero length", empty, "The file is empty."},
        {"a folder in its place", folder, "It is a folder, not a file."},
        {"unreadable path", underFile, "The system cannot read it: Not a directory."},
        {"missing", Path("missing.lgf"), "The file does not exist."},
        {"cut inside the first block", header, "truncated"},
        {"not a log", text, "It is not a log file."},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        const std::string before = ReadAll(item.path);
        Controller().SetModified(false);
        Controller().NewLogFile(false);
        RecordLog(3);
        Controller().SetModified(false);
        std::vector<std::string> boxes;
        EXPECT_FALSE(Open(item.path, {ScriptedDialogs::Reply(wxID_OK)}, boxes));
        ASSERT_EQ(boxes.size(), 1u);
        const char *heading = std::string(item.cause) == "It is not a log file."
                                  ? "Invalid log file!"
                                  : "Error opening log file!";
        EXPECT_EQ(boxes[0].rfind(heading, 0), 0u) << boxes[0];
        EXPECT_TRUE(Contains(boxes[0], item.path)) << boxes[0];
        EXPECT_TRUE(Contains(boxes[0], item.cause)) << boxes[0];
        // The log on screen is left as it was.
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), 3u);
        EXPECT_TRUE(Controller().NeedsSaveAs());
        EXPECT_TRUE(frame->GetTitle().EndsWith(wxS("[New Log File]"))) << frame->GetTitle();
        EXPECT_EQ(ReadAll(item.path), before);
    }
}

TEST_F(LogDamagedFilesTest, AFailedOpenLeavesAModifiedLogOnScreenStillModified)
{
    RecordLog(5);
    Controller().SetModified(true);
    const std::string empty = Path("empty.lgf");
    WriteAll(empty, "");
    std::vector<std::string> boxes;
    // No to the save question: the log would have gone for the one asked for, which fails.
    EXPECT_FALSE(Open(empty, {ScriptedDialogs::Reply(wxID_NO), ScriptedDialogs::Reply(wxID_OK)},
                      boxes));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Do you want to save the current log file?");
    EXPECT_TRUE(Contains(boxes[1], "The file is empty.")) << boxes[1];
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 5u);
    EXPECT_TRUE(Controller().IsModified()) << "a later close still offers to save it";
    ProcessEventsAndIdle();
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxS("[New Log File*]"))) << frame->GetTitle();
}

TEST_F(LogDamagedFilesTest, AWrongPasswordIsSaidSoAndAskedAgain)
{
    const std::string locked = Path("locked.lgf");
    RecordLog(kFrames);
    ASSERT_EQ(LogFileSaveToFile(P(locked).GetData(), u"Secret", nullptr, nullptr), kLogFileOk);
    const std::string before = ReadAll(locked);
    Controller().SetModified(false);
    Controller().NewLogFile(false);
    const ScriptedDialogs::Answer ok = ScriptedDialogs::Reply(wxID_OK);
    {
        std::vector<std::string> prompts;
        std::vector<std::string> boxes;
        EXPECT_TRUE(Open(locked, {Password("secret", &prompts), ok, Password("", &prompts), ok,
                                  Password("Secret", &prompts)},
                         boxes));
        EXPECT_EQ(boxes, (std::vector<std::string>{"The password is wrong.",
                                                   "The password is wrong."}));
        ASSERT_EQ(prompts.size(), 3u);
        for (const std::string &said : prompts)
            EXPECT_TRUE(Contains(said, locked)) << said;
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), kFrames);
        EXPECT_FALSE(Controller().NeedsSaveAs());
    }
    {
        // Cancel in the prompt ends the open.
        std::vector<std::string> prompts;
        std::vector<std::string> boxes;
        EXPECT_FALSE(Open(locked, {Password("nope", &prompts), ok, Password(nullptr, &prompts), ok},
                          boxes));
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], "The password is wrong.");
        EXPECT_TRUE(Contains(boxes[1], "The open was cancelled.")) << boxes[1];
        // The log opened before stays on screen, under its name.
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), kFrames);
        EXPECT_EQ(Controller().GetFileName(), P(locked));
    }
    EXPECT_EQ(ReadAll(locked), before);
}

TEST_F(LogDamagedFilesTest, ADamagedDatabaseLogKeepsItsWholeFramesAndItsRow)
{
    const std::string cut = whole.substr(0, whole.size() / 2);
    uint32_t row = 0;
    ASSERT_EQ(Fleet().AddLogFile(row, Manager().GetSelectedVehicleKey(), u"cut log", 5, u"",
                                 cut.size(), cut.data()),
              kFleetDbSuccess);
    bool opened = false;
    std::vector<std::string> boxes;
    {
        ScriptedDialogs dialogs({ScriptedDialogs::Reply(wxID_OK)});
        opened = frame->OpenLogFile(static_cast<int32_t>(row));
        boxes = dialogs.messages;
    }
    EXPECT_TRUE(opened);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Contains(boxes[0], "cut log")) << boxes[0];
    EXPECT_TRUE(Contains(boxes[0], "truncated")) << boxes[0];
    EXPECT_GT(CurrentLogFile::GetFrameCount(), 0u);
    EXPECT_LT(CurrentLogFile::GetFrameCount(), kFrames);
    EXPECT_TRUE(Controller().NeedsSaveAs());
    std::unique_ptr<PFileMemoryBuffer> data;
    ASSERT_EQ(Fleet().GetLogFileData(row, data), kFleetDbSuccess);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(data->GetData()), cut.size()), cut);
}

// A file-size limit stands in for a full disk: writes past it fail as a full disk's do.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(LogDamagedFilesTest, AFailedSaveNamesTheFileAndTheReasonAndKeepsTheLog)
{
    ASSERT_TRUE(Controller().OpenLogFile(P(good)));
    const std::string target = Path("target.lgf");
    WriteAll(target, "the old content");
    std::vector<std::string> boxes;
    bool saved = true;
    {
        ScriptedDialogs dialogs({ScriptedDialogs::Reply(wxID_OK)});
        FileSizeLimit limit(4096);
        saved = Controller().SaveLogFile(P(target));
        boxes = dialogs.messages;
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Contains(boxes[0], "Failed to save log file!")) << boxes[0];
    EXPECT_TRUE(Contains(boxes[0], target)) << boxes[0];
    EXPECT_TRUE(Contains(boxes[0], "File too large")) << boxes[0];
    EXPECT_EQ(ReadAll(target), "the old content");
    // The log is still there, and saves elsewhere.
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), kFrames);
    const std::string elsewhere = Path("elsewhere.lgf");
    EXPECT_TRUE(Controller().SaveLogFile(P(elsewhere)));
    EXPECT_FALSE(ReadAll(elsewhere).empty());
}

// A small file system of its own, mounted where the test can (root with the right to mount).
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const std::string &folder) : m_folder(folder)
    {
        mkdir(folder.c_str(), 0700);
        m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

TEST_F(LogDamagedFilesTest, AFullDiskIsNamedAndTheOldFileStays)
{
    SmallFileSystem disk(Path("small"));
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system can be mounted here; the size-limit test stands in";
    ASSERT_GT(whole.size(), 16u * 1024u);
    ASSERT_TRUE(Controller().OpenLogFile(P(good)));
    const std::string target = Path("small/target.lgf");
    WriteAll(target, "the old content");
    std::vector<std::string> boxes;
    bool saved = true;
    {
        ScriptedDialogs dialogs({ScriptedDialogs::Reply(wxID_OK)});
        saved = Controller().SaveLogFile(P(target));
        boxes = dialogs.messages;
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Contains(boxes[0], target)) << boxes[0];
    EXPECT_TRUE(Contains(boxes[0], "No space left on device")) << boxes[0];
    EXPECT_EQ(ReadAll(target), "the old content");
    // Nothing of the failed save is left beside it, and the log saves elsewhere.
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(Path("small")))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), kFrames);
    EXPECT_TRUE(Controller().SaveLogFile(P(Path("elsewhere.lgf"))));
}
