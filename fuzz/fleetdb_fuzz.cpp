// Opens mutated fleet databases and reads everything in them through FleetDatabase: the input
// is the plain image of a fleet file, enciphered page by page with the default pass phrase as the
// program would store it (so SQLite reads the fuzzer's pages through the codec), then opened
// read-only and with the upgrade, which rewrites older revisions. The input stored as it is (so it
// deciphers to garbage) is opened too.
#include "base/files/pfilememorybuffer.h"
#include "base/sql/psqlcodec.h"
#include "base/sql/psqldatabase.h"
#include "base/text/pstringconv.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/database/obdiirefdbsettings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A plain array, so that it outlives every exit handler.
char g_path[64];

void RemoveFiles()
{
    unlink(g_path);
    unlink((std::string(g_path) + "-journal").c_str());
}

// Memory-backed when there is such a folder: every commit of the upgrade syncs.
const char *DatabasePath()
{
    static const bool made = [] {
        std::strcpy(g_path, "/dev/shm/fleetdb_fuzz_XXXXXX");
        int fd = mkstemp(g_path);
        if (fd < 0) {
            std::strcpy(g_path, "/tmp/fleetdb_fuzz_XXXXXX");
            fd = mkstemp(g_path);
        }
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit(RemoveFiles);
        return true;
    }();
    (void)made;
    return g_path;
}

void WriteFile(const std::string &bytes)
{
    unlink((std::string(DatabasePath()) + "-journal").c_str());
    FILE *file = std::fopen(DatabasePath(), "wb");
    if (!file)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void ReadVehicle(FleetDatabase &db, uint32_t key)
{
    PString text;
    uint32_t number = 0;
    uint64_t time = 0;
    bool flag = false;
    db.GetYear(key, text);
    db.GetMake(key, text);
    db.GetVin(key, text);
    db.GetOwnerName(key, text);
    db.GetOwnerNotes(key, text);
    db.GetPidInfo(key, text);
    db.GetPidStateData(key, text);
    db.GetWeightPounds(key, number);
    db.GetMinimumBusIdleTime(key, number);
    db.GetDisableMode09Support(key, flag);
    db.GetLastDiagnosticTime(key, time);
    PArrayString names;
    db.GetVehicleSettingNames(key, names);
    for (uint32_t n = 0; n < names.GetCount() && n < 16; ++n) {
        PArrayString units;
        db.GetVehicleSettingUnits(key, *names.GetAt(n), units);
        PString value;
        db.GetVehicleSettingByName(key, *names.GetAt(n), value);
    }
}

void ReadEverything(uint32_t flags)
{
    FleetDatabase db;
    db.SetBusyTimeout(0);
    if (db.Open(Utf8ToWideString(DatabasePath()), flags) != kFleetDbSuccess)
        return;
    db.HasUnsupportedFeatures();
    PArrayUint32 keys;
    db.GetVehicleKeys(keys);
    for (uint32_t k = 0; k < keys.GetCount() && k < 32; ++k)
        ReadVehicle(db, *keys.ElementAt(k));
    db.GetLogFileKeys(keys);
    for (uint32_t k = 0; k < keys.GetCount() && k < 32; ++k) {
        uint32_t vehicle = 0;
        PString name, comment;
        uint64_t time = 0, size = 0;
        db.GetLogFileInfo(*keys.ElementAt(k), vehicle, name, time, comment, size);
        std::unique_ptr<PFileMemoryBuffer> file;
        db.GetLogFileData(*keys.ElementAt(k), file);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    WriteFile(input);
    ReadEverything(kFleetDbOpenReadOnly);

    if (size < 100)
        return 0;
    int pageSize = (data[16] << 8) | data[17];
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return 0;
    const PStringA key = PSqlDatabase::MakeKey(PSQL_ENCRYPTION_AES128, ObdiiGetDefaultFleetDatabasePassPhrase());
    PSqlCodec *codec = PSqlCodecCreate(key.c_str(), key.GetLength());
    if (!codec || !PSqlCodecSetPageLayout(codec, pageSize, data[20])) {
        PSqlCodecFree(codec);
        return 0;
    }
    std::string stored;
    for (size_t offset = 0; offset + pageSize <= size; offset += pageSize) {
        const void *page = PSqlCodecEncodePage(codec, data + offset, static_cast<uint32_t>(offset / pageSize) + 1,
                                               PSQL_CODEC_OP_WRITE_DATABASE);
        stored.append(static_cast<const char *>(page), pageSize);
    }
    PSqlCodecFree(codec);
    WriteFile(stored);
    ReadEverything(kFleetDbOpenReadOnly);
    ReadEverything(kFleetDbOpenUpgrade);
    return 0;
}
