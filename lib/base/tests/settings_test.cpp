/*
 * Runs PXmlSettings against real files in the home folder: path building, loading with a fallback
 * to an empty store, typed values through an enciphered save and reload, plain XML input, element
 * order, and two threads writing at once. The fixture derives a file name from the running test's
 * name and removes that file before and after the test. Values go in through typed setters and
 * come back through typed getters, while GetXml and GetRootElement expose the tree where order or
 * element count matters. Load or New has to come first, because a setter keeps nothing until there
 * is a root.
 */
#include "base/core/pscopedlock.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmlsettings.h"
#include "base/xml/pxmltinyxml.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// The returned std::string copies the bytes, so the result stays valid after the local buffer is
// gone.
std::string Utf8(const PString &text)
{
    PStringA bytes;
    WideToUtf8(text.GetData(), bytes);
    return bytes.GetData();
}

// Has to name the same folder that GetFilePath puts in front of a name, since the tests compare
// both as text and look for saved files there. With HOME unset, a path reads "./user.cfg".
std::string Home()
{
    const char *home = std::getenv("HOME");
    return home ? home : ".";
}

// Each test uses its own settings name, so tests that share a home folder stay apart.
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name becomes part of the file name: PlainFilesAreReadToo works on
        // settings_PlainFilesAreReadToo.cfg.
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        m_name = std::string("settings_") + info->name();
        // A run that was cut short may have left its file behind. Removing a file that does not
        // exist is no error here; it just returns false.
        std::filesystem::remove(FilePath());
    }
    void TearDown() override { std::filesystem::remove(FilePath()); }

    // The pointer belongs to m_wideName, which each call fills again, so use it at once and do not
    // keep it across another call.
    const char16_t *Name()
    {
        Utf8ToWide(m_name.c_str(), m_wideName);
        return m_wideName.GetData();
    }
    // Applies the extension rule by hand: a test name is part of a C++ identifier and holds no
    // dot, so ".cfg" is added.
    std::string FilePath() const { return Home() + "/" + m_name + ".cfg"; }

    std::string m_name;
    PString m_wideName;
};

TEST_F(SettingsTest, FilePathAddsTheExtensionOnlyToNamesWithoutADot)
{
    PXmlSettings settings;
    EXPECT_EQ(Utf8(settings.GetFilePath(u"user")), Home() + "/user.cfg");
    EXPECT_EQ(Utf8(settings.GetFilePath(u"user.xml")), Home() + "/user.xml");
    EXPECT_EQ(Utf8(settings.GetFilePath(u"a.b")), Home() + "/a.b");
}

TEST_F(SettingsTest, MissingFileGivesAnEmptyStoreAndTrue)
{
    PXmlSettings settings;
    EXPECT_TRUE(settings.SetString(u"s", u"k", u"v")); // no root yet: nothing is stored
    EXPECT_EQ(settings.GetStringValue(u"s", u"k"), u"");
    // A missing file is not a failure: the store starts empty, and the second argument becomes the
    // name of its root.
    ASSERT_TRUE(settings.Load(Name(), u"app_settings"));
    PXmlElement root = settings.GetRootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::u16string(settings.GetXml()->GetNodeName(root)), u"app_settings");
    EXPECT_EQ(settings.GetXml()->FirstChildElement(root), nullptr);
    EXPECT_FALSE(std::filesystem::exists(FilePath())); // nothing written until Save
}

TEST_F(SettingsTest, ForeignOrUnreadableFilesGiveAnEmptyStoreAndFalse)
{
    // Three kinds of refusal: well-formed XML under another root name, text that is not XML, and
    // the LYXF mark followed by 200 filler bytes.
    const std::string contents[] = {
        "<?xml version=\"1.0\"?><other_root><s><k>v</k></s></other_root>",
        "not xml at all",
        std::string("LYXF\x02", 5) + std::string(200, '\x7f'),
    };
    for (const std::string &bytes : contents) {
        SCOPED_TRACE(bytes.substr(0, 20));
        ASSERT_TRUE(WriteFileBytes(FilePath(), bytes));
        PXmlSettings settings;
        // False comes together with a usable root, so the caller learns that nothing was read and
        // still has a store to work with.
        EXPECT_FALSE(settings.Load(Name(), u"app_settings"));
        PXmlElement root = settings.GetRootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::u16string(settings.GetXml()->GetNodeName(root)), u"app_settings");
        EXPECT_EQ(settings.GetStringValue(u"s", u"k"), u"");
        EXPECT_EQ(ReadFileBytes(FilePath()), bytes); // the file is left alone
    }
}

TEST_F(SettingsTest, TypedValuesSurviveAnEncipheredSave)
{
    {
        // The writer lives in its own scope, so the values checked below can only come from the
        // file, read by a second object.
        PXmlSettings settings;
        ASSERT_TRUE(settings.Load(Name(), u"app_settings"));
        // The values sit at awkward spots: a non-ASCII letter, markup characters that XML must
        // escape, a negative 8-bit number, the largest 16-bit number, and 4000000000, which would
        // turn negative in a signed 32-bit type.
        settings.SetString(u"general", u"name", u"Caf\u00e9 <one>");
        settings.SetInt8(u"general", u"offset", -3);
        settings.SetUInt16(u"port", u"number", 65535);
        settings.SetUInt32(u"port", u"baud", 4000000000u);
        settings.SetDouble(u"units", u"scale", 1.75);
        settings.SetBool(u"units", u"metric", true);
        ASSERT_TRUE(settings.Save(Name()));
    }
    const std::string bytes = ReadFileBytes(FilePath());
    EXPECT_EQ(bytes.substr(0, 4), "LYXF");
    // Must stop the test on failure: substr(64) throws on a shorter string, and bytes[69] needs at
    // least 70 bytes. The block begins at offset 64, so its type byte is the sixth byte of the
    // block.
    ASSERT_GT(bytes.size(), 70u);
    EXPECT_EQ(bytes.substr(64, 4), "LYXC");
    EXPECT_EQ(static_cast<uint8_t>(bytes[69]), 103); // the block's codec type
    // A readable section name would mean that the body went out as plain XML.
    EXPECT_EQ(bytes.find("general"), std::string::npos);

    PXmlSettings settings;
    ASSERT_TRUE(settings.Load(Name(), u"app_settings"));
    PString name;
    EXPECT_TRUE(settings.GetString(u"general", u"name", name));
    EXPECT_EQ(name, u"Caf\u00e9 <one>");
    int8_t offset = 0;
    EXPECT_TRUE(settings.GetInt8(u"general", u"offset", offset));
    EXPECT_EQ(offset, -3);
    uint16_t port = 0;
    EXPECT_TRUE(settings.GetUInt16(u"port", u"number", port));
    EXPECT_EQ(port, 65535);
    uint32_t baud = 0;
    EXPECT_TRUE(settings.GetUInt32(u"port", u"baud", baud));
    EXPECT_EQ(baud, 4000000000u);
    EXPECT_EQ(settings.GetUInt32Value(u"port", u"baud"), 4000000000u);
    double scale = 0;
    EXPECT_TRUE(settings.GetDouble(u"units", u"scale", scale));
    EXPECT_EQ(scale, 1.75);
    int32_t metric = 0;
    EXPECT_TRUE(settings.GetBool(u"units", u"metric", metric));
    EXPECT_EQ(metric, 1);
}

TEST_F(SettingsTest, PlainFilesAreReadToo)
{
    ASSERT_TRUE(WriteFileBytes(FilePath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<app_settings>\n  <general>\n    <name>plain</name>\n"
                                           "    <flag>no</flag>\n  </general>\n</app_settings>\n"));
    PXmlSettings settings;
    ASSERT_TRUE(settings.Load(Name(), u"app_settings"));
    EXPECT_EQ(settings.GetStringValue(u"general", u"name"), u"plain");
    // Starts at 7, so the 0 below must come from the word "no" in the file and not from the
    // initial value.
    int32_t flag = 7;
    EXPECT_TRUE(settings.GetBool(u"general", u"flag", flag));
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(settings.GetBool(u"general", u"missing", flag));
    EXPECT_EQ(flag, 0);
    // A failed GetUInt32 leaves the caller's variable as it was, so a default can be placed there
    // beforehand. GetUInt32Value has no such variable and gives 0.
    uint32_t untouched = 5;
    EXPECT_FALSE(settings.GetUInt32(u"nosection", u"name", untouched));
    EXPECT_EQ(untouched, 5u);
    EXPECT_EQ(settings.GetUInt32Value(u"nosection", u"name"), 0u);
}

TEST_F(SettingsTest, RewrittenKeysMoveToTheEndAndNewSectionsAppend)
{
    PXmlSettings settings;
    ASSERT_TRUE(settings.New(u"root"));
    settings.SetString(u"a", u"k1", u"1");
    settings.SetString(u"a", u"k2", u"2");
    // Setting k1 again takes the old element out and appends a new one, so the order becomes k2,
    // k1 and there is still one k1.
    settings.SetString(u"a", u"k1", u"3");
    settings.SetBool(u"b", u"flag", false);

    PXml *xml = settings.GetXml();
    PXmlElement root = settings.GetRootElement();
    PXmlElement a = xml->FindChildElement(root, u"a");
    PXmlElement first = xml->FirstChildElement(a);
    EXPECT_EQ(std::u16string(xml->GetNodeName(first)), u"k2");
    PXmlElement last = xml->NextSiblingElement(a, first);
    EXPECT_EQ(std::u16string(xml->GetNodeName(last)), u"k1");
    EXPECT_EQ(std::u16string(xml->GetElementText(last)), u"3");
    EXPECT_EQ(xml->NextSiblingElement(a, last), nullptr);
    EXPECT_EQ(std::u16string(xml->GetNodeName(xml->NextSiblingElement(root, a))), u"b");

    settings.RemoveKey(u"a", u"k1");
    EXPECT_EQ(settings.GetStringValue(u"a", u"k1"), u"");
    // The section does not exist; the call has to return without effect.
    settings.RemoveKey(u"nosection", u"k1");
}

TEST_F(SettingsTest, ConcurrentWritersKeepOneElementPerKey)
{
    PXmlSettings settings;
    ASSERT_TRUE(settings.New(u"root"));
    // Each thread has a section of its own and both rewrite shared/last. A rewrite is a removal
    // followed by an append, so if two threads could interleave the steps, both might append and
    // leave the key twice.
    auto writer = [&settings](const char16_t *section) {
        for (uint32_t i = 0; i < 500; ++i) {
            settings.SetUInt32(section, u"count", i);
            settings.SetUInt32(u"shared", u"last", i);
            uint32_t read = 0;
            settings.GetUInt32(section, u"count", read);
        }
    };
    std::thread t1(writer, u"one");
    std::thread t2(writer, u"two");
    t1.join();
    t2.join();
    // One thread writes each of these sections, so its last value, 499, must stand. For the shared
    // key only the number of elements is checked.
    EXPECT_EQ(settings.GetUInt32Value(u"one", u"count"), 499u);
    EXPECT_EQ(settings.GetUInt32Value(u"two", u"count"), 499u);
    // The walk below uses the tree directly instead of the typed accessors, so the settings' own
    // lock is held until the end of the test.
    PScopedLock hold(settings.GetLock());
    PXml *xml = settings.GetXml();
    PXmlElement shared = xml->FindChildElement(settings.GetRootElement(), u"shared");
    PXmlElement only = xml->FirstChildElement(shared);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(xml->NextSiblingElement(shared, only), nullptr);
}

} // namespace
