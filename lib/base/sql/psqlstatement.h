#pragma once
// A prepared statement for updates and queries, with texts, integers and blobs bound by
// parameter number.
#include "base/sql/psqlresultset.h"

#include <cstdint>

class PString;
struct sqlite3;
struct sqlite3_stmt;

class PSqlStatement {
public:
    PSqlStatement() = default;
    PSqlStatement(sqlite3 *db, sqlite3_stmt *statement);
    PSqlStatement(PSqlStatement &&other) noexcept;
    // Finalizes a statement it still holds (errors swallowed), then takes over the other's;
    // the other is left without a statement.
    PSqlStatement &operator=(PSqlStatement &&other) noexcept;
    PSqlStatement(const PSqlStatement &) = delete;
    PSqlStatement &operator=(const PSqlStatement &) = delete;
    virtual ~PSqlStatement();

    // Binds a copy of the bytes to parameter index (from 1).
    void BindBlob(int index, const void *data, int length);
    // The same with a 64-bit length: a length over the connection's limit on one value throws
    // (SQLITE_TOOBIG) before any byte is read. A length of 0 binds an empty blob, not NULL.
    void BindBlob64(int index, const void *data, uint64_t length);
    // The binds below end a query that is still reading rows (its result set is then spent).
    // Binds a copy of the text as UTF-8.
    void BindText(int index, const PString &text);
    void BindInt(int index, int value);
    void BindInt64(int index, int64_t value);
    void BindNull(int index);
    // Runs the statement to completion, resets it and gives the number of rows changed.
    int ExecuteUpdate();
    // Runs the statement from its start with the values bound now and steps it once; the rows
    // stay readable while the statement lives and is not run again.
    PSqlResultSet ExecuteQuery();
    void Finalize();

private:
    void CheckStatement() const;
    void CheckStatementToBind();
    void Release() noexcept;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};
