/*
 * Keeps a zip archive inside a PFile by giving the zip library a callback source that turns its
 * requests into PFile calls. Open builds that adapter first and the library handle on top of it,
 * for either reading or writing, and m_flags remembers which. Reading finds entries by index and
 * unpacks each whole into a file of its own. Writing registers open entry files in m_writers and
 * queues finished content through AddEntry; the archive's bytes reach the PFile when Close runs.
 * Close must therefore finish the writers, then the library handle, then the adapter, because each
 * step still uses the next.
 */
#include "base/archive/parchivezip.h"

#include "base/archive/parchivezipfile.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "base/files/pfiletemporary.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Entries are copied out in pieces of at most this size, so the copy buffer stays small whatever
// size an entry claims.
constexpr uint32_t kExtractPiece = 8192;
// Memory files cannot grow to 2^31 bytes; an entry claiming that much goes to a temporary file
// or is refused.
constexpr uint64_t kMemoryEntryLimit = (uint64_t(1) << 31) - 1;

// The result owns its bytes, so c_str() on the returned temporary stays valid until the end of the
// library call it is passed to.
std::string ToUtf8(const PString &text)
{
    PStringA utf8;
    WideToUtf8(text.GetData(), utf8);
    return std::string(utf8.GetData(), static_cast<size_t>(utf8.GetLength()));
}

PString FromUtf8(const char *text)
{
    PString wide;
    Utf8ToWide(text, wide);
    return wide;
}

// The stores go through a volatile pointer because the compiler could otherwise drop them as dead
// writes before clear(). An empty string leaves p null, and the loop then does not run.
void WipeString(std::string &text)
{
    // Overwrite the password's bytes before the memory is given back.
    volatile char *p = text.empty() ? nullptr : &text[0];
    for (size_t i = 0; i < text.size(); ++i) {
        p[i] = 0;
    }
    text.clear();
}

} // namespace

// The zip library's view of the archive's PFile: a seekable source that reads, and in write mode
// also writes, through the PFile. A failing PFile call becomes a zip library error, which the
// archive answers with 80.
class CZipPFileWrapper {
public:
    // The zip source keeps a raw pointer to this object as its userdata, so the wrapper must
    // outlive the source and may be neither copied nor moved.
    CZipPFileWrapper(PFile *file, bool owned, bool writable)
        : m_file(file), m_owned(owned), m_writable(writable)
    {
        zip_error_init(&m_error);
    }
    ~CZipPFileWrapper()
    {
        Close();
        zip_error_fini(&m_error);
    }
    CZipPFileWrapper(const CZipPFileWrapper &) = delete;
    CZipPFileWrapper &operator=(const CZipPFileWrapper &) = delete;

    // Deletes the file when owned, then forgets it.
    void Close()
    {
        // A second call does no harm: m_file is null by then, and deleting null does nothing.
        if (m_owned) {
            delete m_file;
        }
        m_file = nullptr;
    }
    bool IsClosed() const { return m_file == nullptr; }

    static zip_int64_t Callback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<CZipPFileWrapper *>(userdata)->Handle(data, len, cmd);
    }

private:
    // Stores the error and returns the -1 that signals failure; the library then asks for the
    // details with ZIP_SOURCE_ERROR.
    zip_int64_t Fail(int zipError)
    {
        zip_error_set(&m_error, zipError, 0);
        return -1;
    }

    // Answers commands in three groups: those that need no file, which still work after Close;
    // those allowed in both modes; and those that change the file, which need m_writable.
    zip_int64_t Handle(void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        if (cmd == ZIP_SOURCE_ERROR) {
            return zip_error_to_data(&m_error, data, len);
        }
        // Freeing the source leaves the wrapper alone, because the archive's m_adapter owns it.
        if (cmd == ZIP_SOURCE_FREE) {
            return 0;
        }
        if (cmd == ZIP_SOURCE_SUPPORTS) {
            // The writable mask already contains the seekable commands. ZIP_SOURCE_ACCEPT_EMPTY is
            // in neither, so its bit is added for the library to ask that question at all.
            zip_int64_t supported = m_writable ? ZIP_SOURCE_SUPPORTS_WRITABLE : ZIP_SOURCE_SUPPORTS_SEEKABLE;
            return supported | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
        }
        if (cmd == ZIP_SOURCE_ACCEPT_EMPTY) {
            // An empty file holds no archive.
            return 0;
        }
        if (m_file == nullptr) {
            return Fail(ZIP_ER_INTERNAL);
        }
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            return m_file->Seek(0, PFILE_SEEK_BEGIN) == PFILE_SUCCESS ? 0 : Fail(ZIP_ER_SEEK);
        // The library is only done reading for now and may open the source again, so the PFile
        // stays open.
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return Stat(data, len);
        case ZIP_SOURCE_READ:
            return Read(data, len);
        // A PFile is moved by one Seek and asked by one Tell, so the reading and writing forms of
        // these commands share a handler.
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_SEEK_WRITE:
            return Seek(data, len);
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_TELL_WRITE:
            return Tell();
        default:
            break;
        }
        // From here on the commands change the file, so an archive opened for reading leaves its
        // bytes untouched.
        if (!m_writable) {
            return Fail(ZIP_ER_OPNOTSUPP);
        }
        switch (cmd) {
        case ZIP_SOURCE_BEGIN_WRITE:
            // A new archive replaces whatever the file held.
            if (m_file->Seek(0, PFILE_SEEK_BEGIN) != PFILE_SUCCESS) {
                return Fail(ZIP_ER_SEEK);
            }
            // Without the truncation, a new archive shorter than the old content would be followed
            // by leftover bytes.
            return m_file->SetSize(0) == PFILE_SUCCESS ? 0 : Fail(ZIP_ER_WRITE);
        case ZIP_SOURCE_WRITE:
            return Write(data, len);
        case ZIP_SOURCE_COMMIT_WRITE:
            return m_file->Flush() == PFILE_SUCCESS ? 0 : Fail(ZIP_ER_WRITE);
        case ZIP_SOURCE_ROLLBACK_WRITE:
            // Leave no half-written archive behind.
            m_file->SetSize(0);
            return 0;
        case ZIP_SOURCE_REMOVE:
            return WriteEmptyArchive();
        default:
            return Fail(ZIP_ER_OPNOTSUPP);
        }
    }

    zip_int64_t Stat(void *data, zip_uint64_t len)
    {
        // The macro checks len against the structure's size and records the error itself, so a
        // bare -1 is enough here.
        zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &m_error);
        if (st == nullptr) {
            return -1;
        }
        int64_t size = 0;
        if (m_file->GetSize(size) != PFILE_SUCCESS || size < 0) {
            return Fail(ZIP_ER_READ);
        }
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(size);
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }

    zip_int64_t Read(void *data, zip_uint64_t len)
    {
        // The library's lengths have 64 bits, the PFile's 32. A plain cast would turn a request
        // for 2^32 bytes into 0, which reads as the end of the file; the cap gives 2^30 instead,
        // and a source may return less than was asked.
        uint32_t want = static_cast<uint32_t>(std::min<zip_uint64_t>(len, uint32_t(1) << 30));
        if (want == 0) {
            return 0;
        }
        uint32_t done = 0;
        PFileResult result = m_file->Read(data, want, done);
        // The PFile reports its end as an error code, while the library expects a count of 0.
        if (result == PFILE_ERR_EOF) {
            return 0;
        }
        if (result != PFILE_SUCCESS || done > want) {
            return Fail(ZIP_ER_READ);
        }
        return done;
    }

    zip_int64_t Write(const void *data, zip_uint64_t len)
    {
        const unsigned char *p = static_cast<const unsigned char *>(data);
        zip_uint64_t left = len;
        // Unlike a read, a write has to take everything, so large blocks are split: 2.5 GiB goes
        // out as 1, 1 and 0.5 GiB. A short write counts as a failure.
        while (left > 0) {
            uint32_t piece = static_cast<uint32_t>(std::min<zip_uint64_t>(left, uint32_t(1) << 30));
            uint32_t done = 0;
            if (m_file->Write(p, piece, done) != PFILE_SUCCESS || done != piece) {
                return Fail(ZIP_ER_WRITE);
            }
            p += piece;
            left -= piece;
        }
        return static_cast<zip_int64_t>(len);
    }

    zip_int64_t Seek(void *data, zip_uint64_t len)
    {
        zip_source_args_seek_t *args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &m_error);
        if (args == nullptr) {
            return -1;
        }
        int origin = 0;
        switch (args->whence) {
        case SEEK_SET:
            origin = PFILE_SEEK_BEGIN;
            break;
        case SEEK_CUR:
            origin = PFILE_SEEK_CURRENT;
            break;
        case SEEK_END:
            origin = PFILE_SEEK_END;
            break;
        default:
            return Fail(ZIP_ER_INVAL);
        }
        return m_file->Seek(args->offset, origin) == PFILE_SUCCESS ? 0 : Fail(ZIP_ER_SEEK);
    }

    zip_int64_t Tell()
    {
        int64_t position = 0;
        // A negative position is refused because the library takes a negative answer as an error.
        if (m_file->Tell(position) != PFILE_SUCCESS || position < 0) {
            return Fail(ZIP_ER_TELL);
        }
        return position;
    }

    // The zip library writes nothing for an archive without entries; a valid empty archive is
    // one end-of-central-directory record.
    zip_int64_t WriteEmptyArchive()
    {
        // The language fills the 18 bytes not listed with zeros.
        static const unsigned char kEmpty[22] = {0x50, 0x4B, 0x05, 0x06};
        if (m_file->Seek(0, PFILE_SEEK_BEGIN) != PFILE_SUCCESS || m_file->SetSize(0) != PFILE_SUCCESS) {
            return Fail(ZIP_ER_WRITE);
        }
        if (Write(kEmpty, sizeof(kEmpty)) < 0) {
            return -1;
        }
        return m_file->Flush() == PFILE_SUCCESS ? 0 : Fail(ZIP_ER_WRITE);
    }

    PFile *m_file;
    bool m_owned;
    bool m_writable;
    // Holds the latest failure until the library collects it.
    zip_error_t m_error;
};

PArchiveZip::PArchiveZip() = default;

// The result of Close is lost here, so a caller that must know whether a new archive was written
// has to call Close itself.
PArchiveZip::~PArchiveZip()
{
    Close();
    ForgetPassword();
}

// An owned file is used up by every outcome: the archive keeps it on success and deletes it on
// failure, so the caller must not touch it after an error.
PFileResult PArchiveZip::Open(PFile *file, uint32_t flags, bool owned)
{
    if (m_zip != nullptr) {
        if (owned) {
            delete file;
        }
        return PFILE_ERR_ALREADY_OPEN;
    }
    if (file == nullptr) {
        return PFILE_ERR_NULL_ARGUMENT;
    }
    const bool writing = flags == PARCHIVE_OPEN_WRITE;
    // The wrapper takes the file before the flags are checked, so each later failure can delete an
    // owned file simply by calling Close.
    m_adapter = std::make_unique<CZipPFileWrapper>(file, owned, writing);
    if (flags != PARCHIVE_OPEN_READ && flags != PARCHIVE_OPEN_WRITE) {
        Close();
        return PFILE_ERR_ACCESS;
    }

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(&CZipPFileWrapper::Callback, m_adapter.get(), &error);
    if (source != nullptr) {
        // For writing, the library starts with no entries whatever the file holds. On success the
        // archive takes over the source; on failure it still belongs to this function and is freed
        // while the wrapper its callback uses is alive.
        m_zip = zip_open_from_source(source, writing ? (ZIP_CREATE | ZIP_TRUNCATE) : ZIP_RDONLY, &error);
        if (m_zip == nullptr) {
            zip_source_free(source);
        }
    }
    zip_error_fini(&error);
    if (m_zip == nullptr) {
        Close();
        return PARCHIVE_ERR_ZIP;
    }
    m_flags = flags;
    // A password set before the archive was opened takes effect here.
    ApplyPassword();
    return PFILE_SUCCESS;
}

PFileResult PArchiveZip::Open(std::unique_ptr<PFile> file, uint32_t flags)
{
    return Open(file.release(), flags, true);
}

PFileResult PArchiveZip::OpenPath(const PString &path, uint32_t access, uint32_t mode)
{
    // Checked before the disk file is touched, so a busy archive neither opens nor creates
    // anything at path.
    if (m_zip != nullptr) {
        return PFILE_ERR_ALREADY_OPEN;
    }
    auto file = std::make_unique<PFileStdio>();
    PFileResult result = file->Open(path, access, mode);
    if (result != PFILE_SUCCESS) {
        return result;
    }
    // The same number serves as file access and as archive flag, so it must equal exactly one
    // PARCHIVE_OPEN value; a combination is refused by Open, which then deletes the file.
    return Open(file.release(), access, true);
}

// On a closed archive every step finds nothing to do and the result is success, which lets the
// failing paths of Open and the destructor call it freely.
PFileResult PArchiveZip::Close()
{
    PFileResult result = PFILE_SUCCESS;
    // Entry files still open are finished first, so that their entries are part of the archive.
    while (!m_writers.empty()) {
        // The loop advances only when the closed writer has left m_writers through DetachWriter,
        // so a writer must detach even if its Close fails.
        if (m_writers.back()->Close() != PFILE_SUCCESS) {
            result = PARCHIVE_ERR_ZIP;
        }
    }
    if (m_zip != nullptr) {
        // A new archive is compressed and written here; the zip library keeps the archive when
        // that fails, so it is discarded.
        if (zip_close(m_zip) != 0) {
            zip_discard(m_zip);
            result = PARCHIVE_ERR_ZIP;
        }
        m_zip = nullptr;
    }
    // This comes after the library handle is gone, because zip_close and zip_discard still call
    // into the wrapper. An owned file is deleted here.
    m_adapter.reset();
    m_found.clear();
    m_foundNext = 0;
    m_flags = 0;
    return result;
}

PFileResult PArchiveZip::OpenEntry(const PString &name, uint32_t flags, uint32_t mode,
                                   std::unique_ptr<PFile> &file)
{
    // Cleared first, so the caller holds no file after any failure.
    file.reset();
    if (m_zip == nullptr) {
        return PFILE_ERR_NOT_OPEN;
    }
    if (flags == PARCHIVE_OPEN_READ) {
        if ((m_flags & PARCHIVE_OPEN_READ) == 0) {
            return PFILE_ERR_ACCESS;
        }
        if ((mode & PFILE_MODE_OPEN_EXISTING) == 0) {
            return PFILE_ERR_MODE;
        }
        // With flag 0 the name must match exactly, including case, whereas FindFirst ignores case:
        // the pattern "log.txt" lists "Log.txt", but opening needs the name as listed.
        zip_int64_t index = zip_name_locate(m_zip, ToUtf8(name).c_str(), 0);
        if (index < 0) {
            return PFILE_ERR_MUST_EXIST;
        }
        return ExtractEntry(static_cast<uint64_t>(index), file);
    }
    if (flags != PARCHIVE_OPEN_WRITE || (m_flags & PARCHIVE_OPEN_WRITE) == 0) {
        return PFILE_ERR_ACCESS;
    }
    if ((mode & (PFILE_MODE_CREATE_NEW | PFILE_MODE_CREATE_ALWAYS)) == 0) {
        return PFILE_ERR_MODE;
    }
    if (name.IsEmpty()) {
        return PFILE_ERR_NULL_ARGUMENT;
    }
    // Names are looked up in two places because an entry still being written is not yet known to
    // the library. Without the second test, a duplicate would fail only when its content is added.
    if (zip_name_locate(m_zip, ToUtf8(name).c_str(), 0) >= 0 || HasPendingWriter(name)) {
        return PFILE_ERR_MUST_NOT_EXIST;
    }
    auto entry = std::make_unique<PArchiveZipFile>();
    PFileResult result = entry->OpenForWriting(this, name);
    if (result != PFILE_SUCCESS) {
        return result;
    }
    file = std::move(entry);
    return PFILE_SUCCESS;
}

PFileResult PArchiveZip::ExtractEntry(uint64_t index, std::unique_ptr<PFile> &file)
{
    // The sizes in the archive are outside data: they bound what is accepted, but nothing is
    // allocated from them. The target grows with the bytes that really come out.
    zip_stat_t st;
    if (zip_stat_index(m_zip, index, 0, &st) != 0) {
        return PARCHIVE_ERR_ZIP;
    }
    const bool sizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
    const bool toMemory = m_extractStorage == PARCHIVEZIP_EXTRACT_MEMORY;
    // In memory the smaller bound wins: with m_extractLimit at 4 GiB, the cap is 2^31 - 1 bytes.
    const uint64_t cap = toMemory ? std::min(m_extractLimit, kMemoryEntryLimit) : m_extractLimit;
    if (sizeKnown && st.size > cap) {
        return PFILE_ERR_SIZE_TOO_LARGE;
    }
    // A known size becomes the exact limit. If an entry claims 1000 bytes under a much larger cap,
    // byte 1001 already ends the extraction.
    const uint64_t limit = sizeKnown ? st.size : cap;

    std::unique_ptr<PFile> target;
    PFileResult result;
    if (toMemory) {
        target = std::make_unique<PFileMemoryBuffer>();
        result = target->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW);
    } else {
        target = std::make_unique<PFileTemporary>();
        result = target->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS);
    }
    if (result != PFILE_SUCCESS) {
        return result;
    }

    zip_file_t *entry = zip_fopen_index(m_zip, index, 0);
    // An encrypted entry for which no password is set fails here, as does a compression method the
    // library does not support.
    if (entry == nullptr) {
        return PFILE_ERR_OPEN;
    }
    std::unique_ptr<unsigned char[]> piece(new unsigned char[kExtractPiece]);
    uint64_t total = 0;
    for (;;) {
        zip_int64_t got = zip_fread(entry, piece.get(), kExtractPiece);
        if (got < 0 || static_cast<uint64_t>(got) > kExtractPiece) {
            zip_fclose(entry);
            return PARCHIVE_ERR_ZIP;
        }
        if (got == 0) {
            break;
        }
        // Counted before the write, so no piece that crosses the limit reaches the target. On each
        // early return target is destroyed with its partial content.
        total += static_cast<uint64_t>(got);
        if (total > limit) {
            // More data than the archive claims for the entry (corrupt, or built to exhaust us),
            // or more than the cap when it claims nothing.
            zip_fclose(entry);
            return sizeKnown ? PFileResult(PARCHIVE_ERR_ZIP) : PFileResult(PFILE_ERR_SIZE_TOO_LARGE);
        }
        uint32_t done = 0;
        if (target->Write(piece.get(), static_cast<uint32_t>(got), done) != PFILE_SUCCESS ||
            done != static_cast<uint32_t>(got)) {
            zip_fclose(entry);
            return PFILE_ERR_WRITE;
        }
    }
    // Too little data is damage as well: a claim of 1000 bytes that yields 990 gives
    // PARCHIVE_ERR_ZIP.
    if (zip_fclose(entry) != 0 || (sizeKnown && total != st.size)) {
        return PARCHIVE_ERR_ZIP;
    }
    // The writes left the position at the end, and the caller expects to read from the start.
    result = target->Seek(0, PFILE_SEEK_BEGIN);
    if (result != PFILE_SUCCESS) {
        return result;
    }
    file = std::move(target);
    return PFILE_SUCCESS;
}

bool PArchiveZip::FindFirst(PString &name, const PString &pattern)
{
    // An archive has one collection, so a new search ends the previous one. It holds entry
    // indexes, and names are fetched again as they are handed out.
    m_found.clear();
    m_foundNext = 0;
    if (m_zip == nullptr) {
        return false;
    }
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *entryName = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0);
        if (entryName != nullptr && MatchWildcard(pattern.GetData(), FromUtf8(entryName).GetData())) {
            m_found.push_back(static_cast<uint64_t>(i));
        }
    }
    return TakeNextFound(name);
}

bool PArchiveZip::FindNext(PString &name)
{
    if (m_zip == nullptr) {
        return false;
    }
    return TakeNextFound(name);
}

// Skips entries whose name can no longer be fetched. At the end the collection is emptied and name
// stays unchanged, so further FindNext calls keep returning false.
bool PArchiveZip::TakeNextFound(PString &name)
{
    while (m_foundNext < m_found.size()) {
        const char *entryName = zip_get_name(m_zip, m_found[m_foundNext++], 0);
        if (entryName != nullptr) {
            name = FromUtf8(entryName);
            return true;
        }
    }
    m_found.clear();
    m_foundNext = 0;
    return false;
}

// An empty password means none. The new one applies at once to an open archive, while an entry
// already added keeps the encryption it was given in AddEntry.
void PArchiveZip::SetPassword(const PString &password)
{
    ForgetPassword();
    m_password = ToUtf8(password);
    ApplyPassword();
}

void PArchiveZip::ApplyPassword()
{
    if (m_zip != nullptr) {
        zip_set_default_password(m_zip, m_password.empty() ? nullptr : m_password.c_str());
    }
}

void PArchiveZip::ForgetPassword()
{
    WipeString(m_password);
}

PFileResult PArchiveZip::AttachWriter(PArchiveZipFile *writer)
{
    if (m_zip == nullptr) {
        return PFILE_ERR_NOT_OPEN;
    }
    if ((m_flags & PARCHIVE_OPEN_WRITE) == 0) {
        return PFILE_ERR_ACCESS;
    }
    // The pointer is borrowed, since the caller of OpenEntry owns the file; a writer must detach
    // before it is destroyed.
    m_writers.push_back(writer);
    return PFILE_SUCCESS;
}

void PArchiveZip::DetachWriter(PArchiveZipFile *writer)
{
    m_writers.erase(std::remove(m_writers.begin(), m_writers.end(), writer), m_writers.end());
}

bool PArchiveZip::HasPendingWriter(const PString &name) const
{
    for (const PArchiveZipFile *writer : m_writers) {
        if (writer->GetEntryName().Compare(name.GetData()) == 0) {
            return true;
        }
    }
    return false;
}

PFileResult PArchiveZip::AddEntry(const PString &name, const void *data, uint64_t bytes)
{
    if (m_zip == nullptr || (m_flags & PARCHIVE_OPEN_WRITE) == 0 || name.IsEmpty()) {
        return PARCHIVE_ERR_ZIP;
    }
    // The zip library keeps the bytes until the archive is written out, and frees them itself.
    void *copy = nullptr;
    // With no bytes copy stays null and data is not read, so an empty entry may come with a null
    // pointer.
    if (bytes > 0) {
        copy = std::malloc(static_cast<size_t>(bytes));
        if (copy == nullptr) {
            return PFILE_ERR_OUT_OF_MEMORY;
        }
        std::memcpy(copy, data, static_cast<size_t>(bytes));
    }
    // The final 1 hands copy to the source, so from here freeing the source also frees the bytes.
    // Only when creation fails must copy be freed separately.
    zip_source_t *source = zip_source_buffer(m_zip, copy, bytes, 1);
    if (source == nullptr) {
        std::free(copy);
        return PARCHIVE_ERR_ZIP;
    }
    // On success the archive owns the source; on failure it has to be freed here. No overwrite
    // flag is given, so a name already in the archive is refused.
    zip_int64_t index = zip_file_add(m_zip, ToUtf8(name).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return PARCHIVE_ERR_ZIP;
    }
    if (m_storeUncompressed &&
        zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
        zip_delete(m_zip, static_cast<zip_uint64_t>(index));
        return PARCHIVE_ERR_ZIP;
    }
    if (!m_password.empty() &&
        zip_file_set_encryption(m_zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, m_password.c_str()) != 0) {
        // The entry is already in the archive at this point, so it is removed again; otherwise
        // Close would write it without the requested encryption.
        zip_delete(m_zip, static_cast<zip_uint64_t>(index));
        return PARCHIVE_ERR_ZIP;
    }
    return PFILE_SUCCESS;
}
