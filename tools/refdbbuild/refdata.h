#pragma once
// Reading the editable reference data (one folder per database file, text files inside) into
// tables, and checking them the way the core will use them. Every fault is reported as a
// DataError whose text begins with the file and line it was found on.
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "refschema.h"

namespace refdb {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Row {
    std::vector<std::optional<std::string>> values; // null for an empty integer
    std::string origin;                             // "file:line" of the row's first line
};

struct Table {
    std::string name;
    const TableKindDef *kind = nullptr;
    std::vector<std::string> columns; // the kind's columns, then translations in order of use
    std::vector<ColumnType> types;
    std::vector<Row> rows;
    std::string origin; // where the table was first named

    int ColumnIndex(const std::string &column) const; // -1 when absent
    const std::string &Text(const Row &row, const char *column) const;
};

struct Database {
    std::string fileName; // the built file's name, the data folder's name
    std::deque<Table> tables; // a deque, so that references to tables stay valid as more are added

    Table *FindTable(const std::string &name);
    const Table *FindTable(const std::string &name) const;
};

// Parses one data file's text into the database's tables; displayName is used in messages and
// its extension chooses the format (".records", ".tsv" or ".vehicles").
void ParseDataFile(Database &db, const std::string &displayName, const std::string &text);
// Reads every data file of the folder (sorted by name) and checks the result.
Database LoadDatabaseFolder(const std::string &folder, const std::string &fileName);
// The checks that LoadDatabaseFolder runs once every file is read.
void ValidateDatabase(Database &db);

// The vehicle key made from year, make, model and type: upper-case letters and digits, other
// characters folded to "_" (accented Latin letters to their base letter).
std::string MakeVehicleKey(const std::string &year, const std::string &make,
                           const std::string &model, const std::string &type);

} // namespace refdb
