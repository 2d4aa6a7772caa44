/*
 * Keeps one XML document in memory and finds or creates its containers on demand, so a newly
 * cleared document needs no further set-up. Public methods lock before they use the private
 * helpers, which take no lock themselves; GetXml hands out the document unlocked. Some public
 * methods call others while holding the lock, so it must let the same thread enter again.
 */
#include "obdii/pids/vehiclepidinfo.h"

#include "base/core/pscopedlock.h"
#include "base/xml/pxmltinyxml.h"

namespace {

constexpr char16_t kRoot[] = u"root_element";
constexpr char16_t kInfo[] = u"pid_info_v1";
constexpr char16_t kPidSettings[] = u"pid_settings";
constexpr char16_t kValidatedSystems[] = u"validated_systems";
constexpr char16_t kSystem[] = u"system";

} // namespace

VehiclePidInfo::VehiclePidInfo() : m_xml(std::make_unique<PXmlTinyXml>())
{
    Clear();
}

VehiclePidInfo::~VehiclePidInfo() = default;

void VehiclePidInfo::Clear()
{
    PScopedLock lock(m_lock);
    m_xml->NewDocument();
    m_xml->CreateRootElement(kRoot);
}

bool VehiclePidInfo::LoadFromText(const PString &text)
{
    PScopedLock lock(m_lock);
    // A text that parses but yields no root counts as a failure too.
    if (!text.IsEmpty() && m_xml->LoadFromString(text.GetData()) && m_xml->GetRootElement())
        return true;
    Clear();
    return false;
}

PString VehiclePidInfo::SaveToText()
{
    PScopedLock lock(m_lock);
    PString text;
    m_xml->SaveToString(text);
    return text;
}

PXmlElement VehiclePidInfo::GetContainer(PXmlElement parent, const char16_t *name)
{
    PXmlElement element = m_xml->FindChildElement(parent, name);
    return element ? element : m_xml->AppendChildElement(parent, name);
}

PXmlElement VehiclePidInfo::GetInfoElement()
{
    PXmlElement root = m_xml->GetRootElement();
    if (!root)
        root = m_xml->CreateRootElement(kRoot);
    return GetContainer(root, kInfo);
}

PArrayString VehiclePidInfo::GetValidatedSystems()
{
    PScopedLock lock(m_lock);
    PArrayString systems;
    // Looking up the list creates it when missing, so even this query can add empty elements to
    // the document.
    PXmlElement list = GetContainer(GetInfoElement(), kValidatedSystems);
    for (PXmlElement system = m_xml->FirstChildElement(list); system;
         system = m_xml->NextSiblingElement(list, system)) {
        const char16_t *text = m_xml->GetElementText(system);
        systems.Add(text ? text : u"");
    }
    return systems;
}

bool VehiclePidInfo::IsSystemValidated(const PString &system)
{
    return GetValidatedSystems().Find(system, nullptr, false);
}

void VehiclePidInfo::AddValidatedSystem(const PString &system)
{
    // Held across the check and the append, so two threads cannot both add the same system.
    PScopedLock lock(m_lock);
    if (IsSystemValidated(system))
        return;
    m_xml->AppendChildElementWithText(GetContainer(GetInfoElement(), kValidatedSystems), kSystem,
                                      system.GetData());
}

PXmlElement VehiclePidInfo::GetPidSettingsElement()
{
    // The lock ends on return, and the element is usable only until Clear or LoadFromText replaces
    // the document.
    PScopedLock lock(m_lock);
    return GetContainer(GetInfoElement(), kPidSettings);
}

PXml &VehiclePidInfo::GetXml()
{
    return *m_xml;
}
