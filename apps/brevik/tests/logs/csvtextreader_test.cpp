// Reading delimited text for the data import: hand-written files in every encoding, the field
// splitting rules over a table of lines, and the load's failures and Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/files/pfilememorybuffer.h"
#include "base/text/pstringconv.h"
#include "brevik/logs/csvcolumninfo.h"
#include "brevik/logs/csvtextreader.h"
#include "support/tempdir.h"

namespace {

using Rows = std::vector<std::vector<std::u16string>>;

// The fixtures lie in a folder beside this source file, so the path is built from the file's own
// name and does not depend on the folder the tests are started from.
std::string FixturePath(const char *name)
{
    // The compiler names this file relative to the build folder, two levels above the shipped
    // data of the build tree.
    std::filesystem::path source(__FILE__);
    // Going up two levels works when the shared folder's path has no slash at its end; with one,
    // the first parent_path would remove just the slash.
    if (source.is_relative())
        source = std::filesystem::path(BREVIK_SHARE_DIR).parent_path().parent_path() / source;
    return (source.parent_path() / "fixtures" / name).lexically_normal().string();
}

PString P(const std::string &utf8) { return Utf8ToWideString(utf8.c_str()); }

// Copies the fields into plain strings, because the rows hold pointers and comparing those would
// compare addresses. A row without fields stays in the result as an empty vector.
Rows Collect(const CsvTextRows &rows)
{
    Rows out;
    for (const auto &row : rows) {
        std::vector<std::u16string> fields;
        for (uint32_t i = 0; i < row->GetCount(); ++i)
            fields.emplace_back(row->GetAt(i)->GetData());
        out.push_back(fields);
    }
    return out;
}

// Wraps the one split line as a list of rows so that Collect and the expected tables serve here
// too. An empty line still gives one row, with no fields in it.
Rows Split(const std::u16string &line, const CsvTextOptions &options)
{
    PArrayString row;
    SplitCsvTextLine(PString(line.c_str()), options, row);
    CsvTextRows rows;
    rows.push_back(std::make_unique<PArrayString>(row));
    return Collect(rows);
}

// Each character of the delimiters separates fields by itself; they are not one longer separator.
// The tests below also pass the encoding as a number: 1 is UTF-8, 2 is UCS-2 and 3 is Latin-1.
CsvTextOptions Options(const char16_t *delimiters, int encoding = CsvTextEncodingUtf8,
                       const char16_t *qualifier = u"\"", bool merge = false)
{
    CsvTextOptions options;
    options.delimiters = delimiters;
    options.encoding = encoding;
    options.qualifier = qualifier;
    options.mergeDelimiters = merge;
    return options;
}

// Reads from memory through the same file interface, so a test can give exact bytes without a file
// on disk. The caller's bytes have to stay alive until the load returns, and the rows are
// overwritten whatever the result is.
CsvTextLoadResult LoadBytes(const std::string &bytes, const CsvTextOptions &options, Rows &rows,
                            uint32_t &columns)
{
    PFileMemoryBuffer file;
    EXPECT_EQ(file.AttachReadOnly(bytes.data(), bytes.size()), PFILE_SUCCESS);
    CsvTextRows read;
    const CsvTextLoadResult result = LoadCsvText(file, options, read, columns);
    rows = Collect(read);
    return result;
}

} // namespace

// A separator ends a field but does not open one at the end of the line, so a,b, has two fields
// and a,, has a and an empty one. Merging treats a run of separators as one, yet a run at the
// start of the line still gives an empty first field. A qualifier counts only as the first
// character of a field; inside mid"dle" it is ordinary text.
TEST(CsvTextReader, SplitsLinesByTheFieldRules)
{
    struct Case {
        const char16_t *line;
        CsvTextOptions options;
        Rows expected;
    };
    const CsvTextOptions comma = Options(u",");
    const CsvTextOptions merged = Options(u",", 1, u"\"", true);
    const Case cases[] = {
        {u"a,\"b,c\",d", comma, {{u"a", u"b,c", u"d"}}},
        {u"a,b,", comma, {{u"a", u"b"}}},
        {u",a", comma, {{u"", u"a"}}},
        {u"a,,b", comma, {{u"a", u"", u"b"}}},
        {u"a,,b", merged, {{u"a", u"b"}}},
        {u"a,,", comma, {{u"a", u""}}},
        {u"a,,", merged, {{u"a"}}},
        {u"  x  y", Options(u" ", 1, u"\"", true), {{u"", u"x", u"y"}}},
        // A doubled qualifier inside a qualified field is one qualifier.
        {u"\"a\"\"b\",c", comma, {{u"a\"b", u"c"}}},
        {u"\"\"\"\"", comma, {{u"\""}}},
        {u"\"\",x", comma, {{u"", u"x"}}},
        // After the closing qualifier the rest up to the separator is kept as it stands.
        {u"\"q\"z\"w,y", comma, {{u"qz\"w", u"y"}}},
        {u"mid\"dle\",x", comma, {{u"mid\"dle\"", u"x"}}},
        {u"\"never closed,still", comma, {{u"never closed,still"}}},
        {u"'a,b','c'", Options(u",", 1, u"'"), {{u"a,b", u"c"}}},
        {u"\"a,b\"", Options(u",", 1, u""), {{u"\"a", u"b\""}}},
        {u" a , b ", comma, {{u" a ", u" b "}}},
        {u"a;b\tc,d", Options(u",\t;"), {{u"a", u"b", u"c", u"d"}}},
        {u"", comma, {{}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Split(c.line, c.options), c.expected) << WideToUtf8String(c.line).GetData();
}

TEST(CsvTextReader, LoadsHandWrittenFilesInEachEncoding)
{
    struct Case {
        const char *file;
        CsvTextOptions options;
        Rows expected;
        uint32_t columns;
    };
    const Case cases[] = {
        // The byte-order mark is skipped, so the first field's qualifier counts; CR LF ends lines.
        {"utf8bom-crlf.csv", Options(u","),
         {{u"Time", u"RPM (rpm)"}, {u"0:00:01.5", u"800"}, {}, {u"0:00:02.0", u"1,200"}}, 2},
        {"ucs2-semicolons.txt", Options(u";", CsvTextEncodingUcs2),
         {{u"Time", u"Speed", u"Note"}, {u"1000", u"42", u"\u00e9t\u00e9"}, {u"2000", u"43"}}, 3},
        {"latin1.prn", Options(u",", CsvTextEncodingLatin1),
         {{u"Temp \u00b0C", u"Caf\u00e9"}, {u"\u00ff", u"\u0080"}}, 2},
        {"quoted.csv", Options(u","),
         {{u"b,c", u"a"},
          {u"a\"b", u"x"},
          {u"qz\"w", u"y"},
          {u"plain \"mid\" text", u"'s'"},
          {u"never closed,still"}},
         2},
        // A lone carriage return ends no line; it is only removed.
        {"lone-cr.csv", Options(u","), {{u"a", u"bc", u"de"}}, 3},
        {"empty.csv", Options(u","), {}, 0},
        {"short-rows.csv", Options(u","),
         {{u"kind", u"a", u"b", u"c"}, {u"Bookmark here"}, {u"1", u"2"}, {}, {u"5", u"6", u"7", u"8"}},
         4},
    };
    for (const Case &c : cases) {
        CsvTextRows rows;
        // Starts at a number that no file here has, so the empty file shows that the load sets the
        // count to 0 itself.
        uint32_t columns = 99;
        EXPECT_EQ(LoadCsvTextFile(P(FixturePath(c.file)), c.options, rows, columns), CsvTextLoaded)
            << c.file;
        EXPECT_EQ(Collect(rows), c.expected) << c.file;
        // The count is that of the widest row, not of the first: a one-field bookmark line or an
        // empty line does not lower it, and short rows are not filled up.
        EXPECT_EQ(columns, c.columns) << c.file;
    }
}

// Decoding must not swallow a line feed. In the first case the lead byte C3 has no second byte
// before the line ends, so it becomes one replacement character and the next row still begins
// where it should. ED A0 80 would be half of a surrogate pair, which UTF-8 does not allow, and so
// gives three replacements.
TEST(CsvTextReader, DecodesBadBytesWithoutLosingLines)
{
    struct Case {
        const char *name;
        std::string bytes;
        int encoding;
        Rows expected;
    };
    // Bytes with a NUL among them need the length spelled out, or the string would end there. Some
    // literals are split in two because a hex escape takes in the hex digits that follow, and the
    // b after \xff would become part of it.
    const Case cases[] = {
        // Each byte that starts no valid sequence is one replacement character.
        {"invalid utf-8", std::string("a\xff" "b,\xc3\n\xe2\x82\xac,\xed\xa0\x80"), 1,
         {{u"a\ufffdb", u"\ufffd"}, {u"\u20ac", u"\ufffd\ufffd\ufffd"}}},
        {"overlong and four-byte", std::string("\xc0\xaf,\xf0\x9f\x98\x80\n"), 1,
         {{u"\ufffd\ufffd", u"\U0001F600"}}},
        // A line's text ends at its first NUL.
        {"nul", std::string("ab\0,c\nd\n", 8), 1, {{u"ab"}, {u"d"}}},
        {"no final line feed", "a\nb", 1, {{u"a"}, {u"b"}}},
        // Half a 16-bit unit at the end is dropped, alone or after a line.
        {"odd ucs-2", std::string("a\0,\0b\0\n\0c", 9), 2, {{u"a", u"b"}}},
        {"odd ucs-2 tail", std::string("a\0b", 3), 2, {{u"a"}}},
        {"single byte ucs-2", std::string("x", 1), 2, {}},
        {"latin-1 high bytes", std::string("\x80\xa0\xff"), 3, {{u"\u0080\u00a0\u00ff"}}},
        // A mark that is not at the start of the file stays.
        {"inner mark", std::string("a\n\xef\xbb\xbf" "b"), 1, {{u"a"}, {u"\ufeffb"}}},
    };
    for (const Case &c : cases) {
        Rows rows;
        uint32_t columns = 0;
        EXPECT_EQ(LoadBytes(c.bytes, Options(u",", c.encoding), rows, columns), CsvTextLoaded)
            << c.name;
        EXPECT_EQ(rows, c.expected) << c.name;
    }
}

TEST(CsvTextReader, ReportsFailuresAndKeepsRowsReadBeforeCancel)
{
    testsupport::TempDir folder;
    CsvTextRows rows;
    uint32_t columns = 0;
    EXPECT_EQ(LoadCsvTextFile(P(folder.File("missing.csv")), Options(u","), rows, columns),
              CsvTextOpenFailed);
    // A folder counts as a file that cannot be opened, and so does an empty path in the next line;
    // neither is taken for an empty file.
    EXPECT_EQ(LoadCsvTextFile(P(folder.Path()), Options(u","), rows, columns), CsvTextOpenFailed);
    EXPECT_EQ(LoadCsvTextFile(PString(), Options(u","), rows, columns), CsvTextOpenFailed);

    Rows read;
    EXPECT_EQ(LoadBytes("a\n", Options(u",", 7), read, columns), CsvTextBadEncoding);

    const std::string path = folder.File("lines.csv");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "1,2\n3,4\n5,6,7\n8\n"));
    int calls = 0;
    std::vector<int> positions;
    // Goes on after the first call and stops at the second. With an interval of 0 the load asks
    // after each line, so two rows have been read by then and both are kept.
    auto cancelOnSecond = [&](int position) {
        positions.push_back(position);
        return ++calls < 2;
    };
    EXPECT_EQ(LoadCsvTextFile(P(path), Options(u","), rows, columns, cancelOnSecond,
                              std::chrono::milliseconds(0)),
              CsvTextCancelled);
    EXPECT_EQ(Collect(rows), (Rows{{u"1", u"2"}, {u"3", u"4"}}));
    // Progress is the share of bytes read in thousandths. The file has 16 bytes and its first two
    // lines take 4 each: 4 of 16 is 250 and 8 of 16 is 500.
    EXPECT_EQ(positions, (std::vector<int>{250, 500}));

    // A full load afterwards replaces the rows.
    EXPECT_EQ(LoadCsvTextFile(P(path), Options(u","), rows, columns), CsvTextLoaded);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(columns, 3u);
}

// Shrinking cuts records off the end and growing adds records of kind 0 without a parameter, so
// the columns that remain keep their settings when a file with another width is loaded.
TEST(CsvColumnLayout, FitKeepsRecordsOfRemainingColumns)
{
    CsvColumnLayout layout{{4, u"SAE.RPM"}, {1, u""}, {5, u"SAE.VSS"}};
    FitCsvColumnLayout(layout, 2);
    ASSERT_EQ(layout.size(), 2u);
    EXPECT_EQ(layout[0].kind, 4u);
    EXPECT_EQ(layout[0].pid, PString(u"SAE.RPM"));
    FitCsvColumnLayout(layout, 4);
    ASSERT_EQ(layout.size(), 4u);
    EXPECT_EQ(layout[1].kind, 1u);
    EXPECT_EQ(layout[3].kind, 0u);
    EXPECT_TRUE(layout[3].pid.IsEmpty());
    FitCsvColumnLayout(layout, 0);
    EXPECT_TRUE(layout.empty());
}

// The sanitizer build checks every copy of the line's bytes, which makes ten megabytes take
// minutes there; it reads a one-megabyte line by the same rules.
#ifdef __SANITIZE_ADDRESS__
constexpr size_t kLongLineBytes = 1000 * 1000;
#else
constexpr size_t kLongLineBytes = 10 * 1000 * 1000;
#endif

TEST(CsvTextReader, LoadsATenMegabyteLine)
{
    // The short field in qualifiers, the CR LF and the last line without an end show that reading
    // goes on at the right place after the long field.
    const std::string bytes = std::string(kLongLineBytes, 'x') + ",\"y\"\r\nz";
    Rows rows;
    uint32_t columns = 0;
    ASSERT_EQ(LoadBytes(bytes, Options(u","), rows, columns), CsvTextLoaded);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][0].size(), kLongLineBytes);
    EXPECT_EQ(rows[0][1], u"y");
    EXPECT_EQ(rows[1], (std::vector<std::u16string>{u"z"}));
    EXPECT_EQ(columns, 2u);
}

TEST(CsvTextReader, FileHeadsThatAreNoTextAreKnown)
{
    struct Case {
        const char *name;
        std::string bytes;
        int encoding;
        CsvTextHeadKind kind;
    };
    const std::string cut = "a,b\n\xE2\x82"; // a euro sign cut by the head's end
    // Signatures of compressed files are looked for before NUL bytes, since the gzip head holds a
    // NUL and is still reported as compressed, and they count in Latin-1 as well. A NUL means
    // binary except in UCS-2, where it is half of a plain letter. An unfinished UTF-8 sequence is
    // accepted at the very end of the head, but in caf\xE9,1 the comma follows at once and proves
    // the byte wrong.
    const Case cases[] = {
        {"plain", "Time,RPM\n1,800\n", CsvTextEncodingUtf8, CsvTextHeadText},
        {"utf-8 with BOM", "\xEF\xBB\xBFZeit;Drehzahl\n", CsvTextEncodingUtf8, CsvTextHeadText},
        {"a sequence cut at the end", cut, CsvTextEncodingUtf8, CsvTextHeadText},
        {"gzip", std::string("\x1f\x8b\x08\x00", 4), CsvTextEncodingUtf8, CsvTextHeadCompressed},
        {"zip", std::string("PK\x03\x04\x14\x00", 6), CsvTextEncodingLatin1, CsvTextHeadCompressed},
        {"bzip2", "BZh91AY&SY", CsvTextEncodingUtf8, CsvTextHeadCompressed},
        {"xz", std::string("\xfd" "7zXZ\x00", 6), CsvTextEncodingUtf8, CsvTextHeadCompressed},
        {"NUL byte", std::string("a,b\n\x00\x01", 6), CsvTextEncodingUtf8, CsvTextHeadBinary},
        {"NUL byte in Latin-1", std::string("a\x00", 2), CsvTextEncodingLatin1, CsvTextHeadBinary},
        {"NULs of UCS-2", std::string("a\x00,\x00", 4), CsvTextEncodingUcs2, CsvTextHeadText},
        {"bad UTF-8", "caf\xE9,1\n", CsvTextEncodingUtf8, CsvTextHeadBinary},
        {"the same bytes as Latin-1", "caf\xE9,1\n", CsvTextEncodingLatin1, CsvTextHeadText},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckCsvTextHead(c.bytes.data(), c.bytes.size(), c.encoding), c.kind) << c.name;

    // A comma is proposed when it stands between digits, as in 812,5, and is not itself a field
    // separator. Without such a sign the point is the answer.
    EXPECT_EQ(ProposeCsvDecimalSeparator("Zeit;Drehzahl\n0,5;812,5\n", u";"), u',');
    EXPECT_EQ(ProposeCsvDecimalSeparator("Zeit;Drehzahl\n0.5;812.5\n", u";"), u'.');
    EXPECT_EQ(ProposeCsvDecimalSeparator("a,b\n1,2\n", u","), u'.') << "the comma separates";
    EXPECT_EQ(ProposeCsvDecimalSeparator("a;b\nx, y;1\n", u";"), u'.') << "no digits round it";
}
