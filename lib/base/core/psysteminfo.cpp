#include "base/core/psysteminfo.h"

#include "base/codec/sha1.h"
#include "base/core/guid.h"
#include "base/text/pstringconv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

namespace {

PString FromUtf8(const std::string &text)
{
    return Utf8ToWideString(text.c_str());
}

bool ReadFirstLine(const char *path, std::string &line)
{
    std::ifstream in(path);
    if (!in || !std::getline(in, line))
        return false;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return true;
}

bool ReadUname(utsname &info)
{
    return uname(&info) == 0;
}

// Unquotes an os-release value: single quotes literally, double quotes with backslash escapes.
std::string UnquoteShellValue(const std::string &raw)
{
    if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'')
        return raw.substr(1, raw.size() - 2);
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        std::string out;
        for (size_t i = 1; i + 1 < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 2 < raw.size())
                ++i;
            out += raw[i];
        }
        return out;
    }
    return raw;
}

// The value of KEY=... in an os-release style file; empty when missing.
std::string ReadAssignment(const char *path, const char *key)
{
    std::ifstream in(path);
    std::string line;
    const std::string prefix = std::string(key) + "=";
    while (std::getline(in, line)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (line.compare(0, prefix.size(), prefix) == 0)
            return UnquoteShellValue(line.substr(prefix.size()));
    }
    return std::string();
}

std::string ReadOsRelease(const char *key)
{
    std::string value = ReadAssignment("/etc/os-release", key);
    if (value.empty())
        value = ReadAssignment("/usr/lib/os-release", key);
    return value;
}

// Locale name in effect for the system's text: the environment first, then the configured
// system default. "C" and "POSIX" locales carry no country or language.
std::string SystemLocaleName()
{
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(var);
        if (value && *value)
            return value;
    }
    for (const char *path : {"/etc/default/locale", "/etc/locale.conf"}) {
        std::string value = ReadAssignment(path, "LANG");
        if (!value.empty())
            return value;
    }
    return std::string();
}

// Splits "ll_CC.codeset@modifier" into language and country; both empty for C and POSIX.
void SplitLocaleName(const std::string &name, std::string &language, std::string &country)
{
    language.clear();
    country.clear();
    std::string base = name.substr(0, name.find_first_of(".@"));
    if (base == "C" || base == "POSIX")
        return;
    const size_t underscore = base.find('_');
    language = base.substr(0, underscore);
    if (underscore != std::string::npos)
        country = base.substr(underscore + 1);
    for (char &c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char &c : country)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool ReadPreferredScreenMode(int32_t &width, int32_t &height)
{
    DIR *dir = opendir("/sys/class/drm");
    if (!dir)
        return false;
    std::vector<std::string> connectors;
    while (dirent *entry = readdir(dir)) {
        // Connectors are named card<N>-<type>-<n>; the cards themselves have no dash.
        if (std::strncmp(entry->d_name, "card", 4) == 0 && std::strchr(entry->d_name, '-'))
            connectors.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(connectors.begin(), connectors.end());
    for (const std::string &name : connectors) {
        const std::string base = "/sys/class/drm/" + name;
        std::string status, mode;
        if (!ReadFirstLine((base + "/status").c_str(), status) || status != "connected")
            continue;
        if (!ReadFirstLine((base + "/modes").c_str(), mode))
            continue;
        int w = 0, h = 0;
        if (std::sscanf(mode.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            width = w;
            height = h;
            return true;
        }
    }
    return false;
}

// The machine's id, the stable counterpart of a product id.
std::string ReadMachineId()
{
    std::string id;
    if (ReadFirstLine("/etc/machine-id", id) && !id.empty())
        return id;
    if (ReadFirstLine("/var/lib/dbus/machine-id", id) && !id.empty())
        return id;
    return std::string();
}

// The root file system's id folded to 32 bits, the counterpart of a volume serial number.
uint32_t ReadRootVolumeSerial()
{
    struct statvfs info {};
    if (statvfs("/", &info) != 0)
        return 0;
    const uint64_t fsid = info.f_fsid;
    return static_cast<uint32_t>(fsid ^ (fsid >> 32));
}

} // namespace

int32_t GetPlatformId()
{
    return PLATFORM_UNKNOWN;
}

PString GetPlatformName(int32_t platformId)
{
    switch (platformId) {
    case PLATFORM_WIN32S: return PString(u"Win32s");
    case PLATFORM_WIN9X: return PString(u"Win9x");
    case PLATFORM_WINNT: return PString(u"WinNT");
    case PLATFORM_WINCE: return PString(u"WinCE");
    case PLATFORM_MACOSX: return PString(u"MacOS X");
    case PLATFORM_IPHONEOS: return PString(u"iPhoneOS");
    case PLATFORM_ANDROID: return PString(u"Android");
    default: return PString(u"Unknown");
    }
}

bool GetOsVersion(int32_t *major, int32_t *minor, int32_t *reserved, int32_t *build, int32_t *servicePackMajor,
                  int32_t *servicePackMinor)
{
    utsname info{};
    if (!ReadUname(info))
        return false;
    // "6.1.0-18-amd64": major, minor and the patch level as the build.
    int parts[3] = {0, 0, 0};
    char *p = info.release;
    for (int i = 0; i < 3 && std::isdigit(static_cast<unsigned char>(*p)); ++i) {
        parts[i] = static_cast<int>(std::strtol(p, &p, 10));
        if (*p != '.')
            break;
        ++p;
    }
    if (major)
        *major = parts[0];
    if (minor)
        *minor = parts[1];
    if (reserved)
        *reserved = -1;
    if (build)
        *build = parts[2];
    if (servicePackMajor)
        *servicePackMajor = -1;
    if (servicePackMinor)
        *servicePackMinor = -1;
    return true;
}

PString GetOsVersionText()
{
    int32_t major = 0, minor = 0;
    if (!GetOsVersion(&major, &minor))
        return PString();
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d", major, minor);
    return FromUtf8(text);
}

bool IsWow64()
{
    if (sizeof(void *) != 4)
        return false;
    utsname info{};
    if (!ReadUname(info))
        return false;
    return std::strstr(info.machine, "64") != nullptr;
}

PString GetOsVersionDetails(bool withVersion)
{
    int32_t build = -1;
    if (!GetOsVersion(nullptr, nullptr, nullptr, &build))
        return PString();
    std::string text;
    if (withVersion) {
        PString version = GetOsVersionText();
        text += " ";
        text += WideToUtf8String(version.c_str()).c_str();
    }
    std::string details;
    if (build >= 0)
        details += "Build " + std::to_string(build);
    // There is no service-pack text on this platform.
    if (IsWow64()) {
        if (!details.empty())
            details += ", ";
        details += "64-bit";
    }
    if (!details.empty())
        text += " (" + details + ")";
    return FromUtf8(text);
}

PString GetPlatformDescription()
{
    std::string family;
    switch (GetPlatformId()) {
    case PLATFORM_WIN32S: family = "Win32s"; break;
    case PLATFORM_WIN9X: family = "Windows 9x"; break;
    case PLATFORM_WINNT: family = "Windows NT"; break;
    case PLATFORM_WINCE: family = "Windows CE"; break;
    default: {
        utsname info{};
        family = ReadUname(info) ? info.sysname : "Windows (unknown)";
        break;
    }
    }
    PString details = GetOsVersionDetails(true);
    return FromUtf8(family + WideToUtf8String(details.c_str()).c_str());
}

PString GetWindowsProductName()
{
    std::string name = ReadOsRelease("PRETTY_NAME");
    if (name.empty()) {
        name = ReadOsRelease("NAME");
        const std::string version = ReadOsRelease("VERSION");
        if (!name.empty() && !version.empty())
            name += " " + version;
    }
    if (name.empty())
        return PString(u"Unknown Windows Product Type");
    return FromUtf8(name);
}

PString GetInstallationId()
{
    const std::string productId = ReadMachineId();
    const uint32_t serial = ReadRootVolumeSerial();
    if (!productId.empty() && serial != 0) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%08X", serial);
        std::string text = productId + suffix;
        for (char &c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        uint8_t digest[SHA1_DIGEST_SIZE];
        if (Sha1Digest(text.data(), text.size(), digest, SHA1_KIND_STANDARD) == 0) {
            char hex[SHA1_DIGEST_SIZE * 2 + 1];
            for (size_t i = 0; i < SHA1_DIGEST_SIZE; ++i)
                std::snprintf(hex + i * 2, 3, "%02X", digest[i]);
            return FromUtf8(hex);
        }
    }
    Guid guid;
    guid.Generate();
    return guid.ToString(false);
}

int32_t GetScreenWidth()
{
    int32_t width = 0, height = 0;
    return ReadPreferredScreenMode(width, height) ? width : 0;
}

int32_t GetScreenHeight()
{
    int32_t width = 0, height = 0;
    return ReadPreferredScreenMode(width, height) ? height : 0;
}

int32_t GetScreenWidthMm()
{
    return 0;
}

int32_t GetScreenHeightMm()
{
    return 0;
}

PString GetScreenDiagonalInches()
{
    const int32_t widthMm = GetScreenWidthMm();
    const int32_t heightMm = GetScreenHeightMm();
    if (widthMm <= 0 || heightMm <= 0)
        return PString();
    const double w = widthMm * 0.0393700787;
    const double h = heightMm * 0.0393700787;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::sqrt(w * w + h * h));
    return FromUtf8(text);
}

PString GetCountryCode()
{
    std::string language, country;
    SplitLocaleName(SystemLocaleName(), language, country);
    return FromUtf8(country);
}

PString GetLanguageCode()
{
    std::string language, country;
    SplitLocaleName(SystemLocaleName(), language, country);
    return FromUtf8(language);
}
