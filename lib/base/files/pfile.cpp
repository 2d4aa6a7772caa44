#include "base/files/pfile.h"

#include "base/files/pfilestdio.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Wide text is written and read as little-endian UTF-16 by copying the units as they are.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "wide file text assumes a little-endian host");

namespace {

constexpr uint32_t kCopyBufferSize = 4096;

const char16_t *const kResourcePrefixes[] = {
    u"pfileandroidresource://",
    u"pfileandroidasset://",
};

bool HasPrefix(const char16_t *text, const char16_t *prefix)
{
    for (; *prefix; ++text, ++prefix) {
        if (*text != *prefix)
            return false;
    }
    return true;
}

// A line is collected in a buffer that grows geometrically and handed over in one piece: the
// text's own growth rule adds a fixed room per reallocation, so appending a long line one
// character at a time would copy it over and over. A zero character cannot travel in a
// terminated text, so from the first one on the rest goes character by character.
template <typename Text, typename Char>
void AppendCollected(Text &line, const std::basic_string<Char> &collected)
{
    if (collected.empty())
        return;
    const size_t zero = collected.find(Char(0));
    size_t whole = zero == std::basic_string<Char>::npos ? collected.size() : zero;
    if (whole >= size_t(INT32_MAX))
        whole = 0; // the text's own growth reports what it cannot hold
    if (whole == collected.size()) {
        line.Reserve(static_cast<int32_t>(whole + 1));
        line.Append(collected.c_str());
    } else if (whole > 0) {
        line.Reserve(static_cast<int32_t>(whole + 1));
        line.Append(std::basic_string<Char>(collected, 0, whole).c_str());
    }
    for (size_t i = whole; i < collected.size(); ++i)
        line.Append(collected[i]);
}

} // namespace

PFileResult PFile::GetSize(int64_t &size)
{
    int64_t saved = 0;
    PFileResult rc = Tell(saved);
    if (rc != PFILE_SUCCESS)
        return rc;
    rc = Seek(0, PFILE_SEEK_END);
    if (rc != PFILE_SUCCESS)
        return rc;
    rc = Tell(size);
    if (rc != PFILE_SUCCESS)
        return rc;
    return Seek(saved, PFILE_SEEK_BEGIN);
}

PFileResult PFile::ReadLine(PString &line)
{
    return ReadLineW(line);
}

PFileResult PFile::ReadLineA(PStringA &line)
{
    line.Empty();
    bool any = false;
    char c = 0;
    PFileResult rc;
    std::string collected;
    while ((rc = ReadCharA(c)) == PFILE_SUCCESS) {
        collected.push_back(c);
        any = true;
        if (c == '\n')
            break;
    }
    AppendCollected(line, collected);
    return any ? PFILE_SUCCESS : rc;
}

PFileResult PFile::ReadLineW(PString &line)
{
    line.Empty();
    bool any = false;
    char16_t c = 0;
    PFileResult rc;
    std::u16string collected;
    while ((rc = ReadCharW(c)) == PFILE_SUCCESS) {
        collected.push_back(c);
        any = true;
        if (c == u'\n')
            break;
    }
    AppendCollected(line, collected);
    return any ? PFILE_SUCCESS : rc;
}

PFileResult PFile::ReadChar(char16_t &c)
{
    return ReadCharW(c);
}

PFileResult PFile::ReadCharA(char &c)
{
    uint32_t done = 0;
    PFileResult rc = Read(&c, 1, done);
    if (rc != PFILE_SUCCESS)
        return rc;
    if (done < 1)
        return IsEof() ? PFILE_ERR_EOF : PFILE_ERR_READ;
    return PFILE_SUCCESS;
}

PFileResult PFile::ReadCharW(char16_t &c)
{
    unsigned char bytes[2] = {0, 0};
    uint32_t done = 0;
    PFileResult rc = Read(bytes, 2, done);
    if (rc != PFILE_SUCCESS)
        return rc;
    if (done < 2)
        return IsEof() ? PFILE_ERR_EOF : PFILE_ERR_READ;
    c = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    return PFILE_SUCCESS;
}

PFileResult PFile::WriteString(const char16_t *text)
{
    return WriteStringW(text);
}

PFileResult PFile::WriteString(const PString &text)
{
    return WriteString(text.GetData());
}

PFileResult PFile::WriteStringA(const char *text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length > UINT32_MAX)
        return PFILE_ERR_WRITE; // one write cannot carry it; never report a cut text as written
    uint32_t done = 0;
    return Write(text ? text : "", static_cast<uint32_t>(length), done);
}

PFileResult PFile::WriteStringA(const PStringA &text)
{
    return WriteStringA(text.GetData());
}

PFileResult PFile::WriteStringW(const char16_t *text)
{
    const size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
    uint32_t done = 0;
    return Write(text ? text : u"", static_cast<uint32_t>(length * sizeof(char16_t)), done);
}

PFileResult PFile::WriteStringW(const PString &text)
{
    return WriteStringW(text.GetData());
}

PFileResult PFile::WriteChar(char16_t c)
{
    return WriteCharW(c);
}

PFileResult PFile::WriteCharA(char c)
{
    uint32_t done = 0;
    return Write(&c, 1, done);
}

PFileResult PFile::WriteCharW(char16_t c)
{
    uint32_t done = 0;
    return Write(&c, 2, done);
}

PFileResult PFile::CopyTo(const PString &path)
{
    PFileResult rc = PFILE_SUCCESS;
    std::unique_ptr<PFile> destination = OpenFile(path, PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS, &rc);
    if (!destination)
        return rc;
    rc = CopyTo(*destination);
    // Buffered bytes that cannot be written out must not pass for a finished copy.
    if (rc == PFILE_SUCCESS)
        rc = destination->Flush();
    return rc;
}

PFileResult PFile::CopyTo(PFile &destination)
{
    int64_t remaining = 0;
    PFileResult rc = GetSize(remaining);
    if (rc != PFILE_SUCCESS)
        return rc;
    rc = Seek(0, PFILE_SEEK_BEGIN);
    if (rc != PFILE_SUCCESS)
        return rc;

    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kCopyBufferSize]);
    if (!buffer)
        return PFILE_ERR_OUT_OF_MEMORY;

    while (remaining > 0) {
        const uint32_t chunk = remaining < kCopyBufferSize ? static_cast<uint32_t>(remaining) : kCopyBufferSize;
        uint32_t got = 0;
        rc = Read(buffer.get(), chunk, got);
        if (rc != PFILE_SUCCESS)
            return rc;
        if (got == 0)
            return PFILE_ERR_READ;
        uint32_t put = 0;
        rc = destination.Write(buffer.get(), got, put);
        if (rc != PFILE_SUCCESS)
            return rc;
        if (put < got)
            return PFILE_ERR_WRITE;
        remaining -= got;
    }
    return PFILE_SUCCESS;
}

std::unique_ptr<PFile> PFile::OpenFile(const PString &path, uint32_t access, uint32_t mode, PFileResult *result)
{
    PFileResult rc = PFILE_ERR_NOT_SUPPORTED;
    std::unique_ptr<PFile> file;
    if (!IsPlatformResourcePath(path)) {
        auto stdio = std::make_unique<PFileStdio>();
        rc = stdio->Open(path, access, mode);
        if (rc == PFILE_SUCCESS)
            file = std::move(stdio);
    }
    if (result)
        *result = rc;
    return file;
}

bool PFile::IsPlatformResourcePath(const PString &path)
{
    for (const char16_t *prefix : kResourcePrefixes) {
        if (HasPrefix(path.GetData(), prefix))
            return true;
    }
    return false;
}
