#include "base/sql/psqlexception.h"

#include "base/text/pstringconv.h"

namespace {

const char *const kCodeNames[] = {
    "SQLITE_OK",       "SQLITE_ERROR",    "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
    "SQLITE_BUSY",     "SQLITE_LOCKED",   "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
    "SQLITE_IOERR",    "SQLITE_CORRUPT",  "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
    "SQLITE_PROTOCOL", "SQLITE_EMPTY",    "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
    "SQLITE_MISMATCH", "SQLITE_MISUSE",   "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
    "SQLITE_RANGE",    "SQLITE_NOTADB",
};

} // namespace

const char *SqliteResultCodeName(int code)
{
    if (code >= 0 && code < static_cast<int>(sizeof(kCodeNames) / sizeof(kCodeNames[0])))
        return kCodeNames[code];
    switch (code) {
    case 100:
        return "SQLITE_ROW";
    case 101:
        return "SQLITE_DONE";
    case PSQL_ERROR:
        return "PSQL_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

PSqlException::PSqlException(int code, const PString &message) : m_code(code)
{
    m_message = PString::Format(u"%hs[%d]: %s", SqliteResultCodeName(code), code, message.c_str());
}

PSqlException::PSqlException(int code, const char *utf8Message)
    : PSqlException(code, Utf8ToWideString(utf8Message))
{
}

PSqlException::~PSqlException() = default;
