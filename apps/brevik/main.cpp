// The program's entry: the command line is answered first, so that "--help", "--version" and a
// mistyped option need no display; then the toolkit's main runs the application object, which
// brings up the main window, the OBD-II worker and (when enabled) the network data server.
#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>

#include "brevik/app/commandlineoptions.h"
#include "brevik/app/torvaneapp.h"

wxIMPLEMENT_APP_NO_MAIN(TorvaneApp);

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineAnswer answer = ExamineCommandLine(arguments);
    std::fputs(answer.out.c_str(), stdout);
    std::fputs(answer.err.c_str(), stderr);
    switch (answer.verdict) {
    case CommandLineVerdict::ExitSuccess:
        return kCommandLineExitSuccess;
    case CommandLineVerdict::ExitUsage:
        return kCommandLineExitUsage;
    case CommandLineVerdict::Start:
        break;
    }
    return wxEntry(argc, argv);
}
