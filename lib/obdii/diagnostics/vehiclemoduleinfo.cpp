#include "obdii/diagnostics/vehiclemoduleinfo.h"

#include "base/core/pscopedlock.h"
#include "base/xml/pxmltinyxml.h"

namespace {

constexpr char16_t kRoot[] = u"root_element";
constexpr char16_t kInfo[] = u"vehicle_module_info_v1";
constexpr char16_t kEcuList[] = u"ecu_list";
constexpr char16_t kDetectedSystems[] = u"module_info_detected_systems";
constexpr char16_t kSystem[] = u"system";
constexpr char16_t kEcu[] = u"ecu";
constexpr char16_t kEcuData[] = u"ecu_data_info";
constexpr char16_t kAddress[] = u"module_address";
constexpr char16_t kName[] = u"module_name";
constexpr char16_t kProtocol[] = u"protocol";
constexpr char16_t kDataName[] = u"data_name";
constexpr char16_t kDataType[] = u"data_type";
constexpr char16_t kDataValue[] = u"data_value";

} // namespace

VehicleModuleInfo::VehicleModuleInfo() : m_xml(std::make_unique<PXmlTinyXml>())
{
    Clear();
}

VehicleModuleInfo::~VehicleModuleInfo() = default;

void VehicleModuleInfo::Clear()
{
    PScopedLock lock(m_lock);
    m_xml->NewDocument();
    m_xml->CreateRootElement(kRoot);
}

PString VehicleModuleInfo::SaveToText()
{
    PScopedLock lock(m_lock);
    PString text;
    m_xml->SaveToString(text);
    return text;
}

bool VehicleModuleInfo::LoadFromText(const PString &text)
{
    PScopedLock lock(m_lock);
    if (!text.IsEmpty() && m_xml->LoadFromString(text.GetData()) && m_xml->GetRootElement())
        return true;
    Clear();
    return false;
}

PXmlElement VehicleModuleInfo::GetDetectedSystemList()
{
    PXmlElement root = m_xml->GetRootElement();
    if (!root)
        root = m_xml->CreateRootElement(kRoot);
    return GetContainer(GetContainer(root, kInfo), kDetectedSystems);
}

PArrayString VehicleModuleInfo::GetDetectedSystems()
{
    PScopedLock lock(m_lock);
    PArrayString systems;
    PXmlElement list = GetDetectedSystemList();
    for (PXmlElement system = m_xml->FirstChildElement(list); system;
         system = m_xml->NextSiblingElement(list, system)) {
        const char16_t *text = m_xml->GetElementText(system);
        systems.Add(text ? text : u"");
    }
    return systems;
}

bool VehicleModuleInfo::HasDetectedSystem(const PString &system)
{
    PScopedLock lock(m_lock);
    return GetDetectedSystems().Find(system, nullptr, false);
}

void VehicleModuleInfo::AddDetectedSystem(const PString &system)
{
    PScopedLock lock(m_lock);
    if (HasDetectedSystem(system))
        return;
    m_xml->AppendChildElementWithText(GetDetectedSystemList(), kSystem, system.GetData());
}

uint32_t VehicleModuleInfo::ParseHex(const char16_t *text)
{
    return text ? PString(text).ToULong(16) : 0;
}

PXmlElement VehicleModuleInfo::GetContainer(PXmlElement parent, const char16_t *name)
{
    if (!parent)
        return nullptr;
    PXmlElement element = m_xml->FindChildElement(parent, name);
    return element ? element : m_xml->AppendChildElement(parent, name);
}

PXmlElement VehicleModuleInfo::GetEcuList()
{
    PXmlElement root = m_xml->GetRootElement();
    if (!root)
        root = m_xml->CreateRootElement(kRoot);
    return GetContainer(GetContainer(root, kInfo), kEcuList);
}

PXmlElement VehicleModuleInfo::ChildAt(PXmlElement parent, uint32_t index)
{
    PXmlElement child = m_xml->FirstChildElement(parent);
    for (uint32_t i = 0; child && i < index; ++i)
        child = m_xml->NextSiblingElement(parent, child);
    return child;
}

PXmlElement VehicleModuleInfo::FindEcu(uint32_t address)
{
    PXmlElement list = GetEcuList();
    for (PXmlElement ecu = m_xml->FirstChildElement(list); ecu;
         ecu = m_xml->NextSiblingElement(list, ecu)) {
        if (m_xml->FindAttribute(ecu, kAddress) &&
            ParseHex(m_xml->GetAttributeText(ecu, kAddress)) == address)
            return ecu;
    }
    return nullptr;
}

uint32_t VehicleModuleInfo::GetEcuCount()
{
    PScopedLock lock(m_lock);
    PXmlElement list = GetEcuList();
    uint32_t count = 0;
    for (PXmlElement ecu = m_xml->FirstChildElement(list); ecu;
         ecu = m_xml->NextSiblingElement(list, ecu))
        ++count;
    return count;
}

uint32_t VehicleModuleInfo::GetEcuAddress(uint32_t index)
{
    PScopedLock lock(m_lock);
    PXmlElement ecu = ChildAt(GetEcuList(), index);
    return ecu ? ParseHex(m_xml->GetAttributeText(ecu, kAddress)) : 0;
}

void VehicleModuleInfo::GetEcuName(PString &name, uint32_t index)
{
    PScopedLock lock(m_lock);
    name.Empty();
    PXmlElement ecu = ChildAt(GetEcuList(), index);
    if (ecu)
        name = m_xml->GetAttributeText(ecu, kName);
}

bool VehicleModuleInfo::HasEcu(uint32_t address)
{
    PScopedLock lock(m_lock);
    return FindEcu(address) != nullptr;
}

void VehicleModuleInfo::AddEcu(uint32_t address, const PString &name, uint32_t protocol)
{
    PScopedLock lock(m_lock);
    if (PXmlElement ecu = FindEcu(address)) {
        if (m_xml->FindAttribute(ecu, kName))
            m_xml->SetAttributeText(ecu, kName, name.GetData());
        return;
    }
    PXmlElement ecu = m_xml->AppendChildElement(GetEcuList(), kEcu);
    m_xml->SetAttributeText(ecu, kAddress, PString::Format(u"%x", address).GetData());
    m_xml->SetAttributeText(ecu, kName, name.GetData());
    m_xml->SetAttributeText(ecu, kProtocol, PString::Format(u"%x", protocol).GetData());
}

uint32_t VehicleModuleInfo::GetEcuDataCount(uint32_t address)
{
    PScopedLock lock(m_lock);
    PXmlElement ecu = FindEcu(address);
    uint32_t count = 0;
    for (PXmlElement data = ecu ? m_xml->FirstChildElement(ecu) : nullptr; data;
         data = m_xml->NextSiblingElement(ecu, data))
        ++count;
    return count;
}

bool VehicleModuleInfo::GetEcuData(uint32_t address, uint32_t index, uint32_t &type,
                                   PString &name, PString &value)
{
    PScopedLock lock(m_lock);
    PXmlElement ecu = FindEcu(address);
    PXmlElement data = ecu ? ChildAt(ecu, index) : nullptr;
    if (!data)
        return false;
    if (!m_xml->FindAttribute(data, kDataName))
        m_xml->SetAttributeText(data, kDataName, u"Unknown");
    if (!m_xml->FindAttribute(data, kDataType))
        m_xml->SetAttributeText(data, kDataType, u"0");
    if (!m_xml->FindAttribute(data, kDataValue))
        m_xml->SetAttributeText(data, kDataValue, u"None");
    type = PString(m_xml->GetAttributeText(data, kDataType)).ToULong(10);
    name = m_xml->GetAttributeText(data, kDataName);
    value = m_xml->GetAttributeText(data, kDataValue);
    return true;
}

bool VehicleModuleInfo::HasEcuData(uint32_t address, uint32_t type, const PString &name,
                                   const PString &value)
{
    PScopedLock lock(m_lock);
    uint32_t count = GetEcuDataCount(address);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t haveType = 0;
        PString haveName;
        PString haveValue;
        if (GetEcuData(address, i, haveType, haveName, haveValue) && haveType == type &&
            haveName == name && haveValue == value)
            return true;
    }
    return false;
}

void VehicleModuleInfo::AddEcuData(uint32_t address, uint32_t type, const PString &name,
                                   const PString &value)
{
    PScopedLock lock(m_lock);
    PXmlElement ecu = FindEcu(address);
    if (!ecu || HasEcuData(address, type, name, value))
        return;
    PXmlElement data = m_xml->AppendChildElement(ecu, kEcuData);
    m_xml->SetAttributeText(data, kDataName, u"Unknown");
    m_xml->SetAttributeText(data, kDataType, u"0");
    m_xml->SetAttributeText(data, kDataValue, u"None");
    m_xml->SetAttributeText(data, kDataName, name.GetData());
    m_xml->SetAttributeText(data, kDataType, PString::Format(u"%u", type).GetData());
    m_xml->SetAttributeText(data, kDataValue, value.GetData());
}
