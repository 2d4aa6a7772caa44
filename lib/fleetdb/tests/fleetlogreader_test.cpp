// A stored log read as a file while its bytes are still being fetched from the row: the same
// bytes as the whole-row fetch, read in odd pieces, sought back and read again; the row's
// checks (recorded size, missing or NULL row); other database work between the pieces; and a
// Close of the database while the fetch runs.
#include "fleetfixtures.h"

#include <algorithm>

#include "base/files/pfilememorybuffer.h"
#include "fleetdb/fleetdblogdatareader.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace fleettest;

namespace {

class FleetLogReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_db.Open(W(Path()), 1 | 2), kFleetDbSuccess); }
    std::string Path() const { return m_dir.File("fleet.vdb"); }
    uint32_t Store(const std::string &bytes)
    {
        uint32_t key = 0;
        EXPECT_EQ(m_db.AddLogFile(key, 0, u"log", 1234, u"", bytes.size(), bytes.data()), kFleetDbSuccess);
        return key;
    }
    // Every byte of the file, read in pieces of the given sizes taken in turn.
    static std::string ReadAll(PFile &file, const std::vector<uint32_t> &pieces)
    {
        std::string bytes;
        std::vector<char> buffer(*std::max_element(pieces.begin(), pieces.end()));
        for (size_t turn = 0;; ++turn) {
            uint32_t done = 0;
            const uint32_t want = pieces[turn % pieces.size()];
            if (file.Read(buffer.data(), want, done) != PFILE_SUCCESS || done == 0)
                return bytes;
            bytes.append(buffer.data(), done);
        }
    }
    testsupport::TempDir m_dir;
    FleetDatabase m_db;
};

// Several pieces of the fetch, and not a whole number of them.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>((k * 7919) >> 5 ^ k >> 17);
    return bytes;
}

} // namespace

TEST_F(FleetLogReaderTest, TheFileHoldsTheRowsBytesInAnyPiecesAndAfterSeeks)
{
    const std::string bytes = Pattern(3 * FleetDbLogDataReader::kPieceBytes + 12345);
    Store("an earlier log");
    const uint32_t key = Store(bytes);
    const struct {
        const char *what;
        std::vector<uint32_t> pieces;
    } cases[] = {
        {"one read larger than the whole", {8u << 20}},
        {"odd small pieces", {1, 4095, 70000, 3}},
        {"exactly the fetch's pieces", {FleetDbLogDataReader::kPieceBytes}},
    };
    for (const auto &c : cases) {
        std::unique_ptr<PFile> file;
        ASSERT_EQ(m_db.OpenLogFileData(key, file), kFleetDbSuccess) << c.what;
        ASSERT_NE(file, nullptr);
        int64_t size = -1;
        int64_t position = -1;
        EXPECT_EQ(file->GetSize(size), PFILE_SUCCESS);
        EXPECT_EQ(size, int64_t(bytes.size()));
        EXPECT_EQ(file->Tell(position), PFILE_SUCCESS);
        EXPECT_EQ(position, 0);
        EXPECT_TRUE(ReadAll(*file, c.pieces) == bytes) << c.what;
        EXPECT_TRUE(file->IsEof());
        // Back into the middle, and from the end: the same bytes again.
        ASSERT_EQ(file->Seek(int64_t(bytes.size()) / 2 + 1, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
        EXPECT_TRUE(ReadAll(*file, c.pieces) == bytes.substr(bytes.size() / 2 + 1)) << c.what;
        ASSERT_EQ(file->Seek(-10, PFILE_SEEK_END), PFILE_SUCCESS);
        EXPECT_EQ(ReadAll(*file, c.pieces), bytes.substr(bytes.size() - 10)) << c.what;
        EXPECT_NE(file->Seek(1, PFILE_SEEK_END), PFILE_SUCCESS);
        EXPECT_NE(file->Seek(-1, PFILE_SEEK_BEGIN), PFILE_SUCCESS);
        uint32_t done = 9;
        EXPECT_NE(file->Write("x", 1, done), PFILE_SUCCESS) << "read-only";
        EXPECT_EQ(done, 0u);
    }

    // The whole-row fetch gives the same bytes.
    std::unique_ptr<PFileMemoryBuffer> whole;
    ASSERT_EQ(m_db.GetLogFileData(key, whole), kFleetDbSuccess);
    EXPECT_TRUE(std::string(reinterpret_cast<const char *>(whole->GetData()), bytes.size()) == bytes);
}

TEST_F(FleetLogReaderTest, TheRowsChecksHoldAsForTheWholeRowFetch)
{
    std::unique_ptr<PFile> file;
    // Stored empty: an empty file.
    const uint32_t empty = Store(std::string());
    ASSERT_EQ(m_db.OpenLogFileData(empty, file), kFleetDbSuccess);
    EXPECT_EQ(ReadAll(*file, {16}), "");
    EXPECT_TRUE(file->IsEof());
    file.reset();
    // No such log.
    EXPECT_EQ(m_db.OpenLogFileData(77, file), kFleetDbReadFailed);
    EXPECT_EQ(file, nullptr);

    const uint32_t stored = Store("twelve bytes");
    {
        LogCapture log;
        PSqlDatabase raw;
        OpenRaw(raw, Path(), false);
        raw.ExecuteUpdateUtf8("UPDATE LOG_FILE_INFO SET LOGFILE_DATA_SIZE = 4294967308 WHERE LOGFILE_KEY = 1;");
    }
    EXPECT_EQ(m_db.OpenLogFileData(stored, file), kFleetDbReadFailed) << "size not the recorded one";
    EXPECT_EQ(file, nullptr);
    {
        PSqlDatabase raw;
        OpenRaw(raw, Path(), false);
        raw.ExecuteUpdateUtf8("UPDATE LOG_FILE_DATA SET LOGFILE_DATA = NULL WHERE LOGFILE_KEY = 1;");
        raw.ExecuteUpdateUtf8("UPDATE LOG_FILE_INFO SET LOGFILE_DATA_SIZE = 12 WHERE LOGFILE_KEY = 1;");
    }
    LogCapture log;
    EXPECT_EQ(m_db.OpenLogFileData(stored, file), kFleetDbReadFailed) << "a NULL row";
    EXPECT_EQ(file, nullptr);
    m_db.Close();
    EXPECT_EQ(m_db.OpenLogFileData(empty, file), kFleetDbNotOpen);
}

TEST_F(FleetLogReaderTest, TheDatabaseServesOthersDuringTheFetchAndACloseEndsIt)
{
    const std::string bytes = Pattern(16 * FleetDbLogDataReader::kPieceBytes);
    const uint32_t key = Store(bytes);
    {
        std::unique_ptr<PFile> file;
        ASSERT_EQ(m_db.OpenLogFileData(key, file), kFleetDbSuccess);
        // Other work on the database between the fetch's pieces, then the bytes all the same.
        for (int i = 0; i < 5; ++i) {
            uint32_t vehicle = 0;
            EXPECT_EQ(m_db.AddVehicle(vehicle, u"1", 1, u"2004", u"Make", u"Model", u""), kFleetDbSuccess);
        }
        EXPECT_TRUE(ReadAll(*file, {65536}) == bytes);
    }
    {
        // Left before its end: the reader goes without reading the rest.
        std::unique_ptr<PFile> file;
        ASSERT_EQ(m_db.OpenLogFileData(key, file), kFleetDbSuccess);
        char first[4] = {};
        uint32_t done = 0;
        ASSERT_EQ(file->Read(first, 4, done), PFILE_SUCCESS);
        EXPECT_EQ(std::string(first, 4), bytes.substr(0, 4));
    }
    std::unique_ptr<PFile> file;
    ASSERT_EQ(m_db.OpenLogFileData(key, file), kFleetDbSuccess);
    m_db.Close();
    // What came before the close reads; what did not come fails, never reads other bytes.
    const std::string read = ReadAll(*file, {65536});
    EXPECT_LE(read.size(), bytes.size());
    EXPECT_TRUE(read == bytes.substr(0, read.size()));
    uint32_t done = 0;
    char byte = 0;
    if (read.size() < bytes.size()) {
        EXPECT_EQ(file->Read(&byte, 1, done), PFILE_ERR_READ);
    }
    file.reset();
    // The database opens again as before.
    ASSERT_EQ(m_db.Open(W(Path()), 1 | 2), kFleetDbSuccess);
    ASSERT_EQ(m_db.OpenLogFileData(key, file), kFleetDbSuccess);
    EXPECT_TRUE(ReadAll(*file, {1u << 20}) == bytes);
}
