#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Every folder creation this program asks of the system (the definition below stands in for the
// C library's and passes each call on).
std::atomic<int> g_mkdirCalls{0};

} // namespace

extern "C" int mkdir(const char *path, mode_t mode) noexcept
{
    ++g_mkdirCalls;
    return static_cast<int>(syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

PString Wide(const std::string &utf8)
{
    PString out;
    Utf8ToWide(utf8.c_str(), out);
    return out;
}

std::string Utf8(const PString &s)
{
    PStringA out;
    WideToUtf8(s.GetData(), out);
    return std::string(out.GetData(), static_cast<size_t>(out.GetLength()));
}

// Sets or clears environment variables for one scope and puts the old values back after it.
class EnvGuard {
public:
    ~EnvGuard()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string &name, const char *value)
    {
        if (!m_saved.count(name)) {
            const char *old = std::getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace

TEST(PathsTest, SeparatorAndSafeFileNames)
{
    EXPECT_EQ(std::u16string(GetPathSeparator()), u"/");
    EXPECT_EQ(Utf8(MakeSafeFileName(Wide("C:\\logs/run:1.bin"))), "C__logs_run_1.bin");
    EXPECT_EQ(Utf8(MakeSafeFileName(Wide("pl\xc3\xa4in name.txt"))), "pl\xc3\xa4in name.txt");
    EXPECT_TRUE(MakeSafeFileName(PString()).IsEmpty());
}

TEST(PathsTest, EnvironmentVariableText)
{
    EnvGuard env;
    env.Set("PT_VALUE", "caf\xc3\xa9");
    env.Set("PT_EMPTY", "");
    env.Set("PT_UNSET", nullptr);
    const char16_t *value = GetEnvironmentVariableText(u"PT_VALUE");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value), u"caf\u00e9");
    value = GetEnvironmentVariableText(u"PT_EMPTY");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value), u"");
    EXPECT_EQ(GetEnvironmentVariableText(u"PT_UNSET"), nullptr);
    EXPECT_EQ(GetEnvironmentVariableText(nullptr), nullptr);
}

TEST(PathsTest, ExpandEnvironmentVariables)
{
    EnvGuard env;
    env.Set("TEMP", "/var/tmp");
    env.Set("PT_A", "alpha");
    env.Set("PT_REF", "%PT_A%");
    env.Set("PT_UNSET", nullptr);
    struct Case {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"%TEMP%\\x", "/var/tmp\\x"},
        {"%PT_UNSET%\\x", "%PT_UNSET%\\x"},
        {"\\%TEMP%", "%TEMP%"},
        {"\\$TEMP", "$TEMP"},
        {"$(PT_A)/b", "alpha/b"},
        {"${PT_A}/b", "alpha/b"},
        {"$PT_A/b", "alpha/b"},
        {"$PT_A%", "alpha%"},
        {"${PT_UNSET}/b", "${PT_UNSET}/b"},
        {"$(PT_UNSET", "$(PT_UNSET"},
        {"$PT_UNSET", "$PT_UNSET"},
        {"%PT_A", "alpha"},
        {"${PT_A)", "alpha)"},
        {"%PT_A%%PT_A%", "alphaalpha"},
        {"a%PT_A%b$PT_A c", "aalphabalpha c"},
        // The value is not scanned again.
        {"%PT_REF%", "%PT_A%"},
        // Empty names are references to nothing.
        {"100%", "100%"},
        {"%%", "%%"},
        {"$", "$"},
        {"${}", "${}"},
        {"$ x", "$ x"},
        {"C:\\dir\\file", "C:\\dir\\file"},
        {"trailing\\", "trailing\\"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Utf8(ExpandEnvironmentVariables(Wide(c.text))), c.expected) << c.text;
}

TEST(PathsTest, HomeFolderFallbacks)
{
    struct Case {
        const char *home;
        const char *drive;
        const char *path;
        const char *profile;
        const char *expected;
    };
    const Case cases[] = {
        {"/home/user", "C:", "\\Users", "/profile", "/home/user"},
        {"", "/d", "/h", nullptr, "/d/h"},
        {nullptr, "/d", "/h", "/profile", "/d/h"},
        {nullptr, nullptr, "/h", nullptr, "/h"},
        {nullptr, "C:", "\\", "/profile", "/profile"},
        {nullptr, nullptr, nullptr, "/profile", "/profile"},
        {nullptr, nullptr, nullptr, nullptr, "."},
        {"$PT_ROOT/user", nullptr, nullptr, nullptr, "/srv/user"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EnvGuard env;
        env.Set("PT_ROOT", "/srv");
        env.Set("HOME", c.home);
        env.Set("HOMEDRIVE", c.drive);
        env.Set("HOMEPATH", c.path);
        env.Set("USERPROFILE", c.profile);
        PString path(u"stale");
        GetHomeFolderPath(path, false);
        EXPECT_EQ(Utf8(path), c.expected);
        EXPECT_EQ(Utf8(GetHomeFolder(true)), std::string(c.expected) + "/");
    }
    EnvGuard env;
    env.Set("HOME", "/home/user/");
    EXPECT_EQ(Utf8(GetHomeFolder(true)), "/home/user/");
    EXPECT_EQ(Utf8(GetHomeFolder(false)), "/home/user/");
}

TEST(PathsTest, AppDataFolderIsCreated)
{
    testsupport::TempDir dir;
    EnvGuard env;
    env.Set("HOME", dir.Path().c_str());

    env.Set("XDG_DATA_HOME", dir.File("data/").c_str());
    EXPECT_EQ(Utf8(GetAppDataFolder(false)), dir.File("data/brevik"));
    EXPECT_EQ(Utf8(GetAppDataFolder(true)), dir.File("data/brevik/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("data/brevik")));

    // Unset, empty or relative: the default under the home folder.
    for (const char *xdg : {static_cast<const char *>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(xdg ? xdg : "(unset)");
        env.Set("XDG_DATA_HOME", xdg);
        EXPECT_EQ(Utf8(GetAppDataFolder(true)), dir.File(".local/share/brevik/"));
        EXPECT_TRUE(std::filesystem::is_directory(dir.File(".local/share/brevik")));
    }
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(PathsTest, FoldersThatAreThereAreOnlyLookedAtAndOnlyTheMissingOnesMade)
{
    testsupport::TempDir dir;
    EnvGuard env;
    env.Set("HOME", dir.Path().c_str());
    env.Set("XDG_DATA_HOME", dir.File("data").c_str());
    env.Set("XDG_CONFIG_HOME", dir.File("conf").c_str());
    GetAppDataFolder(true);
    GetAppConfigFolder(true);

    g_mkdirCalls = 0;
    EXPECT_EQ(Utf8(GetAppDataFolder(true)), dir.File("data/brevik/"));
    EXPECT_EQ(Utf8(GetAppConfigFolder(false)), dir.File("conf/brevik"));
    EXPECT_EQ(g_mkdirCalls.load(), 0);

    // A folder removed meanwhile is made again, and its parents that are there are left alone.
    std::filesystem::remove(dir.File("data/brevik"));
    g_mkdirCalls = 0;
    EXPECT_EQ(Utf8(GetAppDataFolder(true)), dir.File("data/brevik/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("data/brevik")));
    EXPECT_EQ(g_mkdirCalls.load(), 1);
}

TEST(PathsTest, AppConfigFolderIsCreated)
{
    testsupport::TempDir dir;
    EnvGuard env;
    env.Set("HOME", dir.Path().c_str());

    env.Set("XDG_CONFIG_HOME", dir.File("conf").c_str());
    EXPECT_EQ(Utf8(GetAppConfigFolder(false)), dir.File("conf/brevik"));
    EXPECT_EQ(Utf8(GetAppConfigFolder(true)), dir.File("conf/brevik/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("conf/brevik")));

    for (const char *xdg : {static_cast<const char *>(nullptr), "", "relative/conf"}) {
        SCOPED_TRACE(xdg ? xdg : "(unset)");
        env.Set("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(Utf8(GetAppConfigFolder(true)), dir.File(".config/brevik/"));
        EXPECT_TRUE(std::filesystem::is_directory(dir.File(".config/brevik")));
    }
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(PathsTest, FileExists)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("file"), "x"));
    struct Case {
        std::string path;
        bool expected;
    };
    const Case cases[] = {
        {dir.File("file"), true},
        {dir.Path(), true},
        {dir.File("missing"), false},
        {dir.File("missing/deeper"), false},
        {dir.File("file/child"), false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileExists(Wide(c.path)), c.expected) << c.path;
}

TEST(PathsTest, IsPathWritableLeavesFilesIntact)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("keep"), "precious"));
    EXPECT_TRUE(IsPathWritable(Wide(dir.File("keep"))));
    EXPECT_EQ(ReadFileBytes(dir.File("keep")), "precious");

    EXPECT_TRUE(IsPathWritable(Wide(dir.File("new"))));
    EXPECT_TRUE(std::filesystem::exists(dir.File("new")));
    EXPECT_EQ(std::filesystem::file_size(dir.File("new")), 0u);

    EXPECT_FALSE(IsPathWritable(Wide(dir.File("no/such/folder/file"))));
    EXPECT_FALSE(IsPathWritable(Wide(dir.Path())));
    // A named pipe without a reader answers at once.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(IsPathWritable(Wide(dir.File("pipe"))));

    if (geteuid() != 0) {
        ASSERT_TRUE(WriteFileBytes(dir.File("locked"), "ro"));
        ASSERT_EQ(chmod(dir.File("locked").c_str(), 0444), 0);
        EXPECT_FALSE(IsPathWritable(Wide(dir.File("locked"))));
        EXPECT_EQ(ReadFileBytes(dir.File("locked")), "ro");
    }
}

TEST(PathsTest, RemoveFile)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("gone"), "x"));
    EXPECT_TRUE(RemoveFile(Wide(dir.File("gone"))));
    EXPECT_FALSE(FileExists(Wide(dir.File("gone"))));
    EXPECT_FALSE(RemoveFile(Wide(dir.File("gone"))));
    // Only files: a folder stays.
    std::filesystem::create_directory(dir.File("folder"));
    EXPECT_FALSE(RemoveFile(Wide(dir.File("folder"))));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}
