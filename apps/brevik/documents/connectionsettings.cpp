/*
 * Guards one set of connection values with a single lock, which nested calls on the same thread
 * take again, so it has to be recursive. The setters go through Store, which drops an equal value
 * and reports a changed one to the handler; Reset and ReadXml write the fields directly and report
 * nothing, so loading a file does not count as an edit. Reading starts from the defaults and lays
 * the stored values over them, while writing puts out every value except the diagnostic system.
 */
#include "brevik/documents/connectionsettings.h"

#include <tinyxml.h>

#include "base/core/pscopedlock.h"
#include "base/xml/xmlfunctions.h"
#include "base/xml/xmlvalues.h"

namespace {

// These names are the file format: ReadXml and WriteXml share them, and renaming one would lose
// that value from files already saved.
constexpr char16_t kElement[] = u"connection_info_data";
constexpr char16_t kPrimaryEcu[] = u"primary_ecu";
constexpr char16_t kModuleInfo[] = u"vehicle_module_info_v1";
constexpr char16_t kKeepAlive[] = u"iso_kwp_keep_alive_interval";
constexpr char16_t kResponseTimeout[] = u"obdii_response_timeout";
constexpr char16_t kDisableMode09[] = u"disable_mode_09_support";
constexpr char16_t kBusIdle[] = u"minimum_vehicle_bus_idle_time";
constexpr char16_t kElmTimeout[] = u"elm_response_timeout";

// A stored number replaces the default only when its element is present.
void ReadOptionalUInt(TiXmlElement *element, const char16_t *name, uint32_t &value)
{
    if (XmlFindChildElement(element, name))
        value = XmlGetChildUInt(element, name);
}

} // namespace

ConnectionSettings::ConnectionSettings()
{
    // The member initialisers are mostly zero; the working defaults, such as 3000 for the
    // keep-alive interval, come from Reset alone.
    Reset();
}

void ConnectionSettings::SetModifiedHandler(std::function<void()> handler)
{
    PScopedLock lock(m_lock);
    // Replaced under the lock, so a setter on another thread never calls a half-assigned handler.
    // An empty function turns the reports off.
    m_modifiedHandler = std::move(handler);
}

void ConnectionSettings::Reset()
{
    PScopedLock lock(m_lock);
    m_primaryEcu = 0;
    m_moduleInfo.Empty();
    m_diagnosticSystem = u"OBDII_GENERIC";
    m_keepAliveInterval = 3000;
    m_obdiiResponseTimeout = 200;
    m_disableMode09Support = false;
    m_minimumBusIdleTime = 0;
    m_elmResponseTimeout = 200;
}

uint32_t ConnectionSettings::GetPrimaryEcu()
{
    PScopedLock lock(m_lock);
    return m_primaryEcu;
}

PString ConnectionSettings::GetModuleInfoText()
{
    PScopedLock lock(m_lock);
    // The returned copy is made before the lock is released, so another thread cannot change the
    // text halfway through.
    return m_moduleInfo;
}

PString ConnectionSettings::GetDiagnosticSystem()
{
    PScopedLock lock(m_lock);
    return m_diagnosticSystem;
}

uint32_t ConnectionSettings::GetKeepAliveInterval()
{
    PScopedLock lock(m_lock);
    return m_keepAliveInterval;
}

uint32_t ConnectionSettings::GetObdiiResponseTimeout()
{
    PScopedLock lock(m_lock);
    return m_obdiiResponseTimeout;
}

bool ConnectionSettings::GetDisableMode09Support()
{
    PScopedLock lock(m_lock);
    return m_disableMode09Support;
}

uint32_t ConnectionSettings::GetMinimumBusIdleTime()
{
    PScopedLock lock(m_lock);
    return m_minimumBusIdleTime;
}

uint32_t ConnectionSettings::GetElmResponseTimeout()
{
    PScopedLock lock(m_lock);
    return m_elmResponseTimeout;
}

template <typename T> void ConnectionSettings::Store(T &member, const T &value)
{
    PScopedLock lock(m_lock);
    // Storing 3000 as the keep-alive interval right after Reset changes nothing, so the
    // configuration is not marked modified.
    if (member == value)
        return;
    member = value;
    // Runs with the lock still held. The handler may read these settings on the same thread, but
    // must not wait for another thread that needs them.
    if (m_modifiedHandler)
        m_modifiedHandler();
}

void ConnectionSettings::SetPrimaryEcu(uint32_t address)
{
    Store(m_primaryEcu, address);
}

void ConnectionSettings::SetModuleInfoText(const PString &text)
{
    Store(m_moduleInfo, text);
}

void ConnectionSettings::SetDiagnosticSystem(const PString &id)
{
    Store(m_diagnosticSystem, id);
}

void ConnectionSettings::SetKeepAliveInterval(uint32_t milliseconds)
{
    Store(m_keepAliveInterval, milliseconds);
}

void ConnectionSettings::SetObdiiResponseTimeout(uint32_t milliseconds)
{
    Store(m_obdiiResponseTimeout, milliseconds);
}

void ConnectionSettings::SetDisableMode09Support(bool disable)
{
    Store(m_disableMode09Support, disable);
}

void ConnectionSettings::SetMinimumBusIdleTime(uint32_t milliseconds)
{
    Store(m_minimumBusIdleTime, milliseconds);
}

void ConnectionSettings::ReadXml(TiXmlElement *element)
{
    PScopedLock lock(m_lock);
    // Takes the lock a second time. It also clears what an earlier configuration left, so a null
    // element or a missing timing value ends at the default.
    Reset();
    if (!element)
        return;
    // These two are read without a presence test, so for a missing child the helper's own result
    // replaces what Reset stored.
    m_primaryEcu = XmlGetChildUInt(element, kPrimaryEcu);
    m_moduleInfo = XmlGetChildText(element, kModuleInfo);
    ReadOptionalUInt(element, kKeepAlive, m_keepAliveInterval);
    ReadOptionalUInt(element, kResponseTimeout, m_obdiiResponseTimeout);
    ReadOptionalUInt(element, kBusIdle, m_minimumBusIdleTime);
    ReadOptionalUInt(element, kElmTimeout, m_elmResponseTimeout);
    m_disableMode09Support = XmlTextIsYes(XmlGetChildText(element, kDisableMode09));
}

std::unique_ptr<TiXmlElement> ConnectionSettings::WriteXml()
{
    // Held until the element is complete, so the written values all belong to one moment.
    PScopedLock lock(m_lock);
    std::unique_ptr<TiXmlElement> element(XmlNewElement(kElement));
    XmlAppendChildText(element.get(), kPrimaryEcu, PString::Format(u"%u", m_primaryEcu).GetData());
    XmlAppendChildText(element.get(), kModuleInfo, m_moduleInfo.GetData());
    XmlAppendChildText(element.get(), kKeepAlive,
                       PString::Format(u"%u", m_keepAliveInterval).GetData());
    XmlAppendChildText(element.get(), kResponseTimeout,
                       PString::Format(u"%u", m_obdiiResponseTimeout).GetData());
    XmlAppendChildText(element.get(), kDisableMode09, XmlBoolText(m_disableMode09Support));
    XmlAppendChildText(element.get(), kBusIdle,
                       PString::Format(u"%u", m_minimumBusIdleTime).GetData());
    XmlAppendChildText(element.get(), kElmTimeout,
                       PString::Format(u"%u", m_elmResponseTimeout).GetData());
    return element;
}
