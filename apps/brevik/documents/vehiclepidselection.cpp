/*
 * Keeps the selected ids, the per-parameter settings and the reported information records behind
 * one lock, and converts the first two to and from XML. The selection is held twice, as a set for
 * lookup and a vector for order, and both change together. Records arrive as a whole array that is
 * copied and indexed by id; a full record that the index lacks is then sought in the open log
 * file. Selecting, deselecting and storing a setting run the modified handler, while resetting,
 * loading and new records do not.
 */
#include "brevik/documents/vehiclepidselection.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/core/pscopedlock.h"
#include "base/xml/xmlfunctions.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"

namespace
{

// Only the pointer is atomic. It does not keep the object alive, so a selection must outlast its
// installation and the last thread still using it.
std::atomic<VehiclePidSelection *> g_currentSelection{nullptr};

constexpr char16_t kElement[] = u"pid_config_data";
// WriteXml stores this element empty and ReadXml does not look for it, so the records come only
// from SetPidInfoArray.
constexpr char16_t kPidInfo[] = u"vehicle_pid_info_v1";
constexpr char16_t kSelectedList[] = u"selected_pid_list";
constexpr char16_t kSelectedItem[] = u"pid";
constexpr char16_t kConfigList[] = u"pid_config_list";
constexpr char16_t kConfigItem[] = u"pid_config";
constexpr char16_t kUniqueId[] = u"unique_id";
constexpr char16_t kUnitSystem[] = u"unit_system";
constexpr char16_t kPriority[] = u"priority";

// What the shipped data maps, graphs, tables and gauges show is among them (the calculated load,
// the module voltage of the driver's dashboard's battery meter), so that they fill on a first
// start and none shows a value that was never read.
constexpr const char16_t *kDefaultPids[] = {
    u"SAE.RPM",     u"SAE.VSS",     u"SAE.MAP",     u"SAE.MAF",    u"SAE.IAT",
    u"SAE.ECT",     u"SAE.SPARKADV", u"SAE.LONGFT1", u"SAE.LONGFT2", u"SAE.SHRTFT1",
    u"SAE.SHRTFT2", u"SAE.LAMBDA",  u"SAE.LOAD_ABS", u"SAE.TP",      u"SAE.LOAD_PCT", u"SAE.VPWR"};

// A fixed-width field's text, which may fill its field without a terminator.
template <size_t N> std::u16string_view FieldText(const char16_t (&field)[N])
{
    // The bound is tested before the character, so a full field is not read past its end: with N =
    // 8, "SAE.RPM" gives 7 and eight characters without a zero give 8.
    size_t length = 0;
    while (length < N && field[length] != 0)
        ++length;
    return std::u16string_view(field, length);
}

std::u16string_view View(const PString &text)
{
    return std::u16string_view(text.GetData(), static_cast<size_t>(text.GetLength()));
}

// Cut to the field's width, always terminated.
template <size_t N> void CopyText(char16_t (&field)[N], const PString &text)
{
    // One place is kept for the terminator: with N = 8, a text of 10 characters gives min(10, 7) =
    // 7, so seven are copied and field[7] becomes 0.
    const size_t length = std::min<size_t>(static_cast<size_t>(text.GetLength()), N - 1);
    std::memcpy(field, text.GetData(), length * sizeof(char16_t));
    field[length] = 0;
}

// The parts of a record that a log file describes; the rest stay zero.
void FromLogFileInfo(const PidInfoRecord &info, ObdiiPidInfoRecord &out)
{
    // Clearing first makes Supported and UnitSystem read 0 in such a record, and leaves no old
    // characters behind the copied texts.
    std::memset(&out, 0, sizeof(out));
    CopyText(out.UniqueId, info.m_uniqueId);
    CopyText(out.DataId, info.m_dataId);
    CopyText(out.Name, info.m_name);
    CopyText(out.EnglishUnits, info.m_englishUnits);
    CopyText(out.MetricUnits, info.m_metricUnits);
    out.EnglishPrecision = info.m_englishPrecision;
    out.MetricPrecision = info.m_metricPrecision;
}

bool ElementNamed(TiXmlElement *element, const char16_t *name, bool ignoreCase)
{
    const PString actual(FromXmlText(element->Value()));
    return ignoreCase ? actual.CompareNoCase(name) == 0 : actual == name;
}

} // namespace

VehiclePidSelection::VehiclePidSelection() = default;

VehiclePidSelection::~VehiclePidSelection()
{
    ResetSelection(false);
}

void VehiclePidSelection::SetModifiedHandler(std::function<void()> handler)
{
    PScopedLock lock(m_lock);
    m_modifiedHandler = std::move(handler);
}

// The caller must hold m_lock, which also guards the handler itself. The handler runs on the
// changing thread, so one that waits for another thread to use this selection would never finish.
void VehiclePidSelection::MarkModified()
{
    if (m_modifiedHandler)
        m_modifiedHandler();
}

void VehiclePidSelection::ResetSelection(bool selectDefaults)
{
    PScopedLock lock(m_lock);
    m_records.reset();
    m_recordCount = 0;
    m_index.clear();
    m_selectedOrder.clear();
    m_selected.clear();
    m_settings.clear();
    if (!selectDefaults)
        return;
    for (const char16_t *id : kDefaultPids)
        AddSelected(id);
}

// The caller must hold m_lock. Only an id new to the set reaches the vector, which keeps the two
// in step: adding "SAE.RPM", "SAE.VSS", "SAE.RPM" leaves two ids in that order.
void VehiclePidSelection::AddSelected(const PString &uniqueId)
{
    if (m_selected.insert(std::u16string(uniqueId.GetData())).second)
        m_selectedOrder.push_back(uniqueId);
}

PArrayString VehiclePidSelection::GetSelectedPids()
{
    PScopedLock lock(m_lock);
    PArrayString ids;
    for (const PString &id : m_selectedOrder)
        ids.Add(id);
    return ids;
}

bool VehiclePidSelection::IsPidSelected(const PString &uniqueId)
{
    PScopedLock lock(m_lock);
    return m_selected.count(std::u16string(uniqueId.GetData())) != 0;
}

void VehiclePidSelection::SelectPid(const PString &uniqueId)
{
    PScopedLock lock(m_lock);
    if (m_selected.count(std::u16string(uniqueId.GetData())) != 0)
        return;
    AddSelected(uniqueId);
    MarkModified();
}

void VehiclePidSelection::DeselectPid(const PString &uniqueId)
{
    PScopedLock lock(m_lock);
    if (m_selected.erase(std::u16string(uniqueId.GetData())) == 0)
        return;
    auto found = std::find(m_selectedOrder.begin(), m_selectedOrder.end(), uniqueId);
    if (found != m_selectedOrder.end())
        m_selectedOrder.erase(found);
    MarkModified();
}

uint32_t VehiclePidSelection::GetPidConfigCount()
{
    PScopedLock lock(m_lock);
    return static_cast<uint32_t>(m_settings.size());
}

VehiclePidSelection::PidConfig VehiclePidSelection::GetPidConfig(uint32_t index)
{
    PScopedLock lock(m_lock);
    // The count and this call lock separately, so the settings may be emptied in between; a
    // caller's loop then gets an empty entry.
    return index < m_settings.size() ? m_settings[index] : PidConfig();
}

void VehiclePidSelection::SetPidConfig(const PidConfig &entry)
{
    PScopedLock lock(m_lock);
    // An entry for "sae.rpm" overwrites one stored as "SAE.RPM". Overwriting keeps its position,
    // so indexes for GetPidConfig stay the same; a new id goes to the end.
    auto found = std::find_if(m_settings.begin(), m_settings.end(), [&](const PidConfig &stored) {
        return stored.UniqueId.CompareNoCase(entry.UniqueId.GetData()) == 0;
    });
    if (found != m_settings.end())
        *found = entry;
    else
        m_settings.push_back(entry);
    MarkModified();
}

void VehiclePidSelection::SetPidInfoArray(uint32_t count, const ObdiiPidInfoRecord *records)
{
    // Allocating and copying come before the lock, so other threads wait only for the exchange and
    // the index rebuild. The memcpy needs the record to stay plain data.
    std::unique_ptr<ObdiiPidInfoRecord[]> copy;
    if (!records)
        count = 0;
    if (count) {
        copy.reset(new ObdiiPidInfoRecord[count]);
        std::memcpy(copy.get(), records, count * sizeof(ObdiiPidInfoRecord));
    }
    PScopedLock lock(m_lock);
    m_records = std::move(copy);
    m_recordCount = count;
    // The old keys viewed the array released just above, so they must be gone before the lock lets
    // a lookup in.
    m_index.clear();
    m_index.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        m_index.emplace(FieldText(m_records[i].UniqueId), i);
}

uint32_t VehiclePidSelection::GetPidInfoCount()
{
    PScopedLock lock(m_lock);
    return m_recordCount;
}

bool VehiclePidSelection::GetPidInfoByIndex(uint32_t index, ObdiiPidInfoRecord &out)
{
    PScopedLock lock(m_lock);
    if (index >= m_recordCount) {
        std::memset(&out, 0, sizeof(out));
        return false;
    }
    out = m_records[index];
    return true;
}

int32_t VehiclePidSelection::FindPidInfoIndex(const PString &uniqueId)
{
    PScopedLock lock(m_lock);
    auto found = m_index.find(View(uniqueId));
    return found == m_index.end() ? -1 : static_cast<int32_t>(found->second);
}

bool VehiclePidSelection::GetPidInfoByUniqueId(const PString &uniqueId, ObdiiPidInfoRecord &out)
{
    {
        PScopedLock lock(m_lock);
        auto found = m_index.find(View(uniqueId));
        if (found != m_index.end()) {
            out = m_records[found->second];
            return true;
        }
    }
    // The log facade takes its own lock; asking it with ours released keeps the two locks from
    // ever being taken in both orders.
    PidInfoRecord info;
    if (!LogFileGetPidInfo(uniqueId.GetData(), info)) {
        std::memset(&out, 0, sizeof(out));
        return false;
    }
    FromLogFileInfo(info, out);
    return true;
}

// Looks only at the reported records, so an id that GetPidInfoByUniqueId finds through the log
// file alone is not supported here.
bool VehiclePidSelection::IsPidSupported(const PString &uniqueId)
{
    PScopedLock lock(m_lock);
    auto found = m_index.find(View(uniqueId));
    return found != m_index.end() && m_records[found->second].Supported != 0;
}

void VehiclePidSelection::ReadXml(TiXmlElement *element)
{
    // Comes before the null test, so that a null element also leaves everything empty.
    ResetSelection(false);
    PScopedLock lock(m_lock);
    if (!element)
        return;
    if (TiXmlElement *list = XmlFindChildElement(element, kSelectedList)) {
        // No item name is checked here, unlike the configuration items below. File order becomes
        // the selection order.
        for (TiXmlElement *item = XmlFirstChildElement(list); item;
             item = XmlNextSiblingElement(list, item))
            AddSelected(XmlGetElementText(item));
    }
    TiXmlElement *configs = XmlFindChildElement(element, kConfigList);
    if (!configs)
        return;
    for (TiXmlElement *item = XmlFirstChildElement(configs); item;
         item = XmlNextSiblingElement(configs, item)) {
        if (!ElementNamed(item, kConfigItem, true))
            continue;
        PidConfig entry;
        entry.UniqueId = XmlGetChildText(item, kUniqueId);
        entry.UnitSystem = XmlGetChildInt(item, kUnitSystem);
        entry.Priority = XmlGetChildInt(item, kPriority);
        m_settings.push_back(entry);
    }
}

// The returned pointer owns the root, and the elements appended below belong to its tree, so the
// raw pointers are not deleted here. Writing ids in selection order lets ReadXml restore that
// order.
std::unique_ptr<TiXmlElement> VehiclePidSelection::WriteXml()
{
    PScopedLock lock(m_lock);
    std::unique_ptr<TiXmlElement> element(XmlNewElement(kElement));
    XmlAppendChildText(element.get(), kPidInfo, u"");
    TiXmlElement *selected = XmlAppendChildElement(element.get(), kSelectedList);
    for (const PString &id : m_selectedOrder)
        XmlAppendChildText(selected, kSelectedItem, id.GetData());
    TiXmlElement *configs = XmlAppendChildElement(element.get(), kConfigList);
    for (const PidConfig &entry : m_settings) {
        TiXmlElement *item = XmlAppendChildElement(configs, kConfigItem);
        XmlAppendChildText(item, kUniqueId, entry.UniqueId.GetData());
        XmlAppendChildText(item, kUnitSystem,
                           PString::Format(u"%u", static_cast<uint32_t>(entry.UnitSystem)).GetData());
        XmlAppendChildText(item, kPriority,
                           PString::Format(u"%u", static_cast<uint32_t>(entry.Priority)).GetData());
    }
    return element;
}

VehiclePidSelection *GetCurrentVehiclePidSelection()
{
    return g_currentSelection.load();
}

void SetCurrentVehiclePidSelection(VehiclePidSelection *selection)
{
    g_currentSelection.store(selection);
}

PArrayString GetCurrentSelectedPids()
{
    // The pointer is loaded once, so the null test and the call use the same selection even if
    // another is installed in between.
    VehiclePidSelection *selection = GetCurrentVehiclePidSelection();
    return selection ? selection->GetSelectedPids() : PArrayString();
}
