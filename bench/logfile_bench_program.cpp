// The program's own commands on a long log, beside the library calls they stand on: a log of
// 1,880,000 frames of three parameters (40 minutes at a fast adapter's rate) saved by the log-file
// controller to a file (Save Log File > Save To File) and into the fleet database, and opened
// again through the main window's open from a file (Log File Manager > Load From File, its file
// dialog answered), and exported by the CSV export dialog (every column and special row it
// offers, checked as it opens), each beside the facade's save, write into memory plus the row
// insert, and load of the same log, and the export's writer over the same table. Verdicts: the
// save and the open each within 2 s, the export within 5 s, and each within 1.3 times its
// library path's figure; a missed target makes the exit status 1. Every figure is the best of
// the rounds. Needs a display. The frame count may be given as the argument.
// Run by hand: xvfb-run -a build/bench/logfile_bench_program [frames]
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files/pfilememorybuffer.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/logs/csvexportfile.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/logs/logfileexportdialog.h"
#include "brevik/logs/logfileexportgridtable.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/filedialogrunner.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"
#include "support/programbench.h"

namespace {

uint32_t g_frames = 1880000;
constexpr uint64_t kFrameSpacingUs = 1277;  // 40 minutes over 1,880,000 frames
constexpr int kValuesPerFrame = 3;
constexpr int kRounds = 2;
constexpr double kTargetSeconds = 2.0;
constexpr double kTargetRatio = 1.3;
constexpr double kTargetExportSeconds = 5.0;

void BuildLog()
{
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(1700000000000ull);
    for (uint32_t index = 0; index < g_frames; ++index) {
        const uint64_t ms = index * kFrameSpacingUs / 1000;
        CurrentLogFile::BeginFrame(1700000000000ull + ms);
        for (int pid = 0; pid < kValuesPerFrame; ++pid) {
            ObdiiPidValue value;
            value.m_uniqueId = PString(wxString::Format(wxS("BENCH.P%d"), pid));
            value.m_type = kObdiiPidValueNumber;
            value.m_englishValue = index * 0.5 + pid;
            value.m_metricValue = index * 0.25 + pid;
            value.m_timestamp = static_cast<uint32_t>(ms);
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The best time of the runs of one operation; a failed run spoils it.
class Best
{
public:
    void Take(double seconds, bool ok)
    {
        m_ok = m_ok && ok;
        if (m_seconds < 0 || seconds < m_seconds)
            m_seconds = seconds;
    }
    double Seconds() const { return m_ok ? m_seconds : -1; }

private:
    double m_seconds = -1;
    bool m_ok = true;
};

bool PrintVerdict(const char *what, const Best &command, const Best &library,
                  double targetSeconds = kTargetSeconds)
{
    const double seconds = command.Seconds();
    const double base = library.Seconds();
    const bool ran = seconds > 0 && base > 0;
    const double ratio = ran ? seconds / base : 0.0;
    const bool inTime = ran && seconds <= targetSeconds;
    const bool inRatio = ran && ratio <= kTargetRatio;
    std::printf("verdict %-22s %6.3f s, %.3f us a frame (target %.0f s: %s), library path %.3f s, "
                "%.2f times it (target %.1f: %s)\n",
                what, seconds, seconds * 1e6 / g_frames, targetSeconds, inTime ? "ok" : "MISSED",
                base, ratio, kTargetRatio, inRatio ? "ok" : "MISSED");
    return inTime && inRatio;
}

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("logfile_bench_program"))
        return 0;
    // Home and data folders of its own: nothing is read from or written to the user's.
    const std::string base = benchsupport::MakeBenchHome("logcommandsbench");
    if (base.empty())
        return 1;
    if (argc > 1 && std::atoi(argv[1]) > 0)
        g_frames = static_cast<uint32_t>(std::atoi(argv[1]));
    if (!StartBenchApplication(argv[0]))
        return 1;
    GetApp()->GetSettings().Load(kGlobalSettingsRootName);
    auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                   wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
    frame->Show();
    VehicleManager &manager = frame->GetVehicleManager();
    manager.OpenDatabase(PString(wxString::FromUTF8(base + "/fleet.vdb")));
    LogFileController &controller = frame->GetLogFileController();

    auto start = std::chrono::steady_clock::now();
    BuildLog();
    std::printf("log of %u frames x %d parameters built in %.3f s\n", g_frames, kValuesPerFrame,
                Seconds(start));

    const std::string libraryPath = base + "/library.lgf";
    const std::string commandPath = base + "/command.lgf";
    const PString libraryWide(wxString::FromUTF8(libraryPath));
    const PString commandWide(wxString::FromUTF8(commandPath));
    // The open's file dialog is answered with the file the save made.
    SetFileDialogRunner([&commandPath](wxFileDialog &, wxString &path) {
        path = wxString::FromUTF8(commandPath);
        return static_cast<int>(wxID_OK);
    });
    Best librarySave, commandSave, libraryDatabase, commandDatabase, libraryOpen, commandOpen;
    for (int round = 0; round < kRounds; ++round) {
        start = std::chrono::steady_clock::now();
        bool ok = LogFileSaveToFile(libraryWide.GetData(), nullptr, nullptr, nullptr) == kLogFileOk;
        librarySave.Take(Seconds(start), ok);

        start = std::chrono::steady_clock::now();
        ok = controller.SaveLogFile(commandWide);
        commandSave.Take(Seconds(start), ok);

        {
            // The database's library path: the write into memory and the row's insert.
            PFileMemoryBuffer buffer;
            buffer.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW);
            start = std::chrono::steady_clock::now();
            ok = LogFileWriteToFile(&buffer, nullptr, nullptr, nullptr) == kLogFileOk;
            int64_t size = 0;
            buffer.GetDataSize(size);
            uint32_t key = 0;
            ok = ok && manager.GetFleetDatabase().AddLogFile(key, kNoVehicleKey, u"bench row", 0, PString(),
                                                             static_cast<uint64_t>(size),
                                                             buffer.GetData()) == kFleetDbSuccess;
            libraryDatabase.Take(Seconds(start), ok);
            manager.GetFleetDatabase().DeleteLogFile(key);
        }
        CurrentLogFile::SetModified(true);
        start = std::chrono::steady_clock::now();
        ok = controller.SaveLogFileToDatabase(-1, u"bench", -1);
        commandDatabase.Take(Seconds(start), ok);

        start = std::chrono::steady_clock::now();
        ok = LogFileLoadFromFile(libraryWide.GetData(), nullptr, nullptr, nullptr) == kLogFileOk;
        libraryOpen.Take(Seconds(start), ok && CurrentLogFile::GetFrameCount() == g_frames);

        CurrentLogFile::SetModified(false);
        start = std::chrono::steady_clock::now();
        ok = frame->OpenLogFileFromFile(frame);
        commandOpen.Take(Seconds(start), ok && CurrentLogFile::GetFrameCount() == g_frames);
        std::printf("round %d: save %.3f / %.3f s, database %.3f / %.3f s, open %.3f / %.3f s "
                    "(command / library)\n", round + 1, commandSave.Seconds(), librarySave.Seconds(),
                    commandDatabase.Seconds(), libraryDatabase.Seconds(), commandOpen.Seconds(),
                    libraryOpen.Seconds());
    }
    SetFileDialogRunner(nullptr);

    // The export dialog over the opened log, as Export opens it.
    Best libraryExport, commandExport;
    {
        start = std::chrono::steady_clock::now();
        auto *dialog = new LogFileExportDialog(frame, wxID_ANY, wxS("Export"));
        std::printf("export dialog opened in %.3f s, %d rows x %d columns\n", Seconds(start),
                    dialog->GetPreviewGrid()->GetNumberRows(), dialog->GetPreviewGrid()->GetNumberCols());
        LogFileExportGridTable *table = dialog->GetPreviewTable();
        const std::string exportPath = base + "/export.csv";
        for (int round = 0; round < kRounds; ++round) {
            start = std::chrono::steady_clock::now();
            bool ok = WriteCsvExportRows(PString(wxString::FromUTF8(exportPath)), table->GetNumberRows(),
                                         [table](int row, std::string &out) { table->AppendCsvRow(row, out); },
                                         nullptr) == CsvExportResult::kOk;
            libraryExport.Take(Seconds(start), ok);
            start = std::chrono::steady_clock::now();
            ok = dialog->ExportToPath(wxString::FromUTF8(exportPath)) == CsvExportResult::kOk;
            commandExport.Take(Seconds(start), ok);
            std::printf("round %d: export %.3f / %.3f s (command / library), %.1f MB\n", round + 1,
                        commandExport.Seconds(), libraryExport.Seconds(),
                        std::filesystem::file_size(exportPath) / 1e6);
        }
        dialog->Destroy();
    }

    std::printf("best of %d rounds, %u frames:\n", kRounds, g_frames);
    bool met = PrintVerdict("save to a file", commandSave, librarySave);
    met = PrintVerdict("save into the database", commandDatabase, libraryDatabase) && met;
    met = PrintVerdict("open from a file", commandOpen, libraryOpen) && met;
    met = PrintVerdict("export", commandExport, libraryExport, kTargetExportSeconds) && met;

    manager.GetFleetDatabase().Close();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    std::filesystem::remove_all(base);
    return met ? 0 : 1;
}
