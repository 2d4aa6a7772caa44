// The settings file's replacements of the built-in keys and pass phrases: read at start-up when
// present, the built-in values otherwise, and the settings file itself always readable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/codec/codeckeys.h"
#include "base/codec/datacodec.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/secretsettings.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "support/ownhome.h"

namespace
{

// Forty digits spell the 20 bytes of the seed. They are in lower case because Hex() writes lower
// case and its result is compared with this text directly.
const char16_t kSeed[] = u"00112233445566778899aabbccddeeff01234567";
// Upper case on purpose: a replacement key must be accepted in either case, and the test compares
// the bytes with the lower-case spelling of the same 32 digits.
const char16_t kCipherKey[] = u"FEDCBA98765432100123456789ABCDEF";
const char16_t kPassPhrase[] = u"another phrase";

// Collects the console's lines as UTF-8 text for searching. The flags that come with a line are
// ignored, so a test can check what was said but not how it was shown.
class CapturedConsole : public ConsoleLogView
{
public:
    void FreezeConsole() override {}
    void ThawConsole() override {}
    void AppendConsoleLine(const wxString &line, bool, bool, bool, bool) override
    {
        text += line.ToStdString(wxConvUTF8) + "\n";
    }
    std::string text;
};

// HOME at a folder of the test's own; the program-wide secrets back at their defaults after.
class SecretSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The console gets the address of a member of this fixture, so TearDown() has to take it
        // back before the fixture is destroyed.
        SetConsoleLogView(&m_console);
    }
    void TearDown() override
    {
        // Flushed while the view is still set, so that lines of this test do not wait for the view
        // of the next one.
        FlushLogLines();
        SetConsoleLogView(nullptr);
        ResetCodecKeys();
        ObdiiSetReferenceDatabasePassPhrase(u"");
        ObdiiSetFleetDatabasePassPhrase(u"");
    }

    // A null argument leaves that setting as the file has it; it does not remove it. The file is
    // loaded first so that saving keeps everything else in it. A failed ASSERT_ here leaves only
    // this helper, not the calling test.
    void WriteSecrets(const char16_t *seed, const char16_t *cipherKey, const char16_t *passPhrase)
    {
        GlobalSettings settings;
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        if (seed)
            settings.SetString(kSecretsSection, kCodecScrambleSeedKey, seed);
        if (cipherKey)
            settings.SetString(kSecretsSection, kCodecCipherKeyKey, cipherKey);
        if (passPhrase)
            settings.SetString(kSecretsSection, kReferenceDatabasePassPhraseKey, passPhrase);
        if (passPhrase)
            settings.SetString(kSecretsSection, kFleetDatabasePassPhraseKey, passPhrase);
        ASSERT_TRUE(settings.Save());
    }

    // Loads the settings file and applies it as the program's start-up does.
    void StartUp()
    {
        // A new store for each start, so the values applied come from the saved file and not from
        // an object still in memory.
        GlobalSettings settings;
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        ApplySecretSettings(settings);
        // Brings the messages of ApplySecretSettings() to m_console before the test searches its
        // text.
        FlushLogLines();
    }

    testsupport::OwnHome m_home;
    CapturedConsole m_console;
};

std::string Hex(const uint8_t *bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        // High half first, so the byte 0xfe becomes "fe", in the same digit order as the settings'
        // text.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string Utf8(const char16_t *text)
{
    // The returned string is a copy, made before the temporary conversion result goes away.
    return WideToUtf8String(text).GetData();
}

TEST_F(SecretSettingsTest, ReplacementsFromTheSettingsFileTakeEffectAtStartUp)
{
    WriteSecrets(kSeed, kCipherKey, kPassPhrase);
    StartUp();
    const CodecKeys keys = GetCodecKeys();
    EXPECT_EQ(Hex(keys.m_scrambleSeed, sizeof(keys.m_scrambleSeed)), Utf8(kSeed));
    EXPECT_EQ(Hex(keys.m_ideaKey, sizeof(keys.m_ideaKey)), "fedcba98765432100123456789abcdef");
    EXPECT_EQ(ObdiiGetReferenceDatabasePassPhrase(), PString(kPassPhrase));
    EXPECT_EQ(ObdiiGetFleetDatabasePassPhrase(), PString(kPassPhrase));

    // Data enciphered now differs from what the built-in keys give.
    const uint8_t plain[40] = {1, 2, 3};
    // DataCodecEncode() hands back a buffer through each of these pointers; both are given to
    // DataCodecFree() after the comparison.
    uint8_t *replaced = nullptr;
    uint32_t replacedLength = 0;
    ASSERT_EQ(DataCodecEncode(plain, sizeof(plain), &replaced, &replacedLength, 103), 0);
    // The second encoding has the same input and the same last argument, so the keys are what
    // changes between the two results.
    ResetCodecKeys();
    uint8_t *builtIn = nullptr;
    uint32_t builtInLength = 0;
    ASSERT_EQ(DataCodecEncode(plain, sizeof(plain), &builtIn, &builtInLength, 103), 0);
    // The lengths are compared first, so memcmp() runs only when both buffers hold builtInLength
    // bytes.
    EXPECT_FALSE(replacedLength == builtInLength && std::memcmp(replaced, builtIn, builtInLength) == 0);
    DataCodecFree(replaced);
    DataCodecFree(builtIn);
    // Searches for a word of kPassPhrase: a replacement that was accepted must not be shown on the
    // console either. Keep the word in step with the constant.
    EXPECT_EQ(m_console.text.find("another"), std::string::npos);
}

TEST_F(SecretSettingsTest, TheSettingsFileStaysReadableWhileReplacementKeysAreInEffect)
{
    WriteSecrets(kSeed, kCipherKey, nullptr);
    StartUp();
    {
        // Saves while the replacement keys are in effect. If the file were enciphered with them,
        // the load after ResetCodecKeys() could not read it, and the replacements stored inside
        // would be out of reach.
        GlobalSettings settings;
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        settings.SetLastUsedOwnerName(u"kept");
        ASSERT_TRUE(settings.Save());
    }
    // The next start-up begins with the built-in keys.
    ResetCodecKeys();
    GlobalSettings settings;
    ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
    EXPECT_TRUE(settings.GetSetAsidePath().IsEmpty());
    EXPECT_EQ(settings.GetLastUsedOwnerName(), PString(u"kept"));
    EXPECT_EQ(settings.GetStringValue(kSecretsSection, kCodecCipherKeyKey), PString(kCipherKey));
}

TEST_F(SecretSettingsTest, MissingOrMalformedValuesKeepTheBuiltInsAndNeverShowTheirText)
{
    const CodecKeys defaults = GetDefaultCodecKeys();
    const std::string defaultSeed = Hex(defaults.m_scrambleSeed, sizeof(defaults.m_scrambleSeed));
    const std::string defaultCipherKey = Hex(defaults.m_ideaKey, sizeof(defaults.m_ideaKey));

    // Replacements from an earlier start go when the file no longer holds them.
    WriteSecrets(kSeed, kCipherKey, kPassPhrase);
    // Puts the replacements in effect first, so the second StartUp() must actively bring the
    // built-in values back; merely leaving the keys alone would fail.
    StartUp();
    {
        GlobalSettings settings;
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        settings.RemoveKey(kSecretsSection, kCodecScrambleSeedKey);
        settings.RemoveKey(kSecretsSection, kCodecCipherKeyKey);
        settings.SetString(kSecretsSection, kReferenceDatabasePassPhraseKey, u"");
        settings.RemoveKey(kSecretsSection, kFleetDatabasePassPhraseKey);
        ASSERT_TRUE(settings.Save());
    }
    StartUp();
    CodecKeys keys = GetCodecKeys();
    EXPECT_EQ(Hex(keys.m_scrambleSeed, sizeof(keys.m_scrambleSeed)), defaultSeed);
    EXPECT_EQ(Hex(keys.m_ideaKey, sizeof(keys.m_ideaKey)), defaultCipherKey);
    EXPECT_EQ(ObdiiGetReferenceDatabasePassPhrase(),
              PString(ObdiiGetDefaultReferenceDatabasePassPhrase()));
    EXPECT_EQ(ObdiiGetFleetDatabasePassPhrase(), PString(ObdiiGetDefaultFleetDatabasePassPhrase()));

    // In turn: 19 digits, 40 characters of which the first two are no hexadecimal digits, 42
    // digits (one byte more than the seed), and 32 characters ending in an X. Right length alone
    // or right digits alone must not be enough.
    const char16_t *const malformed[] = {
        u"0011223344556677889", u"zz112233445566778899aabbccddeeff01234567",
        u"00112233445566778899aabbccddeeff0123456789", u"FEDCBA98765432100123456789ABCDEX"};
    for (const char16_t *value : malformed) {
        SCOPED_TRACE(Utf8(value));
        // Emptied for each value, or the messages of an earlier round would satisfy the checks
        // below.
        m_console.text.clear();
        WriteSecrets(value, value, nullptr);
        StartUp();
        keys = GetCodecKeys();
        EXPECT_EQ(Hex(keys.m_scrambleSeed, sizeof(keys.m_scrambleSeed)), defaultSeed);
        EXPECT_EQ(Hex(keys.m_ideaKey, sizeof(keys.m_ideaKey)), defaultCipherKey);
        EXPECT_NE(m_console.text.find("CodecScrambleSeed"), std::string::npos);
        EXPECT_NE(m_console.text.find("CodecCipherKey"), std::string::npos);
        // The message has to name the setting, so the user can find it, but must not repeat what
        // was entered: a mistyped key is still nearly the key.
        EXPECT_EQ(m_console.text.find(Utf8(value)), std::string::npos);
    }
}

} // namespace
