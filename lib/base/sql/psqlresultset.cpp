#include "base/sql/psqlresultset.h"

#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"

#include <sqlite3.h>

PSqlResultSet::PSqlResultSet() = default;

PSqlResultSet::PSqlResultSet(sqlite3 *db, sqlite3_stmt *statement, bool atEnd, bool ownsStatement)
    : m_db(db),
      m_statement(statement),
      m_atEnd(atEnd),
      m_firstRowPending(true),
      m_fieldCount(statement ? sqlite3_column_count(statement) : 0),
      m_ownsStatement(ownsStatement)
{
}

PSqlResultSet::PSqlResultSet(PSqlResultSet &&other) noexcept
{
    *this = std::move(other);
}

PSqlResultSet &PSqlResultSet::operator=(PSqlResultSet &&other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    m_db = other.m_db;
    m_statement = other.m_statement;
    m_atEnd = other.m_atEnd;
    m_firstRowPending = other.m_firstRowPending;
    m_fieldCount = other.m_fieldCount;
    m_ownsStatement = other.m_ownsStatement;
    other.m_statement = nullptr;
    other.m_ownsStatement = false;
    return *this;
}

PSqlResultSet::~PSqlResultSet()
{
    Release();
}

void PSqlResultSet::Release() noexcept
{
    try {
        Finalize();
    } catch (const PSqlException &) {
    }
    m_statement = nullptr;
}

void PSqlResultSet::CheckStatement() const
{
    if (!m_statement)
        throw PSqlException(PSQL_ERROR, "Statement not accessible");
}

void PSqlResultSet::CheckIndex(int index) const
{
    CheckStatement();
    if (index < 0 || index >= m_fieldCount)
        throw PSqlException(PSQL_ERROR,
                            PString::Format(u"%hs (%u)", "Invalid field index", unsigned(index)));
}

bool PSqlResultSet::IsNull(int index) const
{
    return GetFieldType(index) == SQLITE_NULL;
}

bool PSqlResultSet::NextRow()
{
    CheckStatement();
    int rc;
    if (m_firstRowPending) {
        m_firstRowPending = false;
        rc = m_atEnd ? SQLITE_DONE : SQLITE_ROW;
    } else {
        rc = sqlite3_step(m_statement);
    }
    if (rc == SQLITE_DONE) {
        m_atEnd = true;
        return false;
    }
    if (rc == SQLITE_ROW)
        return true;
    PString message = Utf8ToString(sqlite3_errmsg(m_db));
    if (m_ownsStatement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
    throw PSqlException(rc, message);
}

int PSqlResultSet::GetFieldCount() const
{
    CheckStatement();
    return m_fieldCount;
}

int PSqlResultSet::FindFieldIndex(const PString &name) const
{
    CheckStatement();
    if (!name.IsEmpty()) {
        const PStringA utf8 = WideToUtf8String(name.c_str());
        for (int index = 0; index < m_fieldCount; ++index) {
            const char *column = sqlite3_column_name(m_statement, index);
            if (column && sqlite3_stricmp(column, utf8.c_str()) == 0)
                return index;
        }
    }
    throw PSqlException(PSQL_ERROR, PString::Format(u"%hs (%s)", "Invalid field name", name.c_str()));
}

int PSqlResultSet::GetFieldType(int index) const
{
    CheckIndex(index);
    return sqlite3_column_type(m_statement, index);
}

PString PSqlResultSet::GetFieldText(int index) const
{
    CheckIndex(index);
    return Utf8ToString(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index)));
}

PString PSqlResultSet::GetStringByName(const PString &name) const
{
    return GetFieldText(FindFieldIndex(name));
}

PString PSqlResultSet::GetString(int index, const PString &defaultValue) const
{
    if (IsNull(index))
        return defaultValue;
    return Utf8ToString(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index)));
}

PString PSqlResultSet::GetStringByName2(const PString &name, const PString &defaultValue) const
{
    return GetString(FindFieldIndex(name), defaultValue);
}

int PSqlResultSet::GetInt(int index, int defaultValue) const
{
    if (IsNull(index))
        return defaultValue;
    return sqlite3_column_int(m_statement, index);
}

int PSqlResultSet::GetIntByName(const PString &name, int defaultValue) const
{
    return GetInt(FindFieldIndex(name), defaultValue);
}

int64_t PSqlResultSet::GetInt64(int index, int64_t defaultValue) const
{
    if (IsNull(index))
        return defaultValue;
    return sqlite3_column_int64(m_statement, index);
}

int64_t PSqlResultSet::GetInt64ByName(const PString &name, int64_t defaultValue) const
{
    return GetInt64(FindFieldIndex(name), defaultValue);
}

const void *PSqlResultSet::GetBlob(int index, int &length) const
{
    CheckIndex(index);
    const void *bytes = sqlite3_column_blob(m_statement, index);
    length = sqlite3_column_bytes(m_statement, index);
    return bytes;
}

const void *PSqlResultSet::GetBlobByName(const PString &name, int &length) const
{
    return GetBlob(FindFieldIndex(name), length);
}

void PSqlResultSet::Finalize()
{
    if (!m_statement)
        return;
    sqlite3_stmt *statement = m_statement;
    m_statement = nullptr;
    if (!m_ownsStatement)
        return;
    int rc = sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
        throw PSqlException(rc, sqlite3_errmsg(m_db));
}
