#pragma once
// The one file abstraction of the program: every reader and writer works on a PFile, never on the
// operating system directly. Every operation gives a PFileResult; counts, positions and sizes come
// back through out-parameters. Files never throw and are not thread-safe (one owner at a time).
#include <cstdint>
#include <memory>

class PString;
class PStringA;

// Signed 32-bit result of every file operation; 0 is success. Other file kinds add their own codes
// in reserved ranges (enciphered files 50 to 55, zip 80, HTTP 100).
using PFileResult = int32_t;

enum : PFileResult {
    PFILE_SUCCESS = 0,
    PFILE_ERR_CREATE = 1,          // creating or truncating the file failed
    PFILE_ERR_OUT_OF_MEMORY = 2,
    PFILE_ERR_NOT_SUPPORTED = 3,
    PFILE_ERR_OPEN = 4,            // the system cannot open (or create) the file
    PFILE_ERR_READ = 6,
    PFILE_ERR_WRITE = 7,
    PFILE_ERR_SEEK = 8,
    PFILE_ERR_TELL = 9,
    PFILE_ERR_NOT_OPEN = 10,
    PFILE_ERR_ALREADY_OPEN = 11,
    PFILE_ERR_ACCESS = 12,         // access flags not accepted, or writing a read-only file
    PFILE_ERR_MODE = 13,           // open mode not accepted
    PFILE_ERR_MUST_EXIST = 14,
    PFILE_ERR_MUST_NOT_EXIST = 15,
    PFILE_ERR_FLUSH = 16,
    PFILE_ERR_NULL_BUFFER = 17,    // null or empty buffer
    PFILE_ERR_EOF = 18,
    PFILE_ERR_SIZE_QUERY = 19,
    PFILE_ERR_SIZE_TOO_LARGE = 20,
    PFILE_ERR_NEGATIVE_SIZE = 21,
    PFILE_ERR_RESIZE = 22,
    PFILE_ERR_NULL_ARGUMENT = 23,
};

// Access flags (combined).
enum : uint32_t {
    PFILE_ACCESS_READ = 1,
    PFILE_ACCESS_READWRITE = 2,
    PFILE_ACCESS_APPEND = 4,
    PFILE_ACCESS_TEXT = 8, // translated line ends; binary otherwise
};

// Open modes (one value).
enum : uint32_t {
    PFILE_MODE_CREATE_NEW = 1,
    PFILE_MODE_CREATE_ALWAYS = 2,
    PFILE_MODE_OPEN_EXISTING = 4,
    PFILE_MODE_OPEN_ALWAYS = 8,
    PFILE_MODE_TRUNCATE_EXISTING = 16,
};

// Seek origins.
enum : int {
    PFILE_SEEK_BEGIN = 0,
    PFILE_SEEK_CURRENT = 1,
    PFILE_SEEK_END = 2,
};

// Values of GetType.
enum : int {
    PFILE_TYPE_BASE = 0,
    PFILE_TYPE_STDIO = 1,
    PFILE_TYPE_MEMORY = 3,
    PFILE_TYPE_TEMPORARY = 4,
};

class PFile {
public:
    PFile() = default;
    PFile(const PFile &) = delete;
    PFile &operator=(const PFile &) = delete;
    virtual ~PFile() = default;

    virtual int GetType() const { return PFILE_TYPE_BASE; }

    virtual PFileResult Open(const PString &path, uint32_t access, uint32_t mode) = 0;
    virtual PFileResult Close() = 0;
    // done receives the number of bytes transferred (0 on failure).
    virtual PFileResult Read(void *buffer, uint32_t bytes, uint32_t &done) = 0;
    virtual PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) = 0;
    virtual PFileResult Seek(int64_t offset, int origin) = 0;
    virtual PFileResult Tell(int64_t &position) = 0;
    // Tell, seek to the end, tell, seek back; the first failing step's code.
    virtual PFileResult GetSize(int64_t &size);
    virtual PFileResult SetSize(int64_t size) = 0;
    virtual bool IsEof() = 0;
    virtual bool IsOpen() const = 0;
    virtual PFileResult Flush() = 0;

    // Line readers keep the line feed (and any carriage return before it); a line ends only at a
    // line feed. At the end of the file before any character they give 18.
    virtual PFileResult ReadLine(PString &line);
    virtual PFileResult ReadLineA(PStringA &line);
    virtual PFileResult ReadLineW(PString &line);
    virtual PFileResult ReadChar(char16_t &c);
    virtual PFileResult ReadCharA(char &c);
    // One little-endian UTF-16 unit.
    virtual PFileResult ReadCharW(char16_t &c);

    // String writers write the text without its terminator (and wide text without a byte-order
    // mark, 2 bytes per unit, little-endian) and give the Write result.
    virtual PFileResult WriteString(const char16_t *text);
    virtual PFileResult WriteString(const PString &text);
    virtual PFileResult WriteStringA(const char *text);
    virtual PFileResult WriteStringA(const PStringA &text);
    virtual PFileResult WriteStringW(const char16_t *text);
    virtual PFileResult WriteStringW(const PString &text);
    virtual PFileResult WriteChar(char16_t c);
    virtual PFileResult WriteCharA(char c);
    virtual PFileResult WriteCharW(char16_t c);

    // Copies the whole file, from its start, into a new file at path (created or emptied).
    virtual PFileResult CopyTo(const PString &path);
    // Copies the whole file, from its start, to the destination at its current position.
    virtual PFileResult CopyTo(PFile &destination);

    // Opens a disk file. Paths of another platform's resource schemes give 3 and no file.
    static std::unique_ptr<PFile> OpenFile(const PString &path, uint32_t access, uint32_t mode,
                                           PFileResult *result = nullptr);
    static bool IsPlatformResourcePath(const PString &path);
};
