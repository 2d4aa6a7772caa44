#include "brevik/app/stdoutconsoleview.h"

#include <cstdio>

void StdoutConsoleView::ThawConsole()
{
    std::fflush(stdout);
}

void StdoutConsoleView::AppendConsoleLine(const wxString &line, bool, bool, bool error, bool)
{
    FILE *stream = error ? stderr : stdout;
    std::fputs(line.utf8_str().data(), stream);
    std::fputc('\n', stream);
}
