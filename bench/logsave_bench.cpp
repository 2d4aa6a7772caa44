// Saving the current log as a document in a real main window: a 1,000,000-frame log of 20
// parameters (about 35 minutes at a fast adapter's rate) saved by the log-file controller to a
// file and into the fleet database, beside the plain facade write to a file. Prints MB/s of the
// bytes each produced, and each save's time beside the enciphered writer alone: the same plain
// bytes (read back from the saved file) written through the log's codec, at the log's own
// compression level and in whole-block pieces, into the same kind of target, a file or memory
// (the file opened, emptied of the round before and closed within its time, as the save's own
// file is made, replaces the one before and is closed within the save's). The save's sync, which
// the writer alone does not do, is its own: it forces the file and its folder to the disk.
// For the database the baseline is that write into memory plus the insert of its bytes as the
// same kind of row, since storing the row is part of writing those bytes there. Verdicts: each
// controller save within 3 s and within 1.5 times its baseline, and the longest wait of the
// window's events (a 10 ms timer) during each save under 100 ms. Every figure
// is the best of the rounds; a missed target makes the exit status 1. Needs a display. The frame count may be given as the argument.
// Run by hand: xvfb-run -a build/bench/logsave_bench [frames]
#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfileversion2.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"
#include "support/programbench.h"

namespace {

uint32_t g_frames = 1000000;
constexpr uint64_t kFrameSpacingMs = 50;
constexpr int kValuesPerFrame = 20;
constexpr int kRounds = 3;
constexpr double kTargetSeconds = 3.0;
constexpr double kTargetRatio = 1.5;
constexpr double kTargetGapMs = 100.0;

void BuildLog()
{
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(1700000000000ull);
    for (uint32_t index = 0; index < g_frames; ++index) {
        CurrentLogFile::BeginFrame(1700000000000ull + index * kFrameSpacingMs);
        for (int pid = 0; pid < kValuesPerFrame; ++pid) {
            ObdiiPidValue value;
            value.m_uniqueId = PString(wxString::Format(wxS("BENCH.P%d"), pid));
            value.m_type = kObdiiPidValueNumber;
            value.m_englishValue = index * 0.5 + pid;
            value.m_metricValue = index * 0.25 + pid;
            value.m_timestamp = static_cast<uint32_t>(index * kFrameSpacingMs);
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Print(const char *what, uint64_t bytes, double seconds, bool ok)
{
    std::printf("%-34s %s %8.2f MB in %6.3f s: %8.2f MB/s\n", what, ok ? "ok    " : "FAILED",
                bytes / 1e6, seconds, seconds > 0 ? bytes / 1e6 / seconds : 0.0);
}

// The plain bytes inside an enciphered file.
std::vector<uint8_t> PlainBytes(const std::string &path)
{
    std::vector<uint8_t> bytes;
    std::unique_ptr<PFile> file = OpenFileAutoDetect(PString(wxString::FromUTF8(path)));
    if (!file)
        return bytes;
    std::vector<uint8_t> piece(64u << 10);
    for (;;) {
        uint32_t done = 0;
        if (file->Read(piece.data(), static_cast<uint32_t>(piece.size()), done) != PFILE_SUCCESS ||
            done == 0)
            break;
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + done);
    }
    return bytes;
}

// The enciphered writer alone: the bytes through the log's codec at the log's compression level
// into target, in pieces of 64 whole blocks (the most it codes side by side). Seconds, or a
// negative number on failure.
double WriteEnciphered(PFile &target, const std::vector<uint8_t> &bytes)
{
    const auto start = std::chrono::steady_clock::now();
    PFileCrypto crypto;
    if (crypto.Attach(&target, false, false, LogFileVersion2::kCodecType) != PFILE_SUCCESS)
        return -1;
    crypto.SetFastCompression(true);
    constexpr size_t kPiece = 64u * PFILE_CRYPTO_BLOCK_SIZE;
    for (size_t offset = 0; offset < bytes.size(); offset += kPiece) {
        const uint32_t length = static_cast<uint32_t>(std::min(kPiece, bytes.size() - offset));
        uint32_t done = 0;
        if (crypto.Write(bytes.data() + offset, length, done) != PFILE_SUCCESS || done != length)
            return -1;
    }
    if (crypto.Close() != PFILE_SUCCESS)
        return -1;
    return Seconds(start);
}

// Stores the written bytes as a new log row the way the database save does, then deletes the
// row; the seconds of the insert, or -1.
double InsertRow(FleetDatabase &fleet, PFileMemoryBuffer &written)
{
    int64_t size = 0;
    if (written.GetDataSize(size) != PFILE_SUCCESS || size <= 0)
        return -1;
    uint32_t key = 0;
    const auto start = std::chrono::steady_clock::now();
    const FleetDbResult stored = fleet.AddLogFile(key, kNoVehicleKey, u"bench row", 0, PString(),
                                                  static_cast<uint64_t>(size), written.GetData());
    const double seconds = Seconds(start);
    if (stored != kFleetDbSuccess)
        return -1;
    fleet.DeleteLogFile(key);
    return seconds;
}

// The best time of the runs of one save, with the bytes it produced; a failed run spoils it.
class Best {
public:
    void Take(double seconds, uint64_t bytes, bool ok)
    {
        m_ok = m_ok && ok && seconds > 0;
        if (m_seconds < 0 || seconds < m_seconds) {
            m_seconds = seconds;
            m_bytes = bytes;
        }
    }
    double Seconds() const { return m_ok ? m_seconds : -1; }
    void Print(const char *what) const { ::Print(what, m_bytes, m_seconds, m_ok); }

private:
    double m_seconds = -1;
    uint64_t m_bytes = 0;
    bool m_ok = true;
};

void PrintShare(const char *what, double saveSeconds, double aloneSeconds)
{
    if (saveSeconds <= 0 || aloneSeconds <= 0) {
        std::printf("%-34s n/a\n", what);
        return;
    }
    std::printf("%-34s %5.2f times the enciphered writer alone\n", what, saveSeconds / aloneSeconds);
}

const char *Verdict(bool met) { return met ? "ok" : "MISSED"; }

// Prints the save's verdict line; true when every target of it was met.
bool PrintVerdict(const char *what, double saveSeconds, double aloneSeconds, double gapMs,
                  const char *baseline)
{
    const bool ran = saveSeconds > 0 && aloneSeconds > 0;
    const double ratio = ran ? saveSeconds / aloneSeconds : 0.0;
    const bool inTime = ran && saveSeconds <= kTargetSeconds;
    const bool inRatio = ran && ratio <= kTargetRatio;
    const bool answering = ran && gapMs < kTargetGapMs;
    std::printf("verdict %-26s %6.3f s (target %.0f s: %s), %5.2f times %s "
                "(target %.2f: %s), longest event wait %.1f ms (target %.0f ms: %s)\n",
                what, saveSeconds, kTargetSeconds, Verdict(inTime), ratio, baseline, kTargetRatio,
                Verdict(inRatio), gapMs, kTargetGapMs, Verdict(answering));
    return inTime && inRatio && answering;
}

// The window's answer time during a save: a 10 ms timer whose longest wait between two ticks
// is kept while it runs.
class EventWait : public wxTimer {
public:
    void Begin()
    {
        m_begin = m_last = std::chrono::steady_clock::now();
        m_longestMs = 0;
        Start(10);
    }
    // When the longest wait ended, in ms since Begin.
    double LongestEndMs() const { return m_longestEndMs; }
    // The longest wait, the wait since the last tick included.
    double End()
    {
        Notify();
        Stop();
        return m_longestMs;
    }
    void Notify() override
    {
        const auto now = std::chrono::steady_clock::now();
        const double waited = std::chrono::duration<double, std::milli>(now - m_last).count();
        if (waited > m_longestMs) {
            m_longestMs = waited;
            m_longestEndMs = std::chrono::duration<double, std::milli>(now - m_begin).count();
        }
        m_last = now;
    }

private:
    std::chrono::steady_clock::time_point m_begin;
    std::chrono::steady_clock::time_point m_last;
    double m_longestMs = 0;
    double m_longestEndMs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("logsave_bench"))
        return 0;
    // Home and data folders of its own: nothing is read from or written to the user's.
    const std::string base = benchsupport::MakeBenchHome("logsavebench");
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

    // Each save and each write of the writer alone runs kRounds times, taking turns, and the best
    // time of each counts: on a shared machine the other loads slow single runs by a third.
    const std::string plainPath = base + "/plain.lgf";
    const std::string path = base + "/saved.lgf";
    std::vector<uint8_t> plain;
    Best facadeFile, facadeMemory, controllerFile, controllerDatabase, aloneFile, aloneMemory;
    Best aloneRow, aloneDatabase;
    EventWait wait;
    double fileGapMs = 0;
    double databaseGapMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        start = std::chrono::steady_clock::now();
        bool ok = LogFileSaveToFile(PString(wxString::FromUTF8(plainPath)).GetData(), nullptr,
                                    nullptr, nullptr) == kLogFileOk;
        facadeFile.Take(Seconds(start), std::filesystem::file_size(plainPath), ok);

        {
            // The write into memory that the database save does first.
            PFileMemoryBuffer buffer;
            buffer.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE,
                        PFILE_MODE_CREATE_NEW);
            start = std::chrono::steady_clock::now();
            ok = LogFileWriteToFile(&buffer, nullptr, nullptr, nullptr) == kLogFileOk;
            const double seconds = Seconds(start);
            int64_t written = 0;
            buffer.GetDataSize(written);
            facadeMemory.Take(seconds, static_cast<uint64_t>(written), ok);
        }

        wait.Begin();
        start = std::chrono::steady_clock::now();
        ok = controller.SaveLogFile(PString(wxString::FromUTF8(path)));
        controllerFile.Take(Seconds(start), std::filesystem::file_size(path), ok);
        fileGapMs = std::max(fileGapMs, wait.End());
        std::printf("save to a file: longest event wait ended %.0f ms into the save\n",
                    wait.LongestEndMs());

        CurrentLogFile::SetModified(true);
        wait.Begin();
        start = std::chrono::steady_clock::now();
        ok = controller.SaveLogFileToDatabase(-1, u"bench", -1);
        const double seconds = Seconds(start);
        databaseGapMs = std::max(databaseGapMs, wait.End());
        std::printf("save into the database: longest event wait ended %.0f ms into the save\n",
                    wait.LongestEndMs());
        uint64_t size = 0;
        uint32_t vehicle = 0;
        PString name, notes;
        uint64_t time = 0;
        if (ok)
            manager.GetFleetDatabase().GetLogFileInfo(
                static_cast<uint32_t>(controller.GetLogFileKey()), vehicle, name, time, notes, size);
        controllerDatabase.Take(seconds, size, ok);

        // The enciphered writer alone on the same plain bytes, into a file and into memory.
        if (plain.empty())
            plain = PlainBytes(plainPath);
        {
            // Like the save, which frees the file it replaces and closes its own, the writer
            // alone pays for emptying the file of the round before and for its close.
            PFileStdio target;
            double alone = -1;
            start = std::chrono::steady_clock::now();
            if (target.Open(PString(wxString::FromUTF8(base + "/alone.lgf")),
                            PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS) == PFILE_SUCCESS) {
                const bool written = WriteEnciphered(target, plain) > 0;
                alone = target.Close() == PFILE_SUCCESS && written ? Seconds(start) : -1;
            }
            aloneFile.Take(alone, plain.size(), alone > 0);
        }
        {
            PFileMemoryBuffer target;
            double alone = -1;
            if (target.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE,
                            PFILE_MODE_CREATE_NEW) == PFILE_SUCCESS)
                alone = WriteEnciphered(target, plain);
            aloneMemory.Take(alone, plain.size(), alone > 0);
            // Storing those bytes as the database's row is part of writing them there: the
            // same insert the save makes, of the bytes just written, then the row goes again.
            const double inserted = alone > 0 ? InsertRow(manager.GetFleetDatabase(), target) : -1;
            aloneRow.Take(inserted, plain.size(), inserted > 0);
            aloneDatabase.Take(alone > 0 && inserted > 0 ? alone + inserted : -1, plain.size(),
                               alone > 0 && inserted > 0);
        }
    }
    std::printf("best of %d rounds:\n", kRounds);
    facadeFile.Print("facade LogFileSaveToFile");
    facadeMemory.Print("facade LogFileWriteToFile (memory)");
    controllerFile.Print("controller SaveLogFile");
    controllerDatabase.Print("controller SaveLogFileToDatabase");
    std::printf("enciphered writer alone: %.2f MB plain, %.3f s to a file, %.3f s to memory\n",
                plain.size() / 1e6, aloneFile.Seconds(), aloneMemory.Seconds());
    PrintShare("facade LogFileSaveToFile", facadeFile.Seconds(), aloneFile.Seconds());
    PrintShare("facade LogFileWriteToFile (memory)", facadeMemory.Seconds(), aloneMemory.Seconds());
    PrintShare("controller SaveLogFile", controllerFile.Seconds(), aloneFile.Seconds());
    std::printf("row insert of the writer's bytes alone: %.3f s; the database's bare writer "
                "(writer to memory + row insert, the same round): %.3f s\n",
                aloneRow.Seconds(), aloneDatabase.Seconds());
    PrintShare("controller SaveLogFileToDatabase", controllerDatabase.Seconds(),
               aloneMemory.Seconds());
    if (controllerDatabase.Seconds() > 0 && aloneDatabase.Seconds() > 0)
        std::printf("%-34s %5.2f times the writer alone + row insert\n",
                    "controller SaveLogFileToDatabase", controllerDatabase.Seconds() /
                    aloneDatabase.Seconds());
    std::printf("%u frames: %.1f bytes per frame saved\n", g_frames,
                double(std::filesystem::file_size(path)) / g_frames);
    bool met = PrintVerdict("save to a file", controllerFile.Seconds(), aloneFile.Seconds(),
                            fileGapMs, "the writer alone");
    std::printf("the database save's baseline: the writer alone into memory and the row insert "
                "of the same bytes\n");
    met = PrintVerdict("save into the database", controllerDatabase.Seconds(),
                       aloneDatabase.Seconds(), databaseGapMs, "the writer alone + row insert") &&
          met;

    manager.GetFleetDatabase().Close();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    std::filesystem::remove_all(base);
    // A missed target fails the run, so that scripts and people running it see it.
    return met ? 0 : 1;
}
