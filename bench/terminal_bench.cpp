// The terminal page's log under load: 100,000 received messages appended one by one, then the
// printout body built from the whole log. Prints microseconds per line for the first and the
// last 10,000 lines (their ratio shows whether appending slows down as the log grows) and the
// time the printout takes. Needs a display (run under xvfb-run). An optional argument sets the
// number of lines.
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/aui/tabmdi.h>
#include <wx/init.h>

#include "brevik/app/obdiievents.h"
#include "brevik/diagnostics/obdiiterminalframe.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

} // namespace

int main(int argc, char **argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    {
        auto *frame = new wxAuiMDIParentFrame(nullptr, wxID_ANY, wxS("bench"));
        frame->Show();
        auto *page = new ObdiiTerminalFrame(frame, 19014, wxS("OBD-II Terminal"));
        // An optional first argument takes fewer lines (the blocks are a tenth of them).
        const int kLines = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;
        const int kBlock = kLines / 10;
        const uint8_t bytes[] = {0x48, 0x6B, 0x10, 0x41, 0x0C, 0x1A, 0xF8};
        double first = 0;
        double last = 0;
        auto blockStart = Clock::now();
        for (int i = 0; i < kLines; ++i) {
            ObdiiMessageReceivedEvent message(sizeof bytes, bytes);
            page->OnObdiiMessageReceived(message);
            if ((i + 1) % kBlock == 0) {
                const double us = Micros(Clock::now() - blockStart) / kBlock;
                if (i + 1 == kBlock)
                    first = us;
                if (i + 1 == kLines)
                    last = us;
                blockStart = Clock::now();
            }
        }
        const auto printStart = Clock::now();
        const wxString body = page->BuildPrintBody();
        const double printMs = Micros(Clock::now() - printStart) / 1000.0;
        std::printf("terminal log append: first %d lines %.2f us/line, last %d lines %.2f us/line, "
                    "ratio %.2f\n",
                    kBlock, first, kBlock, last, first > 0 ? last / first : 0.0);
        std::printf("terminal printout of %d lines: %.1f ms (%zu characters)\n", kLines, printMs,
                    body.length());
        std::fflush(stdout);
    }
    // The figures are out; the windows and the toolkit go with the process (tearing the
    // rich-text log down without an event loop is not what is measured here).
    std::_Exit(0);
}
