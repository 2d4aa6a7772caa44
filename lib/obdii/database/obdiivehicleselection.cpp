/*
 * Keeps the chosen vehicle together with what is loaded for it, and owns the diagnostic systems it
 * is given. SetVehicle wipes everything before storing its texts, so systems, variables and
 * variants must be added after it. Variables sit in two parallel arrays that share an index, and
 * the numeric getters go through the string getter before parsing.
 */
#include "obdii/database/obdiivehicleselection.h"

#include "obdii/database/obdiireftext.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"

#include <algorithm>
#include <vector>

ObdiiVehicleSelection::ObdiiVehicleSelection()
{
    Clear();
}

ObdiiVehicleSelection::~ObdiiVehicleSelection()
{
    Clear();
}

uint32_t ObdiiVehicleSelection::SetVehicle(const PString &year, const PString &make,
                                           const PString &model, const PString &type,
                                           const PString &obdiiKey, uint32_t flags)
{
    Clear();
    m_selected = true;
    m_year = year;
    m_make = make;
    m_model = model;
    m_type = type;
    m_obdiiKey = obdiiKey;
    m_flags = flags;
    return 0;
}

void ObdiiVehicleSelection::Clear()
{
    m_selected = false;
    m_year.Empty();
    m_make.Empty();
    m_model.Empty();
    m_type.Empty();
    m_obdiiKey.Empty();
    m_flags = 0;
    DeleteSystems();
    m_variableNames.RemoveAll();
    m_variableValues.RemoveAll();
    m_ecuVariants.RemoveAll();
}

void ObdiiVehicleSelection::DeleteSystems()
{
    for (uint32_t i = 0; i < m_systems.GetCount(); ++i)
        delete m_systems[i];
    m_systems.RemoveAll();
}

void ObdiiVehicleSelection::AddDiagnosticSystem(ObdiiDiagnosticSystem *system)
{
    if (!system)
        return;
    m_systems.Add(system);
    // The pointers are sorted in a copy and written back over the same slots, so the count stays
    // unchanged. The priority must be set before the system is added, since a later change does
    // not reorder the list. Adding priority 3 to a list of 1 and 5 gives 1, 3, 5.
    std::vector<ObdiiDiagnosticSystem *> sorted(m_systems.GetData(),
                                                m_systems.GetData() + m_systems.GetCount());
    std::sort(sorted.begin(), sorted.end(),
              [](const ObdiiDiagnosticSystem *a, const ObdiiDiagnosticSystem *b) {
                  return a->GetSystemPriority() < b->GetSystemPriority();
              });
    std::copy(sorted.begin(), sorted.end(), m_systems.GetData());
}

ObdiiDiagnosticSystem *ObdiiVehicleSelection::FindDiagnosticSystem(const PString &systemId) const
{
    for (uint32_t i = 0; i < m_systems.GetCount(); ++i) {
        if (m_systems[i]->GetSystemId() == systemId)
            return m_systems[i];
    }
    return nullptr;
}

void ObdiiVehicleSelection::AddVehicleVariable(const PString &name, const PString &value)
{
    // Both arrays must grow together, because a name's index is used to fetch its value.
    m_variableNames.Add(name);
    m_variableValues.Add(value);
}

bool ObdiiVehicleSelection::FindVariable(const PString &name, uint32_t &index) const
{
    // The false asks for a comparison that ignores case.
    return m_variableNames.Find(name, &index, false);
}

bool ObdiiVehicleSelection::GetVehicleVariableString(const PString &name, PString &out) const
{
    out.Empty();
    uint32_t index = 0;
    if (!FindVariable(name, index))
        return false;
    out = *m_variableValues.GetAt(index);
    return true;
}

bool ObdiiVehicleSelection::GetVehicleVariableUint32(const PString &name, uint32_t &out) const
{
    out = 0;
    PString text;
    if (!GetVehicleVariableString(name, text))
        return false;
    // True means the variable exists, not that it holds a number: "$1F" gives 31, while "abc"
    // gives 0 and still true.
    out = ObdiiParseRefNumber(text);
    return true;
}

bool ObdiiVehicleSelection::GetVehicleVariableFloat64(const PString &name, double &out) const
{
    out = 0.0;
    PString text;
    if (!GetVehicleVariableString(name, text))
        return false;
    out = ObdiiParseRefDouble(text);
    return true;
}

bool ObdiiVehicleSelection::HasVehicleVariable(const PString &name) const
{
    uint32_t index = 0;
    return FindVariable(name, index);
}
