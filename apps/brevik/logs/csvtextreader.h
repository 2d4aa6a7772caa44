#pragma once
// Reads a delimited text file for the data import: line by line in the encoding the user chose,
// each line split into fields by separator characters and an optional qualifier. Nothing here
// looks at the file to guess its encoding. No windows: the options page shows the messages and
// the progress.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"

class PFile;

enum CsvTextEncoding : int {
    CsvTextEncodingUtf8 = 1,
    CsvTextEncodingUcs2 = 2,  // 16-bit units, little-endian
    CsvTextEncodingLatin1 = 3 // every byte is the character of the same code
};

enum CsvTextLineResult : int {
    CsvTextLineRead = 0,
    CsvTextLineAtEnd = 1, // the file ended before the line's first byte or unit: an empty line
    CsvTextLineFailed = 2,
    CsvTextLineUnknownEncoding = 3,
};

enum CsvTextLoadResult : int {
    CsvTextLoaded = 0,
    CsvTextOpenFailed = 1,
    CsvTextStatFailed = 2,
    CsvTextReadFailed = 3,
    CsvTextBadEncoding = 4,
    CsvTextCancelled = 5,
    CsvTextTooLarge = 6, // more cells than the import holds at once
};

// What the first bytes of a file say about it.
enum CsvTextHeadKind : int {
    CsvTextHeadText = 0,
    CsvTextHeadCompressed = 1, // gzip, zip, bzip2, xz or 7z magic bytes
    CsvTextHeadBinary = 2,     // a NUL byte (outside UCS-2) or bytes that are no UTF-8
};

// The bytes read to judge a file.
constexpr size_t kCsvTextHeadSize = 64 * 1024;
// The most cells (fields of all rows) one load keeps, about 1.2 GB of memory: a bigger file is
// refused with a message, not half read (a 1 GB file of short rows stops at about a tenth).
constexpr uint64_t kCsvTextMaxCells = 20000000;

struct CsvTextOptions {
    PString delimiters = u",";  // every character separates on its own
    int encoding = CsvTextEncodingUtf8;
    PString qualifier = u"\""; // empty: no qualifier
    bool mergeDelimiters = false; // a run of separators ends one field
};

using CsvTextRows = std::vector<std::unique_ptr<PArrayString>>;

// Called while a load runs, whenever interval has passed since the last call (at most every line),
// with the share of the file read so far (0 to 1000); false cancels the load.
using CsvTextLoadPoll = std::function<bool(int position)>;
constexpr std::chrono::milliseconds kCsvTextPollInterval{50};

// Judges the first bytes of a file in the encoding the user chose: compressed, binary or text.
// A UTF-8 sequence cut by the end of the bytes counts as text.
CsvTextHeadKind CheckCsvTextHead(const char *bytes, size_t count, int encoding);
// Reads up to kCsvTextHeadSize bytes from the start of the file at path; false when it cannot be
// read.
bool ReadCsvTextHead(const PString &path, std::string &head);
// The decimal separator a file's first bytes suggest: ',' when ';' separates the fields (and ','
// does not) and a field holds a comma between two digits, else '.'.
char16_t ProposeCsvDecimalSeparator(const std::string &head, const PString &delimiters);

// Reads the next line: bytes (or units) up to and including the next line feed, or to the end.
// The text ends at its first NUL; every carriage return and line feed is removed, so a lone
// carriage return ends no line. Invalid UTF-8 gives U+FFFD for each bad byte. bytes and wide are
// scratch strings the caller reuses for every line.
CsvTextLineResult ReadCsvTextLine(PFile &file, PString &line, PStringA &bytes, PString &wide,
                                  int encoding);

// Takes the next field from line, starting at pos, and moves pos past it (and past the separator
// that ends it, or the whole run of them when merging); false when nothing is left. A qualifier
// counts only as a field's first character; inside a qualified field separators are ordinary and
// a doubled qualifier stands for one; after the closing qualifier the text up to the next
// separator is added unchanged.
bool GetNextCsvTextField(const PString &line, int32_t &pos, const CsvTextOptions &options,
                         PString &field);

// Empties row and adds the fields of line in order.
void SplitCsvTextLine(const PString &line, const CsvTextOptions &options, PArrayString &row);

// Reads the whole open file into rows, from its current position, and sets columnCount to the
// largest field count of any row. A byte-order mark at the start of the first line is skipped.
// More than kCsvTextMaxCells fields in all stop the load with CsvTextTooLarge.
// On failure or cancel the rows read so far stay in rows.
CsvTextLoadResult LoadCsvText(PFile &file, const CsvTextOptions &options, CsvTextRows &rows,
                              uint32_t &columnCount, const CsvTextLoadPoll &poll = {},
                              std::chrono::milliseconds interval = kCsvTextPollInterval);

// Opens the file at path (a folder does not open) and loads it as above.
CsvTextLoadResult LoadCsvTextFile(const PString &path, const CsvTextOptions &options,
                                  CsvTextRows &rows, uint32_t &columnCount,
                                  const CsvTextLoadPoll &poll = {},
                                  std::chrono::milliseconds interval = kCsvTextPollInterval);
