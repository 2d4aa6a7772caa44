#pragma once
// Every parameter the core knows for the selected vehicle, owned, in insertion order (the index
// is the parameter's index in every facade operation), with a table by unique id for exact
// lookups. Also reads PID script files and the calculated-parameter archive.
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/phashtable.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"
#include "obdii/script/pidscriptdefinition.h"

class ObdiiInstance;
class ObdiiPid;
class ObdiiPidList;
class PFile;

// Makes the calculated parameter of a definition, its script compiled; null when it cannot be
// made or its script does not compile. The script-parameter kind registers it.
typedef ObdiiPid *(*ObdiiCalcPidMaker)(ObdiiInstance *instance,
                                       const PidScriptDefinition &definition);
void SetObdiiCalcPidMaker(ObdiiCalcPidMaker maker);
ObdiiCalcPidMaker GetObdiiCalcPidMaker();

// Appends the parameters of an aux-input type name (one of the names AddAuxInputPids knows) to
// the list. The aux-input parameter kinds register it; until then the names add nothing.
typedef void (*ObdiiAuxPidMaker)(ObdiiInstance *instance, const PString &auxTypeName,
                                 ObdiiPidList &list);
void SetObdiiAuxPidMaker(ObdiiAuxPidMaker maker);

class ObdiiPidList
{
public:
    ObdiiPidList() = default;
    ~ObdiiPidList();
    ObdiiPidList(const ObdiiPidList &) = delete;
    ObdiiPidList &operator=(const ObdiiPidList &) = delete;

    // Takes ownership; no check for an existing entry with the same unique id.
    void Add(ObdiiPid *pid);
    // Deletes the parameter at the index (nothing past the end).
    void RemoveAt(uint32_t index);
    void RemoveByUniqueId(const PString &uniqueId);
    void Clear();

    uint32_t GetCount() const { return m_pids.GetCount(); }
    // The index must be below the count.
    ObdiiPid *GetPid(uint32_t index) const { return m_pids[index]; }
    // Exact match through the table; none when absent.
    ObdiiPid *FindPidByUniqueId(const PString &uniqueId) const;
    // First index whose unique id equals the text ignoring case, or -1 (a linear search).
    int32_t FindIndexByUniqueId(const PString &uniqueId) const;

    // The parameters of an aux-input type name ("Innovate MTS", "AEM", "TechEdge", "PLX",
    // "Zeitronix", "TempDAQ", "EEPod", "Proceiver", compared ignoring case), made through the
    // registered maker; false for any other name, adding nothing.
    bool AddAuxInputPids(ObdiiInstance *instance, const PString &auxTypeName);

    // Loads the calculated-parameter archive of the instance; true when at least one loaded.
    bool LoadCalcPids(ObdiiInstance *instance, const PString &manufacturer);
    // Why the archive did not open at the last load, with its path; empty when it opened.
    const PString &GetCalcLoadProblem() const { return m_calcLoadProblem; }
    // Loads every "*.psf" member of the zip archive in file (which the archive takes over);
    // name (the archive's path) is named in the trace when the archive does not open.
    bool LoadCalcPidFile(PFile *file, ObdiiInstance *instance, const PString &manufacturer,
                         const PString &name = PString());
    // Reads a PID script file (plain or enciphered) into definition.
    static bool ReadPidScriptFile(PFile *file, PidScriptDefinition &definition,
                                  const PString &manufacturer);

    // names: comma-separated, blanks ignored. With a unique id only that parameter (exact
    // lookup) drops its data values carrying one of the names, otherwise every parameter.
    void ClearPidDataValues(const PString &names, const PString &uniqueId);
    // Every parameter stores the value text into its data values carrying one of the names.
    void SetPidDataValues(const PString &names, const PString &valueText);

    // Each "pid" child of element (attribute "id") hands its stored validation information to
    // the parameter of that id; parameters without an element clear theirs. Gives 0.
    uint32_t ApplyPidInfoXml(PXml &xml, PXmlElement element);
    // Rewrites the children for parameters with information worth storing, removes those of
    // parameters without, leaves unknown ids alone and appends elements for the rest. Gives 0.
    uint32_t UpdatePidInfoXml(PXml &xml, PXmlElement element);

private:
    static PArrayString PrepareNames(const PString &names);
    // Unique id → parameter of every parameter, for one XML pass.
    void BuildTemporaryTable(PHashTable &table) const;
    // Takes the entry of exactly this parameter out of the table.
    void RemoveFromTable(ObdiiPid *pid);

    // Records and traces why the archive did not open.
    void CalcArchiveFailed(const PString &archive, const PString &cause);

    PArray<ObdiiPid *> m_pids;
    PHashTable m_byUniqueId;
    PString m_calcLoadProblem;
};
