// The fleet database as the start finds it, on a real main window: a file this account may not
// read, an empty file and a damaged one are each named as what they are, with the path; Return
// (the box's default button) never replaces the file, and the file is left byte for byte.
// Permission is real: the inspection runs in a child that drops to an unprivileged id, and the
// window's own thread gives up the privilege to pass over file modes while the start runs.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/button.h>
#include <wx/msgdlg.h>

#include "base/text/pstringconv.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/startupnotice.h"
#include "brevik/vehicles/fleetdatabasecheck.h"
#include "fleetdb/fleetdatabase.h"
#include "recordingpage.h"
#include "support/tempdir.h"

namespace {

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

PString Wide(const std::string &text)
{
    return PString(wxString::FromUTF8(text));
}

constexpr uid_t kNobody = 65534;

// Answers every box as Return would: with its default button.
class ReturnAnswers : public wxModalDialogHook
{
public:
    ReturnAnswers() { Register(); }
    ~ReturnAnswers() override { Unregister(); }

    struct Box {
        std::string caption;
        std::string message;
        int answer = 0;
    };
    std::vector<Box> shown;

protected:
    int Enter(wxDialog *dialog) override
    {
        Box box{dialog->GetTitle().utf8_string(), std::string(), wxID_OK};
        if (auto *notice = dynamic_cast<StartUpNotice *>(dialog))
            box.message = notice->GetMessage().utf8_string();
        else if (auto *message = dynamic_cast<wxMessageDialog *>(dialog))
            box.message = message->GetMessage().utf8_string();
        if (auto *button = dynamic_cast<wxButton *>(dialog->GetDefaultItem()))
            box.answer = button->GetId();
        shown.push_back(box);
        return box.answer;
    }
    void Exit(wxDialog *) override {}
};

// For as long as it lives, this thread (the window's) is held to file modes as any account
// is: a privileged test process gives up passing over them, and takes the privilege back after.
class FileModesHold
{
public:
    FileModesHold()
    {
        if (geteuid() != 0)
            return;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FileModesHold()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    FileModesHold(const FileModesHold &) = delete;
    FileModesHold &operator=(const FileModesHold &) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// The inspection as an unprivileged account sees it, in a child process: its kind, error and
// readable flag packed into the exit status.
FleetFileState InspectAsNobody(const std::string &path)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(255);
        const FleetFileState state = InspectFleetDatabaseFile(Wide(path));
        _exit(state.kind * 64 + (state.error == EACCES ? 32 : 0) + (state.readable ? 1 : 0));
    }
    int status = 0;
    waitpid(child, &status, 0);
    FleetFileState state;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    EXPECT_NE(code, 255) << "the child could not drop its privileges";
    state.kind = static_cast<FleetFileState::Kind>(code / 64);
    state.error = (code & 32) ? EACCES : 0;
    state.readable = (code & 1) != 0;
    return state;
}

} // namespace

class FleetDatabaseStartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        Settings().SetShowConnectPromptDialog(false);
        Settings().SetDefaultConfigFile(u"");
        Settings().SetDefaultLogFileDirectory(Wide(folder.File("logs")).GetData());
        // The folder must let an unprivileged account reach the file: only the file's mode
        // keeps it out.
        chmod(folder.Path().c_str(), 0755);
        fleetPath = folder.File("fleet.vdb");
        FleetDatabase fleet;
        ASSERT_EQ(fleet.Open(Wide(fleetPath), kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
        ASSERT_EQ(fleet.AddVehicle(vehicle, PString(u"OBDII_GENERIC"), 0, PString(u"2004"),
                                   PString(u"Ford"), PString(u"Focus"), PString(u"Car")),
                  kFleetDbSuccess);
        fleet.Close();
        Settings().SetDatabasePath(Wide(fleetPath).GetData());
        Settings().SetLastSelectedVehicleKey(static_cast<int32_t>(vehicle));
    }
    void TearDown() override
    {
        CloseFrame();
        chmod(fleetPath.c_str(), 0600);
        Settings().SetDatabasePath(u"");
        Settings().SetLastSelectedVehicleKey(-1);
        Settings().SetShowConnectPromptDialog(true);
    }

    static GlobalSettings &Settings() { return GetApp()->GetSettings(); }

    void StartUp()
    {
        frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                 wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
        frame->Show();
        ProcessEventsAndIdle();
        frame->StartUp();
        ProcessEventsAndIdle();
    }
    void CloseFrame()
    {
        if (!frame)
            return;
        frame->Close(true);
        ProcessEventsAndIdle();
        frame = nullptr;
    }
    // Nothing was moved aside and no new file stands in the database's place.
    void ExpectNothingSetAside()
    {
        for (const char *suffix : {".damaged", ".empty"})
            EXPECT_FALSE(std::filesystem::exists(fleetPath + suffix)) << suffix;
    }

    testsupport::TempDir folder;
    std::string fleetPath;
    TorvaneFrame *frame = nullptr;
    uint32_t vehicle = kNoVehicleKey;
};

TEST_F(FleetDatabaseStartTest, AnUnprivilegedAccountSeesNoAccessNeverDamage)
{
    const std::string bytes = ReadAll(fleetPath);
    struct Case {
        const char *name;
        mode_t mode;
        bool readable;
    } cases[] = {
        // Mode 000, and what a run with administrator rights leaves: owned by another account.
        {"mode 000", 0000, false},
        {"another account's, owner only", 0600, false},
        {"another account's, readable by all", 0644, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chmod(fleetPath.c_str(), c.mode), 0);
        if (geteuid() != 0)
            GTEST_SKIP() << "changing the file's owner needs a privileged test process";
        const FleetFileState state = InspectAsNobody(fleetPath);
        EXPECT_EQ(state.kind, FleetFileState::NoAccess);
        EXPECT_EQ(state.error, EACCES);
        EXPECT_EQ(state.readable, c.readable);
        EXPECT_EQ(ReadAll(fleetPath), bytes);
    }
    ASSERT_EQ(chmod(fleetPath.c_str(), 0600), 0);
    EXPECT_EQ(InspectFleetDatabaseFile(Wide(fleetPath)).kind, FleetFileState::Usable);
    WriteAll(fleetPath, "");
    EXPECT_EQ(InspectFleetDatabaseFile(Wide(fleetPath)).kind, FleetFileState::Empty);
    std::filesystem::remove(fleetPath);
    EXPECT_EQ(InspectFleetDatabaseFile(Wide(fleetPath)).kind, FleetFileState::Missing);
    std::filesystem::create_directory(fleetPath);
    EXPECT_EQ(InspectFleetDatabaseFile(Wide(fleetPath)).kind, FleetFileState::Unusable);
    std::filesystem::remove(fleetPath);
}

TEST_F(FleetDatabaseStartTest, EachKindOfTroubleIsNamedAndReturnNeverReplacesTheFile)
{
    std::string damaged = ReadAll(fleetPath);
    // The first page (the header and the schema) overwritten: the file no longer opens.
    for (size_t i = 0; i < std::min<size_t>(4096, damaged.size()); ++i)
        damaged[i] = static_cast<char>((i * 29 + 3) & 0xff);
    struct Case {
        const char *name;
        std::string bytes;
        mode_t mode;
        std::string caption;
        std::vector<std::string> named; // in the first box, beside the path
        std::vector<std::string> never;
    } cases[] = {
        {"unreadable", ReadAll(fleetPath), 0000, "Database Not Accessible",
         {"cannot be read: Permission denied", "is not damaged"}, {"damaged or is no"}},
        {"empty", "", 0600, "Empty Database", {"is empty (0 bytes)"}, {"damaged"}},
        {"damaged", damaged, 0600, "Damaged Database", {"It is damaged"}, {"Permission"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(fleetPath, c.bytes);
        ASSERT_EQ(chmod(fleetPath.c_str(), c.mode), 0);
        ReturnAnswers answers;
        {
            FileModesHold hold;
            StartUp();
        }
        ASSERT_FALSE(answers.shown.empty());
        const ReturnAnswers::Box &first = answers.shown[0];
        EXPECT_EQ(first.caption, c.caption);
        EXPECT_NE(first.message.find(fleetPath), std::string::npos) << first.message;
        for (const std::string &text : c.named)
            EXPECT_NE(first.message.find(text), std::string::npos) << first.message;
        for (const std::string &text : c.never)
            EXPECT_EQ(first.message.find(text), std::string::npos) << first.message;
        // Return kept the file: no new database in its place, nothing moved aside.
        EXPECT_FALSE(frame->GetVehicleManager().GetFleetDatabase().IsOpen());
        CloseFrame();
        ASSERT_EQ(chmod(fleetPath.c_str(), 0600), 0);
        EXPECT_EQ(ReadAll(fleetPath), c.bytes);
        ExpectNothingSetAside();
        // No box after the first calls the file damaged unless it is.
        for (size_t i = 1; i < answers.shown.size() && c.caption != "Damaged Database"; ++i) {
            EXPECT_NE(answers.shown[i].caption, "Damaged Database");
            EXPECT_EQ(answers.shown[i].message.find("damaged or"), std::string::npos)
                << answers.shown[i].message;
        }
    }
}

TEST_F(FleetDatabaseStartTest, AnEmptyFileMakesWayForANewDatabaseOnlyWhenAskedAndIsKept)
{
    WriteAll(fleetPath, "");
    AnsweringDialogHook yes(wxID_YES);
    StartUp();
    EXPECT_TRUE(frame->GetVehicleManager().GetFleetDatabase().IsOpen());
    EXPECT_TRUE(std::filesystem::exists(fleetPath + ".empty"));
    EXPECT_EQ(std::filesystem::file_size(fleetPath + ".empty"), 0u);
    EXPECT_GT(std::filesystem::file_size(fleetPath), 0u);
}
