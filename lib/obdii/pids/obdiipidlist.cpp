#include "obdii/pids/obdiipidlist.h"

#include "base/archive/parchivezip.h"
#include "base/core/pstopwatch.h"
#include "base/files/pfilememorybuffer.h"
#include "base/xml/pxmlpugixml.h"
#include "obdii/database/obdiirefschema.h"
#include "obdii/database/obdiireftext.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiicalcpiddata.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/pidscriptfile.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<ObdiiCalcPidMaker> g_calcPidMaker{nullptr};
std::atomic<ObdiiAuxPidMaker> g_auxPidMaker{nullptr};

constexpr const char16_t *kAuxInputTypeNames[] = {
    u"Innovate MTS", u"AEM", u"TechEdge", u"PLX", u"Zeitronix", u"TempDAQ", u"EEPod", u"Proceiver",
};

// The keep-alive callback is due once this much time has passed since the last call.
constexpr uint32_t kKeepAliveIntervalMs = 49;
// The extraction setting that puts archive members into memory files.
constexpr int kExtractToMemory = 3;
// A PID script file is a few kilobytes of XML; a member far beyond that is damaged or built to
// exhaust memory, and is skipped.
constexpr uint64_t kPidScriptFileLimit = 4u << 20;

void GrowGeometrically(PArray<ObdiiPid *> &array)
{
    // The array grows by a fixed step unless told otherwise; a step that keeps pace with the
    // count keeps a long load linear.
    if (array.GetCount() == array.GetCapacity() && array.GetCount() > array.GetGrowBy())
        array.SetGrowBy(array.GetCount());
}

} // namespace

void SetObdiiCalcPidMaker(ObdiiCalcPidMaker maker)
{
    g_calcPidMaker.store(maker);
}

ObdiiCalcPidMaker GetObdiiCalcPidMaker()
{
    return g_calcPidMaker.load();
}

void SetObdiiAuxPidMaker(ObdiiAuxPidMaker maker)
{
    g_auxPidMaker.store(maker);
}

bool ObdiiPidList::AddAuxInputPids(ObdiiInstance *instance, const PString &auxTypeName)
{
    for (const char16_t *name : kAuxInputTypeNames) {
        if (auxTypeName.CompareNoCase(name) != 0)
            continue;
        // Until the aux-input kinds install their maker, no type's parameters can be added.
        ObdiiAuxPidMaker maker = g_auxPidMaker.load();
        if (!maker)
            return false;
        maker(instance, PString(name), *this);
        return true;
    }
    return false;
}

ObdiiPidList::~ObdiiPidList()
{
    Clear();
}

void ObdiiPidList::Add(ObdiiPid *pid)
{
    if (!pid)
        return;
    GrowGeometrically(m_pids);
    m_pids.Add(pid);
    m_byUniqueId.Insert(pid->GetUniqueId().GetData(), pid);
}

void ObdiiPidList::RemoveFromTable(ObdiiPid *pid)
{
    // Several parameters may share a unique id; the table must lose the entry of this one, not
    // merely the first under the id, or it would keep pointing at a deleted parameter.
    const PString &key = pid->GetUniqueId();
    PArrayPointer values;
    if (!m_byUniqueId.LookupAll(key.GetData(), values))
        return;
    for (uint32_t i = 0; i < values.GetCount(); ++i)
        m_byUniqueId.Remove(key.GetData());
    bool removed = false;
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
        if (!removed && values[i] == pid) {
            removed = true;
            continue;
        }
        m_byUniqueId.Insert(key.GetData(), values[i]);
    }
}

void ObdiiPidList::RemoveAt(uint32_t index)
{
    if (index >= m_pids.GetCount())
        return;
    ObdiiPid *pid = m_pids[index];
    m_pids.RemoveAt(index);
    RemoveFromTable(pid);
    delete pid;
}

void ObdiiPidList::RemoveByUniqueId(const PString &uniqueId)
{
    const int32_t index = FindIndexByUniqueId(uniqueId);
    if (index >= 0)
        RemoveAt(static_cast<uint32_t>(index));
}

void ObdiiPidList::Clear()
{
    // Same outcome as removing index 0 until empty, without the quadratic shifting.
    m_byUniqueId.RemoveAll();
    for (uint32_t i = 0; i < m_pids.GetCount(); ++i)
        delete m_pids[i];
    m_pids.RemoveAll();
    m_pids.SetGrowBy(4);
}

ObdiiPid *ObdiiPidList::FindPidByUniqueId(const PString &uniqueId) const
{
    return static_cast<ObdiiPid *>(m_byUniqueId.Lookup(uniqueId.GetData()));
}

int32_t ObdiiPidList::FindIndexByUniqueId(const PString &uniqueId) const
{
    for (uint32_t i = 0; i < m_pids.GetCount(); ++i) {
        if (m_pids[i]->GetUniqueId().CompareNoCase(uniqueId.GetData()) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void ObdiiPidList::CalcArchiveFailed(const PString &archive, const PString &cause)
{
    m_calcLoadProblem = PString::Format(u"%s \"%s\": %s", ObdiiTranslateString(u"Failed to open CALC PID data file!"),
                                        archive.GetData(), cause.GetData());
    ObdiiTracePrint(kObdiiTraceError, u"%s\n", m_calcLoadProblem.GetData());
}

bool ObdiiPidList::LoadCalcPids(ObdiiInstance *instance, const PString &manufacturer)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Loading CALC PIDs...\n");
    m_calcLoadProblem.Empty();
    ObdiiCalcPidData *data = instance ? instance->GetCalcPidData() : nullptr;
    const PArrayUint8 *bytes = data ? data->GetArchiveBytes() : nullptr;
    const PString name = data ? data->GetReadPath() : PString();
    auto file = std::make_unique<PFileMemoryBuffer>();
    if (!bytes || bytes->IsEmpty() ||
        file->AttachReadOnly(bytes->GetData(), bytes->GetCount()) != PFILE_SUCCESS) {
        // The file and why: the calculated parameters are missing because of it.
        CalcArchiveFailed(name, data ? data->GetReadProblem() : PString());
        return false;
    }
    return LoadCalcPidFile(file.release(), instance, manufacturer, name);
}

bool ObdiiPidList::LoadCalcPidFile(PFile *file, ObdiiInstance *instance,
                                   const PString &manufacturer, const PString &archiveName)
{
    PStopwatch keepAlive;
    keepAlive.Start();
    PArchiveZip archive;
    if (archive.Open(file, PARCHIVE_OPEN_READ, true) != PFILE_SUCCESS) {
        CalcArchiveFailed(archiveName, PString(ObdiiTranslateString(u"The file is damaged or is no zip archive.")));
        return false;
    }
    archive.SetExtractStorage(kExtractToMemory);
    archive.SetExtractLimit(kPidScriptFileLimit);

    const ObdiiCalcPidMaker maker = GetObdiiCalcPidMaker();
    uint32_t loaded = 0;
    PString name;
    for (bool found = archive.FindFirst(name, u"*.psf"); found; found = archive.FindNext(name)) {
        if (keepAlive.GetElapsed() > kKeepAliveIntervalMs) {
            if (instance)
                instance->GetCallbacks()->KeepAlive();
            keepAlive.Start();
        }
        std::unique_ptr<PFile> member;
        if (archive.OpenEntry(name, PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, member) !=
                PFILE_SUCCESS ||
            !member)
            continue;
        PidScriptDefinition definition;
        if (ReadPidScriptFile(member.get(), definition, manufacturer)) {
            ObdiiTracePrint(kObdiiTraceInfo, u"Adding CALC PID: %s\n",
                            definition.UniqueId.GetData());
            ObdiiPid *pid = maker ? maker(instance, definition) : nullptr;
            if (pid) {
                Add(pid);
                ++loaded;
            }
        }
        member->Close();
    }
    archive.Close();
    ObdiiTracePrint(kObdiiTraceInfo, u"Loaded %u CALC PIDs.\n", loaded);
    return loaded > 0;
}

bool ObdiiPidList::ReadPidScriptFile(PFile *file, PidScriptDefinition &definition,
                                     const PString &manufacturer)
{
    if (ReadPidScriptDocument(file, definition) != PidScriptFileStatus::Read) {
        ObdiiTracePrint(kObdiiTraceError, u"%s\n", ObdiiTranslateString(u"Invalid CALC PID file!"));
        return false;
    }
    // The archive's parameters belong to the caller's manufacturer, whatever the file says.
    definition.Manufacturer = manufacturer;
    return true;
}

PArrayString ObdiiPidList::PrepareNames(const PString &names)
{
    PString compact;
    for (int32_t i = 0; i < names.GetLength(); ++i) {
        const char16_t c = *names[i];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        compact.Append(c);
    }
    return ObdiiSplitRefList(compact, u',');
}

void ObdiiPidList::ClearPidDataValues(const PString &names, const PString &uniqueId)
{
    const PArrayString tags = PrepareNames(names);
    if (!uniqueId.IsEmpty()) {
        if (ObdiiPid *pid = FindPidByUniqueId(uniqueId))
            pid->ClearDataValuesWithTags(tags);
        return;
    }
    for (uint32_t i = 0; i < m_pids.GetCount(); ++i)
        m_pids[i]->ClearDataValuesWithTags(tags);
}

void ObdiiPidList::SetPidDataValues(const PString &names, const PString &valueText)
{
    const PArrayString tags = PrepareNames(names);
    for (uint32_t i = 0; i < m_pids.GetCount(); ++i)
        m_pids[i]->ApplyDataValueExpression(tags, valueText);
}

void ObdiiPidList::BuildTemporaryTable(PHashTable &table) const
{
    for (uint32_t i = 0; i < m_pids.GetCount(); ++i)
        table.Insert(m_pids[i]->GetUniqueId().GetData(), m_pids[i]);
}

uint32_t ObdiiPidList::ApplyPidInfoXml(PXml &xml, PXmlElement element)
{
    PHashTable table;
    BuildTemporaryTable(table);
    for (PXmlElement child = xml.FirstChildElement(element); child;
         child = xml.NextSiblingElement(element, child)) {
        const PString id = xml.GetAttributeText(child, u"id");
        ObdiiPid *pid = static_cast<ObdiiPid *>(table.Lookup(id.GetData()));
        if (!pid)
            continue;
        table.Remove(id.GetData());
        pid->ReadSettingsXml(xml, child);
    }
    uint32_t bucket = 0, item = 0;
    for (void *value = table.GetFirstValue(bucket, item); value;
         value = table.GetNextValue(bucket, item))
        static_cast<ObdiiPid *>(value)->ResetValidEcus();
    return 0;
}

uint32_t ObdiiPidList::UpdatePidInfoXml(PXml &xml, PXmlElement element)
{
    PHashTable table;
    BuildTemporaryTable(table);
    PXmlElement previous = nullptr;
    PXmlElement child = xml.FirstChildElement(element);
    while (child) {
        const PString id = xml.GetAttributeText(child, u"id");
        ObdiiPid *pid = static_cast<ObdiiPid *>(table.Lookup(id.GetData()));
        if (pid) {
            table.Remove(id.GetData());
            if (!pid->IsSupportedByEcus()) {
                xml.DeleteNode(child);
                child = previous ? xml.NextSiblingElement(element, previous)
                                 : xml.FirstChildElement(element);
                continue;
            }
            pid->WriteSettingsXml(xml, child);
        }
        previous = child;
        child = xml.NextSiblingElement(element, child);
    }
    uint32_t bucket = 0, item = 0;
    for (void *value = table.GetFirstValue(bucket, item); value;
         value = table.GetNextValue(bucket, item)) {
        ObdiiPid *pid = static_cast<ObdiiPid *>(value);
        if (!pid->IsSupportedByEcus())
            continue;
        PXmlElement added = xml.AppendChildElement(element, u"pid");
        xml.SetAttributeText(added, u"id", pid->GetUniqueId().GetData());
        pid->WriteSettingsXml(xml, added);
    }
    return 0;
}
