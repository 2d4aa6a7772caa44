/*
 * Checks an XML layer from three sides: PXmlTinyXml, which reads and writes, PXmlPugiXml, which
 * reads and refuses every edit tried here, and the free Xml functions, which work directly on
 * TiXml nodes. The parameterised tests run one set of assertions against both PXml classes.
 * Because only one class can write, PXmlTinyXml produces the saved documents and the class under
 * test reads them back, through paths, open files or memory. WriteTypedDocument and
 * ExpectTypedDocument are a matched pair that several tests share. Later tests turn to hostile
 * input, failed saves, threads, and files whose recorded size is false.
 */
#include "base/core/parraystring.h"
#include "base/core/pmemorybuffer.h"
#include "base/codec/codeckeys.h"
#include "base/codec/codeckeysscope.h"
#include "base/codec/pfilecrypto.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilereadall.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmlsettings.h"
#include "base/xml/pxmltinyxml.h"
#include "base/xml/xmlfunctions.h"
#include "base/xml/xmlvalues.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Copies the text so that EXPECT_EQ compares characters instead of pointers. Null becomes
// "<null>", which differs from an empty string, so a check against u"" also demands a non-null
// result.
std::u16string U(const char16_t *text)
{
    return text ? std::u16string(text) : std::u16string(u"<null>");
}

// Returns the converted path by value. Where a caller writes WidePath(x).GetData() inline, the
// pointer lives only to the end of that full expression, which is long enough for the call it is
// passed to but not for keeping.
PString WidePath(const std::string &path)
{
    PString wide;
    Utf8ToWide(path.c_str(), wide);
    return wide;
}

// Prints the document to memory. A failed save is recorded as a test failure but does not stop the
// caller. The result is built from a character pointer, so it would end at the first zero byte.
std::string Saved(PXmlTinyXml &xml)
{
    PStringA bytes;
    EXPECT_TRUE(xml.SaveToBuffer(bytes));
    return bytes.GetData();
}

enum class Backend { TinyXml, PugiXml };

// The object comes back with no document in it, so GetRootElement is null until a load succeeds.
// Callers hold it as PXml, which lets the same assertions run on both classes.
std::unique_ptr<PXml> MakeXml(Backend backend)
{
    if (backend == Backend::TinyXml)
        return std::make_unique<PXmlTinyXml>();
    return std::make_unique<PXmlPugiXml>();
}

// Gives the suffix of each parameterised test's name. gtest requires these suffixes to be unique
// and free of spaces and punctuation.
const char *BackendName(const testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::TinyXml ? "TinyXml" : "PugiXml";
}

// Passes the text on as a C string, so anything after an embedded zero is lost: the eight bytes
// "<a>\0</a>" arrive as "<a>".
bool LoadText(PXml &xml, const std::string &text)
{
    PStringA bytes(text.c_str());
    return xml.LoadFromBuffer(bytes);
}

// A document holding one value of every typed family, written through the typed setters.
void WriteTypedDocument(PXmlTinyXml &xml)
{
    // A failing ASSERT returns from this helper only, and the calling test carries on with
    // whatever was built so far.
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement root = xml.CreateRootElement(u"values");
    // Mixes characters outside ASCII with markup characters. The text survives only if it is both
    // converted to UTF-8 and escaped on the way out.
    xml.SetChildText(root, u"text", u"h\u00e9llo <&> \u20ac");
    // Each integer is at an end of its type's range, where a wrong width or sign shows up at once:
    // 255 treated as a signed byte would read back as -1.
    xml.SetChildInt8(root, u"i8", -128);
    xml.SetChildUInt8(root, u"u8", 255);
    xml.SetChildInt16(root, u"i16", -32768);
    xml.SetChildUInt16(root, u"u16", 65535);
    xml.SetChildInt32(root, u"i32", std::numeric_limits<int32_t>::min());
    xml.SetChildUInt32(root, u"u32", std::numeric_limits<uint32_t>::max());
    xml.SetChildInt64(root, u"i64", std::numeric_limits<int64_t>::min());
    xml.SetChildUInt64(root, u"u64", std::numeric_limits<uint64_t>::max());
    xml.SetChildDouble(root, u"d", -1234.5);
    xml.SetChildBool(root, u"yes", true);
    xml.SetChildBool(root, u"no", false);
    PArrayString list;
    list.Add(u"a");
    // The empty item sits between two filled ones, so a reader that drops empty elements returns
    // two entries instead of three.
    list.Add(u"");
    list.Add(u"\u00fc b");
    xml.SetChildStringList(root, u"list", list);
    // Starts with a zero byte and includes bytes above 0x7F, so the blob must be handled by its
    // length and not as a string.
    const uint8_t blob[] = {0, 1, 2, 0xFF, 0x80, 'x'};
    EXPECT_TRUE(xml.SetChildBlobData(root, u"blob", blob, sizeof(blob)));
    PXmlElement attrs = xml.AppendChildElement(root, u"attrs");
    // Added first on purpose: ExpectTypedDocument looks up the attribute at index 0 and expects
    // this name.
    xml.SetAttributeText(attrs, u"name", u"q\"uote'");
    xml.SetAttributeInt32(attrs, u"i32", -5);
    xml.SetAttributeUInt64(attrs, u"u64", std::numeric_limits<uint64_t>::max());
    xml.SetAttributeDouble(attrs, u"d", 0.5);
    xml.SetAttributeBool(attrs, u"b", true);
}

// Mirrors WriteTypedDocument value by value, including the number and order of the attributes. A
// value changed or an attribute added in one of the two must be matched in the other.
void ExpectTypedDocument(PXml &xml)
{
    PXmlElement root = xml.GetRootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(U(xml.GetNodeName(root)), u"values");
    EXPECT_EQ(U(xml.GetChildText(root, u"text")), u"h\u00e9llo <&> \u20ac");
    EXPECT_EQ(xml.GetChildInt8(root, u"i8"), -128);
    EXPECT_EQ(xml.GetChildUInt8(root, u"u8"), 255);
    EXPECT_EQ(xml.GetChildInt16(root, u"i16"), -32768);
    EXPECT_EQ(xml.GetChildUInt16(root, u"u16"), 65535);
    EXPECT_EQ(xml.GetChildInt32(root, u"i32"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(xml.GetChildUInt32(root, u"u32"), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(xml.GetChildInt64(root, u"i64"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(xml.GetChildUInt64(root, u"u64"), std::numeric_limits<uint64_t>::max());
    EXPECT_DOUBLE_EQ(xml.GetChildDouble(root, u"d"), -1234.5);
    EXPECT_TRUE(xml.GetChildBool(root, u"yes"));
    EXPECT_FALSE(xml.GetChildBool(root, u"no"));

    PArrayString list = xml.GetChildStringList(root, u"list");
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(U(list.GetAt(0)->GetData()), u"a");
    EXPECT_EQ(U(list.GetAt(1)->GetData()), u"");
    EXPECT_EQ(U(list.GetAt(2)->GetData()), u"\u00fc b");

    const uint8_t expected[] = {0, 1, 2, 0xFF, 0x80, 'x'};
    EXPECT_EQ(xml.GetChildBlobSize(root, u"blob"), sizeof(expected));
    // The buffer is larger than the six stored bytes, which is allowed; only the first six are
    // compared afterwards.
    uint8_t blob[16] = {};
    ASSERT_TRUE(xml.GetChildBlobData(root, u"blob", blob, sizeof(blob)));
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + sizeof(expected)),
              std::vector<uint8_t>(expected, expected + sizeof(expected)));

    PXmlElement attrs = xml.FindChildElement(root, u"attrs");
    ASSERT_NE(attrs, nullptr);
    EXPECT_EQ(xml.CountAttributes(attrs), 5);
    EXPECT_EQ(U(xml.GetAttributeName(xml.GetAttributeAt(attrs, 0))), u"name");
    EXPECT_EQ(U(xml.GetAttributeText(attrs, u"name")), u"q\"uote'");
    EXPECT_EQ(xml.GetAttributeInt32(attrs, u"i32"), -5);
    // The stored text is "-5". Read as unsigned it wraps to 2^32 - 5 = 4294967291 and is not
    // rejected.
    EXPECT_EQ(xml.GetAttributeUInt32(attrs, u"i32"), 4294967291u);
    EXPECT_EQ(xml.GetAttributeUInt64(attrs, u"u64"), std::numeric_limits<uint64_t>::max());
    EXPECT_DOUBLE_EQ(xml.GetAttributeDouble(attrs, u"d"), 0.5);
    EXPECT_TRUE(xml.GetAttributeBool(attrs, u"b"));
    // Seven is neither of the values a bool read produces, so finding it afterwards proves that a
    // missing attribute leaves the out-argument alone.
    int32_t flag = 7;
    EXPECT_FALSE(xml.ReadAttributeBool(attrs, u"missing", flag));
    EXPECT_EQ(flag, 7);
}

// Holds no state of its own. Each test builds its object with MakeXml(GetParam()), so nothing
// carries over from one test to the next.
class XmlBackendTest : public testing::TestWithParam<Backend>
{
};

// Runs every TEST_P of this fixture once per backend, under names such as
// Both/XmlBackendTest.ByteOrderMarkIsAccepted/PugiXml.
INSTANTIATE_TEST_SUITE_P(Both, XmlBackendTest,
                         testing::Values(Backend::TinyXml, Backend::PugiXml), BackendName);

TEST_P(XmlBackendTest, TypedValuesRoundTripThroughAPlainFile)
{
    TempDir dir;
    const PString path = WidePath(dir.File("typed.xml"));
    {
        // The writer is destroyed before any reader starts, so the values checked below can only
        // have come from the file.
        PXmlTinyXml writer;
        WriteTypedDocument(writer);
        ASSERT_TRUE(writer.SaveToPath(path.GetData(), PXml::SaveTypePlain));
    }
    // rfind with position 0 can match only at the very start: it gives 0 when the file begins with
    // the declaration and npos otherwise.
    EXPECT_EQ(ReadFileBytes(dir.File("typed.xml")).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                                         "standalone=\"no\" ?>",
                                                         0),
              0u);
    auto reader = MakeXml(GetParam());
    ASSERT_TRUE(reader->LoadFromPath(path.GetData()));
    ExpectTypedDocument(*reader);

    // Loads the same file through the other entry point, into a fresh object, so the result of the
    // first load cannot satisfy the checks.
    auto plainReader = MakeXml(GetParam());
    ASSERT_TRUE(plainReader->LoadFromFile(path.GetData()));
    ExpectTypedDocument(*plainReader);
}

TEST_P(XmlBackendTest, EncipheredSaveTypesReadBackAndPlainFilesStillRead)
{
    TempDir dir;
    PXmlTinyXml writer;
    WriteTypedDocument(writer);
    for (int saveType : {PXml::SaveTypeCompressed, PXml::SaveTypeEnciphered}) {
        SCOPED_TRACE(saveType);
        const std::string file = dir.File("saved" + std::to_string(saveType) + ".xml");
        ASSERT_TRUE(writer.SaveToPath(WidePath(file).GetData(), saveType));
        const std::string bytes = ReadFileBytes(file);
        EXPECT_EQ(bytes.substr(0, 4), "LYXF");
        // Must hold before the next check, which indexes byte 69.
        ASSERT_GT(bytes.size(), 70u);
        EXPECT_EQ(static_cast<uint8_t>(bytes[69]), saveType == PXml::SaveTypeCompressed ? 6 : 103);
        // The root element's name must not be readable in the file. This shows that the content
        // itself was transformed and not merely placed behind a header.
        EXPECT_EQ(bytes.find("values"), std::string::npos);

        auto reader = MakeXml(GetParam());
        ASSERT_TRUE(reader->LoadFromPath(WidePath(file).GetData()));
        ExpectTypedDocument(*reader);

        // The same through an open file handed in by the caller.
        PFileStdio open;
        // The file object lives on this stack frame and is handed over by address, so the loader
        // may read from it but must not take ownership of it.
        ASSERT_EQ(open.Open(WidePath(file), 1, 4), 0);
        auto fromFile = MakeXml(GetParam());
        ASSERT_TRUE(fromFile->LoadFromPFile(&open));
        ExpectTypedDocument(*fromFile);
    }
}

TEST_P(XmlBackendTest, SaveToPFileWrapsEncipheredWritersAroundTheCallersFile)
{
    PXmlTinyXml writer;
    WriteTypedDocument(writer);
    for (int saveType : {0, 1, 2}) {
        SCOPED_TRACE(saveType);
        PFileMemoryBuffer memory;
        ASSERT_EQ(memory.Open(u"", 3, 2), 0);
        ASSERT_TRUE(writer.SaveToPFile(&memory, saveType));
        EXPECT_TRUE(memory.IsOpen()); // the caller's file stays open
        // Writing leaves the position behind the last byte, so the file is rewound before it is
        // read as a document.
        ASSERT_EQ(memory.Seek(0, 0), 0);
        auto reader = MakeXml(GetParam());
        ASSERT_TRUE(reader->LoadFromPFile(&memory));
        ExpectTypedDocument(*reader);
    }
}

TEST_P(XmlBackendTest, MalformedTruncatedAndEmptyInputFailWithoutADocument)
{
    // The last entries use the std::string constructors that take a length or a count. A plain
    // literal would end at the embedded zero, and the long run of "<" would have to be spelled
    // out.
    const std::vector<std::string> bad = {
        "",
        "   \n",
        "<",
        "<a",
        "<a>",
        "<a><b></a></b>",
        "<a x=\"1></a>",
        "<a><b/></c></a>",
        "<r><a></r>",
        "text only",
        "</a>",
        "<a></b>",
        "<!-- only a comment -->",
        "<?xml version=\"1.0\"?>",
        "<a><![CDATA[open</a>",
        std::string("\xEF\xBB\xBF", 3),
        std::string("<a>\0</a>", 8),
        std::string(5000, '<'),
    };
    for (const std::string &text : bad) {
        SCOPED_TRACE(text.substr(0, 40));
        auto xml = MakeXml(GetParam());
        EXPECT_FALSE(LoadText(*xml, text));
        // A failed parse must not expose the part of the tree built before the error, since a
        // caller would take a non-null root for a loaded document.
        EXPECT_EQ(xml->GetRootElement(), nullptr);
    }

    // Every proper prefix of a well-formed document leaves its root open.
    const std::string good = "<?xml version=\"1.0\"?><r a=\"1\"><x>t&amp;</x><![CDATA[c]]><y/></r>";
    // The length stops one short of the whole text, so every prefix from empty up to the one
    // lacking the final ">" is tried.
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        auto xml = MakeXml(GetParam());
        EXPECT_FALSE(LoadText(*xml, good.substr(0, length)));
    }
    // The counterpart to the loop: the complete text loads, so the refusals above come from the
    // cut and not from something else in the document.
    auto xml = MakeXml(GetParam());
    EXPECT_TRUE(LoadText(*xml, good));
    EXPECT_FALSE(xml->LoadFromString(u""));
}

// Two kinds of failure are told apart. If the source cannot be opened, the document already held
// stays usable; once the source is open, a parse error leaves the object without one. After a
// false result, callers must therefore ask for the root again instead of keeping old handles.
TEST_P(XmlBackendTest, FailedLoadsDropTheOldDocumentOnlyOnceTheSourceOpened)
{
    TempDir dir;
    auto xml = MakeXml(GetParam());
    ASSERT_TRUE(LoadText(*xml, "<old/>"));
    EXPECT_FALSE(xml->LoadFromPath(WidePath(dir.File("missing.xml")).GetData()));
    EXPECT_NE(xml->GetRootElement(), nullptr);

    ASSERT_TRUE(WriteFileBytes(dir.File("bad.xml"), "<a><b></a>"));
    EXPECT_FALSE(xml->LoadFromPath(WidePath(dir.File("bad.xml")).GetData()));
    EXPECT_EQ(xml->GetRootElement(), nullptr);

    ASSERT_TRUE(WriteFileBytes(dir.File("empty.xml"), ""));
    EXPECT_FALSE(xml->LoadFromPath(WidePath(dir.File("empty.xml")).GetData()));
}

TEST_P(XmlBackendTest, CrLfFilesLoadAndTextsCarryLineFeedsOnly)
{
    TempDir dir;
    // Has both a CR LF pair and a lone CR inside the text. XML turns each of them into a single
    // line feed, so "one\r\ntwo\rthree" must read as "one\ntwo\nthree".
    ASSERT_TRUE(WriteFileBytes(dir.File("crlf.xml"),
                               "<?xml version=\"1.0\"?>\r\n<r>\r\n<t>one\r\ntwo\rthree</t>\r\n</r>\r\n"));
    auto xml = MakeXml(GetParam());
    ASSERT_TRUE(xml->LoadFromPath(WidePath(dir.File("crlf.xml")).GetData()));
    EXPECT_EQ(U(xml->GetChildText(xml->GetRootElement(), u"t")), u"one\ntwo\nthree");
}

TEST_P(XmlBackendTest, ByteOrderMarkIsAccepted)
{
    auto xml = MakeXml(GetParam());
    // The three mark bytes stand before the root and must be skipped, not taken for text outside
    // the root element.
    ASSERT_TRUE(LoadText(*xml, "\xEF\xBB\xBF<r><t>x</t></r>"));
    EXPECT_EQ(U(xml->GetChildText(xml->GetRootElement(), u"t")), u"x");
}

// Pins down the lenient rules for turning element text into values. Odd text still counts as
// present and yields a number or false; only a missing element makes a Read method return false.
TEST_P(XmlBackendTest, TypedReadsParseTextsAsTheFileFormatSays)
{
    auto xml = MakeXml(GetParam());
    ASSERT_TRUE(LoadText(*xml, "<r><neg>-5</neg><big>300</big><junk>12abc</junk><word>abc</word>"
                               "<blank>  +7</blank><max>18446744073709551615</max>"
                               "<b1>yes</b1><b2>Yes</b2><b3>1</b3><b4></b4><b5>yes </b5>"
                               "<first>1</first><first>2</first></r>"));
    PXmlElement r = xml->GetRootElement();
    EXPECT_EQ(xml->GetChildInt32(r, u"neg"), -5);
    EXPECT_EQ(xml->GetChildUInt32(r, u"neg"), 4294967291u);
    // 300 does not fit in eight bits and is cut to its low byte: 300 - 256 = 44. As 44 is below
    // 128, the signed and unsigned reads agree.
    EXPECT_EQ(xml->GetChildInt8(r, u"big"), 44);
    EXPECT_EQ(xml->GetChildUInt8(r, u"big"), 44);
    // Parsing stops at the first character that is not a digit, so "12abc" gives 12, and "abc",
    // with no digits at all, gives 0 with no sign of an error.
    EXPECT_EQ(xml->GetChildInt32(r, u"junk"), 12);
    EXPECT_EQ(xml->GetChildInt32(r, u"word"), 0);
    // Leading blanks and a plus sign are accepted before the digits.
    EXPECT_EQ(xml->GetChildInt32(r, u"blank"), 7);
    // This value is 2^64 - 1, beyond the signed 64-bit range, so the unsigned read cannot go
    // through a signed parse that stops at its maximum.
    EXPECT_EQ(xml->GetChildUInt64(r, u"max"), std::numeric_limits<uint64_t>::max());
    // With several children of one name, a read takes the first in document order.
    EXPECT_EQ(xml->GetChildInt32(r, u"first"), 1);

    struct BoolCase
    {
        const char16_t *name;
        // Only the exact text "yes" counts as true. A different case, a trailing blank, "1" and
        // empty text are all false.
        int32_t expected;
    } cases[] = {{u"b1", 1}, {u"b2", 0}, {u"b3", 0}, {u"b4", 0}, {u"b5", 0}};
    for (const BoolCase &c : cases) {
        // Starts at -1 so that a 0 afterwards shows that the call stored it. The call returns true
        // even for false texts, because the return value reports that the child exists.
        int32_t value = -1;
        EXPECT_TRUE(xml->ReadChildBool(r, c.name, value));
        // Builds a narrow copy of the name for the failure message. The fixed length of two is
        // right because each name in the table has exactly two characters.
        EXPECT_EQ(value, c.expected) << std::string(c.name, c.name + 2);
    }

    // A missing child leaves out-arguments untouched and gives zero values.
    int32_t untouched = 99;
    EXPECT_FALSE(xml->ReadChildInt32(r, u"none", untouched));
    EXPECT_EQ(untouched, 99);
    double d = 2.5;
    EXPECT_FALSE(xml->ReadChildDouble(r, u"none", d));
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(U(xml->GetChildText(r, u"none")), u"");
    EXPECT_FALSE(xml->GetChildBool(r, u"none"));
    PArrayString list;
    list.Add(u"stale");
    // Lists differ from the scalar reads above: when the child is missing, the list is emptied, so
    // the stale entry must be gone.
    EXPECT_FALSE(xml->ReadChildStringList(r, u"none", list));
    EXPECT_EQ(list.GetCount(), 0u);

    // The capacity includes the terminator. "12abc" is cut to "12a" plus a zero in four units, and
    // the cut is still reported as success. Prefilling with 'z' makes a missing terminator
    // visible.
    char16_t buffer[4] = {u'z', u'z', u'z', u'z'};
    EXPECT_TRUE(xml->ReadChildTextToBuffer(r, u"junk", buffer, 4));
    EXPECT_EQ(U(buffer), u"12a");
}

// No document is loaded here. Getters answer a null handle with an empty string, zero or null, so
// a lookup can be nested in a read without a check between them. Setters and link calls report
// that nothing was done.
TEST_P(XmlBackendTest, NullHandlesGiveEmptyAnswers)
{
    auto xml = MakeXml(GetParam());
    EXPECT_EQ(xml->GetRootElement(), nullptr);
    EXPECT_EQ(U(xml->GetNodeName(nullptr)), u"");
    EXPECT_EQ(U(xml->GetElementText(nullptr)), u"");
    EXPECT_EQ(U(xml->GetChildText(nullptr, u"x")), u"");
    EXPECT_EQ(xml->GetChildInt32(nullptr, u"x"), 0);
    EXPECT_EQ(xml->GetElementDouble(nullptr), 0.0);
    EXPECT_EQ(xml->FindChildElement(nullptr, u"x"), nullptr);
    EXPECT_EQ(xml->FirstChildElement(nullptr), nullptr);
    EXPECT_EQ(xml->NextSiblingElement(nullptr, nullptr), nullptr);
    EXPECT_EQ(xml->CountAttributes(nullptr), 0);
    EXPECT_EQ(xml->GetAttributeAt(nullptr, 0), nullptr);
    EXPECT_EQ(U(xml->GetAttributeText(nullptr, u"x")), u"");
    EXPECT_EQ(U(xml->GetAttributeValue(nullptr)), u"");
    EXPECT_EQ(xml->GetChildBlobSize(nullptr, u"x"), 0u);
    uint8_t byte = 0;
    EXPECT_FALSE(xml->GetChildBlobData(nullptr, u"x", &byte, 1));
    EXPECT_EQ(xml->SetChildText(nullptr, u"x", u"v"), nullptr);
    EXPECT_FALSE(xml->SetChildBlobData(nullptr, u"x", &byte, 1));
    EXPECT_EQ(xml->LinkChild(nullptr, nullptr), nullptr);
    // Differs from the free function XmlDeleteNode, which answers 1 for null.
    EXPECT_EQ(xml->DeleteNode(nullptr), 0);
    EXPECT_EQ(U(xml->SetAttributeText(nullptr, u"a", u"b")), u"");
    // Has no result to check; the call only has to return normally.
    xml->RemoveAttribute(nullptr, u"a");
    EXPECT_EQ(xml->RemoveChildElements(nullptr, u"a"), 0);
}

TEST_P(XmlBackendTest, CommentsAndTextBeforeTheFirstChildElement)
{
    auto xml = MakeXml(GetParam());
    ASSERT_TRUE(LoadText(*xml, "<r><!-- note --><a>1</a><b>2</b></r>"));
    PXmlElement r = xml->GetRootElement();
    PXmlElement first = xml->FirstChildElement(r);
    // The two backends disagree here. With TinyXml a comment in first place hides the elements
    // behind it, so a walk that starts with FirstChildElement finds nothing, while PugiXml goes on
    // to <a>. Code that must work with both should look children up by name.
    if (GetParam() == Backend::TinyXml) {
        EXPECT_EQ(first, nullptr);
    } else {
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(U(xml->GetNodeName(first)), u"a");
        EXPECT_EQ(U(xml->GetNodeName(xml->NextSiblingElement(r, first))), u"b");
    }
    // Finding by name skips the comment with both.
    EXPECT_EQ(U(xml->GetChildText(r, u"a")), u"1");

    // Replaces the document, so the handles taken from the previous one are fetched again below
    // before use.
    ASSERT_TRUE(LoadText(*xml, "<r>lead<a>1</a></r>"));
    r = xml->GetRootElement();
    first = xml->FirstChildElement(r);
    if (GetParam() == Backend::TinyXml) {
        EXPECT_EQ(first, nullptr);
    } else {
        // PugiXml returns a handle here too, but its name is empty, so it is not <a>. A loop over
        // children has to expect such unnamed entries.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(U(xml->GetNodeName(first)), u"");
    }
}

TEST(XmlPugiXml, OffersNoWritingAndLeavesNoFileBehind)
{
    TempDir dir;
    PXmlPugiXml xml;
    ASSERT_TRUE(LoadText(xml, "<r><a>1</a></r>"));
    PXmlElement r = xml.GetRootElement();
    const PString path = WidePath(dir.File("out.xml"));
    EXPECT_FALSE(xml.SaveToPath(path.GetData(), 0));
    EXPECT_FALSE(xml.SaveToFile(path.GetData()));
    // The refusal has to come before the target is created; a save that failed after opening the
    // path would leave an empty file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.xml")));
    PString text;
    EXPECT_FALSE(xml.SaveToString(text));
    EXPECT_EQ(xml.NewElement(u"x"), nullptr);
    EXPECT_EQ(xml.SetChildText(r, u"a", u"2"), nullptr);
    EXPECT_EQ(xml.RemoveChildElement(r, u"a"), 0);
    // The refused edits above must also have left the loaded tree as it was.
    EXPECT_EQ(U(xml.GetChildText(r, u"a")), u"1");
    // Reports failure and still drops the loaded document, so r must not be used after this call.
    EXPECT_FALSE(xml.NewDocument());
    EXPECT_EQ(xml.GetRootElement(), nullptr);
}

TEST(XmlTypedWrite, WritersReplaceEveryChildOfTheNameAndAppendAtTheEnd)
{
    PXmlTinyXml xml;
    // Places the two <x> elements on either side of <y/>, so the saved text shows both how many
    // were replaced and where the new one went.
    ASSERT_TRUE(LoadText(xml, "<r><x>old1</x><y/><x>old2</x></r>"));
    PXmlElement r = xml.GetRootElement();
    xml.SetChildBool(r, u"x", true);
    // Repeats the same write to show that the element just added is itself replaced. A writer that
    // only appended would leave two.
    xml.SetChildBool(r, u"x", true);
    // Compares from "<r>" onward, so anything printed before the root does not matter. <y /> now
    // comes first because the new <x> was added at the end.
    EXPECT_EQ(Saved(xml).substr(Saved(xml).find("<r>")), "<r>\n    <y />\n    <x>yes</x>\n</r>\n");

    PArrayString list;
    list.Add(u"a");
    list.Add(u"b");
    xml.SetChildStringList(r, u"l", list);
    const std::string saved = Saved(xml);
    EXPECT_NE(saved.find("<l>\n        <item>a</item>\n        <item>b</item>\n    </l>"),
              std::string::npos)
        << saved;

    // Integer widths widen before formatting.
    xml.SetChildInt8(r, u"n", -1);
    EXPECT_EQ(U(xml.GetChildText(r, u"n")), u"-1");
    // 200 does not fit in a signed byte, so widening through int8_t would print -56.
    xml.SetChildUInt8(r, u"n", 200);
    EXPECT_EQ(U(xml.GetChildText(r, u"n")), u"200");
    // Doubles are printed with six decimals, so 3.25 is stored as 3.250000. Digits beyond the
    // sixth decimal do not survive a save.
    xml.SetChildDouble(r, u"n", 3.25);
    EXPECT_EQ(U(xml.GetChildText(r, u"n")), u"3.250000");

    xml.RemoveChildElements(r, u"x");
    EXPECT_EQ(xml.FindChildElement(r, u"x"), nullptr);
}

TEST(XmlTypedWrite, DoublesIgnoreTheLocaleDecimalSeparator)
{
    // Copied into a string at once, because later setlocale calls may overwrite the buffer that
    // the returned pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
    const std::string cFormatted = probe; // proves the comma locale is in force
    PXmlTinyXml xml;
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement r = xml.CreateRootElement(u"r");
    // The values are formatted while the comma locale is active, where a plain %f would give
    // 1234,500000.
    xml.SetChildDouble(r, u"d", 1234.5);
    xml.SetAttributeDouble(r, u"a", -0.25);
    const std::string saved = Saved(xml);
    PXmlPugiXml reader;
    const bool loaded = LoadText(reader, "<r a=\"2.5\"><d>7.125</d></r>");
    // The locale belongs to the whole process. It is restored before the checks below, so a
    // failing ASSERT among them cannot leave later tests running with a decimal comma.
    std::setlocale(LC_NUMERIC, previous.c_str());

    EXPECT_EQ(cFormatted, "1,5");
    EXPECT_NE(saved.find("<d>1234.500000</d>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("a=\"-0.250000\""), std::string::npos) << saved;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(reader.GetChildDouble(reader.GetRootElement(), u"d"), 7.125);
    EXPECT_EQ(reader.GetAttributeDouble(reader.GetRootElement(), u"a"), 2.5);
}

TEST(XmlTypedWrite, AttributesAreSetInPlaceAndAddedWhenMissing)
{
    PXmlTinyXml xml;
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement r = xml.CreateRootElement(u"r");
    xml.SetAttributeText(r, u"a", u"1");
    xml.SetAttributeText(r, u"b", u"2");
    // The call returns the text now stored. The attribute keeps its place: the count stays at two
    // and index 0 still holds it.
    EXPECT_EQ(U(xml.SetAttributeText(r, u"a", u"3")), u"3");
    EXPECT_EQ(xml.CountAttributes(r), 2);
    EXPECT_EQ(U(xml.GetAttributeValueAt(r, 0)), u"3");
    xml.SetAttributeBool(r, u"f", false);
    EXPECT_EQ(U(xml.GetAttributeText(r, u"f")), u"no");
    xml.RemoveAttribute(r, u"b");
    EXPECT_EQ(xml.FindAttribute(r, u"b"), nullptr);
    EXPECT_EQ(xml.GetAttributeAt(r, 5), nullptr);

    // A new attribute belongs to the caller until it is added to an element; from then on the
    // element owns it, and DeleteAttribute refuses it with 0.
    PXmlAttribute free = xml.NewAttribute(u"c", u"v");
    PXmlAttribute added = xml.AddAttributeNode(r, free);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(U(xml.GetAttributeValue(added)), u"v");
    EXPECT_EQ(xml.DeleteAttribute(added), 0); // linked: not the caller's to destroy
    PXmlAttribute unused = xml.NewAttribute(u"d", u"w");
    EXPECT_EQ(xml.DeleteAttribute(unused), 1);
    EXPECT_EQ(xml.AddAttributeNode(r, unused), nullptr);
    EXPECT_EQ(U(xml.SetAttributeName(xml.FindAttribute(r, u"c"), u"e")), u"e");
    // Shows the final order: a was changed in place, b is gone, f follows, and c kept its position
    // when it was renamed to e.
    EXPECT_NE(Saved(xml).find("<r a=\"3\" f=\"no\" e=\"v\" />"), std::string::npos) << Saved(xml);
}

TEST(XmlTree, NodesAreLinkedClonedAndRemoved)
{
    PXmlTinyXml xml;
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement first = xml.CreateRootElement(u"first");
    // Returns the existing root and not the new element, yet <second /> is still added to the
    // document, as the text saved at the end shows.
    EXPECT_EQ(xml.CreateRootElement(u"second"), first);
    PXmlElement a = xml.AppendChildElementWithText(first, u"a", u"text");
    EXPECT_EQ(U(xml.SetElementText(a, u"changed")), u"changed");
    EXPECT_EQ(U(xml.GetElementText(a)), u"changed");

    // The clone starts without a parent. It therefore can be linked below, where the original is
    // refused.
    PXmlNode copy = xml.CloneNode(a);
    EXPECT_EQ(xml.LinkChild(first, a), nullptr); // already linked
    // Refused for the same reason as the call before: the node to be linked already has a parent,
    // this time the document.
    EXPECT_EQ(xml.LinkChild(copy, first), nullptr);
    EXPECT_EQ(xml.LinkChild(first, copy), copy);
    EXPECT_EQ(xml.LinkChild(copy, copy), nullptr);
    EXPECT_EQ(xml.CountChildElements(first), 2);

    PXmlElement free = xml.NewElement(u"free");
    PXmlElement inner = xml.AppendChildElement(free, u"inner");
    EXPECT_EQ(xml.LinkChild(inner, free), nullptr); // would make a cycle
    // Deletes the whole detached subtree, so inner is gone as well and must not be used
    // afterwards.
    EXPECT_EQ(xml.DeleteNode(free), 1);

    // Takes away one element of the name per call. The original and its clone are both called a,
    // so one of them remains.
    EXPECT_EQ(xml.RemoveChildElement(first, u"a"), 1);
    EXPECT_EQ(xml.CountChildElements(first), 1);
    EXPECT_EQ(xml.RemoveNode(xml.FirstChildElement(first)), 1);
    EXPECT_EQ(xml.CountChildElements(first), 0);
    EXPECT_EQ(U(xml.SetNodeName(first, u"renamed")), u"renamed");
    EXPECT_EQ(Saved(xml),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<renamed />\n<second />\n");

    // Closing leaves the object without a document. Creating a root or saving then fails until a
    // document is made or loaded again.
    xml.Close();
    EXPECT_EQ(xml.GetRootElement(), nullptr);
    EXPECT_EQ(xml.CreateRootElement(u"x"), nullptr);
    PString text;
    EXPECT_FALSE(xml.SaveToString(text));
}

TEST(XmlTree, StringSaveAndLoadKeepWideText)
{
    PXmlTinyXml xml;
    // One character needs two bytes in UTF-8 and the other three, so both lengths pass through the
    // string save and reload.
    ASSERT_TRUE(xml.LoadFromString(u"<r><t>\u00e9\u4e2d</t></r>"));
    PString text;
    ASSERT_TRUE(xml.SaveToString(text));
    PXmlPugiXml reader;
    ASSERT_TRUE(reader.LoadFromString(text.GetData()));
    EXPECT_EQ(U(reader.GetChildText(reader.GetRootElement(), u"t")), u"\u00e9\u4e2d");
    // The raw accessor gives the document's own UTF-8 bytes, without the conversion to wide text
    // that GetChildText makes.
    EXPECT_EQ(std::string(reader.GetElementTextRaw(reader.FindChildElement(reader.GetRootElement(), u"t"))),
              "\xC3\xA9\xE4\xB8\xAD");
}

TEST(XmlTree, TextModesConvertAsNamed)
{
    // The mode decides what one wide unit stands for. In Latin-1 mode, unit 00E9 is a character
    // and becomes the bytes C3 A9. In UTF-8 mode, each unit already carries one byte, so the two
    // units 00C3 00A9 become those same two bytes. Each case is checked in both directions.
    struct Case
    {
        uint32_t mode;
        const char16_t *in;
        const char *document;
    } cases[] = {
        {PXml::TextModeLatin1, u"\u00e9", "\xC3\xA9"},
        {PXml::TextModeWide, u"\u20ac", "\xE2\x82\xAC"},
        {PXml::TextModeUtf8, u"\u00c3\u00a9", "\xC3\xA9"},
    };
    for (const Case &c : cases) {
        PXmlTinyXml xml(c.mode);
        EXPECT_EQ(std::string(xml.ToXmlText(c.in)), c.document) << c.mode;
        EXPECT_EQ(U(xml.FromXmlText(c.document)), U(c.in)) << c.mode;
    }
    // Seven is not one of the modes, and conversion then gives null in both directions instead of
    // falling back to some default.
    PXmlTinyXml odd(7);
    EXPECT_EQ(odd.ToXmlText(u"x"), nullptr);
    EXPECT_EQ(odd.FromXmlText("x"), nullptr);
    PXmlTinyXml wide;
    EXPECT_EQ(wide.ToXmlText(nullptr), nullptr);

    // Up to twenty converted texts stay valid at once.
    std::vector<const char16_t *> texts;
    // All pointers are collected before any is compared. If conversions shared one buffer, every
    // entry would show the last number.
    for (int i = 0; i < PXml::kRingSize; ++i)
        texts.push_back(wide.FromXmlText(std::to_string(i).c_str()));
    for (int i = 0; i < PXml::kRingSize; ++i)
        EXPECT_EQ(U(texts[i]), WidePath(std::to_string(i)).GetData());
}

TEST(XmlBlob, BlobsRoundTripAndRejectBadSizes)
{
    PXmlTinyXml xml;
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement r = xml.CreateRootElement(u"r");

    // A null pointer is accepted when the size is zero. The element is still written, with a
    // declared size of 0, and reading it back succeeds with no bytes.
    EXPECT_TRUE(xml.SetChildBlobData(r, u"empty", nullptr, 0));
    EXPECT_EQ(U(xml.GetAttributeText(xml.FindChildElement(r, u"empty"), u"data_blob_size")), u"0");
    EXPECT_EQ(U(xml.GetAttributeText(xml.FindChildElement(r, u"empty"), u"encoding_type")), u"104");
    PMemoryBuffer none;
    EXPECT_TRUE(xml.GetChildBlob(r, u"empty", none));
    EXPECT_EQ(none.GetSize(), 0u);

    std::vector<uint8_t> big(100000);
    // The second term keeps the pattern from repeating every 256 bytes: index 0 gives 0, while
    // index 256 gives 1792 + 1, whose low byte is 1. Blocks that were swapped or repeated would be
    // noticed.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    const uint8_t second[] = {9, 9};
    EXPECT_TRUE(xml.SetChildBlobData(r, u"b", big.data(), static_cast<uint32_t>(big.size())));
    // Blob writes append and never replace, unlike the text and number setters. Reads take the
    // first match, so the call below must return the big blob and not these two bytes.
    EXPECT_TRUE(xml.SetChildBlobData(r, u"b", second, sizeof(second)));
    EXPECT_EQ(xml.CountChildElements(r), 3); // each call adds one more child
    PMemoryBuffer out;
    ASSERT_TRUE(xml.GetChildBlob(r, u"b", out));
    ASSERT_EQ(out.GetSize(), big.size());
    EXPECT_EQ(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize()), big);

    PFileMemoryBuffer file;
    // The file has not been opened by the test; the call itself makes it usable.
    ASSERT_TRUE(xml.GetChildBlobToFile(r, u"b", file));
    int64_t size = 0;
    ASSERT_EQ(file.GetDataSize(size), 0);
    EXPECT_EQ(size, static_cast<int64_t>(big.size()));
    int64_t position = -1;
    // The position is back at the start after the export, so the same file can be passed straight
    // on as the source of the next blob.
    EXPECT_EQ(file.Tell(position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(xml.SetChildBlobFromFile(r, u"copy", file));
    uint8_t small[10] = {};
    EXPECT_FALSE(xml.GetChildBlobData(r, u"copy", small, sizeof(small))); // larger than the buffer

    // Missing child: no bytes and success; the free function says false.
    uint8_t untouched = 0x5A;
    EXPECT_TRUE(xml.GetChildBlobData(r, u"missing", &untouched, 1));
    EXPECT_EQ(untouched, 0x5A);
    // The same missing child gives false here, so the method and the free function cannot be
    // swapped without looking at how their results are used. The cast works because the handles of
    // PXmlTinyXml are TiXml nodes.
    EXPECT_FALSE(XmlGetChildBlob(static_cast<TiXmlNode *>(r), u"missing", &untouched, 1));
}

TEST(XmlBlob, DeclaredSizesFromTheFileAreCheckedBeforeUse)
{
    PXmlTinyXml writer;
    ASSERT_TRUE(writer.NewDocument());
    PXmlElement r = writer.CreateRootElement(u"r");
    const uint8_t bytes[] = {1, 2, 3, 4};
    ASSERT_TRUE(writer.SetChildBlobData(r, u"b", bytes, sizeof(bytes)));
    // Takes the encoded body of a valid four-byte blob. The cases below combine it with false
    // attributes, so each refusal comes from the one thing that was altered.
    const std::string text =
        writer.GetElementTextRaw(writer.FindChildElement(r, u"b"));

    // Sizes are kept as text so that they can hold values a 32-bit field cannot, such as -1 and
    // 99999999999999.
    struct Case
    {
        std::string size;
        std::string type;
        std::string body;
    } cases[] = {
        {"3", "104", text},                     // shorter than the data
        {"5", "104", text},                     // longer than the data
        {"4294967295", "104", text},            // would size a 4 GiB buffer
        {"-1", "104", text},
        {"99999999999999", "104", text},
        {"4", "99", text},                      // unknown codec type
        {"4", "104", "!!!not base64!!!"},
        {"4", "6", text},                       // wrong codec for the text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size + " " + c.type + " " + c.body);
        for (Backend backend : {Backend::TinyXml, Backend::PugiXml}) {
            auto xml = MakeXml(backend);
            ASSERT_TRUE(LoadText(*xml, "<r><b data_blob_size=\"" + c.size + "\" encoding_type=\"" +
                                           c.type + "\">" + c.body + "</b></r>"));
            PMemoryBuffer out;
            EXPECT_FALSE(xml->GetChildBlob(xml->GetRootElement(), u"b", out));
            // Failure must leave the output empty; a buffer already set to the declared size would
            // look like data.
            EXPECT_EQ(out.GetSize(), 0u);
            // Eight bytes are enough for the real data and for a declared size of 3, 4 or 5, so in
            // those cases the refusal cannot be due to lack of room.
            uint8_t buffer[8] = {};
            EXPECT_FALSE(xml->GetChildBlobData(xml->GetRootElement(), u"b", buffer, sizeof(buffer)));
        }
    }
}

TEST(XmlSave, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const std::string target = dir.File("keep.xml");
    ASSERT_TRUE(WriteFileBytes(target, "<old/>"));

    PXmlTinyXml xml;
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement r = xml.CreateRootElement(u"r");
    // Makes the document far larger than the 4096-byte limit set below, so the save is certain to
    // hit it.
    xml.SetChildText(r, u"t", std::u16string(200000, u'x').c_str());

    // Cap the file size this process may write, so the save fails part way.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit capped = old;
    // Only the soft limit is lowered. The hard limit stays as it was, which is what allows an
    // ordinary process to raise the soft one again afterwards.
    capped.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write returns an error that the save can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    // The result is only stored here. The limit and the signal handler are put back first, so that
    // no check runs, and nothing else is written, under the reduced limit.
    const bool saved = xml.SaveToPath(WidePath(target).GetData(), PXml::SaveTypePlain);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFileBytes(target), "<old/>");
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1); // no temporary file left behind

    // A target in a missing folder fails cleanly too.
    EXPECT_FALSE(xml.SaveToPath(WidePath(dir.File("no/such/dir.xml")).GetData(), 0));
    // And a good save replaces the file, keeping its permissions.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    // Uses the same document that failed before, which shows that the failed save did not damage
    // it.
    EXPECT_TRUE(xml.SaveToPath(WidePath(target).GetData(), PXml::SaveTypePlain));
    EXPECT_NE(ReadFileBytes(target).find("<r>"), std::string::npos);
    // The bits amount to 0640. A replacement file created with ordinary defaults would show
    // something else, for instance 0644 under a umask of 022.
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST(XmlSave, ByteOrderMarkIsWrittenBackWhenTheDocumentHadOne)
{
    PXmlTinyXml xml;
    ASSERT_TRUE(LoadText(xml, "\xEF\xBB\xBF<r/>"));
    EXPECT_EQ(Saved(xml).substr(0, 3), "\xEF\xBB\xBF");
    // Reuses the object that has just written a mark. The mark belongs to the loaded document, so
    // it must not carry over to this one.
    ASSERT_TRUE(LoadText(xml, "<r/>"));
    EXPECT_EQ(Saved(xml).substr(0, 5), "<r />");
}

TEST(XmlSave, EncipheredSavesPrintedInPiecesHaveTheBytesOfOneWholePrint)
{
    // Large documents are printed into the enciphered file piece by piece while earlier pieces
    // are encoded; the file must be the one a whole print written at once gives.
    TempDir dir;
    std::string text = "<root>\n";
    // Grows the text past 3 MiB and numbers each item, so pieces that were lost, repeated or out
    // of order change the bytes. Quotes, entities and comments are mixed in so that piece ends can
    // fall among them.
    for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
        text += "  <item n=\"" + std::to_string(i) + "\" q='a&amp;b'><!-- c" + std::to_string(i) +
                " --><v>" + std::to_string(i * 7919 % 100003) + " &lt;x&gt;</v></item>\n";
    text += "</root>\n";
    // Covers a large document, the same one behind a byte order mark, and one far too small to
    // need splitting.
    for (const std::string &source : {text, "\xEF\xBB\xBF" + text, std::string("<r/>")}) {
        const std::u16string path = Utf8ToWideString(dir.File("doc.xml").c_str()).GetData();
        std::unique_ptr<TiXmlDocument> document(
            XmlParseDocumentFromString(Utf8ToWideString(source.c_str()).GetData()));
        ASSERT_NE(document, nullptr);
        std::string printed;
        // The reference text: the whole tree printed in one go, from which the comparison file is
        // written.
        ASSERT_TRUE(xmlio::Print(*document, printed));
        for (int saveType : {1, 2}) {
            const std::string whole = dir.File("whole.xml");
            const std::u16string wholePath = Utf8ToWideString(whole.c_str()).GetData();
            // The two files can be equal only if saving is deterministic, meaning the same text,
            // type and keys always give the same bytes. Anything that varies from save to save
            // would break this test.
            ASSERT_TRUE(xmlio::SaveBytesToPath(wholePath.c_str(), printed, saveType));
            ASSERT_TRUE(XmlSaveDocumentToPath(document.get(), path.c_str(), saveType));
            // Compares with == inside EXPECT_TRUE, so a mismatch prints the short message below
            // and not megabytes of file content.
            EXPECT_TRUE(ReadFileBytes(dir.File("doc.xml")) == ReadFileBytes(whole))
                << "save type " << saveType << ", " << source.size() << " bytes";

            PFileMemoryBuffer memory;
            ASSERT_EQ(memory.Open(u"", 3, PFILE_MODE_CREATE_ALWAYS), 0);
            ASSERT_TRUE(XmlSaveDocumentToFileEx(document.get(), &memory, saveType));
            int64_t size = 0;
            // The stored bytes may include zeros, so the string is built from this size and not
            // from a terminator.
            memory.GetDataSize(size);
            EXPECT_TRUE(std::string(reinterpret_cast<const char *>(memory.GetData()), size_t(size)) ==
                        ReadFileBytes(whole));
        }
        // The path still holds the file from the last round of the loop above. Reloading it and
        // printing again must give the original text, mark included.
        std::unique_ptr<TiXmlDocument> again(XmlLoadDocumentFromPath(path.c_str()));
        ASSERT_NE(again, nullptr);
        std::string reprinted;
        ASSERT_TRUE(xmlio::Print(*again, reprinted));
        EXPECT_TRUE(reprinted == printed);
    }

    // The pieces are written on another thread, with the keys of the thread that saves.
    CodecKeys other = GetDefaultCodecKeys();
    // Flipping one bit is enough to make a key set different from the default one.
    other.m_ideaKey[0] ^= 1;
    std::unique_ptr<TiXmlDocument> document(
        XmlParseDocumentFromString(Utf8ToWideString(text.c_str()).GetData()));
    ASSERT_NE(document, nullptr);
    const std::u16string path = Utf8ToWideString(dir.File("keys.xml").c_str()).GetData();
    {
        // The other keys apply until the closing brace. The file is saved and read back inside,
        // which shows that reader and writer used the same set.
        CodecKeysScope scope(other);
        ASSERT_TRUE(XmlSaveDocumentToPath(document.get(), path.c_str(), 2));
        std::unique_ptr<TiXmlDocument> again(XmlLoadDocumentFromPath(path.c_str()));
        EXPECT_TRUE(again != nullptr);
    }
    // The scope has ended, so this load uses the default keys and must fail. It would succeed if
    // the writing thread had fallen back on them.
    std::unique_ptr<TiXmlDocument> withProgramKeys(XmlLoadDocumentFromPath(path.c_str()));
    EXPECT_TRUE(withProgramKeys == nullptr) << "written with the program's keys";
}

// ---- the free Xml functions ------------------------------------------------------------------

TEST(XmlFunctions, TypedChildrenAndAttributes)
{
    // The pointer owns the document, and the document owns the nodes in it, so root and the other
    // node pointers below are not freed separately.
    std::unique_ptr<TiXmlDocument> doc(XmlNewDocument());
    TiXmlElement *root = XmlAppendChildElementLast(doc.get(), u"root");
    ASSERT_NE(root, nullptr);
    XmlReplaceChildText(root, u"t", u"one");
    XmlReplaceChildText(root, u"t", u"two");
    // Append leaves the existing element in place where Replace would remove it. There are now
    // two, "two" and "three", and the read below returns the first.
    XmlAppendChildText(root, u"t", u"three");
    EXPECT_EQ(XmlCountChildElements(root), 2);
    EXPECT_EQ(U(XmlGetChildText(root, u"t")), u"two");
    XmlReplaceChildInt(root, u"i", -5);
    EXPECT_EQ(XmlGetChildInt(root, u"i"), -5);
    EXPECT_EQ(XmlGetChildUInt(root, u"i"), 4294967291u);
    XmlReplaceChildByte(root, u"byte", 255);
    EXPECT_EQ(XmlGetChildByte(root, u"byte"), 255);
    XmlReplaceChildUInt64(root, u"u64", std::numeric_limits<uint64_t>::max());
    XmlReplaceChildInt64(root, u"i64", -9);
    XmlReplaceChildUInt(root, u"u", 7);
    XmlReplaceChildDouble(root, u"d", 2.5);
    EXPECT_EQ(U(XmlGetChildText(root, u"d")), u"2.500000");
    EXPECT_EQ(XmlGetChildDouble(root, u"d"), 2.5);
    XmlReplaceChildBool(root, u"b", true);
    EXPECT_TRUE(XmlGetChildBool(root, u"b"));
    int32_t value = 42;
    // The Ex variants report whether the child exists and leave the value alone when it does not.
    // The plain getters cannot tell a missing child from a stored 0.
    EXPECT_FALSE(XmlGetChildIntEx(root, u"none", value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(XmlGetChildIntEx(root, u"i", value));
    EXPECT_EQ(value, -5);
    double d = 0;
    EXPECT_TRUE(XmlGetChildDoubleEx(root, u"d", d));
    EXPECT_EQ(d, 2.5);

    XmlSetAttributeText(root, u"name", u"v\u00e9");
    XmlSetAttributeBool(root, u"flag", true);
    EXPECT_EQ(U(XmlGetAttributeText(root, u"name")), u"v\u00e9");
    EXPECT_TRUE(XmlGetAttributeBool(root, u"flag"));
    // The text of this attribute is not "yes", so it reads as false without an error.
    EXPECT_FALSE(XmlGetAttributeBool(root, u"name"));
    TiXmlAttribute *attribute = XmlNewAttribute(u"extra", u"x");
    TiXmlAttribute *added = XmlAddAttributeNode(root, attribute);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, XmlFindAttribute(root, u"extra"));
    EXPECT_EQ(U(XmlSetAttributeValue(XmlFindAttribute(root, u"extra"), u"y")), u"y");
    // The element owns the attribute by now, so the call refuses to destroy it and answers 0.
    EXPECT_EQ(XmlDeleteAttribute(XmlFindAttribute(root, u"extra")), 0);

    EXPECT_EQ(XmlRemoveChildren(root, u"t"), 2);
    EXPECT_EQ(XmlFindChildElement(root, u"t"), nullptr);
    // The index starts at zero and counts what is left after the removal of t: i is 0, byte is 1
    // and u64 is 2.
    TiXmlElement *third = XmlGetChildElementAt(root, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(U(XmlGetNodeValue(third)), u"u64");
    EXPECT_EQ(XmlGetChildElementAt(root, 100), nullptr);

    // Deleting a linked node unlinks it first, so the tree stays sound.
    EXPECT_EQ(XmlDeleteNode(XmlFindChildElement(root, u"i")), 1);
    EXPECT_EQ(XmlFindChildElement(root, u"i"), nullptr);
    // The two delete functions treat null differently: this one reports 1 and the next reports 0,
    // so their results are not interchangeable.
    EXPECT_EQ(XmlDeleteNode(nullptr), 1);
    EXPECT_EQ(XmlUnlinkAndDeleteNode(nullptr), 0);

    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_TRUE(XmlSetChildBlob(root, u"blob", bytes, sizeof(bytes)));
    EXPECT_EQ(XmlGetChildBlobSize(root, u"blob"), 3u);
    uint8_t back[3] = {};
    EXPECT_TRUE(XmlGetChildBlob(root, u"blob", back, sizeof(back)));
    EXPECT_EQ(back[2], 3);
    PFileMemoryBuffer file;
    EXPECT_TRUE(XmlGetChildBlobToFile(root, u"blob", file));
    EXPECT_FALSE(XmlGetChildBlobToFile(root, u"missing", file));
}

TEST(XmlFunctions, DocumentsLoadAndSaveThroughPathsFilesAndStrings)
{
    TempDir dir;
    std::unique_ptr<TiXmlDocument> doc(XmlNewDocument());
    TiXmlElement *root = XmlAppendChildElementLast(doc.get(), u"config");
    XmlReplaceChildText(root, u"name", u"value");
    const PString path = WidePath(dir.File("config.xml"));
    for (int saveType : {0, 1, 2}) {
        SCOPED_TRACE(saveType);
        ASSERT_TRUE(XmlSaveDocumentToPath(doc.get(), path.GetData(), saveType));
        std::unique_ptr<TiXmlDocument> back(XmlLoadDocumentFromPath(path.GetData()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(U(XmlGetChildText(XmlFirstChildElement(back.get()), u"name")), u"value");

        PXmlPugiXml reader; // the read-only loader takes the same files
        ASSERT_TRUE(reader.LoadFromPath(path.GetData()));
        EXPECT_EQ(U(reader.GetChildText(reader.GetRootElement(), u"name")), u"value");

        PFileStdio open;
        ASSERT_EQ(open.Open(path, 1, 4), 0);
        std::unique_ptr<TiXmlDocument> viaFile(XmlLoadDocumentFromPFile(&open));
        ASSERT_NE(viaFile, nullptr);
    }

    PString text;
    ASSERT_TRUE(XmlSaveDocumentToString(doc.get(), text));
    std::unique_ptr<TiXmlDocument> parsed(XmlParseDocumentFromString(text.GetData()));
    ASSERT_NE(parsed, nullptr);
    // Broken text, empty text and a missing file all come back as a null document, so the caller
    // cannot tell from the result which it was.
    EXPECT_EQ(XmlParseDocumentFromString(u"<broken"), nullptr);
    EXPECT_EQ(XmlParseDocumentFromString(u""), nullptr);
    EXPECT_EQ(XmlLoadDocumentFromPath(WidePath(dir.File("missing.xml")).GetData()), nullptr);

    PFileMemoryBuffer memory;
    ASSERT_EQ(memory.Open(u"", 3, 2), 0);
    ASSERT_TRUE(XmlSaveDocumentToPFile(doc.get(), &memory));
    ASSERT_EQ(memory.Seek(0, 0), 0);
    std::unique_ptr<TiXmlDocument> plain(XmlLoadDocumentFromFile(&memory));
    ASSERT_NE(plain, nullptr);

    PFileMemoryBuffer enciphered;
    ASSERT_EQ(enciphered.Open(u"", 3, 2), 0);
    ASSERT_TRUE(XmlSaveDocumentToFileEx(doc.get(), &enciphered, 2));
    ASSERT_EQ(enciphered.Seek(0, 0), 0);
    EXPECT_EQ(XmlLoadDocumentFromFile(&enciphered), nullptr); // no decipherment here
    // The failed attempt has already read from the file, so it is rewound before the loader that
    // can decipher gets its turn.
    ASSERT_EQ(enciphered.Seek(0, 0), 0);
    std::unique_ptr<TiXmlDocument> deciphered(XmlLoadDocumentFromPFile(&enciphered));
    ASSERT_NE(deciphered, nullptr);
}

TEST(XmlFunctions, ThreadsConvertIntoTheirOwnBuffers)
{
    // Each thread builds its own document, so the only thing the threads could share is the
    // storage into which texts are converted. Such sharing would let one thread's value appear in
    // the other's result.
    auto work = [](const char16_t *value, bool *ok) {
        std::unique_ptr<TiXmlDocument> doc(XmlNewDocument());
        TiXmlElement *root = XmlAppendChildElementLast(doc.get(), u"r");
        XmlReplaceChildText(root, u"v", value);
        *ok = true;
        // Many rounds make an overlap between the threads likely. The loop ends at the first
        // mismatch, so a later good round cannot overwrite the failure.
        for (int i = 0; i < 20000 && *ok; ++i) {
            const char16_t *text = XmlGetChildText(root, u"v");
            *ok = std::u16string(text) == value;
        }
    };
    bool ok1 = false;
    bool ok2 = false;
    std::thread t1(work, u"first thread's value", &ok1);
    std::thread t2(work, u"second", &ok2);
    // Both threads must be joined before the plain bool results are read; the join is what makes
    // their writes visible here.
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(XmlFunctions, DeepNestingIsRefusedRatherThanRecursedInto)
{
    // Builds well-formed text, so only its depth of 100000 levels can be the reason for refusing
    // it. Recursion that deep could use up the stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    PStringA bytes(deep.c_str());
    PXmlTinyXml xml;
    EXPECT_FALSE(xml.LoadFromBuffer(bytes));

    std::string nested = "<r>";
    // A modest depth still has to load. The ">" inside the attribute and the tags inside the
    // comment and the CDATA section are not elements and must not confuse the depth check.
    for (int i = 0; i < 50; ++i)
        nested += "<a x='>'><!-- <b><c> --><![CDATA[<d>]]><e/>";
    for (int i = 0; i < 50; ++i)
        nested += "</a>";
    nested += "</r>";
    EXPECT_TRUE(xml.LoadFromBuffer(PStringA(nested.c_str())));
}


// TinyXML steps over a multi-byte sequence by its lead byte alone: a truncated sequence that
// swallows a closing tag and the terminating zero made it read past the end of the text.
TEST(XmlTinyXml, MalformedUtf8IsRefusedBeforeTheParserSeesIt)
{
    // The flag gives the expected answer for both the separate check and the full load, which have
    // to agree on each text.
    const struct {
        std::string text;
        bool sound;
    } cases[] = {
        {std::string("\x3c\x61\x3e\xe7\x3c\x2f\x61\x3e\xd0", 9), false},
        {"<a>\xe7</a>", false},         // three-byte lead swallowing "</"
        {"<a>\xc3</a>", false},         // two-byte lead before "<"
        {"<a>x</a>\xf0\x9f", false},    // four-byte sequence cut by the end
        {"<a>\x80</a>", false},         // lone continuation byte
        {"<a>\xc0\xaf</a>", false},     // overlong form
        {"<a>\xed\xa0\x80</a>", false}, // encoded surrogate
        {"<a>\xf4\x90\x80\x80</a>", false}, // above U+10FFFF
        {"<a>\xff</a>", false},
        {"<a b='\xe2\x82'/>", false},    // cut inside an attribute value
        {"\xef\xbb\xbf<a>\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80</a>", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Calls the check directly with a length, while the load below passes a C string. None of
        // these texts contains a zero byte, so both see the same input.
        EXPECT_EQ(XmlStructureIsSound(c.text.data(), c.text.size()), c.sound);
        PXmlTinyXml xml;
        EXPECT_EQ(xml.LoadFromBuffer(PStringA(c.text.c_str())), c.sound);
    }

    TempDir dir;
    const std::string path = dir.File("cut.xml");
    // Sends a malformed text through a file as well, since loading from a path must apply the same
    // check as loading from memory.
    WriteFileBytes(path, std::string("\x3c\x61\x3e\xe7\x3c\x2f\x61\x3e\xd0", 9));
    PXmlTinyXml xml;
    EXPECT_FALSE(xml.LoadFromPath(WidePath(path).GetData()));
    TiXmlDocument *document = XmlLoadDocumentFromPath(WidePath(path).GetData());
    EXPECT_EQ(document, nullptr);
    // Harmless when the pointer is null, as expected; it frees the tree if the check above has
    // failed.
    XmlDeleteNode(document);
}


// An enciphered file of no blocks whose end record claims the plain length (0x7FFF0000 makes
// it the 128 bytes 4c59584602, 59 zero bytes, 48 zero bytes, 0000ff7f00000000, 00000000,
// 4c59585a).
std::string EmptyFileClaiming(uint64_t claim)
{
    std::string bytes("LYXF\x02", 5);
    // Sizes add up as 5 + 59 + 48 = 112 bytes before the claim, then 8 for the claim, 4 zeros and
    // 4 closing letters, 128 in all. The claim therefore starts 16 bytes before the end.
    bytes.append(59 + 48, '\0');
    // Writes the claim with its lowest byte first, eight bytes in all.
    for (int k = 0; k < 8; ++k)
        bytes += char((claim >> (8 * k)) & 0xFF);
    bytes.append(4, '\0');
    bytes.append("LYXZ");
    return bytes;
}

// Runs the load in a child process and answers how far it raised the child's peak memory, in
// KiB (or -1 when the child failed).
long PeakGrowthKiB(const std::function<void()> &load)
{
    // Peak memory is a high-water mark that never falls again, so a measurement in the test
    // process itself could be hidden by an earlier, larger peak. A new child avoids this and
    // reports its figure through the pipe.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        struct rusage before = {}, after = {};
        getrusage(RUSAGE_SELF, &before);
        load();
        getrusage(RUSAGE_SELF, &after);
        const long growth = after.ru_maxrss - before.ru_maxrss;
        (void)!write(pipeFds[1], &growth, sizeof(growth));
        // Ends the child without running exit handlers or flushing buffers copied from the parent,
        // which would otherwise repeat the parent's output and clean-up.
        _exit(0);
    }
    // The parent has to give up its own write end. Otherwise the read below would wait forever if
    // the child died before writing anything.
    close(pipeFds[1]);
    long growth = -1;
    if (read(pipeFds[0], &growth, sizeof(growth)) != sizeof(growth))
        growth = -1;
    close(pipeFds[0]);
    int status = 0;
    // Reaps the child and collects its status. A figure is trusted only if the child also exited
    // normally with code 0.
    waitpid(child, &status, 0);
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? growth : -1;
}

TEST(XmlClaimedSize, LoadersTrustNoClaimedSize)
{
    // As the settings file, in the home folder, and as any other document.
    const PString wide = PXmlSettings().GetFilePath(u"xml_claimed_size");
    // The loaders take the wide path, while the file helper and std::remove need it as UTF-8.
    PStringA path;
    WideToUtf8(wide.GetData(), path);
    // Each entry wraps one way of loading behind the same signature, so all four face the same
    // file and the same memory limit.
    const struct {
        const char *name;
        std::function<bool()> load;
    } loaders[] = {
        {"tinyxml", [&] { return PXmlTinyXml().LoadFromPath(wide.GetData()); }},
        {"pugixml", [&] { return PXmlPugiXml().LoadFromPath(wide.GetData()); }},
        {"free functions", [&] {
             TiXmlDocument *document = XmlLoadDocumentFromPath(wide.GetData());
             XmlDeleteNode(document);
             return document != nullptr;
         }},
        {"settings", [&] { return PXmlSettings().Load(u"xml_claimed_size", u"root"); }},
    };
    // Beyond the cap, and within it.
    for (const uint64_t claim : {uint64_t(0x7FFF0000), uint64_t(200) << 20}) {
        ASSERT_TRUE(WriteFileBytes(path.GetData(), EmptyFileClaiming(claim)));
        for (const auto &loader : loaders) {
            SCOPED_TRACE(std::string(loader.name) + " " + std::to_string(claim));
            EXPECT_FALSE(loader.load());
            // Loads again in a child purely to measure. The result of that load is dropped, having
            // been checked in this process just before.
            const long growth = PeakGrowthKiB([&] { loader.load(); });
            ASSERT_GE(growth, 0);
            // The limit is 64 MiB, expressed in KiB. Even the smaller claim, 200 MiB, would go
            // well past it if a loader filled a buffer of the claimed size.
            EXPECT_LT(growth, 64 * 1024) << "KiB of peak memory for a 128-byte file";
        }
    }
    // The path lies outside any TempDir, so the file has to be removed by hand.
    std::remove(path.GetData());
}

TEST(XmlClaimedSize, EncipheredDocumentsReadToTheirRealEndOnly)
{
    PXmlTinyXml writer;
    ASSERT_TRUE(writer.NewDocument());
    writer.SetChildText(writer.CreateRootElement(u"r"), u"x", u"value");
    TempDir dir;
    const std::string path = dir.File("doc.xml");
    ASSERT_TRUE(writer.SaveToPath(WidePath(path).GetData(), 1));
    const std::string saved = ReadFileBytes(path);
    ASSERT_GT(saved.size(), 128u);
    // Reads the recorded total from its two lowest bytes, low byte first: 0x90 and 0x01 would mean
    // 0x90 + 256 = 400. Two bytes are enough for this tiny document.
    const uint64_t real = uint8_t(saved[saved.size() - 16]) | (uint8_t(saved[saved.size() - 15]) << 8);

    // The end record's total claimed too large, exact, smaller.
    const struct {
        // The cases cover both sides of the limit. A claim equal to the limit passes the size
        // check and fails only when the data runs out; one byte more is refused for its size
        // alone. A claim that is too small reads without error but yields a shortened text, which
        // the XML parser then rejects.
        uint64_t claim;
        PFileResult read;
        bool loads;
    } cases[] = {
        {0x7FFF0000, PFILE_ERR_SIZE_TOO_LARGE, false},
        {PFILE_READ_ALL_DEFAULT_LIMIT, PFILE_ERR_BAD_BLOCK_HEADER, false},
        {real + 1, PFILE_ERR_BAD_BLOCK_HEADER, false},
        {PFILE_READ_ALL_DEFAULT_LIMIT + 1, PFILE_ERR_SIZE_TOO_LARGE, false},
        {real, PFILE_SUCCESS, true},
        {real - 4, PFILE_SUCCESS, false}, // the closing tag cut
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.claim);
        std::string bytes = saved;
        // Overwrites only the eight bytes of the total and leaves the rest of the saved file as it
        // was.
        for (int k = 0; k < 8; ++k)
            bytes[bytes.size() - 16 + k] = char((c.claim >> (8 * k)) & 0xFF);
        ASSERT_TRUE(WriteFileBytes(path, bytes));

        PFileResult rc = 0;
        std::unique_ptr<PFile> file(OpenFileAutoDetect(WidePath(path).GetData(), &rc));
        ASSERT_TRUE(file);
        std::string text;
        EXPECT_EQ(PFileReadAll(*file, text), c.read);
        // After an error the text must be empty, with no partial content. After success it has the
        // smaller of the real and the claimed length.
        EXPECT_EQ(text.size(), c.read == PFILE_SUCCESS ? std::min(real, c.claim) : 0u);

        // Both backends must give the same verdict on the patched file as the table does.
        EXPECT_EQ(PXmlTinyXml().LoadFromPath(WidePath(path).GetData()), c.loads);
        EXPECT_EQ(PXmlPugiXml().LoadFromPath(WidePath(path).GetData()), c.loads);
    }
}

} // namespace

TEST(XmlTree, AttributeTabsAndLineEndsSurviveSaveAndReloadInBothReaders)
{
    // Covers tab, line feed and carriage return separately, then mixed with blanks at both ends,
    // where trimming or joining would show. The last value is an ordinary control.
    const char16_t *values[] = {u"A\tB", u"line\nfeed", u"carriage\rreturn", u"\r\n\t mixed \t",
                                u"plain"};
    PXmlTinyXml writer;
    ASSERT_TRUE(writer.NewDocument());
    PXmlElement root = writer.CreateRootElement(u"r");
    // Writes one item per value in array order; the reading loop relies on that order to pair
    // items with values.
    for (const char16_t *value : values)
        ASSERT_TRUE(writer.AddAttribute(writer.AppendChildElement(root, u"item"), u"v", value));
    testsupport::TempDir folder;
    const std::string path = folder.File("attributes.xml");
    ASSERT_TRUE(writer.SaveToPath(Utf8ToWideString(path.c_str()).GetData(), PXml::SaveTypePlain));
    // Written as character references: a raw tab or line end would read back as a space.
    const std::string bytes = testsupport::ReadFileBytes(path);
    EXPECT_EQ(bytes.find("A\tB"), std::string::npos);
    EXPECT_EQ(bytes.find("line\nfeed"), std::string::npos);

    PXmlPugiXml pugi;
    PXmlTinyXml tiny;
    // The casts give both pointers the common base type, which the braced list needs to deduce a
    // single element type.
    for (PXml *reader : {static_cast<PXml *>(&pugi), static_cast<PXml *>(&tiny)}) {
        ASSERT_TRUE(reader->LoadFromPath(Utf8ToWideString(path.c_str()).GetData()));
        size_t i = 0;
        PXmlElement list = reader->GetRootElement();
        for (PXmlElement item = reader->FirstChildElement(list); item;
             item = reader->NextSiblingElement(list, item), ++i) {
            // Checked before the index is used, so an unexpected extra item cannot read past the
            // end of the array.
            ASSERT_LT(i, std::size(values));
            EXPECT_EQ(U(reader->GetAttributeTextOrEmpty(item, u"v")), std::u16string(values[i])) << i;
        }
        // Without this count, a reader that returned too few items, or none, would leave the loop
        // early and pass.
        EXPECT_EQ(i, std::size(values));
    }
}
