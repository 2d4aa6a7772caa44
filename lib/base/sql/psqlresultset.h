#pragma once
// The rows of a query. Rows are read with a loop of NextRow that begins before the first row;
// values are read by column index or by column name (any case of letters).
#include "base/text/pstring.h"

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

class PSqlResultSet {
public:
    // No connection, no statement, at its end.
    PSqlResultSet();
    // Over a statement that has already been stepped once (atEnd tells whether that step
    // found no row). Only an owned statement is finalized by the set.
    PSqlResultSet(sqlite3 *db, sqlite3_stmt *statement, bool atEnd, bool ownsStatement);
    PSqlResultSet(PSqlResultSet &&other) noexcept;
    // Finalizes its own statement (errors swallowed), then takes over the other's, which is
    // left without a statement.
    PSqlResultSet &operator=(PSqlResultSet &&other) noexcept;
    PSqlResultSet(const PSqlResultSet &) = delete;
    PSqlResultSet &operator=(const PSqlResultSet &) = delete;
    virtual ~PSqlResultSet();

    bool NextRow();
    bool IsEof() const { return m_atEnd; }
    int GetFieldCount() const;
    int FindFieldIndex(const PString &name) const;
    // SQLite's type code: 1 integer, 2 float, 3 text, 4 blob, 5 null.
    int GetFieldType(int index) const;
    // The value as text; null gives an empty text.
    PString GetFieldText(int index) const;
    PString GetStringByName(const PString &name) const;
    PString GetString(int index, const PString &defaultValue = PString()) const;
    PString GetStringByName2(const PString &name, const PString &defaultValue = PString()) const;
    int GetInt(int index, int defaultValue = 0) const;
    int GetIntByName(const PString &name, int defaultValue = 0) const;
    int64_t GetInt64(int index, int64_t defaultValue = 0) const;
    int64_t GetInt64ByName(const PString &name, int64_t defaultValue = 0) const;
    // The value's bytes, valid until the next step; null for a null or empty value.
    const void *GetBlob(int index, int &length) const;
    const void *GetBlobByName(const PString &name, int &length) const;
    void Finalize();

private:
    void CheckStatement() const;
    void CheckIndex(int index) const;
    bool IsNull(int index) const;
    void Release() noexcept;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_atEnd = true;
    bool m_firstRowPending = true;
    int m_fieldCount = 0;
    bool m_ownsStatement = false;
};
