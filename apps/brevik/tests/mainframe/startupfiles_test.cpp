// The start-up's care of the program's own files, on a real main window with a real fleet file:
// a settings file that could not be read is named in a box before anything else, the temporary
// files interrupted saves left behind are removed (a save still running keeps its own), the
// fleet database and its journal are tightened to their owner, and a fleet database with a
// damaged page is named with the choice to open it anyway or start a new one.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <set>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/msgdlg.h>

#include "base/files/ppath.h"
#include "base/files/safesave.h"
#include "base/text/pstringconv.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/settingsfilelocation.h"
#include "brevik/app/staletemporaryfiles.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/startupnotice.h"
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

std::string Native(const PString &text)
{
    return std::string(WideToUtf8String(text.GetData()).GetData());
}

PString Wide(const std::string &text)
{
    return PString(wxString::FromUTF8(text));
}

mode_t ModeOf(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

// Answers the damaged-database box with its own answer, every other dialog with OK.
class StartUpDialogs : public wxModalDialogHook
{
public:
    explicit StartUpDialogs(int damagedAnswer) : m_damagedAnswer(damagedAnswer) { Register(); }
    ~StartUpDialogs() override { Unregister(); }

    std::vector<AnsweringDialogHook::Shown> shown;

protected:
    int Enter(wxDialog *dialog) override
    {
        AnsweringDialogHook::Shown entry{std::string(), dialog->GetTitle().utf8_string(), 0};
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            entry.message = box->GetMessage().utf8_string();
        if (auto *notice = dynamic_cast<StartUpNotice *>(dialog))
            entry.message = notice->GetMessage().utf8_string();
        shown.push_back(entry);
        return entry.caption == "Damaged Database" ? m_damagedAnswer : wxID_OK;
    }
    void Exit(wxDialog *) override {}

private:
    int m_damagedAnswer;
};

} // namespace

class StartUpFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        PrepareSettings();
        fleetPath = folder.File("fleet.vdb");
        FleetDatabase fleet;
        ASSERT_EQ(fleet.Open(Wide(fleetPath), kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
        ASSERT_EQ(fleet.AddVehicle(vehicle, PString(u"OBDII_GENERIC"), 0, PString(u"2004"),
                                   PString(u"Ford"), PString(u"Focus"), PString(u"Car")),
                  kFleetDbSuccess);
        // Rows of data enough for many pages, so that one can be damaged past the schema.
        const std::string blob(6000, 'x');
        for (int i = 0; i < 40; ++i) {
            uint32_t row = 0;
            ASSERT_EQ(fleet.AddLogFile(row, vehicle, PString(u"log"), 5, PString(u""),
                                       blob.size(), blob.data()),
                      kFleetDbSuccess);
        }
        fleet.Close();
        PointSettingsAtFleet();
    }
    void TearDown() override
    {
        CloseFrame();
        Settings().SetDatabasePath(u"");
        Settings().SetLastSelectedVehicleKey(-1);
        Settings().SetShowConnectPromptDialog(true);
    }

    static GlobalSettings &Settings() { return GetApp()->GetSettings(); }
    void PrepareSettings()
    {
        Settings().SetShowConnectPromptDialog(false);
        Settings().SetDefaultConfigFile(u"");
        Settings().SetDefaultLogFileDirectory(Wide(folder.File("logs")).GetData());
    }
    void PointSettingsAtFleet()
    {
        Settings().SetDatabasePath(Wide(fleetPath).GetData());
        Settings().SetLastSelectedVehicleKey(static_cast<int32_t>(vehicle));
    }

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

    testsupport::TempDir folder;
    std::string fleetPath;
    TorvaneFrame *frame = nullptr;
    uint32_t vehicle = kNoVehicleKey;
};

TEST_F(StartUpFilesTest, ASettingsFileSetAsideIsNamedBeforeAnythingElseIsAsked)
{
    const std::string settings = Native(GetGlobalSettingsPath());
    WriteAll(settings, "this is no settings file \x01\x02");
    EXPECT_FALSE(Settings().Load(kGlobalSettingsRootName));
    const std::string aside = Native(Settings().GetSetAsidePath());
    ASSERT_FALSE(aside.empty());
    // The settings start anew: no fleet, no vehicle, so the first-run questions follow.
    PrepareSettings();
    StartUpDialogs dialogs(wxID_YES);
    StartUp();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown[0].caption, "Settings File");
    EXPECT_NE(dialogs.shown[0].message.find(aside), std::string::npos) << dialogs.shown[0].message;
    EXPECT_EQ(ReadAll(aside), "this is no settings file \x01\x02");
    std::filesystem::remove(aside);
}

// A save in a child process killed before it renamed its temporary file over the target; the
// path of the temporary file it left (the one file of the folder that was not there before: the
// folder may hold a user's file of the very same shape).
std::string KilledSave(const std::string &target)
{
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::set<std::string> before;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        before.insert(entry.path().string());
    const pid_t child = fork();
    if (child == 0) {
        PSafeSave save;
        FILE *stream = nullptr;
        if (save.Begin(Wide(target), PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS)
            _exit(1);
        std::fputs("half a log", stream);
        std::fflush(stream);
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    const std::string prefix = "." + std::filesystem::path(target).filename().string() + ".";
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (before.count(entry.path().string()))
            continue;
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.path().string();
    }
    return std::string();
}

TEST_F(StartUpFilesTest, OnlyTheTemporaryFilesOfInterruptedSavesGoAndTheUsersFilesStay)
{
    const std::string logs = folder.File("logs") + "/";
    const std::string configs = folder.File("configs") + "/";
    const std::string exports = folder.File("exports") + "/";
    for (const std::string &made : {logs, configs, exports})
        std::filesystem::create_directories(made);
    Settings().SetDefaultConfigDirectory(Wide(configs).GetData());
    Settings().SetDefaultExportDirectory(Wide(exports).GetData());
    // Every folder an earlier start swept by name: the settings, data, home, log, configuration,
    // export and fleet folders.
    const std::vector<std::string> folders = {Native(GetGlobalSettingsFolder()),
                                              Native(GetAppDataFolder(true)),
                                              Native(GetHomeFolder(true)),
                                              logs,
                                              configs,
                                              exports,
                                              folder.File("")};
    // Names a user chooses, some of them of the very form a save gives its temporary files.
    const char *const names[] = {"budget.csv.202401", "settings.ini.240101", "notes.xml.v2copy",
                                 ".budget.csv.202401", ".drive.lgf.a1B2c3", "brevikpro.cfg.x9Y8z7"};
    std::map<std::string, size_t> hashes;
    for (const std::string &where : folders) {
        for (const char *name : names) {
            const std::string path = where + (where.back() == '/' ? "" : "/") + name;
            const std::string bytes = std::string("mine: ") + path;
            WriteAll(path, bytes);
            hashes[path] = std::hash<std::string>()(bytes);
        }
    }
    const std::string interrupted = KilledSave(logs + "drive.lgf");
    ASSERT_FALSE(interrupted.empty());
    // A save that runs now keeps its own.
    PSafeSave running;
    FILE *stream = nullptr;
    ASSERT_EQ(running.Begin(Wide(configs + "held.cfg"), PFILE_MODE_CREATE_ALWAYS, stream),
              PFILE_SUCCESS);
    std::vector<std::string> runningFiles;
    for (const auto &entry : std::filesystem::directory_iterator(configs))
        if (entry.path().filename().string().rfind(".held.cfg.", 0) == 0)
            runningFiles.push_back(entry.path().string());
    ASSERT_EQ(runningFiles.size(), 1u);

    {
        StartUpDialogs dialogs(wxID_YES);
        StartUp();
        EXPECT_FALSE(std::filesystem::exists(interrupted)) << interrupted;
        for (const auto &[path, hash] : hashes)
            EXPECT_EQ(std::hash<std::string>()(ReadAll(path)), hash) << path;
        EXPECT_TRUE(std::filesystem::exists(runningFiles[0]));
        // Said on the screen, naming the file.
        size_t told = 0;
        for (const auto &shown : dialogs.shown) {
            if (shown.caption != "Interrupted Saves")
                continue;
            ++told;
            EXPECT_NE(shown.message.find(interrupted), std::string::npos) << shown.message;
        }
        EXPECT_EQ(told, 1u);
        CloseFrame();
    }
    // Once: the next start has nothing to say.
    StartUpDialogs again(wxID_YES);
    StartUp();
    for (const auto &shown : again.shown)
        EXPECT_NE(shown.caption, "Interrupted Saves") << shown.message;
    EXPECT_TRUE(std::filesystem::exists(runningFiles[0]));
    std::fclose(stream);
    running.Abandon();
    EXPECT_FALSE(std::filesystem::exists(runningFiles[0]));
    for (const auto &[path, hash] : hashes)
        std::filesystem::remove(path);
    Settings().SetDefaultConfigDirectory(u"");
    Settings().SetDefaultExportDirectory(u"");
}

TEST(SaveTemporaryNames, TheFormASaveGivesItsTemporaryFile)
{
    const struct {
        const char16_t *name;
        bool temporary;
    } cases[] = {
        {u".drive.lgf.a1B2c3", true},     {u".brevikpro.cfg.Ab12Cd", true},
        {u".x.QwErTy", true},             {u"brevikpro.cfg.Ab12Cd", false},
        {u"budget.csv.202401", false},    {u"notes.xml.v2copy", false},
        {u".cfg.a1B2c3", true},           {u"..a1B2c3", false},
        {u".mine.cfg.a1B2c", false},      {u".mine.cfg.a1B2c3d", false},
        {u".mine.cfg.a1-2c3", false},     {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSaveTemporaryName(c.name), c.temporary) << PString(c.name).ToWxString();
}

TEST_F(StartUpFilesTest, TheFleetDatabaseAndItsJournalAreTightenedToTheirOwner)
{
    ASSERT_EQ(chmod(fleetPath.c_str(), 0644), 0);
    const std::string journal = fleetPath + "-journal";
    WriteAll(journal, "");
    ASSERT_EQ(chmod(journal.c_str(), 0664), 0);
    StartUpDialogs dialogs(wxID_YES);
    StartUp();
    EXPECT_EQ(ModeOf(fleetPath), 0600u);
    EXPECT_EQ(ModeOf(journal), 0600u);
    EXPECT_TRUE(frame->GetVehicleManager().GetFleetDatabase().IsOpen());
}

TEST_F(StartUpFilesTest, ADamagedFleetDatabaseIsNamedAndOpensAnywayOrMakesWayForANewOne)
{
    // One page in the middle of the file overwritten.
    std::string bytes = ReadAll(fleetPath);
    ASSERT_GT(bytes.size(), 20u * 4096u);
    const size_t at = (bytes.size() / 4096 / 2) * 4096;
    for (size_t i = 0; i < 4096; ++i)
        bytes[at + i] = static_cast<char>((i * 131 + 7) & 0xff);
    WriteAll(fleetPath, bytes);
    {
        StartUpDialogs dialogs(wxID_YES);
        StartUp();
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0].caption, "Damaged Database");
        EXPECT_NE(dialogs.shown[0].message.find(fleetPath), std::string::npos)
            << dialogs.shown[0].message;
        // Opened anyway: the damaged file is the one in use, its vehicle selected.
        EXPECT_TRUE(frame->GetVehicleManager().GetFleetDatabase().IsOpen());
        EXPECT_EQ(frame->GetVehicleManager().GetSelectedVehicleKey(), vehicle);
        CloseFrame();
    }
    EXPECT_FALSE(std::filesystem::exists(fleetPath + ".damaged"));
    const std::string damaged = ReadAll(fleetPath);
    PointSettingsAtFleet();
    {
        StartUpDialogs dialogs(wxID_NO);
        StartUp();
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0].caption, "Damaged Database");
        // A new database in its place; the damaged file kept beside it, byte for byte.
        EXPECT_EQ(ReadAll(fleetPath + ".damaged"), damaged);
        FleetDatabase &fleet = frame->GetVehicleManager().GetFleetDatabase();
        EXPECT_TRUE(fleet.IsOpen());
        PString problem;
        EXPECT_TRUE(fleet.QuickCheck(problem)) << problem.ToWxString();
        EXPECT_NE(fleet.VehicleExists(vehicle), kFleetDbSuccess);
        EXPECT_EQ(ModeOf(fleetPath), 0600u);
    }
}

TEST_F(StartUpFilesTest, AFleetDatabaseDamagedPastOpeningOffersANewOneAndKeepsTheFile)
{
    // The first page (the header and the schema) overwritten: the file no longer opens.
    std::string bytes = ReadAll(fleetPath);
    for (size_t i = 0; i < 4096; ++i)
        bytes[i] = static_cast<char>((i * 29 + 3) & 0xff);
    WriteAll(fleetPath, bytes);
    {
        // Kept: the file stays where it is and the program says it could not open it.
        StartUpDialogs dialogs(wxID_NO);
        StartUp();
        ASSERT_GE(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[0].caption, "Damaged Database");
        EXPECT_NE(dialogs.shown[0].message.find(fleetPath), std::string::npos)
            << dialogs.shown[0].message;
        EXPECT_FALSE(frame->GetVehicleManager().GetFleetDatabase().IsOpen());
        CloseFrame();
    }
    EXPECT_EQ(ReadAll(fleetPath), bytes);
    PointSettingsAtFleet();
    {
        StartUpDialogs dialogs(wxID_YES);
        StartUp();
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0].caption, "Damaged Database");
        EXPECT_EQ(ReadAll(fleetPath + ".damaged"), bytes);
        EXPECT_TRUE(frame->GetVehicleManager().GetFleetDatabase().IsOpen());
    }
}
