#pragma once
// The one failure type of the SQL layer: a SQLite result code (or 1000 for the layer's own
// failures) and the full text "NAME[code]: message".
#include "base/text/pstring.h"

// Code of failures found by the layer itself rather than by SQLite.
constexpr int PSQL_ERROR = 1000;

// The symbolic name of a primary SQLite result code, "PSQL_ERROR" for 1000, "UNKNOWN_ERROR"
// for anything else.
const char *SqliteResultCodeName(int code);

class PSqlException {
public:
    PSqlException(int code, const PString &message);
    PSqlException(int code, const char *utf8Message);
    PSqlException(const PSqlException &) = default;
    PSqlException &operator=(const PSqlException &) = default;
    virtual ~PSqlException();

    int GetCode() const { return m_code; }
    // SQLITE_BUSY or SQLITE_LOCKED (extended codes included): another connection holds the file.
    bool IsLockFailure() const
    {
        const int primary = m_code & 0xFF;
        return m_code != PSQL_ERROR && (primary == kSqliteBusy || primary == kSqliteLocked);
    }
    // The whole text, name and code included.
    const PString &GetMessage() const { return m_message; }

private:
    // SQLite's own numbers, so that callers need not include its header.
    static constexpr int kSqliteBusy = 5;
    static constexpr int kSqliteLocked = 6;

    int m_code;
    PString m_message;
};
