// Zip archives over PFile: real archives in a temporary folder, made by the zip library itself
// (so the reader is checked against archives it did not write) and by our own writer.
#include "base/archive/parchivezip.h"
#include "base/archive/parchivezipfile.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstring.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Temporary paths are plain ASCII.
PString P(const std::string &ascii)
{
    // Each byte becomes one UTF-16 unit with no decoding. That is exact for ASCII, but a UTF-8 "é"
    // (two bytes) would turn into two wrong characters, so entry names given to this helper have
    // to be ASCII too.
    std::u16string wide(ascii.begin(), ascii.end());
    return PString(wide.c_str());
}

// The reverse of P, for comparisons and failure messages. It keeps only the low byte of each
// UTF-16 unit, so text outside the single-byte range comes out altered and must not be compared
// through it.
std::string S(const PString &text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        out.push_back(static_cast<char>(*text[i]));
    }
    return out;
}

// The defaults let a test list only a name, some data and perhaps a method, and get an unencrypted
// deflated entry. The password is a bare pointer, so the text behind it must last until MakeZip
// returns; the tests use literals. It is read only when an encryption method is set.
struct FixtureEntry {
    std::string name;
    std::string data;
    int32_t method = ZIP_CM_DEFLATE;
    uint16_t encryption = ZIP_EM_NONE;
    const char *password = nullptr;
};

// Writes a zip file with the zip library directly.
void MakeZip(const std::string &path, const std::vector<FixtureEntry> &entries)
{
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void. A failure here ends MakeZip but not the calling test, which then goes on to its own
    // checks.
    int error = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr) << error;
    for (const FixtureEntry &e : entries) {
        // The final 0 leaves the buffer with the caller: the library keeps a pointer into e.data
        // and reads it only in zip_close. The entries vector therefore has to stay unchanged until
        // the close below is done.
        zip_source_t *src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        ASSERT_NE(src, nullptr);
        // Once added, the source belongs to the archive and must not be freed here. The UTF-8 flag
        // makes the library take the name as UTF-8 instead of guessing its encoding.
        zip_int64_t index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(za);
        // The last argument is the compression level; 0 selects the library's default for the
        // method.
        ASSERT_EQ(zip_set_file_compression(za, index, e.method, 0), 0);
        if (e.encryption != ZIP_EM_NONE) {
            ASSERT_EQ(zip_file_set_encryption(za, index, e.encryption, e.password), 0);
        }
    }
    // Compression, encryption and writing to disk happen here, so problems with the data or the
    // path can show up only at this point.
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// The whole content of a file from its current position.
std::string ReadAll(PFile &file)
{
    // Reading stops at the first call that fails or delivers nothing. A read error is not reported
    // separately; it shows up as content shorter than the test expects.
    std::string out;
    char piece[4096];
    for (;;) {
        uint32_t done = 0;
        PFileResult r = file.Read(piece, sizeof(piece), done);
        // The append comes before the result is checked, so bytes delivered together with an error
        // code are still kept.
        out.append(piece, done);
        if (r != PFILE_SUCCESS || done == 0) {
            break;
        }
    }
    return out;
}

// Bytes that do not compress.
std::string Noise(size_t bytes)
{
    std::string s;
    // The fixed start value gives the same bytes on each run, so archive sizes and the offsets
    // derived from them do not vary between runs.
    uint32_t x = 12345;
    for (size_t i = 0; i < bytes; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is used because the low bits of a generator that wraps at 2^32 repeat after
        // short periods, and deflate would find and compress such repeats.
        s.push_back(static_cast<char>(x >> 24));
    }
    return s;
}

// Makes compressible text whose content still depends on the position. The eight letters repeat,
// shifted by 0, 1 or 2 for each block of 4096 bytes: byte 0 is 'a', byte 4096 is 'b', byte 8192 is
// 'c' and byte 12288 is 'a' again. Swapping two neighbouring blocks therefore changes the result.
std::string Pattern(size_t bytes)
{
    std::string s;
    for (size_t i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>("abcdefgh"[i % 8] + (i / 4096) % 3));
    }
    return s;
}

// What the zip library itself sees in an archive held in bytes.
struct SeenEntry {
    std::string name;
    uint64_t size;
    uint16_t method;
    uint16_t encryption;
};

// Gives an independent view of an archive, in directory order. An archive the library refuses
// comes back as an empty list, just like one without entries, so callers compare the size of the
// list before they index into it.
std::vector<SeenEntry> Inspect(const std::string &bytes)
{
    std::vector<SeenEntry> seen;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // ZIP_CHECKCONS adds the library's stricter consistency checks, such as comparing local
    // headers with the directory, so an archive that is merely readable does not pass.
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (za == nullptr) {
        if (src) {
            // A failed open does not take over the source, so it is freed here. After a successful
            // open the archive owns it, and zip_discard releases both.
            zip_source_free(src);
        }
        return seen;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        // st.name points into memory owned by the archive. Building the std::string copies it,
        // which has to happen before zip_discard.
        seen.push_back({st.name, st.size, st.comp_method, st.encryption_method});
    }
    zip_discard(za);
    return seen;
}

// Writes entries into a new archive over a memory file and gives the archive's bytes.
std::string WriteArchive(const std::vector<std::pair<std::string, std::string>> &entries,
                         const PString &password = PString(), bool storeUncompressed = false)
{
    // Declared before the archive that borrows it, so that it is destroyed after it. The archive
    // must never outlive the file it writes to.
    PFileMemoryBuffer memory;
    // The checks in this function are EXPECT and not ASSERT, because ASSERT needs a void function
    // and this one returns the bytes.
    EXPECT_EQ(memory.Open(PString(), 3, 1), 0);
    PArchiveZip archive;
    archive.SetPassword(password);
    archive.SetStoreUncompressed(storeUncompressed);
    EXPECT_EQ(archive.Open(&memory, PARCHIVE_OPEN_WRITE, false), 0);
    for (const auto &[name, data] : entries) {
        std::unique_ptr<PFile> entry;
        EXPECT_EQ(archive.OpenEntry(P(name), PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_ALWAYS, entry), 0);
        // With EXPECT the loop goes on after a failure, so a missing entry is skipped here instead
        // of being dereferenced below.
        if (!entry) {
            continue;
        }
        uint32_t done = 0;
        // An empty entry gets no Write call at all. Opening and closing it has to be enough to put
        // it into the archive.
        if (!data.empty()) {
            EXPECT_EQ(entry->Write(data.data(), static_cast<uint32_t>(data.size()), done), 0);
        }
        EXPECT_EQ(entry->Close(), 0);
    }
    // A zip keeps its directory and end record at the very end, so the bytes are complete only
    // after this close. Taking the size any earlier could miss them.
    EXPECT_EQ(archive.Close(), 0);
    EXPECT_TRUE(memory.IsOpen()); // borrowed: still open
    int64_t size = 0;
    memory.GetSize(size);
    // The bytes are copied into the string, because the buffer behind GetData goes away with the
    // memory file on return.
    return std::string(reinterpret_cast<const char *>(memory.GetData()), static_cast<size_t>(size));
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder and
// the same file names can be used again without clashes.
class ZipTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string Path(const char *name) const { return dir.File(name); }
};

// Two archives of the same entries: one made by the zip library, one by our writer.
const std::vector<FixtureEntry> kEntries = {
    {"stored.txt", "plain stored bytes", ZIP_CM_STORE},
    {"deflated.bin", Pattern(100000), ZIP_CM_DEFLATE},
    {"bzip2.bin", Pattern(30000), ZIP_CM_BZIP2},
    {"dir/nested.psf", "<x/>", ZIP_CM_DEFLATE},
    {"empty", "", ZIP_CM_DEFLATE},
};

TEST_F(ZipTest, ExtractsEveryMethodIntoMemoryAndTemporaryFiles)
{
    // The entry list covers stored, deflated and bzip2 data, a name with a folder and an empty
    // entry, so the loop below meets each of them in both storage kinds.
    MakeZip(Path("a.zip"), kEntries);
    for (int storage : {PARCHIVEZIP_EXTRACT_MEMORY, PARCHIVEZIP_EXTRACT_TEMPORARY}) {
        SCOPED_TRACE(storage);
        PArchiveZip archive;
        archive.SetExtractStorage(storage);
        ASSERT_EQ(archive.OpenPath(P(Path("a.zip")), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
        for (const FixtureEntry &e : kEntries) {
            std::unique_ptr<PFile> file;
            ASSERT_EQ(archive.OpenEntry(P(e.name), PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, file), 0) << e.name;
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->GetType(), storage == PARCHIVEZIP_EXTRACT_MEMORY ? PFILE_TYPE_MEMORY : PFILE_TYPE_TEMPORARY);
            // Starting at -1 catches a Tell that reports success without setting the value. The
            // expected 0 means that an extracted file is handed over rewound, although its data
            // have just been written into it.
            int64_t position = -1;
            EXPECT_EQ(file->Tell(position), 0);
            EXPECT_EQ(position, 0);
            EXPECT_EQ(ReadAll(*file), e.data) << e.name;
        }
        // Extracted entries outlive the archive.
        std::unique_ptr<PFile> kept;
        ASSERT_EQ(archive.OpenEntry(u"stored.txt", 1, 4, kept), 0);
        EXPECT_EQ(archive.Close(), 0);
        EXPECT_EQ(ReadAll(*kept), "plain stored bytes");
    }
}

TEST_F(ZipTest, WrittenArchiveReadsBackHereAndInTheZipLibrary)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const FixtureEntry &e : kEntries) {
        entries.emplace_back(e.name, e.data);
    }
    // The methods listed in the fixture are not passed on: WriteArchive takes only names and data,
    // and the writer picks the compression itself.
    std::string bytes = WriteArchive(entries);

    std::vector<SeenEntry> seen = Inspect(bytes);
    // The comparison below goes by index, so it also demands that entries appear in the order in
    // which they were added.
    ASSERT_EQ(seen.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(seen[i].name, entries[i].first);
        EXPECT_EQ(seen[i].size, entries[i].second.size());
        EXPECT_EQ(seen[i].encryption, ZIP_EM_NONE);
    }
    EXPECT_EQ(seen[1].method, ZIP_CM_DEFLATE);
    // The entries hold 18 + 100000 + 30000 + 4 + 0 = 130022 bytes in all, so an archive below
    // 100000 bytes cannot have stored them uncompressed.
    EXPECT_LT(bytes.size(), 100000u); // the large entry was compressed

    PFileMemoryBuffer memory;
    ASSERT_EQ(memory.AttachReadOnly(bytes.data(), bytes.size()), 0);
    PArchiveZip archive;
    archive.SetExtractStorage(PARCHIVEZIP_EXTRACT_MEMORY);
    ASSERT_EQ(archive.Open(&memory, PARCHIVE_OPEN_READ, false), 0);
    for (const auto &[name, data] : entries) {
        std::unique_ptr<PFile> file;
        ASSERT_EQ(archive.OpenEntry(P(name), 1, 4, file), 0) << name;
        EXPECT_EQ(ReadAll(*file), data) << name;
    }
}

// An archive compressed as a whole afterwards stores its entries as they are; they read back the
// same, here and in the zip library, with or without a password.
TEST_F(ZipTest, EntriesAddedToStoreStayUncompressedAndReadBack)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"large.bin", Pattern(100000)}, {"small.txt", "a few bytes"}, {"empty", ""}};
    for (const PString &password : {PString(), PString(u"secret")}) {
        const std::string bytes = WriteArchive(entries, password, true);
        std::vector<SeenEntry> seen = Inspect(bytes);
        ASSERT_EQ(seen.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(seen[i].method, ZIP_CM_STORE) << entries[i].first;
            // The size seen here is the uncompressed one, so it equals the input length even with
            // a password, where the encrypted data take up more room in the archive.
            EXPECT_EQ(seen[i].size, entries[i].second.size());
        }
        // The 100000 bytes of the first entry are kept in full and the headers come on top, so the
        // archive has to be larger than that entry alone.
        EXPECT_GT(bytes.size(), 100000u);
        PFileMemoryBuffer memory;
        ASSERT_EQ(memory.AttachReadOnly(bytes.data(), bytes.size()), 0);
        PArchiveZip archive;
        archive.SetPassword(password);
        ASSERT_EQ(archive.Open(&memory, PARCHIVE_OPEN_READ, false), 0);
        for (const auto &[name, data] : entries) {
            std::unique_ptr<PFile> file;
            ASSERT_EQ(archive.OpenEntry(P(name), 1, 4, file), 0) << name;
            EXPECT_EQ(ReadAll(*file), data) << name;
        }
    }
}

TEST_F(ZipTest, ArchiveByPathIsCompleteAfterClose)
{
    {
        // The scope ends the archive's life before the file is read back from disk. The entry is
        // declared after the archive and so is destroyed first.
        PArchiveZip archive;
        ASSERT_EQ(archive.OpenPath(P(Path("out.zip")), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS), 0);
        std::unique_ptr<PFile> entry;
        ASSERT_EQ(archive.OpenEntry(u"CALC.ONE.psf", 2, PFILE_MODE_CREATE_NEW, entry), 0);
        EXPECT_EQ(entry->WriteStringA("<pid/>"), 0);
        // The entry file is still open when the archive closes: its entry is added first.
        EXPECT_EQ(archive.Close(), 0);
        EXPECT_FALSE(entry->IsOpen());
        // Closing the archive has already closed this entry file. A further Close succeeds without
        // adding the entry again, as the single entry found below confirms.
        EXPECT_EQ(entry->Close(), 0);
    }
    std::vector<SeenEntry> seen = Inspect(ReadFileBytes(Path("out.zip")));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "CALC.ONE.psf");
    EXPECT_EQ(seen[0].size, 6u);
}

TEST_F(ZipTest, ArchiveWithoutEntriesIsAValidEmptyZip)
{
    std::string bytes = WriteArchive({});
    // A zip without entries consists only of the end-of-directory record, which is 22 bytes long
    // when it has no comment. It starts with the signature checked next.
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x05\x06", 4));

    PFileMemoryBuffer memory;
    ASSERT_EQ(memory.AttachReadOnly(bytes.data(), bytes.size()), 0);
    PArchiveZip archive;
    ASSERT_EQ(archive.Open(&memory, PARCHIVE_OPEN_READ, false), 0);
    PString name;
    EXPECT_FALSE(archive.FindFirst(name, u"*"));
}

TEST_F(ZipTest, OpenRefusesBadFlagsAndASecondOpen)
{
    MakeZip(Path("a.zip"), kEntries);
    PFileStdio file;
    ASSERT_EQ(file.Open(P(Path("a.zip")), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    // The values 1 and 2 ask for reading and writing in the table of OpenEntryCodes, so exactly
    // one of them is accepted. 0 asks for nothing, 3 = 1 + 2 asks for both, 4 and 8 are other
    // bits, and 5 = 1 + 4 shows that an extra bit spoils a valid request.
    for (uint32_t flags : {0u, 3u, 4u, 8u, 5u}) {
        PArchiveZip archive;
        EXPECT_EQ(archive.Open(&file, flags, false), PFILE_ERR_ACCESS) << flags;
        EXPECT_FALSE(archive.IsOpen());
        EXPECT_EQ(archive.GetOpenFlags(), 0u);
        EXPECT_TRUE(file.IsOpen()); // a borrowed file survives the failed open
    }
    PArchiveZip archive;
    ASSERT_EQ(archive.Open(&file, PARCHIVE_OPEN_READ, false), 0);
    EXPECT_EQ(archive.Open(&file, PARCHIVE_OPEN_READ, false), PFILE_ERR_ALREADY_OPEN);
    EXPECT_EQ(archive.OpenPath(P(Path("a.zip")), 1, 4), PFILE_ERR_ALREADY_OPEN);
    EXPECT_EQ(archive.Close(), 0);
    EXPECT_TRUE(file.IsOpen());
    // Closing a closed archive succeeds. The same object can then be opened again, so the two
    // calls below fail because of their arguments and not because of the earlier use.
    EXPECT_EQ(archive.Close(), 0);

    EXPECT_EQ(archive.Open(nullptr, PARCHIVE_OPEN_READ, false), PFILE_ERR_NULL_ARGUMENT);
    EXPECT_EQ(archive.OpenPath(P(Path("missing.zip")), 1, 4), PFILE_ERR_MUST_EXIST);
}

TEST_F(ZipTest, OpenEntryCodes)
{
    MakeZip(Path("a.zip"), kEntries);
    PArchiveZip reader;
    std::unique_ptr<PFile> file;
    // Until an archive is open, this code comes before any check of the name, even for a name that
    // exists in the file on disk.
    EXPECT_EQ(reader.OpenEntry(u"stored.txt", 1, 4, file), PFILE_ERR_NOT_OPEN);
    ASSERT_EQ(reader.OpenPath(P(Path("a.zip")), 1, 4), 0);

    PFileMemoryBuffer memory;
    ASSERT_EQ(memory.Open(PString(), 3, 1), 0);
    PArchiveZip writer;
    ASSERT_EQ(writer.Open(&memory, PARCHIVE_OPEN_WRITE, false), 0);
    // Left open on purpose: a name is taken as soon as its entry file is opened, not only once the
    // entry has been added. Being declared after the writer, it is destroyed first, while the
    // archive it adds itself to still exists.
    std::unique_ptr<PFile> pending;
    ASSERT_EQ(writer.OpenEntry(u"pending", 2, 2, pending), 0);
    std::unique_ptr<PFile> added;
    ASSERT_EQ(writer.OpenEntry(u"added", 2, 1, added), 0);
    ASSERT_EQ(added->Close(), 0);

    // Each row changes as little as possible from a valid call, so the expected code can be traced
    // to one cause. An empty name gives different codes: for reading it is simply not found, for
    // writing it is a bad argument.
    struct Case {
        PArchiveZip *archive;
        const char16_t *name;
        uint32_t flags;
        uint32_t mode;
        PFileResult expected;
    } cases[] = {
        {&reader, u"stored.txt", 2, 2, PFILE_ERR_ACCESS},   // writing a read archive
        {&reader, u"stored.txt", 1, 2, PFILE_ERR_MODE},     // reading needs open-existing
        {&reader, u"stored.txt", 3, 4, PFILE_ERR_ACCESS},
        {&reader, u"missing", 1, 4, PFILE_ERR_MUST_EXIST},
        {&reader, u"STORED.TXT", 1, 4, PFILE_ERR_MUST_EXIST}, // full names compare exactly
        {&reader, u"", 1, 4, PFILE_ERR_MUST_EXIST},
        {&writer, u"added", 1, 4, PFILE_ERR_ACCESS},        // reading a write archive
        {&writer, u"new", 2, 4, PFILE_ERR_MODE},            // writing needs create-new/always
        {&writer, u"added", 2, 2, PFILE_ERR_MUST_NOT_EXIST},
        {&writer, u"pending", 2, 2, PFILE_ERR_MUST_NOT_EXIST},
        {&writer, u"", 2, 2, PFILE_ERR_NULL_ARGUMENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(S(c.name));
        // The pointer is filled beforehand so that the null check below means something: a failing
        // OpenEntry has to clear it, not just leave it alone.
        file.reset(new PFileMemoryBuffer);
        EXPECT_EQ(c.archive->OpenEntry(c.name, c.flags, c.mode, file), c.expected);
        EXPECT_EQ(file, nullptr);
    }
}

TEST_F(ZipTest, FindMatchesWildcardIgnoringCaseInArchiveOrder)
{
    MakeZip(Path("a.zip"), {{"one.psf", "1"}, {"TWO.PSF", "2"}, {"notes.txt", "n"}, {"sub/three.Psf", "3"}});
    PArchiveZip archive;
    PString name;
    // Searching an archive that is not open finds nothing and is no error. FindNext without a
    // successful FindFirst behaves the same way.
    EXPECT_FALSE(archive.FindFirst(name, u"*"));
    EXPECT_FALSE(archive.FindNext(name));
    ASSERT_EQ(archive.OpenPath(P(Path("a.zip")), 1, 4), 0);

    std::vector<std::string> found;
    for (bool more = archive.FindFirst(name, u"*.psf"); more; more = archive.FindNext(name)) {
        found.push_back(S(name));
    }
    // The names keep their original spelling although the match ignored case. The star also
    // reaches across the slash, which is why "sub/three.Psf" belongs to the result.
    EXPECT_EQ(found, (std::vector<std::string>{"one.psf", "TWO.PSF", "sub/three.Psf"}));
    EXPECT_FALSE(archive.FindNext(name));

    EXPECT_FALSE(archive.FindFirst(name, u"*.ini"));
    // A search without a match leaves nothing behind to continue, so FindNext must not fall back
    // to the earlier "*.psf" search.
    EXPECT_FALSE(archive.FindNext(name));
    // A new search replaces the old one.
    ASSERT_TRUE(archive.FindFirst(name, u"*.psf"));
    ASSERT_TRUE(archive.FindFirst(name, u"n*"));
    EXPECT_EQ(S(name), "notes.txt");
    // Had the old "*.psf" search survived, this call would have returned "TWO.PSF".
    EXPECT_FALSE(archive.FindNext(name));
    archive.Close();
    EXPECT_FALSE(archive.FindNext(name));
}

TEST(ZipWildcard, Rules)
{
    // The rows fix the matching rules: the pattern must cover the whole name, so "*.psf" does not
    // match "x.psf.bak"; a star may stand for nothing or for text with slashes; sets ignore case
    // as well, and both '!' and '^' negate them.
    struct Case {
        const char16_t *pattern;
        const char16_t *name;
        bool match;
    } cases[] = {
        {u"*", u"", true},
        {u"*", u"a/b/c", true},
        {u"*.psf", u"X.PSF", true},
        {u"*.psf", u"x.psf.bak", false},
        {u"?.txt", u"a.txt", true},
        {u"?.txt", u"ab.txt", false},
        {u"images/*.png", u"images/a.png", true},
        {u"images/*.png", u"other/a.png", false},
        {u"[abc]*", u"Banana", true},
        {u"[!abc]*", u"banana", false},
        {u"[^abc]*", u"dog", true},
        {u"file[0-9].dat", u"file7.dat", true},
        {u"file[0-9].dat", u"fileX.dat", false},
        {u"a[b", u"a[b", true}, // an unclosed set is a plain '['
        {u"a*b*c", u"aXbYc", true},
        {u"a*b*c", u"aXbYd", false},
        {u"", u"", true},
        {u"", u"a", false},
        // Many stars over a long name: must answer quickly (no exponential backtracking).
        {u"*a*a*a*a*a*a*a*a*a*a*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const Case &c : cases) {
        // The pattern comes first and the name second. Both are plain strings, so swapping them
        // would compile and turn most rows around.
        EXPECT_EQ(PArchive::MatchWildcard(c.pattern, c.name), c.match) << S(c.pattern) << " / " << S(c.name);
    }
}

TEST(ZipEntryNames, SafeNamesStayInsideTheTargetFolder)
{
    // The check looks at whole path components, so "..a/b.." is accepted while "dir/.." is refused
    // even though it would not leave the folder. Backslashes count as separators like slashes,
    // also mixed within one name, and a drive letter is refused with or without a separator after
    // it. Control characters are refused too.
    struct Case {
        const char16_t *name;
        bool safe;
    } cases[] = {
        {u"a.psf", true},
        {u"dir/sub/a.psf", true},
        {u"..a/b..", true},
        {u"dir/./a", true},
        {u"", false},
        {u"../evil", false},
        {u"dir/../../evil", false},
        {u"dir/..", false},
        {u"/etc/passwd", false},
        {u"\\windows\\x", false},
        {u"C:evil", false},
        {u"c:/evil", false},
        {u"a\\..\\..\\evil", false},
        {u"ok/..\\evil", false},
        {u"bad\x01name", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PArchive::IsSafeEntryName(c.name), c.safe) << S(c.name);
    }
}

TEST_F(ZipTest, EscapingEntryNamesExtractOnlyIntoAnonymousFiles)
{
    // An archive made to escape its folder: its entries still read, but only into memory or an
    // anonymous temporary file, and the names are reported unsafe for any caller that would
    // turn them into disk paths.
    std::filesystem::create_directories(Path("inner"));
    MakeZip(Path("inner/evil.zip"), {{"../evil", "x"}, {"/abs", "y"}, {"a\\..\\..\\evil2", "z"}});
    PArchiveZip archive;
    ASSERT_EQ(archive.OpenPath(P(Path("inner/evil.zip")), 1, 4), 0);
    PString name;
    int count = 0;
    // The search goes on while entries are opened inside the loop, so OpenEntry must not disturb
    // the position that FindNext continues from.
    for (bool more = archive.FindFirst(name, u"*"); more; more = archive.FindNext(name)) {
        ++count;
        EXPECT_FALSE(PArchive::IsSafeEntryName(name)) << S(name);
        std::unique_ptr<PFile> file;
        ASSERT_EQ(archive.OpenEntry(name, 1, 4, file), 0) << S(name);
        // No storage was chosen for this archive, so this also fixes the default: extraction goes
        // to a temporary file.
        EXPECT_EQ(file->GetType(), PFILE_TYPE_TEMPORARY);
        EXPECT_EQ(ReadAll(*file).size(), 1u);
    }
    EXPECT_EQ(count, 3);
    archive.Close();
    std::vector<std::string> left;
    // The scan starts one level above the folder that holds the archive. A file written to
    // "../evil" relative to that folder would land exactly here.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
        left.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"evil.zip", "inner"}));
}

TEST_F(ZipTest, PasswordEncryptsWithAesAndIsNeededToRead)
{
    // The password contains a character outside ASCII. The traditional archive below is made with
    // the same text spelled out as the UTF-8 bytes C3 A9, so reading it also checks that the
    // password reaches the zip library as UTF-8.
    std::string bytes = WriteArchive({{"secret.txt", "the secret"}, {"big.bin", Pattern(20000)}}, u"s3cr\u00e9t");
    std::vector<SeenEntry> seen = Inspect(bytes);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].encryption, ZIP_EM_AES_256);
    EXPECT_EQ(bytes.find("the secret"), std::string::npos);

    // Also an archive encrypted by the zip library itself with the traditional method.
    MakeZip(Path("trad.zip"), {{"t.txt", "traditional", ZIP_CM_DEFLATE, ZIP_EM_TRAD_PKWARE, "s3cr\xc3\xa9t"}});
    std::string trad = ReadFileBytes(Path("trad.zip"));

    struct Case {
        const std::string *archive;
        const char16_t *entry;
        const char16_t *password;
        PFileResult expected;
        const char *content;
    } cases[] = {
        {&bytes, u"secret.txt", u"", PFILE_ERR_OPEN, nullptr},
        {&bytes, u"secret.txt", u"wrong", PFILE_ERR_OPEN, nullptr},
        {&bytes, u"secret.txt", u"s3cr\u00e9t", PFILE_SUCCESS, "the secret"},
        {&trad, u"t.txt", u"", PFILE_ERR_OPEN, nullptr},
        {&trad, u"t.txt", u"s3cr\u00e9t", PFILE_SUCCESS, "traditional"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(S(c.password));
        PFileMemoryBuffer memory;
        ASSERT_EQ(memory.AttachReadOnly(c.archive->data(), c.archive->size()), 0);
        PArchiveZip archive;
        ASSERT_EQ(archive.Open(&memory, PARCHIVE_OPEN_READ, false), 0);
        archive.SetPassword(c.password); // also takes effect on an open archive
        std::unique_ptr<PFile> file;
        PFileResult r = archive.OpenEntry(c.entry, 1, 4, file);
        // A wrong traditional password may pass its one-byte check and then fail the CRC.
        if (c.expected != PFILE_SUCCESS && r == PARCHIVE_ERR_ZIP) {
            // Both codes count as a refusal here, so they are folded into one. A success code is
            // not touched, so a wrong password that opened the entry would still fail the test.
            r = PFILE_ERR_OPEN;
        }
        EXPECT_EQ(r, c.expected);
        if (c.content != nullptr && file) {
            EXPECT_EQ(ReadAll(*file), c.content);
        }
    }
}

// Offsets of the little-endian fields that describe the first entry.
size_t FindSignature(const std::string &bytes, uint32_t signature)
{
    // The bytes are taken from the lowest upwards, as zip files store them: 0x04034b50 becomes 50
    // 4B 03 04, which is "PK" followed by 3 and 4. The search returns the first match, or npos if
    // there is none.
    const char sig[4] = {char(signature), char(signature >> 8), char(signature >> 16), char(signature >> 24)};
    return bytes.find(std::string(sig, 4));
}

// Overwrites four bytes in place, lowest first, so 100 is written as 64 00 00 00. The string never
// grows, so the position and the three bytes after it must already exist.
void Put32(std::string &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

PFileResult ExtractFromBytes(const std::string &bytes, const char16_t *entry, int storage,
                             std::unique_ptr<PFile> &file, PFileResult *openResult = nullptr)
{
    // The memory file and the archive both end with this call, while the extracted file is handed
    // on. Callers may therefore read it after the archive is gone, but the archive has to be
    // destroyed before the memory it borrows, hence the order of declaration.
    PFileMemoryBuffer memory;
    EXPECT_EQ(memory.AttachReadOnly(bytes.data(), bytes.size()), 0);
    PArchiveZip archive;
    archive.SetExtractStorage(storage);
    // The open result is also reported separately, because a failed open and a failed extraction
    // can return the same code. A test can use it to make sure that the directory was accepted.
    PFileResult r = archive.Open(&memory, PARCHIVE_OPEN_READ, false);
    if (openResult) {
        *openResult = r;
    }
    if (r != PFILE_SUCCESS) {
        return r;
    }
    return archive.OpenEntry(entry, 1, 4, file);
}

TEST_F(ZipTest, DamagedArchivesFailWithoutCrashing)
{
    // The first entry is noise so that its compressed data stay long, which keeps the offset used
    // for the damage further down well inside them.
    MakeZip(Path("a.zip"), {{"data.bin", Noise(50000), ZIP_CM_DEFLATE}, {"b.txt", "bbbb", ZIP_CM_STORE}});
    const std::string good = ReadFileBytes(Path("a.zip"));
    ASSERT_GT(good.size(), 200u);

    // Truncated: the end record (and with it the directory) is missing.
    for (size_t keep : {size_t(0), size_t(10), good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(keep);
        // Even the cut by a single byte matters: the end record then no longer has its full 22
        // bytes.
        std::string cut = good.substr(0, keep);
        PArchiveZip archive;
        PFileMemoryBuffer memory;
        if (cut.empty()) {
            ASSERT_EQ(memory.Open(PString(), 3, 1), 0);
        } else {
            ASSERT_EQ(memory.AttachReadOnly(cut.data(), cut.size()), 0);
        }
        EXPECT_EQ(archive.Open(&memory, PARCHIVE_OPEN_READ, false), PARCHIVE_ERR_ZIP);
        EXPECT_FALSE(archive.IsOpen());
    }

    // A flipped bit inside the compressed data: the directory reads, the entry does not.
    size_t local = FindSignature(good, 0x04034b50);
    ASSERT_NE(local, std::string::npos);
    std::string flipped = good;
    // Skips the 30 fixed bytes of the local header and the 8 characters of "data.bin", then goes
    // another 200 bytes into the data. Flipping one bit there leaves all headers intact, so the
    // damage can be noticed only while unpacking or by the checksum.
    flipped[local + 30 + 8 + 200] ^= 0x10;
    for (int storage : {PARCHIVEZIP_EXTRACT_MEMORY, PARCHIVEZIP_EXTRACT_TEMPORARY}) {
        std::unique_ptr<PFile> file;
        EXPECT_EQ(ExtractFromBytes(flipped, u"data.bin", storage, file), PARCHIVE_ERR_ZIP);
        EXPECT_EQ(file, nullptr);
        // The other entry is untouched.
        EXPECT_EQ(ExtractFromBytes(flipped, u"b.txt", storage, file), 0);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadAll(*file), "bbbb");
    }
}

TEST_F(ZipTest, ClaimedSizesAreCheckedNotTrusted)
{
    MakeZip(Path("a.zip"), {{"s.bin", std::string(1000, 's'), ZIP_CM_STORE}, {"d.bin", Pattern(5000), ZIP_CM_DEFLATE}});
    const std::string good = ReadFileBytes(Path("a.zip"));
    // Uncompressed size fields: local header +22, central directory header +24.
    auto claim = [&](const char *entry, uint32_t size) {
        std::string bytes = good;
        size_t at = 0;
        // Each entry's size is stored twice, in its local header and in the central directory.
        // Both copies are changed so that they agree, and the archive does not fail to open merely
        // because they differ.
        for (uint32_t sig : {0x04034b50u, 0x02014b50u}) {
            const size_t field = sig == 0x04034b50u ? 22 : 24;
            size_t pos = 0;
            while ((pos = bytes.find(std::string(reinterpret_cast<const char *>(&sig), 4), at)) != std::string::npos) {
                // The name follows the fixed part of the header, which is 30 bytes long in a local
                // header and 46 in a directory header. Comparing it picks the wanted entry among
                // several headers with the same signature.
                size_t nameAt = pos + (sig == 0x04034b50u ? 30 : 46);
                if (bytes.compare(nameAt, std::strlen(entry), entry) == 0) {
                    Put32(bytes, pos + field, size);
                    break;
                }
                // Moves past this signature, so that the next search finds the following header
                // and not the same one again.
                at = pos + 4;
            }
            // The directory pass starts from the beginning again, independent of where the search
            // for local headers ended.
            at = 0;
        }
        return bytes;
    };

    // The huge claim 0xFFFFFFF0 stays just below 0xFFFFFFFF, which in a zip header means that the
    // real size is in a separate 64-bit field. The claim of 0 checks that an entry with real data
    // is not simply passed off as empty.
    struct Case {
        const char *entry;
        uint32_t claimed;
        int storage;
        PFileResult expected;
    } cases[] = {
        // Far more than a memory file may hold: refused before anything is allocated.
        {"s.bin", 0xFFFFFFF0u, PARCHIVEZIP_EXTRACT_MEMORY, PFILE_ERR_SIZE_TOO_LARGE},
        // Taken to a temporary file, the real data fall short of the claim.
        {"s.bin", 0xFFFFFFF0u, PARCHIVEZIP_EXTRACT_TEMPORARY, PARCHIVE_ERR_ZIP},
        // Less than the real data: extraction stops at the claim.
        {"d.bin", 100, PARCHIVEZIP_EXTRACT_MEMORY, PARCHIVE_ERR_ZIP},
        {"d.bin", 100, PARCHIVEZIP_EXTRACT_TEMPORARY, PARCHIVE_ERR_ZIP},
        {"d.bin", 0, PARCHIVEZIP_EXTRACT_MEMORY, PARCHIVE_ERR_ZIP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.claimed) + " " + std::to_string(c.storage));
        std::string bytes = claim(c.entry, c.claimed);
        // Guards the test itself: if the patch had found no matching header, the case would run on
        // the undamaged archive.
        ASSERT_NE(bytes, good);
        std::unique_ptr<PFile> file;
        PFileResult openResult = 0;
        PFileResult r = ExtractFromBytes(bytes, P(c.entry), c.storage, file, &openResult);
        // The false size must not stop the archive from opening; the expected code has to come
        // from extracting the entry.
        ASSERT_EQ(openResult, 0);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(file, nullptr);
    }
}

TEST_F(ZipTest, FailedArchiveWriteIsReported)
{
    // The archive's file refuses every write: the entries cannot be stored, and closing says so.
    const char fixed[4] = {1, 2, 3, 4};
    PFileMemoryBuffer readOnly;
    ASSERT_EQ(readOnly.AttachReadOnly(fixed, sizeof(fixed)), 0);
    PArchiveZip archive;
    // Opening for writing succeeds although the four bytes are no zip and the file cannot be
    // written.
    ASSERT_EQ(archive.Open(&readOnly, PARCHIVE_OPEN_WRITE, false), 0);
    std::unique_ptr<PFile> entry;
    ASSERT_EQ(archive.OpenEntry(u"x", 2, 2, entry), 0);
    uint32_t done = 0;
    ASSERT_EQ(entry->Write("abc", 3, done), 0);
    // Success here means only that the entry was handed to the archive. Nothing has reached the
    // archive's file yet, so callers must check the result of the archive's Close to learn whether
    // their data were kept.
    EXPECT_EQ(entry->Close(), 0);
    EXPECT_EQ(archive.Close(), PARCHIVE_ERR_ZIP);
    // A failed close still ends with the archive closed.
    EXPECT_FALSE(archive.IsOpen());
}

TEST_F(ZipTest, EntryFileOperations)
{
    PArchiveZipFile detached;
    // Starts with a value other than 0 so that the check after Write shows that the count is reset
    // even when the call is refused.
    uint32_t done = 7;
    char byte = 0;
    int64_t value = 0;
    EXPECT_EQ(detached.GetType(), 5);
    EXPECT_FALSE(detached.IsOpen());
    EXPECT_TRUE(detached.IsEof());
    EXPECT_EQ(detached.Open(u"x", 3, 2), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(detached.Write("a", 1, done), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(detached.Read(&byte, 1, done), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(detached.Seek(0, 0), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(detached.Tell(value), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(detached.GetSize(value), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(detached.SetSize(1), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(detached.Flush(), PFILE_ERR_NOT_OPEN);
    // Closing an entry file that was never attached to an archive is a success, unlike the other
    // operations above.
    EXPECT_EQ(detached.Close(), 0);

    PFileMemoryBuffer memory;
    ASSERT_EQ(memory.Open(PString(), 3, 1), 0);
    PArchiveZip archive;
    EXPECT_EQ(detached.OpenForWriting(&archive, u"n"), PFILE_ERR_NOT_OPEN);
    ASSERT_EQ(archive.Open(&memory, PARCHIVE_OPEN_WRITE, false), 0);
    PArchiveZipFile entry;
    ASSERT_EQ(entry.OpenForWriting(&archive, u"edited.txt"), 0);
    // The refused second call must leave the first one in force: the entry is later found as
    // "edited.txt", not as "again".
    EXPECT_EQ(entry.OpenForWriting(&archive, u"again"), PFILE_ERR_ALREADY_OPEN);
    EXPECT_TRUE(entry.IsOpen());
    EXPECT_EQ(entry.Read(&byte, 1, done), PFILE_ERR_ACCESS);
    EXPECT_EQ(entry.WriteStringA("hello world"), 0);
    // Entry files can be repositioned and rewritten before they are closed. "hello world" has 11
    // bytes; writing "WORLD" from position 6 ends at 11 again, and cutting the size to 5 leaves
    // "hello", which is read back at the end.
    EXPECT_EQ(entry.Seek(6, PFILE_SEEK_BEGIN), 0);
    EXPECT_EQ(entry.WriteStringA("WORLD"), 0);
    EXPECT_EQ(entry.Tell(value), 0);
    EXPECT_EQ(value, 11);
    EXPECT_TRUE(entry.IsEof());
    EXPECT_EQ(entry.SetSize(5), 0);
    EXPECT_EQ(entry.GetSize(value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(entry.Flush(), 0);
    EXPECT_EQ(entry.Close(), 0);
    EXPECT_FALSE(entry.IsOpen());
    // An entry that cannot be added (attached directly, past the name check) is a failure.
    PArchiveZipFile duplicate;
    ASSERT_EQ(duplicate.OpenForWriting(&archive, u"edited.txt"), 0);
    EXPECT_EQ(duplicate.WriteStringA("lost"), 0);
    // The clash with the existing "edited.txt" shows only on this Close. It loses just this entry:
    // the archive still closes with success and contains the other two.
    EXPECT_EQ(duplicate.Close(), PARCHIVE_ERR_ZIP);
    EXPECT_FALSE(duplicate.IsOpen());
    // An entry file destroyed while still open adds its entry too.
    {
        PArchiveZipFile scoped;
        ASSERT_EQ(scoped.OpenForWriting(&archive, u"scoped"), 0);
        EXPECT_EQ(scoped.WriteStringA("s"), 0);
    }
    ASSERT_EQ(archive.Close(), 0);

    int64_t size = 0;
    memory.GetSize(size);
    std::string bytes(reinterpret_cast<const char *>(memory.GetData()), static_cast<size_t>(size));
    std::vector<SeenEntry> seen = Inspect(bytes);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "edited.txt");
    EXPECT_EQ(seen[0].size, 5u);
    EXPECT_EQ(seen[1].name, "scoped");
    std::unique_ptr<PFile> file;
    ASSERT_EQ(ExtractFromBytes(bytes, u"edited.txt", PARCHIVEZIP_EXTRACT_MEMORY, file), 0);
    EXPECT_EQ(ReadAll(*file), "hello");
}

// Leaves GetType alone, so a call on this class shows the value that the base class itself
// supplies.
class PlainArchive : public PArchive {
public:
    PFileResult Open(PFile *, uint32_t, bool) override { return 0; }
    PFileResult OpenPath(const PString &, uint32_t, uint32_t) override { return 0; }
    PFileResult Close() override { return 0; }
    PFileResult OpenEntry(const PString &, uint32_t, uint32_t, std::unique_ptr<PFile> &) override { return 0; }
    bool FindFirst(PString &, const PString &) override { return false; }
    bool FindNext(PString &) override { return false; }
};

TEST(ZipTypes, TypeValues)
{
    PlainArchive plain;
    PArchiveZip zip;
    PArchiveZipFile entry;
    EXPECT_EQ(plain.GetType(), 0);
    // The call goes through a reference to the base class, so it gives the derived value only if
    // GetType is virtual. A function that merely hid the base version would fail here.
    EXPECT_EQ(static_cast<PArchive &>(zip).GetType(), 2);
    EXPECT_EQ(static_cast<PFile &>(entry).GetType(), 5);
}

TEST_F(ZipTest, OwnedFileGoesWithTheArchive)
{
    MakeZip(Path("a.zip"), kEntries);
    // Owned files are deleted on close and on a failed open (AddressSanitizer builds catch a
    // leak or a double delete here).
    {
        auto file = std::make_unique<PFileStdio>();
        ASSERT_EQ(file->Open(P(Path("a.zip")), 1, 4), 0);
        PArchiveZip archive;
        // Passing a unique_ptr hands the file over to the archive, whereas the calls with a plain
        // pointer and false only lend it.
        ASSERT_EQ(archive.Open(std::move(file), PARCHIVE_OPEN_READ), 0);
        auto second = std::make_unique<PFileStdio>();
        // The refused call still consumes the pointer passed to it, but the file of the first open
        // stays in use and the archive remains open.
        EXPECT_EQ(archive.Open(std::move(second), PARCHIVE_OPEN_READ), PFILE_ERR_ALREADY_OPEN);
        EXPECT_TRUE(archive.IsOpen());
    }
    {
        auto file = std::make_unique<PFileStdio>();
        ASSERT_EQ(file->Open(P(Path("a.zip")), 1, 4), 0);
        PArchiveZip archive;
        EXPECT_EQ(archive.Open(std::move(file), 3), PFILE_ERR_ACCESS);
    }
    // Not a zip at all.
    ASSERT_TRUE(WriteFileBytes(Path("not.zip"), std::string(300, 'x')));
    PArchiveZip archive;
    // The 300 bytes are more than the 22 an empty zip needs, so the refusal comes from the content
    // and not from the length.
    EXPECT_EQ(archive.OpenPath(P(Path("not.zip")), 1, 4), PARCHIVE_ERR_ZIP);
    EXPECT_FALSE(archive.IsOpen());
}

} // namespace
