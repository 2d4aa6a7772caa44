/*
 * Decides whether a configuration file may be read, answering with an empty string or one
 * translated sentence that names the first cause found. Three stages run in a fixed order and the
 * first failure ends the check: the path as the system sees it, the enciphered layer decoded to
 * its end, then the raw records byte by byte. A plain file has no layer, so the last two stages
 * pass it without looking at its content. Nothing is kept between calls, and each stage opens the
 * file for itself.
 */
#include "brevik/documents/configurationfilecheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <wx/intl.h>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilereadall.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstringconv.h"

namespace {

// The POSIX calls take bytes, so the path becomes UTF-8. The std::string owns its copy, which
// outlives the converter's temporary.
std::string Native(const PString &path)
{
    return std::string(WideToUtf8String(path.GetData()).GetData());
}

wxString SystemReason(int error)
{
    return wxString::Format(_("The system cannot read it: %s."),
                            wxString::FromUTF8(std::strerror(error)));
}

// The file as the system sees it: there, a file, readable, not empty.
wxString CheckPath(const PString &path)
{
    const std::string native = Native(path);
    struct stat status;
    if (stat(native.c_str(), &status) != 0)
        return errno == ENOENT ? _("The file does not exist.") : SystemReason(errno);
    if (S_ISDIR(status.st_mode))
        return _("It is a folder, not a file.");
    // Opened only to learn whether reading is allowed: stat succeeds on a file whose permissions
    // refuse the user.
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SystemReason(errno);
    close(fd);
    if (status.st_size == 0)
        return _("The file is empty.");
    return wxString();
}

// The enciphered layer, when the file has one: every block decodes, and the bytes that come out
// are as many as its end record says.
wxString CheckLayer(const PString &path)
{
    PFileStdio file;
    // A failed Open need not have set errno. EIO stands in for 0, which strerror would word as a
    // success.
    if (file.Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS)
        return SystemReason(errno ? errno : EIO);
    PFileResult wrapped = PFILE_SUCCESS;
    // Three outcomes: null for an unknown header, the same file back when it is plain, or a new
    // object that this function must delete.
    PFile *inner = WrapFileIfEnciphered(&file, false, &wrapped);
    if (!inner)
        return _("The file is damaged: its header names no format this program reads.");
    // Declared after the file it reads through, so it is destroyed first.
    std::unique_ptr<PFile> layer(inner != &file ? inner : nullptr);
    if (!layer)
        return wxString();
    int64_t claimed = 0;
    if (layer->GetSize(claimed) == PFILE_ERR_NO_END_RECORD)
        return _("The file is truncated: it ends before its last block.");
    std::string bytes;
    if (PFileReadAll(*layer, bytes) != PFILE_SUCCESS)
        return _("The file is damaged: a block of it cannot be decoded.");
    // The sign is tested before the cast, because a negative size would turn into a huge unsigned
    // one.
    if (claimed >= 0 && static_cast<uint64_t>(claimed) != bytes.size())
        return _("The file is damaged: its length does not match its end record.");
    return wxString();
}

// The enciphered layer's records as the format writes them, byte for byte: the reader passes
// over the block index, the end record's counts and the bytes that are always zero, so a flipped
// byte there would otherwise go unnoticed.
class LayerRecords
{
public:
    explicit LayerRecords(const std::string &bytes) : m_bytes(bytes) {}

    wxString Check()
    {
        // The length test comes first so that every fixed offset in the header lies inside the
        // buffer.
        if (m_bytes.size() < kRecord || std::memcmp(m_bytes.data(), "LYXF", 4) != 0)
            return wxString(); // a plain file: nothing of the layer to check
        // Byte 4 gives the byte order of every number read below, so it must be known before the
        // first U32 or U64.
        m_bigEndian = m_bytes[4] == 1;
        // With the low byte first, bytes 5 to 63 must be zero. With the high byte first, bytes 8
        // to 15 are left out, since they carry the total that is compared at the end.
        if (!AllZero(m_bigEndian ? 6 : 5, m_bigEndian ? 8 : kRecord) ||
            (m_bigEndian && (m_bytes[5] != 0 || !AllZero(16, kRecord))))
            return _("The file is damaged: its file header holds bytes its format never writes.");
        size_t at = kRecord;
        uint32_t blocks = 0;
        uint64_t total = 0;
        while (at + kRecord <= m_bytes.size() && std::memcmp(&m_bytes[at], "LYXC", 4) == 0) {
            if (m_bytes[at + 4] != 0 || !AllZero(at + 6, at + 8) || !AllZero(at + 20, at + kRecord))
                return _("The file is damaged: a block header holds bytes its format never "
                         "writes.");
            if (U32(at + 16) != blocks)
                return _("The file is damaged: its blocks are not numbered in order.");
            total += U32(at + 8);
            // Offset 12 holds the stored length of the block: a first block at 64 with 100 stored
            // bytes puts the next record at 64 + 64 + 100 = 228. A length that runs past the file
            // ends the loop and fails the next test.
            at += kRecord + U32(at + 12);
            ++blocks;
        }
        // The end record must be exactly the last 64 bytes, so anything appended after it fails
        // too.
        if (at + kRecord != m_bytes.size() || std::memcmp(&m_bytes[at + 60], "LYXZ", 4) != 0)
            return _("The file is damaged: a block header or its end record is not where its "
                     "blocks end.");
        // The total sits in the file header at 8 or in the end record at 48, depending on the byte
        // order; the zero range tested next shrinks to match.
        const bool countsMatch = U32(at + 56) == blocks &&
                                 (m_bigEndian ? U64(8) == total : U64(at + 48) == total);
        if (!AllZero(at, at + (m_bigEndian ? 56 : 48)) || !countsMatch)
            return _("The file is damaged: its end record does not match its blocks.");
        return wxString();
    }

private:
    static constexpr size_t kRecord = 64;

    bool AllZero(size_t from, size_t to) const
    {
        for (size_t i = from; i < to; ++i)
            if (m_bytes[i] != 0)
                return false;
        return true;
    }
    uint64_t Unsigned(size_t at, int bytes) const
    {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // Bytes 01 02 00 00 give 513 with the low byte first and 16908288 with the high byte
            // first. The cast stops a signed char such as FF from filling the upper bits with
            // ones.
            const auto byte = static_cast<uint8_t>(m_bytes[at + (m_bigEndian ? i : bytes - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(Unsigned(at, 4)); }
    uint64_t U64(size_t at) const { return Unsigned(at, 8); }

    // Only a reference, so the string must outlive this object.
    const std::string &m_bytes;
    bool m_bigEndian = false;
};

wxString CheckRecords(const PString &path)
{
    std::ifstream in(Native(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LayerRecords(bytes).Check();
}

} // namespace

wxString CheckConfigurationFile(const PString &path)
{
    wxString cause = CheckPath(path);
    if (cause.empty())
        cause = CheckLayer(path);
    return cause.empty() ? CheckRecords(path) : cause;
}

wxString ConfigurationNotWellFormed()
{
    return _("The file is damaged: it is not a well-formed document.");
}
