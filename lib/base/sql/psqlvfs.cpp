/*
 * Puts a SQLite file layer over the default one and runs database pages through a codec as they
 * pass. VfsOpen gives a platform resource path a PFile and other names a file of the default
 * layer, then installs the method table SQLite calls from then on. Both tables share FileRead and
 * FileWrite, where ActiveCodec picks the codec: a database has its own, and a journal linked to a
 * database borrows that one. Without a keyed codec the bytes pass unchanged. PSqlVfsRegister must
 * succeed first, since it sets the default layer that the callbacks forward to.
 */
#include "base/sql/psqlvfs.h"

#include "base/core/pmutex.h"
#include "base/files/pfile.h"
#include "base/files/ppath.h"
#include "base/sql/psqlcodec.h"
#include "base/text/pstringconv.h"

#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// SQLite's lock levels.
constexpr int kLockNone = 0;
constexpr int kLockShared = 1;
// SQLite's levels between shared and exclusive have no constant here, because ResourceLock goes
// from none straight to exclusive.
constexpr int kLockExclusive = 4;

// State of one open file, in memory that SQLite allocates with szOsFile bytes. VfsOpen zeroes it
// and FileClose releases what it owns, so a new field must be valid as all zero bytes and must not
// need a constructor.
struct VfsFile {
    // Must stay the first member: SQLite holds a pointer to this base, and AsFile casts it back to
    // the whole structure.
    sqlite3_file base;
    // Points into the same allocation, InnerOffset() bytes after this structure, so it is closed
    // but never freed by itself.
    sqlite3_file *inner;  // the default layer's file, for ordinary paths
    PFile *pfile;         // platform resource paths
    PMutex *mutex;        // resource paths: the file-level lock
    int lockLevel;
    int openFlags;
    // Borrowed, not owned: the database file must stay open as long as its journal is used, since
    // ActiveCodec follows this pointer on each access.
    VfsFile *database;    // journals: the database file they belong to
    PSqlCodec *codec;     // databases: the page codec, owned
    // The last 4-byte write of a journal: the page number written before each page record.
    sqlite3_int64 lastWordOffset;
    uint32_t lastWord;
    bool hasLastWord;
    // Holds one deciphered page for ReadDatabaseRange. It is allocated on first use, grows when a
    // larger page size comes along and is freed by FileClose.
    uint8_t *scratch;
    int scratchSize;
};

sqlite3_vfs *g_default = nullptr;
sqlite3_vfs g_vfs;
std::mutex g_registerLock;
bool g_registered = false;

// Rounds the structure's size up to a multiple of 16 so that the default layer's file behind it is
// suitably aligned: 100 bytes would give (100 + 15) & ~15 = 112. VfsOpen and PSqlVfsRegister must
// use the same value, or the inner file would run past the allocation.
size_t InnerOffset()
{
    return (sizeof(VfsFile) + 15) & ~size_t(15);
}

VfsFile *AsFile(sqlite3_file *file)
{
    return reinterpret_cast<VfsFile *>(file);
}

// A null name, which SQLite passes for temporary files, counts as an ordinary path and so reaches
// the default layer.
bool IsResourceName(const char *name)
{
    return name && PFile::IsPlatformResourcePath(Utf8ToWideString(name));
}

bool IsPageSize(int n)
{
    // A power of two has a single bit set, so n & (n - 1) clears it to 0: 4096 & 4095 is 0, while
    // 4100 & 4099 is 4096 and is refused.
    return n >= 512 && n <= 65536 && (n & (n - 1)) == 0;
}

uint32_t LoadBigEndian32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// ---- raw I/O of both kinds of file ----

int ResourceRead(VfsFile *p, void *buffer, int amount, sqlite3_int64 offset)
{
    if (p->pfile->Seek(offset, PFILE_SEEK_BEGIN) != PFILE_SUCCESS)
        return SQLITE_FULL;
    uint32_t done = 0;
    PFileResult rc = p->pfile->Read(buffer, static_cast<uint32_t>(amount), done);
    if (rc != PFILE_SUCCESS && rc != PFILE_ERR_EOF)
        return SQLITE_IOERR_READ;
    // SQLite requires the missing part of a short read to be zeroed. Reading 100 bytes where 40
    // are left fills bytes 40 to 99 with zeros and reports the short read, which is also how an
    // empty new database looks.
    if (done < static_cast<uint32_t>(amount)) {
        std::memset(static_cast<uint8_t *>(buffer) + done, 0, amount - done);
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int ResourceWrite(VfsFile *p, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (p->pfile->Seek(offset, PFILE_SEEK_BEGIN) != PFILE_SUCCESS)
        return SQLITE_FULL;
    uint32_t done = 0;
    PFileResult rc = p->pfile->Write(buffer, static_cast<uint32_t>(amount), done);
    // A partial write is reported as a full disk even when the call itself succeeded, so SQLite
    // never takes a half-written page for a stored one.
    return (rc == PFILE_SUCCESS && done == static_cast<uint32_t>(amount)) ? SQLITE_OK : SQLITE_FULL;
}

int RawRead(VfsFile *p, void *buffer, int amount, sqlite3_int64 offset)
{
    if (p->inner)
        return p->inner->pMethods->xRead(p->inner, buffer, amount, offset);
    return ResourceRead(p, buffer, amount, offset);
}

int RawWrite(VfsFile *p, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (p->inner)
        return p->inner->pMethods->xWrite(p->inner, buffer, amount, offset);
    return ResourceWrite(p, buffer, amount, offset);
}

// ---- the page codec on the way to and from the file ----

PSqlCodec *ActiveCodec(VfsFile *p)
{
    // The codec is looked up anew on each access and not copied at open, so a codec given to the
    // database after its journal was opened takes effect there too. A file that is neither a main
    // database nor linked to one gets null.
    PSqlCodec *codec = (p->openFlags & SQLITE_OPEN_MAIN_DB) ? p->codec
                       : p->database                        ? p->database->codec
                                                            : nullptr;
    // A codec without a key counts as no codec, which sends the access down the raw path.
    return PSqlCodecHasKey(codec) ? codec : nullptr;
}

// Reserved bytes per page of a database: known once page 1 has passed, else read from the
// header (byte 20 is stored in the clear), else what the algorithm asks for.
int DatabaseReserve(VfsFile *database, PSqlCodec *codec)
{
    if (codec->m_reservedBytes >= 0)
        return codec->m_reservedBytes;
    uint8_t header[8];
    // The read starts at offset 16, so header[4] is byte 20 of the file. It goes through RawRead,
    // because a read through the codec would need the very value being looked up.
    if (RawRead(database, header, sizeof(header), 16) == SQLITE_OK)
        return header[4];
    return PSqlCodecReservedBytes(codec->m_keys[0].m_algorithm);
}

int ReadDatabasePage(VfsFile *p, PSqlCodec *codec, void *buffer, int pageSize, sqlite3_int64 offset)
{
    int rc = RawRead(p, buffer, pageSize, offset);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        // A torn page: no part of it deciphers to anything meaningful.
        std::memset(buffer, 0, pageSize);
        return rc;
    }
    if (rc != SQLITE_OK)
        return rc;
    // SQLite numbers pages from 1: with 4096-byte pages, offset 0 is page 1 and offset 8192 is
    // 8192 / 4096 + 1 = page 3. The codec gets this number with the page, so it must be the same
    // for reading and writing.
    const uint32_t pageNumber = static_cast<uint32_t>(offset / pageSize) + 1;
    // Page 1 carries the reserve in its own byte 20, so it is taken from the buffer just read.
    // Other pages have no such field and ask DatabaseReserve.
    const int reserved =
        pageNumber == 1 ? static_cast<uint8_t *>(buffer)[20] : DatabaseReserve(p, codec);
    if (!PSqlCodecSetPageLayout(codec, pageSize, reserved))
        return SQLITE_IOERR_NOMEM;
    return PSqlCodecPage(codec, buffer, pageNumber, PSQL_CODEC_OP_READ) ? SQLITE_OK
                                                                       : SQLITE_IOERR_NOMEM;
}

bool EnsureScratch(VfsFile *p, int size)
{
    if (p->scratchSize >= size)
        return true;
    // On failure sqlite3_realloc leaves the old block alone, so p->scratch is replaced only after
    // the check and the old buffer stays owned and usable.
    auto *buffer = static_cast<uint8_t *>(sqlite3_realloc(p->scratch, size));
    if (!buffer)
        return false;
    p->scratch = buffer;
    p->scratchSize = size;
    return true;
}

// Reads that are not one whole page (the header fields SQLite checks between transactions)
// are served from the deciphered pages they fall in. A file too short for that is read as it is.
int ReadDatabaseRange(VfsFile *p, PSqlCodec *codec, void *buffer, int amount, sqlite3_int64 offset)
{
    uint8_t sizeField[2];
    int pageSize = 0;
    if (RawRead(p, sizeField, sizeof(sizeField), 16) == SQLITE_OK)
        pageSize = sizeField[0] == 0 && sizeField[1] == 1 ? 65536 : (sizeField[0] << 8) | sizeField[1];
    if (!IsPageSize(pageSize) || offset < 0 || !EnsureScratch(p, pageSize))
        return RawRead(p, buffer, amount, offset);
    auto *out = static_cast<uint8_t *>(buffer);
    sqlite3_int64 position = offset;
    const sqlite3_int64 end = offset + amount;
    // Goes page by page, as a range may cross a page boundary. With 4096-byte pages, 16 bytes at
    // offset 4090 take 6 bytes from position 4090 of the first page and then 10 bytes from the
    // start of the second.
    while (position < end) {
        const sqlite3_int64 pageStart = position / pageSize * pageSize;
        // Falling back starts the whole range again from the file, overwriting what was already
        // copied, so the caller never gets a mix of deciphered and raw bytes.
        if (ReadDatabasePage(p, codec, p->scratch, pageSize, pageStart) != SQLITE_OK)
            return RawRead(p, buffer, amount, offset);
        const int inPage = static_cast<int>(position - pageStart);
        const int take = static_cast<int>(std::min<sqlite3_int64>(pageSize - inPage, end - position));
        std::memcpy(out + (position - offset), p->scratch + inPage, take);
        position += take;
    }
    return SQLITE_OK;
}

int WriteDatabasePage(VfsFile *p, PSqlCodec *codec, const void *buffer, int amount,
                      sqlite3_int64 offset)
{
    // The pager writes whole pages only; anything else would reach the disk in the clear.
    if (!IsPageSize(amount) || offset < 0 || offset % amount != 0)
        return SQLITE_IOERR_WRITE;
    const uint32_t pageNumber = static_cast<uint32_t>(offset / amount) + 1;
    // The page 1 being written may itself set or change the reserve, so its own byte 20 counts
    // here and not the one already in the file.
    const int reserved =
        pageNumber == 1 ? static_cast<const uint8_t *>(buffer)[20] : DatabaseReserve(p, codec);
    if (!PSqlCodecSetPageLayout(codec, amount, reserved))
        return SQLITE_IOERR_NOMEM;
    const void *out = PSqlCodecEncodePage(codec, buffer, pageNumber, PSQL_CODEC_OP_WRITE_DATABASE);
    if (!out)
        return SQLITE_IOERR_NOMEM;
    return RawWrite(p, out, amount, offset);
}

// A rollback journal holds records of (page number, page, checksum) behind sector-aligned
// headers, so page images are exactly the page-size accesses 4 bytes past an 8-byte boundary;
// their page number is the word just before them.
bool JournalPageNumber(VfsFile *p, int amount, sqlite3_int64 offset, uint32_t &pageNumber)
{
    // A record takes 4 + page size + 4 bytes, a multiple of 8, so the alignment holds from record
    // to record. With a 512-byte header and 4096-byte pages, the images start at 516 and at 516 +
    // 4104 = 4620, and both leave 4 when divided by 8.
    if (!IsPageSize(amount) || offset < 4 || (offset & 7) != 4)
        return false;
    // While a journal is written, the page number has just passed through WriteJournal and need
    // not be read back. The offset must match too, because checksums are also 4-byte writes and
    // replace the remembered word.
    if (p->hasLastWord && p->lastWordOffset == offset - 4) {
        pageNumber = p->lastWord;
    } else {
        uint8_t word[4];
        if (RawRead(p, word, sizeof(word), offset - 4) != SQLITE_OK)
            return false;
        pageNumber = LoadBigEndian32(word);
    }
    // The super-journal record uses the page number of the lock-byte page, which is never stored.
    const uint32_t superJournalPage = 0x40000000u / static_cast<uint32_t>(amount) + 1;
    return pageNumber != 0 && pageNumber != superJournalPage;
}

int ReadJournal(VfsFile *p, PSqlCodec *codec, void *buffer, int amount, sqlite3_int64 offset)
{
    // The read comes first because most journal accesses that are not page images can be returned
    // as they are. A short or failed read also returns here, before the codec is touched.
    int rc = RawRead(p, buffer, amount, offset);
    uint32_t pageNumber = 0;
    if (rc != SQLITE_OK || !JournalPageNumber(p, amount, offset, pageNumber))
        return rc;
    if (!PSqlCodecSetPageLayout(codec, amount, DatabaseReserve(p->database, codec)))
        return SQLITE_IOERR_NOMEM;
    return PSqlCodecPage(codec, buffer, pageNumber, PSQL_CODEC_OP_READ) ? SQLITE_OK
                                                                       : SQLITE_IOERR_NOMEM;
}

int WriteJournal(VfsFile *p, PSqlCodec *codec, const void *buffer, int amount, sqlite3_int64 offset)
{
    uint32_t pageNumber = 0;
    // Headers, page numbers and checksums go to the file unchanged. Four-byte writes are
    // remembered first, since the next write may be the page image that needs the number.
    if (!JournalPageNumber(p, amount, offset, pageNumber)) {
        if (amount == 4) {
            p->lastWordOffset = offset;
            p->lastWord = LoadBigEndian32(static_cast<const uint8_t *>(buffer));
            p->hasLastWord = true;
        }
        return RawWrite(p, buffer, amount, offset);
    }
    // The layout comes from the journal's database, so a page in the journal is enciphered with
    // the same reserve as in the database file.
    if (!PSqlCodecSetPageLayout(codec, amount, DatabaseReserve(p->database, codec)))
        return SQLITE_IOERR_NOMEM;
    // The journal has its own operation code, separate from WRITE_DATABASE, so the codec can tell
    // the two kinds of write apart.
    const void *out = PSqlCodecEncodePage(codec, buffer, pageNumber, PSQL_CODEC_OP_WRITE_JOURNAL);
    if (!out)
        return SQLITE_IOERR_NOMEM;
    return RawWrite(p, out, amount, offset);
}

// ---- methods shared by both kinds of file ----

int FileClose(sqlite3_file *file)
{
    VfsFile *p = AsFile(file);
    int rc = SQLITE_OK;
    // The default layer's file has to be closed before the structure is cleared, since p->inner
    // would be lost. Its result is the one reported to SQLite.
    if (p->inner && p->inner->pMethods)
        rc = p->inner->pMethods->xClose(p->inner);
    if (p->pfile) {
        p->pfile->Close();
        delete p->pfile;
    }
    PMutexDestroy(p->mutex);
    PSqlCodecFree(p->codec);
    sqlite3_free(p->scratch);
    // Clears the method pointer as well, so PSqlVfsServes no longer recognises the closed file.
    std::memset(p, 0, sizeof(VfsFile));
    return rc;
}

int FileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    VfsFile *p = AsFile(file);
    PSqlCodec *codec = ActiveCodec(p);
    if (!codec)
        return RawRead(p, buffer, amount, offset);
    // A codec on a file that is not a main database can only have come through p->database, so the
    // file is a journal.
    if (!(p->openFlags & SQLITE_OPEN_MAIN_DB))
        return ReadJournal(p, codec, buffer, amount, offset);
    // Whole aligned pages are deciphered straight in SQLite's buffer. Anything else, such as 16
    // bytes at offset 24, takes the slower way through the scratch page.
    if (IsPageSize(amount) && offset >= 0 && offset % amount == 0)
        return ReadDatabasePage(p, codec, buffer, amount, offset);
    return ReadDatabaseRange(p, codec, buffer, amount, offset);
}

int FileWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    VfsFile *p = AsFile(file);
    PSqlCodec *codec = ActiveCodec(p);
    if (!codec)
        return RawWrite(p, buffer, amount, offset);
    if (p->openFlags & SQLITE_OPEN_MAIN_DB)
        return WriteDatabasePage(p, codec, buffer, amount, offset);
    return WriteJournal(p, codec, buffer, amount, offset);
}

// ---- ordinary paths: the default layer's file underneath ----

int WrappedTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    // The inner file needs no check in these forwarding methods: VfsOpen installs kWrappedMethods
    // only after the default layer has opened it.
    sqlite3_file *in = AsFile(f)->inner;
    return in->pMethods->xTruncate(in, size);
}
int WrappedSync(sqlite3_file *f, int flags)
{
    sqlite3_file *in = AsFile(f)->inner;
    return in->pMethods->xSync(in, flags);
}
int WrappedFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    sqlite3_file *in = AsFile(f)->inner;
    return in->pMethods->xFileSize(in, size);
}
int WrappedLock(sqlite3_file *f, int level)
{
    sqlite3_file *in = AsFile(f)->inner;
    return in->pMethods->xLock(in, level);
}
int WrappedUnlock(sqlite3_file *f, int level)
{
    sqlite3_file *in = AsFile(f)->inner;
    return in->pMethods->xUnlock(in, level);
}
int WrappedCheckReservedLock(sqlite3_file *f, int *out)
{
    sqlite3_file *in = AsFile(f)->inner;
    return in->pMethods->xCheckReservedLock(in, out);
}
bool SameKey(const PSqlCodecKeyState &a, const PSqlCodecKeyState &b)
{
    // When either side has no key, the other fields are ignored and the two match only if both
    // have none.
    if (a.m_noKey || b.m_noKey)
        return a.m_noKey == b.m_noKey;
    // The whole key array is compared and not just the stored length, so bytes behind the key must
    // agree as well.
    return a.m_algorithm == b.m_algorithm && a.m_storedKeyLength == b.m_storedKeyLength &&
           std::memcmp(a.m_key, b.m_key, sizeof(a.m_key)) == 0;
}

// The pragmas that touch a database's encipherment; SQLITE_NOTFOUND for every other one. The
// pages already stored cannot be enciphered anew, so a key can only be given when the database
// is opened: the "key" pragma confirms that key and refuses any other, rather than leaving the
// pages that follow in the clear. Messages never show a key.
int CodecPragma(VfsFile *p, char **fields)
{
    const char *name = fields[1];
    const char *value = fields[2];
    if (!name || !value)
        return SQLITE_NOTFOUND;
    const bool keyed = PSqlCodecHasKey(p->codec);
    // Log frames are not page records the codec knows, so an enciphered database keeps its
    // rollback journal.
    if (keyed && sqlite3_stricmp(name, "journal_mode") == 0 && sqlite3_stricmp(value, "wal") == 0) {
        fields[0] = sqlite3_mprintf("an enciphered database cannot use a write-ahead log");
        return SQLITE_ERROR;
    }
    if (sqlite3_stricmp(name, "rekey") == 0) {
        fields[0] = sqlite3_mprintf("the key of a database cannot be changed");
        return SQLITE_ERROR;
    }
    if (sqlite3_stricmp(name, "key") != 0)
        return SQLITE_NOTFOUND;
    PSqlCodecKeyState given;
    PSqlCodecParseKey(given, value, static_cast<int>(std::strlen(value)));
    const PSqlCodecKeyState none;
    if (SameKey(given, p->codec ? p->codec->m_keys[0] : none))
        return SQLITE_OK;
    fields[0] = sqlite3_mprintf(keyed ? "the database was opened with another key"
                                      : "a key can only be given when the database is opened");
    return SQLITE_ERROR;
}

int WrappedFileControl(sqlite3_file *f, int op, void *arg)
{
    VfsFile *p = AsFile(f);
    if (op == SQLITE_FCNTL_PRAGMA && (p->openFlags & SQLITE_OPEN_MAIN_DB)) {
        const int rc = CodecPragma(p, static_cast<char **>(arg));
        if (rc != SQLITE_NOTFOUND)
            return rc;
    }
    return p->inner->pMethods->xFileControl(p->inner, op, arg);
}
int WrappedSectorSize(sqlite3_file *f)
{
    sqlite3_file *in = AsFile(f)->inner;
    return in->pMethods->xSectorSize(in);
}
int WrappedDeviceCharacteristics(sqlite3_file *f)
{
    sqlite3_file *in = AsFile(f)->inner;
    return in->pMethods->xDeviceCharacteristics(in);
}

// Version 1: no shared memory (so no write-ahead log, whose frames the codec does not know)
// and no memory mapping (every page passes through read and write).
const sqlite3_io_methods kWrappedMethods = {
    1,
    FileClose,
    FileRead,
    FileWrite,
    WrappedTruncate,
    WrappedSync,
    WrappedFileSize,
    WrappedLock,
    WrappedUnlock,
    WrappedCheckReservedLock,
    WrappedFileControl,
    WrappedSectorSize,
    WrappedDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// ---- platform resource paths: PFile objects ----

int ResourceTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return AsFile(f)->pfile->SetSize(size) == PFILE_SUCCESS ? SQLITE_OK : SQLITE_FULL;
}
int ResourceSync(sqlite3_file *f, int)
{
    return AsFile(f)->pfile->Flush() == PFILE_SUCCESS ? SQLITE_OK : SQLITE_IOERR;
}
int ResourceFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    int64_t value = 0;
    if (AsFile(f)->pfile->GetSize(value) != PFILE_SUCCESS)
        return SQLITE_IOERR;
    *size = value;
    return SQLITE_OK;
}
// One mutex per open file: the lock only excludes other users of this same open file.
int ResourceLock(sqlite3_file *f, int level)
{
    VfsFile *p = AsFile(f);
    // The first request, even for a shared lock, takes the mutex and records exclusive. Later
    // requests by the same connection return here, so the mutex is not taken twice.
    if (p->lockLevel >= level)
        return SQLITE_OK;
    // Each failed attempt is followed by a 1 ms sleep, so the caller gets SQLITE_BUSY after about
    // 3 ms and SQLite's busy handling decides what comes next.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (PMutexTryLock(p->mutex) == PMUTEX_OK) {
            p->lockLevel = kLockExclusive;
            return SQLITE_OK;
        }
        usleep(1000);
    }
    return SQLITE_BUSY;
}
int ResourceUnlock(sqlite3_file *f, int level)
{
    VfsFile *p = AsFile(f);
    // Going down to shared keeps the mutex and the exclusive level, because a single mutex has no
    // weaker state. The lock is released only at level none.
    if (level == kLockNone && p->lockLevel == kLockExclusive) {
        PMutexUnlock(p->mutex);
        p->lockLevel = kLockNone;
    }
    return SQLITE_OK;
}
int ResourceCheckReservedLock(sqlite3_file *f, int *out)
{
    *out = AsFile(f)->lockLevel > kLockShared;
    return SQLITE_OK;
}
int ResourceFileControl(sqlite3_file *f, int op, void *arg)
{
    if (op == SQLITE_FCNTL_LOCKSTATE) {
        *static_cast<int *>(arg) = AsFile(f)->lockLevel;
        return SQLITE_OK;
    }
    // "Not handled", so SQLite goes on as for any file layer without the request.
    return SQLITE_NOTFOUND;
}
int ResourceSectorSize(sqlite3_file *)
{
    // SQLite pads journal headers to the sector size, so this keeps the record alignment that
    // JournalPageNumber relies on.
    return 512;
}
int ResourceDeviceCharacteristics(sqlite3_file *)
{
    // No flag is set, so SQLite assumes no atomic or ordered writes and keeps its full journal and
    // sync steps.
    return 0;
}

const sqlite3_io_methods kResourceMethods = {
    1,
    FileClose,
    FileRead,
    FileWrite,
    ResourceTruncate,
    ResourceSync,
    ResourceFileSize,
    ResourceLock,
    ResourceUnlock,
    ResourceCheckReservedLock,
    ResourceFileControl,
    ResourceSectorSize,
    ResourceDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int OpenResource(VfsFile *p, const char *name, int flags, int *outFlags)
{
    const PString path = Utf8ToWideString(name);
    bool readWrite = (flags & SQLITE_OPEN_READWRITE) != 0;
    const uint32_t mode = (flags & SQLITE_OPEN_CREATE) ? PFILE_MODE_OPEN_ALWAYS : PFILE_MODE_OPEN_EXISTING;
    std::unique_ptr<PFile> file;
    if (readWrite)
        file = PFile::OpenFile(path, PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, mode);
    // Reached when read-only access was asked for or the writable open failed. The outcome is
    // reported through outFlags, so SQLite learns that it cannot write.
    if (!file) {
        readWrite = false;
        file = PFile::OpenFile(path, PFILE_ACCESS_READ, mode);
    }
    if (!file)
        return SQLITE_CANTOPEN;
    // The file still belongs to the unique_ptr here, so a failure to create the mutex releases it.
    // Ownership moves to the structure only after both exist.
    p->mutex = PMutexCreate(1);
    if (!p->mutex)
        return SQLITE_CANTOPEN;
    p->pfile = file.release();
    p->lockLevel = kLockNone;
    if (outFlags)
        *outFlags = readWrite ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_READWRITE) : SQLITE_OPEN_READONLY;
    // Set last, because SQLite calls xClose on a file whose method pointer is set, even when the
    // open failed.
    p->base.pMethods = &kResourceMethods;
    return SQLITE_OK;
}

int VfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    VfsFile *p = AsFile(file);
    std::memset(p, 0, sizeof(VfsFile));
    p->openFlags = flags;
    if (IsResourceName(name))
        return OpenResource(p, name, flags, outFlags);

    if (name && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL))) {
        sqlite3_file *database = sqlite3_database_file_object(name);
        // AsFile is valid only for this layer's own files, so a database file of another layer
        // must be left unlinked.
        if (database && PSqlVfsServes(database))
            p->database = AsFile(database);
        // Never let log frames carry an enciphered database's pages in the clear.
        if ((flags & SQLITE_OPEN_WAL) && p->database && PSqlCodecHasKey(p->database->codec))
            return SQLITE_CANTOPEN;
    }
    p->inner = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + InnerOffset());
    std::memset(p->inner, 0, static_cast<size_t>(g_default->szOsFile));
    int rc = g_default->xOpen(g_default, name, p->inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        // The default layer may have set its methods despite failing, and then it expects a close.
        // The outer method pointer is still null, so SQLite will not call FileClose for this file.
        if (p->inner->pMethods)
            p->inner->pMethods->xClose(p->inner);
        p->inner = nullptr;
        return rc;
    }
    p->base.pMethods = &kWrappedMethods;
    return SQLITE_OK;
}

int VfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (IsResourceName(name))
        return RemoveFile(Utf8ToWideString(name)) ? SQLITE_OK : SQLITE_ERROR;
    return g_default->xDelete(g_default, name, syncDir);
}

int VfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    if (!IsResourceName(name))
        return g_default->xAccess(g_default, name, flags, out);
    switch (flags) {
    case SQLITE_ACCESS_EXISTS:
        *out = FileExists(Utf8ToWideString(name)) ? 1 : 0;
        return SQLITE_OK;
    case SQLITE_ACCESS_READWRITE:
    case SQLITE_ACCESS_READ:
        *out = 1;
        return SQLITE_OK;
    default:
        return SQLITE_ERROR;
    }
}

int VfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    if (!IsResourceName(name))
        return g_default->xFullPathname(g_default, name, size, out);
    // The name is kept as it is, so IsResourceName recognises it again when SQLite hands it to the
    // open, access and delete callbacks.
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

void *VfsDlOpen(sqlite3_vfs *, const char *name)
{
    // The default layer's functions get g_default and not the layer they were called through,
    // since they may read fields of their own structure.
    return g_default->xDlOpen(g_default, name);
}
void VfsDlError(sqlite3_vfs *, int size, char *out)
{
    g_default->xDlError(g_default, size, out);
}
void (*VfsDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return g_default->xDlSym(g_default, handle, symbol);
}
void VfsDlClose(sqlite3_vfs *, void *handle)
{
    g_default->xDlClose(g_default, handle);
}
int VfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return g_default->xRandomness(g_default, size, out);
}
int VfsSleep(sqlite3_vfs *, int microseconds)
{
    return g_default->xSleep(g_default, microseconds);
}
int VfsCurrentTime(sqlite3_vfs *, double *now)
{
    return g_default->xCurrentTime(g_default, now);
}
int VfsGetLastError(sqlite3_vfs *, int size, char *out)
{
    // Unlike the other forwards this one is checked first, and 0 is returned when the default
    // layer does not offer it.
    return g_default->xGetLastError ? g_default->xGetLastError(g_default, size, out) : 0;
}

} // namespace

bool PSqlVfsRegister()
{
    // Keeps two threads from filling g_vfs at the same time, or one from clearing it after the
    // other has registered it.
    std::lock_guard<std::mutex> lock(g_registerLock);
    if (g_registered)
        return true;
    sqlite3_vfs *base = sqlite3_vfs_find(nullptr);
    if (!base)
        return false;
    g_default = base;
    std::memset(&g_vfs, 0, sizeof(g_vfs));
    g_vfs.iVersion = 1;
    // SQLite allocates this many bytes per file: the rounded structure followed by the default
    // layer's own file. If InnerOffset() were 112 and the default file 120 bytes, it would be 232.
    g_vfs.szOsFile = static_cast<int>(InnerOffset()) + base->szOsFile;
    g_vfs.mxPathname = base->mxPathname;
    g_vfs.zName = PSQL_VFS_NAME;
    g_vfs.xOpen = VfsOpen;
    g_vfs.xDelete = VfsDelete;
    g_vfs.xAccess = VfsAccess;
    g_vfs.xFullPathname = VfsFullPathname;
    g_vfs.xDlOpen = VfsDlOpen;
    g_vfs.xDlError = VfsDlError;
    g_vfs.xDlSym = VfsDlSym;
    g_vfs.xDlClose = VfsDlClose;
    g_vfs.xRandomness = VfsRandomness;
    g_vfs.xSleep = VfsSleep;
    g_vfs.xCurrentTime = VfsCurrentTime;
    g_vfs.xGetLastError = VfsGetLastError;
    // The 0 keeps the default layer as the default, so a database uses this one only when it is
    // opened by name. SQLite keeps the pointer, which is why g_vfs is static. A failure leaves
    // g_registered false and the next call tries again.
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK)
        return false;
    g_registered = true;
    return true;
}

bool PSqlVfsServes(const sqlite3_file *file)
{
    // The address of the method table identifies the layer, so a further table would have to be
    // added here before its files could have codecs or linked journals.
    return file && (file->pMethods == &kWrappedMethods || file->pMethods == &kResourceMethods);
}

PSqlCodec *PSqlVfsGetCodec(sqlite3_file *file)
{
    return PSqlVfsServes(file) ? AsFile(file)->codec : nullptr;
}

void PSqlVfsSetCodec(sqlite3_file *file, PSqlCodec *codec)
{
    if (!PSqlVfsServes(file)) {
        // Ownership passes to this function even when the file is not one of this layer's, so the
        // caller must not use or free the codec after the call.
        PSqlCodecFree(codec);
        return;
    }
    VfsFile *p = AsFile(file);
    // The old codec is freed before the new one is stored, so the two must be different objects.
    // Null is stored as well and leaves the file without a codec.
    PSqlCodecFree(p->codec);
    p->codec = codec;
}
