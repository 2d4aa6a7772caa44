#pragma once
// The open configuration's per-vehicle parameter store: the information records of the
// vehicle's parameters and the unique ids selected for logging. Any thread may use it; its own
// lock guards every call. The configuration that owns the store installs it as the current one.
#include <cstdint>
#include <vector>

#include "base/core/parraystring.h"
#include "base/core/plock.h"
#include "obdii/pids/obdiipidinforecord.h"

class VehiclePidSelection
{
public:
    VehiclePidSelection() = default;
    virtual ~VehiclePidSelection() = default;
    VehiclePidSelection(const VehiclePidSelection &) = delete;
    VehiclePidSelection &operator=(const VehiclePidSelection &) = delete;

    // Replaces the records by a copy of the count records at records (null: none).
    virtual void SetPidInfoArray(uint32_t count, const ObdiiPidInfoRecord *records);
    virtual uint32_t GetPidInfoCount();
    // A copy of the record at the index; false when out of range.
    virtual bool GetPidInfoByIndex(uint32_t index, ObdiiPidInfoRecord &out);
    // The record of a unique id, else the current log file's description of it; false when
    // neither has it.
    virtual bool GetPidInfoByUniqueId(const PString &uniqueId, ObdiiPidInfoRecord &out);

    virtual PArrayString GetSelectedPids();
    // Add or remove a unique id (an id is kept once, compared ignoring case); both mark the store
    // modified.
    virtual void SelectPid(const PString &uniqueId);
    virtual void DeselectPid(const PString &uniqueId);
    bool IsModified();
    void SetModified(bool modified);

private:
    PLock m_lock;
    std::vector<ObdiiPidInfoRecord> m_records;
    PArrayString m_selected;
    bool m_modified = false;
};

// The store of the open configuration (not owned), or null while none is open.
VehiclePidSelection *GetCurrentVehiclePidSelection();
void SetCurrentVehiclePidSelection(VehiclePidSelection *selection);
