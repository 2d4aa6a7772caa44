/*
 * Checks the enciphered file container that PFileCrypto writes and reads, mostly in memory and
 * partly on disk. Plain bytes are cut into blocks of at most 32768, each is encoded and stored
 * behind a 64-byte header, and a file header and an end record enclose them. WriteToMemory and
 * ReadFromMemory do the round trip; Blocks and the little-endian helpers look at the raw layout,
 * and OneBlockAtATime builds the same layout independently for comparison. Further tests damage or
 * shorten files and expect a failure code after the last good block. The disk tests cover the
 * older format, detection of the file type, and saving without harming the old file.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/codec/codeckeys.h"
#include "base/codec/codeckeysscope.h"
#include "base/codec/datacodec.h"
#include "base/codec/pfilecrypto.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "support/tempdir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes that look random but are the same on every run, from a linear congruential generator. The
// byte is taken from bits 16 to 23 because the low bits of such a generator repeat after short
// periods.
Bytes Pattern(size_t n, uint32_t seed = 7)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

PString WidePath(const std::string &path)
{
    return Utf8ToWideString(path.c_str());
}

// Reads byte by byte, so the result does not depend on the byte order of the machine. The second
// format stores its numbers this way, the first one big-endian, for which there is Be32.
uint32_t Le32(const Bytes &b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

uint64_t Le64(const Bytes &b, size_t at)
{
    return uint64_t(Le32(b, at)) | uint64_t(Le32(b, at + 4)) << 32;
}

uint32_t Be32(const Bytes &b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
}

// Replaces four bytes in place and never grows the vector, so at + 3 must lie inside it.
void PutLe32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

std::string Text(const Bytes &b, size_t at, size_t n)
{
    return std::string(b.begin() + long(at), b.begin() + long(at + n));
}

// The fields of one block header: the codec number, the length before and after encoding, and the
// block's position counted from 0.
struct BlockInfo {
    uint32_t codec, plain, stored, index;
};

// Walks the blocks of a second-format file.
std::vector<BlockInfo> Blocks(const Bytes &file)
{
    std::vector<BlockInfo> blocks;
    // Skips the 64-byte file header. The file must hold at least the header and the end record, as
    // the size minus 64 is unsigned.
    size_t at = 64;
    // Stops where no further block header fits before the end record, or where the block magic is
    // missing.
    while (at + 64 <= file.size() - 64 && Text(file, at, 4) == "LYXC") {
        BlockInfo b{file[at + 5], Le32(file, at + 8), Le32(file, at + 12), Le32(file, at + 16)};
        blocks.push_back(b);
        // The next header follows the stored bytes directly, without padding. For a copied block
        // of 3 bytes it would begin at 64 + 64 + 3 = 131.
        at += 64 + b.stored;
    }
    return blocks;
}

// Writes plain bytes as an enciphered file into memory, in writes of the given piece size.
Bytes WriteToMemory(const Bytes &plain, int32_t codec, size_t piece = 100000)
{
    PFileMemoryBuffer memory;
    EXPECT_EQ(memory.Open(u"", PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS), 0);
    {
        PFileCrypto crypto;
        // The third argument chooses the direction, false for writing and true for reading. The
        // memory file stays with this function and must outlive the crypto object, hence the inner
        // block.
        EXPECT_EQ(crypto.Attach(&memory, false, false, codec), 0);
        // An empty input makes no Write call at all, so what comes out is what Close writes by
        // itself.
        for (size_t off = 0; off < plain.size(); off += piece) {
            uint32_t n = uint32_t(std::min(piece, plain.size() - off)), done = 0;
            EXPECT_EQ(crypto.Write(plain.data() + off, n, done), 0);
            EXPECT_EQ(done, n);
        }
        // Close encodes what is still buffered and adds the end record. The memory holds a whole
        // file only after this.
        EXPECT_EQ(crypto.Close(), 0);
    }
    int64_t size = 0;
    memory.GetDataSize(size);
    const unsigned char *data = memory.GetData();
    return data ? Bytes(data, data + size) : Bytes();
}

// Keeps failures on opening apart from failures while reading. If openRc is not 0, nothing was
// read and the other two fields keep their defaults.
struct ReadOutcome {
    PFileResult openRc = 0;
    PFileResult lastRc = 0; // the failure that ended reading (0 when none came)
    Bytes data;
};

// Reads an enciphered file held in memory until a read fails, in reads of the given size.
ReadOutcome ReadFromMemory(const Bytes &file, size_t piece = 5000)
{
    ReadOutcome out;
    PFileMemoryBuffer memory;
    // An empty input is reported as a read failure here, without being attached.
    if (file.empty()) {
        out.openRc = PFILE_ERR_READ;
        return out;
    }
    EXPECT_EQ(memory.AttachReadOnly(file.data(), file.size()), 0);
    PFileCrypto crypto;
    out.openRc = crypto.Attach(&memory, false, true, PFILE_CRYPTO_DEFAULT_CODEC);
    if (out.openRc != 0)
        return out;
    std::vector<uint8_t> buffer(piece);
    for (;;) {
        uint32_t done = 0;
        // There is no separate code for the end: reading past the last block of a good file gives
        // PFILE_ERR_BAD_BLOCK_HEADER. The loop therefore ends with a failure in every case, and
        // whether all came through is judged by the data.
        PFileResult rc = crypto.Read(buffer.data(), uint32_t(piece), done);
        out.data.insert(out.data.end(), buffer.begin(), buffer.begin() + done);
        if (rc != 0) {
            out.lastRc = rc;
            // A read that meets damage after some good bytes must first succeed with those bytes;
            // the failure comes with the next call and delivers nothing.
            EXPECT_EQ(done, 0u);
            break;
        }
        EXPECT_GT(done, 0u);
    }
    return out;
}

Bytes ReadDisk(const std::string &path)
{
    std::string s = testsupport::ReadFileBytes(path);
    return Bytes(s.begin(), s.end());
}

// Lists a folder without the entries "." and "..". The saving test counts the names to see whether
// a temporary file was left behind. A folder that cannot be opened gives an empty list.
std::vector<std::string> FolderEntries(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *e = readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

TEST(EncipheredFile, EmptyFileIsHeaderAndEndRecord)
{
    Bytes file = WriteToMemory({}, PFILE_CRYPTO_DEFAULT_CODEC);
    // 64 bytes of header and 64 of end record, with no block between them.
    ASSERT_EQ(file.size(), 128u);
    Bytes expected(128, 0);
    std::memcpy(expected.data(), "LYXF", 4);
    expected[4] = 2;
    std::memcpy(expected.data() + 124, "LYXZ", 4);
    EXPECT_EQ(file, expected);

    PFileMemoryBuffer memory;
    ASSERT_EQ(memory.AttachReadOnly(file.data(), file.size()), 0);
    PFileCrypto crypto;
    ASSERT_EQ(crypto.Attach(&memory, false, true, 103), 0);
    // Starts with values that cannot be right, as done does below, so the checks show that the
    // calls really set them.
    int64_t size = -5;
    EXPECT_EQ(crypto.GetSize(size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(crypto.IsEof());
    uint8_t byte;
    uint32_t done = 9;
    EXPECT_EQ(crypto.Read(&byte, 1, done), PFILE_ERR_BAD_BLOCK_HEADER);
    EXPECT_EQ(done, 0u);
    // The second try must give the same failure: the end of the file is a lasting state.
    EXPECT_EQ(crypto.Read(&byte, 1, done), PFILE_ERR_BAD_BLOCK_HEADER);
}

TEST(EncipheredFile, CopyBlocksAreLaidOutExactly)
{
    Bytes plain = {'a', 'b', 'c'};
    Bytes file = WriteToMemory(plain, DATA_CODEC_COPY);
    // File header, block header, 3 stored bytes, end record. With the copy codec the stored bytes
    // are the plain ones, so the whole file can be written down by hand.
    Bytes expected(64 + 64 + 3 + 64, 0);
    std::memcpy(expected.data(), "LYXF", 4);
    expected[4] = 2;
    std::memcpy(expected.data() + 64, "LYXC", 4);
    expected[64 + 5] = 0;
    PutLe32(expected, 64 + 8, 3);
    PutLe32(expected, 64 + 12, 3);
    PutLe32(expected, 64 + 16, 0);
    std::memcpy(expected.data() + 128, "abc", 3);
    // 64 + 64 + 3. Inside the end record the total plain length is at 48, the number of blocks at
    // 56 and the magic at 60.
    size_t end = 131;
    expected[end + 48] = 3;
    expected[end + 56] = 1;
    std::memcpy(expected.data() + end + 60, "LYXZ", 4);
    EXPECT_EQ(file, expected);
}

TEST(EncipheredFile, BlocksSplitAtFullBufferSize)
{
    struct Case {
        size_t length;
        std::vector<uint32_t> blockLengths;
    } cases[] = {
        {1, {1}},
        {32768, {32768}},
        {32769, {32768, 1}},
        {3 * 32768 + 5, {32768, 32768, 32768, 5}},
    };
    for (const auto &c : cases) {
        Bytes plain = Pattern(c.length);
        // The split must depend on the total alone. In pieces of 4093, eight writes give 32744
        // bytes, and the ninth completes the first block with 24 bytes and starts the next with
        // the rest.
        for (size_t piece : {size_t(100000), size_t(4093)}) {
            Bytes file = WriteToMemory(plain, PFILE_CRYPTO_DEFAULT_CODEC, piece);
            std::vector<BlockInfo> blocks = Blocks(file);
            ASSERT_EQ(blocks.size(), c.blockLengths.size()) << c.length;
            for (size_t i = 0; i < blocks.size(); ++i) {
                EXPECT_EQ(blocks[i].plain, c.blockLengths[i]);
                EXPECT_EQ(blocks[i].index, i);
                EXPECT_EQ(blocks[i].codec, 103u);
            }
            // Counted from the end, these are the same end record fields: 48 bytes in is 16 before
            // the end of the file, 56 is 8 before, 60 is 4 before.
            EXPECT_EQ(Le64(file, file.size() - 16), c.length);
            EXPECT_EQ(Le32(file, file.size() - 8), blocks.size());
            EXPECT_EQ(Text(file, file.size() - 4, 4), "LYXZ");
            ReadOutcome r = ReadFromMemory(file, 1000);
            EXPECT_EQ(r.openRc, 0);
            EXPECT_EQ(r.lastRc, PFILE_ERR_BAD_BLOCK_HEADER);
            EXPECT_EQ(r.data, plain) << c.length << " in pieces of " << piece;
        }
    }
}

TEST(EncipheredFile, FlushWritesShortBlock)
{
    PFileMemoryBuffer memory;
    ASSERT_EQ(memory.Open(u"", 3, PFILE_MODE_CREATE_ALWAYS), 0);
    Bytes plain = Pattern(20);
    {
        PFileCrypto crypto;
        ASSERT_EQ(crypto.Attach(&memory, false, false, 6), 0);
        uint32_t done;
        ASSERT_EQ(crypto.Write(plain.data(), 10, done), 0);
        // Forces the 10 buffered bytes out as a block of their own, though a block could hold
        // 32768.
        ASSERT_EQ(crypto.Flush(), 0);
        ASSERT_EQ(crypto.Flush(), 0); // nothing buffered: no empty block
        ASSERT_EQ(crypto.Write(plain.data() + 10, 10, done), 0);
        int64_t size = 0;
        EXPECT_EQ(crypto.GetSize(size), 0);
        // The size counts all 20 plain bytes, including the 10 still waiting in the buffer, not
        // the bytes stored so far.
        EXPECT_EQ(size, 20);
        ASSERT_EQ(crypto.Close(), 0);
    }
    Bytes file(memory.GetData(), memory.GetData() + [&] { int64_t s; memory.GetDataSize(s); return s; }());
    std::vector<BlockInfo> blocks = Blocks(file);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].plain, 10u);
    EXPECT_EQ(blocks[1].plain, 10u);
    EXPECT_EQ(blocks[1].index, 1u);
    EXPECT_EQ(ReadFromMemory(file).data, plain);
}

TEST(EncipheredFile, EachBlockIsDecodedWithItsOwnType)
{
    Bytes plain = Pattern(50000);
    // 50000 bytes give two blocks per codec. ReadFromMemory attaches with the default codec every
    // time, so the data can come back only if the reader follows the number in the block header.
    for (int32_t codec : {0, 3, 5, 6, 8, 10, 100, 101, 102, 104}) {
        Bytes file = WriteToMemory(plain, codec);
        ASSERT_EQ(Blocks(file).at(0).codec, uint32_t(codec));
        EXPECT_EQ(ReadFromMemory(file).data, plain) << "codec " << codec;
    }
}

// Builds a first-format file through the base class on disk.
void WriteFirstFormat(const std::string &path, const Bytes &plain)
{
    // PFileCryptoV1 writes the older layout. The helper returns void for the sake of ASSERT, so a
    // failure here ends the helper and the calling test goes on.
    PFileCryptoV1 v1;
    ASSERT_EQ(v1.Open(WidePath(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS, 6), 0);
    uint32_t done;
    ASSERT_EQ(v1.Write(plain.data(), uint32_t(plain.size()), done), 0);
    ASSERT_EQ(v1.Close(), 0);
}

TEST(EncipheredFile, FirstFormatIsReadTransparently)
{
    testsupport::TempDir dir;
    std::string path = dir.File("old.bin");
    Bytes plain = Pattern(40000);
    WriteFirstFormat(path, plain);

    Bytes file = ReadDisk(path);
    // The least a file with data can have: file header, one block header and end record, 64 bytes
    // each.
    ASSERT_GE(file.size(), 192u);
    EXPECT_EQ(Text(file, 0, 4), "LYXF");
    EXPECT_EQ(file[4], 1);
    EXPECT_EQ(file[5], 0);
    // 40000 bytes split into 32768 and 7232, so the first block header must show 32768 and the end
    // record two blocks.
    EXPECT_EQ(Be32(file, 12), 40000u); // big-endian total in the header
    EXPECT_EQ(Be32(file, 64 + 8), 32768u);
    EXPECT_EQ(Be32(file, file.size() - 8), 2u);
    EXPECT_EQ(Text(file, file.size() - 4, 4), "LYXZ");

    PFileCrypto crypto;
    ASSERT_EQ(crypto.Open(WidePath(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    int64_t size = 0;
    EXPECT_EQ(crypto.GetSize(size), 0);
    EXPECT_EQ(size, 40000);
    EXPECT_FALSE(crypto.IsEof());
    Bytes back(40000);
    uint32_t done = 0;
    // One call has to cross from the first block into the second and still deliver everything.
    EXPECT_EQ(crypto.Read(back.data(), 40000, done), 0);
    EXPECT_EQ(done, 40000u);
    EXPECT_EQ(back, plain);
    EXPECT_TRUE(crypto.IsEof());
    EXPECT_EQ(crypto.Read(back.data(), 1, done), PFILE_ERR_BAD_BLOCK_HEADER);
    EXPECT_EQ(crypto.Close(), 0);

    // The next open starts again in the second format.
    SaveBufferToPath(WidePath(path), plain.data(), 10, 103);
    // The same object that has just read a first-format file is used again. If it remembered the
    // older format it would misread this header, whose numbers are stored in the other byte order.
    ASSERT_EQ(crypto.Open(WidePath(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    EXPECT_EQ(crypto.GetSize(size), 0);
    EXPECT_EQ(size, 10);
}

TEST(EncipheredFile, OpenArgumentsAndUnsupportedOperations)
{
    testsupport::TempDir dir;
    PString path = WidePath(dir.File("f.bin"));
    ASSERT_EQ(SaveBufferToPath(path, "hello", 5, 103), 0);

    PFileCrypto crypto;
    // Each refused call gives its own code and must leave the object closed, as IsOpen confirms
    // below. An enciphered file can be read from its start or written anew, but not opened for
    // changes in place.
    EXPECT_EQ(crypto.Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_ALWAYS), PFILE_ERR_MODE);
    EXPECT_EQ(crypto.Open(path, PFILE_ACCESS_READWRITE, PFILE_MODE_OPEN_EXISTING), PFILE_ERR_MODE);
    EXPECT_EQ(crypto.Open(path, PFILE_ACCESS_APPEND, PFILE_MODE_OPEN_EXISTING), PFILE_ERR_ACCESS);
    EXPECT_EQ(crypto.Open(path, PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW), PFILE_ERR_MUST_NOT_EXIST);
    EXPECT_EQ(crypto.Open(WidePath(dir.File("missing")), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING),
              PFILE_ERR_MUST_EXIST);
    EXPECT_EQ(crypto.Open(WidePath(dir.File("missing")), PFILE_ACCESS_READWRITE,
                          PFILE_MODE_TRUNCATE_EXISTING), PFILE_ERR_MUST_EXIST);
    EXPECT_FALSE(crypto.IsOpen());
    EXPECT_TRUE(crypto.IsEof());
    EXPECT_EQ(crypto.Close(), PFILE_ERR_NOT_OPEN);

    ASSERT_EQ(crypto.Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    EXPECT_EQ(crypto.GetType(), 2);
    // A second Open is refused, and the file already open is not disturbed: "hello" is still read
    // from it further down.
    EXPECT_EQ(crypto.Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), PFILE_ERR_ALREADY_OPEN);
    int64_t position;
    EXPECT_EQ(crypto.Seek(0, PFILE_SEEK_BEGIN), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(crypto.Tell(position), PFILE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(crypto.SetSize(0), PFILE_ERR_NOT_SUPPORTED);
    uint32_t done;
    // Opened for reading, so writing is refused. The mirror case follows at the end, where a file
    // opened for writing refuses to be read.
    EXPECT_EQ(crypto.Write("x", 1, done), PFILE_ERR_ACCESS);
    EXPECT_EQ(crypto.CopyTo(WidePath(dir.File("copy"))), PFILE_ERR_NOT_SUPPORTED);
    PFileMemoryBuffer sink;
    ASSERT_EQ(sink.Open(u"", 3, PFILE_MODE_CREATE_ALWAYS), 0);
    EXPECT_EQ(crypto.CopyTo(sink), PFILE_ERR_NOT_SUPPORTED);
    // Five bytes are read into six zeroed ones, which leaves the terminator that the string
    // comparison needs.
    char text[6] = {};
    EXPECT_EQ(crypto.Read(text, 5, done), 0);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(crypto.Close(), 0);

    ASSERT_EQ(crypto.Open(path, PFILE_ACCESS_READWRITE, PFILE_MODE_TRUNCATE_EXISTING), 0);
    EXPECT_EQ(crypto.Read(text, 1, done), PFILE_ERR_ACCESS);
    EXPECT_TRUE(crypto.IsEof());
    EXPECT_EQ(crypto.Close(), 0);
}

TEST(EncipheredFile, AutoDetectAndWrap)
{
    testsupport::TempDir dir;
    std::string plainPath = dir.File("plain.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(plainPath, "just some text\n"));
    std::string futurePath = dir.File("future.bin");
    // As long as an empty container and with both magics in place, but with format number 3. It is
    // recognised as enciphered and yet not readable.
    std::string future(128, '\0');
    future.replace(0, 5, "LYXF\x03");
    future.replace(124, 4, "LYXZ");
    ASSERT_TRUE(testsupport::WriteFileBytes(futurePath, future));
    std::string cryptPath = dir.File("crypt.bin");
    ASSERT_EQ(SaveBufferToPath(WidePath(cryptPath), "secret", 6, 103), 0);

    // Starts at -1 so that a result of 0 must have been set by the call.
    PFileResult rc = -1;
    std::unique_ptr<PFile> f = OpenFileAutoDetect(WidePath(plainPath), &rc);
    ASSERT_TRUE(f);
    EXPECT_EQ(rc, 0);
    // A file without the magic is handed back as an ordinary file, positioned so that the first
    // read gives its beginning.
    EXPECT_EQ(f->GetType(), PFILE_TYPE_STDIO);
    char text[32] = {};
    uint32_t done;
    EXPECT_EQ(f->Read(text, sizeof(text) - 1, done), 0);
    EXPECT_STREQ(text, "just some text\n");

    f = OpenFileAutoDetect(WidePath(futurePath), &rc);
    EXPECT_FALSE(f);
    // A newer format must not fall back to plain reading, which would pass enciphered bytes off as
    // content.
    EXPECT_EQ(rc, PFILE_ERR_UNKNOWN_FORMAT);

    f = OpenFileAutoDetect(WidePath(cryptPath), &rc);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetType(), PFILE_TYPE_CRYPTO);
    std::memset(text, 0, sizeof(text));
    EXPECT_EQ(f->Read(text, 6, done), 0);
    EXPECT_STREQ(text, "secret");

    f = OpenFileAutoDetect(WidePath(dir.File("missing")), &rc);
    EXPECT_FALSE(f);
    EXPECT_EQ(rc, PFILE_ERR_MUST_EXIST);

    // A plain file comes back itself, at its start.
    auto plainFile = std::make_unique<PFileStdio>();
    ASSERT_EQ(plainFile->Open(WidePath(plainPath), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    // The same pointer comes back, so plainFile stays the one owner and the result must not be
    // deleted separately.
    PFile *wrapped = WrapFileIfEnciphered(plainFile.get(), true, &rc);
    EXPECT_EQ(wrapped, plainFile.get());
    EXPECT_EQ(rc, 0);
    int64_t position = -1;
    EXPECT_EQ(plainFile->Tell(position), 0);
    EXPECT_EQ(position, 0);

    // An enciphered one gets a reader that borrows it.
    auto cryptFile = std::make_unique<PFileStdio>();
    ASSERT_EQ(cryptFile->Open(WidePath(cryptPath), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    std::unique_ptr<PFile> reader(WrapFileIfEnciphered(cryptFile.get(), true, &rc));
    ASSERT_TRUE(reader);
    EXPECT_NE(reader.get(), cryptFile.get());
    std::memset(text, 0, sizeof(text));
    EXPECT_EQ(reader->Read(text, 6, done), 0);
    EXPECT_STREQ(text, "secret");
    // Destroying the reader must not close or delete the file under it, which cryptFile still
    // owns.
    reader.reset();
    EXPECT_TRUE(cryptFile->IsOpen());

    // An unknown format: none, and the file deleted when asked.
    auto futureFile = std::make_unique<PFileStdio>();
    ASSERT_EQ(futureFile->Open(WidePath(futurePath), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    // release is needed here: for an unknown format with true as second argument the function
    // deletes the file itself. With the same argument the two cases above left the file to the
    // caller.
    EXPECT_EQ(WrapFileIfEnciphered(futureFile.release(), true, &rc), nullptr);
    EXPECT_EQ(rc, PFILE_ERR_UNKNOWN_FORMAT);
}

TEST(EncipheredFile, CutShortFileStillGivesItsWholeBlocks)
{
    Bytes plain = Pattern(3 * 32768);
    Bytes file = WriteToMemory(plain, 6);
    std::vector<BlockInfo> blocks = Blocks(file);
    ASSERT_EQ(blocks.size(), 3u);
    // Offset just behind the second block: the file header, two block headers and their stored
    // bytes.
    size_t twoBlocks = 64 + 2 * 64 + blocks[0].stored + blocks[1].stored;
    struct Case {
        size_t length;
        size_t wholeBlocks;
    } cases[] = {
        {file.size() - 64, 3},     // end record missing
        {file.size() - 65, 2},     // and the last block cut
        {twoBlocks + 64 + 10, 2},  // a block header and a few stored bytes
        {twoBlocks + 30, 2},       // half a block header
        {twoBlocks, 2},
    };
    for (const auto &c : cases) {
        Bytes cut(file.begin(), file.begin() + long(c.length));
        PFileMemoryBuffer memory;
        ASSERT_EQ(memory.AttachReadOnly(cut.data(), cut.size()), 0);
        PFileCrypto crypto;
        ASSERT_EQ(crypto.Attach(&memory, false, true, 103), 0) << c.length;
        int64_t size = 0;
        // The total stands in the end record alone. Without it the size is reported as -1 together
        // with a failure, but Attach still succeeds, so the content can be rescued.
        EXPECT_EQ(crypto.GetSize(size), PFILE_ERR_NO_END_RECORD);
        EXPECT_EQ(size, -1);
        // Without a total, IsEof answers true right away even though blocks can be read. Reading a
        // file cut short has to go by the result of Read.
        EXPECT_TRUE(crypto.IsEof());
        ReadOutcome r = ReadFromMemory(cut, 32768);
        // Only whole blocks are delivered. In the second case one missing stored byte costs the
        // complete third block, so 65536 bytes come back.
        EXPECT_EQ(r.data, Bytes(plain.begin(), plain.begin() + long(c.wholeBlocks * 32768))) << c.length;
        // Either code may end the reading, depending on whether the cut leaves no usable block
        // header or a header without all of its bytes.
        EXPECT_TRUE(r.lastRc == PFILE_ERR_BAD_BLOCK_HEADER || r.lastRc == PFILE_ERR_BLOCK_DECODE)
            << c.length << " gave " << r.lastRc;
    }
}

// Text that compresses as a layout does: repeated elements with changing numbers.
Bytes LayoutLikeText(size_t n)
{
    std::string text;
    for (int i = 0; text.size() < n; ++i)
        text += "        <line_" + std::to_string(i % 8) + ">\n            <width>" +
                std::to_string(i * 37 % 1000) + ".000000</width>\n        </line_" +
                std::to_string(i % 8) + ">\n";
    // The loop adds whole elements and overshoots, so the text is cut to exactly n bytes.
    text.resize(n);
    return Bytes(text.begin(), text.end());
}

// The file as the writer lays it out when it encodes one block at a time: header, each block of
// at most 32768 bytes behind its own header, end record.
Bytes OneBlockAtATime(const Bytes &plain, int32_t codec)
{
    Bytes file(64, 0);
    std::memcpy(file.data(), "LYXF", 4);
    file[4] = 2;
    uint32_t index = 0;
    for (size_t at = 0; at < plain.size(); at += 32768, ++index) {
        // The last block takes what is left. For 40 * 32768 + 123 bytes there are 41 blocks, and
        // the last one holds 123.
        const uint32_t n = uint32_t(std::min<size_t>(32768, plain.size() - at));
        uint8_t *encoded = nullptr;
        uint32_t length = 0;
        // Uses the codec directly and not PFileCrypto, which makes the result an independent
        // reference. It depends on the codec keys in force at the time of the call.
        EXPECT_EQ(DataCodecEncode(plain.data() + at, n, &encoded, &length, codec), DATA_CODEC_OK);
        Bytes header(64, 0);
        std::memcpy(header.data(), "LYXC", 4);
        header[5] = uint8_t(codec);
        PutLe32(header, 8, n);
        PutLe32(header, 12, length);
        PutLe32(header, 16, index);
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), encoded, encoded + length);
        // The encoder allocates the output, so it has to be given back through DataCodecFree once
        // it has been copied into the file.
        DataCodecFree(encoded);
    }
    Bytes end(64, 0);
    for (int i = 0; i < 8; ++i)
        end[48 + i] = uint8_t(uint64_t(plain.size()) >> (8 * i));
    // After the loop index equals the number of blocks, which is what the end record stores.
    PutLe32(end, 56, index);
    std::memcpy(end.data() + 60, "LYXZ", 4);
    file.insert(file.end(), end.begin(), end.end());
    return file;
}

TEST(EncipheredFile, LargeWritesAndReadsGiveTheBytesOfOneBlockAtATime)
{
    // Large writes encode many blocks at once and large reads decode many ahead; neither may
    // change a byte of the file or of what is read back, whatever the write pieces.
    struct Case {
        const char *what;
        Bytes plain;
        int32_t codec;
    } cases[] = {
        {"layout text, 40 blocks and a bit", LayoutLikeText(40 * 32768 + 123), 103},
        {"layout text, exactly 33 blocks", LayoutLikeText(33 * 32768), 103},
        {"random bytes, zlib", Pattern(9 * 32768 + 1), DATA_CODEC_ZLIB},
        {"random bytes, hex", Pattern(5 * 32768 + 7), DATA_CODEC_HEX},
    };
    for (const auto &c : cases) {
        const Bytes expected = OneBlockAtATime(c.plain, c.codec);
        // The largest piece passes the whole text in one write. 3 * 32768 + 1 ends one byte
        // further into a block each time, so writes start with a partly filled buffer, and 999
        // stays far below a block.
        for (size_t piece : {size_t(1) << 30, size_t(1) << 20, size_t(3 * 32768 + 1), size_t(999)})
            EXPECT_EQ(WriteToMemory(c.plain, c.codec, piece), expected) << c.what << ", " << piece;
        for (size_t piece : {size_t(64) << 20, size_t(65536), size_t(1000)}) {
            // Reads from the reference file rather than from one written by PFileCrypto, so a
            // fault shared by writer and reader could not hide.
            const ReadOutcome r = ReadFromMemory(expected, piece);
            EXPECT_EQ(r.lastRc, PFILE_ERR_BAD_BLOCK_HEADER) << c.what;
            EXPECT_TRUE(r.data == c.plain) << c.what << ", read in pieces of " << piece;
        }
    }
}

TEST(EncipheredFile, BlocksCodedSideBySideUseTheCallersKeys)
{
    // A copy of the default keys with two bytes changed, which is enough to make the output
    // differ.
    CodecKeys other = GetDefaultCodecKeys();
    other.m_ideaKey[3] ^= 0x5A;
    other.m_scrambleSeed[7] ^= 0xA5;
    const Bytes plain = LayoutLikeText(20 * 32768 + 5);
    Bytes withOther;
    {
        // The keys are in force inside this block only. The writer must use them for all 21
        // blocks, including those it encodes together, or the file would differ from the reference
        // made on the same keys.
        CodecKeysScope scope(other);
        withOther = WriteToMemory(plain, 103, size_t(1) << 30);
        EXPECT_EQ(withOther, OneBlockAtATime(plain, 103));
        EXPECT_TRUE(ReadFromMemory(withOther, 1 << 20).data == plain);
    }
    EXPECT_NE(withOther, OneBlockAtATime(plain, 103)) << "the program's keys give other bytes";
    const ReadOutcome r = ReadFromMemory(withOther, 1 << 20);
    // Outside the scope the default keys are back. The first block then fails to decode and no
    // bytes are delivered, rather than wrong ones.
    EXPECT_EQ(r.lastRc, PFILE_ERR_BLOCK_DECODE);
    EXPECT_TRUE(r.data.empty());
}

TEST(EncipheredFile, ReadingAheadStopsAtTheFirstDamagedBlock)
{
    const Bytes plain = LayoutLikeText(30 * 32768);
    const Bytes good = WriteToMemory(plain, 103, size_t(1) << 30);
    const std::vector<BlockInfo> blocks = Blocks(good);
    ASSERT_EQ(blocks.size(), 30u);
    for (size_t damaged : {size_t(0), size_t(5), size_t(16), size_t(17), size_t(29)}) {
        // Steps over the file header and the blocks before the damaged one to find its header.
        size_t at = 64;
        for (size_t i = 0; i < damaged; ++i)
            at += 64 + blocks[i].stored;
        // Two kinds of damage to the same block: one byte in the stored data, or the first byte of
        // the block's magic. They must end with different codes.
        for (const auto &change : {std::make_pair(at + 64 + 10, "stored bytes"),
                                   std::make_pair(at, "block magic")}) {
            Bytes bad = good;
            bad[change.first] ^= 0x40;
            for (size_t piece : {size_t(64) << 20, size_t(5000)}) {
                const ReadOutcome r = ReadFromMemory(bad, piece);
                // Wrapped in std::string so that the texts are compared and not the addresses of
                // the literals.
                EXPECT_EQ(r.lastRc, std::string(change.second) == "block magic"
                                        ? PFILE_ERR_BAD_BLOCK_HEADER
                                        : PFILE_ERR_BLOCK_DECODE)
                    << damaged << " " << change.second;
                // All blocks before the damaged one must arrive, for instance 5 * 32768 = 163840
                // bytes when block 5 is hit. What was decoded ahead behind the damage must not
                // appear.
                EXPECT_TRUE(r.data == Bytes(plain.begin(), plain.begin() + long(damaged * 32768)))
                    << "block " << damaged << ", " << change.second << ", pieces of " << piece;
            }
        }
    }
}

TEST(EncipheredFile, DamagedFilesGiveFailureCodes)
{
    Bytes plain = Pattern(40000);
    Bytes good = WriteToMemory(plain, 103);
    // block0 is the offset of the first block header. block1 adds that header and its stored
    // bytes, whose length varies with the codec and is therefore looked up.
    size_t block0 = 64, block1 = 64 + 64 + Blocks(good)[0].stored;
    // Each row replaces four bytes of a good file of two blocks, 32768 and 7232 bytes. Damage in
    // the first block delivers nothing, damage in the second still gives 32768. The codec number
    // is the second byte of its group, so 0x0400 at block0 + 4 sets codec 4.
    struct Case {
        const char *what;
        size_t at;       // where four bytes are replaced
        uint32_t value;  // little-endian
        PFileResult openRc;
        PFileResult readRc;
        size_t delivered; // plain bytes read before the failure
    } cases[] = {
        {"file magic", 0, 0x46585959, PFILE_ERR_NOT_ENCIPHERED, 0, 0},
        {"format 3", 4, 3, PFILE_ERR_UNKNOWN_FORMAT, 0, 0},
        {"format 1 with a second-format body", 4, 1, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"block magic", block0, 0x43585958, 0, PFILE_ERR_BAD_BLOCK_HEADER, 0},
        {"second block magic", block1, 0, 0, PFILE_ERR_BAD_BLOCK_HEADER, 32768},
        {"plain length zero", block0 + 8, 0, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"plain length too large", block0 + 8, 32769, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"plain length huge", block0 + 8, 0xFFFFFFFF, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"plain length short of the data", block0 + 8, 32767, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"stored length huge", block0 + 12, 0xFFFFFFF0, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"stored length past the end", block1 + 12, 70000, 0, PFILE_ERR_BLOCK_DECODE, 32768},
        {"stored length short", block0 + 12, 100, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"unknown codec type", block0 + 4, 0x0400, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"other codec type", block0 + 4, 0x0600, 0, PFILE_ERR_BLOCK_DECODE, 0},
        {"stored bytes", block0 + 64 + 40, 0x12345678, 0, PFILE_ERR_BLOCK_DECODE, 0},
    };
    for (const auto &c : cases) {
        Bytes bad = good;
        // Always writes four bytes. A value such as 3 at offset 4 therefore also sets the three
        // bytes behind it to zero.
        PutLe32(bad, c.at, c.value);
        ReadOutcome r = ReadFromMemory(bad, 100000);
        EXPECT_EQ(r.openRc, c.openRc) << c.what;
        // Nothing was read after a failed open, so the other two columns do not apply.
        if (r.openRc != 0)
            continue;
        EXPECT_EQ(r.lastRc, c.readRc) << c.what;
        EXPECT_EQ(r.data.size(), c.delivered) << c.what;
    }
}

TEST(EncipheredFile, EveryBitFlipIsCaughtOrHarmless)
{
    Bytes plain = Pattern(3000);
    Bytes good;
    {
        // Three small blocks, so that every record of the layout appears.
        PFileMemoryBuffer memory;
        ASSERT_EQ(memory.Open(u"", 3, PFILE_MODE_CREATE_ALWAYS), 0);
        PFileCrypto crypto;
        ASSERT_EQ(crypto.Attach(&memory, false, false, 103), 0);
        for (size_t off = 0; off < plain.size(); off += 1000) {
            uint32_t done;
            ASSERT_EQ(crypto.Write(plain.data() + off, 1000, done), 0);
            // Flushing after each 1000 bytes gives three short blocks instead of one.
            ASSERT_EQ(crypto.Flush(), 0);
        }
        ASSERT_EQ(crypto.Close(), 0);
        int64_t size;
        memory.GetDataSize(size);
        good.assign(memory.GetData(), memory.GetData() + size);
    }
    // The undamaged file must read back first, or the results of the flips would mean nothing.
    ASSERT_EQ(ReadFromMemory(good).data, plain);
    for (size_t bit = 0; bit < good.size() * 8; ++bit) {
        Bytes bad = good;
        // Numbers the bits through the whole file: bit 13 is bit 5 of byte 1.
        bad[bit / 8] ^= uint8_t(1u << (bit % 8));
        ReadOutcome r = ReadFromMemory(bad, 700);
        if (r.openRc != 0) {
            // Any code from 50 to 55 will do, since it depends on the field that was hit. What
            // matters is that the failure is one of the container's own codes.
            EXPECT_TRUE(r.openRc >= 50 && r.openRc <= 55) << "bit " << bit << " open " << r.openRc;
            continue;
        }
        // Whatever is delivered is true data: damage never passes as content.
        ASSERT_LE(r.data.size(), plain.size()) << "bit " << bit;
        EXPECT_TRUE(std::equal(r.data.begin(), r.data.end(), plain.begin())) << "bit " << bit;
        // Holds for harmless flips as well, because reading a good file to its end also finishes
        // with a code from this range.
        EXPECT_TRUE(r.lastRc >= 50 && r.lastRc <= 55) << "bit " << bit << " read " << r.lastRc;
    }
}

TEST(EncipheredFile, ClosedFileAndFailuresOnClosedObject)
{
    PFileCrypto crypto;
    // Starts at 3 to show that a refused read still sets the count to 0.
    uint32_t done = 3;
    uint8_t byte = 0;
    int64_t size;
    EXPECT_EQ(crypto.Read(&byte, 1, done), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(crypto.Write(&byte, 1, done), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(crypto.GetSize(size), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(crypto.Flush(), PFILE_ERR_NOT_OPEN);
    EXPECT_EQ(crypto.Attach(nullptr, false, true, 103), PFILE_ERR_NULL_ARGUMENT);

    // A borrowed file that is not enciphered comes back at its start.
    PFileMemoryBuffer memory;
    const char text[] = "plain text that is long enough to hold a header and an end record, "
                        "which needs at least one hundred and twenty-eight bytes in all..";
    // With its terminator the text has 132 bytes, more than the 128 of an empty container, so a
    // file of sufficient length is refused for its content.
    ASSERT_EQ(memory.AttachReadOnly(text, sizeof(text)), 0);
    EXPECT_EQ(crypto.Attach(&memory, false, true, 103), PFILE_ERR_NOT_ENCIPHERED);
    EXPECT_FALSE(crypto.IsOpen());
    int64_t position = -1;
    // Looking for the magic has moved the position. It must be put back so that the caller can go
    // on to read the file as plain.
    EXPECT_EQ(memory.Tell(position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(memory.IsOpen());
}

TEST(EncipheredFile, SavingReplacesTheFileOnlyWhenComplete)
{
    testsupport::TempDir dir;
    std::string path = dir.File("doc.xml");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old content"));
    // Sets permissions that can be recognised later: the replaced file must keep them and not get
    // the defaults of a newly created one.
    chmod(path.c_str(), 0640);

    {
        PFileCrypto crypto;
        ASSERT_EQ(crypto.Open(WidePath(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS, 6), 0);
        uint32_t done;
        ASSERT_EQ(crypto.Write("new content", 11, done), 0);
        // The new content goes elsewhere until Close succeeds, so a program that stops halfway
        // leaves the old document whole.
        EXPECT_EQ(testsupport::ReadFileBytes(path), "old content"); // untouched while writing
        ASSERT_EQ(crypto.Close(), 0);
    }
    // One entry means that the finished file has taken the old one's place and nothing else
    // remains in the folder.
    EXPECT_EQ(FolderEntries(dir.Path()).size(), 1u);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    PFileCrypto reader;
    ASSERT_EQ(reader.Open(WidePath(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    char text[12] = {};
    uint32_t done;
    EXPECT_EQ(reader.Read(text, 11, done), 0);
    EXPECT_STREQ(text, "new content");
    reader.Close();

    // A save whose blocks cannot be encoded fails at Close, stays open for a retry, and leaves
    // the old file and no temporary file behind.
    Bytes before = ReadDisk(path);
    {
        PFileCrypto crypto;
        // Codec 4 cannot encode. Open does not notice this, as nothing is encoded yet.
        ASSERT_EQ(crypto.Open(WidePath(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS, 4), 0);
        ASSERT_EQ(crypto.Write("doomed", 6, done), 0);
        // Six bytes fit in the buffer, so Write succeeds and the failure shows only when Close
        // encodes them.
        EXPECT_EQ(crypto.Close(), PFILE_ERR_BLOCK_ENCODE);
        EXPECT_TRUE(crypto.IsOpen());
    }
    EXPECT_EQ(ReadDisk(path), before);
    // Checked after the object is gone: destroying it while still open has to remove the
    // unfinished file.
    EXPECT_EQ(FolderEntries(dir.Path()).size(), 1u);

    EXPECT_EQ(SaveBufferToPath(WidePath(path), "doomed", 6, 4), PFILE_ERR_BLOCK_ENCODE);
    Bytes big = Pattern(40000);
    // 40000 bytes are more than one block, so encoding is needed before the end is reached. The
    // failure then comes back as PFILE_ERR_OPEN and not as the code from Close.
    EXPECT_EQ(SaveBufferToPath(WidePath(path), big.data(), big.size(), 4), PFILE_ERR_OPEN);
    EXPECT_EQ(ReadDisk(path), before);
    EXPECT_EQ(FolderEntries(dir.Path()).size(), 1u);
}

TEST(EncipheredFile, SaveBufferToPathPlainAndEnciphered)
{
    testsupport::TempDir dir;
    Bytes plain = Pattern(10000);
    for (int32_t codec : {0, 6, 103}) {
        std::string path = dir.File("saved" + std::to_string(codec));
        std::vector<double> fractions;
        // Captures nothing, so it converts to a plain function pointer. The vector to fill travels
        // through the user argument.
        auto progress = [](double f, void *user) { static_cast<std::vector<double> *>(user)->push_back(f); };
        ASSERT_EQ(SaveBufferToPath(WidePath(path), plain.data(), plain.size(), codec, progress, &fractions), 0);
        // Progress is reported before each piece, starting at 0.0, and once more with 1.0 when all
        // is written.
        ASSERT_EQ(fractions.size(), 4u); // three pieces, then the end
        EXPECT_EQ(fractions.front(), 0.0);
        EXPECT_EQ(fractions.back(), 1.0);
        Bytes file = ReadDisk(path);
        // For this function codec 0 means an ordinary file without any container. Attached to
        // PFileCrypto directly, the same number gives a container with copied blocks.
        if (codec == 0) {
            EXPECT_EQ(file, plain);
            continue;
        }
        EXPECT_EQ(Text(file, 0, 4), "LYXF");
        EXPECT_EQ(Blocks(file).at(0).codec, uint32_t(codec));
        EXPECT_EQ(ReadFromMemory(file).data, plain);
    }
    // The folder "none" does not exist. The plain and the enciphered way must report this with the
    // same code.
    EXPECT_EQ(SaveBufferToPath(WidePath(dir.File("none/inside")), "x", 1, 0), PFILE_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(SaveBufferToPath(WidePath(dir.File("none/inside")), "x", 1, 103), PFILE_ERR_OUT_OF_MEMORY);
    // Null is accepted as the buffer when the length is 0, and the result is the 128-byte
    // container without blocks.
    ASSERT_EQ(SaveBufferToPath(WidePath(dir.File("empty")), nullptr, 0, 103), 0);
    EXPECT_EQ(ReadDisk(dir.File("empty")).size(), 128u);
}

} // namespace
