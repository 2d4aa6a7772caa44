/*
 * Collects form fields for an HTTP request and turns them into a body, either URL-encoded text in
 * memory or a multipart document in a temporary file. The Add methods append to m_fields, and both
 * builders walk that list in order without changing it. The URL-encoded builder refuses a request
 * with file fields, which leaves those to the multipart builder. Free functions split addresses,
 * percent-encode text and choose a MIME type from a file name's ending.
 */
#include "base/net/phttprequest.h"

#include <cstdint>
#include <cstring>
#include <random>

#include "base/files/pfilestdio.h"
#include "base/files/pfiletemporary.h"
#include "base/text/pstringconv.h"

namespace {

const uint32_t kCopyBlock = 8192;

// A count of zero succeeds without touching the file, so empty file data needs no special case; a
// short write is a failure.
bool WriteAll(PFile &file, const void *bytes, uint32_t count)
{
    uint32_t done = 0;
    return count == 0 || (file.Write(bytes, count, done) == PFILE_SUCCESS && done == count);
}

bool WriteText(PFile &file, const PStringA &text)
{
    return WriteAll(file, text.c_str(), static_cast<uint32_t>(text.GetLength()));
}

PStringA Utf8(const PString &text)
{
    return WideToUtf8String(text.c_str());
}

// Copies block by block, so memory use does not grow with the file. Either an end-of-file result
// or a successful read of zero bytes ends the copy. After a failure, out keeps what was already
// written, and the caller discards it.
bool CopyFileInto(const PString &path, PFile &out)
{
    std::unique_ptr<PFile> in =
        PFile::OpenFile(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
    if (!in)
        return false;
    std::vector<unsigned char> block(kCopyBlock);
    for (;;) {
        uint32_t done = 0;
        PFileResult rc = in->Read(block.data(), kCopyBlock, done);
        if (rc == PFILE_ERR_EOF)
            return true;
        if (rc != PFILE_SUCCESS)
            return false;
        if (done == 0)
            return true;
        if (!WriteAll(out, block.data(), done))
            return false;
    }
}

} // namespace

PHttpRequest::PHttpRequest() : m_url(u"http://127.0.0.1/") {}

PHttpRequest::PHttpRequest(const PHttpRequest &other) = default;

PHttpRequest &PHttpRequest::operator=(const PHttpRequest &other) = default;

PHttpRequest::~PHttpRequest() = default;

void PHttpRequest::AddField(const PString &name, const PString &value)
{
    PHttpField field;
    field.kind = PHttpField::KindText;
    field.name = name;
    field.value = value;
    m_fields.push_back(field);
}

// Only the path is stored. The file is opened when the multipart body is built, so it must still
// be readable then.
void PHttpRequest::AddFileField(const PString &name, const PString &fileName, const PString &path)
{
    PHttpField field;
    field.kind = PHttpField::KindFilePath;
    field.name = name;
    field.fileName = fileName;
    field.path = path;
    m_fields.push_back(field);
}

bool PHttpRequest::AddFileData(const PString &name, const PString &fileName, const void *bytes,
                               uint32_t length)
{
    PHttpField field;
    field.kind = PHttpField::KindFileData;
    field.name = name;
    field.fileName = fileName;
    // The bytes are copied into the field's own block, so the caller's buffer is not needed
    // afterwards. If the allocation fails, m_fields stays unchanged.
    uint8_t *copy = field.data.Allocate(length);
    if (!copy)
        return false;
    if (length > 0)
        std::memcpy(copy, bytes, length);
    m_fields.push_back(field);
    return true;
}

bool PHttpRequest::HasFileFields() const
{
    for (const PHttpField &field : m_fields) {
        if (field.kind == PHttpField::KindFilePath || field.kind == PHttpField::KindFileData)
            return true;
    }
    return false;
}

// Names and values are encoded separately, so a literal '&' or '=' inside them cannot be taken for
// a separator: a="x y" and b="1&2" give "a=x%20y&b=1%262". A request without fields gives an empty
// body and still succeeds.
bool PHttpRequest::HttpBuildFormBody(PStringA &body, PStringA &contentType) const
{
    body.Empty();
    contentType.Empty();
    if (HasFileFields())
        return false;
    for (const PHttpField &field : m_fields) {
        // Even a field with an empty name and value adds '=', so an empty body reliably marks the
        // first field.
        if (!body.IsEmpty())
            body.Append('&');
        body.Append(Utf8(HttpPercentEncode(field.name)));
        body.Append('=');
        body.Append(Utf8(HttpPercentEncode(field.value)));
    }
    contentType = "application/x-www-form-urlencoded";
    return true;
}

PString PHttpRequest::MakeBoundary() const
{
    std::random_device seed;
    std::mt19937 generator(seed());
    std::uniform_int_distribution<int> draw(32, 127);
    PString boundary;
    // About two thirds of the boundary are dashes and the rest random letters and digits: a length
    // of 40 gives 40 / 3 * 2 = 26 dashes and 14 random characters. The first two positions are
    // dashes even when this count is 0.
    const int32_t dashes = (m_boundaryLength / 3) * 2;
    for (int32_t i = 0; i < m_boundaryLength; ++i) {
        if (i < 2 || i < dashes) {
            boundary.Append(u'-');
            continue;
        }
        int c;
        // Draws that are not ASCII letters or digits are thrown away, which keeps the accepted
        // characters equally likely.
        do {
            c = draw(generator);
        } while (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')));
        boundary.Append(static_cast<char16_t>(c));
    }
    return boundary;
}

// On success the file is open and positioned at its start, ready to be sent. On failure it is
// closed, with length 0 and an empty contentType. Whatever the file object held before is closed
// first.
bool PHttpRequest::HttpBuildMultipartBody(PFileTemporary &file, uint32_t &length,
                                          PStringA &contentType) const
{
    length = 0;
    contentType.Empty();
    file.Close();
    if (file.CreateTempFile() != PFILE_SUCCESS)
        return false;
    // Made once per body: the part headers, the closing line and the content type must all carry
    // the same boundary.
    const PStringA boundary = Utf8(MakeBoundary());
    bool ok = true;
    for (const PHttpField &field : m_fields) {
        if (!ok)
            break;
        PStringA part;
        if (field.kind == PHttpField::KindText) {
            part.Printf("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n",
                        boundary.c_str(), Utf8(field.name).c_str(), Utf8(field.value).c_str());
            ok = WriteText(file, part);
            continue;
        }
        part.Printf("--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\n"
                    "Content-Type: %s\r\n\r\n",
                    boundary.c_str(), Utf8(field.name).c_str(), Utf8(field.fileName).c_str(),
                    Utf8(HttpMimeTypeForFile(field.fileName)).c_str());
        ok = WriteText(file, part);
        if (ok && field.kind == PHttpField::KindFilePath)
            ok = CopyFileInto(field.path, file);
        else if (ok)
            ok = WriteAll(file, field.data.GetData(), field.data.GetSize());
        // Ends the part's content, so that the next boundary starts on its own line. Text parts
        // already carry this line end in their format string.
        ok = ok && WriteText(file, PStringA("\r\n"));
    }
    if (ok) {
        PStringA closing;
        closing.Printf("--%s--\r\n", boundary.c_str());
        ok = WriteText(file, closing);
    }
    int64_t size = 0;
    // The body's length travels as a 32-bit count.
    ok = ok && file.GetSize(size) == PFILE_SUCCESS && size >= 0 && size <= UINT32_MAX &&
         file.Seek(0, PFILE_SEEK_BEGIN) == PFILE_SUCCESS;
    // The single exit for every failure after the file was created, so a partly written body is
    // never handed out.
    if (!ok) {
        file.Close();
        return false;
    }
    length = static_cast<uint32_t>(size);
    contentType = "multipart/form-data; boundary=";
    contentType.Append(boundary);
    return true;
}

bool HttpParseUrl(const PString &url, PString &scheme, PString &host, int32_t &port,
                  PString &path, PString &user, PString &password)
{
    scheme.Empty();
    host.Empty();
    path.Empty();
    user.Empty();
    password.Empty();
    port = 0;
    PString rest;
    const int32_t mark = url.Find(u"://");
    if (mark >= 0 && mark < 10) {
        scheme = url.Left(mark);
        rest = url.Mid(mark + 3, INT32_MAX);
    } else if (mark >= 10) {
        scheme = u"http";
        rest = url;
    }
    const int32_t slash = rest.Find(u'/');
    if (slash >= 0) {
        path = rest.Mid(slash, INT32_MAX);
        rest = rest.Left(slash);
    } else {
        path = u"/";
    }
    if (rest.IsEmpty())
        return false;
    // The login must go before the port is searched for, or its colon would be found first. Only
    // the first colon splits it, so "u:a:b@h" gives the password "a:b".
    const int32_t at = rest.Find(u'@');
    if (at >= 0) {
        PString info = rest.Left(at);
        const int32_t colon = info.Find(u':');
        if (colon >= 0) {
            user = info.Left(colon);
            password = info.Mid(colon + 1, INT32_MAX);
        } else {
            user = info;
        }
        rest = rest.Mid(at + 1, INT32_MAX);
    }
    const int32_t colon = rest.Find(u':');
    if (colon >= 0) {
        host = rest.Left(colon);
        // A port that no socket can use makes the address unusable, not a connect to port 0.
        const PString digits = rest.Mid(colon + 1, INT32_MAX);
        // At most five digits keeps the number at 99999 or less before conversion. "123456" fails
        // here, while "65536" passes and fails the range check below.
        if (digits.IsEmpty() || digits.GetLength() > 5)
            return false;
        for (int32_t i = 0; i < digits.GetLength(); ++i) {
            if (*digits[i] < u'0' || *digits[i] > u'9')
                return false;
        }
        port = digits.ToLong(10);
        if (port < 1 || port > 65535)
            return false;
    } else {
        host = rest;
        port = scheme.CompareNoCase(u"https") == 0 ? 443 : 80;
    }
    return true;
}

// Works on UTF-8 bytes, not characters, so one character may become several escapes: "é" becomes
// "%C3%A9". A space becomes "%20", not '+'.
PString HttpPercentEncode(const PString &text)
{
    static const char kKept[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_.!~*'()";
    static const char kHex[] = "0123456789ABCDEF";
    const PStringA bytes = Utf8(text);
    PStringA out;
    for (int32_t i = 0; i < bytes.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(*bytes[i]);
        // strchr also matches the terminating zero of kKept, so a zero byte has to be excluded
        // separately.
        if (c != 0 && std::strchr(kKept, c)) {
            out.Append(static_cast<char>(c));
            continue;
        }
        out.Append('%');
        out.Append(kHex[c >> 4]);
        out.Append(kHex[c & 0x0F]);
    }
    return Utf8ToWideString(out.c_str());
}

PString HttpMimeTypeForFile(const PString &name)
{
    static const struct {
        const char16_t *ending;
        const char16_t *type;
    } kTypes[] = {
        {u".txt", u"text/plain"},       {u".html", u"text/html"},
        {u".htm", u"text/html"},        {u".png", u"image/png"},
        {u".gif", u"image/gif"},        {u".jpg", u"image/jpeg"},
        {u".jpeg", u"image/jpeg"},      {u".bmp", u"image/bmp"},
        {u".avi", u"video/avi"},        {u".mpg", u"video/mpeg"},
        {u".mpeg", u"video/mpeg"},      {u".pdf", u"application/pdf"},
        {u".zip", u"application/zip"},
    };
    // No listed ending is the tail of another (".html" does not end with ".htm"), so the order of
    // the table does not matter.
    for (const auto &entry : kTypes) {
        if (name.EndsWith(entry.ending))
            return entry.type;
    }
    return u"application/octet-stream";
}

// Uses the file up: it is read from the start and then closed, so a second call gives an empty
// string. The first unsuccessful read ends the loop, and the text gathered until then is returned.
PString ReadTemporaryFileText(PFileTemporary *file)
{
    if (!file || !file->IsOpen())
        return PString();
    PStringA all;
    PStringA line;
    file->Seek(0, PFILE_SEEK_BEGIN);
    while (file->ReadLineA(line) == PFILE_SUCCESS)
        all.Append(line);
    file->Close();
    return Utf8ToWideString(all.c_str());
}
