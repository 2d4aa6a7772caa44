// The global settings: loading with the version check and the example PID scripts, every plain
// setting's default and its round trip through the real file, and the unusable file kept aside.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/intl.h>

#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "support/ownhome.h"

namespace
{

std::string Utf8(const PString &text)
{
    return std::string(WideToUtf8String(text.GetData()).GetData());
}

// Points HOME and the configuration folder (where the settings file lives) at folders of the
// test's own.
class SettingsTest : public ::testing::Test
{
protected:
    std::string SettingsFile() const { return m_home.File("config/brevik/brevikpro.cfg"); }
    // The former place, directly in the home folder. Loading moves a file found here to
    // SettingsFile() when none is there yet.
    std::string OldSettingsFile() const { return m_home.File("brevikpro.cfg"); }

    // Writes a settings file holding what the caller put into a bare document, without the load's
    // version step.
    template <typename Fill>
    void WriteSettingsFile(Fill fill)
    {
        GlobalSettings settings;
        // Reset leaves a document without version keys, so the file lacks them unless fill writes
        // them. A later Load then treats it as an incomplete file.
        settings.Reset(kGlobalSettingsRootName);
        fill(settings);
        ASSERT_TRUE(settings.Save());
    }

    testsupport::OwnHome m_home;
};

// Walks the list until GetPidScript refuses an index, then checks that the count agrees with the
// number of items found.
std::vector<std::string> PidScriptIds(GlobalSettings &settings)
{
    std::vector<std::string> ids;
    PidScriptListItem item;
    for (uint32_t i = 0; settings.GetPidScript(i, item); ++i)
        ids.push_back(Utf8(item.UniqueId));
    EXPECT_EQ(ids.size(), settings.GetPidScriptCount());
    return ids;
}

// The ids are compared in this order, so the order in which the examples are added matters too.
const std::vector<std::string> kExampleIds = {"SCRIPT.FUEL_FR", "SCRIPT.FUEL_ECONOMY",
                                              "SCRIPT.BOOST"};

TEST_F(SettingsTest, AMissingFileStartsVersionTwoWithTheExamplesOnce)
{
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
    // The start values differ from the expected 2 and 0, so a ReadVersion that left them untouched
    // would be noticed.
    uint32_t major = 0, minor = 9;
    ASSERT_TRUE(settings.ReadVersion(major, minor));
    EXPECT_EQ(major, 2u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(PidScriptIds(settings), kExampleIds);
    EXPECT_TRUE(settings.GetExamplePidScripts1Added());
    EXPECT_TRUE(settings.GetExamplePidScripts2Added());
    ASSERT_TRUE(settings.Save());

    GlobalSettings again;
    ASSERT_TRUE(again.Load(kGlobalSettingsRootName));
    // The flags saved with the file keep the second load from adding the examples again, which
    // would give six entries.
    EXPECT_EQ(PidScriptIds(again), kExampleIds);
}

TEST_F(SettingsTest, TheVersionCheckResetsOldOrIncompleteFiles)
{
    // A file is kept only when both numbers are present and the major one is at least 2. Anything
    // else is reset as a whole.
    const struct
    {
        const char *name;
        bool writeMajor;
        uint32_t major;
        bool writeMinor;
        bool kept;
    } cases[] = {
        {"major 1", true, 1, true, false},
        {"major 2 without minor", true, 2, false, false},
        {"minor without major", false, 0, true, false},
        {"2.0", true, 2, true, true},
        {"3.0", true, 3, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettingsFile([&c](GlobalSettings &s) {
            if (c.writeMajor)
                s.SetUInt32(u"GlobalSettings", u"MajorVersion", c.major);
            if (c.writeMinor)
                s.SetUInt32(u"GlobalSettings", u"MinorVersion", 0);
            // A port other than the default 1301 serves as the marker: it is still there if the
            // file was kept and gone if it was reset.
            s.SetServerPort(4242);
            // Marked as added, so only a reset brings the examples back.
            s.SetExamplePidScripts1Added(true);
            s.SetExamplePidScripts2Added(true);
        });
        GlobalSettings settings;
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        uint32_t major = 0, minor = 0;
        ASSERT_TRUE(settings.ReadVersion(major, minor));
        // The version reads 2.0 after every load. Even the 3.0 file, whose contents are kept, is
        // marked 2.0 again.
        EXPECT_EQ(major, 2u);
        EXPECT_EQ(minor, 0u);
        EXPECT_EQ(settings.GetServerPort(), c.kept ? 4242 : 1301);
        // A kept file has no scripts, because its flags say they were added. A reset clears the
        // flags too, and the three examples return.
        EXPECT_EQ(PidScriptIds(settings).size(), c.kept ? 0u : 3u);
    }
}

TEST_F(SettingsTest, GettersGiveTheirDefaultsWithoutStoringThem)
{
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
    const std::string home = m_home.Path();

    EXPECT_EQ(Utf8(settings.GetDefaultConfigFile()), "");
    EXPECT_EQ(Utf8(settings.GetDefaultConfigDirectory()), home);
    EXPECT_TRUE(settings.GetShowConnectPromptDialog());
    EXPECT_TRUE(settings.GetShowDataViewPromptDialog());
    EXPECT_TRUE(settings.GetShowConnectionMessageDialog());
    EXPECT_EQ(Utf8(settings.GetObdiiInterfacePort()), "AUTO");
    EXPECT_EQ(Utf8(settings.GetObdiiInterfaceType()), "ELM");
    EXPECT_EQ(settings.GetDesiredObdiiInterfaceBaudRate(), 115200u);
    EXPECT_EQ(settings.GetT16DestinationAddress(), 34u);
    EXPECT_EQ(Utf8(settings.GetAuxInput1Port()), "None");
    EXPECT_EQ(Utf8(settings.GetAuxInput1Type()), "None");
    EXPECT_EQ(settings.GetPlaybackSpeed(), 0);
    // Step 0 is normal speed, so its factor is exactly 1 and can be compared without a tolerance.
    EXPECT_EQ(settings.GetPlaybackSpeedFactor(), 1.0);
    EXPECT_FALSE(settings.GetLoopPlayback());
    EXPECT_EQ(settings.GetPauseDelayTime(), 500u);
    EXPECT_TRUE(settings.GetPrivatizeVin());
    EXPECT_TRUE(settings.GetSaveVehicleInfo());
    EXPECT_FALSE(settings.GetSaveOwnerInfo());
    EXPECT_FALSE(settings.GetAutoSaveNewLogFiles());
    EXPECT_EQ(settings.GetNextAutoSaveLogFileNumber(), 1u);
    EXPECT_EQ(Utf8(settings.GetDefaultLogFileDirectory()), home);
    EXPECT_EQ(Utf8(settings.GetDefaultExportDirectory()), home);
    EXPECT_EQ(settings.GetPriority2PidFrameWaitCount(), 10u);
    EXPECT_EQ(settings.GetPriority3PidFrameWaitCount(), 5u);
    EXPECT_EQ(settings.GetLastSelectedVehicleKey(), -1);
    EXPECT_EQ(Utf8(settings.GetLastUsedOwnerName()), "");
    EXPECT_EQ(Utf8(settings.GetUnitFormatSettingsString()), "");
    EXPECT_EQ(Utf8(settings.GetAnalyticsSettingsString()), "");
    EXPECT_FALSE(settings.GetEnableServer());
    EXPECT_EQ(settings.GetServerPort(), 1301);
    EXPECT_EQ(settings.GetPluginCount(), 0u);
    // With no plugins, index 0 is already past the end and gives an empty path.
    EXPECT_EQ(Utf8(settings.GetPluginPath(0)), "");

    // The rectangle goes in with the caller's own values and comes back unchanged when none is
    // stored. The two flags are always written, so they start at the opposite of their defaults.
    MainFrameRect rect{10, 20, 800, 600};
    bool maximized = false, fullScreen = true;
    settings.GetMainFrameWindow(rect, maximized, fullScreen);
    EXPECT_EQ(rect.x, 10);
    EXPECT_EQ(rect.height, 600);
    EXPECT_TRUE(maximized);
    EXPECT_FALSE(fullScreen);

    // Reading a default must not write it into the document. The checks use keys whose getters
    // have already run above.
    PString stored;
    EXPECT_FALSE(settings.GetString(u"Telvar", u"ServerPort", stored));
    EXPECT_FALSE(settings.GetString(u"ConnectDialog", u"ObdiiInterfacePort", stored));
    EXPECT_FALSE(settings.GetString(u"TORVANE", u"DefaultConfigDirectory", stored));
}

TEST_F(SettingsTest, TheDatabasePathAndInstallationIdAreFilledAndStoredWhenMissingOrEmpty)
{
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));

    const std::string path = Utf8(settings.GetDatabasePath());
    EXPECT_NE(path.find("/lyx_fleetdb.vdb"), std::string::npos);
    // The file name with its slash is 16 characters long, so this checks that the path ends in it.
    EXPECT_EQ(path.substr(path.size() - 16), "/lyx_fleetdb.vdb");
    PString stored;
    // Unlike the plain getters, this one stores the value it fills in, so the file carries it from
    // then on.
    ASSERT_TRUE(settings.GetString(u"VehicleManager", u"DatabasePath", stored));
    EXPECT_EQ(Utf8(stored), path);
    settings.SetDatabasePath(u"");
    // An empty stored path counts as none and is filled in again with the same default.
    EXPECT_EQ(Utf8(settings.GetDatabasePath()), path);
    settings.SetDatabasePath(u"/data/fleet.vdb");
    EXPECT_EQ(Utf8(settings.GetDatabasePath()), "/data/fleet.vdb");

    const PString id = settings.GetInstallationId();
    EXPECT_FALSE(id.IsEmpty());
    ASSERT_TRUE(settings.GetString(u"AppSettings", u"InstallationId", stored));
    EXPECT_EQ(stored, id);
    settings.SetInstallationId(u"");
    // Clearing the id must give the same one back, so a refill may not draw a new id at random.
    EXPECT_EQ(settings.GetInstallationId(), id);
    settings.SetInstallationId(u"{kept-id}");
    EXPECT_EQ(Utf8(settings.GetInstallationId()), "{kept-id}");
}

TEST_F(SettingsTest, EverySettingRoundTripsThroughTheFile)
{
    {
        // The writing object goes out of scope before the second one loads, so the values can only
        // come from the file. They differ from the defaults checked above, so a setting that was
        // not saved shows up.
        GlobalSettings settings;
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        settings.SetDefaultConfigFile(u"/cfg/car.bcfg");
        settings.SetDefaultConfigDirectory(u"/cfg");
        settings.SetLocale(u"DE");
        // Negative coordinates occur when a window lies partly left of or above the main screen,
        // so the sign has to survive the file.
        settings.SetMainFrameWindow({-8, -30, 1024, 768}, false, true);
        settings.SetShowConnectDialog(false);
        settings.SetShowConnectPromptDialog(false);
        settings.SetShowDataViewPromptDialog(false);
        settings.SetShowConnectionMessageDialog(false);
        settings.SetObdiiInterfacePort(u"COM3");
        settings.SetObdiiInterfaceType(u"J2534");
        settings.SetDesiredObdiiInterfaceBaudRate(38400);
        settings.SetT16DestinationAddress(51);
        settings.SetAuxInput1Port(u"/dev/ttyUSB1");
        settings.SetAuxInput1Type(u"PLX");
        settings.SetPlaybackSpeed(-2);
        settings.SetLoopPlayback(true);
        settings.SetPauseDelayTime(1250);
        settings.SetPrivatizeVin(false);
        settings.SetSaveVehicleInfo(false);
        settings.SetSaveOwnerInfo(true);
        settings.SetAutoSaveNewLogFiles(true);
        settings.SetNextAutoSaveLogFileNumber(17);
        settings.SetDefaultLogFileDirectory(u"/logs");
        settings.SetDefaultExportDirectory(u"/exports");
        settings.SetPriority2PidFrameWaitCount(4);
        settings.SetPriority3PidFrameWaitCount(9);
        settings.SetDatabasePath(u"/db/fleet.vdb");
        settings.SetLastSelectedVehicleKey(12);
        // The quotes, ampersand and angle brackets have a meaning in XML and the umlaut is not
        // ASCII. All must be escaped or encoded on saving and come back unchanged.
        settings.SetLastUsedOwnerName(u"J\u00f6rg <&> \"Owner\"");
        settings.SetUnitFormatSettingsString(u"speed=mph;temp=F");
        settings.SetAnalyticsSettingsString(u"<items count=\"2\"/>");
        settings.SetEnableServer(true);
        // The largest port that fits 16 bits; a signed 16-bit conversion on the way would turn it
        // into -1.
        settings.SetServerPort(65535);
        ASSERT_TRUE(settings.Save());
    }
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
    EXPECT_EQ(Utf8(settings.GetDefaultConfigFile()), "/cfg/car.bcfg");
    EXPECT_EQ(Utf8(settings.GetDefaultConfigDirectory()), "/cfg");
    EXPECT_EQ(Utf8(settings.GetLocale()), "DE");
    MainFrameRect rect;
    // Set to the opposite of the stored values, so the checks fail if the getter leaves them
    // alone.
    bool maximized = true, fullScreen = false;
    settings.GetMainFrameWindow(rect, maximized, fullScreen);
    EXPECT_EQ(rect.x, -8);
    EXPECT_EQ(rect.y, -30);
    EXPECT_EQ(rect.width, 1024);
    EXPECT_EQ(rect.height, 768);
    EXPECT_FALSE(maximized);
    EXPECT_TRUE(fullScreen);
    // Read as the raw stored value and not through a getter of its own. It starts at 1 so that the
    // stored 0 is seen to arrive.
    int32_t showConnect = 1;
    EXPECT_TRUE(settings.GetBool(u"ConnectDialog", u"ShowConnectDialog", showConnect));
    EXPECT_EQ(showConnect, 0);
    EXPECT_FALSE(settings.GetShowConnectPromptDialog());
    EXPECT_FALSE(settings.GetShowDataViewPromptDialog());
    EXPECT_FALSE(settings.GetShowConnectionMessageDialog());
    EXPECT_EQ(Utf8(settings.GetObdiiInterfacePort()), "COM3");
    EXPECT_EQ(Utf8(settings.GetObdiiInterfaceType()), "J2534");
    EXPECT_EQ(settings.GetDesiredObdiiInterfaceBaudRate(), 38400u);
    EXPECT_EQ(settings.GetT16DestinationAddress(), 51u);
    EXPECT_EQ(Utf8(settings.GetAuxInput1Port()), "/dev/ttyUSB1");
    EXPECT_EQ(Utf8(settings.GetAuxInput1Type()), "PLX");
    EXPECT_EQ(settings.GetPlaybackSpeed(), -2);
    EXPECT_TRUE(settings.GetLoopPlayback());
    EXPECT_EQ(settings.GetPauseDelayTime(), 1250u);
    EXPECT_FALSE(settings.GetPrivatizeVin());
    EXPECT_FALSE(settings.GetSaveVehicleInfo());
    EXPECT_TRUE(settings.GetSaveOwnerInfo());
    EXPECT_TRUE(settings.GetAutoSaveNewLogFiles());
    EXPECT_EQ(settings.GetNextAutoSaveLogFileNumber(), 17u);
    EXPECT_EQ(Utf8(settings.GetDefaultLogFileDirectory()), "/logs");
    EXPECT_EQ(Utf8(settings.GetDefaultExportDirectory()), "/exports");
    EXPECT_EQ(settings.GetPriority2PidFrameWaitCount(), 4u);
    EXPECT_EQ(settings.GetPriority3PidFrameWaitCount(), 9u);
    EXPECT_EQ(Utf8(settings.GetDatabasePath()), "/db/fleet.vdb");
    EXPECT_EQ(settings.GetLastSelectedVehicleKey(), 12);
    EXPECT_EQ(settings.GetLastUsedOwnerName(), PString(u"J\u00f6rg <&> \"Owner\""));
    EXPECT_EQ(Utf8(settings.GetUnitFormatSettingsString()), "speed=mph;temp=F");
    EXPECT_EQ(Utf8(settings.GetAnalyticsSettingsString()), "<items count=\"2\"/>");
    EXPECT_TRUE(settings.GetEnableServer());
    EXPECT_EQ(settings.GetServerPort(), 65535);
}

TEST_F(SettingsTest, NumbersKeepTheirStoredWidths)
{
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));

    // The vehicle key is kept unsigned and read back signed.
    settings.SetUInt32(u"VehicleManager", u"LastSelectedVehicleKey", 4294967295u);
    EXPECT_EQ(settings.GetLastSelectedVehicleKey(), -1);
    settings.SetLastSelectedVehicleKey(-5);
    // -5 is stored as 2^32 - 5 = 4294967291, and reading it back as signed gives -5 again.
    EXPECT_EQ(settings.GetUInt32Value(u"VehicleManager", u"LastSelectedVehicleKey"), 4294967291u);
    EXPECT_EQ(settings.GetLastSelectedVehicleKey(), -5);

    // Each step up multiplies the speed by 1.5 and each step down by two thirds: step 3 gives 1.5
    // * 1.5 * 1.5 = 3.375. The last two entries are the ends of the int8_t range.
    const struct
    {
        int8_t step;
        double factor;
    } speeds[] = {
        {0, 1.0},
        {1, 1.5},
        {3, 3.375},
        {-1, 0.6666666666666666},
        {-2, 0.6666666666666666 * 0.6666666666666666},
        {127, std::pow(1.5, 127)},
        {-128, std::pow(0.6666666666666666, 128)},
    };
    for (const auto &s : speeds) {
        settings.SetPlaybackSpeed(s.step);
        EXPECT_EQ(settings.GetPlaybackSpeed(), s.step);
        // The tolerance is relative because the factors run from about 1e-23 to 1e22, where no
        // fixed margin would suit both ends. The step is printed as an int, since an int8_t would
        // come out as a character.
        EXPECT_NEAR(settings.GetPlaybackSpeedFactor(), s.factor, std::fabs(s.factor) * 1e-12)
            << int(s.step);
    }
}

TEST(SettingsLocale, OnlyBaseLanguagesHaveTheirOwnCode)
{
    // A regional variant does not fall back to its base language: Austrian German gives EN, not
    // DE. The same goes for Brazilian Portuguese, and for French, which has no code here.
    const struct
    {
        int language;
        const char *code;
    } cases[] = {
        {wxLANGUAGE_ENGLISH, "EN"},    {wxLANGUAGE_GERMAN, "DE"},
        {wxLANGUAGE_RUSSIAN, "RU"},    {wxLANGUAGE_PORTUGUESE, "PT"},
        {wxLANGUAGE_DUTCH, "NL"},      {wxLANGUAGE_POLISH, "PL"},
        {wxLANGUAGE_ITALIAN, "IT"},    {wxLANGUAGE_SPANISH, "ES"},
        {wxLANGUAGE_GREEK, "EL"},      {wxLANGUAGE_SWEDISH, "SV"},
        {wxLANGUAGE_GERMAN_AUSTRIAN, "EN"}, {wxLANGUAGE_ENGLISH_US, "EN"},
        {wxLANGUAGE_PORTUGUESE_BRAZILIAN, "EN"}, {wxLANGUAGE_FRENCH, "EN"},
        {wxLANGUAGE_UNKNOWN, "EN"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8(GlobalSettings::GetLocaleCodeForLanguage(c.language)), c.code)
            << c.language;
}

TEST_F(SettingsTest, AStoredLocaleWinsOverTheSystemLanguage)
{
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
    const std::string fallback = Utf8(settings.GetLocale());
    EXPECT_EQ(fallback,
              Utf8(GlobalSettings::GetLocaleCodeForLanguage(wxLocale::GetSystemLanguage())));
    PString stored;
    // The code taken from the system language is not stored, so a later change of that language
    // still takes effect.
    EXPECT_FALSE(settings.GetString(u"TORVANE", u"Locale", stored));
    settings.SetLocale(u"SV");
    EXPECT_EQ(Utf8(settings.GetLocale()), "SV");
}

// Clears lines left by earlier loads and tests, so that the lines counted afterwards belong to the
// load under test.
void DropQueuedLogLines()
{
    OutputLogStringInfo line;
    while (PopLogLine(line)) {
    }
}

// Takes every line off the queue but returns the errors only. The others are gone afterwards, so a
// test gets one look at them.
std::vector<std::string> QueuedErrorLines()
{
    std::vector<std::string> lines;
    OutputLogStringInfo line;
    while (PopLogLine(line)) {
        if (line.error)
            lines.push_back(line.text.ToStdString(wxConvUTF8));
    }
    return lines;
}

TEST_F(SettingsTest, AnUnusableFileIsKeptAsideAndNeverSavedOver)
{
    const struct
    {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"not XML", "this is not a settings file \x01\x02"},
        {"another root", "<?xml version=\"1.0\"?><other_root><Telvar><ServerPort>7</ServerPort>"
                         "</Telvar></other_root>"},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFileBytes(SettingsFile(), c.bytes));
        DropQueuedLogLines();

        GlobalSettings settings;
        EXPECT_FALSE(settings.Load(kGlobalSettingsRootName));
        // The first file set aside takes the plain suffix. It is still there in the second round,
        // so that one gets ".unreadable1".
        const std::string aside =
            SettingsFile() + ".unreadable" + (round ? std::to_string(round) : "");
        EXPECT_EQ(Utf8(settings.GetSetAsidePath()), aside);
        EXPECT_EQ(testsupport::ReadFileBytes(aside), c.bytes);
        const std::vector<std::string> errors = QueuedErrorLines();
        // Exactly one error is logged, and it has to name the new path so that the user can find
        // the file.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];

        // The new settings start like a first run and are saved beside the kept file.
        EXPECT_EQ(PidScriptIds(settings), kExampleIds);
        settings.SetServerPort(1400);
        ASSERT_TRUE(settings.Save());
        // Saving goes to the normal path again; the bytes set aside must not change.
        EXPECT_EQ(testsupport::ReadFileBytes(aside), c.bytes);
        GlobalSettings reloaded;
        ASSERT_TRUE(reloaded.Load(kGlobalSettingsRootName));
        EXPECT_EQ(reloaded.GetServerPort(), 1400);
        ++round;
    }
}

TEST_F(SettingsTest, AnUnusableFileThatCannotBeMovedIsLeftAlone)
{
    const std::string bytes = "<broken";
    ASSERT_TRUE(testsupport::WriteFileBytes(SettingsFile(), bytes));
    // Every name the file could be moved to is taken.
    ASSERT_TRUE(testsupport::WriteFileBytes(SettingsFile() + ".unreadable", "x"));
    // Together with the plain suffix this takes 100 names, ".unreadable" and ".unreadable1" to
    // ".unreadable99", so the search for a free one fails.
    for (int i = 1; i < 100; ++i)
        ASSERT_TRUE(testsupport::WriteFileBytes(SettingsFile() + ".unreadable" + std::to_string(i), "x"));
    DropQueuedLogLines();

    GlobalSettings settings;
    EXPECT_FALSE(settings.Load(kGlobalSettingsRootName));
    // An empty path is how a caller learns that the file was not moved.
    EXPECT_TRUE(settings.GetSetAsidePath().IsEmpty());
    EXPECT_EQ(QueuedErrorLines().size(), 1u);
    // The unusable file is still at the settings path, so saving is refused: it would overwrite
    // the only copy of its contents.
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(testsupport::ReadFileBytes(SettingsFile()), bytes);
}

TEST_F(SettingsTest, SettingsAreSharedSafelyBetweenThreads)
{
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
    // The three examples are removed first, so the final count depends on the threads alone.
    settings.ClearPidScripts();
    constexpr int kThreads = 4;
    constexpr int kRounds = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&settings, t] {
            // Each thread writes under a plugin name of its own, so it must read back exactly the
            // number it has just stored, whatever the others do.
            const PString plugin = PString::Format(u"plugin%d", t);
            for (int i = 0; i < kRounds; ++i) {
                settings.SetPluginSettingNumber(plugin, u"round", i);
                double value = -1;
                ASSERT_TRUE(settings.GetPluginSettingNumber(plugin, u"round", value));
                ASSERT_EQ(value, i);
                PidScriptListItem item;
                // Thread and round make each id unique, as in SCRIPT.T2_17, so no two added
                // scripts share one.
                item.UniqueId = PString::Format(u"SCRIPT.T%d_%d", t, i);
                settings.AddPidScript(item);
                ASSERT_GE(settings.GetPidScriptCount(), 1u);
                settings.SetT16DestinationAddress(static_cast<uint32_t>(t));
                // All threads write this one key, so the value read may come from any of them.
                // Only its range, 0 to 3, can be checked.
                ASSERT_LT(settings.GetT16DestinationAddress(), static_cast<uint32_t>(kThreads));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // 4 threads with 100 rounds each make 400 scripts. A smaller number would mean that two
    // additions overlapped and one was lost.
    EXPECT_EQ(settings.GetPidScriptCount(), static_cast<uint32_t>(kThreads * kRounds));
    ASSERT_TRUE(settings.Save());
    GlobalSettings reloaded;
    ASSERT_TRUE(reloaded.Load(kGlobalSettingsRootName));
    EXPECT_EQ(reloaded.GetPidScriptCount(), static_cast<uint32_t>(kThreads * kRounds));
}

} // namespace

// Takes the whole queue whatever the kind of line, because the message about the moved file is
// looked for by its text and not by its flags.
std::vector<std::string> QueuedLines()
{
    std::vector<std::string> lines;
    OutputLogStringInfo line;
    while (PopLogLine(line))
        lines.push_back(line.text.ToStdString(wxConvUTF8));
    return lines;
}

// Gives the permission bits alone, without the file type. A failed stat gives 0, which cannot pass
// for the expected 0600.
mode_t ModeOf(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

TEST_F(SettingsTest, AnOldSettingsFileInTheHomeFolderMovesOnceUnchanged)
{
    WriteSettingsFile([](GlobalSettings &settings) {
        // Without a version the load would reset the settings and the port 1234 would be lost.
        settings.WriteVersion(2, 0);
        settings.SetServerPort(1234);
    });
    // Moves the file to the old place, leaving none in the new one, which is the state in which
    // loading moves it.
    ASSERT_EQ(std::rename(SettingsFile().c_str(), OldSettingsFile().c_str()), 0);
    const std::string bytes = testsupport::ReadFileBytes(OldSettingsFile());
    ASSERT_FALSE(bytes.empty());
    DropQueuedLogLines();

    GlobalSettings settings;
    EXPECT_TRUE(settings.Load(kGlobalSettingsRootName));
    EXPECT_EQ(settings.GetServerPort(), 1234);
    EXPECT_FALSE(std::filesystem::exists(OldSettingsFile()));
    // Loading moves the file without rewriting it, so its bytes are the same as before.
    EXPECT_EQ(testsupport::ReadFileBytes(SettingsFile()), bytes);
    const std::vector<std::string> lines = QueuedLines();
    // A single line has to hold both paths and the word "moved"; parts spread over several lines
    // do not count.
    const auto said = std::find_if(lines.begin(), lines.end(), [&](const std::string &line) {
        return line.find(OldSettingsFile()) != std::string::npos &&
               line.find(SettingsFile()) != std::string::npos && line.find("moved") != std::string::npos;
    });
    EXPECT_NE(said, lines.end());
    // Saved where it now lives; the home folder stays clear.
    settings.SetServerPort(4321);
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(std::filesystem::exists(OldSettingsFile()));
    GlobalSettings again;
    EXPECT_TRUE(again.Load(kGlobalSettingsRootName));
    EXPECT_EQ(again.GetServerPort(), 4321);

    // A file in both places: the one in the settings folder holds, the old one is left alone.
    ASSERT_TRUE(testsupport::WriteFileBytes(OldSettingsFile(), bytes));
    DropQueuedLogLines();
    GlobalSettings both;
    EXPECT_TRUE(both.Load(kGlobalSettingsRootName));
    // The old file still says 1234, so reading 4321 shows which of the two was loaded.
    EXPECT_EQ(both.GetServerPort(), 4321);
    EXPECT_EQ(testsupport::ReadFileBytes(OldSettingsFile()), bytes);
}

TEST_F(SettingsTest, TheSettingsFileIsItsOwnersAlone)
{
    // Made new: 0600 whatever the file-creation mask allows.
    const mode_t mask = umask(022);
    {
        // A mask of 022 would leave a file created with the usual 0666 at 0644, so 0600 can only
        // come from the settings code itself.
        GlobalSettings settings;
        settings.Load(kGlobalSettingsRootName);
        ASSERT_TRUE(settings.Save());
    }
    EXPECT_EQ(ModeOf(SettingsFile()), 0600u);
    // An existing file that others can read is tightened at the next load, and saves keep it so.
    ASSERT_EQ(chmod(SettingsFile().c_str(), 0644), 0);
    {
        GlobalSettings settings;
        EXPECT_TRUE(settings.Load(kGlobalSettingsRootName));
        // Checked before the save, so it is the load that has taken the rights of the others away.
        EXPECT_EQ(ModeOf(SettingsFile()), 0600u);
        ASSERT_TRUE(settings.Save());
    }
    EXPECT_EQ(ModeOf(SettingsFile()), 0600u);
    // The mask belongs to the whole process, so it is put back for the tests that follow.
    umask(mask);
    // A file of no bytes (a save that never wrote it) holds nothing to set aside.
    ASSERT_TRUE(testsupport::WriteFileBytes(SettingsFile(), ""));
    GlobalSettings empty;
    // Unlike a file with broken contents, an empty one loads with success and is not moved aside.
    EXPECT_TRUE(empty.Load(kGlobalSettingsRootName));
    EXPECT_TRUE(empty.GetSetAsidePath().IsEmpty());
}
