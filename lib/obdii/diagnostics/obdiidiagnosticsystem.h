#pragma once
// One diagnostic system of the selected vehicle, a row of the reference databases' diagnostic-
// system table: how it is addressed, on which protocol, which message filters the interface must
// set, and by which procedures ("modes", named in the row) its trouble codes are read and
// cleared, its ECUs detected and pinged and its diagnostic session kept open. The record holds
// the row's values and turns their text forms into actions on the open interface.
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"

#include "obdii/obdiistatus.h"

class ObdiiDatabase;
class ObdiiInstance;
class ObdiiInterface;

// The trouble-code procedures a system's mode lists can name.
enum class ObdiiDtcModeList : uint32_t {
    Stored = 0,
    Pending = 1,
    Permanent = 2,
    Clear = 3,
};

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

    // Whether the open interface's message format is among the protocol text's protocols; every
    // operation below that needs the vehicle answers 80 when it is not.
    bool IsProtocolSupported() const;
    bool IsUsable() const { return IsProtocolSupported(); }

    // Sets the filters on the open interface, in order. A refused mixed-mode filter is reported
    // and passed over; any other refusal ends with the interface's status; an unknown filter
    // type with 80.
    ObdiiStatus ApplyMessageFilters();
    // The first values of the mixed-mode filters the interface accepted, each once.
    const PArrayUint32 &GetMixedModeAddresses() const { return m_mixedModeAddresses; }

    // The module's name from the system's own "@name" table or its module-name tables; false
    // with the name "Unknown Module" when none knows the address.
    bool GetModuleName(uint32_t address, PString &name) const;
    // The first trouble-code table of the system that describes the code.
    bool LookupTroubleCodeDescription(const PString &code, PString &description,
                                      PString &detail) const;

    // Run every mode of the matching list, in order, into the instance's trouble-code list; 80
    // at the first name the list does not know. After the last: the first failure of a clear,
    // or of a read whose request could not be sent (200); else 0.
    ObdiiStatus ReadTroubleCodes();
    ObdiiStatus ReadPendingTroubleCodes();
    ObdiiStatus ReadPermanentTroubleCodes();
    ObdiiStatus ClearTroubleCodes();
    // Runs the vehicle-information detection of every ECU info mode ("OBDII", "PING").
    ObdiiStatus DetectEcuInformation();
    // Sends the ping of the ECU ping mode and waits for its answer: 200 not sent, 201 no answer,
    // 80 for an unknown mode. The answering ECU's address goes to ecuAddress when asked for
    // (not for the functional "OBDII" ping).
    ObdiiStatus PingEcu(uint32_t *ecuAddress);

    // Opens the session named by the session init text (nothing to do without one).
    ObdiiStatus InitializeSession();
    // Called on every worker pass: sends the keep-alive once its interval has passed; 115 while
    // the session could not be opened.
    ObdiiStatus KeepAliveSession();
    bool IsSessionInitialized() const { return m_sessionInitialized; }

    // Traces every field at level 3.
    void DumpToTrace() const;

private:
    ObdiiInterface *GetInterface() const;
    int64_t NowMs() const;
    ObdiiStatus RunDtcModes(ObdiiDtcModeList list, const PArrayString &modes,
                            const char16_t *action, const char16_t *listName);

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
    PArrayUint32 m_mixedModeAddresses;
    bool m_sessionInitialized = false;
    int64_t m_lastSessionKeepAlive = 0;
};
