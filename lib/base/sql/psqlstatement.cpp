#include "base/sql/psqlstatement.h"

#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"

#include <sqlite3.h>
#include <utility>

PSqlStatement::PSqlStatement(sqlite3 *db, sqlite3_stmt *statement) : m_db(db), m_statement(statement)
{
}

PSqlStatement::PSqlStatement(PSqlStatement &&other) noexcept
{
    *this = std::move(other);
}

PSqlStatement &PSqlStatement::operator=(PSqlStatement &&other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    m_db = other.m_db;
    m_statement = other.m_statement;
    other.m_statement = nullptr;
    return *this;
}

PSqlStatement::~PSqlStatement()
{
    Release();
}

void PSqlStatement::Release() noexcept
{
    try {
        Finalize();
    } catch (const PSqlException &) {
    }
    m_statement = nullptr;
}

void PSqlStatement::CheckStatement() const
{
    if (!m_statement)
        throw PSqlException(PSQL_ERROR, "Statement not accessible");
}

void PSqlStatement::BindBlob(int index, const void *data, int length)
{
    CheckStatement();
    int rc = sqlite3_bind_blob(m_statement, index, data, length, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, "Error binding blob param");
}

void PSqlStatement::CheckStatementToBind()
{
    CheckStatement();
    // A statement that has been stepped takes no value until it is reset: a query still reading
    // rows is ended, so the new value starts it again. Its failure was reported by the step.
    sqlite3_reset(m_statement);
}

void PSqlStatement::BindBlob64(int index, const void *data, uint64_t length)
{
    CheckStatementToBind();
    static const unsigned char kEmpty = 0;
    if (length == 0)
        data = &kEmpty;
    int rc = sqlite3_bind_blob64(m_statement, index, data, length, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, "Error binding blob param");
}

void PSqlStatement::BindText(int index, const PString &text)
{
    CheckStatementToBind();
    const PStringA utf8 = WideToUtf8String(text.c_str());
    int rc = sqlite3_bind_text(m_statement, index, utf8.c_str(), utf8.GetLength(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, "Error binding text param");
}

void PSqlStatement::BindInt(int index, int value)
{
    CheckStatementToBind();
    int rc = sqlite3_bind_int(m_statement, index, value);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, "Error binding int param");
}

void PSqlStatement::BindInt64(int index, int64_t value)
{
    CheckStatementToBind();
    int rc = sqlite3_bind_int64(m_statement, index, value);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, "Error binding int64 param");
}

void PSqlStatement::BindNull(int index)
{
    CheckStatementToBind();
    int rc = sqlite3_bind_null(m_statement, index);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, "Error binding null param");
}

PSqlResultSet PSqlStatement::ExecuteQuery()
{
    CheckStatement();
    // A reset reports the previous run's failure, which has been thrown already.
    sqlite3_reset(m_statement);
    int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        int resetCode = sqlite3_reset(m_statement);
        throw PSqlException(resetCode != SQLITE_OK ? resetCode : rc, sqlite3_errmsg(m_db));
    }
    return PSqlResultSet(m_db, m_statement, rc == SQLITE_DONE, false);
}

int PSqlStatement::ExecuteUpdate()
{
    CheckStatement();
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        int changes = sqlite3_changes(m_db);
        rc = sqlite3_reset(m_statement);
        if (rc != SQLITE_OK)
            throw PSqlException(rc, sqlite3_errmsg(m_db));
        return changes;
    }
    // A failed step's detailed code comes from the reset; a step that gave a row has none.
    int resetCode = sqlite3_reset(m_statement);
    throw PSqlException(resetCode != SQLITE_OK ? resetCode : rc, sqlite3_errmsg(m_db));
}

void PSqlStatement::Finalize()
{
    if (!m_statement)
        return;
    sqlite3_stmt *statement = m_statement;
    m_statement = nullptr;
    int rc = sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, sqlite3_errmsg(m_db));
}
