// The shipped trouble-code titles and calculated-parameter scripts: the title rows are well formed,
// the script files read the way the program reads them, the built archive holds exactly those
// files, and every script runs to a value against a small stand-in for the program's script
// object, in execution order, as a capture would run them.
#include "base/archive/parchivezip.h"
#include "base/files/pfilestdio.h"
#include "base/script/pscript.h"
#include "base/script/pscriptcontext.h"
#include "base/script/pscriptobject.h"
#include "base/script/pscriptruntime.h"
#include "base/script/scriptvalue.h"
#include "base/text/pstringconv.h"
#include "base/xml/xmlfunctions.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <js/PropertyAndElement.h>
#include <jsapi.h>
#include <js/GCAPI.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A null pointer becomes an empty string, so callers can compare and print the result without
// testing the pointer first.
std::string Narrow(const char16_t *text)
{
    return text != nullptr ? std::string(WideToUtf8String(text).c_str()) : std::string();
}

// A file that cannot be opened gives an empty list and no error. The callers notice it through
// their own checks: ReadDtcRows then yields no rows and the row count assertion fails.
std::vector<std::string> Lines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// ------------------------------------------------------------------------ trouble-code titles

struct DtcRow {
    // The 1-based position in the file, counting the blank, '#' and '@' lines that are skipped, so
    // a failure message points at the row an editor shows.
    int line;
    std::string code;
    std::string title;
};

// Blank lines and lines starting with '#' or '@' are dropped, then the first line left over must
// be the column header and the rest become rows. The checks are EXPECT and not ASSERT because a
// fatal googletest assertion can stand only in a function that returns void.
std::vector<DtcRow> ReadDtcRows()
{
    std::vector<DtcRow> rows;
    std::vector<std::string> lines = Lines(DTC_TITLES_PATH);
    bool header = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        if (!header) {
            EXPECT_EQ(line, "DTC\tDESCRIPTION") << "the first row is the column header";
            header = true;
            continue;
        }
        // Without a tab, find gives npos: substr(0, npos) takes the whole line as the code and the
        // title is set to empty, so the row is kept and fails the title check later. With two tabs
        // the second one stays inside the title, where the one-column check finds it.
        size_t tab = line.find('\t');
        rows.push_back({static_cast<int>(i + 1), line.substr(0, tab),
                        tab == std::string::npos ? std::string() : line.substr(tab + 1)});
    }
    return rows;
}

TEST(TroubleCodeTitles, RowsAreWellFormedUniqueAndSorted)
{
    std::vector<DtcRow> rows = ReadDtcRows();
    // A missing or unreadable file would leave the loop below with nothing to check and the test
    // would pass, so the count is a fatal assertion placed before it.
    ASSERT_GT(rows.size(), 2000u);
    // One system letter and four upper-case hexadecimal digits: "P0301" and "P2A00" match, "p0301"
    // and "P301" do not.
    const std::regex code("^[PCBU][0-9A-F]{4}$");
    for (size_t i = 0; i < rows.size(); ++i) {
        const DtcRow &row = rows[i];
        EXPECT_TRUE(std::regex_match(row.code, code)) << "line " << row.line << ": " << row.code;
        EXPECT_FALSE(row.title.empty()) << "line " << row.line;
        EXPECT_EQ(row.title.find('\t'), std::string::npos) << "line " << row.line << ": one title column";
        // The test for an empty title comes first because front() and back() may not be called on
        // an empty string.
        EXPECT_TRUE(!row.title.empty() && row.title.front() != ' ' && row.title.back() != ' ')
            << "line " << row.line << ": blanks around the title";
        if (i > 0) {
            // One strict comparison with the previous row proves both properties: equal neighbours
            // are duplicates, and a larger one before a smaller one is out of order. The order is
            // that of the characters, so all B codes come before C, then P, then U.
            EXPECT_LT(rows[i - 1].code, row.code) << "line " << row.line << ": codes unique and in order";
        }
    }
}

TEST(TroubleCodeTitles, CoverTheGenericFamilies)
{
    std::map<std::string, std::string> titles;
    std::map<char, int> perLetter;
    for (const DtcRow &row : ReadDtcRows()) {
        titles[row.code] = row.title;
        ++perLetter[row.code[0]];
    }
    // Per-cylinder families run from cylinder 1 to 12 with the cylinder in the title.
    for (int cylinder = 1; cylinder <= 12; ++cylinder) {
        char code[8];
        // The blanks on both sides keep cylinder 1 from matching the title of cylinder 10, 11 or
        // 12. For cylinder 1 the text looked for is "Cylinder 1 misfire" under P0301 and "Cylinder
        // 1 injector" under P0201; for 12 the codes are P0312 and P0212.
        std::string number = " " + std::to_string(cylinder) + " ";
        std::snprintf(code, sizeof code, "P%04d", 300 + cylinder);
        // Looking up an absent code with [] adds an empty title, in which find gives npos, so a
        // missing row fails here like a wrong title does.
        EXPECT_NE(titles[code].find("Cylinder" + number + "misfire"), std::string::npos) << code;
        std::snprintf(code, sizeof code, "P%04d", 200 + cylinder);
        EXPECT_NE(titles[code].find("Cylinder" + number + "injector"), std::string::npos) << code;
    }
    // Oxygen sensor groups of six per bank and sensor, each naming its own position.
    const char *positions[][2] = {{"P0130", "bank 1 sensor 1"}, {"P0136", "bank 1 sensor 2"}, {"P0142", "bank 1 sensor 3"},
                                  {"P0150", "bank 2 sensor 1"}, {"P0156", "bank 2 sensor 2"}, {"P0162", "bank 2 sensor 3"}};
    for (auto &position : positions) {
        // Skips the letter, and atoi reads the digits as decimal in spite of the leading zero:
        // "P0130" gives 130, and k from 0 to 5 covers P0130 to P0135.
        int first = std::atoi(position[0] + 1);
        for (int k = 0; k < 6; ++k) {
            char code[8];
            std::snprintf(code, sizeof code, "P%04d", first + k);
            EXPECT_NE(titles[code].find(position[1]), std::string::npos) << code << ": " << titles[code];
        }
    }
    // count is used here because [] would create the entry it looks for. None of the codes in this
    // list belongs to the cylinder or sensor groups above, so the empty entries those lookups may
    // have added cannot make a missing code seem present.
    for (const char *needed : {"P0001", "P0101", "P0171", "P0420", "P0455", "P0562", "P0700", "P0999", "P2096",
                               "P2187", "P2300", "P3400", "U0001", "U0100", "U0121", "U0401", "B0001", "C0031"})
        EXPECT_TRUE(titles.count(needed)) << needed;
    EXPECT_GT(perLetter['P'], 1500);
    EXPECT_GT(perLetter['U'], 200);
}

// ------------------------------------------------------------------------ script files

struct ScriptFile {
    std::string fileName;
    std::string bytes;
    // Element name to text. A repeated element overwrites the earlier one here, which is why the
    // order list is kept beside it: the repeat still shows there as a twelfth name.
    std::map<std::string, std::string> fields;
    std::vector<std::string> order; // element names in document order
    int executionOrder = 0;
};

// Lets unique_ptr release the document through the XML layer's own function instead of a plain
// delete.
struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};

// The element names a record must hold, in this order. The file test compares them with the order
// list as a whole, so a missing, extra, repeated or swapped element fails.
const char *const kFields[] = {"unique_id", "name", "category", "manufacturer", "english_units", "metric_units",
                               "priority", "english_precision", "metric_precision", "execution_order", "pid_script"};

// Reads one script file through the XML layer as the program does; false with a message when the
// document or its record is missing.
bool ReadScriptFile(const std::string &path, ScriptFile &out, std::string &error)
{
    PFileStdio file;
    if (file.Open(Utf8ToWideString(path.c_str()), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS) {
        error = "cannot open";
        return false;
    }
    // From here on the document is released on each return path, including the early ones for a
    // missing record.
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlLoadDocumentFromPFile(&file));
    if (!document) {
        error = "not an XML document";
        return false;
    }
    TiXmlElement *root = XmlFirstChildElement(document.get());
    TiXmlElement *record = root != nullptr ? XmlFindChildElement(root, u"pid_script_file") : nullptr;
    if (record == nullptr) {
        error = "no pid_script_file element";
        return false;
    }
    for (TiXmlElement *child = XmlFirstChildElement(record); child != nullptr;
         child = XmlNextSiblingElement(record, child)) {
        std::string name = child->Value();
        out.order.push_back(name);
        out.fields[name] = Narrow(XmlGetElementText(child));
    }
    // A missing or non-numeric element gives 0 here. That passes silently at this point; the
    // decimal pattern in the file test is what reports it.
    out.executionOrder = std::atoi(out.fields["execution_order"].c_str());
    // The raw bytes are read a second time, apart from the parsed fields, because the archive test
    // compares the files byte by byte and the parsed text no longer shows declaration, layout or
    // line ends.
    out.bytes = testsupport::ReadFileBytes(path);
    return true;
}

// An unreadable directory gives an empty list, which the minimum counts in the file test turn into
// a failure. A script that fails to read is reported and still listed under its file name, with
// whatever fields it got.
std::vector<ScriptFile> ReadAllScripts()
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(CALC_SCRIPT_DIR)) {
        while (dirent *entry = readdir(dir)) {
            std::string name = entry->d_name;
            // The size test keeps a file named just ".psf" out and also keeps size() - 4 from
            // wrapping below zero on shorter names such as "." and "..".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".psf") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir returns names in no particular order. Sorting makes runs repeatable, gives the
    // archive test a list it can compare directly and settles the order of scripts with equal
    // execution order.
    std::sort(names.begin(), names.end());
    std::vector<ScriptFile> scripts;
    for (const std::string &name : names) {
        ScriptFile script;
        std::string error;
        script.fileName = name;
        EXPECT_TRUE(ReadScriptFile(std::string(CALC_SCRIPT_DIR) + "/" + name, script, error)) << name << ": " << error;
        scripts.push_back(script);
    }
    return scripts;
}

TEST(CalcScriptFiles, EveryFileHoldsTheRecordTheReaderNeeds)
{
    std::vector<ScriptFile> scripts = ReadAllScripts();
    int calc = 0;
    int constants = 0;
    std::set<std::string> names;
    const std::regex decimal("^[0-9]+$");
    for (ScriptFile &script : scripts) {
        const std::string &id = script.fields["unique_id"];
        SCOPED_TRACE(script.fileName);
        EXPECT_EQ(script.order, std::vector<std::string>(std::begin(kFields), std::end(kFields)))
            << "the eleven elements, in the file format's order";
        EXPECT_EQ(script.fileName, id + ".psf");
        // Finding the prefix at position 0 with a search limited to position 0 is a starts-with
        // test; the comparison adds 1 or 0 to the tally.
        calc += id.rfind("CALC.", 0) == 0;
        constants += id.rfind("CONST.", 0) == 0;
        EXPECT_TRUE(id.rfind("CALC.", 0) == 0 || id.rfind("CONST.", 0) == 0) << id;
        EXPECT_FALSE(script.fields["name"].empty());
        EXPECT_TRUE(names.insert(script.fields["name"]).second) << "display names tell parameters apart";
        EXPECT_FALSE(script.fields["category"].empty());
        // The pattern refuses an empty text, a sign and a blank, all of which atoi would quietly
        // accept when the execution order is read.
        for (const char *number : {"priority", "english_precision", "metric_precision", "execution_order"})
            EXPECT_TRUE(std::regex_match(script.fields[number], decimal)) << number << " = " << script.fields[number];
        // The report that runs after each script calls this function by name, so a script without
        // it could not finish a run.
        EXPECT_NE(script.fields["pid_script"].find("function GetRequiredPids()"), std::string::npos);
        EXPECT_EQ(script.bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>", 0), 0u);
    }
    EXPECT_GE(calc, 30);
    EXPECT_GE(constants, 15);
}

TEST(CalcScriptFiles, ArchiveHoldsEveryScriptFileUnchanged)
{
    std::vector<ScriptFile> scripts = ReadAllScripts();
    PArchiveZip archive;
    ASSERT_EQ(archive.OpenPath(Utf8ToWideString(CALC_ARCHIVE_PATH), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING),
              PFILE_SUCCESS);
    archive.SetExtractStorage(PARCHIVEZIP_EXTRACT_MEMORY);
    std::vector<std::string> members;
    PString name;
    for (bool more = archive.FindFirst(name, u"*.psf"); more; more = archive.FindNext(name))
        members.push_back(Narrow(name.c_str()));
    std::vector<std::string> expected;
    for (const ScriptFile &script : scripts)
        expected.push_back(script.fileName);
    // The order of entries in the archive does not matter to this test, so both lists are compared
    // sorted. Equality works both ways: a script absent from the archive fails, and so does an
    // entry with no script file behind it.
    std::sort(members.begin(), members.end());
    ASSERT_EQ(members, expected) << "the archive is out of date or holds other files";
    for (const ScriptFile &script : scripts) {
        std::unique_ptr<PFile> entry;
        ASSERT_EQ(archive.OpenEntry(Utf8ToWideString(script.fileName.c_str()), PARCHIVE_OPEN_READ,
                                    PFILE_MODE_OPEN_EXISTING, entry), PFILE_SUCCESS) << script.fileName;
        // The buffer has one byte more than the script file, so an entry that is longer than the
        // file cannot pass as equal. For a 900-byte script up to 901 bytes are taken, and a
        // 950-byte entry then differs in length after the resize.
        std::string bytes(script.bytes.size() + 1, '\0');
        uint32_t done = 0;
        ASSERT_EQ(entry->Read(&bytes[0], static_cast<uint32_t>(bytes.size()), done), PFILE_SUCCESS);
        bytes.resize(done);
        EXPECT_EQ(bytes, script.bytes) << script.fileName;
    }
}

// ------------------------------------------------------------------------ running the scripts

// A stand-in for the program's script object: parameter values, vehicle settings, the capture
// clock and private state come from the test; what the script assigns and asks for is recorded.
const char *const kStandIn = R"JS(
var __required = [];
var Obdii = {
    ScriptApiVersion: 5,
    ExecutionMode: 0,
    PidValue: {},
    PidState: {
        values: __state,
        GetDataValue: function(name) { return name in this.values ? this.values[name] : null; },
        SetDataValue: function(name, value) { this.values[name] = value; },
        IsDataValueSet: function(name) { return name in this.values; },
        ClearDataValue: function() { this.values = {}; }
    },
    AddRequiredPid: function(id) { __required.push(id); },
    GetPidValueMetric: function(id) { return id in __metric ? __metric[id] : null; },
    GetPidValueEnglish: function(id) { return id in __english ? __english[id] : null; },
    GetPidTimeStamp: function(id) { return id in __metric ? __time : null; },
    GetCurrentTime: function() { return __time; },
    IsPidSupported: function(id) { return id in __metric; },
    GetUnitFormatSetting: function(name) { return null; },
    GetVehicleSetting: function(name, unit) {
        var s = __settings[name];
        if (s === undefined || (unit !== undefined && s[1] != unit))
            return null;
        return s[0];
    },
    GetVehicleSettingUnits: function(name) { var s = __settings[name]; return s === undefined ? null : s[1]; },
    ExtractArrayElementFromString: function(text, delimiter, index) {
        var position = 0;
        for (var i = 0; i < index; i++) {
            var found = text.indexOf(delimiter, position);
            if (found < 0)
                return null;
            position = found + delimiter.length;
        }
        var end = text.indexOf(delimiter, position);
        return end < 0 ? text.substring(position) : text.substring(position, end);
    },
    ConsolePrint: function() {}, TracePrint: function() {}, DebugPrint: function() {}, BreakPoint: function() {}
};
)JS";

// Runs in the same scope after the script and packs its results into five lines. The "in" test
// sees whether a value was assigned at all, even as null. The list of required ids is emptied
// first, so it holds what GetRequiredPids asks for and nothing requested while the script body
// ran. JSON.stringify escapes line breaks, so each value stays on its own line; an unassigned
// value becomes an empty line.
const char *const kReport = R"JS(
var __set = ("English" in Obdii.PidValue ? "E" : "") + ("Metric" in Obdii.PidValue ? "M" : "");
__required = [];
GetRequiredPids();
var __report = [__set, JSON.stringify(Obdii.PidValue.English), JSON.stringify(Obdii.PidValue.Metric),
                JSON.stringify(__state), __required.join(",")].join("\n");
)JS";

// The result of one script in one frame. While ran is false the other members apart from error say
// nothing about the script; error can be empty even then, when the report could not be read back.
struct Outcome {
    bool ran = false;
    std::string error;
    std::string set;     // "EM" when both values were assigned
    std::string english; // JSON literals of the values
    std::string metric;
    std::string state;   // JSON of the private state after the run
    std::vector<std::string> required;

    // Meaningful for numeric results alone: the text is a JSON literal, and strtod turns a quoted
    // string or null into 0. Text results such as the fuel type are compared through the literal,
    // quotes included.
    double Metric() const { return std::strtod(metric.c_str(), nullptr); }
    double English() const { return std::strtod(english.c_str(), nullptr); }
};

// One frame of a capture: the SAE values (metric and English), the settings and the clock.
struct Frame {
    std::map<std::string, std::pair<std::string, std::string>> values; // id -> (metric, English) literals
    std::map<std::string, std::pair<std::string, std::string>> settings; // name -> (value, unit)
    long time = 0;
};

// Escapes the quote and the backslash, which would otherwise end or change the literal. Line
// breaks are passed through unchanged, so the text has to fit on one line.
std::string Literal(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The heap the program gives its script runtime (the engine raises it to its smallest working size).
constexpr uint32_t kHeapBytes = 65536;

class ScriptRunner
{
public:
    ScriptRunner()
    {
        // Each object is built on the one before it, and the chain stops at the first failure.
        // Tests check IsReady before running anything.
        m_ok = m_runtime.Create(kHeapBytes) && m_context.Create(&m_runtime, 4096) && m_global.Create(&m_context, true, true);
    }
    bool IsReady() const { return m_ok; }

    // Runs every script once, in execution order, feeding each result to the scripts after it;
    // private state is kept from one frame to the next.
    std::map<std::string, Outcome> RunFrame(const std::vector<ScriptFile> &scripts, const Frame &frame)
    {
        // A private copy that grows as the frame proceeds: it starts with the vehicle's own
        // values, and each finished script adds its result under its id. The list must therefore
        // already be in execution order, or a script would see null for a parameter calculated
        // after it.
        std::map<std::string, std::pair<std::string, std::string>> values = frame.values;
        std::map<std::string, Outcome> outcomes;
        for (const ScriptFile &script : scripts) {
            const std::string &id = script.fields.at("unique_id");
            std::string &state = m_state[id];
            // The state is pasted after "var __state = ", so the first run of a script needs an
            // empty object there; an empty string would be a syntax error.
            if (state.empty())
                state = "{}";
            Outcome outcome = RunOne(script, Prelude(values, frame, state));
            // A capture runs every script each frame; under the small heap the garbage of earlier
            // runs has to be collected or the engine reports that it is out of memory.
            JS_GC(m_context.GetEngineContext());
            // A script that failed leaves its kept state as it was and publishes no value, so the
            // scripts after it read null for its id.
            if (outcome.ran) {
                values[id] = {outcome.metric, outcome.english};
                state = outcome.state;
            }
            outcomes[id] = outcome;
        }
        return outcomes;
    }

private:
    static std::string Prelude(const std::map<std::string, std::pair<std::string, std::string>> &values,
                               const Frame &frame, const std::string &state)
    {
        std::ostringstream out;
        out << "var __time = " << frame.time << ";\nvar __state = " << state << ";\nvar __metric = {";
        for (auto &value : values)
            out << Literal(value.first) << ": " << value.second.first << ", ";
        out << "};\nvar __english = {";
        for (auto &value : values)
            out << Literal(value.first) << ": " << value.second.second << ", ";
        out << "};\nvar __settings = {";
        for (auto &setting : frame.settings)
            out << Literal(setting.first) << ": [" << Literal(setting.second.first) << ", "
                << Literal(setting.second.second) << "], ";
        out << "};\n" << kStandIn;
        return out.str();
    }

    bool Run(PScriptObject &scope, const std::string &source, const char16_t *fileName)
    {
        PScript script;
        PString text = Utf8ToWideString(source.c_str());
        return script.Compile(&m_context, &scope, text.c_str(), fileName, 1) && script.Execute(&m_context, &scope);
    }

    Outcome RunOne(const ScriptFile &file, const std::string &prelude)
    {
        Outcome outcome;
        // Each run gets a fresh scope under the one global, as the program runs its scripts.
        PScriptObject global;
        // The new object inherits the standard names from the shared global, while variables
        // declared by a script stay in the object, so one script cannot see what another left
        // behind.
        if (!global.CreateWithPrototype(&m_context, &m_global)) {
            outcome.error = "no scope object";
            return outcome;
        }
        PString fileName = Utf8ToWideString(file.fileName.c_str());
        // Three sources run one after another in the same scope: the prelude defines what the
        // script uses, the script assigns its values, the report collects them. The first failure
        // stops the chain and its message becomes the outcome's error.
        if (!Run(global, prelude, u"prelude") || !Run(global, file.fields.at("pid_script"), fileName.c_str())
            || !Run(global, kReport, u"report")) {
            outcome.error = Narrow(m_context.GetLastError().c_str());
            return outcome;
        }
        JSContext *cx = m_context.GetEngineContext();
        // The engine's collector may move or free objects, so the object and the value are held in
        // rooted handles, and the realm of the object is entered before its property is read.
        JS::RootedObject object(cx, global.GetScriptObject());
        JSAutoRealm realm(cx, object);
        JS::RootedValue value(cx);
        if (!JS_GetProperty(cx, object, "__report", &value))
            return outcome;
        std::istringstream report(Narrow(ScriptValueToString(cx, value).c_str()));
        std::string required;
        // The lines are read in the order in which kReport joins them; the two have to change
        // together.
        std::getline(report, outcome.set);
        std::getline(report, outcome.english);
        std::getline(report, outcome.metric);
        std::getline(report, outcome.state);
        std::getline(report, required);
        std::istringstream ids(required);
        // With no required ids the line is empty and the loop body does not run, so the list stays
        // empty instead of holding one empty id.
        for (std::string id; std::getline(ids, id, ',');)
            outcome.required.push_back(id);
        outcome.ran = true;
        return outcome;
    }

    // The declaration order matters: members are destroyed in reverse, so the global goes before
    // its context and the context before its runtime.
    PScriptRuntime m_runtime;
    PScriptContext m_context;
    PScriptObject m_global;
    // Private state as JSON by script id. It lives as long as the runner, so frames that belong to
    // one capture must go through the same runner, and a new runner starts without history.
    std::map<std::string, std::string> m_state;
    bool m_ok = false;
};

std::vector<ScriptFile> InExecutionOrder()
{
    std::vector<ScriptFile> scripts = ReadAllScripts();
    // The sort is stable, so scripts with the same execution order keep the file-name order
    // ReadAllScripts gave them.
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const ScriptFile &a, const ScriptFile &b) { return a.executionOrder < b.executionOrder; });
    return scripts;
}

std::set<std::string> SaeParameterIds()
{
    std::set<std::string> ids;
    for (const std::string &line : Lines(SAE_PIDS_PATH))
        if (line.rfind("UNIQUE_ID = ", 0) == 0)
            ids.insert(line.substr(12));
    // The commanded equivalence ratio, under the id the program's default parameter selection
    // and its example scripts use.
    ids.insert("SAE.LAMBDA");
    return ids;
}

// A gasoline car at 100 km/h on boost, with its settings filled in.
Frame CruisingFrame(long time, const char *speed)
{
    Frame frame;
    frame.time = time;
    frame.values = {{"SAE.MAF", {"10", "1.32"}},     {"SAE.LAMBDA", {"1", "1"}},      {"SAE.VSS", {speed, "62"}},
                    {"SAE.RPM", {"2500", "2500"}},   {"SAE.MAP", {"150", "44.3"}},    {"SAE.BARO", {"100", "29.5"}},
                    {"SAE.IAT", {"25", "77"}},       {"SAE.FLI", {"50", "50"}},       {"SAE.SHRTFT1", {"2.5", "2.5"}},
                    {"SAE.LONGFT1", {"-1", "-1"}},   {"SAE.TQ_ACT", {"40", "40"}},    {"SAE.TQ_REF", {"300", "221"}},
                    {"SAE.AAT", {"20", "68"}},       {"SAE.LAMBDA11_V", {"0.98", "0.98"}}};
    frame.settings = {{"Fuel type", {"Gasoline", ""}},         {"Fuel tank capacity", {"50", "l"}},
                      {"Curb weight", {"3086.47", "lb"}},      {"Additional weight", {"100", "kg"}},
                      {"Engine displacement", {"2000", "cc"}}, {"Tire size specification", {"225/45R17 91W", ""}},
                      {"Final drive ratios", {"10.5, 6.3, 4.2, 3.0, 2.4", ""}}, {"Shift point", {"2400", "rpm"}}};
    return frame;
}

TEST(CalcScriptRuns, EveryScriptSetsBothValuesAndNeedsOnlyKnownEarlierParameters)
{
    std::vector<ScriptFile> scripts = InExecutionOrder();
    std::map<std::string, int> order;
    for (const ScriptFile &script : scripts)
        order[script.fields.at("unique_id")] = script.executionOrder;
    std::set<std::string> sae = SaeParameterIds();

    // A full set of inputs, and none at all: the scripts must cope with missing parameters and
    // settings by showing that nothing is available, never by failing or leaving a value unset.
    for (bool inputs : {true, false}) {
        // A new runner for each pass, so the run without inputs cannot lean on state the run with
        // inputs left behind.
        ScriptRunner runner;
        ASSERT_TRUE(runner.IsReady());
        Frame frame = inputs ? CruisingFrame(1000, "100") : Frame();
        for (auto &entry : runner.RunFrame(scripts, frame)) {
            const std::string &id = entry.first;
            const Outcome &outcome = entry.second;
            SCOPED_TRACE(id + (inputs ? " (all inputs)" : " (no inputs)"));
            ASSERT_TRUE(outcome.ran) << outcome.error;
            EXPECT_EQ(outcome.set, "EM") << "English and metric values are both assigned";
            for (const std::string &needed : outcome.required) {
                if (needed.rfind("SAE.", 0) == 0) {
                    EXPECT_TRUE(sae.count(needed)) << "unknown parameter " << needed;
                } else {
                    ASSERT_TRUE(order.count(needed)) << "unknown parameter " << needed;
                    // Strictly less, because with equal numbers nothing but the file names would
                    // decide which script runs first.
                    EXPECT_LT(order[needed], order[id]) << needed << " must run before " << id;
                }
            }
        }
    }
}

TEST(CalcScriptRuns, ChainedResultsOfATwoFrameCapture)
{
    std::vector<ScriptFile> scripts = InExecutionOrder();
    ScriptRunner runner;
    ASSERT_TRUE(runner.IsReady());
    // The first frame supplies the earlier clock and speed that distance, fuel used and
    // acceleration need. One second lies between the frames, and 90 to 100 km/h in that second is
    // the expected 10 / 3.6 m/s2.
    runner.RunFrame(scripts, CruisingFrame(1000, "90"));
    std::map<std::string, Outcome> result = runner.RunFrame(scripts, CruisingFrame(2000, "100"));
    for (auto &entry : result)
        ASSERT_TRUE(entry.second.ran) << entry.first << ": " << entry.second.error;

    // Fuel: 10 g/s of air at lambda 1 burns 10 / 14.7 g/s of gasoline of 740 g/L.
    const double litresPerHour = 10.0 / 14.7 * 3.6 / 0.740;
    struct Expected {
        const char *id;
        double metric;
        double english;
        double tolerance;
    } cases[] = {
        {"CONST.STOICH_AFR", 14.7, 14.7, 1e-9},
        {"CONST.ENGINE_DISPLACEMENT", 2.0, 2.0 / 0.016387064, 1e-6},
        {"CONST.VEHICLE_WEIGHT", 1500.0, 1500.0 / 0.45359237, 1e-2},
        {"CONST.WHEEL_CIRCUMFERENCE", M_PI * 634.3, M_PI * 634.3 / 25.4, 1e-6},
        {"CONST.FUEL_TANK_CAPACITY", 50.0, 50.0 / 3.785412, 1e-6},
        {"CALC.AFR_COMMANDED", 14.7, 14.7, 1e-9},
        {"CALC.AFR_ACTUAL", 0.98 * 14.7, 0.98 * 14.7, 1e-9},
        {"CALC.FUEL_TRIM_B1", 1.5, 1.5, 1e-9},
        {"CALC.BOOST", 0.5, 50 * 0.1450377, 1e-6},
        {"CALC.VACUUM", -50.0, -50 * 0.2953, 1e-6},
        {"CALC.FUEL_RATE", litresPerHour, litresPerHour / 3.785412, 1e-6},
        {"CALC.FUEL_ECONOMY", litresPerHour, 235.2146 / litresPerHour, 1e-6},
        {"CALC.FUEL_ECONOMY_KML", 100 / litresPerHour, 100 / litresPerHour * 2.352146, 1e-6},
        {"CALC.FUEL_REMAINING", 25.0, 25.0 / 3.785412, 1e-6},
        {"CALC.TRIP_DISTANCE", 100.0 / 3600, 100.0 / 3600 / 1.609344, 1e-9},
        {"CALC.FUEL_USED", litresPerHour / 3600, litresPerHour / 3600 / 3.785412, 1e-9},
        {"CALC.AVG_FUEL_ECONOMY", litresPerHour, 235.2146 / litresPerHour, 1e-6},
        {"CALC.ACCELERATION", 10 / 3.6, 10 / 3.6 * 3.28084, 1e-6},
        {"CALC.ENGINE_TORQUE_ACTUAL", 120.0, 120 * 0.7375621, 1e-6},
        {"CALC.ENGINE_POWER_ACTUAL", 120.0 * 2500 / 9549.297, 120.0 * 2500 / 9549.297 * 1.341022, 1e-6},
        {"CALC.GEAR", 4, 4, 0},
    };
    // The allowed error is the row's own tolerance plus a millionth of the expected value, so
    // large values get room for rounding. Gear 4 follows from the inputs: 100 km/h on a 1.993 m
    // circumference is about 836 wheel turns a minute, and 2500 / 836 = 2.99 is nearest to the
    // fourth ratio, 3.0.
    for (const Expected &expected : cases) {
        const Outcome &outcome = result[expected.id];
        EXPECT_NEAR(outcome.Metric(), expected.metric, expected.tolerance + std::fabs(expected.metric) * 1e-6)
            << expected.id << " metric " << outcome.metric;
        EXPECT_NEAR(outcome.English(), expected.english, expected.tolerance + std::fabs(expected.english) * 1e-6)
            << expected.id << " English " << outcome.english;
    }
    EXPECT_EQ(result["CONST.FUEL_TYPE"].metric, "\"Gasoline\"");
    EXPECT_EQ(result["CALC.SHIFT_LIGHT"].english, "\"SHIFT\"");
    // Without a tank size the distance to empty cannot be known; with one it follows the average.
    EXPECT_NEAR(result["CALC.DISTANCE_TO_EMPTY"].Metric(), 25.0 / litresPerHour * 100, 1e-6);
}

TEST(CalcScriptRuns, ANewCaptureStartsTheTripAgain)
{
    std::vector<ScriptFile> scripts = InExecutionOrder();
    ScriptRunner runner;
    ASSERT_TRUE(runner.IsReady());
    runner.RunFrame(scripts, CruisingFrame(1000, "100"));
    runner.RunFrame(scripts, CruisingFrame(9000, "100"));
    // The clock going back means another capture began: the distance starts from nothing.
    runner.RunFrame(scripts, CruisingFrame(0, "100"));
    std::map<std::string, Outcome> result = runner.RunFrame(scripts, CruisingFrame(2000, "100"));
    // Just the two seconds since the clock went back count: 100 * 2 / 3600, about 0.056 km. The
    // eight seconds driven before must be gone.
    EXPECT_NEAR(result["CALC.TRIP_DISTANCE"].Metric(), 100.0 * 2 / 3600, 1e-9);
    // A gap of more than ten seconds (a paused capture) adds nothing.
    result = runner.RunFrame(scripts, CruisingFrame(60000, "100"));
    EXPECT_NEAR(result["CALC.TRIP_DISTANCE"].Metric(), 100.0 * 2 / 3600, 1e-9);
}

} // namespace
