/*
 * Reads a library's ELF header and program headers through a plain descriptor and compares the
 * ranges they name with the file's size, without mapping anything. CheckPluginLibraryFile opens
 * the file, takes the size from fstat and runs CheckHeader and then CheckSegments, which relies on
 * the program header table already being known to lie inside the file. The first failed test ends
 * the check: its reason is stored in words and false travels back up to the caller.
 */
#include "obdii/plugins/obdiipluginfile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/text/pstringconv.h"
#include "obdii/obdiitrace.h"

namespace {

#if defined(__LP64__)
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
using Shdr = Elf64_Shdr;
constexpr unsigned char kClass = ELFCLASS64;
#else
using Ehdr = Elf32_Ehdr;
using Phdr = Elf32_Phdr;
using Shdr = Elf32_Shdr;
constexpr unsigned char kClass = ELFCLASS32;
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr uint16_t kMachine = EM_ARM;
#else
#error "the plug-in check needs this machine's ELF architecture"
#endif

// Owns one file descriptor, so every return path of the check closes it. A copy would close the
// same number twice, hence the deleted copy operations; a negative value from a failed open is not
// closed.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool ReadAt(int fd, void *buffer, size_t bytes, uint64_t offset)
{
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got = pread(fd, static_cast<char *>(buffer) + done, bytes - done,
                                  off_t(offset + done));
        // A signal may interrupt the read before any byte arrives, so EINTR tries again. A result
        // of 0 is the end of the file and counts as failure, because the caller needs the whole
        // structure filled.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

// A table of count entries of entrySize at offset lies inside a file of size bytes.
bool Inside(uint64_t offset, uint64_t count, uint64_t entrySize, uint64_t size)
{
    // Divides instead of multiplying, so large header values cannot overflow; testing offset first
    // keeps size - offset from wrapping. With size 1000, offset 64 and 56-byte entries, 936 / 56
    // gives 16: a table of 16 entries passes, one of 17 does not.
    if (offset > size || (entrySize != 0 && count > (size - offset) / entrySize))
        return false;
    return true;
}

bool Refuse(PString &reason, const char16_t *text)
{
    reason = ObdiiTranslateString(text);
    return false;
}

bool CheckHeader(const Ehdr &header, uint64_t size, PString &reason)
{
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return Refuse(reason, u"the file is no shared library (no ELF header)");
    if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kByteOrder ||
        header.e_machine != kMachine)
        return Refuse(reason, u"the library is built for another kind of machine");
    if (header.e_type != ET_DYN)
        return Refuse(reason, u"the file is an ELF file but no shared library");
    // CheckSegments reads the table as an array of Phdr, so the entry size in the file must match
    // exactly.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(Phdr))
        return Refuse(reason, u"the library has no valid program headers");
    if (!Inside(header.e_phoff, header.e_phnum, sizeof(Phdr), size))
        return Refuse(reason, u"the file is cut short: its program headers end past the file's end");
    // An offset of 0 means that the library has no section header table, which is allowed.
    if (header.e_shoff != 0 &&
        (header.e_shentsize != sizeof(Shdr) ||
         !Inside(header.e_shoff, header.e_shnum, sizeof(Shdr), size)))
        return Refuse(reason, u"the file is cut short: its section headers end past the file's end");
    return true;
}

bool CheckSegments(int fd, const Ehdr &header, uint64_t size, PString &reason)
{
    std::vector<Phdr> segments(header.e_phnum);
    if (!ReadAt(fd, segments.data(), segments.size() * sizeof(Phdr), header.e_phoff))
        return Refuse(reason, u"the library's program headers cannot be read");
    bool loadable = false;
    for (const Phdr &segment : segments) {
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
            continue;
        loadable = loadable || segment.p_type == PT_LOAD;
        // Treated as one entry of p_filesz bytes. A segment without file content (p_filesz 0)
        // passes if its offset is not past the end of the file.
        if (!Inside(segment.p_offset, 1, segment.p_filesz, size) ||
            segment.p_filesz > segment.p_memsz)
            return Refuse(reason, u"the file is cut short: a segment of the library ends past "
                                  u"the file's end");
    }
    if (!loadable)
        return Refuse(reason, u"the library has no loadable segment");
    return true;
}

} // namespace

bool CheckPluginLibraryFile(const PString &path, PString &reason, int &errorCode)
{
    reason.Empty();
    // The value for every refusal that sets none of its own. It also stays after a success, so the
    // return value alone tells the outcome.
    errorCode = ENOEXEC;
    const std::string native(WideToUtf8String(path.GetData()).GetData());
    if (native.empty() || native[0] != '/') {
        errorCode = EINVAL;
        return Refuse(reason, u"the path is not absolute");
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the S_ISREG test below
    // then refuses it.
    Descriptor file(open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        errorCode = errno;
        PString cause;
        Utf8ToWide(std::strerror(errno), cause);
        reason = ObdiiTranslateString(u"the file cannot be opened: ");
        reason.Append(cause);
        return false;
    }
    struct stat status;
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        errorCode = EISDIR;
        return Refuse(reason, u"it is no regular file");
    }
    const uint64_t size = uint64_t(status.st_size);
    Ehdr header;
    if (size < sizeof(header) || !ReadAt(file.Get(), &header, sizeof(header), 0)) {
        // Tells a truncated library from some other short file: 10 bytes that begin with the ELF
        // magic are reported as cut short.
        if (size >= SELFMAG) {
            char magic[SELFMAG];
            if (ReadAt(file.Get(), magic, SELFMAG, 0) && std::memcmp(magic, ELFMAG, SELFMAG) == 0)
                return Refuse(reason, u"the file is cut short: it ends inside its ELF header");
        }
        return Refuse(reason, u"the file is no shared library (no ELF header)");
    }
    return CheckHeader(header, size, reason) && CheckSegments(file.Get(), header, size, reason);
}
