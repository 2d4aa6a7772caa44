/*
 * Turns short literal rows into the records a selection takes: SetPidRows builds one record per
 * row through MakePidRecord and hands them over as one array. InstalledPidSelection makes its own
 * selection the current one until it is destroyed. Nested instances must end in reverse order,
 * since each puts back the pointer it found.
 */
#pragma once
// Hand-made parameter information records for the parameter pages' and dialogs' tests, and the
// parameter selection they are read from while a test runs.
#include <cstring>
#include <string>
#include <vector>

#include "brevik/documents/vehiclepidselection.h"
#include "obdii/pids/obdiipidinforecord.h"

// A row must give id and name: left out they are null, and CopyField reads through them.
struct PidRow {
    const char16_t *id;
    const char16_t *name;
    const char16_t *category = u"";
    const char16_t *manufacturer = u"";
    uint32_t type = 100;
    uint32_t supported = 1;
    const char16_t *englishUnits = u"";
    const char16_t *metricUnits = u"";
    int32_t unitSystem = 0;
    int32_t priority = 1;
};

template <size_t Width> void CopyField(char16_t (&field)[Width], const char16_t *text)
{
    size_t length = 0;
    // Keeps one element for the terminator: with Width 4, "ABCDE" is stored as "ABC".
    while (text[length] != 0 && length + 1 < Width) {
        field[length] = text[length];
        ++length;
    }
    field[length] = 0;
}

inline ObdiiPidInfoRecord MakePidRecord(const PidRow &row)
{
    ObdiiPidInfoRecord record;
    // Members that no row sets would otherwise hold indeterminate values.
    std::memset(&record, 0, sizeof(record));
    record.Supported = row.supported;
    record.UnitSystem = row.unitSystem;
    record.Type = row.type;
    record.Priority = row.priority;
    CopyField(record.UniqueId, row.id);
    // The one id fills both fields, so a row cannot make them differ.
    CopyField(record.DataId, row.id);
    CopyField(record.Name, row.name);
    CopyField(record.Category, row.category);
    CopyField(record.Manufacturer, row.manufacturer);
    CopyField(record.EnglishUnits, row.englishUnits);
    CopyField(record.MetricUnits, row.metricUnits);
    return record;
}

inline void SetPidRows(VehiclePidSelection &selection, const std::vector<PidRow> &rows)
{
    std::vector<ObdiiPidInfoRecord> records;
    for (const PidRow &row : rows)
        records.push_back(MakePidRecord(row));
    // No rows give a count of 0 with a null pointer.
    selection.SetPidInfoArray(static_cast<uint32_t>(records.size()),
                              records.empty() ? nullptr : records.data());
}

// A selection of its own as the open configuration's while it lives.
class InstalledPidSelection
{
public:
    InstalledPidSelection() : m_previous(GetCurrentVehiclePidSelection())
    {
        SetCurrentVehiclePidSelection(&selection);
    }
    // Runs before the member selection is destroyed, so the current pointer never refers to a dead
    // object.
    ~InstalledPidSelection() { SetCurrentVehiclePidSelection(m_previous); }
    InstalledPidSelection(const InstalledPidSelection &) = delete;
    InstalledPidSelection &operator=(const InstalledPidSelection &) = delete;

    VehiclePidSelection selection;

private:
    VehiclePidSelection *m_previous;
};
