#pragma once
// The selected vehicle: what the application chose (year, make, model, type), its key in the
// reference databases and its flags, the diagnostic systems loaded for it (sorted by priority),
// its vehicle variables and its ECU variants.
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"

class ObdiiDiagnosticSystem;

// Vehicle flag bit 0: the generic rows (key "OBDII_GENERIC") belong to the vehicle too.
constexpr uint32_t kObdiiVehicleFlagIncludeGeneric = 0x1;

class ObdiiVehicleSelection
{
public:
    ObdiiVehicleSelection();
    virtual ~ObdiiVehicleSelection();
    ObdiiVehicleSelection(const ObdiiVehicleSelection &) = delete;
    ObdiiVehicleSelection &operator=(const ObdiiVehicleSelection &) = delete;

    // Clears first, then marks a vehicle selected. Gives 0.
    uint32_t SetVehicle(const PString &year, const PString &make, const PString &model,
                        const PString &type, const PString &obdiiKey, uint32_t flags);
    // Nothing selected, texts empty, flags 0, systems deleted, variables and variants emptied.
    void Clear();

    bool IsVehicleSelected() const { return m_selected; }
    const PString &GetYear() const { return m_year; }
    const PString &GetMake() const { return m_make; }
    const PString &GetModel() const { return m_model; }
    const PString &GetType() const { return m_type; }
    const PString &GetObdiiKey() const { return m_obdiiKey; }
    uint32_t GetVehicleFlags() const { return m_flags; }

    uint32_t GetDiagnosticSystemCount() const { return m_systems.GetCount(); }
    // The index must be below the count.
    ObdiiDiagnosticSystem *GetDiagnosticSystem(uint32_t index) const { return m_systems[index]; }
    // Takes ownership, then sorts the whole list by priority, ascending (equal priorities in no
    // particular order).
    void AddDiagnosticSystem(ObdiiDiagnosticSystem *system);
    // The first system whose id equals the text exactly; none otherwise.
    ObdiiDiagnosticSystem *FindDiagnosticSystem(const PString &systemId) const;

    // Duplicates are kept; lookups (names ignoring case) find the first.
    void AddVehicleVariable(const PString &name, const PString &value);
    uint32_t GetVehicleVariableCount() const { return m_variableNames.GetCount(); }
    bool GetVehicleVariableString(const PString &name, PString &out) const;
    // "$" then hexadecimal, else decimal; 0 (and false when missing) first.
    bool GetVehicleVariableUint32(const PString &name, uint32_t &out) const;
    bool GetVehicleVariableFloat64(const PString &name, double &out) const;
    bool HasVehicleVariable(const PString &name) const;

    void AddEcuVariant(const PString &name) { m_ecuVariants.Add(name); }
    const PArrayString &GetEcuVariants() const { return m_ecuVariants; }

private:
    void DeleteSystems();
    bool FindVariable(const PString &name, uint32_t &index) const;

    bool m_selected = false;
    PString m_year;
    PString m_make;
    PString m_model;
    PString m_type;
    PString m_obdiiKey;
    uint32_t m_flags = 0;
    PArray<ObdiiDiagnosticSystem *> m_systems;
    PArrayString m_variableNames;
    PArrayString m_variableValues;
    PArrayString m_ecuVariants;
};
