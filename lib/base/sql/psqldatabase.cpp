#include "base/sql/psqldatabase.h"

#include "base/codec/sha1.h"
#include "base/files/pfile.h"
#include "base/sql/psqlcodec.h"
#include "base/sql/psqlexception.h"
#include "base/sql/psqlvfs.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"

#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {

const char *const kInvalidType = "Invalid encryption type";
const char *const kWrongKey =
    "The specificed encryption key is invalid or the file is not a database.";

const char *const kAttachRefused =
    "ATTACH is not supported: an attached database would not pass through the page codec";

[[noreturn]] void ThrowInvalidType(int type)
{
    throw PSqlException(PSQL_ERROR, PString::Format(u"%hs (%u)", kInvalidType, unsigned(type)));
}

// SQLite no longer hands an ATTACH statement's key to a codec, so an attached file would be read
// and written in the clear whatever key was given. Temporary and in-memory databases (VACUUM's
// copy among them) never hold a named file and stay allowed.
int RefuseAttach(void *, int action, const char *file, const char *, const char *, const char *)
{
    if (action != SQLITE_ATTACH)
        return SQLITE_OK;
    if (file && (*file == 0 || std::strcmp(file, ":memory:") == 0))
        return SQLITE_OK;
    return SQLITE_DENY;
}

// Only the connection's authorizer refuses anything, and it refuses only ATTACH.
PString ErrorText(sqlite3 *db, int rc, const char *message)
{
    if (rc == SQLITE_AUTH)
        return Utf8ToString(kAttachRefused);
    return Utf8ToString(message ? message : sqlite3_errmsg(db));
}

} // namespace

PSqlDatabase::~PSqlDatabase()
{
    Close();
}

void PSqlDatabase::Open(const PString &path, int flags, int encryptionType, const PString &passPhrase)
{
    if (encryptionType == PSQL_ENCRYPTION_NONE || passPhrase.IsEmpty()) {
        OpenWithKey(path, flags, PSQL_ENCRYPTION_NONE, passPhrase);
        return;
    }
    std::vector<int> candidates;
    switch (encryptionType) {
    case PSQL_ENCRYPTION_ANY:
        candidates = {PSQL_ENCRYPTION_AES128, PSQL_ENCRYPTION_RC4};
        break;
    case PSQL_ENCRYPTION_RC4:
    case PSQL_ENCRYPTION_AES128:
    case PSQL_ENCRYPTION_AES256:
        candidates = {encryptionType};
        break;
    default:
        ThrowInvalidType(encryptionType);
    }
    for (size_t k = 0; k < candidates.size(); ++k) {
        try {
            OpenWithKey(path, flags, candidates[k], passPhrase);
            return;
        } catch (const PSqlException &e) {
            // A locked file is locked for every key: trying the next would only wait again.
            if (k + 1 == candidates.size() || e.IsLockFailure()) {
                Close();
                throw;
            }
        }
    }
}

void PSqlDatabase::OpenWithKey(const PString &path, int flags, int encryptionType,
                               const PString &passPhrase)
{
    try {
        Close();
        const PStringA utf8Path = WideToUtf8String(path.c_str());
        // Every database goes through our file layer, which holds the page codec.
        const char *vfs = PSqlVfsRegister() ? PSQL_VFS_NAME : nullptr;
        int rc = sqlite3_open_v2(utf8Path.c_str(), &m_db, flags, vfs);
        if (rc != SQLITE_OK) {
            PString message = m_db ? Utf8ToString(sqlite3_errmsg(m_db)) : Utf8ToString(sqlite3_errstr(rc));
            throw PSqlException(rc, message);
        }
        SetBusyTimeout(m_busyTimeoutMs);
        sqlite3_set_authorizer(m_db, &RefuseAttach, nullptr);
        PStringA key = MakeKey(encryptionType, passPhrase);
        rc = PSqlCodecSetKey(m_db, key.c_str(), key.GetLength());
        // The codec keeps its own copy; this one is not left behind in freed memory.
        if (key.GetLength() > 0)
            explicit_bzero(key.ElementAt(0), size_t(key.GetLength()));
        if (rc != SQLITE_OK)
            throw PSqlException(rc, sqlite3_errmsg(m_db));
        if (!CanReadSchema())
            throw PSqlException(SQLITE_NOTADB, kWrongKey);
    } catch (const PSqlException &) {
        Close();
        throw;
    }
}

PStringA PSqlDatabase::MakeKey(int encryptionType, const PString &passPhrase)
{
    if (encryptionType == PSQL_ENCRYPTION_NONE)
        return PStringA();
    if (encryptionType == PSQL_ENCRYPTION_ANY)
        ThrowInvalidType(encryptionType);
    if (passPhrase.IsEmpty())
        return PStringA();
    const char *prefix = nullptr;
    switch (encryptionType) {
    case PSQL_ENCRYPTION_RC4:
        prefix = "rc4:";
        break;
    case PSQL_ENCRYPTION_AES128:
        prefix = "aes128:";
        break;
    case PSQL_ENCRYPTION_AES256:
        prefix = "aes256:";
        break;
    default:
        ThrowInvalidType(encryptionType);
    }
    PStringA bytes = WideToUtf8String(passPhrase.c_str());
    uint8_t digest[SHA1_DIGEST_SIZE];
    const int digested =
        Sha1Digest(bytes.c_str(), static_cast<size_t>(bytes.GetLength()), digest, SHA1_KIND_STANDARD);
    if (bytes.GetLength() > 0)
        explicit_bzero(bytes.ElementAt(0), size_t(bytes.GetLength()));
    if (digested != 0)
        throw PSqlException(PSQL_ERROR, u"The digest library could not be started");
    // Built in one piece, so that no growing buffer leaves part of the key text behind.
    static const char kHex[] = "0123456789ABCDEF";
    char hex[2 * SHA1_DIGEST_SIZE + 1];
    for (size_t k = 0; k < SHA1_DIGEST_SIZE; ++k) {
        hex[2 * k] = kHex[digest[k] >> 4];
        hex[2 * k + 1] = kHex[digest[k] & 15];
    }
    hex[2 * SHA1_DIGEST_SIZE] = 0;
    PStringA key(prefix);
    key.Append(hex);
    explicit_bzero(digest, sizeof(digest));
    explicit_bzero(hex, sizeof(hex));
    return key;
}

void PSqlDatabase::Close()
{
    if (!m_db)
        return;
    sqlite3_close(m_db);
    m_db = nullptr;
}

void PSqlDatabase::SetBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

void PSqlDatabase::CheckDatabase() const
{
    if (!m_db)
        throw PSqlException(PSQL_ERROR, "No Database opened");
}

int PSqlDatabase::ExecuteUpdate(const PString &sql)
{
    return ExecuteUpdateUtf8(WideToUtf8String(sql.c_str()).c_str());
}

int PSqlDatabase::ExecuteUpdateUtf8(const char *sql)
{
    CheckDatabase();
    char *error = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        PString message = ErrorText(m_db, rc, error);
        sqlite3_free(error);
        throw PSqlException(rc, message);
    }
    return sqlite3_changes(m_db);
}

PSqlResultSet PSqlDatabase::ExecuteQuery(const PString &sql)
{
    return ExecuteQueryUtf8(WideToUtf8String(sql.c_str()).c_str());
}

PSqlResultSet PSqlDatabase::ExecuteQueryUtf8(const char *sql)
{
    CheckDatabase();
    sqlite3_stmt *statement = Prepare(sql);
    if (!statement)
        return PSqlResultSet(m_db, nullptr, true, false);
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        PString message = Utf8ToString(sqlite3_errmsg(m_db));
        int finalCode = sqlite3_finalize(statement);
        throw PSqlException(finalCode != SQLITE_OK ? finalCode : rc, message);
    }
    return PSqlResultSet(m_db, statement, rc == SQLITE_DONE, true);
}

int PSqlDatabase::ExecuteScalar(const PString &sql)
{
    return ExecuteScalarUtf8(WideToUtf8String(sql.c_str()).c_str());
}

int PSqlDatabase::ExecuteScalarUtf8(const char *sql)
{
    PSqlResultSet result = ExecuteQueryUtf8(sql);
    if (!result.NextRow() || result.GetFieldCount() < 1)
        throw PSqlException(PSQL_ERROR, "Invalid scalar query");
    const PStringA text = WideToUtf8String(result.GetFieldText(0).c_str());
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

PSqlStatement PSqlDatabase::CompileStatement(const PString &sql)
{
    return CompileStatementUtf8(WideToUtf8String(sql.c_str()).c_str());
}

PSqlStatement PSqlDatabase::CompileStatementUtf8(const char *sql)
{
    CheckDatabase();
    return PSqlStatement(m_db, Prepare(sql));
}

void PSqlDatabase::BeginTransaction(int kind)
{
    switch (kind) {
    case 1:
        ExecuteUpdateUtf8("begin deferred transaction");
        break;
    case 2:
    case 3:
        ExecuteUpdateUtf8("begin immediate transaction");
        break;
    default:
        ExecuteUpdateUtf8("begin transaction");
        break;
    }
}

void PSqlDatabase::CommitTransaction()
{
    ExecuteUpdateUtf8("commit transaction");
}

void PSqlDatabase::RollbackTransaction()
{
    ExecuteUpdateUtf8("rollback transaction");
}

bool PSqlDatabase::TableExists(const PString &name)
{
    try {
        SqlPrintfText sql;
        if (!sql.Format("select count(*) from sqlite_master where type='table' and name='%q'",
                        WideToUtf8String(name.c_str()).c_str()))
            return false;
        return ExecuteScalarUtf8(sql) > 0;
    } catch (const PSqlException &) {
        return false;
    }
}

bool PSqlDatabase::IsTableReadOnly(const PString &name)
{
    try {
        SqlPrintfText sql;
        if (!sql.Format("UPDATE \"%w\" SET rowid=0 WHERE 0;", WideToUtf8String(name.c_str()).c_str()))
            return true;
        ExecuteUpdateUtf8(sql);
        return false;
    } catch (const PSqlException &) {
        return true;
    }
}

PArrayString PSqlDatabase::GetTableNames()
{
    PArrayString names;
    try {
        PSqlResultSet result =
            ExecuteQueryUtf8("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;");
        while (result.NextRow())
            names.Add(result.GetFieldText(0));
    } catch (const PSqlException &) {
        names.RemoveAll();
    }
    return names;
}

bool PSqlDatabase::CanReadSchema()
{
    try {
        PSqlResultSet result = ExecuteQueryUtf8("SELECT name FROM sqlite_master WHERE type='table';");
        return true;
    } catch (const PSqlException &e) {
        if (e.IsLockFailure())
            throw;
        return false;
    }
}

sqlite3_stmt *PSqlDatabase::Prepare(const char *sql)
{
    CheckDatabase();
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare(m_db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, ErrorText(m_db, rc, nullptr));
    return statement;
}
