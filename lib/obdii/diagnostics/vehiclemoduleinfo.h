#pragma once
// What was detected on a vehicle: one entry per control module (ECU) with its bus address, its
// name and the protocol it was reached on, and under it named information values (VIN,
// calibration ids and the like). An XML document in memory, guarded by its own lock, whose text
// the fleet database stores per vehicle.
//
// Shape: root_element / vehicle_module_info_v1 / ecu_list / ecu (module_address "%x",
// module_name, protocol "%x") / ecu_data_info (data_name, data_type "%u", data_value), and
// vehicle_module_info_v1 / module_info_detected_systems / system (the system id as text).
#include <cstdint>
#include <memory>

#include "base/core/parraystring.h"
#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"

class PXmlTinyXml;

class VehicleModuleInfo
{
public:
    VehicleModuleInfo();
    virtual ~VehicleModuleInfo();
    VehicleModuleInfo(const VehicleModuleInfo &) = delete;
    VehicleModuleInfo &operator=(const VehicleModuleInfo &) = delete;

    // A new document holding only the declaration and an empty root element.
    void Clear();
    // The whole document as XML text.
    PString SaveToText();
    // Replaces the document by the parsed text; a text that does not parse (an empty one
    // included) leaves a cleared record and false.
    bool LoadFromText(const PString &text);

    // The diagnostic systems the vehicle was detected on, each once (compared ignoring case).
    PArrayString GetDetectedSystems();
    bool HasDetectedSystem(const PString &system);
    void AddDetectedSystem(const PString &system);

    uint32_t GetEcuCount();
    // 0 when there is no ECU at the index.
    uint32_t GetEcuAddress(uint32_t index);
    // Empty when the ECU or its name is missing.
    void GetEcuName(PString &name, uint32_t index);
    bool HasEcu(uint32_t address);
    // Adds an ECU at the end, or gives an existing one the new name (its protocol stays).
    void AddEcu(uint32_t address, const PString &name, uint32_t protocol);

    uint32_t GetEcuDataCount(uint32_t address);
    // Missing attributes of the value are added with their defaults ("Unknown", "0", "None").
    bool GetEcuData(uint32_t address, uint32_t index, uint32_t &type, PString &name,
                    PString &value);
    // Adds the value as the ECU's last child unless an equal one exists; nothing without the ECU.
    void AddEcuData(uint32_t address, uint32_t type, const PString &name, const PString &value);
    bool HasEcuData(uint32_t address, uint32_t type, const PString &name, const PString &value);

private:
    PXmlElement GetContainer(PXmlElement parent, const char16_t *name);
    PXmlElement GetEcuList();
    PXmlElement GetDetectedSystemList();
    PXmlElement FindEcu(uint32_t address);
    PXmlElement ChildAt(PXmlElement parent, uint32_t index);
    static uint32_t ParseHex(const char16_t *text);

    PLock m_lock;
    std::unique_ptr<PXmlTinyXml> m_xml;
};
