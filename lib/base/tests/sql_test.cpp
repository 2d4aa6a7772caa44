// The SQL layer on real database files in a temporary folder, plain and page-enciphered.
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

PString W(const std::string &utf8)
{
    return Utf8ToWideString(utf8.c_str());
}

// The converted string is a temporary that lives until the end of the statement, long enough for
// its bytes to be copied into the result.
std::string U(const PString &text)
{
    return WideToUtf8String(text.c_str()).c_str();
}

// Creates the file when it is missing. The reopening tests use SQLITE_OPEN_READONLY instead, which
// never creates one.
const int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
// Fill puts this text into each row so that a search through raw file bytes shows whether the
// pages are enciphered. The searches look for the end of the text, so they have to change along
// with it.
const char kSecret[] = "Vehicle 1FTPW14V86FA12345 owned by Jane Roadrunner";

// Runs f and gives the text of the PSqlException it throws ("" when it throws none).
template <typename F>
std::string ThrownText(F f, int *code = nullptr)
{
    // Only PSqlException is caught; any other exception reaches the test framework and fails the
    // test. The code is written only when something was thrown, so callers set their variable to 0
    // first.
    try {
        f();
    } catch (const PSqlException &e) {
        if (code)
            *code = e.GetCode();
        return U(e.GetMessage());
    }
    return "";
}

// Row numbers in the text start at 0 while ids start at 1, so id 201 holds "#200". The blob column
// is left NULL.
void Fill(PSqlDatabase &db, int rows)
{
    db.ExecuteUpdateUtf8("create table vehicles (id integer primary key, note text, blob blob)");
    // One transaction around the loop; otherwise SQLite would commit to disk after each insert.
    db.BeginTransaction(0);
    for (int k = 0; k < rows; ++k) {
        SqlPrintfText sql;
        // %q doubles single quotes, so the value cannot end the SQL literal that surrounds it.
        sql.Format("insert into vehicles (note) values ('%q #%d')", kSecret, k);
        db.ExecuteUpdateUtf8(sql);
    }
    db.CommitTransaction();
}

int CountRows(PSqlDatabase &db)
{
    return db.ExecuteScalarUtf8("select count(*) from vehicles");
}

// The framework builds a new fixture for each test, and with it a new folder, so two tests can
// both use a name such as plain.db.
class SqlFileTest : public ::testing::Test {
protected:
    std::string Path(const char *name) const { return m_dir.File(name); }
    testsupport::TempDir m_dir;
};

} // namespace

TEST(SqlExceptionTest, NamesTheCodeInItsText)
{
    // 1000 is the code for errors the layer finds by itself, outside SQLite's own range. A number
    // without a known name keeps its value in the brackets, as 27 and -1 show.
    struct Case {
        int code;
        const char *text;
    } cases[] = {
        {0, "SQLITE_OK[0]: m"},          {1, "SQLITE_ERROR[1]: m"},
        {14, "SQLITE_CANTOPEN[14]: m"},  {26, "SQLITE_NOTADB[26]: m"},
        {27, "UNKNOWN_ERROR[27]: m"},    {100, "SQLITE_ROW[100]: m"},
        {101, "SQLITE_DONE[101]: m"},    {1000, "PSQL_ERROR[1000]: m"},
        {-1, "UNKNOWN_ERROR[-1]: m"},
    };
    for (const Case &c : cases) {
        PSqlException e(c.code, "m");
        EXPECT_EQ(U(e.GetMessage()), c.text);
        EXPECT_EQ(e.GetCode(), c.code);
    }
    // The message can be narrow or wide, and the name and number are put in front in both cases.
    PSqlException copy = PSqlException(1, u"no such table: x");
    EXPECT_EQ(U(copy.GetMessage()), "SQLITE_ERROR[1]: no such table: x");
}

TEST(SqlPrintfTextTest, QuotesValuesAndIdentifiers)
{
    SqlPrintfText text;
    // %q doubles single quotes for values and %w doubles double quotes for identifiers. Neither
    // adds the outer quotes, so the format has to supply them.
    EXPECT_STREQ(text.Format("'%q'", "O'Brien's"), "'O''Brien''s'");
    EXPECT_STREQ(text.Format("\"%w\"", "a\"b"), "\"a\"\"b\"");
    // SQLite returns a null pointer for the text of a NULL column; here a null pointer becomes an
    // empty string.
    EXPECT_EQ(U(Utf8ToString(nullptr)), "");
    EXPECT_EQ(U(Utf8ToString("Gr\xc3\xbc\xc3\x9f")), "Gr\xc3\xbc\xc3\x9f");
}

TEST(SqlKeyTest, MakesPrefixedUpperCaseDigestText)
{
    // SHA-1 of "abc" is a9993e36 4706816a ba3e2571 7850c26c 9cd0d89d.
    const std::string digest = "A9993E364706816ABA3E25717850C26C9CD0D89D";
    // The type selects only the prefix; the digest depends on the pass phrase alone.
    EXPECT_EQ(std::string(PSqlDatabase::MakeKey(10, u"abc").c_str()), "rc4:" + digest);
    EXPECT_EQ(std::string(PSqlDatabase::MakeKey(11, u"abc").c_str()), "aes128:" + digest);
    EXPECT_EQ(std::string(PSqlDatabase::MakeKey(12, u"abc").c_str()), "aes256:" + digest);
    // Type 0 or an empty pass phrase gives an empty key text, which stands for no encipherment.
    EXPECT_EQ(PSqlDatabase::MakeKey(0, u"abc").GetLength(), 0);
    EXPECT_EQ(PSqlDatabase::MakeKey(11, u"").GetLength(), 0);
    // Open accepts type 1 and tries more than one cipher for it. It names no single cipher, so no
    // key text can be made from it and it is refused here like an unknown type.
    EXPECT_EQ(ThrownText([] { PSqlDatabase::MakeKey(1, u"abc"); }),
              "PSQL_ERROR[1000]: Invalid encryption type (1)");
    EXPECT_EQ(ThrownText([] { PSqlDatabase::MakeKey(7, u"abc"); }),
              "PSQL_ERROR[1000]: Invalid encryption type (7)");
}

TEST_F(SqlFileTest, ClosedConnectionRefusesWorkQuietlyWhereAsked)
{
    PSqlDatabase db;
    // Running SQL without a database throws, while the schema questions below answer with false,
    // an empty list or read-only, so they can be asked at any time.
    EXPECT_EQ(ThrownText([&] { db.ExecuteUpdateUtf8("select 1"); }),
              "PSQL_ERROR[1000]: No Database opened");
    EXPECT_EQ(ThrownText([&] { db.ExecuteQuery(u"select 1"); }),
              "PSQL_ERROR[1000]: No Database opened");
    EXPECT_FALSE(db.TableExists(u"vehicles"));
    EXPECT_EQ(db.GetTableNames().GetCount(), 0u);
    EXPECT_FALSE(db.CanReadSchema());
    EXPECT_TRUE(db.IsTableReadOnly(u"vehicles"));
    db.Close(); // harmless when closed

    // A default-built result set is already at its end, yet stepping it throws instead of
    // returning false.
    PSqlResultSet none;
    EXPECT_TRUE(none.IsEof());
    EXPECT_EQ(ThrownText([&] { none.NextRow(); }), "PSQL_ERROR[1000]: Statement not accessible");
    PSqlStatement empty;
    EXPECT_EQ(ThrownText([&] { empty.ExecuteUpdate(); }), "PSQL_ERROR[1000]: Statement not accessible");
}

TEST_F(SqlFileTest, StoresAndReadsBackWithEveryCipher)
{
    // The reserved value is the number of bytes at the end of each page that SQLite leaves unused,
    // kept in its file header. The ciphers need different amounts, so it also shows which kind of
    // page layout was written.
    struct Case {
        int type;
        int reopenType;   // what a later open asks for
        int reserved;     // byte 20 of the file
        bool enciphered;
    } cases[] = {
        {0, 0, 0, false},
        {10, 1, 4, true},  // type 1 falls back to RC4 after AES-128 fails
        {11, 1, 12, true},
        {12, 12, 12, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        const std::string path = Path(("cipher" + std::to_string(c.type) + ".db").c_str());
        {
            // The scope closes the connection, so the raw read and the reopening below see a
            // finished file.
            PSqlDatabase db;
            db.Open(W(path), kCreate, c.type, u"fleet pass phrase");
            Fill(db, 300);
        }
        const std::string bytes = testsupport::ReadFileBytes(path);
        ASSERT_GT(bytes.size(), 4096u * 3);
        EXPECT_EQ(bytes.find("Jane Roadrunner") == std::string::npos, c.enciphered);
        // A plain database starts with a 16-byte mark whose last byte is NUL. The length is given
        // explicitly because the string would otherwise stop before that byte.
        EXPECT_EQ(bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0, c.enciphered);
        EXPECT_EQ(static_cast<uint8_t>(bytes[20]), c.reserved);
        // The page size is stored high byte first: 0x10 0x00 is 4096.
        EXPECT_EQ(bytes.substr(16, 2), std::string("\x10\x00", 2)); // page size in the clear

        PSqlDatabase db;
        db.Open(W(path), SQLITE_OPEN_READONLY, c.reopenType, u"fleet pass phrase");
        EXPECT_EQ(CountRows(db), 300);
        PSqlResultSet rows = db.ExecuteQueryUtf8("select id, note from vehicles where id = 201");
        ASSERT_TRUE(rows.NextRow());
        // "NOTE" finds the column named note, because field names match without regard to case.
        EXPECT_EQ(U(rows.GetStringByName(u"NOTE")), std::string(kSecret) + " #200");
        EXPECT_FALSE(rows.NextRow());
        EXPECT_TRUE(rows.IsEof());
        EXPECT_TRUE(db.TableExists(u"vehicles"));
        // Comes from the read-only open; on a writable connection the same question gives false
        // for an existing table.
        EXPECT_TRUE(db.IsTableReadOnly(u"vehicles"));
    }
}

TEST_F(SqlFileTest, WrongKeysAndForeignFilesGiveTheKeyError)
{
    const std::string plain = Path("plain.db"), aes = Path("aes.db"), rc4 = Path("rc4.db");
    const std::string text = Path("notes.txt"), empty = Path("empty.db");
    {
        PSqlDatabase db;
        db.Open(W(plain), kCreate, 0, u"");
        Fill(db, 5);
        // Opening the same object again moves it to the next file, so each Fill goes to the
        // database opened last.
        db.Open(W(aes), kCreate, 11, u"right");
        Fill(db, 5);
        db.Open(W(rc4), kCreate, 10, u"right");
        Fill(db, 5);
    }
    // Long enough to hold whole pages, so the file is refused for its content and not for being
    // short.
    ASSERT_TRUE(testsupport::WriteFileBytes(text, std::string(8192, 'x') + "not a database"));
    ASSERT_TRUE(testsupport::WriteFileBytes(empty, ""));

    // Compared letter by letter, so this text and the library's message can only change together.
    const std::string keyError =
        "SQLITE_NOTADB[26]: The specificed encryption key is invalid or the file is not a database.";
    // Covers a wrong pass phrase, the right phrase with another cipher, an enciphered file opened
    // as plain, a plain file opened with a key, and text files. The result is the same for each,
    // because a wrong key yields unreadable pages that look no different from a foreign file.
    struct Case {
        std::string path;
        int type;
        const char *pass;
    } failures[] = {
        {aes, 1, "wrong"}, {aes, 11, "wrong"}, {aes, 12, "right"}, {aes, 10, "right"},
        {rc4, 1, "wrong"}, {rc4, 11, "right"}, {plain, 1, "right"}, {aes, 0, ""},
        {text, 1, "right"}, {text, 0, ""},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.path + " type " + std::to_string(c.type) + " " + c.pass);
        PSqlDatabase db;
        int code = 0;
        EXPECT_EQ(ThrownText([&] { db.Open(W(c.path), SQLITE_OPEN_READONLY, c.type, W(c.pass)); },
                             &code),
                  keyError);
        EXPECT_EQ(code, 26);
        // A failed Open must leave the object closed, so later calls report a missing database
        // instead of working on a half-open one.
        EXPECT_EQ(ThrownText([&] { db.ExecuteUpdateUtf8("select 1"); }),
                  "PSQL_ERROR[1000]: No Database opened");
    }
    // An empty file is an empty database, whatever the key.
    PSqlDatabase db;
    db.Open(W(empty), SQLITE_OPEN_READONLY, 1, u"right");
    EXPECT_EQ(db.GetTableNames().GetCount(), 0u);
}

TEST_F(SqlFileTest, OpenChecksTypeAndPath)
{
    PSqlDatabase db;
    // The type is checked only together with a pass phrase: 5 is refused here and accepted below,
    // where the phrase is empty.
    EXPECT_EQ(ThrownText([&] { db.Open(W(Path("t.db")), kCreate, 5, u"pass"); }),
              "PSQL_ERROR[1000]: Invalid encryption type (5)");
    db.Open(W(Path("t.db")), kCreate, 5, u""); // no pass phrase: no encipherment
    db.ExecuteUpdateUtf8("create table t (x)");
    EXPECT_EQ(testsupport::ReadFileBytes(Path("t.db")).compare(0, 15, "SQLite format 3"), 0);

    int code = 0;
    // SQLite creates files but no folders, so the create flag does not help here. Only the code is
    // fixed; the wording is left open.
    EXPECT_NE(ThrownText([&] { db.Open(W(Path("missing/x.db")), kCreate, 11, u"p"); }, &code), "");
    EXPECT_EQ(code, SQLITE_CANTOPEN);
    // Must be reported as a file that cannot be opened, not as a wrong key, although a key was
    // given.
    EXPECT_NE(ThrownText([&] { db.Open(u"pfileandroidasset://pobdii.001", SQLITE_OPEN_READONLY, 1, u"p"); },
                         &code),
              "");
    EXPECT_EQ(code, SQLITE_CANTOPEN);
    EXPECT_EQ(ThrownText([&] { db.ExecuteUpdateUtf8("select 1"); }), "PSQL_ERROR[1000]: No Database opened");
}

TEST_F(SqlFileTest, TornOrDamagedPagesThrowInsteadOfCrashing)
{
    // Scribbling keeps the size and changes every third byte from 8192 up to 12288. Tearing cuts
    // off 1000 bytes, which leaves 3096 of the last 4096-byte page.
    struct Case {
        const char *name;
        int type;
        bool truncate; // cut the file inside its last page, else scribble over page 3
    } cases[] = {
        {"aes-scribble", 11, false}, {"rc4-scribble", 10, false}, {"plain-scribble", 0, false},
        {"aes-torn", 11, true},      {"rc4-torn", 10, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        {
            PSqlDatabase db;
            db.Open(W(path), kCreate, c.type, u"pass");
            Fill(db, 400);
        }
        std::string bytes = testsupport::ReadFileBytes(path);
        // More than five pages, so page 3 exists and is not the last one.
        ASSERT_GT(bytes.size(), 4096u * 5);
        if (c.truncate)
            bytes.resize(bytes.size() - 1000);
        else
            for (size_t k = 2 * 4096; k < 3 * 4096; k += 3)
                bytes[k] = static_cast<char>(bytes[k] ^ 0x5C);
        ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));

        PSqlDatabase db;
        // Type 1 lets Open find the cipher by itself; the plain file has to be opened with type 0.
        db.Open(W(path), SQLITE_OPEN_READONLY, c.type == 0 ? 0 : 1, u"pass");
        // Where the damage comes to light depends on the page that was hit, so one exception from
        // either statement is enough. Both read the notes of all rows, which keeps a damaged table
        // page from being passed over.
        EXPECT_NE(ThrownText([&] {
                      PSqlResultSet rows = db.ExecuteQueryUtf8("select note from vehicles order by note");
                      while (rows.NextRow())
                          rows.GetFieldText(0);
                      db.ExecuteScalarUtf8("select sum(length(note)) from vehicles");
                  }),
                  "");
    }
}

TEST_F(SqlFileTest, RollbackRestoresPagesFromTheEncipheredJournal)
{
    const std::string path = Path("journal.db");
    PSqlDatabase db;
    db.Open(W(path), kCreate, 12, u"pass");
    Fill(db, 500);
    db.ExecuteUpdateUtf8("pragma cache_size = 5"); // force changed pages out before commit
    // Taken after the commit, to prove further down that the open transaction really changed the
    // file.
    const std::string before = testsupport::ReadFileBytes(path);

    // Kind 2 takes the write lock at the start.
    db.BeginTransaction(2);
    db.ExecuteUpdateUtf8("update vehicles set note = 'overwritten by a crash'");
    db.ExecuteUpdateUtf8("delete from vehicles where id > 250");
    // Copy database and journal as a crash would leave them.
    const std::string journal = testsupport::ReadFileBytes(path + "-journal");
    // The journal exists only while the transaction is open, so it was read before the rollback.
    // It holds the former contents of changed pages and must therefore be enciphered like the
    // database itself.
    ASSERT_GT(journal.size(), 4096u * 4);
    EXPECT_EQ(journal.find("Jane Roadrunner"), std::string::npos);
    const std::string during = testsupport::ReadFileBytes(path);
    ASSERT_NE(during, before); // changed pages did reach the database file
    // SQLite finds a journal by adding "-journal" to the database name, so the two copies must be
    // named to match.
    ASSERT_TRUE(testsupport::WriteFileBytes(Path("crashed.db"), during));
    ASSERT_TRUE(testsupport::WriteFileBytes(Path("crashed.db-journal"), journal));
    // Changed pages have already reached the file, so the rollback has to decipher the journal and
    // put the old pages back, not just drop the cache.
    db.RollbackTransaction();

    EXPECT_EQ(CountRows(db), 500);
    // The row count alone would not notice notes that kept the overwritten text, so the original
    // ones are counted as well.
    EXPECT_EQ(db.ExecuteScalarUtf8("select count(*) from vehicles where note like 'Vehicle%'"), 500);
    db.Close();

    // Opening the crashed copy plays its hot journal back.
    PSqlDatabase crashed;
    // Has to be writable, because playing the journal back changes the file.
    crashed.Open(W(Path("crashed.db")), kCreate, 12, u"pass");
    EXPECT_EQ(CountRows(crashed), 500);
    EXPECT_EQ(crashed.ExecuteScalarUtf8("select count(*) from vehicles where note like 'Vehicle%'"), 500);
    // SQLite's own check of the file's structure; a single row "ok" means that it found nothing
    // wrong.
    PSqlResultSet check = crashed.ExecuteQueryUtf8("pragma integrity_check");
    ASSERT_TRUE(check.NextRow());
    EXPECT_EQ(U(check.GetFieldText(0)), "ok");
}

TEST_F(SqlFileTest, TransactionKindsTakeTheirLocks)
{
    const std::string path = Path("locks.db");
    PSqlDatabase setup;
    setup.Open(W(path), kCreate, 11, u"pass");
    Fill(setup, 3);
    setup.Close();

    // Kinds 0 and 1 do not hold the write lock right after the begin, kinds 2 and 3 do.
    struct Case {
        int kind;
        bool holdsWriteLock;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        PSqlDatabase first, second;
        first.Open(W(path), kCreate, 1, u"pass");
        second.Open(W(path), kCreate, 1, u"pass");
        // With no waiting time a taken lock is reported at once.
        second.SetBusyTimeout(0);
        first.BeginTransaction(c.kind);
        int code = 0;
        // Kind 2 asks for the write lock straight away, so it fails exactly when the first
        // connection already holds it.
        std::string text = ThrownText([&] { second.BeginTransaction(2); }, &code);
        EXPECT_EQ(!text.empty(), c.holdsWriteLock) << text;
        // If the second connection did get the lock, it has to give it back, or the insert by the
        // first would find the database busy.
        if (c.holdsWriteLock)
            EXPECT_EQ(code, SQLITE_BUSY);
        else
            second.RollbackTransaction();
        first.ExecuteUpdateUtf8("insert into vehicles (note) values ('x')");
        first.CommitTransaction();
    }
    PSqlDatabase db;
    db.Open(W(path), SQLITE_OPEN_READONLY, 1, u"pass");
    // Three rows from Fill and one from each of the four rounds make 7.
    EXPECT_EQ(CountRows(db), 7);
}

TEST_F(SqlFileTest, AFileHeldExclusivelyIsBusyForEveryKeyNotAWrongKey)
{
    const std::string path = Path("held.db");
    PSqlDatabase setup;
    setup.Open(W(path), kCreate, 11, u"pass");
    Fill(setup, 1);
    setup.Close();
    PSqlDatabase holder;
    holder.Open(W(path), kCreate, 1, u"pass");
    // An exclusive transaction keeps other connections even from reading, so they cannot find out
    // whether their key fits.
    holder.ExecuteUpdateUtf8("begin exclusive transaction");

    // Type 1 tries several ciphers and 11 just one. In both cases the busy state has to come
    // through; taken for a key that does not fit, it would tell the user that a correct pass
    // phrase is wrong.
    for (const int type : {1, 11}) {
        SCOPED_TRACE(type);
        PSqlDatabase db;
        // Set before Open, because Open itself already reads the file and can run into the lock.
        db.SetBusyTimeout(20);
        int code = 0;
        const std::string text = ThrownText([&] { db.Open(W(path), kCreate, type, u"pass"); }, &code);
        EXPECT_EQ(code, SQLITE_BUSY) << text;
        EXPECT_EQ(text.find("encryption key"), std::string::npos) << text;
        EXPECT_FALSE(db.CanReadSchema()) << "closed after the failure";
    }
    // Also ends a transaction that was begun through plain SQL.
    holder.RollbackTransaction();
    // Free again, a wrong key still reads as one.
    PSqlDatabase db;
    int code = 0;
    ThrownText([&] { db.Open(W(path), kCreate, 1, u"other"); }, &code);
    EXPECT_EQ(code, SQLITE_NOTADB);
}

TEST_F(SqlFileTest, ResultSetAccessorsAndTheirErrors)
{
    PSqlDatabase db;
    db.Open(W(Path("fields.db")), kCreate, 11, u"pass");
    db.ExecuteUpdateUtf8("create table t (Name text, Value integer, Big integer, Data blob)");
    // The result is the number of rows changed. 5000000000 does not fit into 32 bits, which the
    // 64-bit accessor relies on below.
    EXPECT_EQ(db.ExecuteUpdateUtf8("insert into t values ('a', 7, 5000000000, x'00ff10'),"
                                   " ('b', null, null, null)"),
              2);
    PSqlStatement insert = db.CompileStatementUtf8("insert into t (Name, Data) values ('c', ?)");
    // The zero in the middle shows that the given length counts and not a terminator.
    const unsigned char bytes[] = {1, 2, 3, 0, 4};
    insert.BindBlob(1, bytes, sizeof(bytes));
    EXPECT_EQ(insert.ExecuteUpdate(), 1);
    EXPECT_EQ(insert.ExecuteUpdate(), 1); // reset after each run: runs again with the same blob
    PSqlStatement moved;
    // The compiled statement moves along, and the source then behaves like one that was never
    // compiled.
    moved = std::move(insert);
    EXPECT_EQ(ThrownText([&] { insert.ExecuteUpdate(); }), "PSQL_ERROR[1000]: Statement not accessible");
    // The statement has a single parameter, so index 5 is out of range.
    EXPECT_EQ(ThrownText([&] { moved.BindBlob(5, bytes, 1); }), "SQLITE_RANGE[25]: Error binding blob param");
    moved.Finalize();

    PSqlResultSet rows;
    rows = db.ExecuteQueryUtf8("select Name, Value, Big, Data from t order by Name");
    EXPECT_EQ(rows.GetFieldCount(), 4);
    EXPECT_EQ(rows.FindFieldIndex(u"vAlUe"), 1);
    EXPECT_EQ(ThrownText([&] { rows.FindFieldIndex(u""); }), "PSQL_ERROR[1000]: Invalid field name ()");
    EXPECT_EQ(ThrownText([&] { rows.FindFieldIndex(u"nope"); }), "PSQL_ERROR[1000]: Invalid field name (nope)");
    // The message prints the index as unsigned, so -1 appears as 4294967295, which is 2^32 - 1.
    EXPECT_EQ(ThrownText([&] { rows.GetFieldText(-1); }),
              "PSQL_ERROR[1000]: Invalid field index (4294967295)");
    // Four columns have the indexes 0 to 3, so 4 is the first one refused.
    EXPECT_EQ(ThrownText([&] { rows.GetInt(4); }), "PSQL_ERROR[1000]: Invalid field index (4)");

    // Column names and counts are available before this point, but values belong to a row, so
    // NextRow has to come first.
    ASSERT_TRUE(rows.NextRow());
    EXPECT_EQ(rows.GetIntByName(u"value", -1), 7);
    EXPECT_EQ(rows.GetInt64ByName(u"BIG", -1), 5000000000LL);
    EXPECT_EQ(rows.GetFieldType(0), SQLITE_TEXT);
    int length = 0;
    const auto *blob = static_cast<const unsigned char *>(rows.GetBlobByName(u"data", length));
    ASSERT_EQ(length, 3);
    EXPECT_EQ(blob[1], 0xFF);

    ASSERT_TRUE(rows.NextRow());
    EXPECT_EQ(rows.GetFieldType(1), SQLITE_NULL);
    // A NULL field gives the caller's default instead of 0, so the two can be told apart.
    EXPECT_EQ(rows.GetInt(1, -1), -1);
    EXPECT_EQ(rows.GetInt64(2, -2), -2);
    // GetFieldText takes no default and turns NULL into empty text; GetStringByName2 below returns
    // the one it is given.
    EXPECT_EQ(U(rows.GetFieldText(1)), "");
    EXPECT_EQ(U(rows.GetStringByName2(u"value", u"none")), "none");
    EXPECT_EQ(U(rows.GetString(0, u"none")), "b");
    // A NULL blob is a null pointer, so the pointer must be checked before the bytes are read.
    EXPECT_EQ(rows.GetBlob(3, length), nullptr);

    ASSERT_TRUE(rows.NextRow());
    blob = static_cast<const unsigned char *>(rows.GetBlob(3, length));
    ASSERT_EQ(length, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(blob), 5), std::string("\1\2\3\0\4", 5));
    // The insert ran twice, so there are two rows 'c' and four rows in all.
    ASSERT_TRUE(rows.NextRow());
    EXPECT_FALSE(rows.NextRow());
    EXPECT_TRUE(rows.IsEof());
    rows.Finalize();
    EXPECT_EQ(ThrownText([&] { rows.GetFieldCount(); }), "PSQL_ERROR[1000]: Statement not accessible");

    // Without a row there is no value to return, and 0 would look like a real result, so the call
    // throws.
    EXPECT_EQ(ThrownText([&] { db.ExecuteScalarUtf8("select 1 from t where 0"); }),
              "PSQL_ERROR[1000]: Invalid scalar query");
    // SQLite turns text into a number by its leading digits, so '42abc' reads as 42.
    EXPECT_EQ(db.ExecuteScalar(u"select '42abc'"), 42);
    EXPECT_EQ(ThrownText([&] { db.ExecuteQueryUtf8("select * from missing"); }),
              "SQLITE_ERROR[1]: no such table: missing");
    EXPECT_EQ(ThrownText([&] { db.ExecuteUpdateUtf8("insert into missing values (1)"); }),
              "SQLITE_ERROR[1]: no such table: missing");
}

TEST_F(SqlFileTest, SchemaQueriesQuoteNamesAndSortTables)
{
    PSqlDatabase db;
    db.Open(W(Path("schema.db")), kCreate, 10, u"pass");
    // One call runs all three statements. The last name holds a quote, which the later queries
    // have to cope with.
    db.ExecuteUpdateUtf8("create table zeta (x); create table alpha (x); create table \"it's\" (x)");
    PArrayString names = db.GetTableNames();
    ASSERT_EQ(names.GetCount(), 3u);
    // Sorted by name, although zeta was created first.
    EXPECT_EQ(U(*names.GetAt(0)), "alpha");
    EXPECT_EQ(U(*names.GetAt(1)), "it's");
    EXPECT_EQ(U(*names.GetAt(2)), "zeta");
    EXPECT_TRUE(db.TableExists(u"it's"));
    // Pasted into the SQL unquoted, this name would make the condition true for any row and report
    // a table that does not exist.
    EXPECT_FALSE(db.TableExists(u"x' or '1'='1"));
    EXPECT_FALSE(db.IsTableReadOnly(u"zeta"));
    EXPECT_FALSE(db.IsTableReadOnly(u"it's"));
    // A table that is not there cannot be written to, so it counts as read-only.
    EXPECT_TRUE(db.IsTableReadOnly(u"missing"));
    // Unless its double quote is doubled, this name would end the identifier and run the drop. The
    // check on alpha below shows that it did not.
    EXPECT_TRUE(db.IsTableReadOnly(u"zeta\" SET rowid=0; drop table alpha; --"));
    EXPECT_TRUE(db.TableExists(u"alpha"));
}

TEST_F(SqlFileTest, EncipheredDatabasesStayOutOfTheWriteAheadLog)
{
    const std::string path = Path("wal.db");
    PSqlDatabase db;
    db.Open(W(path), kCreate, 11, u"pass");
    const std::string refused = "SQLITE_ERROR[1]: an enciphered database cannot use a write-ahead log";
    // The refusal is an exception but does not harm the connection, which goes on to store rows
    // below.
    EXPECT_EQ(ThrownText([&] { db.ExecuteQueryUtf8("pragma journal_mode=wal"); }), refused);
    db.ExecuteUpdateUtf8("pragma locking_mode=exclusive"); // WAL would need no shared memory now
    EXPECT_EQ(ThrownText([&] { db.ExecuteQueryUtf8("pragma journal_mode=WAL"); }), refused);
    Fill(db, 50);
    EXPECT_EQ(CountRows(db), 50);
    db.Close();
    // The side files are searched as well, since copies of pages can end up there.
    for (const std::string &file : {path, path + "-wal", path + "-journal"})
        EXPECT_EQ(testsupport::ReadFileBytes(file).find("Jane Roadrunner"), std::string::npos) << file;
}

TEST_F(SqlFileTest, VacuumRewritesEveryPageEnciphered)
{
    const std::string path = Path("vacuum.db");
    {
        PSqlDatabase db;
        db.Open(W(path), kCreate, 10, u"pass");
        Fill(db, 600);
        // Removes 300 of the 600 rows. The freed pages stay in the file, so it shrinks only with
        // the vacuum that follows.
        db.ExecuteUpdateUtf8("delete from vehicles where id % 2 = 0");
        const size_t before = testsupport::ReadFileBytes(path).size();
        db.ExecuteUpdateUtf8("vacuum");
        EXPECT_LT(testsupport::ReadFileBytes(path).size(), before);
    }
    const std::string bytes = testsupport::ReadFileBytes(path);
    EXPECT_EQ(bytes.find("Jane Roadrunner"), std::string::npos);
    // 4 is the reserve that type 10 uses. It must survive the rebuild, because the codec needs
    // that room in each page.
    EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 4);
    PSqlDatabase db;
    db.Open(W(path), SQLITE_OPEN_READONLY, 1, u"pass");
    EXPECT_EQ(CountRows(db), 300);
}

TEST_F(SqlFileTest, BoundValuesNeverBecomeSql)
{
    PSqlDatabase db;
    db.Open(W(Path("bound.db")), kCreate, 11, u"pass");
    db.ExecuteUpdateUtf8("create table t (k integer, name text, big integer, data blob)");
    // Quotes, a complete statement, parameter marks, non-ASCII letters, an empty text, and 1048576
    // letters followed by a quote.
    const std::string hostile[] = {
        "'", "''", "'; DROP TABLE t; --", "?1 ?2", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac", "",
        std::string(1 << 20, 'x') + "'",
    };
    PSqlStatement insert = db.CompileStatementUtf8("insert into t (k, name, big) values (?1, ?2, ?3)");
    for (int k = 0; k < int(sizeof(hostile) / sizeof(hostile[0])); ++k) {
        insert.BindInt(1, k);
        insert.BindText(2, W(hostile[k]));
        // Values from the lower end of the 64-bit range show that nothing is cut to 32 bits on the
        // way in or out.
        insert.BindInt64(3, INT64_MIN + k);
        EXPECT_EQ(insert.ExecuteUpdate(), 1);
    }
    PSqlStatement select = db.CompileStatementUtf8("select name, big from t where k = ?");
    for (int k = 0; k < int(sizeof(hostile) / sizeof(hostile[0])); ++k) {
        SCOPED_TRACE(k);
        select.BindInt(1, k);
        // The result set lives inside the loop body, so it is gone before the statement is bound
        // again. SQLite refuses new bindings while a statement is in the middle of a run.
        PSqlResultSet rows = select.ExecuteQuery();
        ASSERT_TRUE(rows.NextRow());
        // The default "null" would show up if the empty text had been stored as NULL.
        EXPECT_EQ(U(rows.GetStringByName2(u"name", u"null")), hostile[k]);
        EXPECT_EQ(rows.GetInt64ByName(u"big"), INT64_MIN + k);
        EXPECT_FALSE(rows.NextRow());
    }
    EXPECT_TRUE(db.TableExists(u"t"));

    // A text bound to a name compares as a value: nothing matches a quote trick.
    PSqlStatement byName = db.CompileStatementUtf8("select count(*) from t where name = ?");
    byName.BindText(1, u"x' or '1'='1");
    PSqlResultSet count = byName.ExecuteQuery();
    ASSERT_TRUE(count.NextRow());
    EXPECT_EQ(count.GetInt(0), 0);

    // A null binding, and a query that finds nothing starts at its end.
    select.BindNull(1);
    // In SQL a comparison with NULL is never true, so this binding matches no row, whatever the
    // table holds.
    PSqlResultSet none = select.ExecuteQuery();
    EXPECT_TRUE(none.IsEof());
    EXPECT_FALSE(none.NextRow());
}

TEST_F(SqlFileTest, BlobsBindWithSixtyFourBitLengths)
{
    PSqlDatabase db;
    db.Open(W(Path("blob64.db")), kCreate, 11, u"pass");
    db.ExecuteUpdateUtf8("create table t (k integer, data blob)");
    PSqlStatement insert = db.CompileStatementUtf8("insert into t values (?, ?)");
    const unsigned char bytes[] = {9, 0, 8};
    insert.BindInt(1, 1);
    insert.BindBlob64(2, bytes, sizeof(bytes));
    insert.ExecuteUpdate();
    insert.BindInt(1, 2);
    insert.BindBlob64(2, nullptr, 0); // an empty blob, not NULL
    insert.ExecuteUpdate();
    // SQLite by itself binds a null pointer as NULL, so the empty blob needs separate treatment.
    // The typeof test tells the two apart.
    EXPECT_EQ(db.ExecuteScalarUtf8("select count(*) from t where typeof(data) = 'blob'"), 2);
    EXPECT_EQ(db.ExecuteScalarUtf8("select length(data) from t where k = 1"), 3);

    // Over the value limit the binding refuses before reading: the buffer is far shorter than
    // the length claimed, so a copy would read past it.
    int code = 0;
    // Cut to 32 bits, the length 2^32 + 3 would become 3, exactly the size of the buffer, and
    // would pass. The error therefore also proves that the full 64-bit length is examined.
    EXPECT_EQ(ThrownText([&] { insert.BindBlob64(2, bytes, (uint64_t(1) << 32) + 3); }, &code),
              "SQLITE_TOOBIG[18]: Error binding blob param");
    EXPECT_EQ(code, SQLITE_TOOBIG);
    PSqlStatement none;
    EXPECT_EQ(ThrownText([&] { none.BindText(1, u"x"); }), "PSQL_ERROR[1000]: Statement not accessible");
    EXPECT_EQ(ThrownText([&] { none.ExecuteQuery(); }), "PSQL_ERROR[1000]: Statement not accessible");
    // The statement has two parameters. The message names the kind of value that was being bound.
    EXPECT_EQ(ThrownText([&] { insert.BindInt(9, 1); }), "SQLITE_RANGE[25]: Error binding int param");
}

TEST_F(SqlFileTest, BoundQueryFailuresThrowAndTheStatementRunsAgain)
{
    PSqlDatabase db;
    db.Open(W(Path("boundfail.db")), kCreate, 0, u"");
    PSqlStatement query = db.CompileStatementUtf8("select abs(?)");
    query.BindInt64(1, INT64_MIN); // abs overflows: the step fails
    int code = 0;
    // ExecuteQuery takes the first step itself, so the failure appears here and not at the first
    // NextRow.
    EXPECT_EQ(ThrownText([&] { query.ExecuteQuery(); }, &code), "SQLITE_ERROR[1]: integer overflow");
    EXPECT_EQ(code, SQLITE_ERROR);
    // This binding works only if the failed run was reset, since SQLite accepts no binding on a
    // statement that has been stepped and not reset.
    query.BindInt64(1, -5);
    PSqlResultSet rows = query.ExecuteQuery();
    ASSERT_TRUE(rows.NextRow());
    EXPECT_EQ(rows.GetInt64(0), 5);
}

TEST_F(SqlFileTest, KeyPragmaConfirmsTheOpeningKeyAndRefusesAnyOther)
{
    const std::string path = Path("keyed.db");
    PSqlDatabase db;
    db.Open(W(path), kCreate, 11, u"pass");
    const PStringA key = PSqlDatabase::MakeKey(11, u"pass");
    const std::string same = std::string("pragma key='") + key.c_str() + "'";
    EXPECT_EQ(ThrownText([&] { db.ExecuteUpdateUtf8(same.c_str()); }), "");

    const struct {
        const char *sql;
        const char *refusal;
    } cases[] = {
        {"pragma key='other'", "SQLITE_ERROR[1]: the database was opened with another key"},
        {"pragma main.key='aes256:0123456789'", "SQLITE_ERROR[1]: the database was opened with another key"},
        {"pragma key=''", "SQLITE_ERROR[1]: the database was opened with another key"},
        {"pragma rekey='other'", "SQLITE_ERROR[1]: the key of a database cannot be changed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ThrownText([&] { db.ExecuteUpdateUtf8(c.sql); }), c.refusal);
    }
    Fill(db, 20);
    db.Close();
    EXPECT_EQ(testsupport::ReadFileBytes(path).find("Jane Roadrunner"), std::string::npos);

    // A database opened without encipherment cannot be keyed afterwards: its new pages would
    // follow the plain ones.
    PSqlDatabase plain;
    plain.Open(W(Path("plain.db")), kCreate, 0, u"");
    EXPECT_EQ(ThrownText([&] { plain.ExecuteUpdateUtf8("pragma key='pass'"); }),
              "SQLITE_ERROR[1]: a key can only be given when the database is opened");
    // An empty key on a plain database asks for what is already the case, so it passes.
    EXPECT_EQ(ThrownText([&] { plain.ExecuteUpdateUtf8("pragma key=''"); }), "");
}

TEST_F(SqlFileTest, AttachIsRefusedRatherThanOpenedInTheClear)
{
    PSqlDatabase db;
    db.Open(W(Path("main.db")), kCreate, 10, u"pass");
    const std::string refused =
        "SQLITE_AUTH[23]: ATTACH is not supported: an attached database would not pass through the "
        "page codec";
    const std::string attached = Path("attached.db");
    // The refusal must not depend on the key clause: given, left out or empty.
    const std::string statements[] = {
        "attach '" + attached + "' as other key 'secret'",
        "attach '" + attached + "' as other",
        "attach database '" + attached + "' as other key ''",
    };
    for (const std::string &sql : statements) {
        SCOPED_TRACE(sql);
        // Running, querying and compiling are separate ways for SQL to reach SQLite, and each has
        // to refuse.
        EXPECT_EQ(ThrownText([&] { db.ExecuteUpdateUtf8(sql.c_str()); }), refused);
        EXPECT_EQ(ThrownText([&] { db.ExecuteQueryUtf8(sql.c_str()); }), refused);
        EXPECT_EQ(ThrownText([&] { db.CompileStatementUtf8(sql.c_str()); }), refused);
    }
    // The refusal has to come before SQLite writes anything at that path.
    EXPECT_TRUE(testsupport::ReadFileBytes(attached).empty());

    // Temporary and in-memory databases hold no named file.
    db.ExecuteUpdateUtf8("attach '' as scratch");
    db.ExecuteUpdateUtf8("attach ':memory:' as memory");
    db.ExecuteUpdateUtf8("create table memory.t (x); insert into memory.t values (1)");
    // The row written to the in-memory database comes back, so the attachment is usable and not
    // merely tolerated.
    EXPECT_EQ(db.ExecuteScalarUtf8("select count(*) from memory.t"), 1);
}
