/*
 * Holds parameter descriptions in two structures that must agree: an array owning heap copies of
 * the records, and a hash table from unique id to array position. Public methods take the lock and
 * then work under it, so a search and the append that follows it are one step. Records are
 * appended or overwritten but not removed singly, so a position stays good until Clear. The XML
 * text keeps the array order, which lets a file refer to a description by its position.
 */
#include "obdii/logfile/logfilepidinfo.h"

#include <cstdint>

#include "base/core/pscopedlock.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"
#include "obdii/logfile/logdataframe.h"

namespace {

// A missing value and one above 6 both give 6: a stored 3 stays 3, a stored 9 becomes 6.
int32_t ReadPrecision(PXml &xml, PXmlNode node, const char16_t *name)
{
    uint32_t value = 0;
    if (!xml.ReadChildUInt32(node, name, value) || value > uint32_t(kPidInfoDefaultPrecision))
        return kPidInfoDefaultPrecision;
    return int32_t(value);
}

} // namespace

LogFilePidInfo::~LogFilePidInfo()
{
    Clear();
}

void LogFilePidInfo::Clear()
{
    PScopedLock guard(m_lock);
    // The array holds untyped pointers, so each is cast back for its destructor to run. Array and
    // index are emptied together, or the index would name deleted records.
    for (uint32_t i = 0; i < m_records.GetCount(); ++i)
        delete static_cast<PidInfoRecord *>(m_records[i]);
    m_records.RemoveAll();
    m_index.RemoveAll();
}

bool LogFilePidInfo::HasPidInfo(const char16_t *uniqueId)
{
    PScopedLock guard(m_lock);
    return FindIndexLocked(uniqueId) >= 0;
}

uint32_t LogFilePidInfo::GetCount()
{
    PScopedLock guard(m_lock);
    return m_records.GetCount();
}

bool LogFilePidInfo::GetPidInfo(const char16_t *uniqueId, PidInfoRecord &out)
{
    PScopedLock guard(m_lock);
    int32_t position = FindIndexLocked(uniqueId);
    if (position < 0)
        return false;
    out = *static_cast<PidInfoRecord *>(m_records[uint32_t(position)]);
    return true;
}

int32_t LogFilePidInfo::FindIndex(const char16_t *uniqueId)
{
    PScopedLock guard(m_lock);
    return FindIndexLocked(uniqueId);
}

bool LogFilePidInfo::GetPidInfoAt(uint32_t position, PidInfoRecord &out)
{
    PScopedLock guard(m_lock);
    if (position >= m_records.GetCount())
        return false;
    out = *static_cast<PidInfoRecord *>(m_records[position]);
    return true;
}

// The lock covers the lookup, not later use of the pointer. Appending leaves the pointer good, as
// each record has its own allocation, but SetPidInfo rewrites the record in place and Clear
// deletes it.
const PidInfoRecord *LogFilePidInfo::GetPidInfoPtrAt(uint32_t position)
{
    PScopedLock guard(m_lock);
    if (position >= m_records.GetCount())
        return nullptr;
    return static_cast<PidInfoRecord *>(m_records[position]);
}

void LogFilePidInfo::SetPidInfo(const char16_t *uniqueId, const PidInfoRecord &record)
{
    PScopedLock guard(m_lock);
    int32_t position = FindIndexLocked(uniqueId);
    // An overwrite keeps the position. The index key is the argument while ToXmlText writes the
    // record's own id, so the two must match.
    if (position >= 0) {
        *static_cast<PidInfoRecord *>(m_records[uint32_t(position)]) = record;
        return;
    }
    AppendLocked(uniqueId, record);
}

void LogFilePidInfo::AddMissingFromFrame(const LogDataFrame &frame)
{
    PScopedLock guard(m_lock);
    for (uint32_t i = 0; i < frame.GetValueCount(); ++i) {
        const ObdiiPidValue *value = frame.GetValueAt(i);
        // Ids appended earlier in this loop are found too, so one that occurs twice in the frame
        // gets one record.
        if (FindIndexLocked(value->m_uniqueId) >= 0)
            continue;
        PidInfoRecord record;
        record.m_uniqueId = value->m_uniqueId;
        record.m_dataId = value->m_dataId;
        AppendLocked(value->m_uniqueId, record);
    }
}

void LogFilePidInfo::AddMissingFrom(LogFilePidInfo &other)
{
    if (&other == this)
        return;
    PScopedLock guard(m_lock);
    PScopedLock otherGuard(other.m_lock);
    for (uint32_t i = 0; i < other.m_records.GetCount(); ++i) {
        const PidInfoRecord *record = static_cast<PidInfoRecord *>(other.m_records[i]);
        if (FindIndexLocked(record->m_uniqueId) < 0)
            AppendLocked(record->m_uniqueId, *record);
    }
}

PString LogFilePidInfo::ToXmlText()
{
    PScopedLock guard(m_lock);
    PString text;
    PXmlTinyXml xml(PXml::TextModeWide);
    if (!xml.NewDocument())
        return text;
    PXmlElement root = xml.CreateRootElement(u"log_file_pid_info");
    xml.SetAttributeText(root, u"major_version", u"1");
    xml.SetAttributeText(root, u"minor_version", u"0");
    for (uint32_t i = 0; i < m_records.GetCount(); ++i) {
        const PidInfoRecord *record = static_cast<PidInfoRecord *>(m_records[i]);
        PXmlElement info = xml.AppendChildElement(root, u"pid_info");
        xml.AppendChildElementWithText(info, u"unique_id", record->m_uniqueId);
        xml.AppendChildElementWithText(info, u"data_id", record->m_dataId);
        xml.AppendChildElementWithText(info, u"name", record->m_name);
        xml.AppendChildElementWithText(info, u"english_units", record->m_englishUnits);
        xml.AppendChildElementWithText(info, u"metric_units", record->m_metricUnits);
        xml.SetChildInt32(info, u"english_precision", record->m_englishPrecision);
        xml.SetChildInt32(info, u"metric_precision", record->m_metricPrecision);
    }
    xml.SaveToString(text);
    return text;
}

void LogFilePidInfo::FromXmlText(const char16_t *text)
{
    // Clear and SetPidInfo take the same lock again below, so it must be re-entrant.
    PScopedLock guard(m_lock);
    Clear();
    PXmlPugiXml xml(PXml::TextModeWide);
    if (!text || !xml.LoadFromString(text))
        return;
    PXmlElement root = xml.GetRootElement();
    if (!root)
        return;
    for (PXmlElement child = xml.FirstChildElement(root); child;
         child = xml.NextSiblingElement(root, child)) {
        const char16_t *name = xml.GetNodeName(child);
        if (!name || !*name)
            continue; // text between the elements
        PidInfoRecord record;
        xml.ReadChildString(child, u"unique_id", record.m_uniqueId);
        xml.ReadChildString(child, u"data_id", record.m_dataId);
        xml.ReadChildString(child, u"name", record.m_name);
        xml.ReadChildString(child, u"english_units", record.m_englishUnits);
        xml.ReadChildString(child, u"metric_units", record.m_metricUnits);
        record.m_englishPrecision = ReadPrecision(xml, child, u"english_precision");
        record.m_metricPrecision = ReadPrecision(xml, child, u"metric_precision");
        // A repeated unique_id overwrites the earlier record and takes no position of its own.
        SetPidInfo(record.m_uniqueId, record);
    }
}

int32_t LogFilePidInfo::FindIndexLocked(const char16_t *uniqueId) const
{
    void *value = nullptr;
    // The position is kept in the pointer value itself, so position 0 is a null pointer; the
    // result of Lookup2 is what tells it from a missing id.
    if (!m_index.Lookup2(uniqueId ? uniqueId : u"", &value))
        return -1;
    return int32_t(reinterpret_cast<uintptr_t>(value));
}

void LogFilePidInfo::AppendLocked(const char16_t *uniqueId, const PidInfoRecord &record)
{
    // The count before the add is the new record's position. The caller holds the lock and has
    // found the id absent, or index and array would drift apart.
    uint32_t position = m_records.GetCount();
    m_records.Add(new PidInfoRecord(record));
    m_index.Insert(uniqueId ? uniqueId : u"", reinterpret_cast<void *>(uintptr_t(position)));
}
