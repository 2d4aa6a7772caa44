#include "brevik/app/techreportcrash.h"

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"
#include "brevik/app/torvaneapp.h"

namespace {

constexpr char kReportName[] = "virurara.tr";

struct CrashReservation
{
    int folder = -1;
    TorvaneApp *app = nullptr;
    pthread_t guiThread{};
    long utcOffsetSeconds = 0;
    char path[4096] = {};
    char line[512] = {};
};

CrashReservation g_crash;

void WriteText(int fd, const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char *text)
{
    WriteText(fd, text, std::strlen(text));
}

// Appends digits of value, zero-padded to width, at out; returns the new end.
char *PutNumber(char *out, unsigned long value, int width)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 20);
    while (count < width)
        digits[count++] = '0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// "[hh:mm:ss.mmm] " of the local time of day, from the offset taken at start-up.
char *PutTimestamp(char *out)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    long seconds = static_cast<long>(now.tv_sec % 86400) + g_crash.utcOffsetSeconds;
    seconds = ((seconds % 86400) + 86400) % 86400;
    *out++ = '[';
    out = PutNumber(out, static_cast<unsigned long>(seconds / 3600), 2);
    *out++ = ':';
    out = PutNumber(out, static_cast<unsigned long>(seconds / 60 % 60), 2);
    *out++ = ':';
    out = PutNumber(out, static_cast<unsigned long>(seconds % 60), 2);
    *out++ = '.';
    out = PutNumber(out, static_cast<unsigned long>(now.tv_nsec / 1000000), 3);
    *out++ = ']';
    *out++ = ' ';
    return out;
}

void WriteFatalLines(int fd)
{
    char *out = g_crash.line;
    const char fatal[] = "Fatal exception occurred on: ";
    std::memcpy(out, fatal, sizeof fatal - 1);
    out = PutTimestamp(out + sizeof fatal - 1);
    const char thread[] = "wxThread::IsMain() = ";
    std::memcpy(out, thread, sizeof thread - 1);
    out += sizeof thread - 1;
    *out++ = pthread_equal(pthread_self(), g_crash.guiThread) ? '1' : '0';
    *out++ = '\n';
    WriteText(fd, g_crash.line, static_cast<size_t>(out - g_crash.line));
    WriteText(fd, "A fatal exception has occurred! Generating technical report...\n");
    WriteText(fd, "Saving techlog: ");
    WriteText(fd, g_crash.path);
    WriteText(fd, "\n");
}

} // namespace

void PrepareCrashReport(TorvaneApp &app)
{
    if (g_crash.folder >= 0)
        close(g_crash.folder);
    const PStringA folder = WideToUtf8String(GetAppDataFolder(false).GetData());
    g_crash.folder = open(folder.GetData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    g_crash.app = &app;
    g_crash.guiThread = pthread_self();
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    g_crash.utcOffsetSeconds = local.tm_gmtoff;
    std::snprintf(g_crash.path, sizeof g_crash.path, "%s/%s", folder.GetData(), kReportName);
}

void WriteCrashReportAndExit()
{
    if (g_crash.folder >= 0) {
        const int fd = openat(g_crash.folder, kReportName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                              0600);
        if (fd >= 0) {
            // The log text is read without its lock: the crashed thread may hold it, and a torn
            // last line is better than no report.
            const PStringA &log = g_crash.app->GetTechLogTextUnlocked();
            WriteText(fd, log.GetData(), static_cast<size_t>(log.GetLength()));
            WriteFatalLines(fd);
            close(fd);
        }
    }
    WriteText(STDERR_FILENO, "A fatal error has occurred; technical report: ");
    WriteText(STDERR_FILENO, g_crash.folder >= 0 ? g_crash.path : "(none)");
    WriteText(STDERR_FILENO, "\n");
    _exit(70);
}
