#include "brevik/tools/pidscriptpackage.h"

#include <memory>

#include "base/archive/parchivezip.h"
#include "base/files/pfilestdio.h"
#include "base/files/ppath.h"
#include "base/files/safesave.h"

PidScriptDefinition ToPidScriptDefinition(const PidScriptListItem &item)
{
    PidScriptDefinition d;
    d.UniqueId = item.UniqueId;
    d.Name = item.Name;
    d.Category = item.Category;
    d.Manufacturer = item.Manufacturer;
    d.EnglishUnits = item.EnglishUnits;
    d.MetricUnits = item.MetricUnits;
    d.Priority = item.Priority;
    d.EnglishPrecision = item.EnglishPrecision;
    d.MetricPrecision = item.MetricPrecision;
    d.ExecutionOrder = item.ExecutionOrder;
    d.Script = item.PidScript;
    return d;
}

PidScriptListItem ToPidScriptListItem(const PidScriptDefinition &d)
{
    PidScriptListItem item;
    item.UniqueId = d.UniqueId;
    item.Name = d.Name;
    item.Category = d.Category;
    item.Manufacturer = d.Manufacturer;
    item.EnglishUnits = d.EnglishUnits;
    item.MetricUnits = d.MetricUnits;
    item.Priority = d.Priority;
    item.EnglishPrecision = d.EnglishPrecision;
    item.MetricPrecision = d.MetricPrecision;
    item.ExecutionOrder = d.ExecutionOrder;
    item.PidScript = d.Script;
    return item;
}

namespace {

// The temporary file beside the target as an open file object; null when it cannot be made.
std::unique_ptr<PFile> BeginSave(PSafeSave &save, const PString &path)
{
    FILE *stream = nullptr;
    if (save.Begin(path, PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS || !stream)
        return nullptr;
    auto file = std::make_unique<PFileStdio>();
    if (file->Attach(stream) != PFILE_SUCCESS) {
        fclose(stream);
        save.Abandon();
        return nullptr;
    }
    return file;
}

} // namespace

PidScriptExportStatus WritePidScriptFileAt(const PString &path, const PidScriptListItem &item,
                                           bool plain)
{
    PSafeSave save;
    std::unique_ptr<PFile> file = BeginSave(save, path);
    if (!file)
        return PidScriptExportStatus::OpenFailed;
    const bool written = WritePidScriptDocument(file.get(), ToPidScriptDefinition(item), plain) &&
                         file->Flush() == PFILE_SUCCESS && save.Sync() == PFILE_SUCCESS;
    const bool closed = file->Close() == PFILE_SUCCESS;
    if (!written || !closed) {
        save.Abandon();
        return PidScriptExportStatus::SaveFailed;
    }
    return save.Commit() == PFILE_SUCCESS ? PidScriptExportStatus::Written
                                          : PidScriptExportStatus::SaveFailed;
}

PidScriptExportStatus WritePidScriptPackage(const PString &path,
                                            const std::vector<PidScriptListItem> &items,
                                            bool plain)
{
    PSafeSave save;
    std::unique_ptr<PFile> file = BeginSave(save, path);
    if (!file)
        return PidScriptExportStatus::OpenFailed;
    PArchiveZip archive;
    if (archive.Open(std::move(file), PARCHIVE_OPEN_WRITE) != PFILE_SUCCESS) {
        save.Abandon();
        return PidScriptExportStatus::OpenFailed;
    }
    PidScriptExportStatus status = PidScriptExportStatus::Written;
    for (const PidScriptListItem &item : items) {
        PString name = MakeSafeFileName(item.UniqueId);
        name += u".psf";
        std::unique_ptr<PFile> entry;
        if (archive.OpenEntry(name, PARCHIVE_OPEN_WRITE, PFILE_MODE_CREATE_NEW, entry) !=
                PFILE_SUCCESS ||
            !entry) {
            status = PidScriptExportStatus::OpenFailed;
            break;
        }
        const bool written = WritePidScriptDocument(entry.get(), ToPidScriptDefinition(item), plain);
        const bool closed = entry->Close() == PFILE_SUCCESS;
        if (!written || !closed) {
            status = PidScriptExportStatus::SaveFailed;
            break;
        }
    }
    const bool archiveWritten = archive.Close() == PFILE_SUCCESS;
    if (status == PidScriptExportStatus::Written && !archiveWritten)
        status = PidScriptExportStatus::SaveFailed;
    if (status != PidScriptExportStatus::Written) {
        save.Abandon();
        return status;
    }
    return save.Commit() == PFILE_SUCCESS ? status : PidScriptExportStatus::SaveFailed;
}

PidScriptFileStatus ReadPidScriptItem(PFile *file, PidScriptListItem &item)
{
    PidScriptDefinition definition;
    const PidScriptFileStatus status = ReadPidScriptDocument(file, definition);
    if (status == PidScriptFileStatus::Read)
        item = ToPidScriptListItem(definition);
    return status;
}

bool ReadPidScriptPackage(
    const PString &path, const std::function<void(const PidScriptListItem &)> &onRecord,
    const std::function<void(PidScriptFileStatus, const PString &entryName)> &onBadEntry)
{
    PArchiveZip archive;
    if (archive.OpenPath(path, PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS)
        return false;
    archive.SetExtractStorage(PARCHIVEZIP_EXTRACT_MEMORY);
    archive.SetExtractLimit(kPidScriptEntryLimit);
    PString name;
    for (bool found = archive.FindFirst(name, u"*.psf"); found; found = archive.FindNext(name)) {
        std::unique_ptr<PFile> entry;
        if (archive.OpenEntry(name, PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, entry) !=
                PFILE_SUCCESS ||
            !entry)
            continue;
        PidScriptListItem item;
        const PidScriptFileStatus status = ReadPidScriptItem(entry.get(), item);
        entry->Close();
        if (status == PidScriptFileStatus::Read)
            onRecord(item);
        else if (onBadEntry)
            onBadEntry(status, name);
    }
    archive.Close();
    return true;
}
