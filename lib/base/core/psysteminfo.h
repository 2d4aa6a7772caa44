#pragma once
// What the program knows about the machine it runs on: platform and version texts for logs,
// reports and usage statistics, an installation id, screen and locale facts.
#include "base/text/pstring.h"

#include <cstdint>

// Platform ids. This build runs on none of the listed platforms and reports PLATFORM_UNKNOWN.
constexpr int32_t PLATFORM_UNKNOWN = 0;
constexpr int32_t PLATFORM_WIN32S = 10;
constexpr int32_t PLATFORM_WIN9X = 11;
constexpr int32_t PLATFORM_WINNT = 12;
constexpr int32_t PLATFORM_WINCE = 13;
constexpr int32_t PLATFORM_MACOSX = 20;
constexpr int32_t PLATFORM_IPHONEOS = 21;
constexpr int32_t PLATFORM_ANDROID = 30;

int32_t GetPlatformId();
// Short name of a platform id ("Unknown" for any id without one).
PString GetPlatformName(int32_t platformId = GetPlatformId());

// The kernel's version: major, minor and build (third number of the release); reserved and the
// service-pack pair are always -1 here. Every output may be null. False when the query fails.
bool GetOsVersion(int32_t *major, int32_t *minor, int32_t *reserved = nullptr, int32_t *build = nullptr,
                  int32_t *servicePackMajor = nullptr, int32_t *servicePackMinor = nullptr);
// "major.minor"; empty when the query fails.
PString GetOsVersionText();
// True when this 32-bit process runs on a 64-bit kernel.
bool IsWow64();
// " major.minor" (when withVersion) and "(Build n, 64-bit)" style details; empty on failure.
PString GetOsVersionDetails(bool withVersion);
// The system family followed by its version details, such as "Linux 6.1 (Build 0)".
PString GetPlatformDescription();
// The distribution's product name (os-release), or "Unknown Windows Product Type".
PString GetWindowsProductName();

// A text that identifies this installation without naming the computer: 40 upper-case
// hexadecimal digits derived from the machine id and the root file system's id, or a new GUID
// text when those are not available.
PString GetInstallationId();

// Primary screen in pixels as the display hardware reports its preferred mode; 0 when unknown.
int32_t GetScreenWidth();
int32_t GetScreenHeight();
// Physical size; not known here, always 0.
int32_t GetScreenWidthMm();
int32_t GetScreenHeightMm();
// "%.1f" of the diagonal in inches when the physical size is known; otherwise empty.
PString GetScreenDiagonalInches();

// Country ("US") and language ("en") of the system locale; empty for the C/POSIX locale.
PString GetCountryCode();
PString GetLanguageCode();
