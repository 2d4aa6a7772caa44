// The ini text store: reading, lookups and writing back, through real memory files.
#include <gtest/gtest.h>

#include <string>

#include "base/files/pfilememorybuffer.h"
#include "morvex/skinset/inidocument.h"
#include "morvextest.h"

namespace {

// Hands the text to the parser as a read-only memory file. A failed ASSERT here leaves this helper
// and not the calling test, which then goes on with an unparsed document.
void ParseText(IniDocument &ini, const std::string &text, bool escapes = false)
{
    PFileMemoryBuffer file;
    ASSERT_EQ(file.AttachReadOnly(text.data(), text.size()), PFILE_SUCCESS);
    ini.Parse(file, escapes);
}

// Uses EXPECT throughout, because gtest's ASSERT macros need a function that returns void. An
// empty file gives an empty string without touching the data pointer.
std::string SaveText(const IniDocument &ini)
{
    PFileMemoryBuffer file;
    EXPECT_EQ(file.Open(u"", PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS), PFILE_SUCCESS);
    EXPECT_TRUE(ini.Save(file));
    int64_t size = 0;
    file.GetDataSize(size);
    return size ? std::string(reinterpret_cast<const char *>(file.GetData()), size_t(size)) : std::string();
}

// One parse and one save with escapes off, which shows what the store keeps of a text's layout.
std::string Round(const std::string &text)
{
    IniDocument ini;
    ParseText(ini, text);
    return SaveText(ini);
}

using morvextest::Narrow;

} // namespace

TEST(IniDocument, KeyLinesReadAndWriteBack)
{
    // The first '=' or ':' ends the key, and the line is written back with '='. Quotes protect a
    // ';' inside the value, and text between the closing quote and the comment is dropped. A
    // comment keeps its own mark, and a line without a separator becomes an item with empty key
    // and value.
    struct Case {
        const char *line;
        const char *key;
        const char *value;
        const char *written;
    } cases[] = {
        {"key = value ; note", "key", "value", "key=value ; note\n"},
        {"a:b=c", "a", "b=c", "a=b=c\n"},
        {"q = \"x ; y\" junk # c", "q", "x ; y", "q=\"x ; y\" # c\n"},
        {"lone words", "", "", "=\n"},
        {"k=v#hash", "k", "v", "k=v #hash\n"},
        {"  spaced\t=\t  v  ", "spaced", "v", "spaced=v\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        IniDocument ini;
        ParseText(ini, std::string("[S]\n") + c.line + "\n");
        // The header is [S], so looking it up as "s" here and as "S" below checks that section
        // names ignore case.
        EXPECT_EQ(Narrow(ini.GetItemKey(u"s", 0)), c.key);
        EXPECT_EQ(Narrow(ini.GetItemValue(u"S", 0)), c.value);
        EXPECT_EQ(SaveText(ini), std::string("[S]\n") + c.written);
    }
}

TEST(IniDocument, SectionsHeadersAndBlankLines)
{
    // Blank lines are not stored. Saving puts one blank line before each later header, and text
    // after a header is lost unless it is a comment.
    EXPECT_EQ(Round("top=1\n\n[Main] ; note\n\n\nx=1\n[B] lost\ny=2\n"),
              "top=1\n\n[Main] ; note\nx=1\n\n[B]\ny=2\n");
    // A repeated header in another case continues the first section under its first name.
    IniDocument ini;
    ParseText(ini, "[Main]\na=1\n[other]\nb=2\n[MAIN]\nc=3\n");
    EXPECT_EQ(ini.GetSectionCount(), 2u);
    EXPECT_EQ(Narrow(ini.GetString(u"C", u"main")), "3");
    // The key of the repeated section moves up to the first one, so saving writes [Main] once with
    // both keys.
    EXPECT_EQ(SaveText(ini), "[Main]\na=1\nc=3\n\n[other]\nb=2\n");
    // The unnamed section is written first even when built after another one.
    IniDocument built;
    built.AddKey(u"k", u"v", u"Named", PString(), false);
    built.AddKey(u"t", u"u", PString(), PString(), false);
    // A comment without a mark gets a ';' in front, while "# kept" already has one and is left
    // alone.
    built.AddComment(u"plain", u"Named");
    built.AddComment(u"# kept", u"Named");
    EXPECT_EQ(SaveText(built), "t=u\n\n[Named]\nk=v\n;plain\n# kept\n");
    // The name differs from an existing section in case alone, so nothing is added and the call
    // returns false.
    EXPECT_FALSE(built.AddSection(u"NAMED", PString()));
}

TEST(IniDocument, EscapesOnlyWhenAsked)
{
    // The file holds backslash sequences inside quotes. With escapes on, \n becomes a line break,
    // \; a plain semicolon, and the unknown \q vanishes together with its letter. With escapes
    // off, the backslashes stay and the quotes alone are removed.
    const std::string text = "[S]\na=\"x\\ny\\qz\\;\"\n";
    IniDocument on;
    ParseText(on, text, true);
    EXPECT_EQ(Narrow(on.GetString(u"a", u"s")), "x\nyz;");
    IniDocument off;
    ParseText(off, text, false);
    EXPECT_EQ(Narrow(off.GetString(u"a", u"s")), "x\\ny\\qz\\;");
}

TEST(IniDocument, TwoByteTextReadsLikeUtf8)
{
    std::string wide;
    // A zero byte after each character makes UTF-16 little-endian text without a byte order mark,
    // so the parser has to recognise it from the content.
    for (char c : std::string("[Screen]\nScreenId=Main\n"))
        wide.append({c, '\0'});
    IniDocument ini;
    ParseText(ini, wide);
    EXPECT_EQ(Narrow(ini.GetString(u"screenid", u"SCREEN")), "Main");
}

TEST(IniDocument, Booleans)
{
    IniDocument ini;
    ParseText(ini, "[S]\na=1\nb=yes\nc=TRUE\nd=10\ne=0\nf=no\ng=on\nh=\n");
    // "10" counts as true, yet "on" in the next group does not; an empty value and an absent key
    // are false too.
    for (const char16_t *key : {u"a", u"b", u"c", u"d"})
        EXPECT_TRUE(ini.GetBool(key, u"s")) << Narrow(key);
    for (const char16_t *key : {u"e", u"f", u"g", u"h", u"absent"})
        EXPECT_FALSE(ini.GetBool(key, u"s")) << Narrow(key);
}

TEST(IniDocument, LookupsAndWalking)
{
    IniDocument ini;
    // The comment is an item of its own at index 0, and the two spellings of the same key are both
    // kept, which makes four items. A lookup by name returns the first match.
    ParseText(ini, "[S]\n; c\nScreen=a\nscreen=b\nn=2.5\n");
    EXPECT_EQ(ini.GetItemCount(u"s"), 4);
    EXPECT_EQ(ini.GetItemCount(u"none"), 0);
    EXPECT_FALSE(ini.IsKeyItem(u"s", 0));
    EXPECT_TRUE(ini.IsKeyItem(u"s", 2));
    // An index past the end answers false.
    EXPECT_FALSE(ini.IsKeyItem(u"s", 9));
    EXPECT_EQ(Narrow(ini.GetString(u"SCREEN", u"s")), "a");
    EXPECT_DOUBLE_EQ(ini.GetDouble(u"n", u"s"), 2.5);
    // Starts at 7 to show that a missing key leaves the caller's variable untouched, whereas
    // GetDouble answers 0 for it.
    double number = 7;
    EXPECT_FALSE(ini.GetDoubleIfPresent(u"m", u"s", number));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(ini.GetDouble(u"m", u"s"), 0);
}

TEST(IniDocument, LineEndingSurvivesParseAndClear)
{
    IniDocument ini;
    ini.SetLineEnding(u"\r\n");
    ParseText(ini, "[A]\nx=1\n[B]\ny=2\n");
    // Clear drops the sections but keeps the line ending, which is a setting and not content.
    ini.Clear();
    ParseText(ini, "[A]\nx=1\n[B]\ny=2\n");
    EXPECT_EQ(SaveText(ini), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
}

TEST(IniDocument, HugeLinesAreCut)
{
    std::string text = "[S]\nk=" + std::string(200000, 'v') + "\nnext=1\n";
    IniDocument ini;
    ParseText(ini, text);
    // The value is cut below the line limit, and the remainder of the long line must not swallow
    // the line after it.
    EXPECT_LT(ini.GetString(u"k", u"s").GetLength(), IniDocument::kMaxLineBytes);
    EXPECT_EQ(Narrow(ini.GetString(u"next", u"s")), "1");
}
