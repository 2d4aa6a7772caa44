#pragma once
// One diagnostic system of the selected vehicle, a row of the reference databases' diagnostic-
// system table: how it is addressed, on which protocol, and the names of its parameter,
// trouble-code and module-name tables and of its procedures. This record holds the row and
// resolves its address, protocol and session texts; the procedures that act on the vehicle
// through it are built on top.
#include <cstdint>

#include "base/parray.h"
#include "base/parraystring.h"
#include "base/pstring.h"

class ObdiiDatabase;
class ObdiiInstance;

class ObdiiDiagnosticSystem
{
public:
    explicit ObdiiDiagnosticSystem(ObdiiDatabase *database);
    virtual ~ObdiiDiagnosticSystem();
    ObdiiDiagnosticSystem(const ObdiiDiagnosticSystem &) = delete;
    ObdiiDiagnosticSystem &operator=(const ObdiiDiagnosticSystem &) = delete;

    ObdiiDatabase *GetDatabase() const { return m_database; }
    // The core instance, through the owning database; none without one.
    ObdiiInstance *GetInstance() const;

    const PString &GetSystemId() const { return m_systemId; }
    void SetSystemId(const PString &text) { m_systemId = text; }
    const PString &GetComment() const { return m_comment; }
    void SetComment(const PString &text) { m_comment = text; }
    const PString &GetSystemName() const { return m_systemName; }
    void SetSystemName(const PString &text) { m_systemName = text; }
    const PString &GetManufacturerName() const { return m_manufacturerName; }
    void SetManufacturerName(const PString &text) { m_manufacturerName = text; }
    uint32_t GetSystemPriority() const { return m_systemPriority; }
    void SetSystemPriority(uint32_t priority) { m_systemPriority = priority; }
    const PString &GetTargetAddressText() const { return m_targetAddress; }
    void SetTargetAddressText(const PString &text) { m_targetAddress = text; }
    const PString &GetResponseAddressText() const { return m_responseAddress; }
    void SetResponseAddressText(const PString &text) { m_responseAddress = text; }
    const PString &GetProtocolText() const { return m_protocol; }
    void SetProtocolText(const PString &text) { m_protocol = text; }

    const PArrayString &GetFilters() const { return m_filters; }
    void SetFilters(const PArrayString &list) { m_filters = list; }
    const PArrayString &GetModuleNameTables() const { return m_moduleNames; }
    void SetModuleNameTables(const PArrayString &list) { m_moduleNames = list; }
    const PArrayString &GetScanModes() const { return m_scanModes; }
    void SetScanModes(const PArrayString &list) { m_scanModes = list; }
    const PArrayString &GetParameterTables() const { return m_parameters; }
    void SetParameterTables(const PArrayString &list) { m_parameters = list; }
    const PArrayString &GetTroubleCodeTables() const { return m_dtcDescriptions; }
    void SetTroubleCodeTables(const PArrayString &list) { m_dtcDescriptions = list; }
    const PArrayString &GetReadDtcModes() const { return m_readDtcModes; }
    void SetReadDtcModes(const PArrayString &list) { m_readDtcModes = list; }
    const PArrayString &GetPendingDtcModes() const { return m_pendingDtcModes; }
    void SetPendingDtcModes(const PArrayString &list) { m_pendingDtcModes = list; }
    const PArrayString &GetPermanentDtcModes() const { return m_permanentDtcModes; }
    void SetPermanentDtcModes(const PArrayString &list) { m_permanentDtcModes = list; }
    const PArrayString &GetClearDtcModes() const { return m_clearDtcModes; }
    void SetClearDtcModes(const PArrayString &list) { m_clearDtcModes = list; }
    const PArrayString &GetEcuInfoModes() const { return m_ecuInfoModes; }
    void SetEcuInfoModes(const PArrayString &list) { m_ecuInfoModes = list; }
    const PString &GetEcuPingMode() const { return m_ecuPing; }
    void SetEcuPingMode(const PString &text) { m_ecuPing = text; }

    // "(init,keep-alive,interval)": spaces removed, the three parts; any other text leaves the
    // init and keep-alive texts empty and the interval 0.
    void ParseDiagnosticSession(const PString &text);
    const PString &GetSessionInitText() const { return m_sessionInit; }
    const PString &GetSessionKeepAliveText() const { return m_sessionKeepAlive; }
    uint32_t GetSessionKeepAliveInterval() const { return m_sessionInterval; }

    // Address texts: "FUNC" (target only, any case), "EXTENDED(a,b)" or a number ("$" hex).
    bool IsFunctionalTarget() const;
    bool IsExtendedTarget() const;
    // "FUNC" resolves through the open interface's message format: $33 on the K-line and J1850
    // buses, $7DF on 11-bit CAN, 0 otherwise and without an interface.
    uint32_t GetTargetAddress() const;
    uint8_t GetExtendedAddress() const;
    uint32_t GetResponseAddress() const;
    // The protocol text through the protocol table; 110 when it names no protocol.
    uint32_t GetProtocolList(PArrayUint32 &list) const;
    // The protocol id, or 0xFFFFFFFF when the text names no protocol.
    uint32_t GetProtocolId() const;

    // Traces every field at level 3.
    void DumpToTrace() const;

private:
    ObdiiDatabase *m_database;
    PString m_systemId;
    PString m_comment;
    PString m_systemName;
    PString m_manufacturerName;
    uint32_t m_systemPriority = 0;
    PString m_targetAddress;
    PString m_responseAddress;
    PString m_protocol;
    PArrayString m_filters;
    PArrayString m_moduleNames;
    PArrayString m_scanModes;
    PArrayString m_parameters;
    PArrayString m_dtcDescriptions;
    PArrayString m_readDtcModes;
    PArrayString m_pendingDtcModes;
    PArrayString m_permanentDtcModes;
    PArrayString m_clearDtcModes;
    PArrayString m_ecuInfoModes;
    PString m_ecuPing;
    PString m_sessionInit;
    PString m_sessionKeepAlive;
    uint32_t m_sessionInterval = 0;
};
