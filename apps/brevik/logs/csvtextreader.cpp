/*
 * Turns a delimited file into rows of cells, and judges a file's first bytes before such a load.
 * LoadCsvTextFile opens the file and hands it to LoadCsvText, which repeats ReadCsvTextLine and
 * SplitCsvTextLine until the size measured at the start is reached. Each line is decoded to UTF-16
 * and cleaned before TakeField, a small state machine, cuts it into fields. The head check uses
 * the same UTF-8 decoder as the load, so both agree on which sequences are valid.
 */
#include "brevik/logs/csvtextreader.h"

#include <chrono>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "base/files/pfile.h"
#include "base/text/pstringconv.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kByteOrderMark = 0xFEFF;

// The length of a valid UTF-8 sequence at text (count bytes available) and its code point, or 0.
int DecodeUtf8Sequence(const unsigned char *text, int32_t count, uint32_t &code)
{
    const unsigned char lead = text[0];
    int length = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0x80 to 0xBF are continuation bytes and cannot lead; 0xC0 and 0xC1 could only begin overlong
    // forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (count < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (text[i] & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate codes and
    // values past 0x10FFFF, such as F4 90 80 80, are no characters either.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// UTF-8 to UTF-16, a replacement character for every byte that starts no valid sequence.
void DecodeUtf8(const char *bytes, int32_t count, PString &out)
{
    out.Empty();
    // No sequence gives more UTF-16 units than it has bytes (four bytes give two), so count is
    // always enough.
    out.Reserve(count);
    const auto *text = reinterpret_cast<const unsigned char *>(bytes);
    int32_t pos = 0;
    while (pos < count) {
        uint32_t code = 0;
        const int length = DecodeUtf8Sequence(text + pos, count - pos, code);
        if (length == 0) {
            out.Append(kReplacement);
            // Only the bad byte is passed over, so a valid character right after it survives: E2
            // 41 gives U+FFFD and then "A".
            ++pos;
            continue;
        }
        pos += length;
        if (code < 0x10000) {
            out.Append(char16_t(code));
            continue;
        }
        // Codes above 0xFFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose high
        // ten bits give D83D and low ten bits DE00.
        code -= 0x10000;
        out.Append(char16_t(0xD800 + (code >> 10)));
        out.Append(char16_t(0xDC00 + (code & 0x3FF)));
    }
}

// The bytes before the first NUL.
int32_t TextLength(const PStringA &bytes)
{
    const char *data = bytes.GetData();
    int32_t length = 0;
    while (length < bytes.GetLength() && data[length] != '\0')
        ++length;
    return length;
}

// The line without carriage returns and line feeds, up to its first NUL.
void CleanLine(const PString &text, PString &line)
{
    line.Empty();
    line.Reserve(text.GetLength());
    const char16_t *data = text.GetData();
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = data[i];
        if (c == 0)
            break;
        if (c != u'\r' && c != u'\n')
            line.Append(c);
    }
}

// An empty set matches nothing, which is how an empty qualifier turns quoting off.
bool Contains(const PString &set, char16_t c)
{
    const char16_t *data = set.GetData();
    for (int32_t i = 0; i < set.GetLength(); ++i) {
        if (data[i] == c)
            return true;
    }
    return false;
}

bool IsFolder(const PString &path)
{
    // A path that stat cannot read counts as no folder, so the callers go on to OpenFile and
    // report its failure.
    struct stat info {};
    return stat(WideToUtf8String(path.GetData()).GetData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The field at pos, built in a string that grows geometrically, so a very long field costs no
// more than its length.
bool TakeField(const PString &line, int32_t &pos, const CsvTextOptions &options,
               std::u16string &field)
{
    enum class State { Start, Quoted, Unquoted, Separator };
    const int32_t length = line.GetLength();
    const char16_t *data = line.GetData();
    // Nothing after the last separator means no further field: "a," gives one field, and an empty
    // line none.
    if (pos >= length)
        return false;
    field.clear();
    State state = State::Start;
    while (pos < length) {
        const char16_t c = data[pos];
        switch (state) {
        case State::Start:
            if (Contains(options.qualifier, c)) {
                ++pos;
                state = State::Quoted;
            } else {
                // pos stays put, so the Unquoted state looks at the same character again. A
                // separator there ends the field at once, which makes "a,,b" the three fields "a",
                // "" and "b".
                state = State::Unquoted;
            }
            break;
        case State::Quoted:
            ++pos;
            if (!Contains(options.qualifier, c)) {
                field.push_back(c);
            } else if (pos < length && data[pos] == c) {
                // A doubled qualifier inside a qualified field is one character, as writers
                // that quote fields store it.
                field.push_back(c);
                ++pos;
            } else {
                // The closing qualifier is dropped, and what follows is taken as plain text until
                // a separator.
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (Contains(options.delimiters, c)) {
                state = State::Separator;
            } else {
                field.push_back(c);
                ++pos;
            }
            break;
        case State::Separator:
            // Reached with a non-separator only when merging: the run has ended and pos is already
            // on the next field's first character.
            if (!Contains(options.delimiters, c))
                return true;
            ++pos;
            if (!options.mergeDelimiters)
                return true;
            break;
        }
    }
    // The line ended inside the field or its separators. A qualified field left open returns what
    // it has gathered, and it does not continue on the next line.
    return true;
}

bool StartsWith(const char *bytes, size_t count, const char *magic, size_t length)
{
    return count >= length && std::memcmp(bytes, magic, length) == 0;
}

} // namespace

CsvTextHeadKind CheckCsvTextHead(const char *bytes, size_t count, int encoding)
{
    // The xz length of 6 counts the literal's terminating NUL, which is part of that signature.
    // Its literal is split because "\xfd7" would be read as one longer hex escape.
    static const struct {
        const char *magic;
        size_t length;
    } kMagics[] = {
        {"\x1f\x8b", 2},                 // gzip
        {"PK\x03\x04", 4},               // zip
        {"PK\x05\x06", 4},               // empty zip
        {"BZh", 3},                      // bzip2
        {"\xfd" "7zXZ", 6},               // xz
        {"7z\xbc\xaf\x27\x1c", 6},         // 7z
    };
    for (const auto &magic : kMagics) {
        if (StartsWith(bytes, count, magic.magic, magic.length))
            return CsvTextHeadCompressed;
    }
    // This has to come before the NUL test, as plain ASCII letters in 16-bit units have a zero
    // byte each.
    if (encoding == CsvTextEncodingUcs2)
        return CsvTextHeadText;
    if (std::memchr(bytes, 0, count))
        return CsvTextHeadBinary;
    // In Latin-1 every byte is a character, so past the NUL test there is nothing left to reject.
    if (encoding != CsvTextEncodingUtf8)
        return CsvTextHeadText;
    const auto *text = reinterpret_cast<const unsigned char *>(bytes);
    size_t pos = 0;
    while (pos < count) {
        uint32_t code = 0;
        const int length = DecodeUtf8Sequence(text + pos, int32_t(count - pos), code);
        if (length > 0) {
            pos += size_t(length);
            continue;
        }
        // A sequence the head's end cut off is no fault of the file.
        if (count - pos < 4 && text[pos] >= 0xC2 && text[pos] <= 0xF4) {
            // With a lone lead byte at the end the loop has nothing to check and the head passes.
            // A head ending in E2 82 passes too, one ending in E2 41 does not.
            bool continuation = true;
            for (size_t i = pos + 1; i < count; ++i)
                continuation = continuation && (text[i] & 0xC0) == 0x80;
            if (continuation)
                return CsvTextHeadText;
        }
        return CsvTextHeadBinary;
    }
    return CsvTextHeadText;
}

bool ReadCsvTextHead(const PString &path, std::string &head)
{
    head.clear();
    if (path.IsEmpty() || IsFolder(path))
        return false;
    std::unique_ptr<PFile> file =
        PFile::OpenFile(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
    if (!file)
        return false;
    // The string serves as the read buffer at full size and is cut to the bytes actually read
    // further down.
    head.resize(kCsvTextHeadSize);
    uint32_t done = 0;
    const PFileResult rc = file->Read(head.data(), uint32_t(head.size()), done);
    file->Close();
    // End of file is accepted, since a file shorter than the buffer is still a complete head. The
    // file is closed before this test so that both outcomes leave it closed.
    if (rc != PFILE_SUCCESS && rc != PFILE_ERR_EOF)
        return false;
    head.resize(done);
    return true;
}

char16_t ProposeCsvDecimalSeparator(const std::string &head, const PString &delimiters)
{
    // With ',' among the delimiters a comma between digits would be a field boundary, so only
    // files split by ';' alone of the two are searched.
    if (!Contains(delimiters, u';') || Contains(delimiters, u','))
        return u'.';
    // The bounds leave a neighbour on both sides, and i + 1 < size also holds off an empty head,
    // where size - 1 would wrap around. "1,5;2,5" gives ','.
    for (size_t i = 1; i + 1 < head.size(); ++i) {
        if (head[i] == ',' && head[i - 1] >= '0' && head[i - 1] <= '9' && head[i + 1] >= '0' &&
            head[i + 1] <= '9')
            return u',';
    }
    return u'.';
}

CsvTextLineResult ReadCsvTextLine(PFile &file, PString &line, PStringA &bytes, PString &wide,
                                  int encoding)
{
    line.Empty();
    // Checked before reading, so an unknown encoding leaves the file position where it was.
    if (encoding != CsvTextEncodingUtf8 && encoding != CsvTextEncodingUcs2 &&
        encoding != CsvTextEncodingLatin1)
        return CsvTextLineUnknownEncoding;
    const PFileResult rc =
        encoding == CsvTextEncodingUcs2 ? file.ReadLineW(wide) : file.ReadLineA(bytes);
    if (rc == PFILE_ERR_EOF)
        return CsvTextLineAtEnd;
    if (rc != PFILE_SUCCESS)
        return CsvTextLineFailed;
    // UCS-2 needs no step here, as ReadLineW has already filled wide. The other two convert only
    // the bytes before the first NUL.
    if (encoding == CsvTextEncodingUtf8)
        DecodeUtf8(bytes.GetData(), TextLength(bytes), wide);
    else if (encoding == CsvTextEncodingLatin1)
        Latin1ToWideN(bytes.GetData(), wide, TextLength(bytes));
    CleanLine(wide, line);
    return CsvTextLineRead;
}

bool GetNextCsvTextField(const PString &line, int32_t &pos, const CsvTextOptions &options,
                         PString &field)
{
    std::u16string text;
    // When nothing is left, field keeps its former text; only the return value tells the caller.
    const bool any = TakeField(line, pos, options, text);
    if (any)
        field.SetChars(text.data(), int32_t(text.size()));
    return any;
}

void SplitCsvTextLine(const PString &line, const CsvTextOptions &options, PArrayString &row)
{
    row.RemoveAll();
    int32_t pos = 0;
    std::u16string field;
    // c_str() hands over text up to a NUL; lines from ReadCsvTextLine contain none, so their
    // fields arrive whole.
    while (TakeField(line, pos, options, field))
        row.Add(field.c_str());
}

CsvTextLoadResult LoadCsvText(PFile &file, const CsvTextOptions &options, CsvTextRows &rows,
                              uint32_t &columnCount, const CsvTextLoadPoll &poll,
                              std::chrono::milliseconds interval)
{
    int64_t size = 0;
    int64_t position = 0;
    // The size is taken once and bounds the loop, so no new line is started past it if the file
    // grows meanwhile. Returning here leaves rows and columnCount as the caller had them.
    if (file.GetSize(size) != PFILE_SUCCESS || file.Tell(position) != PFILE_SUCCESS)
        return CsvTextStatFailed;
    rows.clear();
    rows.reserve(1000);
    columnCount = 0;
    PString line;
    PStringA bytes;
    PString wide;
    bool first = true;
    uint64_t cells = 0;
    auto lastPoll = std::chrono::steady_clock::now();
    while (position < size) {
        const CsvTextLineResult read = ReadCsvTextLine(file, line, bytes, wide, options.encoding);
        if (read == CsvTextLineUnknownEncoding)
            return CsvTextBadEncoding;
        if (read == CsvTextLineFailed)
            return CsvTextReadFailed;
        int64_t next = position;
        if (file.Tell(next) != PFILE_SUCCESS)
            return CsvTextReadFailed;
        // A file that shrank under the reader, or half a 16-bit unit at its end, gives no line.
        if (read == CsvTextLineAtEnd || next <= position)
            break;
        position = next;
        // In UTF-8 the mark's bytes EF BB BF decode to this one character. It must go before the
        // split, or it would stand in front of an opening qualifier and the first field would not
        // count as qualified.
        if (first && line.GetLength() > 0 && *line.GetData() == kByteOrderMark)
            line.RemoveLeft(1);
        first = false;
        auto row = std::make_unique<PArrayString>();
        SplitCsvTextLine(line, options, *row);
        if (row->GetCount() > columnCount)
            columnCount = row->GetCount();
        cells += row->GetCount();
        // Tested before the row is stored, so the rows kept never exceed the limit; the row that
        // would pass it is dropped.
        if (cells > kCsvTextMaxCells)
            return CsvTextTooLarge;
        // An empty line is stored too, as a row without cells, so a row's index stays the count of
        // lines read before it.
        rows.push_back(std::move(row));
        if (!poll || std::chrono::steady_clock::now() - lastPoll < interval)
            continue;
        // Position 300 of 1200 bytes reports 250.
        const int share = size > 0 ? int(double(position) / double(size) * 1000.0) : 0;
        if (!poll(share))
            return CsvTextCancelled;
        // The clock is read again after the call, so time spent inside poll does not count towards
        // the next interval.
        lastPoll = std::chrono::steady_clock::now();
    }
    return CsvTextLoaded;
}

CsvTextLoadResult LoadCsvTextFile(const PString &path, const CsvTextOptions &options,
                                  CsvTextRows &rows, uint32_t &columnCount,
                                  const CsvTextLoadPoll &poll, std::chrono::milliseconds interval)
{
    // This and a failed open return before LoadCsvText clears anything, so rows and columnCount
    // keep their former contents.
    if (path.IsEmpty() || IsFolder(path))
        return CsvTextOpenFailed;
    std::unique_ptr<PFile> file =
        PFile::OpenFile(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
    if (!file)
        return CsvTextOpenFailed;
    const CsvTextLoadResult result = LoadCsvText(*file, options, rows, columnCount, poll, interval);
    // The result is held until the file is closed, so a cancelled or failed load closes it as
    // well.
    file->Close();
    return result;
}
