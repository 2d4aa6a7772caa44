#pragma once
// A vehicle's parameter settings and the diagnostic systems its parameters have been validated
// on: an XML document in memory, guarded by its own lock, whose text the fleet database stores
// per vehicle. The pid_settings element belongs to the core, which reads and writes it.
//
// Shape: root_element / pid_info_v1 / pid_settings, and pid_info_v1 / validated_systems /
// system (the system name as text).
#include <memory>

#include "base/core/parraystring.h"
#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"

class PXmlTinyXml;

class VehiclePidInfo
{
public:
    VehiclePidInfo();
    virtual ~VehiclePidInfo();
    VehiclePidInfo(const VehiclePidInfo &) = delete;
    VehiclePidInfo &operator=(const VehiclePidInfo &) = delete;

    // A new document holding only the declaration and an empty root element.
    void Clear();
    // Replaces the document by the parsed text; a text that does not parse (an empty one
    // included) leaves a cleared record and false.
    bool LoadFromText(const PString &text);
    PString SaveToText();

    PArrayString GetValidatedSystems();
    // Compared ignoring case.
    bool IsSystemValidated(const PString &system);
    // Adds the system as the last one unless it is listed.
    void AddValidatedSystem(const PString &system);

    // The core's settings element (created when missing), owned by the document. A caller on
    // another thread holds GetLock while the core works on it.
    PXmlElement GetPidSettingsElement();
    PXml &GetXml();
    PLock &GetLock() { return m_lock; }

private:
    PXmlElement GetContainer(PXmlElement parent, const char16_t *name);
    PXmlElement GetInfoElement();

    PLock m_lock;
    std::unique_ptr<PXmlTinyXml> m_xml;
};
