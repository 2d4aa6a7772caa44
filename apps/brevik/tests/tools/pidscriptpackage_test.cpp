// Script packages and single PID script files on a real disk: packages written and read back in
// order, safe entry names, a package holding a text entry, a bad ".psf" and a huge entry, a zip
// that is none, equal ids, and exports that leave the old file when they fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/string.h>

#include "base/archive/parchivezip.h"
#include "base/files/pfilestdio.h"
#include "brevik/tools/pidscriptpackage.h"
#include "support/tempdir.h"

namespace {

std::string Narrow(const PString &text)
{
    return text.ToWxString().utf8_string();
}

PString Wide(const std::string &text)
{
    return PString(wxString::FromUTF8(text));
}

// The script text holds a tab, both kinds of line end and the characters that XML must escape.
// ReadIds compares it exactly, so a change to white space or escaping on the way through a file
// shows up.
PidScriptListItem Item(const char *id)
{
    PidScriptListItem item;
    item.UniqueId = Wide(id);
    item.Name = Wide(std::string("name ") + id);
    item.Priority = -1;
    item.PidScript = Wide("a\n\tb & <c>\r\n");
    return item;
}

// Returns the ids in the order the reader hands the items over, and checks the fixed fields of
// each item on the way. Bad entries are added to the caller's count when one is given. The
// reader's own result goes out through opened, since an empty list alone does not tell a failed
// open from a package without scripts.
std::vector<std::string> ReadIds(const std::string &path, int *bad = nullptr, bool *opened = nullptr)
{
    std::vector<std::string> ids;
    const bool ok = ReadPidScriptPackage(
        Wide(path),
        [&ids](const PidScriptListItem &item) {
            ids.push_back(Narrow(item.UniqueId));
            EXPECT_EQ(item.Priority, -1);
            EXPECT_EQ(Narrow(item.PidScript), "a\n\tb & <c>\r\n");
        },
        [bad](PidScriptFileStatus, const PString &) {
            if (bad)
                ++*bad;
        });
    if (opened)
        *opened = ok;
    return ids;
}

// Adds raw entries to a new archive.
void WriteZip(const std::string &path, const std::vector<std::pair<std::string, std::string>> &entries)
{
    PArchiveZip archive;
    ASSERT_EQ(archive.OpenPath(Wide(path), PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_ALWAYS), 0);
    for (const auto &entry : entries) {
        std::unique_ptr<PFile> file;
        ASSERT_EQ(archive.OpenEntry(Wide(entry.first), PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW,
                                    file),
                  0);
        uint32_t done = 0;
        ASSERT_EQ(file->Write(entry.second.data(), static_cast<uint32_t>(entry.second.size()), done), 0);
        // Each entry is closed before the next one is opened and before the archive itself is
        // closed.
        file->Close();
    }
    // The close is checked as well, because a zip's directory of entries stands after the last of
    // them.
    ASSERT_EQ(archive.Close(), 0);
}

TEST(PidScriptPackage, WrittenInListOrderUnderSafeNamesAndReadBack)
{
    testsupport::TempDir dir;
    // ReadIds is not told which form it gets, so the reader has to recognise plain and enciphered
    // scripts by itself.
    for (const bool plain : {true, false}) {
        const std::string path = dir.File(plain ? "plain.zip" : "enciphered.zip");
        ASSERT_EQ(WritePidScriptPackage(Wide(path), {Item("Z.one"), Item("a/b:c\\d"), Item("M")},
                                        plain),
                  PidScriptExportStatus::Written);
        EXPECT_EQ(ReadIds(path), (std::vector<std::string>{"Z.one", "a/b:c\\d", "M"}));
        PArchiveZip archive;
        ASSERT_EQ(archive.OpenPath(Wide(path), PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING), 0);
        std::vector<std::string> names;
        PString name;
        for (bool found = archive.FindFirst(name, u"*"); found; found = archive.FindNext(name))
            names.push_back(Narrow(name));
        // Slash, colon and backslash each become an underscore in the entry name, so "a/b:c\d" is
        // stored as a_b_c_d.psf. The id read back above still has its own characters, so it comes
        // from the script and not from the entry name.
        EXPECT_EQ(names, (std::vector<std::string>{"Z.one.psf", "a_b_c_d.psf", "M.psf"}));
    }
}

TEST(PidScriptPackage, OtherEntriesAreIgnoredAndBadOnesSkipped)
{
    testsupport::TempDir dir;
    const std::string good = dir.File("good.psf");
    // The same path is written twice, plain and then enciphered, and its bytes are taken after
    // each write. The package below therefore holds one good script of each form.
    ASSERT_EQ(WritePidScriptFileAt(Wide(good), Item("FIRST"), true), PidScriptExportStatus::Written);
    const std::string first = testsupport::ReadFileBytes(good);
    ASSERT_EQ(WritePidScriptFileAt(Wide(good), Item("SECOND"), false), PidScriptExportStatus::Written);
    const std::string second = testsupport::ReadFileBytes(good);
    const std::string path = dir.File("mixed.zip");
    WriteZip(path, {{"one.psf", first},
                    {"readme.txt", "not a script"},
                    {"broken.psf", "<not xml"},
                    {"wrong.psf", "<r><other/></r>"},
                    {"huge.psf", std::string(kPidScriptEntryLimit + 1, ' ')},
                    {"sub/two.psf", second}});
    int bad = 0;
    // Six entries give two scripts and two reports of bad ones, so not each entry that is passed
    // over is reported. The script in the sub folder is read like the one at the top, and the bad
    // entries between the two do not end the reading.
    EXPECT_EQ(ReadIds(path, &bad), (std::vector<std::string>{"FIRST", "SECOND"}));
    EXPECT_EQ(bad, 2);

    // Starts as true so that the false expected below has to come from the read.
    bool opened = true;
    const std::string none = dir.File("none.zip");
    // The text begins with the signature of a zip entry but has no archive behind it, so looking
    // at the first four bytes is not enough to accept it.
    ASSERT_TRUE(testsupport::WriteFileBytes(none, "PK\x03\x04 this is no archive"));
    EXPECT_TRUE(ReadIds(none, nullptr, &opened).empty());
    EXPECT_FALSE(opened);
    EXPECT_TRUE(ReadIds(dir.File("missing.zip"), nullptr, &opened).empty());
    EXPECT_FALSE(opened);
}

TEST(PidScriptPackage, FailedExportsLeaveTheOldFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("old.zip");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old bytes"));
    // Two ids that make the same entry name.
    EXPECT_EQ(WritePidScriptPackage(Wide(path), {Item("A/B"), Item("A_B")}, true),
              PidScriptExportStatus::OpenFailed);
    // The slash of A/B becomes an underscore, so both items ask for A_B.psf. The export fails as a
    // whole instead of dropping one script, and the file already there keeps its bytes.
    EXPECT_EQ(testsupport::ReadFileBytes(path), "old bytes");
    // A missing folder is not created. The single script and the package report it with the same
    // status.
    EXPECT_EQ(WritePidScriptFileAt(Wide(dir.File("no/such/folder/x.psf")), Item("X"), true),
              PidScriptExportStatus::OpenFailed);
    EXPECT_EQ(WritePidScriptPackage(Wide(dir.File("no/such/folder/x.zip")), {Item("X")}, true),
              PidScriptExportStatus::OpenFailed);
}

} // namespace
