#pragma once
// One stored value of a row read in pieces through SQLite's incremental blob access, without the
// whole value passing through a statement's result at once. Closes itself when it goes.
#include <cstdint>

struct sqlite3_blob;
class PSqlDatabase;

class PSqlBlob {
public:
    PSqlBlob() = default;
    ~PSqlBlob();
    PSqlBlob(const PSqlBlob &) = delete;
    PSqlBlob &operator=(const PSqlBlob &) = delete;

    // Opens the value of the column in the row for reading; throws PSqlException (no such row,
    // a value that is no blob or text).
    void OpenRead(PSqlDatabase &db, const char *table, const char *column, int64_t rowId);
    bool IsOpen() const { return m_blob != nullptr; }
    // The value's length in bytes; 0 when not open.
    uint32_t GetSize() const;
    // Reads bytes at offset; false when not open, outside the value, or when the row has
    // changed since it was opened.
    bool Read(void *buffer, uint32_t bytes, uint32_t offset);
    void Close();

private:
    sqlite3_blob *m_blob = nullptr;
};
