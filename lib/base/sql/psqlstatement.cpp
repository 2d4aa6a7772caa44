#include "base/sql/psqlstatement.h"

#include "base/sql/psqlexception.h"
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
