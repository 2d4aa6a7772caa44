#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files/pshareddata.h"
#include "base/text/pstringconv.h"

namespace {

std::string Utf8(const PString &text)
{
    return std::string(WideToUtf8String(text.GetData()).GetData());
}

PString Wide(const std::string &text)
{
    return Utf8ToWideString(text.c_str());
}

struct FolderCase
{
    const char *executable;
    const char *buildTree;
    const char *expected;
};

TEST(SharedDataTest, FolderDependsOnWhereTheExecutableRuns)
{
    const FolderCase cases[] = {
        // Run from its build tree, whatever the depth: that tree's share/brevik.
        {"/src/build/brevik", "/src/build", "/src/build/share/brevik"},
        {"/src/build/lib/obdii/tests/obdii_tests", "/src/build/", "/src/build/share/brevik"},
        // Installed: the prefix above bin.
        {"/usr/local/bin/brevik", "/src/build", "/usr/local/share/brevik"},
        {"/opt/brevik/bin/brevik", "", "/opt/brevik/share/brevik"},
        {"/bin/brevik", "/src/build", "/share/brevik"},
        // A folder whose name merely begins like the build tree is not inside it.
        {"/src/build-asan/brevik", "/src/build", "/src/share/brevik"},
        // No absolute path: nothing (never the current folder).
        {"brevik", "/src/build", ""},
        {"", "/src/build", ""},
    };
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(Utf8(SharedDataFolderFor(Wide(c.executable), Wide(c.buildTree))), c.expected);
    }
}

TEST(SharedDataTest, TestProgramInTheBuildTreeFindsTheBuiltDataWhereverItRuns)
{
    const std::string expected = std::filesystem::weakly_canonical(BREVIK_SHARE_DIR).string();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("/");
    const std::string folder = Utf8(GetSharedDataFolder(false));
    const std::string path = Utf8(GetSharedDataPath(u"calcpids.zip"));
    std::filesystem::current_path(before);
    EXPECT_EQ(folder, expected);
    EXPECT_EQ(path, expected + "/calcpids.zip");
    EXPECT_EQ(Utf8(GetSharedDataFolder(true)), expected + "/");
}

} // namespace
