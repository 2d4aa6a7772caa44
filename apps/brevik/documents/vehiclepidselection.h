#pragma once
// The open configuration's parameter selection: which parameters (by unique id, such as
// "SAE.RPM") are selected for capture, the user's unit system and priority per parameter, and the
// information records of the parameter list the worker last reported, indexed by unique id.
// The GUI, worker and network server threads call it; every operation holds its own recursive
// lock for its whole run. It is the worker's store of per-parameter settings as well.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/core/parraystring.h"
#include "base/core/plock.h"
#include "brevik/documents/pidconfigstore.h"
#include "obdii/pids/obdiipidinforecord.h"

class TiXmlElement;

class VehiclePidSelection : public PidConfigStore
{
public:
    using PidConfig = PidConfigEntry;

    VehiclePidSelection();
    ~VehiclePidSelection() override;
    VehiclePidSelection(const VehiclePidSelection &) = delete;
    VehiclePidSelection &operator=(const VehiclePidSelection &) = delete;

    // Called, with the lock held, whenever the selection or a setting is changed by a caller:
    // the owning configuration marks itself modified. Any thread.
    void SetModifiedHandler(std::function<void()> handler);

    // Empties information, selection and settings; with the flag, selects the 14 default ids.
    // Does not report a change.
    void ResetSelection(bool selectDefaults);

    // The selected ids in the order they were selected. Ids compare case-sensitively.
    virtual PArrayString GetSelectedPids();
    bool IsPidSelected(const PString &uniqueId);
    // Each reports a change only when it changed the selection.
    virtual void SelectPid(const PString &uniqueId);
    virtual void DeselectPid(const PString &uniqueId);

    // Per-parameter settings; ids compare ignoring case. SetPidConfig replaces the matching
    // entry's values (and id text) or appends a copy, and always reports a change.
    uint32_t GetPidConfigCount() override;
    // An index at or past the count gives an empty entry.
    PidConfig GetPidConfig(uint32_t index) override;
    void SetPidConfig(const PidConfig &entry) override;

    // Replaces the information records by a copy of the count records (null: none) and rebuilds
    // the index; a unique id listed twice is found at its first position.
    virtual void SetPidInfoArray(uint32_t count, const ObdiiPidInfoRecord *records);
    virtual uint32_t GetPidInfoCount();
    // A copy of the record at the index; out of range gives an all-zero record and false.
    virtual bool GetPidInfoByIndex(uint32_t index, ObdiiPidInfoRecord &out);
    // The position of the record with that id (case-sensitive), or -1.
    int32_t FindPidInfoIndex(const PString &uniqueId);
    // The record of the id; else the open log file's description of it (supported flag 0);
    // else an all-zero record and false.
    virtual bool GetPidInfoByUniqueId(const PString &uniqueId, ObdiiPidInfoRecord &out);
    // True when the id's record is in the reported list and flags itself supported.
    bool IsPidSupported(const PString &uniqueId);

    // Replaces selection and settings from a "pid_config_data" element (null: an empty
    // selection without defaults). The information records are not part of the file and are
    // emptied. Each selected id is kept once. Does not report a change.
    void ReadXml(TiXmlElement *element);
    // A new "pid_config_data" element, not yet linked into any document.
    std::unique_ptr<TiXmlElement> WriteXml();

private:
    void MarkModified();
    void AddSelected(const PString &uniqueId);

    PLock m_lock;
    std::vector<PString> m_selectedOrder;
    std::unordered_set<std::u16string> m_selected;
    std::vector<PidConfig> m_settings;
    std::unique_ptr<ObdiiPidInfoRecord[]> m_records;
    uint32_t m_recordCount = 0;
    // Keys view the unique-id fields of m_records, which the index is rebuilt with.
    std::unordered_map<std::u16string_view, uint32_t> m_index;
    std::function<void()> m_modifiedHandler;
};

// The selection of the open configuration (not owned), or null while none is installed. The
// configuration document installs its own; the network server and the capture read it.
VehiclePidSelection *GetCurrentVehiclePidSelection();
void SetCurrentVehiclePidSelection(VehiclePidSelection *selection);
// The same selection under the name the pages use.
inline VehiclePidSelection *GetPidConfiguration()
{
    return GetCurrentVehiclePidSelection();
}
// The selected ids of the current selection (none without one): the worker's capture source.
PArrayString GetCurrentSelectedPids();
