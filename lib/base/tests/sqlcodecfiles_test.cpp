// Enciphered databases written by an earlier build, one per cipher: the page codec must read
// every page of them and write new pages that the next open reads, whatever cipher code is
// underneath. The files are never changed; each case works on a copy.
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

struct StoredFile {
    int type;
    const char *name;
    int reserved;
};

// Written with "pragma page_size = 1024", a table of 40 rows with an index, row 20's blob
// spilling onto overflow pages.
const StoredFile kStoredFiles[] = {
    {10, "pagecodec_rc4.db", 4},
    {11, "pagecodec_aes128.db", 12},
    {12, "pagecodec_aes256.db", 12},
};
const char16_t kPassPhrase[] = u"fixture pass phrase";
constexpr int kRows = 40;

PString W(const std::string &utf8)
{
    return Utf8ToWideString(utf8.c_str());
}

std::string U(const PString &text)
{
    return WideToUtf8String(text.c_str()).c_str();
}

std::string Vin(int row)
{
    char text[32];
    std::snprintf(text, sizeof(text), "1FTPW14V86FA%05d", row * 7);
    return text;
}

std::string Note(int row)
{
    return "owner " + std::to_string(row) + " of the fleet";
}

// The blob of a row: its note and a bar repeated, cut to 10 bytes a row (3000 for row 20).
std::string Blob(int row)
{
    const size_t length = row == 20 ? 3000 : size_t(10 * row);
    std::string out;
    while (out.size() < length)
        out += Note(row) + "|";
    return out.substr(0, length);
}

std::string IntegrityCheck(PSqlDatabase &db)
{
    PSqlResultSet rows = db.ExecuteQueryUtf8("pragma integrity_check");
    return rows.NextRow() ? U(rows.GetFieldText(0)) : std::string();
}

void ExpectStoredRows(PSqlDatabase &db)
{
    EXPECT_EQ(IntegrityCheck(db), "ok");
    PSqlResultSet rows = db.ExecuteQueryUtf8("select id, vin, note, data from vehicles order by id");
    int row = 0;
    while (rows.NextRow()) {
        ++row;
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_EQ(rows.GetInt(0), row);
        EXPECT_EQ(U(rows.GetFieldText(1)), Vin(row));
        EXPECT_EQ(U(rows.GetFieldText(2)), row == 20 ? "changed" : Note(row));
        int length = 0;
        const void *data = rows.GetBlob(3, length);
        ASSERT_TRUE(data);
        EXPECT_EQ(std::string(static_cast<const char *>(data), size_t(length)), Blob(row));
    }
    EXPECT_GE(row, kRows);
}

} // namespace

TEST(SqlCodecFilesTest, DatabasesWrittenEarlierReadAndTakeNewPages)
{
    for (const StoredFile &f : kStoredFiles) {
        SCOPED_TRACE(f.name);
        const std::string bytes = testsupport::ReadFileBytes(std::string(BASE_TEST_DATA_DIR) + "/" + f.name);
        ASSERT_GE(bytes.size(), 4u * 1024);
        ASSERT_EQ(bytes.size() % 1024, 0u);
        EXPECT_EQ(bytes.substr(16, 2), std::string("\x04\x00", 2)); // page size in the clear
        EXPECT_EQ(static_cast<uint8_t>(bytes[20]), f.reserved);
        EXPECT_NE(bytes.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
        EXPECT_EQ(bytes.find("owner 1"), std::string::npos);

        testsupport::TempDir dir;
        const std::string path = dir.File(f.name);
        ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
        {
            PSqlDatabase db;
            db.Open(W(path), SQLITE_OPEN_READONLY, f.type, kPassPhrase);
            EXPECT_EQ(db.ExecuteScalarUtf8("select count(*) from vehicles"), kRows);
            EXPECT_EQ(db.ExecuteScalarUtf8("select count(*) from vehicles where vin >= '1FTPW14V86FA00140'"),
                      21);
            PSqlResultSet rows = db.ExecuteQueryUtf8("select note from vehicles where id = 20");
            ASSERT_TRUE(rows.NextRow());
            EXPECT_EQ(U(rows.GetFieldText(0)), Note(20));
        }
        {
            PSqlDatabase db;
            EXPECT_THROW(db.Open(W(path), SQLITE_OPEN_READONLY, f.type, u"another pass phrase"),
                         PSqlException);
        }
        {
            // Rewrites the overflow chain and an index page, and adds pages at the end.
            PSqlDatabase db;
            db.Open(W(path), SQLITE_OPEN_READWRITE, f.type, kPassPhrase);
            db.BeginTransaction(0);
            db.ExecuteUpdateUtf8("update vehicles set note = 'changed' where id = 20");
            for (int row = kRows + 1; row <= kRows + 30; ++row) {
                SqlPrintfText sql;
                sql.Format("insert into vehicles (id, vin, note, data) values (%d, '%q', '%q', cast('%q' as blob))",
                           row, Vin(row).c_str(), Note(row).c_str(), Blob(row).c_str());
                db.ExecuteUpdateUtf8(sql);
            }
            db.CommitTransaction();
        }
        const std::string rewritten = testsupport::ReadFileBytes(path);
        EXPECT_GT(rewritten.size(), bytes.size());
        EXPECT_EQ(static_cast<uint8_t>(rewritten[20]), f.reserved);
        EXPECT_EQ(rewritten.find("owner 5"), std::string::npos);
        PSqlDatabase db;
        db.Open(W(path), SQLITE_OPEN_READONLY, f.type, kPassPhrase);
        EXPECT_EQ(db.ExecuteScalarUtf8("select count(*) from vehicles"), kRows + 30);
        ExpectStoredRows(db);
    }
}
