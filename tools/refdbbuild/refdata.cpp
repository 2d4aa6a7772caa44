/*
 * Turns a folder of reference data files into an in-memory Database and checks it before handing
 * it back. LoadDatabaseFolder passes the files in name order to ParseDataFile, which picks one of
 * three parsers by file suffix. The parsers gather directives in a Header, open their table
 * through TableFromHeader and store rows with AddRow. Several files may add to one table, and a
 * row may name a table from a later file, so checks across rows and tables wait for
 * ValidateDatabase at the end. Faults in the data are thrown as DataError, mostly through Fail,
 * with a text that begins with the place they were found.
 */
#include "refdata.h"

#include "refexpr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace refdb {

namespace {

// ---------------------------------------------------------------------------------------------
// Small text helpers

std::string Trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    // A string of blanks alone has no first character to keep. Without this return, substr would
    // be given npos as its start and throw.
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for the negative values
    // that bytes of 0x80 and above have where char is signed. The character tests below cast for
    // the same reason.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool EqualNoCase(const std::string &a, const std::string &b)
{
    return Upper(a) == Upper(b);
}

bool EndsWith(const std::string &s, const std::string &suffix)
{
    // The size test must come first: for a string shorter than the suffix, the subtraction would
    // wrap round to a huge offset.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Line n of the file ends up at index n - 1, which is why the parsers report n + 1. A final
// newline adds no empty last line, and the carriage return of a CRLF file is removed here so that
// the parsers need not expect it.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Cuts a list the way the core does: every piece, empty ones included, except an empty last one.
std::vector<std::string> SplitList(const std::string &text, char separator)
{
    // For example "a,,b," gives "a", "" and "b", and an empty text gives no items at all. Callers
    // that refuse empty entries therefore still accept one trailing separator.
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            if (start < text.size())
                items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

bool IsIdentifier(const std::string &s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

bool IsHexDigits(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
    });
}

// An empty string is not a number. IsInteger and ParseRefNumber rely on that to refuse a lone "-"
// and an empty text.
bool IsDecimalDigits(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// Only a leading "-" counts as a sign, so "+5" is refused. An empty string is allowed as input,
// since s[0] then reads the terminating zero character.
bool IsInteger(const std::string &s)
{
    return IsDecimalDigits(s[0] == '-' ? s.substr(1) : s);
}

// A number as reference data writes it: "$" and hexadecimal digits, or decimal digits.
bool ParseRefNumber(const std::string &s, unsigned long long &value)
{
    // The length limit is the "$" and 16 digits, which just fill 64 bits. "$1A" gives 26, while
    // "$" alone fails because no digits follow it.
    if (!s.empty() && s[0] == '$') {
        if (!IsHexDigits(s.substr(1)) || s.size() > 17)
            return false;
        value = std::strtoull(s.c_str() + 1, nullptr, 16);
        return true;
    }
    // Nineteen decimal digits reach at most 9999999999999999999, which still fits in 64 unsigned
    // bits, so strtoull cannot overflow. A twentieth digit could exceed the range.
    if (!IsDecimalDigits(s) || s.size() > 19)
        return false;
    value = std::strtoull(s.c_str(), nullptr, 10);
    return true;
}

// Callers count on this never returning: many use a pointer or an index straight after the test
// that would have failed.
[[noreturn]] void Fail(const std::string &origin, const std::string &what)
{
    throw DataError(origin + ": " + what);
}

// Gives "file:line" with the line counted from 1. Rows keep this text as their origin, so that
// checks made long after parsing can still point into the data file.
std::string Origin(const std::string &file, size_t line)
{
    return file + ":" + std::to_string(line);
}

// ---------------------------------------------------------------------------------------------
// Names the core knows

const char *const kProtocolNames[] = {
    "ALL_OBDII",          "OBDII_J1850VPW",           "OBDII_J1850PWM",
    "OBDII_ISO9141_SLOW_INIT", "OBDII_ISO14230_SLOW_INIT", "OBDII_ISO14230_FAST_INIT",
    "OBDII_ISO15765_11BIT_500", "OBDII_ISO15765_29BIT_500", "OBDII_ISO15765_11BIT_250",
    "OBDII_ISO15765_29BIT_250", "OBDII_ISO15765_11BIT_125", "OBDII_ISO15765_29BIT_125",
    "J1850VPW",           "J1850PWM",                 "ISO9141_SLOW_INIT",
    "ISO14230_SLOW_INIT", "ISO14230_FAST_INIT",       "ISO9141_NO_INIT",
    "ISO14230_NO_INIT",   "ISO15765_11BIT_500",       "ISO15765_29BIT_500",
    "ISO15765_11BIT_250", "ISO15765_29BIT_250",       "ISO15765_11BIT_125",
    "ISO15765_29BIT_125", "ISO9141_SLOW_INIT_10",     "ISO9141_SLOW_INIT_18",
    "ISO9141_SLOW_INIT_28", "ISO9141_SLOW_INIT_58",   "FORD_ISO9141",
    "FORD_UBP",           "FORD_MSCAN",               "GM_SWCAN",
    "SUBARU_SSM",
};

// Ties a column of the diagnostic systems table to the mode names allowed in its comma-separated
// list.
struct ModeList {
    const char *column;
    std::vector<const char *> names;
};

// Built on the first call and then shared. ValidateSystems goes through the lists one by one, so a
// further mode column needs only an entry here to be checked.
const std::vector<ModeList> &ModeLists()
{
    static const std::vector<ModeList> lists = {
        {col::ReadDtcModes,
         {"OBDII", "MODE$13_FORD", "MODE$18_FORD", "MODE$18_CHRYSLER", "MODE$A9_GMLAN",
          "MODE$19_GM", "MODE$19_ISO14229"}},
        {col::PendingDtcModes,
         {"OBDII", "MODE$18_CHRYSLER", "MODE$A9_GMLAN", "MODE$19_GM", "MODE$19_ISO14229"}},
        {col::PermanentDtcModes, {"OBDII"}},
        {col::ClearDtcModes, {"OBDII", "MODE$04", "MODE$14", "MODE$14_FF00", "MODE$14_FFFFFF"}},
        {col::EcuInfoModes, {"OBDII", "PING"}},
    };
    return lists;
}

const char *const kPingModes[] = {"OBDII", "01_00", "22_00_00", "BMW_IDENT", "SSM_PING"};
const char *const kFilterTypes[] = {"PASS", "PASS_MIXEDMODE", "FLOW", "FLOW_EXTENDEDADDR"};
const char *const kDataTypes[] = {"UNM", "SNM", "BCD", "BLN", "ASCII", "ENM", "OTHER"};
// The data types the core scales without a conversion script.
const char *const kDefaultScaledTypes[] = {"UNM", "SNM", "ASCII", "ENM"};
// These kinds are matched as whole names, because ParseRefNumber would refuse the text after their
// first digits. Plain numbers are compared by value with the next list, so "$22" and "34" mean the
// same kind.
const char *const kNamedRequestKinds[] = {"$22_xx_01", "$2A_01_xx_pad_ff", "$A8_SSM", "$AA_GMLAN"};
// Request kinds the core can build, as numbers.
const unsigned long long kNumericRequestKinds[] = {0x01, 0x22, 0x2A};

// Taking the array by reference lets the compiler work out its length, so a name can be added to a
// list without keeping a count. It works for arrays only; the vectors in ModeList are searched by
// hand.
template <size_t N>
bool InNoCase(const char *const (&names)[N], const std::string &value)
{
    for (const char *n : names)
        if (EqualNoCase(n, value))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Columns and translations

bool IsTranslationSuffix(const std::string &s)
{
    // Only two or three lower-case letters count as a suffix, which keeps the ending of an
    // upper-case name such as SYSTEM_ID from being taken for a language.
    return s.size() >= 2 && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) {
        return c >= 'a' && c <= 'z';
    });
}

// The index of the column, adding a translation column to the table when the name is one.
// -1 when the name is neither.
int ResolveColumn(Table &table, const std::string &name)
{
    // An exact match wins, so a translation column that has already been added is found here and
    // not added a second time.
    int index = table.ColumnIndex(name);
    if (index >= 0)
        return index;
    size_t underscore = name.rfind('_');
    if (underscore == std::string::npos || !IsTranslationSuffix(name.substr(underscore + 1)))
        return -1;
    std::string base = name.substr(0, underscore);
    for (const ColumnDef &def : table.kind->columns) {
        // The part before the last "_" must be a translatable column of this kind. DESCRIPTION_de
        // is accepted if DESCRIPTION is marked translatable; otherwise the name ends up as
        // unknown.
        if (def.translatable && base == def.name) {
            // Columns, types and the values of each row share one index, so all three must grow
            // together. Rows already stored get an empty text in the new column. A row that AddRow
            // is still filling is not in the table yet and is widened there.
            table.columns.push_back(name);
            table.types.push_back(ColumnType::Text);
            for (Row &row : table.rows)
                row.values.emplace_back(std::string());
            return static_cast<int>(table.columns.size()) - 1;
        }
    }
    return -1;
}

// Returns the table of that name, creating it with the columns of its kind when it is new. This is
// how several files add rows to one table; the origin stays that of the file which opened it
// first.
Table &OpenTable(Database &db, const std::string &name, const TableKindDef *kind,
                 const std::string &origin)
{
    if (!IsIdentifier(name))
        Fail(origin, "table name \"" + name + "\" must be letters, digits and '_'");
    if (Table *existing = db.FindTable(name)) {
        // Kinds are compared by address, so callers must pass the definition objects that the
        // lookup functions return and never a copy.
        if (existing->kind != kind)
            Fail(origin, "table " + name + " was already given as kind " + existing->kind->keyword +
                             " at " + existing->origin);
        return *existing;
    }
    Table table;
    table.name = name;
    table.kind = kind;
    table.origin = origin;
    for (const ColumnDef &def : kind->columns) {
        table.columns.push_back(def.name);
        table.types.push_back(def.type);
    }
    db.tables.push_back(std::move(table));
    return db.tables.back();
}

// Returns the value to store, or null for an empty integer cell. Null differs from zero here:
// ValidateMaster refuses a null level or revision, while ValidateParameters reads null as 0.
std::optional<std::string> CheckValue(const Table &table, int column, const std::string &value,
                                      const std::string &origin)
{
    if (table.types[column] == ColumnType::Integer) {
        if (value.empty())
            return std::nullopt;
        // The limit of ten characters includes the sign, so a negative number has at most nine
        // digits. Later checks pass these texts to std::stol without testing again that they are
        // numbers.
        if (!IsInteger(value) || value.size() > 10)
            Fail(origin, "column " + table.columns[column] + " needs a decimal integer, not \"" +
                             value + "\"");
    }
    // A newline is the one control character let through; a tab is refused. Bytes of UTF-8
    // sequences pass because the comparison is made on the unsigned value.
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
            Fail(origin, "control character in column " + table.columns[column]);
    return value;
}

// ---------------------------------------------------------------------------------------------
// File header directives shared by the formats

struct Header {
    std::string table;
    std::string kind;
    std::string manufacturer;
    // Used for vehicles whose line gives no type of its own, until an @type directive changes it.
    std::string vehicleType = "Gasoline";
    // Place of the first directive read. Faults that concern the header as a whole are reported
    // there and not at the first row.
    std::string origin;
};

// Reads a "@word value" line into the header; false when the line is not a directive.
bool ReadDirective(Header &header, const std::string &line, const std::string &origin)
{
    if (line.empty() || line[0] != '@')
        return false;
    // For a directive without a value, find_first_of returns npos, and the length is then still
    // large enough to take the rest of the line. "@table X" gives the word "table" and, once
    // trimmed, the value "X".
    std::string word = line.substr(1, line.find_first_of(" \t") - 1);
    std::string value = Trim(line.substr(1 + word.size()));
    if (word == "table")
        header.table = value;
    else if (word == "kind")
        header.kind = value;
    else if (word == "manufacturer")
        header.manufacturer = value;
    else if (word == "type")
        header.vehicleType = value;
    else if (word == "defaults")
        return false; // a block marker of the records format
    else
        Fail(origin, "unknown directive @" + word);
    if (header.origin.empty())
        header.origin = origin;
    return true;
}

// Settles which kind a table has, from its name, from @kind or from both, and opens it. It runs
// once per file, at the first line that is not a directive, so the directives above that line must
// already be complete.
Table &TableFromHeader(Database &db, const Header &header, const std::string &origin)
{
    if (header.table.empty())
        Fail(origin, "the file must name its table with @table before its rows");
    // This is null when the name is not reserved for one kind, and then @kind has to decide. When
    // both are present they must agree.
    const TableKindDef *kind = FindTableKindByFixedName(header.table);
    if (!header.kind.empty()) {
        const TableKindDef *named = FindTableKindByKeyword(header.kind);
        if (!named)
            Fail(header.origin, "unknown @kind " + header.kind);
        if (kind && kind != named)
            Fail(header.origin, "table " + header.table + " is always of kind " + kind->keyword);
        kind = named;
    }
    if (!kind)
        Fail(header.origin, "table " + header.table + " needs a @kind");
    // The opposite case: a kind with a fixed name was asked for by @kind, but under a different
    // table name. Other code looks such tables up by their fixed name and would not find this one.
    if (kind->fixedName && header.table != kind->fixedName)
        Fail(header.origin, std::string("a table of kind ") + kind->keyword + " must be named " +
                                kind->fixedName);
    if (!header.manufacturer.empty() && kind->kind != TableKind::TroubleCodes)
        Fail(header.origin, "@manufacturer belongs to trouble-code tables");
    if (kind->kind == TableKind::TroubleCodes && header.manufacturer.empty())
        Fail(header.origin, "a trouble-code table needs a @manufacturer");
    Table &table = OpenTable(db, header.table, kind, header.origin);
    if (kind->kind == TableKind::TroubleCodes) {
        Table &list = OpenTable(db, GetTableKind(TableKind::TroubleCodeList).fixedName,
                                &GetTableKind(TableKind::TroubleCodeList), header.origin);
        // A trouble-code table is entered in the list table automatically, once, however many
        // files add to it. The entry keeps the manufacturer of the file that came first; the rows
        // of later files still take their own.
        bool listed = false;
        for (const Row &row : list.rows)
            listed = listed || list.Text(row, col::TableName) == header.table;
        if (!listed) {
            // The two values are stored by position, so their order must match the columns of the
            // TroubleCodeList kind.
            Row row;
            row.values = {header.table, header.manufacturer};
            row.origin = header.origin;
            list.rows.push_back(row);
        }
    }
    return table;
}

// ---------------------------------------------------------------------------------------------
// Parameters: scalings written as expressions become conversion scripts

const char *const kParameterHelpers[] = {"scale", "english", "signed", "check", "script"};

// The text of a cell with the line it came from. The line travels with the value when defaults are
// merged into a block, so a fault in a default is reported where the default was written.
struct Field {
    std::string value;
    size_t line;
};

// Writes the script that computes the metric value from x, the raw number, and the English value
// from m, the metric result. A scale of x - 40 with an English expression of m * 1.8 + 32 turns a
// raw 140 into 100 metric and 212 English. Without an English expression both values are the same.
std::string MakeConversionScript(const std::string &scale, const std::string &english, bool isSigned)
{
    std::string script = "var x = Obdii.RawValue.";
    script += isSigned ? "GetBytesAsFloat64Signed();" : "GetBytesAsFloat64();";
    script += " var m = (" + scale + ");";
    script += " Obdii.PidValue.Metric = m;";
    script += " Obdii.PidValue.English = (" + (english.empty() ? std::string("m") : english) + ");";
    script += " Obdii.PidValue.TimeStamp = Obdii.RawValue.TimeStamp;";
    script += " Obdii.ScriptStatus = Obdii.Status.Success;";
    return script;
}

// "raw -> expected; raw -> expected": the scale must turn each raw number into its value.
void CheckWorkedExamples(const std::string &scale, const Field &check, const std::string &file)
{
    // The examples are tested against the expression itself and not against the finished script.
    // With a scale that divides by four, "$1A -> 6.5" passes, because $1A is 26.
    for (const std::string &item : SplitList(check.value, ';')) {
        size_t arrow = item.find("->");
        if (arrow == std::string::npos)
            Fail(Origin(file, check.line), "check needs \"raw -> value\", not \"" + Trim(item) + "\"");
        std::string rawText = Trim(item.substr(0, arrow));
        std::string expectedText = Trim(item.substr(arrow + 2));
        // ParseRefNumber knows no sign, so a minus is taken off first and applied again after the
        // conversion. This allows examples for signed values, such as "-4 -> -1" with the same
        // scale.
        bool negative = !rawText.empty() && rawText[0] == '-';
        unsigned long long raw = 0;
        char *end = nullptr;
        double expected = std::strtod(expectedText.c_str(), &end);
        if (!ParseRefNumber(negative ? rawText.substr(1) : rawText, raw) || expectedText.empty() ||
            *end != '\0')
            Fail(Origin(file, check.line), "check needs numbers, not \"" + Trim(item) + "\"");
        double x = negative ? -static_cast<double>(raw) : static_cast<double>(raw);
        double got = EvaluateExpression(scale, 'x', x);
        // The tolerance is relative for results above 1 and absolute below: an expected 200 may be
        // off by 0.0002, an expected 0.5 by 0.000001. An exact comparison would fail on ordinary
        // floating-point rounding.
        if (std::fabs(got - expected) > 1e-6 * std::max(1.0, std::fabs(expected)))
            Fail(Origin(file, check.line), "scale \"" + scale + "\" turns " + rawText + " into " +
                                               std::to_string(got) + ", not " + expectedText);
    }
}

// Turns the helper keys of a parameter block into columns.
void ApplyParameterHelpers(std::map<std::string, Field> &helpers, std::vector<std::pair<std::string, Field>> &fields,
                           size_t blockLine, const std::string &file)
{
    // Tests with count because helpers[key] would insert an empty entry, and a later test for that
    // key would then succeed.
    auto has = [&](const char *key) { return helpers.count(key) > 0; };
    // The fields already include the file's defaults, so a CONVERSION_SCRIPT given under @defaults
    // also clashes with a scale in a single block.
    for (const auto &field : fields)
        if (field.first == col::ConversionScript && (has("scale") || has("script")))
            Fail(Origin(file, field.second.line),
                 "give a parameter's conversion as CONVERSION_SCRIPT, scale or script, not two of them");
    if (has("scale") && has("script"))
        Fail(Origin(file, helpers["script"].line), "a parameter has either a scale or a script");
    // Without a scale there is nothing for the other keys to act on, so they are refused and not
    // silently dropped. A script is passed on unchanged as the CONVERSION_SCRIPT column.
    if (!has("scale")) {
        for (const char *key : {"english", "signed", "check"})
            if (has(key))
                Fail(Origin(file, helpers[key].line), std::string(key) + " needs a scale");
        if (has("script"))
            fields.push_back({col::ConversionScript, helpers["script"]});
        return;
    }
    // The reference stays valid while other helpers are looked up, since inserting into a std::map
    // does not move its elements.
    const Field &scale = helpers["scale"];
    std::string english = has("english") ? helpers["english"].value : std::string();
    bool isSigned = false;
    if (has("signed")) {
        const std::string &v = helpers["signed"].value;
        if (v != "yes" && v != "no")
            Fail(Origin(file, helpers["signed"].line), "signed is yes or no");
        isSigned = v == "yes";
    }
    // A trial run with x = 1 whose result is thrown away. It finds an expression that cannot be
    // evaluated while the data line is still known, and the catch adds that line to the message.
    try {
        EvaluateExpression(scale.value, 'x', 1);
    } catch (const std::runtime_error &e) {
        Fail(Origin(file, scale.line), std::string("scale: ") + e.what());
    }
    if (!english.empty()) {
        try {
            EvaluateExpression(english, 'm', 1);
        } catch (const std::runtime_error &e) {
            Fail(Origin(file, helpers["english"].line), std::string("english: ") + e.what());
        }
    }
    if (has("check"))
        CheckWorkedExamples(scale.value, helpers["check"], file);
    // From here on the parameter looks as if its CONVERSION_SCRIPT had been written by hand, so
    // AddRow and ValidateParameters need no special case for a scale.
    fields.push_back({col::ConversionScript, {MakeConversionScript(scale.value, english, isSigned), blockLine}});
}

// ---------------------------------------------------------------------------------------------
// The three formats

// Trouble codes without a MANUFACTURER of their own take the file's @manufacturer.
void FillManufacturer(Table &table, size_t firstRow, const Header &header)
{
    if (table.kind->kind != TableKind::TroubleCodes)
        return;
    // Only rows from firstRow on belong to the current file. Earlier rows of the same table came
    // from files that may have had another @manufacturer.
    int column = table.ColumnIndex(col::Manufacturer);
    for (size_t k = firstRow; k < table.rows.size(); ++k)
        if (!table.rows[k].values[column] || table.rows[k].values[column]->empty())
            table.rows[k].values[column] = header.manufacturer;
}

// Stores one row from named fields. Text columns that were not given become empty text, while
// integer columns that were not given stay null. The row's origin is the line passed in, which for
// a records block is its first line.
void AddRow(Table &table, const std::vector<std::pair<std::string, Field>> &fields, size_t line,
            const std::string &file)
{
    Row row;
    row.origin = Origin(file, line);
    row.values.assign(table.columns.size(), std::optional<std::string>());
    std::vector<bool> seen(table.columns.size(), false);
    for (const auto &field : fields) {
        std::string origin = Origin(file, field.second.line);
        int index = ResolveColumn(table, field.first);
        if (index < 0)
            Fail(origin, "unknown column " + field.first + " for a table of kind " + table.kind->keyword);
        // ResolveColumn may just have added a translation column, which makes the table wider than
        // this unfinished row. Writing to the new index without the resize would go past the end.
        if (static_cast<size_t>(index) >= row.values.size()) {
            row.values.resize(table.columns.size());
            seen.resize(table.columns.size(), false);
        }
        row.values[index] = CheckValue(table, index, field.second.value, origin);
        seen[index] = true;
    }
    for (size_t k = 0; k < table.columns.size(); ++k)
        if (!seen[k] && table.types[k] == ColumnType::Text)
            row.values[k] = std::string();
    table.rows.push_back(std::move(row));
}

// Reads blocks of "KEY = value" lines separated by blank lines, one row per block. A block headed
// by @defaults makes no row; its values apply to the blocks after it until the next @defaults
// replaces them.
void ParseRecords(Database &db, const std::string &file, const std::vector<std::string> &lines)
{
    Header header;
    Table *table = nullptr;
    std::vector<std::pair<std::string, Field>> defaults, block;
    std::map<std::string, Field> defaultHelpers, helpers;
    bool inDefaults = false;
    size_t blockLine = 0, firstRow = 0;

    // Ends the current block and does nothing when there is none, so several blank lines in a row
    // are harmless. An @defaults block without any keys still counts as a block and clears the
    // earlier defaults.
    auto finish = [&]() {
        if (block.empty() && helpers.empty() && !inDefaults)
            return;
        if (inDefaults) {
            defaults = block;
            defaultHelpers = helpers;
        } else {
            // Starts from the defaults and lets the block overrule them key by key: with PRIORITY
            // = 3 as default, a block with PRIORITY = 1 stores 1. Each column then occurs once in
            // the merged list.
            std::vector<std::pair<std::string, Field>> fields = defaults;
            for (auto &f : block) {
                auto same = std::find_if(fields.begin(), fields.end(),
                                         [&](const auto &d) { return d.first == f.first; });
                if (same != fields.end())
                    same->second = f.second;
                else
                    fields.push_back(f);
            }
            // Helpers are merged the same way. A default scale stays in force in a block that
            // gives a script, and ApplyParameterHelpers refuses the pair.
            std::map<std::string, Field> allHelpers = defaultHelpers;
            for (auto &h : helpers)
                allHelpers[h.first] = h.second;
            if (table->kind->kind == TableKind::Parameters)
                ApplyParameterHelpers(allHelpers, fields, blockLine, file);
            AddRow(*table, fields, blockLine, file);
        }
        block.clear();
        helpers.clear();
        inDefaults = false;
    };

    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string &raw = lines[n];
        std::string line = Trim(raw);
        std::string origin = Origin(file, n + 1);
        // Comment lines are skipped before the test for a blank line, so a comment inside a block
        // does not end it.
        if (!line.empty() && line[0] == '#')
            continue;
        if (line.empty()) {
            finish();
            continue;
        }
        // Directives are read only until the table is open. The first other line opens it, and its
        // kind is then fixed for the rest of the file.
        if (!table && ReadDirective(header, line, origin))
            continue;
        if (!table) {
            table = &TableFromHeader(db, header, origin);
            firstRow = table->rows.size();
        }
        if (line == "@defaults") {
            if (!block.empty() || !helpers.empty())
                Fail(origin, "@defaults must begin a block");
            inDefaults = true;
            blockLine = n + 1;
            continue;
        }
        if (line[0] == '@')
            Fail(origin, "directives belong at the top of the file");
        // The line is cut at its first "=", so a value may itself contain "=", as the entries of
        // ENUM_VALUES do.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            Fail(origin, "expected \"KEY = value\"");
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        if (block.empty() && helpers.empty() && !inDefaults)
            blockLine = n + 1;
        // Helper names have a meaning in parameter tables only. In any other kind of table they go
        // on to ResolveColumn like every other key.
        if (InNoCase(kParameterHelpers, key) && table->kind->kind == TableKind::Parameters) {
            if (helpers.count(key))
                Fail(origin, key + " given twice in one block");
            helpers[key] = {value, n + 1};
            continue;
        }
        if (ResolveColumn(*table, key) < 0)
            Fail(origin, "unknown column " + key + " for a table of kind " + table->kind->keyword);
        // Repeats are looked for in the current block only, since giving a default key again is
        // the normal way to overrule it.
        for (const auto &f : block)
            if (f.first == key)
                Fail(origin, key + " given twice in one block");
        block.push_back({key, {value, n + 1}});
    }
    if (!table)
        Fail(Origin(file, lines.size()), "the file holds no rows");
    // Stores the last block when no blank line follows it. This has to happen before
    // FillManufacturer, or that last row would be left without its manufacturer.
    finish();
    FillManufacturer(*table, firstRow, header);
}

// Reads a table with one row per line. The first line that is neither blank, a comment nor a
// directive names the columns, and each later line must have exactly as many fields.
void ParseTsv(Database &db, const std::string &file, const std::vector<std::string> &lines)
{
    Header header;
    Table *table = nullptr;
    std::vector<std::string> columns;
    size_t firstRow = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string &line = lines[n];
        std::string origin = Origin(file, n + 1);
        if (Trim(line).empty() || line[0] == '#')
            continue;
        if (!table && ReadDirective(header, line, origin))
            continue;
        // Cut by hand because empty fields count here: a line ending in a tab has an empty last
        // field, which SplitList would drop and so upset the field count.
        std::vector<std::string> cells;
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        for (std::string &c : cells)
            c = Trim(c);
        if (!table) {
            table = &TableFromHeader(db, header, origin);
            firstRow = table->rows.size();
            for (const std::string &c : cells)
                if (ResolveColumn(*table, c) < 0)
                    Fail(origin, "unknown column " + c + " for a table of kind " + table->kind->keyword);
            columns = cells;
            continue;
        }
        if (cells.size() != columns.size())
            Fail(origin, "expected " + std::to_string(columns.size()) + " tab-separated fields, found " +
                             std::to_string(cells.size()));
        std::vector<std::pair<std::string, Field>> fields;
        for (size_t k = 0; k < cells.size(); ++k)
            fields.push_back({columns[k], {cells[k], n + 1}});
        AddRow(*table, fields, n + 1, file);
    }
    if (!table)
        Fail(Origin(file, lines.size()), "the file holds no header line");
    FillManufacturer(*table, firstRow, header);
}

// Expands a list into single years: "2001-2003, 2005" gives 2001, 2002, 2003 and 2005. Overlapping
// entries are not merged, so a year given twice makes two equal vehicles, which ValidateVehicles
// rejects.
std::vector<int> ParseYears(const std::string &text, const std::string &origin)
{
    std::vector<int> years;
    for (const std::string &part : SplitList(text, ',')) {
        std::string item = Trim(part);
        size_t dash = item.find('-');
        std::string first = Trim(item.substr(0, dash));
        std::string last = dash == std::string::npos ? first : Trim(item.substr(dash + 1));
        // Requiring four digits on both sides also means std::stoi cannot fail below. With a
        // second dash, as in 2001-2003-2005, the part after the first dash is no number and the
        // entry is refused.
        if (!IsDecimalDigits(first) || !IsDecimalDigits(last) || first.size() != 4 || last.size() != 4)
            Fail(origin, "model years are written 2001 or 2001-2005, not \"" + item + "\"");
        int a = std::stoi(first), b = std::stoi(last);
        if (a > b || a < 1980 || b > 2035)
            Fail(origin, "model year range \"" + item + "\" is out of order or out of bounds");
        for (int y = a; y <= b; ++y)
            years.push_back(y);
    }
    if (years.empty())
        Fail(origin, "no model years");
    return years;
}

// Reads one vehicle per line and makes a separate row, with its own key, for each model year.
// Unlike the other two formats, it accepts a file without any rows.
void ParseVehicles(Database &db, const std::string &file, const std::vector<std::string> &lines)
{
    Header header;
    header.table = GetTableKind(TableKind::Vehicles).fixedName;
    Table *table = nullptr;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = Trim(lines[n]);
        std::string origin = Origin(file, n + 1);
        if (line.empty() || line[0] == '#')
            continue;
        // Directives are accepted anywhere in this format, so an @type further down changes the
        // default for the vehicles that follow it.
        if (ReadDirective(header, line, origin))
            continue;
        if (!table)
            table = &TableFromHeader(db, header, origin);
        // Fields are separated by one or more tabs, so that columns can be lined up.
        std::vector<std::string> cells;
        // Since blank cells are dropped, a field cannot be left empty to skip it; the type is the
        // only one that may be missing, and only at the end.
        std::string cell;
        std::istringstream in(line);
        while (std::getline(in, cell, '\t'))
            if (!Trim(cell).empty())
                cells.push_back(Trim(cell));
        if (cells.size() < 3 || cells.size() > 4)
            Fail(origin, "expected make, model, model years and an optional type, separated by tabs");
        std::string type = cells.size() == 4 ? cells[3] : header.vehicleType;
        for (int year : ParseYears(cells[2], origin)) {
            std::string y = std::to_string(year);
            std::vector<std::pair<std::string, Field>> fields = {
                {col::Year, {y, n + 1}},
                {col::Make, {cells[0], n + 1}},
                {col::Model, {cells[1], n + 1}},
                {col::Type, {type, n + 1}},
                {col::ObdiiKey, {MakeVehicleKey(y, cells[0], cells[1], type), n + 1}},
            };
            AddRow(*table, fields, n + 1, file);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Checks across rows and tables

void CheckList(const Table &table, const Row &row, const char *column, char separator,
               const std::function<void(const std::string &)> &check)
{
    // An empty column passes without a call to check. Items are not trimmed, so a blank after a
    // separator becomes part of the name and usually makes the check fail. Callbacks may rely on
    // getting a non-empty item.
    const std::string &text = table.Text(row, column);
    for (const std::string &item : SplitList(text, separator)) {
        if (item.empty())
            Fail(row.origin, std::string("empty entry in ") + column + " \"" + text + "\"");
        check(item);
    }
}

// Only the first "=" matters, and both sides of it must hold text: "a=1|b=2" passes, while "a="
// and "=1" do not.
void CheckNameValueList(const Row &row, const std::string &text, const char *what)
{
    for (const std::string &entry : SplitList(text, '|')) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size())
            Fail(row.origin, std::string(what) + " entry \"" + entry + "\" is not name=value");
    }
}

void CheckEnumValues(const Row &row, const std::string &text)
{
    // Entries end at an unescaped "|"; each is key=text.
    std::string entry;
    std::vector<std::string> entries;
    for (size_t k = 0; k < text.size(); ++k) {
        // A backslash and the character after it are copied together, so an escaped "|" does not
        // end the entry: "0=Off|1=On\|Ready" is two entries. The backslash stays in the text, as
        // only the keys are examined here.
        if (text[k] == '\\' && k + 1 < text.size()) {
            entry += text[k];
            entry += text[++k];
        } else if (text[k] == '|') {
            entries.push_back(entry);
            entry.clear();
        } else {
            entry += text[k];
        }
    }
    if (!entry.empty())
        entries.push_back(entry);
    if (entries.empty())
        Fail(row.origin, "an ENM parameter needs ENUM_VALUES");
    for (const std::string &e : entries) {
        size_t eq = e.find('=');
        if (eq == std::string::npos)
            Fail(row.origin, "ENUM_VALUES entry \"" + e + "\" has no '='");
        std::string key = e.substr(0, eq);
        // The key "*" stands apart from the numbers and needs no further test. Other keys are
        // single numbers or ranges such as $02-$0F, whose low end may not be above the high end.
        if (key == "*")
            continue;
        size_t dash = key.find('-');
        unsigned long long a = 0, b = 0;
        bool ok = dash == std::string::npos
                      ? ParseRefNumber(key, a)
                      : ParseRefNumber(key.substr(0, dash), a) && ParseRefNumber(key.substr(dash + 1), b) && a <= b;
        if (!ok)
            Fail(row.origin, "ENUM_VALUES key \"" + key + "\" is not a number, a low-high range or *");
    }
}

// The flag decides two things. Where it is set, FUNC is allowed but the column must be filled, as
// for the target address; where it is not, FUNC is refused and the column may stay empty, as for
// RESPONSE_ADDRESS.
void CheckAddress(const Row &row, const std::string &text, const char *column, bool functionalAllowed)
{
    if (text.empty() && !functionalAllowed)
        return;
    unsigned long long v = 0;
    if (functionalAllowed && EqualNoCase(text, "FUNC"))
        return;
    // The prefix test comes first, so back() is never called on an empty text. Taking off the nine
    // characters of the prefix and the closing bracket leaves size - 10 characters:
    // "EXTENDED($F1,$10)" has 17, and the 7 of "$F1,$10" remain.
    if (text.rfind("EXTENDED(", 0) == 0 && text.back() == ')') {
        std::string inner = text.substr(9, text.size() - 10);
        size_t comma = inner.find(',');
        if (comma != std::string::npos && ParseRefNumber(Trim(inner.substr(0, comma)), v) &&
            ParseRefNumber(Trim(inner.substr(comma + 1)), v))
            return;
    } else if (ParseRefNumber(text, v)) {
        return;
    }
    Fail(row.origin, std::string(column) + " \"" + text + "\" is not FUNC, EXTENDED(a,b) or a number");
}

void CheckFilter(const Row &row, const std::string &filter)
{
    std::string text;
    for (char c : filter)
        if (c != ' ')
            text += c;
    // Either operand may be empty, so "PASS($7E8,)" is accepted. The positions are compared before
    // any substr is taken, because a missing bracket or comma would give it a meaningless offset,
    // and nothing may follow the closing bracket.
    size_t open = text.find('('), comma = text.find(','), close = text.find(')');
    unsigned long long v = 0;
    auto number = [&](const std::string &s) { return s.empty() || ParseRefNumber(s, v); };
    if (open == std::string::npos || comma == std::string::npos || close == std::string::npos ||
        !(open < comma && comma < close) || close + 1 != text.size() ||
        !InNoCase(kFilterTypes, text.substr(0, open)) || !number(text.substr(open + 1, comma - open - 1)) ||
        !number(text.substr(comma + 1, close - comma - 1)))
        Fail(row.origin, "filter \"" + filter + "\" is not TYPE(first,second) of a known type");
}

// Checks each diagnostic system against the names listed above and against the other tables of
// this database. All files must have been read by then, because a system may name a table that a
// later file defines.
void ValidateSystems(Database &db, const Table &systems)
{
    std::set<std::string> ids;
    auto tableOfKind = [&](const Row &row, const std::string &name, TableKind kind, const char *column) {
        const Table *t = db.FindTable(name);
        if (!t || t->kind->kind != kind)
            Fail(row.origin, std::string(column) + " names table " + name + ", which this database lacks" +
                                 (t ? " (it is of another kind)" : ""));
    };
    for (const Row &row : systems.rows) {
        const std::string &id = systems.Text(row, col::SystemId);
        if (id.empty())
            Fail(row.origin, "a diagnostic system needs a SYSTEM_ID");
        if (!ids.insert(id).second)
            Fail(row.origin, "diagnostic system " + id + " is given twice");
        // The comparison with Upper makes this stricter than the checks on filters, modes and
        // ECU_PING, which ignore case: a known protocol in lower case is refused.
        if (!InNoCase(kProtocolNames, systems.Text(row, col::Protocol)) ||
            systems.Text(row, col::Protocol) != Upper(systems.Text(row, col::Protocol)))
            Fail(row.origin, "unknown PROTOCOL \"" + systems.Text(row, col::Protocol) + "\"");
        CheckAddress(row, systems.Text(row, col::TargetAddress), col::TargetAddress, true);
        CheckAddress(row, systems.Text(row, "RESPONSE_ADDRESS"), "RESPONSE_ADDRESS", false);
        CheckList(systems, row, col::Filters, '|', [&](const std::string &f) { CheckFilter(row, f); });
        CheckList(systems, row, col::Parameters, ',', [&](const std::string &t) {
            tableOfKind(row, t, TableKind::Parameters, col::Parameters);
        });
        // An entry beginning with "@" is not a table name and is left unchecked. Reading t[0] is
        // possible because CheckList has already refused empty entries.
        CheckList(systems, row, col::ModuleNames, ',', [&](const std::string &t) {
            if (t[0] != '@')
                tableOfKind(row, t, TableKind::ModuleNames, col::ModuleNames);
        });
        CheckList(systems, row, col::DtcDescriptions, ',', [&](const std::string &t) {
            tableOfKind(row, t, TableKind::TroubleCodes, col::DtcDescriptions);
        });
        for (const ModeList &list : ModeLists()) {
            CheckList(systems, row, list.column, ',', [&](const std::string &mode) {
                bool known = false;
                for (const char *name : list.names)
                    known = known || EqualNoCase(name, mode);
                if (!known)
                    Fail(row.origin, std::string("unknown mode \"") + mode + "\" in " + list.column);
            });
        }
        const std::string &ping = systems.Text(row, col::EcuPing);
        if (!InNoCase(kPingModes, ping))
            Fail(row.origin, "unknown ECU_PING \"" + ping + "\"");
        const std::string &session = systems.Text(row, col::DiagnosticSession);
        // Tests the outer form only: both brackets and exactly two commas, hence three parts. What
        // the parts contain is not examined.
        if (!session.empty() && (session.front() != '(' || session.back() != ')' ||
                                 std::count(session.begin(), session.end(), ',') != 2))
            Fail(row.origin, "DIAGNOSTIC_SESSION is (init,keep-alive,interval) or empty");
    }
}

// Checks both the key and the visible name for repeats, as neither implies the other: "X-1" and "X
// 1" fold to the same key, and a table given in another format can list one vehicle under two
// keys.
void ValidateVehicles(const Database &db, const Table &vehicles)
{
    std::map<std::string, std::string> keys, names;
    const Table *systems = db.FindTable(GetTableKind(TableKind::DiagnosticSystems).fixedName);
    for (const Row &row : vehicles.rows) {
        const std::string &key = vehicles.Text(row, col::ObdiiKey);
        if (key.empty())
            Fail(row.origin, "a vehicle needs an OBDII_KEY");
        // When emplace finds the key taken, it leaves the stored entry alone, so keys[key] still
        // gives the place of the first row. The duplicate checks for vehicle names, UNIQUE_ID and
        // trouble codes work the same way.
        if (!keys.emplace(key, row.origin).second)
            Fail(row.origin, "OBDII_KEY " + key + " is already used at " + keys[key]);
        std::string name = vehicles.Text(row, col::Year) + " / " + vehicles.Text(row, col::Make) + " / " +
                           vehicles.Text(row, col::Model) + " / " + vehicles.Text(row, col::Type);
        if (!names.emplace(name, row.origin).second)
            Fail(row.origin, "vehicle " + name + " is already listed at " + names[name]);
        CheckNameValueList(row, vehicles.Text(row, col::VehicleVars), "VEHICLE_VARS");
        CheckList(vehicles, row, col::DiagnosticSystems, ',', [&](const std::string &id) {
            bool found = false;
            // A database without a diagnostic systems table may still hold vehicles, as long as
            // none of them names a system.
            if (systems)
                for (const Row &s : systems->rows)
                    found = found || systems->Text(s, col::SystemId) == id;
            if (!found)
                Fail(row.origin, "DIAGNOSTIC_SYSTEMS names " + id + ", which this database does not define");
        });
    }
}

// The set of identifiers belongs to the caller and is shared by all parameter tables of the
// database, so a UNIQUE_ID may not be repeated in a second table either.
void ValidateParameters(const Table &table, std::map<std::string, std::string> &uniqueIds)
{
    for (const Row &row : table.rows) {
        auto integer = [&](const char *column) {
            // Indexes the row directly, so the column must belong to the parameter kind and the
            // row must already be as wide as its table; ValidateDatabase sees to the width first.
            // A null reads as 0, which makes a missing TYPE, BIT_LENGTH or PRIORITY fail its range
            // test below.
            const auto &v = row.values[table.ColumnIndex(column)];
            return v ? std::stol(*v) : 0L;
        };
        const std::string &id = table.Text(row, col::UniqueId);
        if (id.empty())
            Fail(row.origin, "a parameter needs a UNIQUE_ID");
        if (!uniqueIds.emplace(id, row.origin).second)
            Fail(row.origin, "UNIQUE_ID " + id + " is already used at " + uniqueIds[id]);
        long type = integer(col::PidType);
        if (type < 100 || type > 200)
            Fail(row.origin, "TYPE must lie in 100 to 200 for the core to load the row");
        const std::string &kind = table.Text(row, col::ObdiiType);
        unsigned long long number = 0;
        bool knownKind = InNoCase(kNamedRequestKinds, kind);
        if (!knownKind && ParseRefNumber(kind, number))
            knownKind = std::find(std::begin(kNumericRequestKinds), std::end(kNumericRequestKinds), number) !=
                        std::end(kNumericRequestKinds);
        if (!knownKind)
            Fail(row.origin, "OBDII_TYPE \"" + kind + "\" is no request kind the core can send");
        if (!ParseRefNumber(table.Text(row, col::ParameterId), number))
            Fail(row.origin, "PARAMETER_ID must be $hex or decimal");
        if (kind == "$01" && number > 0xFF)
            Fail(row.origin, "a Mode $01 PARAMETER_ID is one byte");
        long length = integer(col::PidLength), startByte = integer(col::StartByte);
        long startBit = integer(col::StartBit), bits = integer(col::BitLength);
        if (startBit < 0 || startBit > 7 || bits < 1 || bits > 64 || startByte < 0)
            Fail(row.origin, "START_BIT must be 0 to 7, BIT_LENGTH 1 to 64");
        // Bit 7 is the first bit of a byte, so 7 - START_BIT bits are skipped before the value
        // begins. With PID_LENGTH 2 and START_BYTE 0, sixteen bits from bit 7 end at 16 and fit,
        // but from bit 3 they end at 20 and are refused.
        if (startByte * 8 + (7 - startBit) + bits > length * 8)
            Fail(row.origin, "the value's bits run past PID_LENGTH bytes");
        const std::string &dataType = table.Text(row, col::DataType);
        if (!InNoCase(kDataTypes, dataType))
            Fail(row.origin, "unknown DATA_TYPE \"" + dataType + "\"");
        // A scale from the data file satisfies this too, as it was turned into a CONVERSION_SCRIPT
        // when the block was read.
        if (!InNoCase(kDefaultScaledTypes, dataType) && table.Text(row, col::ConversionScript).empty())
            Fail(row.origin, "DATA_TYPE " + dataType + " needs a conversion script: the core scales only UNM, SNM, ASCII and ENM");
        if (EqualNoCase(dataType, "ENM"))
            CheckEnumValues(row, table.Text(row, col::EnumValues));
        else if (!table.Text(row, col::EnumValues).empty())
            Fail(row.origin, "ENUM_VALUES are read only for DATA_TYPE ENM");
        for (const char *column : {"ENGLISH_PRECISION", "METRIC_PRECISION"})
            if (integer(column) < 0 || integer(column) > 9)
                Fail(row.origin, std::string(column) + " must be 0 to 9");
        if (integer("PRIORITY") < 1 || integer("PRIORITY") > 3)
            Fail(row.origin, "PRIORITY must be 1, 2 or 3");
    }
}

void ValidateModuleNames(const Table &table)
{
    for (const Row &row : table.rows) {
        const std::string &a = table.Text(row, col::RangeStart), &b = table.Text(row, col::RangeEnd);
        // Eight hexadecimal digits hold the bounds to 32 bits.
        if (!IsHexDigits(a) || !IsHexDigits(b) || a.size() > 8 || b.size() > 8)
            Fail(row.origin, "RANGE_START and RANGE_END are hexadecimal digits without \"$\"");
        // The bounds are compared as numbers because text order would be wrong for different
        // lengths: 9 is below 10, although "9" sorts after "10".
        if (std::strtoull(a.c_str(), nullptr, 16) > std::strtoull(b.c_str(), nullptr, 16))
            Fail(row.origin, "RANGE_START is above RANGE_END");
        if (table.Text(row, "NAME").empty())
            Fail(row.origin, "a module range needs a NAME");
    }
}

void ValidateTroubleCodes(const Table &table)
{
    std::map<std::string, std::string> seen;
    for (const Row &row : table.rows) {
        const std::string &code = table.Text(row, col::Dtc);
        // The length is tested first, so code[0] exists. Upper(code) != code refuses lower-case
        // digits, which IsHexDigits alone would accept: "P00AF" passes and "P00af" does not.
        if (code.size() != 5 || std::string("PCBU").find(code[0]) == std::string::npos ||
            !IsHexDigits(code.substr(1)) || Upper(code) != code)
            Fail(row.origin, "DTC \"" + code + "\" is not a letter P, C, B or U and four upper-case hex digits");
        if (table.Text(row, col::Description).empty())
            Fail(row.origin, "trouble code " + code + " has no DESCRIPTION");
        // The manufacturer is part of the key, so one table may describe the same code once for
        // each manufacturer. Rows without one were filled in by FillManufacturer when their file
        // was read.
        std::string key = code + "/" + table.Text(row, col::Manufacturer);
        if (!seen.emplace(key, row.origin).second)
            Fail(row.origin, "trouble code " + code + " is already described at " + seen[key]);
    }
}

void ValidateMaster(const Database &db)
{
    const Table *master = db.FindTable(GetTableKind(TableKind::Master).fixedName);
    std::string where = db.fileName;
    // When the table is missing altogether there is no row or table to point at, so the fault is
    // reported against the database file name.
    if (!master || master->rows.size() != 1)
        Fail(master ? master->origin : where, "a database needs exactly one _OBDII_MASTER_LIST_ row");
    const Row &row = master->rows[0];
    const auto &level = row.values[master->ColumnIndex(col::CompatibilityLevel)];
    const auto &revision = row.values[master->ColumnIndex(col::DatabaseRevision)];
    // The level is compared as text, so it must be written exactly as 1. A null level or revision
    // is refused before its value is looked at.
    if (!level || *level != "1")
        Fail(row.origin, "COMPATIBILITY_LEVEL must be 1, the level the core reads");
    if (!revision || std::stol(*revision) < 1)
        Fail(row.origin, "DATABASE_REVISION must be 1 or more");
}

// Accented Latin letters in UTF-8 and the base letter a vehicle key uses for them.
const std::pair<const char *, char> kFolds[] = {
    {"\xC3\xA0", 'A'}, {"\xC3\xA1", 'A'}, {"\xC3\xA2", 'A'}, {"\xC3\xA4", 'A'}, {"\xC3\xA5", 'A'},
    {"\xC3\x84", 'A'}, {"\xC3\xA7", 'C'}, {"\xC4\x8D", 'C'}, {"\xC4\x8C", 'C'}, {"\xC3\xA8", 'E'},
    {"\xC3\xA9", 'E'}, {"\xC3\xAA", 'E'}, {"\xC3\xAB", 'E'}, {"\xC3\x89", 'E'}, {"\xC3\xAD", 'I'},
    {"\xC3\xAE", 'I'}, {"\xC3\xAF", 'I'}, {"\xC3\xB1", 'N'}, {"\xC3\xB3", 'O'}, {"\xC3\xB4", 'O'},
    {"\xC3\xB6", 'O'}, {"\xC3\xB8", 'O'}, {"\xC3\x96", 'O'}, {"\xC5\x99", 'R'}, {"\xC5\x98", 'R'},
    {"\xC5\xA1", 'S'}, {"\xC5\xA0", 'S'}, {"\xC3\xBA", 'U'}, {"\xC3\xBB", 'U'}, {"\xC3\xBC", 'U'},
    {"\xC3\x9C", 'U'}, {"\xC5\xBE", 'Z'}, {"\xC5\xBD", 'Z'},
};

// Reduces a name to A-Z, 0-9 and single underscores: "Coupé 2.0" becomes COUPE_2_0. Whatever has
// no letter or digit to stand for it becomes "_", and underscores are neither repeated nor left at
// either end.
std::string FoldKeyPart(const std::string &text)
{
    std::string out;
    for (size_t k = 0; k < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        char add = '_';
        size_t step = 1;
        if (std::isalnum(c)) {
            add = static_cast<char>(std::toupper(c));
        } else if (c >= 0x80) {
            for (const auto &fold : kFolds)
                if (text.compare(k, 2, fold.first) == 0)
                    add = fold.second;
            // The lead byte tells how long a UTF-8 sequence is, so a character without a fold is
            // skipped whole and gives one "_" and not one per byte. A stray continuation byte
            // advances by 1, which keeps the loop moving on malformed text.
            step = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        }
        k += step;
        if (add == '_' && (out.empty() || out.back() == '_'))
            continue;
        out += add;
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------

int Table::ColumnIndex(const std::string &column) const
{
    // The comparison is exact, including case. A caller that indexes with the result must know the
    // column exists or test for -1.
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k] == column)
            return static_cast<int>(k);
    return -1;
}

const std::string &Table::Text(const Row &row, const char *column) const
{
    // Returned by reference for a missing column, a null value or a row shorter than its table, so
    // it has to outlive the call. Callers cannot tell null from empty text here; checks that need
    // the difference read row.values directly.
    static const std::string empty;
    int index = ColumnIndex(column);
    if (index < 0 || static_cast<size_t>(index) >= row.values.size() || !row.values[index])
        return empty;
    return *row.values[index];
}

Table *Database::FindTable(const std::string &name)
{
    for (Table &t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

const Table *Database::FindTable(const std::string &name) const
{
    for (const Table &t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

// The key comes from the folded parts: 2001, "Make A", "Coupé 2.0" and "Gasoline" give
// VEH_2001_MAKE_A_COUPE_2_0_GASOLINE. A type with nothing left after folding adds no trailing
// underscore. Different names can fold to one key, which ValidateVehicles reports.
std::string MakeVehicleKey(const std::string &year, const std::string &make, const std::string &model,
                           const std::string &type)
{
    std::string key = "VEH_" + FoldKeyPart(year) + "_" + FoldKeyPart(make) + "_" + FoldKeyPart(model);
    std::string t = FoldKeyPart(type);
    if (!t.empty())
        key += "_" + t;
    return key;
}

// Adds the contents of one file to the database without the checks across rows, so a caller must
// run ValidateDatabase after the last file. The suffix is matched with its case, and displayName
// is also the start of each place given in error messages.
void ParseDataFile(Database &db, const std::string &displayName, const std::string &text)
{
    std::vector<std::string> lines = SplitLines(text);
    if (EndsWith(displayName, ".records"))
        ParseRecords(db, displayName, lines);
    else if (EndsWith(displayName, ".tsv"))
        ParseTsv(db, displayName, lines);
    else if (EndsWith(displayName, ".vehicles"))
        ParseVehicles(db, displayName, lines);
    else
        Fail(displayName, "unknown kind of data file (expected .records, .tsv or .vehicles)");
}

// Must run after all files are parsed. It also changes the database, by widening short rows, and
// the row checks depend on that.
void ValidateDatabase(Database &db)
{
    ValidateMaster(db);
    // Kept outside the loop so that identifiers are compared across all parameter tables. Trouble
    // codes are compared only within their own table.
    std::map<std::string, std::string> uniqueIds;
    for (Table &table : db.tables) {
        // Rows made before a translation column appeared lack that column's value.
        for (Row &row : table.rows)
            row.values.resize(table.columns.size(), std::string());
        switch (table.kind->kind) {
        case TableKind::DiagnosticSystems: ValidateSystems(db, table); break;
        case TableKind::Vehicles: ValidateVehicles(db, table); break;
        case TableKind::Parameters: ValidateParameters(table, uniqueIds); break;
        case TableKind::ModuleNames: ValidateModuleNames(table); break;
        case TableKind::TroubleCodes: ValidateTroubleCodes(table); break;
        case TableKind::TroubleCodeList:
            // TableFromHeader adds correct entries by itself; this catches entries written by hand
            // in a data file that name a missing table or one of another kind.
            for (const Row &row : table.rows) {
                const Table *t = db.FindTable(table.Text(row, col::TableName));
                if (!t || t->kind->kind != TableKind::TroubleCodes)
                    Fail(row.origin, "_DTC_MASTER_LIST_ names " + table.Text(row, col::TableName) +
                                         ", which is no trouble-code table of this database");
            }
            break;
        default: break;
        }
    }
}

Database LoadDatabaseFolder(const std::string &folder, const std::string &fileName)
{
    Database db;
    db.fileName = fileName;
    std::vector<std::string> names;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        throw DataError(folder + ": cannot read the data folder");
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        // Hidden files, editor backups ending in "~" and the folder's README.md are passed over.
        // Other regular files must have a known suffix, or ParseDataFile stops the load.
        if (name.empty() || name[0] == '.' || EndsWith(name, "~") || name == "README.md")
            continue;
        // Subfolders are left out. stat follows symbolic links, so a link to a regular file is
        // read like the file itself.
        struct stat st;
        if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    closedir(dir);
    // readdir returns entries in no fixed order. Sorting makes the order of tables and rows depend
    // on the file names alone, and with it which file opens a shared table first.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file that could not be opened leaves the stream failed without end-of-file, which is
        // what this test catches. An empty file goes on as empty text, and its parser decides
        // whether that is a fault.
        if (!in && !in.eof())
            throw DataError(folder + "/" + name + ": cannot read the file");
        ParseDataFile(db, fileName + "/" + name, text.str());
    }
    ValidateDatabase(db);
    return db;
}

} // namespace refdb
