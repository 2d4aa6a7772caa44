#pragma once
// A connection to an SQLite database, optionally page-enciphered with a key derived from a
// pass phrase. Every failure is thrown as a PSqlException.
#include "base/core/parraystring.h"
#include "base/sql/psqlresultset.h"
#include "base/sql/psqlstatement.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"

struct sqlite3;
struct sqlite3_stmt;

// Encryption types of PSqlDatabase::Open.
enum : int {
    PSQL_ENCRYPTION_NONE = 0,
    PSQL_ENCRYPTION_ANY = 1, // AES-128, and RC4 when that fails
    PSQL_ENCRYPTION_RC4 = 10,
    PSQL_ENCRYPTION_AES128 = 11,
    PSQL_ENCRYPTION_AES256 = 12,
};

class PSqlDatabase {
public:
    PSqlDatabase() = default;
    PSqlDatabase(const PSqlDatabase &) = delete;
    PSqlDatabase &operator=(const PSqlDatabase &) = delete;
    virtual ~PSqlDatabase();

    // Opens or creates the database with SQLite open flags; an empty pass phrase or type 0
    // opens without encipherment. Throws with the connection closed.
    void Open(const PString &path, int flags, int encryptionType, const PString &passPhrase);
    // Opens with one concrete encryption type (0, 10, 11 or 12).
    void OpenWithKey(const PString &path, int flags, int encryptionType, const PString &passPhrase);
    // The page codec's key text: "rc4:", "aes128:" or "aes256:" and 40 upper-case hex digits of
    // the SHA-1 of the pass phrase's UTF-8; empty for type 0 or an empty pass phrase.
    static PStringA MakeKey(int encryptionType, const PString &passPhrase);
    void Close();
    // 0 or less removes the busy handler.
    void SetBusyTimeout(int milliseconds);

    // Runs every statement of the text; the rows changed by the last one.
    int ExecuteUpdate(const PString &sql);
    int ExecuteUpdateUtf8(const char *sql);
    // Prepares the first statement of the text and steps it once.
    PSqlResultSet ExecuteQuery(const PString &sql);
    PSqlResultSet ExecuteQueryUtf8(const char *sql);
    // The first column of the first row as a decimal int.
    int ExecuteScalar(const PString &sql);
    int ExecuteScalarUtf8(const char *sql);
    PSqlStatement CompileStatement(const PString &sql);
    PSqlStatement CompileStatementUtf8(const char *sql);

    // Kind 1 deferred, 2 and 3 immediate, anything else a plain "begin transaction".
    void BeginTransaction(int kind);
    void CommitTransaction();
    void RollbackTransaction();

    bool TableExists(const PString &name);
    // True when a statement that changes nothing cannot update the table.
    bool IsTableReadOnly(const PString &name);
    PArrayString GetTableNames();
    // False when the schema cannot be read (wrong key, not a database); a file that another
    // connection holds locked throws its SQLITE_BUSY or SQLITE_LOCKED failure instead, since
    // that says nothing about the key.
    bool CanReadSchema();

    sqlite3_stmt *Prepare(const char *sql);
    void CheckDatabase() const;

private:
    // Reads a row's value in pieces through the connection.
    friend class PSqlBlob;

    sqlite3 *m_db = nullptr;
    int m_busyTimeoutMs = 60000;
};
