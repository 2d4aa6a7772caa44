#pragma once
// The connection part of the open configuration: primary ECU, the detected-module document,
// timing values and the Mode $09 switch of the user's vehicle connection, stored in the
// configuration file as "connection_info_data". Every operation holds the record's lock.
//
// The values the worker uses for a connection come from the selected vehicle, not from here.
#include <cstdint>
#include <functional>
#include <memory>

#include "base/core/plock.h"
#include "base/text/pstring.h"

class TiXmlElement;

class ConnectionSettings
{
public:
    ConnectionSettings();
    ConnectionSettings(const ConnectionSettings &) = delete;
    ConnectionSettings &operator=(const ConnectionSettings &) = delete;

    // Called after a setter changed a value: the owning configuration marks itself modified.
    void SetModifiedHandler(std::function<void()> handler);

    void Reset();

    uint32_t GetPrimaryEcu();
    PString GetModuleInfoText();
    PString GetDiagnosticSystem();
    uint32_t GetKeepAliveInterval();
    uint32_t GetObdiiResponseTimeout();
    bool GetDisableMode09Support();
    uint32_t GetMinimumBusIdleTime();
    uint32_t GetElmResponseTimeout();

    // Each stores the value and reports the change only when it differs from the stored one.
    void SetPrimaryEcu(uint32_t address);
    void SetModuleInfoText(const PString &text);
    void SetDiagnosticSystem(const PString &id);
    void SetKeepAliveInterval(uint32_t milliseconds);
    void SetObdiiResponseTimeout(uint32_t milliseconds);
    void SetDisableMode09Support(bool disable);
    void SetMinimumBusIdleTime(uint32_t milliseconds);

    // Resets, then takes the stored members of a "connection_info_data" element; none keeps the
    // defaults. The diagnostic system is not stored and reads "OBDII_GENERIC" afterwards.
    void ReadXml(TiXmlElement *element);
    // A new "connection_info_data" element, not yet linked into any document.
    std::unique_ptr<TiXmlElement> WriteXml();

private:
    template <typename T> void Store(T &member, const T &value);

    PLock m_lock;
    uint32_t m_primaryEcu = 0;
    PString m_moduleInfo;
    PString m_diagnosticSystem;
    uint32_t m_keepAliveInterval = 0;
    uint32_t m_obdiiResponseTimeout = 0;
    bool m_disableMode09Support = false;
    uint32_t m_minimumBusIdleTime = 0;
    uint32_t m_elmResponseTimeout = 0;
    std::function<void()> m_modifiedHandler;
};
