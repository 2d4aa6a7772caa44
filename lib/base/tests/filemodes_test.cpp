// The files the program writes carry the owner's name, address and vehicle: every writer creates
// them readable by their owner only, whatever the process's file-creation mask allows, and a
// file it replaces keeps the permissions its owner gave it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilestdio.h"
#include "base/files/safesave.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmltinyxml.h"
#include "support/tempdir.h"

namespace {

mode_t ModeOf(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 07777;
}

PString Wide(const std::string &text)
{
    PString wide;
    Utf8ToWide(text.c_str(), wide);
    return wide;
}

// A mask that would let everyone read what is created.
class OpenMask
{
public:
    OpenMask() : m_old(umask(0)) {}
    ~OpenMask() { umask(m_old); }

private:
    mode_t m_old;
};

struct Writer {
    const char *kind;
    std::function<bool(const std::string &)> write;
};

const Writer kWriters[] = {
    {"safe save (logs, CSV exports, packages)",
     [](const std::string &path) {
         PSafeSave save;
         FILE *stream = nullptr;
         if (save.Begin(Wide(path), PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS)
             return false;
         std::fputs("rows", stream);
         std::fclose(stream);
         return save.Commit() == PFILE_SUCCESS;
     }},
    {"enciphered buffer (configurations, settings)",
     [](const std::string &path) {
         const char bytes[] = "configuration";
         return SaveBufferToPath(Wide(path), bytes, sizeof(bytes), 1) == PFILE_SUCCESS;
     }},
    {"XML document (dashboards, data maps, templates)",
     [](const std::string &path) {
         return xmlio::SaveBytesToPath(Wide(path).GetData(), "<dashboard/>", 0);
     }},
    {"plain file (reports, copies)",
     [](const std::string &path) {
         PFileStdio file;
         return file.Open(Wide(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) ==
                PFILE_SUCCESS;
     }},
};

} // namespace

TEST(FileModes, EveryWriterCreatesItsFileForItsOwnerOnlyAndKeepsAReplacedFilesMode)
{
    testsupport::TempDir folder;
    OpenMask mask;
    int n = 0;
    for (const Writer &writer : kWriters) {
        const std::string created = folder.File("new" + std::to_string(n));
        ASSERT_TRUE(writer.write(created)) << writer.kind;
        EXPECT_EQ(ModeOf(created), 0600u) << writer.kind;
        // The owner shared this one on purpose: a save over it leaves that as it was.
        const std::string shared = folder.File("shared" + std::to_string(n++));
        ASSERT_TRUE(writer.write(shared)) << writer.kind;
        ASSERT_EQ(chmod(shared.c_str(), 0644), 0);
        ASSERT_TRUE(writer.write(shared)) << writer.kind;
        EXPECT_EQ(ModeOf(shared), 0644u) << writer.kind;
    }
}
