#pragma once
// The console until the console page exists: drained lines go to standard output (errors to
// standard error).
#include "brevik/app/consolelog.h"

class StdoutConsoleView : public ConsoleLogView
{
public:
    void FreezeConsole() override {}
    void ThawConsole() override;
    void AppendConsoleLine(const wxString &line, bool info, bool trace, bool error,
                           bool debug) override;
};
