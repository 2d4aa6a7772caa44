// The PID script file on a real disk: both containers written and read back, hand-made files of
// other shapes, texts with tabs, line ends and markup characters, and what the reader refuses.
#include "obdii/pids/pidscriptfile.h"

#include "base/files/pfilestdio.h"
#include "base/text/pstringconv.h"
#include "obdii/pids/obdiipidlist.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

PString Wide(const char *utf8)
{
    PString out;
    Utf8ToWide(utf8, out);
    return out;
}

// Each UTF-16 unit is cut to one byte, so this is exact for ASCII text only, which is what these
// tests compare.
std::string Narrow(const PString &text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(*text[i]);
    return out;
}

// The values are picked for their edges: a negative priority, the smallest and largest 32-bit
// integers, markup characters in the name, and a script that mixes CR LF, bare LF, a tab, leading
// spaces and text that already looks like an escape.
PidScriptDefinition Sample()
{
    PidScriptDefinition d;
    d.UniqueId = Wide("SCRIPT.007");
    d.Name = Wide("Boost & <vacuum> \"quoted\"");
    d.Category = Wide("SCRIPT");
    d.Manufacturer = Wide("Brevik");
    d.EnglishUnits = Wide("psi");
    d.MetricUnits = Wide("kPa");
    d.Priority = -1;
    d.EnglishPrecision = 2;
    d.MetricPrecision = INT32_MIN;
    d.ExecutionOrder = INT32_MAX;
    d.Script = Wide("function GetRequiredPids()\r\n{\n\tObdii.AddRequiredPid(\"SAE.RPM\");\n}\n"
                    "    var x = 1 < 2 && 3 > 2; // '&amp;' stays text\n");
    return d;
}

// Compares field by field, so a failure names the one that changed. A new field of the definition
// needs a line here, or its loss in the file goes unnoticed.
void ExpectSame(const PidScriptDefinition &a, const PidScriptDefinition &b)
{
    EXPECT_EQ(Narrow(a.UniqueId), Narrow(b.UniqueId));
    EXPECT_EQ(Narrow(a.Name), Narrow(b.Name));
    EXPECT_EQ(Narrow(a.Category), Narrow(b.Category));
    EXPECT_EQ(Narrow(a.Manufacturer), Narrow(b.Manufacturer));
    EXPECT_EQ(Narrow(a.EnglishUnits), Narrow(b.EnglishUnits));
    EXPECT_EQ(Narrow(a.MetricUnits), Narrow(b.MetricUnits));
    EXPECT_EQ(a.Priority, b.Priority);
    EXPECT_EQ(a.EnglishPrecision, b.EnglishPrecision);
    EXPECT_EQ(a.MetricPrecision, b.MetricPrecision);
    EXPECT_EQ(a.ExecutionOrder, b.ExecutionOrder);
    EXPECT_EQ(Narrow(a.Script), Narrow(b.Script));
}

// Closes the file before returning, so that the caller can read the finished bytes from the disk.
// False means that either opening or writing failed.
bool WriteAt(const std::string &path, const PidScriptDefinition &d, bool plain)
{
    PFileStdio file;
    if (file.Open(Wide(path.c_str()), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) != 0)
        return false;
    const bool written = WritePidScriptDocument(&file, d, plain);
    file.Close();
    return written;
}

// A file that cannot be opened gives NotXml too, so a wrong path in a test looks like a file that
// is not XML.
PidScriptFileStatus ReadAt(const std::string &path, PidScriptDefinition &d)
{
    PFileStdio file;
    if (file.Open(Wide(path.c_str()), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != 0)
        return PidScriptFileStatus::NotXml;
    return ReadPidScriptDocument(&file, d);
}

TEST(PidScriptFile, PlainAndEncipheredFilesReadBackUnchanged)
{
    testsupport::TempDir dir;
    for (const bool plain : {true, false}) {
        const std::string path = dir.File(plain ? "plain.psf" : "enciphered.psf");
        ASSERT_TRUE(WriteAt(path, Sample(), plain));
        const std::string bytes = testsupport::ReadFileBytes(path);
        // With a start position of 0, rfind can match only at the very beginning, so this asks
        // whether the file starts with an XML declaration. The enciphered form must not.
        const bool looksPlain = bytes.rfind("<?xml", 0) == 0;
        EXPECT_EQ(looksPlain, plain);
        PidScriptDefinition read;
        ASSERT_EQ(ReadAt(path, read), PidScriptFileStatus::Read) << plain;
        ExpectSame(read, Sample());
    }
}

TEST(PidScriptFile, PlainFormHasTheRootTagUnsignedIntegersAndCharacterReferences)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("a.psf");
    ASSERT_TRUE(WriteAt(path, Sample(), true));
    const std::string text = testsupport::ReadFileBytes(path);
    EXPECT_NE(text.find("standalone=\"no\""), std::string::npos) << text;
    EXPECT_NE(text.find("<brevikpro_pid_script_file>"), std::string::npos) << text;
    EXPECT_NE(text.find("<pid_script_file>"), std::string::npos);
    // Integers are written as their unsigned 32-bit pattern: -1 becomes 4294967295 and INT32_MIN
    // becomes 2147483648. The round trip above shows that the reader turns them back into negative
    // numbers.
    EXPECT_NE(text.find("<priority>4294967295</priority>"), std::string::npos) << text;
    EXPECT_NE(text.find("<metric_precision>2147483648</metric_precision>"), std::string::npos);
    EXPECT_NE(text.find("&#x0A;"), std::string::npos);
    EXPECT_NE(text.find("&#x09;"), std::string::npos);
    // An XML parser turns a raw CR LF into a single LF, so the CR survives only as a character
    // reference.
    EXPECT_NE(text.find("&#x0D;"), std::string::npos);
    // The script's own &amp; has its ampersand escaped once more; otherwise it would read back as
    // a bare ampersand.
    EXPECT_NE(text.find("&amp;amp;"), std::string::npos);
    // No raw tab may appear anywhere, so the layout of the file cannot be indented with tabs
    // either.
    EXPECT_EQ(text.find("\t"), std::string::npos);
    // The eleven values in their fixed order.
    const char *order[] = {"unique_id", "name", "category", "manufacturer", "english_units",
                           "metric_units", "priority", "english_precision", "metric_precision",
                           "execution_order", "pid_script"};
    // Each search starts where the last tag was found, so a tag that stands too early is not found
    // and the assertion names it.
    size_t at = 0;
    for (const char *name : order) {
        const size_t found = text.find(std::string("<") + name + ">", at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
}

TEST(PidScriptFile, HandMadeFilesOfOtherShapes)
{
    struct Case
    {
        const char *text;
        PidScriptFileStatus status;
        const char *uniqueId;
        int32_t priority;
        const char *script;
    };
    // The priority with a leading space and a minus sign shows that the reader also takes signed
    // decimal text, although the writer does not produce it.
    const Case cases[] = {
        // Another root name holding the element reads normally; order does not matter; missing
        // values are empty or 0; raw tabs and line ends are kept as they are.
        {"<?xml version=\"1.0\"?><other><pid_script_file><pid_script>a\n\tb  c</pid_script>"
         "<priority> -5</priority><unique_id>X&amp;Y&lt;Z</unique_id></pid_script_file></other>",
         PidScriptFileStatus::Read, "X&Y<Z", -5, "a\n\tb  c"},
        {"<r><pid_script_file><unique_id></unique_id></pid_script_file></r>",
         PidScriptFileStatus::Read, "", 0, ""},
        // The element is looked for under the root, not as the root.
        {"<pid_script_file><unique_id>A</unique_id></pid_script_file>",
         PidScriptFileStatus::Invalid, "", 0, ""},
        {"<r><something/></r>", PidScriptFileStatus::Invalid, "", 0, ""},
        {"not xml at all", PidScriptFileStatus::NotXml, "", 0, ""},
        {"<r><pid_script_file><unique_id>A</unique_id>", PidScriptFileStatus::NotXml, "", 0, ""},
        {"", PidScriptFileStatus::NotXml, "", 0, ""},
    };
    testsupport::TempDir dir;
    int n = 0;
    for (const Case &c : cases) {
        const std::string path = dir.File("case" + std::to_string(n++) + ".psf");
        ASSERT_TRUE(testsupport::WriteFileBytes(path, c.text));
        PidScriptDefinition read;
        // A marker for both outcomes: a refused file must leave the definition as it was, while a
        // file that reads must replace even the values it does not hold, so the name becomes
        // empty.
        read.Name = Wide("untouched");
        ASSERT_EQ(ReadAt(path, read), c.status) << c.text;
        if (c.status != PidScriptFileStatus::Read) {
            EXPECT_EQ(Narrow(read.Name), "untouched") << c.text;
            continue;
        }
        EXPECT_EQ(Narrow(read.UniqueId), c.uniqueId);
        EXPECT_EQ(read.Priority, c.priority);
        EXPECT_EQ(Narrow(read.Script), c.script);
        EXPECT_EQ(Narrow(read.Name), "");
    }
}

TEST(PidScriptFile, CoreReaderTakesTheManufacturerFromItsCaller)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("core.psf");
    // Written enciphered, so the core's reader has to handle that container as well.
    ASSERT_TRUE(WriteAt(path, Sample(), false));
    PFileStdio file;
    ASSERT_EQ(file.Open(Wide(path.c_str()), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), 0);
    PidScriptDefinition read;
    ASSERT_TRUE(ObdiiPidList::ReadPidScriptFile(&file, read, Wide("Caller")));
    // The file holds the sample's own manufacturer; the caller's text has to win over it while
    // every other field comes from the file.
    PidScriptDefinition expected = Sample();
    expected.Manufacturer = Wide("Caller");
    ExpectSame(read, expected);
}

} // namespace
