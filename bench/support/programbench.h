#pragma once
// What the benchmarks that run the real program on the simulated ELM adapter share: a home of
// their own, the program's settings for a run on the simulator, the main window's start, the
// connection and the close, the boxes answered, and the event turns between the steps.
#include <wx/modalhook.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TorvaneFrame;
class wxDialog;
class wxSize;

namespace testsupport {
class ElmSim;
}

namespace benchsupport {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point then);
// The verdict word of a target: "within" or "OVER".
const char *Verdict(bool within);

// A new folder under /tmp (named from stem) made the home, data and configuration folder, so
// nothing is read from or written to the user's; empty when it cannot be made.
std::string MakeBenchHome(const char *stem);
// The adapter search for network adapters never leaves this machine.
void KeepAdapterSearchLocal();

// How long RunUntil sleeps between its event turns (2 ms unless set).
void SetTurnSleepMs(int ms);
// The program's pending events, its idle processing included.
void ProcessEvents();
// Runs the program's events until the condition holds; false once limitS passed first.
bool RunUntil(const std::function<bool()> &done, double limitS = 60);

// A fleet database at path holding one catalogue vehicle; its key.
uint32_t AddCatalogueVehicle(const std::string &path);
// The settings of a run: loaded, no prompt or message before the connection, no default
// configuration, no aux input, and base/fleet.db with its catalogue vehicle chosen.
void PrepareProgramSettings(const std::string &base);
// The configured adapter is the simulator.
void UseSimulator(const testsupport::ElmSim &sim);

// A shown and started main window of that size.
TorvaneFrame *StartMainWindow(const wxSize &size);
// A menu command, after the toolkit's update pass, as a user's click would.
void Command(TorvaneFrame *frame, int id);
// Connect, and the wait for the connection and the parameters' validation; false when either
// did not come.
bool Connect(TorvaneFrame *frame);
// Closes the main window and waits until every window is gone.
void CloseMainWindow(TorvaneFrame *frame);

// Answers the connect dialog Connect and every other box at once with otherAnswer; the titles
// of the boxes shown are kept.
class BenchDialogs : public wxModalDialogHook
{
public:
    explicit BenchDialogs(int otherAnswer);
    ~BenchDialogs() override;
    std::vector<std::string> titles;

protected:
    int Enter(wxDialog *dialog) override;
    void Exit(wxDialog *) override {}

private:
    int m_otherAnswer;
};

} // namespace benchsupport
