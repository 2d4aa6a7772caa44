/*
 * Keeps at most one SQLite blob handle, acquired by OpenRead, used by GetSize and Read, and
 * released by Close.
 */
#include "base/sql/psqlblob.h"

#include <sqlite3.h>

#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"

PSqlBlob::~PSqlBlob()
{
    Close();
}

void PSqlBlob::OpenRead(PSqlDatabase &db, const char *table, const char *column, int64_t rowId)
{
    Close();
    db.CheckDatabase();
    const int rc = sqlite3_blob_open(db.m_db, "main", table, column, rowId, 0, &m_blob);
    if (rc != SQLITE_OK) {
        // Built before Close, because a further SQLite call may overwrite the connection's
        // message.
        const PSqlException failure(rc, sqlite3_errmsg(db.m_db));
        // SQLite may hand back a handle even on failure; it is closed all the same.
        Close();
        throw failure;
    }
}

uint32_t PSqlBlob::GetSize() const
{
    if (!m_blob)
        return 0;
    const int bytes = sqlite3_blob_bytes(m_blob);
    return bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
}

bool PSqlBlob::Read(void *buffer, uint32_t bytes, uint32_t offset)
{
    // The 64-bit sum cannot wrap: offset 4294967295 plus 2 bytes gives 4294967297, not 1. Passing
    // also keeps both values within int for the casts below.
    if (!m_blob || !buffer || uint64_t(offset) + bytes > GetSize())
        return false;
    if (bytes == 0)
        return true;
    return sqlite3_blob_read(m_blob, buffer, static_cast<int>(bytes), static_cast<int>(offset)) ==
           SQLITE_OK;
}

void PSqlBlob::Close()
{
    if (!m_blob)
        return;
    sqlite3_blob_close(m_blob);
    // Makes a repeated Close, such as the destructor's, do nothing.
    m_blob = nullptr;
}
