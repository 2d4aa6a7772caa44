#pragma once
// Statements of the fleet database with their values bound as parameters, in order from ?1.
// Unsigned numbers are bound as 64-bit integers, so every u32 stays positive and every u64 keeps
// its bits.
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/sql/psqlstatement.h"
#include "base/text/pstring.h"

#include <cstdint>

namespace fleetdb {

inline void BindValue(PSqlStatement &statement, int index, const PString &text)
{
    statement.BindText(index, text);
}
inline void BindValue(PSqlStatement &statement, int index, const char16_t *text)
{
    statement.BindText(index, PString(text));
}
inline void BindValue(PSqlStatement &statement, int index, uint32_t value)
{
    statement.BindInt64(index, value);
}
inline void BindValue(PSqlStatement &statement, int index, uint64_t value)
{
    statement.BindInt64(index, static_cast<int64_t>(value));
}

template <typename... Values>
PSqlStatement Compile(PSqlDatabase &db, const char *sql, const Values &...values)
{
    PSqlStatement statement = db.CompileStatementUtf8(sql);
    int index = 1;
    (BindValue(statement, index++, values), ...);
    return statement;
}

// Runs an update; the number of rows it changed.
template <typename... Values>
int Update(PSqlDatabase &db, const char *sql, const Values &...values)
{
    PSqlStatement statement = Compile(db, sql, values...);
    return statement.ExecuteUpdate();
}

// A query with the statement it reads from; the rows go before the statement.
struct BoundQuery
{
    PSqlStatement statement;
    PSqlResultSet rows;
};

template <typename... Values>
BoundQuery Query(PSqlDatabase &db, const char *sql, const Values &...values)
{
    BoundQuery query{Compile(db, sql, values...), PSqlResultSet()};
    query.rows = query.statement.ExecuteQuery();
    return query;
}

// The module's own failures: code -1 and a fixed text.
[[noreturn]] inline void Raise(const char *text)
{
    throw PSqlException(-1, text);
}

constexpr const char *kNoValues = "No values returned.";
constexpr const char *kNoRowChanged = "No row has that key.";

} // namespace fleetdb
