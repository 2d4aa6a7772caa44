// Cost of Save Changes on the Vehicle Info page with the reload that follows it (the vehicle's
// settings read again and every page told, the Owner Info and Vehicle Settings pages rebuilding
// from the fleet file) in a real main window on a fleet file of its own. Printed against 100 ms,
// the wait a click may cost before it feels slow. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "brevik/app/obd2thread.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "brevik/documents/vehiclemanager.h"
#include "benchwindow.h"

namespace {

constexpr double kBudgetMs = 100.0;

TorvaneFrame *g_frame = nullptr;
VehicleInfoFrame *g_page = nullptr;
int g_round = 0;

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    while (PopObdiiWorkerRequest()) {
    }
}

// One edit of the weight and the notes, then Save Changes as its button sends it.
void EditAndSave()
{
    ++g_round;
    wxSpinCtrl *kilograms = g_page->GetKilogramsControl();
    kilograms->SetValue(wxString::Format(wxS("%d"), 1000 + g_round % 500));
    wxCommandEvent typed(wxEVT_TEXT, kilograms->GetId());
    typed.SetEventObject(kilograms);
    kilograms->GetEventHandler()->ProcessEvent(typed);
    g_page->GetField(VehicleInfoFrame::kNotesId)
        ->SetValue(wxString::Format(wxS("round %d\nsecond line"), g_round));
    wxCommandEvent click(wxEVT_BUTTON, VehicleInfoFrame::kSaveChangesId);
    click.SetEventObject(g_page->FindWindow(VehicleInfoFrame::kSaveChangesId));
    g_page->GetEventHandler()->ProcessEvent(click);
    Settle();
}

void BM_SaveChangesWithReload(benchmark::State &state)
{
    for (auto _ : state)
        EditAndSave();
}
BENCHMARK(BM_SaveChangesWithReload)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("vehiclepages_bench"))
        return 0;
    // A home of its own: the program's settings and fleet file never touch the user's.
    char folderTemplate[] = "/tmp/vehiclepages_bench_XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    if (!folder)
        return 1;
    const std::string home(folder);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (!StartBenchApplication(argv[0]))
        return 1;

    g_frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, wxSize(800, 600),
                               wxDEFAULT_FRAME_STYLE);
    g_frame->Show();
    VehicleManager &manager = g_frame->GetVehicleManager();
    if (manager.OpenDatabase(PString(wxString::FromUTF8(home + "/fleet.vdb"))) != kFleetDbSuccess)
        return 1;
    g_frame->CreatePages();
    FleetDatabase &fleet = manager.GetFleetDatabase();
    uint32_t key = 0;
    fleet.AddVehicle(key, u"", 1, u"2004", u"Buick", u"Century", u"Gasoline");
    fleet.SetOwnerName(key, u"Bench Owner");
    fleet.SetVin(key, u"1G4WS52M5AB123456");
    manager.SelectVehicle(key);
    g_page = dynamic_cast<VehicleInfoFrame *>(g_frame->GetFixedPage(TorvaneFrame::kVehicleInfoPage));
    if (!g_page)
        return 1;
    g_frame->ShowPage(g_page);
    Settle();

    benchmark::RunSpecifiedBenchmarks();

    // One more plain figure, in the units of the budget.
    constexpr int kRounds = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
        EditAndSave();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        kRounds;
    std::printf("Save Changes with its reload: %.3f ms per save; budget %.0f ms: %s\n", ms,
                kBudgetMs, ms <= kBudgetMs ? "within" : "OVER");

    g_frame->DestroyPages();
    g_frame->Destroy();
    Settle();
    wxEntryCleanup();
    benchmark::Shutdown();
    std::filesystem::remove_all(home);
    return 0;
}
