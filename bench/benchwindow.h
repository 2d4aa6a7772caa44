#pragma once
// The start of the benchmarks that run the real application object and its windows.
#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/init.h>

#include "brevik/app/torvaneapp.h"
#include "brevik/shippedpages.h"

// False, after saying so, without a display: such a benchmark has nothing to measure.
inline bool HasBenchDisplay(const char *name)
{
    if (std::getenv("DISPLAY"))
        return true;
    std::printf("%s: needs a display; run it under xvfb-run -a\n", name);
    return false;
}

// Starts the toolkit with the program's application object; false when it did not start.
inline bool StartBenchApplication(char *program)
{
    wxApp::SetInstance(new TorvaneApp);
    int argc = 1;
    char *argv[] = {program, nullptr};
    if (!wxEntryStart(argc, argv))
        return false;
    // The main window makes its pages through the registry the program's start fills.
    RegisterShippedPages();
    return true;
}
