/*
 * Checks the system-information functions on a Linux host. Real values differ from machine to
 * machine, so most tests compare one answer with another or with a rule about its shape. Text
 * results pass through Utf8 to be compared and printed as narrow strings. The locale test changes
 * process-wide environment variables through EnvGuard objects, so it must not overlap with threads
 * that read the environment.
 */
#include "base/core/psysteminfo.h"
#include "base/text/pstringconv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Utf8(const PString &text)
{
    return WideToUtf8String(text.c_str()).c_str();
}

// Sets one environment variable for a test and restores it.
class EnvGuard {
public:
    // A null value means "unset" for the guard's lifetime; an empty string would set the variable
    // to empty instead.
    EnvGuard(const char *name, const char *value) : m_name(name)
    {
        // The pointer from getenv may become invalid once setenv runs, so the text is copied
        // before the change. m_had tells a variable that was set but empty from one that did not
        // exist.
        const char *old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(SystemInfo, PlatformNames)
{
    struct Case {
        int32_t id;
        const char *name;
    } cases[] = {
        {0, "Unknown"},   {10, "Win32s"},    {11, "Win9x"},   {12, "WinNT"}, {13, "WinCE"},
        {20, "MacOS X"}, {21, "iPhoneOS"}, {30, "Android"}, {14, "Unknown"}, {-1, "Unknown"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Utf8(GetPlatformName(c.id)), c.name) << c.id;
    EXPECT_EQ(GetPlatformId(), PLATFORM_UNKNOWN);
    EXPECT_EQ(Utf8(GetPlatformName()), "Unknown");
}

TEST(SystemInfo, VersionTextsAgreeWithEachOther)
{
    // The start values can't pass the checks below, so each output must really be written.
    int32_t major = -5, minor = -5, reserved = 0, build = -5, spMajor = 0, spMinor = 0;
    ASSERT_TRUE(GetOsVersion(&major, &minor, &reserved, &build, &spMajor, &spMinor));
    EXPECT_GT(major, 0);
    EXPECT_GE(minor, 0);
    EXPECT_GE(build, 0);
    EXPECT_EQ(reserved, -1);
    EXPECT_EQ(spMajor, -1);
    EXPECT_EQ(spMinor, -1);
    EXPECT_TRUE(GetOsVersion(nullptr, nullptr)); // every output is optional

    const std::string version = std::to_string(major) + "." + std::to_string(minor);
    EXPECT_EQ(Utf8(GetOsVersionText()), version);
    EXPECT_FALSE(IsWow64()); // a 64-bit build never runs under emulation

    // Both detail texts begin with a space so that they can be appended: version 6.8 and build 12
    // give " (Build 12)", " 6.8 (Build 12)" and "Linux 6.8 (Build 12)".
    const std::string details = " (Build " + std::to_string(build) + ")";
    EXPECT_EQ(Utf8(GetOsVersionDetails(false)), details);
    EXPECT_EQ(Utf8(GetOsVersionDetails(true)), " " + version + details);
    EXPECT_EQ(Utf8(GetPlatformDescription()), "Linux " + version + details);
}

TEST(SystemInfo, ProductNameComesFromOsRelease)
{
    const std::string name = Utf8(GetWindowsProductName());
    EXPECT_FALSE(name.empty());
    std::ifstream in("/etc/os-release");
    if (!in)
        GTEST_SKIP() << "no /etc/os-release here";
    // The fallback text is acceptable only where the file can't be opened, so this check comes
    // after the skip.
    EXPECT_NE(name, "Unknown Windows Product Type");
    EXPECT_EQ(name.find('"'), std::string::npos) << name; // quotes are not part of the name
}

TEST(SystemInfo, InstallationIdIsDigestOrGuid)
{
    const std::string id = Utf8(GetInstallationId());
    if (id.size() == 40) {
        for (char c : id)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << id;
        // Derived from the machine: the same on every call.
        EXPECT_EQ(Utf8(GetInstallationId()), id);
    } else {
        ASSERT_EQ(id.size(), 36u) << id;
        EXPECT_EQ(id[8], '-');
    }
}

TEST(SystemInfo, ScreenFacts)
{
    EXPECT_GE(GetScreenWidth(), 0);
    EXPECT_GE(GetScreenHeight(), 0);
    // Width and height are both zero or both non-zero, so a host without a screen passes too.
    EXPECT_EQ(GetScreenWidth() == 0, GetScreenHeight() == 0);
    EXPECT_EQ(GetScreenWidthMm(), 0);
    EXPECT_EQ(GetScreenHeightMm(), 0);
    EXPECT_TRUE(GetScreenDiagonalInches().IsEmpty());
}

TEST(SystemInfo, LocaleCodesFromTheLocaleName)
{
    // The suffix after "." or "@" is dropped and the country is put in capitals, so "pt_br.utf8"
    // gives "pt" and "BR". "C" and "POSIX" name no language or country.
    struct Case {
        const char *locale;
        const char *language;
        const char *country;
    } cases[] = {
        {"en_US.UTF-8", "en", "US"},
        {"de_AT@euro", "de", "AT"},
        {"pt_br.utf8", "pt", "BR"},
        {"fr", "fr", ""},
        {"C.UTF-8", "", ""},
        {"POSIX", "", ""},
    };
    for (const Case &c : cases) {
        EnvGuard all("LC_ALL", c.locale);
        EXPECT_EQ(Utf8(GetLanguageCode()), c.language) << c.locale;
        EXPECT_EQ(Utf8(GetCountryCode()), c.country) << c.locale;
    }
    // Without LC_ALL the character-type locale, then LANG decide.
    EnvGuard all("LC_ALL", nullptr);
    EnvGuard ctype("LC_CTYPE", nullptr);
    EnvGuard lang("LANG", "sv_SE.UTF-8");
    EXPECT_EQ(Utf8(GetCountryCode()), "SE");
    // This guard saves the unset state left by ctype. Destruction runs in reverse order, so ctype
    // restores the original value last.
    EnvGuard ctype2("LC_CTYPE", "nl_BE.UTF-8");
    EXPECT_EQ(Utf8(GetCountryCode()), "BE");
}
