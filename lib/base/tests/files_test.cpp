/*
 * Exercises three kinds of PFile through one interface: files on disk, blocks of memory and
 * unnamed temporary files. Behaviour that the kinds share runs over the table from Kinds(), whose
 * factories hand back an open file already filled and rewound. What differs, such as the accepted
 * access bits, clamped seeks, queue mode or write-behind, has tests of its own with tables of
 * inputs and expected result codes. Disk contents are checked through separate helpers, so a test
 * sees what reached the file and not what a stream still buffers. The temporary-file fixture
 * changes the process's TMPDIR and must put it back after each test.
 */
#include "base/files/pfile.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "base/files/pfiletemporary.h"
#include "base/text/pstringconv.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <csignal>
#include <vector>

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

PString Wide(const std::string &utf8)
{
    PString out;
    Utf8ToWide(utf8.c_str(), out);
    return out;
}

// Built from pointer and length, so a comparison covers the whole string and does not stop at a
// zero unit.
std::u16string Text(const PString &s)
{
    return std::u16string(s.GetData(), static_cast<size_t>(s.GetLength()));
}

// The explicit length matters for lines with a zero byte inside: "a\0b\n" has to compare as four
// bytes, while a plain C string would end after the "a".
std::string Bytes(const PStringA &s)
{
    return std::string(s.GetData(), static_cast<size_t>(s.GetLength()));
}

// Passes on the result code and drops the count of bytes written. Tests that care about a partial
// or failed count call Write themselves.
PFileResult WriteAll(PFile &file, const std::string &bytes)
{
    uint32_t done = 0;
    return file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), done);
}

// Makes a single Read from the current position, so at most max bytes (1 MiB by default) come
// back. The result code is dropped: end of file and a failed read both show as an empty string,
// because resize uses the count that Read reports.
std::string ReadAll(PFile &file, uint32_t max = 1 << 20)
{
    std::string out(max, '\0');
    uint32_t done = 0;
    file.Read(&out[0], max, done);
    out.resize(done);
    return out;
}

// Both bits are set because a memory file refuses either one alone, while disk and temporary files
// accept the pair as well. One constant therefore opens every kind.
constexpr uint32_t kRW = PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE;

// An open file of each kind, holding the given bytes, positioned at its start.
struct Kind {
    const char *name;
    // Returns null when the open fails, so callers assert on the pointer before they use it.
    std::function<std::unique_ptr<PFile>(const testsupport::TempDir &, const std::string &)> make;
};

// The disk factory reuses the name kind.bin and empties it on each call. Within one folder, a file
// from an earlier call must be finished with before the next is made.
const std::vector<Kind> &Kinds()
{
    static const std::vector<Kind> kinds = {
        {"stdio",
         [](const testsupport::TempDir &dir, const std::string &bytes) -> std::unique_ptr<PFile> {
             auto file = std::make_unique<PFileStdio>();
             if (file->Open(Wide(dir.File("kind.bin")), kRW, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
                 return nullptr;
             // A disk file reports a write of no bytes as PFILE_ERR_WRITE, so for empty content no
             // write is made.
             if (!bytes.empty())
                 WriteAll(*file, bytes);
             file->Seek(0, PFILE_SEEK_BEGIN);
             return file;
         }},
        {"memory",
         [](const testsupport::TempDir &, const std::string &bytes) -> std::unique_ptr<PFile> {
             auto file = std::make_unique<PFileMemoryBuffer>();
             if (file->Open(PString(), kRW, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
                 return nullptr;
             // The write's result is not checked here, so a failed setup shows only later, as
             // wrong content in the test that uses the file.
             WriteAll(*file, bytes);
             file->Seek(0, PFILE_SEEK_BEGIN);
             return file;
         }},
        {"temporary",
         [](const testsupport::TempDir &, const std::string &bytes) -> std::unique_ptr<PFile> {
             auto file = std::make_unique<PFileTemporary>();
             if (file->Open(PString(), kRW, PFILE_MODE_CREATE_ALWAYS) != PFILE_SUCCESS)
                 return nullptr;
             if (!bytes.empty())
                 WriteAll(*file, bytes);
             file->Seek(0, PFILE_SEEK_BEGIN);
             return file;
         }},
    };
    return kinds;
}

// GoogleTest builds a new fixture object for each test, so each test starts with its own folder
// and may reuse plain names such as "f" or "copy".
class FilesTest : public ::testing::Test {
protected:
    PString PathOf(const std::string &name) const { return Wide(m_dir.File(name)); }
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(FilesTest, ClosedFileOfEveryKindGivesNotOpen)
{
    std::vector<std::unique_ptr<PFile>> files;
    files.push_back(std::make_unique<PFileStdio>());
    files.push_back(std::make_unique<PFileMemoryBuffer>());
    files.push_back(std::make_unique<PFileTemporary>());
    for (auto &file : files) {
        SCOPED_TRACE(file->GetType());
        char buffer[4] = {};
        // Starts at a value no call would report, so the check for 0 proves that a failing call
        // clears the count instead of leaving it untouched. It is set again before the write for
        // the same reason.
        uint32_t done = 99;
        int64_t value = 0;
        EXPECT_EQ(file->Close(), PFILE_ERR_NOT_OPEN);
        EXPECT_EQ(file->Read(buffer, 4, done), PFILE_ERR_NOT_OPEN);
        EXPECT_EQ(done, 0u);
        done = 99;
        EXPECT_EQ(file->Write(buffer, 4, done), PFILE_ERR_NOT_OPEN);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(file->Seek(0, PFILE_SEEK_BEGIN), PFILE_ERR_NOT_OPEN);
        EXPECT_EQ(file->Tell(value), PFILE_ERR_NOT_OPEN);
        EXPECT_EQ(file->GetSize(value), PFILE_ERR_NOT_OPEN);
        EXPECT_EQ(file->SetSize(1), PFILE_ERR_NOT_OPEN);
        EXPECT_EQ(file->Flush(), PFILE_ERR_NOT_OPEN);
        EXPECT_FALSE(file->IsOpen());
        // A closed file counts as being at its end, so a loop that runs until IsEof stops instead
        // of spinning on failed reads.
        EXPECT_TRUE(file->IsEof());
        PStringA line;
        EXPECT_EQ(file->ReadLineA(line), PFILE_ERR_NOT_OPEN);
    }
    EXPECT_EQ(PFileStdio().GetType(), PFILE_TYPE_STDIO);
    EXPECT_EQ(PFileMemoryBuffer().GetType(), PFILE_TYPE_MEMORY);
    EXPECT_EQ(PFileTemporary().GetType(), PFILE_TYPE_TEMPORARY);
}

TEST_F(FilesTest, StdioOpenChecksAccessModeAndExistence)
{
    ASSERT_TRUE(WriteFileBytes(m_dir.File("existing"), "data"));
    // A folder exists, so it gets past the existence check, but it cannot be opened for writing:
    // its row expects PFILE_ERR_OPEN and not PFILE_ERR_MUST_EXIST.
    std::filesystem::create_directory(m_dir.File("folder"));
    struct Case {
        const char *path;
        uint32_t access;
        uint32_t mode;
        PFileResult expected;
    };
    // Read access alone goes only with open-existing; with the modes that create or empty a file
    // it gives PFILE_ERR_ACCESS. The text bit by itself grants neither reading nor writing, so it
    // fails like an access of 0. All rows share one folder and run in order, so a failed open that
    // left a file behind would upset later rows.
    const Case cases[] = {
        {"missing", kRW, PFILE_MODE_OPEN_EXISTING, PFILE_ERR_MUST_EXIST},
        {"missing", kRW, PFILE_MODE_TRUNCATE_EXISTING, PFILE_ERR_MUST_EXIST},
        {"existing", kRW, PFILE_MODE_CREATE_NEW, PFILE_ERR_MUST_NOT_EXIST},
        {"existing", PFILE_ACCESS_READ, PFILE_MODE_CREATE_ALWAYS, PFILE_ERR_ACCESS},
        {"existing", PFILE_ACCESS_READ, PFILE_MODE_OPEN_ALWAYS, PFILE_ERR_ACCESS},
        {"existing", PFILE_ACCESS_READ, PFILE_MODE_CREATE_NEW, PFILE_ERR_ACCESS},
        {"existing", PFILE_ACCESS_READ, PFILE_MODE_TRUNCATE_EXISTING, PFILE_ERR_ACCESS},
        {"existing", kRW, 3, PFILE_ERR_MODE},
        {"existing", kRW, 0, PFILE_ERR_MODE},
        {"existing", 0, PFILE_MODE_OPEN_EXISTING, PFILE_ERR_ACCESS},
        {"existing", PFILE_ACCESS_TEXT, PFILE_MODE_OPEN_EXISTING, PFILE_ERR_ACCESS},
        {"no/such/folder/file", kRW, PFILE_MODE_CREATE_ALWAYS, PFILE_ERR_CREATE},
        {"no/such/folder/file", kRW, PFILE_MODE_CREATE_NEW, PFILE_ERR_CREATE},
        {"folder", kRW, PFILE_MODE_OPEN_EXISTING, PFILE_ERR_OPEN},
        {"existing", PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING, PFILE_SUCCESS},
        {"existing", PFILE_ACCESS_READ | PFILE_ACCESS_TEXT, PFILE_MODE_OPEN_EXISTING, PFILE_SUCCESS},
        {"new", kRW, PFILE_MODE_CREATE_NEW, PFILE_SUCCESS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " access " + std::to_string(c.access) + " mode " + std::to_string(c.mode));
        PFileStdio file;
        EXPECT_EQ(file.Open(PathOf(c.path), c.access, c.mode), c.expected);
        // A failed open has to leave the object closed, not half open.
        EXPECT_EQ(file.IsOpen(), c.expected == PFILE_SUCCESS);
    }
    // No failed open touched the existing file.
    EXPECT_EQ(ReadFileBytes(m_dir.File("existing")), "data");
}

TEST_F(FilesTest, StdioOpenModesKeepOrEmptyTheFile)
{
    struct Case {
        uint32_t mode;
        std::string expected;
    };
    const Case cases[] = {
        {PFILE_MODE_CREATE_ALWAYS, ""},
        {PFILE_MODE_TRUNCATE_EXISTING, ""},
        {PFILE_MODE_OPEN_ALWAYS, "old contents"},
        {PFILE_MODE_OPEN_EXISTING, "old contents"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Written afresh on each pass, because the first two modes empty the file and the later
        // rows expect to find the old contents.
        ASSERT_TRUE(WriteFileBytes(m_dir.File("f"), "old contents"));
        PFileStdio file;
        ASSERT_EQ(file.Open(PathOf("f"), kRW, c.mode), PFILE_SUCCESS);
        EXPECT_EQ(ReadAll(file), c.expected);
    }
    // Open-always creates a missing file.
    PFileStdio file;
    ASSERT_EQ(file.Open(PathOf("created"), kRW, PFILE_MODE_OPEN_ALWAYS), PFILE_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("created")));
    // The object is still open, so a second Open is refused even with the same path and mode.
    EXPECT_EQ(file.Open(PathOf("created"), kRW, PFILE_MODE_OPEN_ALWAYS), PFILE_ERR_ALREADY_OPEN);
}

TEST_F(FilesTest, StdioModeStrings)
{
    struct Case {
        uint32_t access;
        PFileResult rc;
        const char *text;
    };
    // The append bit wins over the read and write bits, and the text bit turns the closing "b"
    // into "t". In the C library "r+b" neither creates nor empties a file, so this string cannot
    // express the open mode; Open has to deal with that separately.
    const Case cases[] = {
        {PFILE_ACCESS_READ, PFILE_SUCCESS, "rb"},
        {PFILE_ACCESS_READWRITE, PFILE_SUCCESS, "r+b"},
        {kRW, PFILE_SUCCESS, "r+b"},
        {PFILE_ACCESS_APPEND, PFILE_SUCCESS, "a+b"},
        {kRW | PFILE_ACCESS_APPEND, PFILE_SUCCESS, "a+b"},
        {PFILE_ACCESS_READ | PFILE_ACCESS_TEXT, PFILE_SUCCESS, "rt"},
        {kRW | PFILE_ACCESS_TEXT, PFILE_SUCCESS, "r+t"},
        {PFILE_ACCESS_TEXT, PFILE_ERR_ACCESS, ""},
        {0, PFILE_ERR_ACCESS, ""},
    };
    for (const Case &c : cases) {
        // Room for three characters and the terminator, the longest string in the table. It starts
        // zeroed, and after a refused access it must still read as an empty string.
        char mode[4] = {};
        EXPECT_EQ(PFileStdio::GetModeString(c.access, mode), c.rc) << c.access;
        EXPECT_STREQ(mode, c.text) << c.access;
    }
}

TEST_F(FilesTest, StdioAttachAdoptsAStream)
{
    PFileStdio file;
    EXPECT_EQ(file.Attach(nullptr), PFILE_ERR_NULL_ARGUMENT);
    FILE *stream = std::fopen(m_dir.File("attached").c_str(), "w+b");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(file.Attach(stream), PFILE_SUCCESS);
    // Refused even though it is the very stream already held: an object takes one stream at a
    // time.
    EXPECT_EQ(file.Attach(stream), PFILE_ERR_ALREADY_OPEN);
    EXPECT_EQ(file.WriteStringA("xyz"), PFILE_SUCCESS);
    // The test never calls fclose itself. After Attach, Close is what ends the stream, and the
    // bytes must be on disk as soon as it returns.
    EXPECT_EQ(file.Close(), PFILE_SUCCESS);
    EXPECT_EQ(ReadFileBytes(m_dir.File("attached")), "xyz");
}

TEST_F(FilesTest, StdioReadWriteAndEndOfFile)
{
    PFileStdio file;
    ASSERT_EQ(file.Open(PathOf("rw"), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    // The new file is empty, so position 0 is already its end, before any read has been tried.
    EXPECT_TRUE(file.IsEof());
    // A write of nothing counts as a failed write on a disk file.
    EXPECT_EQ(file.WriteStringA(""), PFILE_ERR_WRITE);
    EXPECT_EQ(file.WriteStringA("hello"), PFILE_SUCCESS);
    ASSERT_EQ(file.Seek(0, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
    EXPECT_FALSE(file.IsEof());

    char buffer[16] = {};
    uint32_t done = 0;
    // Asking for 16 bytes when 5 are left is a success with a count of 5. PFILE_ERR_EOF comes only
    // from the next read, which finds nothing at all.
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), PFILE_SUCCESS);
    EXPECT_EQ(std::string(buffer, done), "hello");
    EXPECT_TRUE(file.IsEof());
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), PFILE_ERR_EOF);
    EXPECT_EQ(done, 0u);
    char c = 0;
    EXPECT_EQ(file.ReadCharA(c), PFILE_ERR_EOF);

    // Data that another writer appends after the end was seen can still be read.
    {
        FILE *other = std::fopen(m_dir.File("rw").c_str(), "ab");
        ASSERT_NE(other, nullptr);
        std::fputs(" world", other);
        // Closing pushes the other stream's bytes out to the file; before that the reader could
        // not see them. The reader's own stream has already met the end, and a C stream remembers
        // that in a flag, which must not block the next read.
        std::fclose(other);
    }
    EXPECT_EQ(ReadAll(file), " world");

    // Switching from reading to writing without a seek writes at the read position.
    ASSERT_EQ(file.Seek(0, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
    ASSERT_EQ(file.ReadCharA(c), PFILE_SUCCESS);
    EXPECT_EQ(c, 'h');
    // C asks for a positioning or flushing call between reading and writing on one stream, and the
    // caller makes none in either direction, so the file object has to. Traced on "hello world":
    // "h" is read at 0, "E" replaces the "e" at 1, and the next read gives the "l" at 2.
    EXPECT_EQ(file.WriteCharA('E'), PFILE_SUCCESS);
    ASSERT_EQ(file.ReadCharA(c), PFILE_SUCCESS);
    EXPECT_EQ(c, 'l');
    ASSERT_EQ(file.Close(), PFILE_SUCCESS);
    EXPECT_EQ(ReadFileBytes(m_dir.File("rw")), "hEllo world");
}

// With write-behind the bytes leave the stream's buffer for the system (and the disk is set
// writing them) each time that many more were written, so a final sync has little left to
// wait for; the file's content is the same as without, seeks and rewrites included.
TEST_F(FilesTest, StdioWriteBehindHandsTheBytesOnAsItGoes)
{
    struct Case {
        uint64_t writeBehind;
        size_t onDiskBeforeFlush; // what another reader sees after 100 one-byte writes
    };
    // One hundred single bytes with a threshold of 16 are handed on six times, so 6 * 16 = 96 are
    // visible and 4 still wait. With 64 there is one hand-over, and 36 wait. With 0 there is none,
    // and all 100 stay in the stream's buffer.
    for (const Case &c : {Case{0, 0}, Case{16, 96}, Case{64, 64}}) {
        SCOPED_TRACE(c.writeBehind);
        const std::string name = "behind" + std::to_string(c.writeBehind);
        PFileStdio file;
        ASSERT_EQ(file.Open(PathOf(name), kRW, PFILE_MODE_CREATE_ALWAYS), PFILE_SUCCESS);
        file.SetWriteBehind(c.writeBehind);
        std::string expected;
        for (int i = 0; i < 100; ++i) {
            const char byte = char('a' + i % 26);
            ASSERT_EQ(file.WriteCharA(byte), PFILE_SUCCESS);
            expected += byte;
        }
        // Reads the file by its path while the writer is still open, so only bytes that have left
        // the writer's buffer are counted.
        EXPECT_EQ(ReadFileBytes(m_dir.File(name)).size(), c.onDiskBeforeFlush);
        // A rewrite in the middle, then more at the end.
        ASSERT_EQ(file.Seek(10, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
        ASSERT_EQ(file.WriteStringA("XYZ"), PFILE_SUCCESS);
        expected.replace(10, 3, "XYZ");
        ASSERT_EQ(file.Seek(0, PFILE_SEEK_END), PFILE_SUCCESS);
        // One write larger than either threshold, so the hand-over is also tried with a block that
        // crosses the limit in a single call. The finished file has 300 bytes.
        const std::string tail(200, '#');
        ASSERT_EQ(file.WriteStringA(tail.c_str()), PFILE_SUCCESS);
        expected += tail;
        ASSERT_EQ(file.Close(), PFILE_SUCCESS);
        EXPECT_EQ(ReadFileBytes(m_dir.File(name)), expected);
    }
}

TEST_F(FilesTest, StdioWriteToReadOnlyStreamFails)
{
    ASSERT_TRUE(WriteFileBytes(m_dir.File("ro"), "abc"));
    PFileStdio file;
    ASSERT_EQ(file.Open(PathOf("ro"), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), PFILE_SUCCESS);
    uint32_t done = 99;
    EXPECT_EQ(file.Write("x", 1, done), PFILE_ERR_WRITE);
    EXPECT_EQ(done, 0u);
    // The refused write must not spoil the stream: reading still works and starts at the first
    // byte.
    EXPECT_EQ(ReadAll(file), "abc");
}

TEST_F(FilesTest, StdioAppendWritesAtTheEnd)
{
    ASSERT_TRUE(WriteFileBytes(m_dir.File("log"), "abc"));
    PFileStdio file;
    ASSERT_EQ(file.Open(PathOf("log"), PFILE_ACCESS_APPEND, PFILE_MODE_OPEN_EXISTING), PFILE_SUCCESS);
    // The seek succeeds, yet the write that follows lands after "abc". In append mode the system
    // places each write at the end, whatever the position was.
    ASSERT_EQ(file.Seek(0, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
    EXPECT_EQ(file.WriteStringA("d"), PFILE_SUCCESS);
    ASSERT_EQ(file.Close(), PFILE_SUCCESS);
    EXPECT_EQ(ReadFileBytes(m_dir.File("log")), "abcd");
}

TEST_F(FilesTest, StdioSetSize)
{
    PFileStdio file;
    ASSERT_EQ(file.Open(PathOf("sized"), kRW, PFILE_MODE_CREATE_ALWAYS), PFILE_SUCCESS);
    ASSERT_EQ(file.WriteStringA("0123456789"), PFILE_SUCCESS);
    // Buffered bytes are written before the change, so they cannot grow the file again.
    EXPECT_EQ(file.SetSize(4), PFILE_SUCCESS);
    int64_t size = 0;
    ASSERT_EQ(file.GetSize(size), PFILE_SUCCESS);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(file.SetSize(-1), PFILE_ERR_NEGATIVE_SIZE);
    // 2^31 is one more than a signed 32-bit size can hold. Disk files refuse to be sized to it,
    // although they can be written further than that through a seek, as the sparse file test
    // shows.
    EXPECT_EQ(file.SetSize(int64_t(1) << 31), PFILE_ERR_SIZE_TOO_LARGE);
    // Growing from 4 to 6 bytes pads with zero bytes and does not bring back the "45" that was cut
    // off. The expected string needs its explicit length, because the literal would otherwise end
    // at the first zero.
    EXPECT_EQ(file.SetSize(6), PFILE_SUCCESS);
    ASSERT_EQ(file.Close(), PFILE_SUCCESS);
    EXPECT_EQ(ReadFileBytes(m_dir.File("sized")), std::string("0123\0\0", 6));
}

TEST_F(FilesTest, SeeksPastFourGibibytesOnSparseFiles)
{
    // 5 GiB plus 7 is 5368709127, beyond what 32 bits can hold. An offset cut to 32 bits would
    // become 1073741831, so the position checks would catch it. Only one byte is written, and a
    // file system that supports holes stores next to nothing for the rest.
    const int64_t far = (int64_t(5) << 30) + 7;
    PFileStdio stdio;
    ASSERT_EQ(stdio.Open(PathOf("sparse"), kRW, PFILE_MODE_CREATE_ALWAYS), PFILE_SUCCESS);
    PFileTemporary temporary;
    ASSERT_EQ(temporary.Open(PString(), kRW, PFILE_MODE_CREATE_ALWAYS), PFILE_SUCCESS);

    // The casts give the list one element type; from two different pointer types the loop could
    // not deduce one.
    for (PFile *file : {static_cast<PFile *>(&stdio), static_cast<PFile *>(&temporary)}) {
        SCOPED_TRACE(file->GetType());
        ASSERT_EQ(file->Seek(far, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
        ASSERT_EQ(file->WriteCharA('Z'), PFILE_SUCCESS);
        int64_t value = 0;
        ASSERT_EQ(file->Tell(value), PFILE_SUCCESS);
        EXPECT_EQ(value, far + 1);
        ASSERT_EQ(file->GetSize(value), PFILE_SUCCESS);
        EXPECT_EQ(value, far + 1);
        // GetSize leaves the position where it was.
        ASSERT_EQ(file->Tell(value), PFILE_SUCCESS);
        EXPECT_EQ(value, far + 1);

        ASSERT_EQ(file->Seek(-1, PFILE_SEEK_END), PFILE_SUCCESS);
        char c = 0;
        ASSERT_EQ(file->ReadCharA(c), PFILE_SUCCESS);
        EXPECT_EQ(c, 'Z');
        // Reading "Z" moved the position from far to far + 1, so two back is far - 1. That byte
        // lies in the gap that was never written and has to read as zero.
        ASSERT_EQ(file->Seek(-2, PFILE_SEEK_CURRENT), PFILE_SUCCESS);
        ASSERT_EQ(file->Tell(value), PFILE_SUCCESS);
        EXPECT_EQ(value, far - 1);
        ASSERT_EQ(file->ReadCharA(c), PFILE_SUCCESS);
        EXPECT_EQ(c, '\0');
        EXPECT_EQ(file->Seek(-1, PFILE_SEEK_BEGIN), PFILE_ERR_SEEK);
    }

    // The temporary kind also sizes beyond 2 GiB, keeping the position clamped to the new size.
    EXPECT_EQ(temporary.SetSize(far + 100), PFILE_SUCCESS);
    int64_t value = 0;
    ASSERT_EQ(temporary.GetSize(value), PFILE_SUCCESS);
    EXPECT_EQ(value, far + 100);
    ASSERT_EQ(temporary.Seek(0, PFILE_SEEK_END), PFILE_SUCCESS);
    // The position drops from far + 100 to 10, the new end. A memory file behaves differently: its
    // position stays beyond the data after shrinking.
    EXPECT_EQ(temporary.SetSize(10), PFILE_SUCCESS);
    ASSERT_EQ(temporary.Tell(value), PFILE_SUCCESS);
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(temporary.IsEof());
    EXPECT_EQ(temporary.SetSize(-5), PFILE_ERR_NEGATIVE_SIZE);
}

TEST_F(FilesTest, LineReadersEndLinesOnlyAtLineFeeds)
{
    struct Case {
        std::string content;
        std::vector<std::string> lines;
    };
    // A last line without a feed is still a successful read, and end of file comes only on the
    // call after it. Carriage returns are ordinary bytes and stay in the line, so "a\rb\r" is one
    // line. The long row holds a line of 100001 bytes, which a reader with a small fixed buffer
    // would cut into pieces.
    const std::vector<Case> cases = {
        {"a\nb\n", {"a\n", "b\n"}},
        {"a\r\nb", {"a\r\n", "b"}},
        {"a\rb\r", {"a\rb\r"}},
        {"ab", {"ab"}},
        {"\n\nx", {"\n", "\n", "x"}},
        {"", {}},
        // A zero byte stays in the line, and what follows it too.
        {std::string("a\0b\nc", 5), {std::string("a\0b\n", 4), "c"}},
        {std::string(100000, 'x') + "\ny", {std::string(100000, 'x') + "\n", "y"}},
    };
    for (const Kind &kind : Kinds()) {
        for (const Case &c : cases) {
            // Shortened to 20 characters so that a failure in the long row does not print 100000
            // of them.
            SCOPED_TRACE(std::string(kind.name) + " content \"" + c.content.substr(0, 20) + "\"");
            auto file = kind.make(m_dir, c.content);
            ASSERT_TRUE(file);
            PStringA line;
            for (const std::string &expected : c.lines) {
                ASSERT_EQ(file->ReadLineA(line), PFILE_SUCCESS);
                EXPECT_EQ(Bytes(line), expected);
            }
            // At the end the line is emptied as well, so a caller that ignores the result does not
            // handle the previous line twice.
            EXPECT_EQ(file->ReadLineA(line), PFILE_ERR_EOF);
            EXPECT_TRUE(line.IsEmpty());
        }
    }
}

TEST_F(FilesTest, WideLinesReadLittleEndianUnits)
{
    // "x", line feed, "y", then one stray byte that is not a whole unit.
    const std::string content("x\0\n\0y\0!", 7);
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        auto file = kind.make(m_dir, content);
        ASSERT_TRUE(file);
        PString line;
        // The first two units are the bytes 78 00 and 0A 00, giving "x" and the feed. A search for
        // a zero byte would stop inside the first unit, so the reader has to step two bytes at a
        // time.
        ASSERT_EQ(file->ReadLineW(line), PFILE_SUCCESS);
        EXPECT_EQ(Text(line), u"x\n");
        ASSERT_EQ(file->ReadLine(line), PFILE_SUCCESS);
        EXPECT_EQ(Text(line), u"y");
        char16_t c = 0;
        // Only the stray "!" is left, and half a unit counts as the end of the file instead of
        // being widened into a character.
        EXPECT_EQ(file->ReadCharW(c), PFILE_ERR_EOF);
        EXPECT_EQ(file->ReadLineW(line), PFILE_ERR_EOF);
    }
}

TEST_F(FilesTest, StringWritersWriteUnitsWithoutTerminatorOrMark)
{
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        auto file = kind.make(m_dir, "");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->WriteString(u"h\u00e9"), PFILE_SUCCESS);
        EXPECT_EQ(file->WriteStringW(PString(u"\u20ac")), PFILE_SUCCESS);
        EXPECT_EQ(file->WriteStringA(PStringA("ab")), PFILE_SUCCESS);
        EXPECT_EQ(file->WriteChar(u'\u0102'), PFILE_SUCCESS);
        EXPECT_EQ(file->WriteCharA('z'), PFILE_SUCCESS);
        ASSERT_EQ(file->Seek(0, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
        // Wide writers put two bytes per unit, low byte first: U+20AC becomes AC 20 and U+0102
        // becomes 02 01. Narrow writers put one byte per character, so the sum is 2 + 2 + 2 + 2 +
        // 2 + 1 = 11. The literal is split after \x20 because the "ab" would otherwise be read as
        // more hex digits.
        EXPECT_EQ(ReadAll(*file), std::string("h\0\xe9\0\xac\x20" "ab\x02\x01z", 11));
    }
}

TEST_F(FilesTest, CopyToAnotherFileOrAPath)
{
    std::string content;
    for (int i = 0; i < 10000; ++i)
        content += static_cast<char>('a' + i % 26);
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        auto source = kind.make(m_dir, content);
        ASSERT_TRUE(source);
        // Moves the source off its start: CopyTo must still deliver the whole content, not just
        // the part from byte 17 on.
        ASSERT_EQ(source->Seek(17, PFILE_SEEK_BEGIN), PFILE_SUCCESS);

        PFileMemoryBuffer memory;
        ASSERT_EQ(memory.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
        ASSERT_EQ(memory.WriteStringA("head:"), PFILE_SUCCESS);
        // The source is copied from its start, but the target is written at its own position, here
        // 5, so "head:" survives in front.
        EXPECT_EQ(source->CopyTo(memory), PFILE_SUCCESS);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(memory.GetData()), 5 + content.size()),
                  "head:" + content);

        // An existing, longer file at the path is replaced.
        ASSERT_TRUE(WriteFileBytes(m_dir.File("copy"), std::string(20000, 'q')));
        // The second copy from the same source must again begin at byte 0, wherever the first one
        // left the position.
        EXPECT_EQ(source->CopyTo(PathOf("copy")), PFILE_SUCCESS);
        EXPECT_EQ(ReadFileBytes(m_dir.File("copy")), content);
    }
}

TEST_F(FilesTest, CopyToFailures)
{
    // An empty file copies nothing and succeeds, even into a path.
    PFileMemoryBuffer empty;
    ASSERT_EQ(empty.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    ASSERT_TRUE(WriteFileBytes(m_dir.File("target"), "old"));
    // Although there is nothing to copy, the target is still created or emptied: "old" is gone
    // afterwards.
    EXPECT_EQ(empty.CopyTo(PathOf("target")), PFILE_SUCCESS);
    EXPECT_EQ(ReadFileBytes(m_dir.File("target")), "");

    const char bytes[] = "abc";
    PFileMemoryBuffer source;
    ASSERT_EQ(source.AttachReadOnly(bytes, 3), PFILE_SUCCESS);
    PFileMemoryBuffer readOnly;
    ASSERT_EQ(readOnly.AttachReadOnly(bytes, 3), PFILE_SUCCESS);
    EXPECT_EQ(source.CopyTo(readOnly), PFILE_ERR_ACCESS);
    EXPECT_EQ(source.CopyTo(PathOf("no/such/folder/x")), PFILE_ERR_CREATE);
    PFileStdio closed;
    // The target here is read-only too, so the result shows that the closed source is reported
    // before the target's access.
    EXPECT_EQ(closed.CopyTo(source), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(source.CopyTo(closed), PFILE_ERR_NOT_OPEN);
    // A queue has no position to copy from.
    PFileMemoryBuffer fifo;
    ASSERT_EQ(fifo.OpenFifo(), PFILE_SUCCESS);
    ASSERT_EQ(fifo.WriteStringA("abc"), PFILE_SUCCESS);
    // The queue holds three bytes and the target is open for writing, so the refusal can come only
    // from the source being a queue.
    EXPECT_EQ(fifo.CopyTo(empty), PFILE_ERR_NOT_SUPPORTED);
}

TEST_F(FilesTest, OpenFileMakesDiskFiles)
{
    ASSERT_TRUE(WriteFileBytes(m_dir.File("there"), "abc"));
    // Starts as a value that is not success, so the check below proves that OpenFile sets the
    // result on success too.
    PFileResult rc = -1;
    std::unique_ptr<PFile> file = PFile::OpenFile(PathOf("there"), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING, &rc);
    ASSERT_TRUE(file);
    EXPECT_EQ(rc, PFILE_SUCCESS);
    EXPECT_EQ(file->GetType(), PFILE_TYPE_STDIO);
    EXPECT_EQ(ReadAll(*file), "abc");

    EXPECT_FALSE(PFile::OpenFile(PathOf("missing"), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING, &rc));
    EXPECT_EQ(rc, PFILE_ERR_MUST_EXIST);
    // The result pointer may be left out; the null return is then the only sign of failure.
    EXPECT_FALSE(PFile::OpenFile(PathOf("missing"), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING));

    for (const char16_t *path : {u"pfileandroidresource://x", u"pfileandroidasset://images/a.png"}) {
        EXPECT_TRUE(PFile::IsPlatformResourcePath(PString(path)));
        // Refused even with a mode that would create a missing file, so such a path does not end
        // up as an ordinary file on disk.
        EXPECT_FALSE(PFile::OpenFile(PString(path), kRW, PFILE_MODE_CREATE_ALWAYS, &rc));
        EXPECT_EQ(rc, PFILE_ERR_NOT_SUPPORTED);
    }
    // The beginning of the scheme name alone is not enough to count as a resource path.
    EXPECT_FALSE(PFile::IsPlatformResourcePath(PString(u"pfileandroid")));
    EXPECT_FALSE(PFile::IsPlatformResourcePath(PathOf("there")));
}

TEST(MemoryFileTest, OpenChecksAccessAndMode)
{
    struct Case {
        uint32_t access;
        uint32_t mode;
        PFileResult expected;
    };
    // Reading and writing must both be asked for, and text is refused. There is never an earlier
    // file behind a memory file, so open-existing fails as a mode; truncate-existing is accepted
    // all the same and gives an empty file.
    const Case cases[] = {
        {PFILE_ACCESS_READ, PFILE_MODE_CREATE_NEW, PFILE_ERR_ACCESS},
        {PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW, PFILE_ERR_ACCESS},
        {kRW | PFILE_ACCESS_TEXT, PFILE_MODE_CREATE_NEW, PFILE_ERR_ACCESS},
        {kRW, 0, PFILE_ERR_MODE},
        {kRW, PFILE_MODE_OPEN_EXISTING, PFILE_ERR_MODE},
        {kRW, PFILE_MODE_CREATE_NEW, PFILE_SUCCESS},
        {kRW, PFILE_MODE_OPEN_ALWAYS, PFILE_SUCCESS},
        {kRW | PFILE_ACCESS_APPEND, PFILE_MODE_TRUNCATE_EXISTING, PFILE_SUCCESS},
    };
    for (const Case &c : cases) {
        PFileMemoryBuffer file;
        EXPECT_EQ(file.Open(PString(), c.access, c.mode), c.expected) << c.access << " " << c.mode;
        EXPECT_EQ(file.IsOpen(), c.expected == PFILE_SUCCESS);
    }
    PFileMemoryBuffer file;
    ASSERT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    EXPECT_EQ(file.GetCapacity(), 0u);
    // Opening allocates nothing. Code that calls GetData after a successful Open must be ready for
    // null until something has been written.
    EXPECT_EQ(file.GetData(), nullptr);
    EXPECT_TRUE(file.IsEof());
    EXPECT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_ERR_ALREADY_OPEN);
    EXPECT_EQ(file.OpenFifo(), PFILE_ERR_ALREADY_OPEN);
    EXPECT_EQ(file.AttachReadOnly("x", 1), PFILE_ERR_ALREADY_OPEN);
}

TEST(MemoryFileTest, GrowsInSixtyFourKibibyteSteps)
{
    PFileMemoryBuffer file;
    ASSERT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    ASSERT_EQ(WriteAll(file, std::string(10, 'a')), PFILE_SUCCESS);
    EXPECT_EQ(file.GetCapacity(), 65536u);
    // The total of 70010 bytes no longer fits in 65536, so the block grows to 2 * 65536 = 131072.
    ASSERT_EQ(WriteAll(file, std::string(70000, 'b')), PFILE_SUCCESS);
    EXPECT_EQ(file.GetCapacity(), 131072u);
    int64_t size = 0;
    ASSERT_EQ(file.GetDataSize(size), PFILE_SUCCESS);
    EXPECT_EQ(size, 70010);
    // Growth kept the first bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.GetData()), 11), "aaaaaaaaaab");

    // Reset drops the data but keeps the block, so a file that is filled again need not allocate
    // up to the old size.
    file.Reset();
    ASSERT_EQ(file.GetSize(size), PFILE_SUCCESS);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(file.GetCapacity(), 131072u);
    // One byte over the block rounds up to the next multiple, 3 * 65536 = 196608. An explicit
    // request is not doubled to 262144.
    EXPECT_EQ(file.EnsureCapacity(131073), PFILE_SUCCESS);
    EXPECT_EQ(file.GetCapacity(), 196608u);
}

// A log saved into memory arrives in small pieces: the block must not be copied again at every
// 64 KiB, or the save's copying grows with the square of its size.
TEST(MemoryFileTest, SequentialWritesGrowTheBlockGeometrically)
{
    PFileMemoryBuffer file;
    ASSERT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    const std::string piece(100, 'x');
    // Holds each distinct capacity once, so its size is the number of different blocks the writes
    // went through.
    std::set<uint64_t> capacities;
    constexpr uint64_t kTotal = 16u << 20;
    // The total is not a multiple of 100, so the 167773 writes end at 16777300 bytes, 84 past 16
    // MiB. Those last bytes are what calls for the tenth block.
    for (uint64_t written = 0; written < kTotal; written += piece.size()) {
        ASSERT_EQ(WriteAll(file, piece), PFILE_SUCCESS);
        capacities.insert(file.GetCapacity());
    }
    // 64 KiB doubled up to 16 MiB: nine blocks (and a tenth for the last piece), not 257.
    EXPECT_LE(capacities.size(), 10u);
    for (uint64_t capacity : capacities)
        EXPECT_EQ(capacity % 65536, 0u) << capacity;
    int64_t size = 0;
    ASSERT_EQ(file.GetDataSize(size), PFILE_SUCCESS);
    EXPECT_GE(static_cast<uint64_t>(size), kTotal);
    EXPECT_EQ(file.GetData()[size - 1], 'x');
}

TEST(MemoryFileTest, SeeksAreClamped)
{
    PFileMemoryBuffer file;
    ASSERT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    ASSERT_EQ(file.WriteStringA("0123456789"), PFILE_SUCCESS);
    struct Case {
        int64_t offset;
        int origin;
        PFileResult rc;
        int64_t position;
    };
    // The rows share one file of 10 bytes, and each starts where the one before stopped: 3, then 3
    // + 2 = 5, then 10 - 1 = 9. A seek out of range fails but still moves the position to the
    // nearest end, so 10 - 20 leaves it at 0. INT64_MAX added to 10 would overflow a signed sum,
    // so the range has to be checked without forming it.
    const Case cases[] = {
        {3, PFILE_SEEK_BEGIN, PFILE_SUCCESS, 3},
        {2, PFILE_SEEK_CURRENT, PFILE_SUCCESS, 5},
        {-1, PFILE_SEEK_END, PFILE_SUCCESS, 9},
        {-1, PFILE_SEEK_BEGIN, PFILE_ERR_SEEK, 0},
        {5, PFILE_SEEK_END, PFILE_ERR_SEEK, 10},
        {-20, PFILE_SEEK_CURRENT, PFILE_ERR_SEEK, 0},
        {INT64_MAX, PFILE_SEEK_END, PFILE_ERR_SEEK, 10},
        {INT64_MIN, PFILE_SEEK_CURRENT, PFILE_ERR_SEEK, 0},
        {10, PFILE_SEEK_BEGIN, PFILE_SUCCESS, 10},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.rc) << c.offset << " from " << c.origin;
        int64_t position = -1;
        ASSERT_EQ(file.Tell(position), PFILE_SUCCESS);
        EXPECT_EQ(position, c.position) << c.offset << " from " << c.origin;
    }
    EXPECT_TRUE(file.IsEof());
}

TEST(MemoryFileTest, SetSizeZeroFillsAndKeepsPosition)
{
    PFileMemoryBuffer file;
    ASSERT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    ASSERT_EQ(file.WriteStringA("abcdef"), PFILE_SUCCESS);
    ASSERT_EQ(file.SetSize(2), PFILE_SUCCESS);
    // Growing again must not uncover the "cd" that was still in the block: the regained bytes have
    // to be zero.
    ASSERT_EQ(file.SetSize(4), PFILE_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.GetData()), 4), std::string("ab\0\0", 4));
    int64_t position = 0;
    ASSERT_EQ(file.Tell(position), PFILE_SUCCESS);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(file.SetSize(-1), PFILE_ERR_NEGATIVE_SIZE);
    EXPECT_EQ(file.SetSize(int64_t(1) << 31), PFILE_ERR_SIZE_TOO_LARGE);

    // The position now lies beyond the data: reading gives the end, writing fills the gap.
    char buffer[4];
    uint32_t done = 7;
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), PFILE_ERR_EOF);
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(file.IsEof());
    // The position is still 6 and the size is 4, so the write fills bytes 4 and 5 with zeros and
    // puts "z" at 6, making the size 7. The old "ef" must not show through in the gap.
    ASSERT_EQ(file.WriteCharA('z'), PFILE_SUCCESS);
    int64_t size = 0;
    ASSERT_EQ(file.GetSize(size), PFILE_SUCCESS);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.GetData()), 7), std::string("ab\0\0\0\0z", 7));
}

TEST(MemoryFileTest, ReadOnlyViewOfOutsideMemory)
{
    PFileMemoryBuffer file;
    EXPECT_EQ(file.AttachReadOnly(nullptr, 4), PFILE_ERR_NULL_BUFFER);
    // A null pointer and a length of 0 are refused alike, and the object stays closed, so a later
    // attach can succeed.
    EXPECT_EQ(file.AttachReadOnly("abc", 0), PFILE_ERR_NULL_BUFFER);
    EXPECT_FALSE(file.IsOpen());

    const char bytes[] = "line1\nline2";
    ASSERT_EQ(file.AttachReadOnly(bytes, 11), PFILE_SUCCESS);
    EXPECT_TRUE(file.IsReadOnly());
    // The same address comes back: the bytes are viewed, not copied. The outside block must
    // therefore live at least as long as the file uses it.
    EXPECT_EQ(file.GetData(), reinterpret_cast<const unsigned char *>(bytes));
    uint32_t done = 9;
    EXPECT_EQ(file.Write("x", 1, done), PFILE_ERR_ACCESS);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(file.SetSize(20), PFILE_ERR_ACCESS);
    // Shrinking is allowed on a read-only view because it only lowers the recorded size and writes
    // nothing into the block.
    EXPECT_EQ(file.SetSize(5), PFILE_SUCCESS);
    // Growing back within the outside block must not write into it either.
    EXPECT_EQ(file.SetSize(8), PFILE_ERR_ACCESS);
    PStringA line;
    ASSERT_EQ(file.ReadLineA(line), PFILE_SUCCESS);
    // The size is now 5, just short of the feed at index 5, so the line ends with the data and
    // carries no feed.
    EXPECT_EQ(Bytes(line), "line1");
    EXPECT_EQ(std::string(bytes), "line1\nline2");
    // Closing leaves the outside memory alone (a sanitizer build would catch a free).
    EXPECT_EQ(file.Close(), PFILE_SUCCESS);
    EXPECT_FALSE(file.IsReadOnly());
    // Closing also ends the read-only state: the same object can be opened again as an ordinary
    // writable file.
    ASSERT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    EXPECT_EQ(file.WriteStringA("w"), PFILE_SUCCESS);
}

TEST(MemoryFileTest, QueueReadsFromTheFrontInWriteOrder)
{
    PFileMemoryBuffer fifo;
    ASSERT_EQ(fifo.OpenFifo(), PFILE_SUCCESS);
    EXPECT_TRUE(fifo.IsFifo());
    EXPECT_TRUE(fifo.IsEof());
    ASSERT_EQ(fifo.WriteStringA("abc"), PFILE_SUCCESS);
    EXPECT_FALSE(fifo.IsEof());

    char buffer[10] = {};
    uint32_t done = 0;
    ASSERT_EQ(fifo.Read(buffer, 2, done), PFILE_SUCCESS);
    EXPECT_EQ(std::string(buffer, done), "ab");
    ASSERT_EQ(fifo.WriteStringA("d"), PFILE_SUCCESS);
    // "ab" was taken from the front, so "c" is still waiting when "d" is added behind it. Asking
    // for 10 bytes gives the 2 that are there.
    ASSERT_EQ(fifo.Read(buffer, 10, done), PFILE_SUCCESS);
    EXPECT_EQ(std::string(buffer, done), "cd");
    EXPECT_EQ(fifo.Read(buffer, 10, done), PFILE_ERR_EOF);
    EXPECT_TRUE(fifo.IsEof());

    int64_t value = 0;
    EXPECT_EQ(fifo.Seek(0, PFILE_SEEK_BEGIN), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(fifo.Tell(value), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(fifo.SetSize(0), PFILE_ERR_NOT_SUPPORTED);
    // The size counts what is still unread: four bytes went in, all four were taken out, and it is
    // 0.
    EXPECT_EQ(fifo.GetSize(value), PFILE_SUCCESS);
    EXPECT_EQ(value, 0);

    // Many interleaved writes and reads keep byte order across block growth.
    std::string expected;
    std::string got;
    // Each round adds 50 to 86 bytes, but only every third takes up to 64 out, so the queue keeps
    // filling. Of 135965 bytes written, about 93000 remain at the end, more than one 64 KiB block,
    // so growth happens while part of the front is already consumed.
    for (int i = 0; i < 2000; ++i) {
        const std::string chunk(50 + i % 37, static_cast<char>('A' + i % 26));
        ASSERT_EQ(WriteAll(fifo, chunk), PFILE_SUCCESS);
        expected += chunk;
        if (i % 3 == 0) {
            char part[64];
            if (fifo.Read(part, sizeof part, done) == PFILE_SUCCESS)
                got.append(part, done);
        }
    }
    // A single read fetches the whole rest, which is well below ReadAll's default limit of 1 MiB.
    got += ReadAll(fifo);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(fifo.Close(), PFILE_SUCCESS);
    EXPECT_FALSE(fifo.IsFifo());
}

// Points TMPDIR at a folder of the test's own, so any name a temporary file leaves there can be
// seen. The variable belongs to the whole process, so without the restore in TearDown later tests
// would inherit a folder that no longer exists.
class TemporaryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *old = std::getenv("TMPDIR");
        m_hadTmpdir = old != nullptr;
        // The text is copied before setenv runs, because the pointer from getenv may stop being
        // valid once the variable changes.
        if (old)
            m_oldTmpdir = old;
        setenv("TMPDIR", m_dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // Keeps "not set" apart from "set but empty": a variable that was missing is removed
        // again, not left behind with an empty value.
        if (m_hadTmpdir)
            setenv("TMPDIR", m_oldTmpdir.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    bool FolderIsEmpty() const { return std::filesystem::is_empty(m_dir.Path()); }

    testsupport::TempDir m_dir;
    bool m_hadTmpdir = false;
    std::string m_oldTmpdir;
};

TEST_F(TemporaryFileTest, LeavesNoNameInTheTemporaryFolder)
{
    {
        PFileTemporary file;
        ASSERT_EQ(file.Open(PString(u"ignored"), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
        EXPECT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_ERR_ALREADY_OPEN);
        ASSERT_EQ(file.WriteStringA("frame data"), PFILE_SUCCESS);
        // Checked while the file is open and holds data. No name exists even then, so a process
        // that is killed midway leaves nothing to clean up.
        EXPECT_TRUE(FolderIsEmpty());
        // "frame " takes six bytes, so reading from 6 gives "data".
        ASSERT_EQ(file.Seek(6, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
        EXPECT_EQ(ReadAll(file), "data");
        EXPECT_TRUE(file.IsEof());
        uint32_t done = 5;
        char c;
        EXPECT_EQ(file.Read(&c, 1, done), PFILE_ERR_EOF);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(file.Flush(), PFILE_SUCCESS);
        EXPECT_EQ(file.Close(), PFILE_SUCCESS);
        // Reopening gives a new, empty file.
        ASSERT_EQ(file.Open(PString(), PFILE_ACCESS_READ, PFILE_MODE_OPEN_ALWAYS), PFILE_SUCCESS);
        int64_t size = -1;
        ASSERT_EQ(file.GetSize(size), PFILE_SUCCESS);
        EXPECT_EQ(size, 0);
    }
    EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(TemporaryFileTest, OpenChecksAccessAndMode)
{
    struct Case {
        uint32_t access;
        uint32_t mode;
        PFileResult expected;
    };
    // Reading or writing alone is enough here, unlike with a memory file, while append and text
    // are refused. Truncate-existing is refused too, though a memory file accepts it.
    const Case cases[] = {
        {PFILE_ACCESS_APPEND, PFILE_MODE_CREATE_NEW, PFILE_ERR_ACCESS},
        {0, PFILE_MODE_CREATE_NEW, PFILE_ERR_ACCESS},
        {kRW | PFILE_ACCESS_TEXT, PFILE_MODE_CREATE_NEW, PFILE_ERR_ACCESS},
        {kRW, PFILE_MODE_OPEN_EXISTING, PFILE_ERR_MODE},
        {kRW, PFILE_MODE_TRUNCATE_EXISTING, PFILE_ERR_MODE},
        {kRW, 0, PFILE_ERR_MODE},
        {PFILE_ACCESS_READ, PFILE_MODE_CREATE_ALWAYS, PFILE_SUCCESS},
        {PFILE_ACCESS_READWRITE, PFILE_MODE_OPEN_ALWAYS, PFILE_SUCCESS},
    };
    for (const Case &c : cases) {
        PFileTemporary file;
        EXPECT_EQ(file.Open(PString(), c.access, c.mode), c.expected) << c.access << " " << c.mode;
        EXPECT_EQ(file.IsOpen(), c.expected == PFILE_SUCCESS);
    }
    EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(TemporaryFileTest, MissingTemporaryFolderFallsBack)
{
    // TearDown restores the value saved in SetUp, so this test may change the variable again
    // without undoing it.
    setenv("TMPDIR", m_dir.File("not-there").c_str(), 1);
    PFileTemporary file;
    EXPECT_EQ(file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
}

namespace {

// Runs in a child process: caps the file size at 4 bytes so that writes beyond it fail.
void CapFileSize()
{
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, which is what the tests want to see.
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft and the hard limit are both lowered, and an ordinary process cannot raise a hard
    // limit again. This must therefore run only in a child that is about to exit.
    struct rlimit limit = {4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

TEST_F(TemporaryFileTest, WriteFailuresAreReported)
{
    // The child reports through its exit code: 100 means the open failed, 101 a wrong result, 0
    // success. Of ten bytes four fit under the cap, so the write must fail and still report a
    // count of 4. _Exit ends the child without running destructors or flushing streams.
    EXPECT_EXIT(
        {
            CapFileSize();
            PFileTemporary file;
            if (file.Open(PString(), kRW, PFILE_MODE_CREATE_NEW) != PFILE_SUCCESS)
                std::_Exit(100);
            uint32_t done = 0;
            const PFileResult rc = file.Write("0123456789", 10, done);
            std::_Exit(rc == PFILE_ERR_WRITE && done == 4 ? 0 : 101);
        },
        ::testing::ExitedWithCode(0), "");

    // A disk file buffers the write; the failure shows when the data is pushed out.
    const std::string path = m_dir.File("capped");
    // The ten bytes fit in the stream's buffer, so the write itself succeeds and 102 would mean
    // that it did not. Only Flush meets the cap, so a caller who needs to know that the data
    // arrived cannot rely on the write's result alone.
    EXPECT_EXIT(
        {
            CapFileSize();
            PFileStdio file;
            if (file.Open(Wide(path), kRW, PFILE_MODE_CREATE_NEW) != PFILE_SUCCESS)
                std::_Exit(100);
            if (file.WriteStringA("0123456789") != PFILE_SUCCESS)
                std::_Exit(102);
            std::_Exit(file.Flush() == PFILE_ERR_FLUSH ? 0 : 101);
        },
        ::testing::ExitedWithCode(0), "");
}
