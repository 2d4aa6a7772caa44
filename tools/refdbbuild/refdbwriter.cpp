#include "refdbwriter.h"

#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace refdb {

namespace {

std::string ToUtf8(const PString &text)
{
    return WideToUtf8String(text.c_str()).c_str();
}

// SQL text built with SQLite's own quoting: %w for identifiers inside "...", %Q for values.
std::string Quoted(const char *format, const std::string &value)
{
    SqlPrintfText text;
    if (!text.Format(format, value.c_str()))
        throw std::runtime_error("out of memory while building SQL");
    return text.GetText();
}

void CreateTable(PSqlDatabase &sql, const Table &table)
{
    std::string statement = "CREATE TABLE " + Quoted("\"%w\"", table.name) + " (";
    for (size_t k = 0; k < table.columns.size(); ++k) {
        if (k)
            statement += ", ";
        statement += Quoted("\"%w\"", table.columns[k]);
        statement += table.types[k] == ColumnType::Integer ? " INTEGER" : " TEXT";
    }
    statement += ");";
    sql.ExecuteUpdateUtf8(statement.c_str());

    for (const Row &row : table.rows) {
        std::string insert = "INSERT INTO " + Quoted("\"%w\"", table.name) + " VALUES (";
        for (size_t k = 0; k < table.columns.size(); ++k) {
            if (k)
                insert += ", ";
            const auto &value = k < row.values.size() ? row.values[k] : std::optional<std::string>();
            if (!value)
                insert += "NULL";
            else if (table.types[k] == ColumnType::Integer)
                insert += std::to_string(std::stoll(*value)); // checked to be a decimal integer
            else
                insert += Quoted("%Q", *value);
        }
        insert += ");";
        sql.ExecuteUpdateUtf8(insert.c_str());
    }
}

// Indexes for the lookups the core makes by value.
void CreateIndexes(PSqlDatabase &sql, const Table &table)
{
    std::vector<std::vector<const char *>> indexes;
    if (table.kind->kind == TableKind::Vehicles)
        indexes = {{col::Year, col::Make, col::Model, col::Type}, {col::ObdiiKey}};
    else if (table.kind->kind == TableKind::DiagnosticSystems)
        indexes = {{col::SystemId}};
    else if (table.kind->kind == TableKind::TroubleCodes)
        indexes = {{col::Dtc}};
    int n = 0;
    for (const auto &columns : indexes) {
        std::string statement = "CREATE INDEX " + Quoted("\"%w\"", table.name + "_IDX" + std::to_string(++n)) +
                                " ON " + Quoted("\"%w\"", table.name) + " (";
        for (size_t k = 0; k < columns.size(); ++k)
            statement += (k ? ", " : "") + Quoted("\"%w\"", columns[k]);
        statement += ");";
        sql.ExecuteUpdateUtf8(statement.c_str());
    }
}

} // namespace

void WriteDatabase(const Database &db, const std::string &path, const std::string &passPhrase)
{
    std::string tempPath = path + ".XXXXXX";
    int fd = mkstemp(tempPath.data());
    if (fd < 0)
        throw std::runtime_error(path + ": cannot create a temporary file beside it");
    // mkstemp makes the file private; the shipped files are read by every user.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0644 & ~mask);
    close(fd);
    auto removeTemp = [&]() {
        std::remove(tempPath.c_str());
        std::remove((tempPath + "-journal").c_str());
    };
    try {
        PSqlDatabase sql;
        // AES-128 is the encipherment the core's reader tries first.
        sql.Open(Utf8ToWideString(tempPath.c_str()), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                 PSQL_ENCRYPTION_AES128, Utf8ToWideString(passPhrase.c_str()));
        sql.BeginTransaction(0);
        for (const Table &table : db.tables) {
            CreateTable(sql, table);
            CreateIndexes(sql, table);
        }
        sql.CommitTransaction();
        sql.Close();
    } catch (const PSqlException &e) {
        removeTemp();
        throw std::runtime_error(path + ": " + ToUtf8(e.GetMessage()));
    } catch (...) {
        removeTemp();
        throw;
    }
    if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
        removeTemp();
        throw std::runtime_error(path + ": cannot rename the finished file into place");
    }
}

} // namespace refdb
