#pragma once
// PID script files and script packages on disk: a single ".psf" and a zip of them, one
// "<id>.psf" entry per script in list order. Both are written into a temporary file beside the
// target and renamed over it, so a failed export leaves the old file as it was. Entry names pass
// MakeSafeFileName, so no id makes a nested entry path.
#include <functional>
#include <vector>

#include "base/text/pstring.h"
#include "brevik/app/pidscriptlistitem.h"
#include "obdii/pids/pidscriptfile.h"

class PFile;

PidScriptDefinition ToPidScriptDefinition(const PidScriptListItem &item);
PidScriptListItem ToPidScriptListItem(const PidScriptDefinition &definition);

// Entries past this size are damaged or built to exhaust memory, and are skipped.
constexpr uint64_t kPidScriptEntryLimit = 4u << 20;

enum class PidScriptExportStatus
{
    Written = 0,
    OpenFailed, // the file, the archive or one of its entries could not be created
    SaveFailed, // a script could not be written into its file or entry
};

// The records as one file or entry each; plain writes the XML without the enciphered container.
PidScriptExportStatus WritePidScriptFileAt(const PString &path, const PidScriptListItem &item,
                                           bool plain);
PidScriptExportStatus WritePidScriptPackage(const PString &path,
                                            const std::vector<PidScriptListItem> &items,
                                            bool plain);

// Reads one record from an open file; on failure item is left as it was.
PidScriptFileStatus ReadPidScriptItem(PFile *file, PidScriptListItem &item);

// Every entry matching "*.psf" (the whole stored path), in archive order: a record read goes to
// onRecord, an entry that is no PID script file to onBadEntry with its stored name; entries that
// do not open are skipped. False when the archive cannot be opened.
bool ReadPidScriptPackage(
    const PString &path, const std::function<void(const PidScriptListItem &)> &onRecord,
    const std::function<void(PidScriptFileStatus, const PString &entryName)> &onBadEntry);
