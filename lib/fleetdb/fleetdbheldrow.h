#pragma once
// One vehicle's row of the fleet file kept in memory as the file holds it: the selected vehicle's
// fields, which the window thread reads while a vehicle connects and a capture runs, are answered
// from here instead of the file, which the database's writer thread may be holding for its
// commit. It follows every write of the row that the file has taken (the owning database's own
// and its writer's); a write whose value is not known here drops the field, which is then read
// from the file again. The vehicle's named settings are held beside the row, in the order the
// file's index of (name, unit) lists them; a settings write whose outcome is not known here drops
// them all. Its own lock is held only to copy values in or out.
#include "base/text/pstring.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class FleetDbHeldRow
{
public:
    // A field as the file gave it: SQLite's text and its integer reading.
    struct Value
    {
        bool hasText = false;
        PString text;
        bool hasNumber = false;
        uint64_t number = 0;
    };

    // One named setting as the file holds it.
    struct Setting
    {
        PString name;
        PString unit;
        PString value;
        uint32_t type = 0;
    };

    // Holds the vehicle's fields (by column number), replacing any row held before; its
    // settings are not held until HoldSettings.
    void Hold(uint32_t vehicleKey, std::map<int, Value> fields);
    void HoldSettings(uint32_t vehicleKey, std::vector<Setting> settings);
    void Release();
    bool IsHeld(uint32_t vehicleKey) const;
    // False, leaving the value alone, when the field is not held in that form.
    bool Text(uint32_t vehicleKey, int column, PString &value) const;
    bool Number(uint32_t vehicleKey, int column, uint64_t &value) const;
    // A value the file has taken; other vehicles' writes are ignored.
    void StoreText(uint32_t vehicleKey, int column, const PString &value);
    void StoreNumber(uint32_t vehicleKey, int column, uint64_t value);
    void Forget(uint32_t vehicleKey, int column);

    // False while the vehicle's settings are not held. Otherwise the held settings of the name
    // (null: every name), unit and type, compared as the file compares them.
    bool Settings(uint32_t vehicleKey, const PString *name, const PString *unit, const uint32_t *type,
                  std::vector<Setting> &found) const;
    // The file has taken an added setting (replacing the rows of its name, or of its name and unit)
    // or deleted the rows of a name and unit (null: every name or unit).
    void StoreSetting(uint32_t vehicleKey, const Setting &setting, bool replaceAllUnits);
    void DeleteSettings(uint32_t vehicleKey, const PString *name, const PString *unit);
    void ForgetSettings(uint32_t vehicleKey);

private:
    // The held field of the vehicle, copied out under the lock.
    bool Copy(uint32_t vehicleKey, int column, Value &field) const;
    void Store(uint32_t vehicleKey, int column, const Value &field);
    // Under the lock: whether the vehicle's settings are held.
    bool HoldsSettings(uint32_t vehicleKey) const;
    void EraseSettings(const PString *name, const PString *unit);

    mutable std::mutex m_mutex;
    bool m_held = false;
    uint32_t m_vehicleKey = 0;
    std::map<int, Value> m_fields;
    bool m_settingsHeld = false;
    std::vector<Setting> m_settings;
};
