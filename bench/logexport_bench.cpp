// The log windows' heavy work: the CSV export of a 1,000,000-frame log of 20 parameters (five
// special rows, every column: 4 frame columns and per parameter its time stamp, English and
// metric values) through the export's own table and writer, beside a plain buffered write of
// the same bytes, with the ratio; and the log-file manager listing 1,000 stored logs (the
// dialog's creation and a refresh), against 100 ms, beside the dialog created without stored
// logs (which also pays the toolkit's first-use costs). Verdict: the export of every frame
// within 5 s. Needs a display for the manager. The frame count may be given as the argument.
// Run by hand: xvfb-run -a build/bench/logexport_bench [frames]
#include <wx/app.h>
#include <wx/init.h>
#include <wx/listctrl.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "brevik/app/globalsettings.h"
#include "brevik/logs/csvexportfile.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/logfileexportgridtable.h"
#include "brevik/logs/logfilemanagerdialog.h"
#include "brevik/logs/logpidinfo.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidvalue.h"
#include "benchwindow.h"
#include "support/programbench.h"

namespace {

uint32_t g_frames = 1000000;
constexpr double kTargetExportSeconds = 5.0;
constexpr uint64_t kFrameSpacingMs = 50;
constexpr int kValuesPerFrame = 20;
constexpr uint32_t kStoredLogs = 1000;

PString PidId(int pid)
{
    return PString(wxString::Format(wxS("BENCH.P%d"), pid));
}

void BuildLog()
{
    CurrentLogFile::Clear();
    CurrentLogFile::SetStartTime(1700000000000ull);
    for (int pid = 0; pid < kValuesPerFrame; ++pid) {
        PidInfoRecord info;
        info.m_uniqueId = PidId(pid);
        info.m_name = PString(wxString::Format(wxS("Parameter %d"), pid));
        info.m_englishUnits = u"mph";
        info.m_metricUnits = u"km/h";
        info.m_englishPrecision = 2;
        info.m_metricPrecision = 1;
        CurrentLogFile::SetPidInfo(info.m_uniqueId, info);
    }
    for (uint32_t index = 0; index < g_frames; ++index) {
        CurrentLogFile::BeginFrame(1700000000000ull + index * kFrameSpacingMs);
        for (int pid = 0; pid < kValuesPerFrame; ++pid) {
            ObdiiPidValue value;
            value.m_uniqueId = PidId(pid);
            value.m_type = kObdiiPidValueNumber;
            value.m_englishValue = index * 0.5 + pid;
            value.m_metricValue = index * 0.8 + pid;
            value.m_timestamp = static_cast<uint32_t>(index * kFrameSpacingMs);
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
}

// The columns the export dialog offers for the log, all checked, with all five special rows.
void ShapeTable(LogFileExportGridTable &table)
{
    LogFileExportColumnArray columns;
    for (int32_t kind = 0; kind < kExportFrameColumnKindCount; ++kind) {
        LogFileExportColumn column;
        column.m_frameColumn = true;
        column.m_frameColumnKind = kind;
        column.m_key = GetExportFrameColumnName(kind);
        columns.push_back(column);
    }
    for (int pid = 0; pid < kValuesPerFrame; ++pid) {
        LogFileExportColumn column;
        FindLogPidInfo(PidId(pid), column.m_pidInfo);
        for (int kind = 0; kind < 3; ++kind) {
            column.m_timestamp = kind == 0;
            column.m_english = kind == 1;
            columns.push_back(column);
        }
    }
    table.SetColumns(columns);
    table.AppendRows(kExportRowKindCount);
    PArrayUint32 kinds;
    for (uint32_t kind = 0; kind < kExportRowKindCount; ++kind)
        kinds.Add(kind);
    table.SetSpecialRowKinds(kinds);
    table.AppendCols(columns.size());
    PArrayUint32 selected;
    for (uint32_t column = 0; column < columns.size(); ++column)
        selected.Add(column);
    table.SetSelectedColumns(selected);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Print(const char *what, uint64_t bytes, double seconds, bool ok)
{
    const double rate = seconds > 0 ? bytes / 1e6 / seconds : 0.0;
    std::printf("%-40s %s %8.2f MB in %6.3f s: %8.2f MB/s\n", what, ok ? "ok    " : "FAILED",
                bytes / 1e6, seconds, rate);
    return rate;
}

// The same bytes through the C library's buffered stream, closed and forced to the disk as
// the export's file is.
bool PlainWrite(const std::string &path, const std::string &bytes)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = true;
    for (size_t at = 0; at < bytes.size() && ok; at += 65536) {
        const size_t chunk = std::min<size_t>(65536, bytes.size() - at);
        ok = std::fwrite(bytes.data() + at, 1, chunk, file) == chunk;
    }
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

std::string ReadAll(const std::string &path)
{
    std::string bytes(std::filesystem::file_size(path), '\0');
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file) {
        bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("logexport_bench"))
        return 0;
    // Home and data folders of its own: nothing is read from or written to the user's.
    const std::string base = benchsupport::MakeBenchHome("logexportbench");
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

    auto start = std::chrono::steady_clock::now();
    BuildLog();
    std::printf("log of %u frames x %d parameters built in %.3f s\n", g_frames, kValuesPerFrame,
                Seconds(start));
    {
        auto *table = new LogFileExportGridTable();
        ShapeTable(*table);
        const std::string path = base + "/export.csv";
        start = std::chrono::steady_clock::now();
        // The dialog's own path: whole rows from the table.
        const bool ok = WriteCsvExportRows(
                            PString(wxString::FromUTF8(path)), table->GetNumberRows(),
                            [table](int row, std::string &out) { table->AppendCsvRow(row, out); },
                            nullptr) == CsvExportResult::kOk;
        const double exportSeconds = Seconds(start);
        const double exportRate = Print("CSV export (table cells, safe save)",
                                        std::filesystem::file_size(path), exportSeconds, ok);
        std::printf("verdict CSV export of %u frames: %.3f s (target %.0f s: %s)\n", g_frames,
                    exportSeconds, kTargetExportSeconds,
                    ok && exportSeconds <= kTargetExportSeconds ? "ok" : "MISSED");
        const std::string bytes = ReadAll(path);
        start = std::chrono::steady_clock::now();
        const bool plainOk = PlainWrite(base + "/plain.csv", bytes);
        const double plainRate = Print("plain buffered write, same bytes", bytes.size(),
                                       Seconds(start), plainOk);
        std::printf("export / plain write: %.3f (%d rows x %d columns)\n",
                    plainRate > 0 ? exportRate / plainRate : 0.0, table->GetNumberRows(),
                    table->GetNumberCols());
        delete table;
    }
    CurrentLogFile::Clear();

    VehicleManager &manager = frame->GetVehicleManager();
    manager.OpenDatabase(PString(wxString::FromUTF8(base + "/fleet.vdb")));
    FleetDatabase &fleet = manager.GetFleetDatabase();
    uint32_t vehicle = 0;
    fleet.AddVehicle(vehicle, u"NO_OBDII_KEY", 1, u"2004", u"Make", u"Model", u"Type");
    manager.SelectVehicle(vehicle);
    // The window alone, before any log is stored: what creating the dialog costs without rows.
    start = std::chrono::steady_clock::now();
    {
        LogFileManagerDialog empty(frame, 10345, wxS("Log File Manager"));
        std::printf("manager without stored logs: created in %.1f ms\n", Seconds(start) * 1000.0);
    }
    const std::string data(4096, 'x');
    for (uint32_t i = 0; i < kStoredLogs; ++i) {
        uint32_t key = 0;
        fleet.AddLogFile(key, vehicle, PString(wxString::Format(wxS("Log %u"), i)),
                         1700000000000ull + i * 60000ull, u"notes", data.size(), data.data());
    }
    start = std::chrono::steady_clock::now();
    {
        LogFileManagerDialog dialog(frame, 10345, wxS("Log File Manager"));
        const double created = Seconds(start) * 1000.0;
        start = std::chrono::steady_clock::now();
        dialog.RefreshList();
        const double refreshed = Seconds(start) * 1000.0;
        std::printf("manager of %u stored logs: created and listed in %.1f ms, refreshed in %.1f "
                    "ms (against 100 ms), %d rows\n",
                    kStoredLogs, created, refreshed, dialog.GetList()->GetItemCount());
    }
    fleet.Close();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    std::filesystem::remove_all(base);
    return 0;
}
