/*
 * Represents one diagnostic system of the reference data and runs its work on the vehicle. The
 * texts loaded from the database name addresses, filters, trouble-code modes, a ping and a
 * session; the methods here parse those names through fixed tables and turn them into interface
 * calls or service routines. The interface is reached through database and instance, and either
 * link may be absent. Functional addresses and protocol checks depend on the interface's active
 * protocol, so their results can change with the connection. InitializeSession has to succeed
 * before KeepAliveSession sends anything.
 */
#include "obdii/diagnostics/obdiidiagnosticsystem.h"

#include "base/core/pclock.h"
#include "obdii/database/obdiidatabase.h"
#include "obdii/database/obdiireftext.h"
#include "obdii/diagnostics/obdiidiagnosticsession.h"
#include "obdii/diagnostics/obdiidtcservices.h"
#include "obdii/diagnostics/obdiivehicleinfomanager.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessagefunctional.h"
#include "obdii/messages/obdiimessagephysical.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

// The opening parenthesis belongs to the prefix, so cutting off its length leaves the pair itself.
constexpr char16_t kExtendedPrefix[] = u"EXTENDED(";

// a and b of "EXTENDED(a,b)"; false for any other form.
bool ParseExtended(const PString &text, PString &first, PString &second)
{
    if (!text.StartsWith(kExtendedPrefix))
        return false;
    // The count is the length of the whole text, more than what remains, so the cut runs to the
    // end. "EXTENDED($6F1,$12)" becomes "$6F1,$12)", then loses its parenthesis and splits into
    // "$6F1" and "$12".
    PString inner = text.Mid(WideLength(kExtendedPrefix), text.GetLength());
    if (!inner.EndsWith(u')'))
        return false;
    inner.RemoveRight(1);
    if (inner.Find(u',') < 0)
        return false;
    first = inner.BeforeFirst(u',');
    second = inner.AfterFirst(u',');
    return true;
}

// Serves the trace dump only. Filters are shown with commas too, although the reference data
// separates them with "|".
PString JoinList(const PArrayString &list)
{
    PString out;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (i)
            out.Append(u',');
        out.Append(*list.GetAt(i));
    }
    return out;
}

} // namespace

ObdiiDiagnosticSystem::ObdiiDiagnosticSystem(ObdiiDatabase *database) : m_database(database) {}

ObdiiDiagnosticSystem::~ObdiiDiagnosticSystem() = default;

ObdiiInstance *ObdiiDiagnosticSystem::GetInstance() const
{
    // A system without a database has no instance, so callers have to test the result.
    return m_database ? m_database->GetInstance() : nullptr;
}

// Reads "(init,keep-alive,interval)". "(10_92, $3E, 2000)" gives the initialisation command
// "10_92", the keep-alive command "$3E" and an interval of 2000 milliseconds, the unit
// KeepAliveSession compares it in.
void ObdiiDiagnosticSystem::ParseDiagnosticSession(const PString &text)
{
    // Reset first, so that text in another form leaves the system without a session, which
    // InitializeSession treats as nothing to do.
    m_sessionInit.Empty();
    m_sessionKeepAlive.Empty();
    m_sessionInterval = 0;
    if (!text.StartsWith(u'(') || !text.EndsWith(u')') || text.GetLength() < 2)
        return;
    PString inner = text.Mid(1, text.GetLength() - 2);
    // The command names are later compared as a whole, so a space after a comma would keep them
    // from matching.
    inner.Replace(u" ", u"");
    // Trailing parts may be left out and keep their reset values. Empty parts in the middle still
    // count: "(10_92,,2000)" has an empty keep-alive command and 2000 stays the interval.
    PArrayString parts = ObdiiSplitRefList(inner, u',');
    if (parts.GetCount() > 0)
        m_sessionInit = *parts.GetAt(0);
    if (parts.GetCount() > 1)
        m_sessionKeepAlive = *parts.GetAt(1);
    // The interval is read as plain decimal; the "$" notation of the other reference numbers does
    // not apply here.
    if (parts.GetCount() > 2)
        m_sessionInterval = parts.GetAt(2)->ToULong(10);
}

bool ObdiiDiagnosticSystem::IsFunctionalTarget() const
{
    return m_targetAddress.CompareNoCase(u"FUNC") == 0;
}

bool ObdiiDiagnosticSystem::IsExtendedTarget() const
{
    return m_targetAddress.StartsWith(u"EXTENDED");
}

// Gives the address requests are sent to. For a functional target it is derived from the active
// protocol at the time of the call, so it should be asked for again after a new connection rather
// than stored. 0 stands for no interface or an unsupported format.
uint32_t ObdiiDiagnosticSystem::GetTargetAddress() const
{
    if (IsFunctionalTarget()) {
        ObdiiInstance *instance = GetInstance();
        ObdiiInterface *interface = instance ? instance->GetInterface() : nullptr;
        if (!interface)
            return 0;
        switch (ObdiiProtocol::GetFormat(interface->GetActiveProtocol())) {
        case ObdiiProtocol::kFormatJ1850Vpw:
        case ObdiiProtocol::kFormatJ1850Pwm:
        case ObdiiProtocol::kFormatIso9141:
        case ObdiiProtocol::kFormatIso14230:
        case ObdiiProtocol::kFormatCan29Bit:
            // These formats share the one-byte functional target 0x33, while 11-bit CAN uses a
            // whole identifier, 0x7DF, for the same purpose.
            return 0x33;
        case ObdiiProtocol::kFormatCan11Bit:
            return 0x7DF;
        default:
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"Unsupported protocol type in "
                            u"ObdiiDiagnosticSystem::GetTargetAddress()\n");
            return 0;
        }
    }
    PString first, second;
    // An extended target carries two numbers and this method gives the first. "EXTENDED($6F1,$12)"
    // yields 0x6F1 here and 0x12 from GetExtendedAddress; a plain "$7E0" yields 0x7E0.
    if (ParseExtended(m_targetAddress, first, second))
        return ObdiiParseRefNumber(first);
    return ObdiiParseRefNumber(m_targetAddress);
}

uint8_t ObdiiDiagnosticSystem::GetExtendedAddress() const
{
    PString first, second;
    // 0 is also a possible address, so callers ask IsExtendedTarget first to know whether the
    // value means anything.
    if (!ParseExtended(m_targetAddress, first, second))
        return 0;
    // Only the low eight bits are kept, as the extended address is a single byte.
    return static_cast<uint8_t>(ObdiiParseRefNumber(second));
}

uint32_t ObdiiDiagnosticSystem::GetResponseAddress() const
{
    if (m_responseAddress.IsEmpty())
        return 0;
    PString first, second;
    // The response address may use the same two-part form; again the first number is the one
    // returned.
    if (ParseExtended(m_responseAddress, first, second))
        return ObdiiParseRefNumber(first);
    return ObdiiParseRefNumber(m_responseAddress);
}

uint32_t ObdiiDiagnosticSystem::GetProtocolList(PArrayUint32 &list) const
{
    return ParseProtocolList(m_protocol.GetData(), list);
}

uint32_t ObdiiDiagnosticSystem::GetProtocolId() const
{
    // Set beforehand so that the result is 0xFFFFFFFF if the lookup leaves the variable untouched.
    // The lookup's own result is not passed on.
    uint32_t id = 0xFFFFFFFF;
    GetProtocolIdFromName(m_protocol.GetData(), id);
    return id;
}

void ObdiiDiagnosticSystem::DumpToTrace() const
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Loaded diagnostic system: %s\n", m_systemId.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t System Id: %s\n", m_systemId.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Comment: %s\n", m_comment.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t System Name: %s\n", m_systemName.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Manufacturer Name: %s\n", m_manufacturerName.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t System Priority: %u\n", m_systemPriority);
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Target Address: %s\n", m_targetAddress.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Response Address: %s\n", m_responseAddress.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Protocol: %s\n", m_protocol.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Filters: %s\n", JoinList(m_filters).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Module Name Tables: %s\n",
                    JoinList(m_moduleNames).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Scan Modes: %s\n", JoinList(m_scanModes).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Parameter Tables: %s\n",
                    JoinList(m_parameters).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Trouble Code Tables: %s\n",
                    JoinList(m_dtcDescriptions).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Read DTC Modes: %s\n",
                    JoinList(m_readDtcModes).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Pending DTC Modes: %s\n",
                    JoinList(m_pendingDtcModes).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Permanent DTC Modes: %s\n",
                    JoinList(m_permanentDtcModes).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Clear DTC Modes: %s\n",
                    JoinList(m_clearDtcModes).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t ECU Info Modes: %s\n",
                    JoinList(m_ecuInfoModes).GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t ECU Ping Mode: %s\n", m_ecuPing.GetData());
    ObdiiTracePrint(kObdiiTraceInfo, u"\t Diagnostic Session: Init: %s KeepAlive: %s Interval: %u\n",
                    m_sessionInit.GetData(), m_sessionKeepAlive.GetData(), m_sessionInterval);
}

ObdiiInterface *ObdiiDiagnosticSystem::GetInterface() const
{
    ObdiiInstance *instance = GetInstance();
    return instance ? instance->GetInterface() : nullptr;
}

int64_t ObdiiDiagnosticSystem::NowMs() const
{
    // The interface's clock, so that session intervals follow the same time as its waits.
    ObdiiInterface *interface = GetInterface();
    return interface ? interface->GetClock()->NowMs() : GetMonotonicTimeMs();
}

bool ObdiiDiagnosticSystem::IsProtocolSupported() const
{
    ObdiiInterface *interface = GetInterface();
    PArrayUint32 list;
    // A protocol text that cannot be parsed, seen as a non-zero result, counts as unsupported, as
    // does having no interface.
    if (!interface || GetProtocolList(list) != 0)
        return false;
    return IsProtocolInList(list, interface->GetActiveProtocol());
}

namespace {

enum class FilterType {
    Unknown,
    Pass,
    PassMixedMode,
    Flow,
    FlowExtendedAddress,
};

// An unrecognised name becomes a value of its own instead of an error, which lets
// ApplyMessageFilters trace the offending text together with the system's id.
FilterType ParseFilterType(const PString &type)
{
    if (type.CompareNoCase(u"PASS") == 0)
        return FilterType::Pass;
    if (type.CompareNoCase(u"PASS_MIXEDMODE") == 0)
        return FilterType::PassMixedMode;
    if (type.CompareNoCase(u"FLOW") == 0)
        return FilterType::Flow;
    if (type.CompareNoCase(u"FLOW_EXTENDEDADDR") == 0)
        return FilterType::FlowExtendedAddress;
    return FilterType::Unknown;
}

// Prints a 64-bit value through two 32-bit conversions. The low half is padded to eight digits
// only when a high half precedes it: 0x6F112 prints as "6F112", and a high half of 1 with a low
// half of 0x12 prints as "100000012".
PString Hex64(uint64_t value)
{
    uint32_t high = static_cast<uint32_t>(value >> 32);
    uint32_t low = static_cast<uint32_t>(value);
    return high ? PString::Format(u"%X%08X", high, low) : PString::Format(u"%X", low);
}

} // namespace

// Applies the filters in list order and stops at the first one that fails, except for mixed-mode
// filters, whose failure is only traced. Filters added before a failure are not taken back here.
ObdiiStatus ObdiiDiagnosticSystem::ApplyMessageFilters()
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Applying message filters for diagnostic system '%s'.\n",
                    m_systemId.GetData());
    // Checked first because the filters are written for this system's protocols; it also
    // guarantees that the interface used below exists.
    if (!IsProtocolSupported()) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Invalid protocol!\n");
        return kStatusInvalidProtocol;
    }
    ObdiiInterface *interface = GetInterface();
    for (uint32_t i = 0; i < m_filters.GetCount(); ++i) {
        // Works on a copy, so the stored text keeps its spaces. "FLOW($7E8, $7E0)" is cut into the
        // type "FLOW", the first value "$7E8" and the second value "$7E0".
        PString text = *m_filters.GetAt(i);
        text.Replace(u" ", u"");
        PString typeText = text.BeforeFirst(u'(');
        PString rest = text.AfterFirst(u'(');
        PString first = rest.BeforeFirst(u',');
        PString second = rest.AfterFirst(u',').BeforeFirst(u')');
        // Parsed with 64 bits because the extended-address flow filter takes the full width; the
        // other types narrow both values to 32 bits.
        uint64_t a = ObdiiParseRefNumber64(first);
        uint64_t b = ObdiiParseRefNumber64(second);
        ObdiiStatus status = kStatusSuccess;
        switch (ParseFilterType(typeText)) {
        case FilterType::Pass:
            ObdiiTracePrint(kObdiiTraceInfo, u"Applying filter: PASS($%02X, $%02X)\n",
                            static_cast<uint32_t>(a), static_cast<uint32_t>(b));
            status = interface->AddPassFilter(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
            break;
        case FilterType::PassMixedMode: {
            ObdiiTracePrint(kObdiiTraceInfo, u"Applying filter: PASS_MIXEDMODE($%02X, $%02X)\n",
                            static_cast<uint32_t>(a), static_cast<uint32_t>(b));
            uint32_t address = static_cast<uint32_t>(a);
            // An interface without mixed-mode support can still serve the rest of the system, so
            // this failure skips the filter and leaves its address unrecorded instead of ending
            // the whole setup.
            if (interface->AddPassMixedModeFilter(address, static_cast<uint32_t>(b)) != kStatusSuccess) {
                ObdiiTracePrint(kObdiiTraceError,
                                u"ERROR: Failed to set mixed-mode CAN filter! Some functionality "
                                u"(DTCs) may not work. Please verify that your OBD-II interface "
                                u"supports this feature.\n");
                continue;
            }
            // Filters are applied again at every connection; the address is kept once.
            bool known = false;
            for (uint32_t k = 0; k < m_mixedModeAddresses.GetCount() && !known; ++k)
                known = m_mixedModeAddresses[k] == address;
            if (!known)
                m_mixedModeAddresses.Add(address);
            continue;
        }
        case FilterType::Flow:
            ObdiiTracePrint(kObdiiTraceInfo, u"Applying filter: FLOW($%02X, $%02X)\n",
                            static_cast<uint32_t>(a), static_cast<uint32_t>(b));
            status = interface->AddFlowControlFilter(static_cast<uint32_t>(a),
                                                     static_cast<uint32_t>(b));
            break;
        case FilterType::FlowExtendedAddress:
            ObdiiTracePrint(kObdiiTraceInfo, u"Applying filter: FLOW_EXTENDEDADDR($%s, $%s)\n",
                            Hex64(a).GetData(), Hex64(b).GetData());
            status = interface->AddFlowControlExtendedAddressFilter(a, b);
            break;
        case FilterType::Unknown:
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Diagnostic system '%s' contains unknown filter type '%s'. "
                            u"PLEASE NOTIFY TECH SUPPORT!\n",
                            m_systemId.GetData(), typeText.GetData());
            // An unknown type ends the setup at once, and the filters after it in the list are not
            // tried.
            return kStatusInvalidDiagnosticSystem;
        }
        if (status != kStatusSuccess) {
            ObdiiTracePrint(kObdiiTraceInfo, u"Failed to apply message filter!\n");
            return status;
        }
    }
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"Successfully applied message filters for diagnostic system '%s'.\n",
                    m_systemId.GetData());
    return kStatusSuccess;
}

// Tries the system's own literal name, then the module-name tables. When both fail the name still
// receives a translated placeholder, and only the false result tells it from a real one.
bool ObdiiDiagnosticSystem::GetModuleName(uint32_t address, PString &name) const
{
    // An address belongs to this system if it is the one requests go to, the one replies come
    // from, or the extended address of an extended target.
    bool own = address == GetTargetAddress() || address == GetResponseAddress() ||
               (IsExtendedTarget() && address == GetExtendedAddress());
    // A sole entry beginning with "@" is the name itself and not a table: "@Engine" names the
    // module "Engine". It applies only to the system's own addresses, and other addresses go on to
    // the table search.
    if (own && m_moduleNames.GetCount() == 1 && m_moduleNames.GetAt(0)->StartsWith(u'@')) {
        name = m_moduleNames.GetAt(0)->Mid(1, m_moduleNames.GetAt(0)->GetLength());
        return true;
    }
    if (m_database && m_database->SearchModuleNameTables(address, m_moduleNames, name))
        return true;
    name = ObdiiTranslateString(u"Unknown Module");
    return false;
}

bool ObdiiDiagnosticSystem::LookupTroubleCodeDescription(const PString &code,
                                                         PString &description,
                                                         PString &detail) const
{
    // Tables are searched in the order the system lists them, and the first one that knows the
    // code decides. Without a database the loop does not start and the answer is false.
    for (uint32_t i = 0; m_database && i < m_dtcDescriptions.GetCount(); ++i) {
        if (m_database->LookupTroubleCodeInTable(code, *m_dtcDescriptions.GetAt(i), description,
                                                 detail))
            return true;
    }
    return false;
}

namespace {

// What each trouble-code mode name runs in each of the four lists.
enum class DtcRoutine {
    None,
    EmissionsStored,
    EmissionsPending,
    EmissionsPermanent,
    EmissionsClear,
    Mode13Ford,
    Mode18Ford,
    Mode18ChryslerStored,
    Mode18ChryslerPending,
    GmlanStored,
    GmlanPending,
    Mode19GmStored,
    Mode19GmPending,
    Mode19IsoStored,
    Mode19IsoPending,
    ClearMode04,
    ClearMode14,
    ClearMode14Group2,
    ClearMode14Group3,
};

// One mode name with the routine it runs in each list. The columns must follow the numeric order
// of ObdiiDtcModeList, because FindDtcRoutine uses that value directly as the index.
struct DtcModeName
{
    const char16_t *name;
    DtcRoutine routines[4]; // stored, pending, permanent, clear
};

// None in a column means the name is not accepted in that list: "MODE$13_FORD" works among the
// stored modes but makes the system invalid among the pending ones. A new mode needs a row here as
// well as a routine and its case in RunDtcRoutine.
constexpr DtcModeName kDtcModes[] = {
    {u"OBDII",
     {DtcRoutine::EmissionsStored, DtcRoutine::EmissionsPending, DtcRoutine::EmissionsPermanent,
      DtcRoutine::EmissionsClear}},
    {u"MODE$13_FORD", {DtcRoutine::Mode13Ford, DtcRoutine::None, DtcRoutine::None, DtcRoutine::None}},
    {u"MODE$18_FORD", {DtcRoutine::Mode18Ford, DtcRoutine::None, DtcRoutine::None, DtcRoutine::None}},
    {u"MODE$18_CHRYSLER",
     {DtcRoutine::Mode18ChryslerStored, DtcRoutine::Mode18ChryslerPending, DtcRoutine::None,
      DtcRoutine::None}},
    {u"MODE$A9_GMLAN",
     {DtcRoutine::GmlanStored, DtcRoutine::GmlanPending, DtcRoutine::None, DtcRoutine::None}},
    {u"MODE$19_GM",
     {DtcRoutine::Mode19GmStored, DtcRoutine::Mode19GmPending, DtcRoutine::None, DtcRoutine::None}},
    {u"MODE$19_ISO14229",
     {DtcRoutine::Mode19IsoStored, DtcRoutine::Mode19IsoPending, DtcRoutine::None,
      DtcRoutine::None}},
    {u"MODE$04", {DtcRoutine::None, DtcRoutine::None, DtcRoutine::None, DtcRoutine::ClearMode04}},
    {u"MODE$14", {DtcRoutine::None, DtcRoutine::None, DtcRoutine::None, DtcRoutine::ClearMode14}},
    {u"MODE$14_FF00",
     {DtcRoutine::None, DtcRoutine::None, DtcRoutine::None, DtcRoutine::ClearMode14Group2}},
    {u"MODE$14_FFFFFF",
     {DtcRoutine::None, DtcRoutine::None, DtcRoutine::None, DtcRoutine::ClearMode14Group3}},
};

// None covers both an unknown name and a known name that has no routine for this list; the caller
// treats the two alike.
DtcRoutine FindDtcRoutine(const PString &name, ObdiiDtcModeList list)
{
    for (const DtcModeName &mode : kDtcModes) {
        if (name.CompareNoCase(mode.name) == 0)
            return mode.routines[static_cast<uint32_t>(list)];
    }
    return DtcRoutine::None;
}

// Maps a routine to its service call. The instance must exist, since its code list is fetched
// before the choice is made. The reading routines receive that one list, so results from several
// modes and systems meet there.
ObdiiStatus RunDtcRoutine(DtcRoutine routine, ObdiiDiagnosticSystem *system,
                          ObdiiInstance *instance)
{
    ObdiiDtcServices services;
    ObdiiDtcList *list = instance->GetDtcList();
    switch (routine) {
    case DtcRoutine::None:
        break;
    case DtcRoutine::EmissionsStored:
        // The emissions calls are handed the instance, whereas the other routines are handed the
        // system that asked.
        return services.ScanCurrentEmissionsDtcs(instance, list);
    case DtcRoutine::EmissionsPending:
        return services.ScanPendingEmissionsDtcs(instance, list);
    case DtcRoutine::EmissionsPermanent:
        return services.ScanPermanentEmissionsDtcs(instance, list);
    case DtcRoutine::EmissionsClear:
        return services.ClearEmissionsDtcs(instance);
    case DtcRoutine::Mode13Ford:
        return services.ReadTroubleCodesMode13Ford(system, list);
    case DtcRoutine::Mode18Ford:
        return services.ReadTroubleCodesMode18Ford(system, list);
    case DtcRoutine::Mode18ChryslerStored:
        // Stored and pending codes come from the same service call, told apart by the last
        // argument: 0x80 here and 0x40 in the next case. The GMLAN pair does likewise with 0x12
        // and 0x40.
        return services.ReadTroubleCodesMode18Chrysler(system, list, 0x80);
    case DtcRoutine::Mode18ChryslerPending:
        return services.ReadTroubleCodesMode18Chrysler(system, list, 0x40);
    case DtcRoutine::GmlanStored:
        return services.ReadTroubleCodesGMLAN(system, list, 0x12);
    case DtcRoutine::GmlanPending:
        return services.ReadTroubleCodesGMLAN(system, list, 0x40);
    case DtcRoutine::Mode19GmStored:
        return services.ReadTroubleCodesMode19GM(system, list, false);
    case DtcRoutine::Mode19GmPending:
        return services.ReadTroubleCodesMode19GM(system, list, true);
    case DtcRoutine::Mode19IsoStored:
        return services.ReadTroubleCodesMode19ISO14229(system, list, false);
    case DtcRoutine::Mode19IsoPending:
        return services.ReadTroubleCodesMode19ISO14229(system, list, true);
    case DtcRoutine::ClearMode04:
        return services.ClearTroubleCodesMode04(system);
    case DtcRoutine::ClearMode14:
        return services.ClearTroubleCodesMode14(system);
    case DtcRoutine::ClearMode14Group2:
        // The group value repeats the one in the mode's name, with its width in the method: two
        // bytes for "MODE$14_FF00", three for "MODE$14_FFFFFF".
        return services.ClearTroubleCodesByGroupMode14_2ByteGroup(system, 0xFF00);
    case DtcRoutine::ClearMode14Group3:
        return services.ClearTroubleCodesByGroupMode14_3ByteGroup(system, 0xFFFFFF);
    }
    // Reached only for None, which RunDtcModes rejects before calling.
    return kStatusSuccess;
}

} // namespace

// Runs the named modes in order and goes on after a failed one, so that one silent mode does not
// hide what the others can read. The first reportable failure becomes the result; an empty list
// gives success. The last two arguments serve only the trace.
ObdiiStatus ObdiiDiagnosticSystem::RunDtcModes(ObdiiDtcModeList list, const PArrayString &modes,
                                               const char16_t *action, const char16_t *listName)
{
    if (!IsUsable())
        return kStatusInvalidDiagnosticSystem;
    ObdiiTracePrint(kObdiiTraceInfo, u"DIAGSYS: %s on diagnostic system '%s'.\n", action,
                    m_systemId.GetData());
    ObdiiStatus result = kStatusSuccess;
    for (uint32_t i = 0; i < modes.GetCount(); ++i) {
        DtcRoutine routine = FindDtcRoutine(*modes.GetAt(i), list);
        if (routine == DtcRoutine::None) {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Diagnostic system '%s' contains unknown %s '%s'. PLEASE "
                            u"NOTIFY TECH SUPPORT!\n",
                            m_systemId.GetData(), listName, modes.GetAt(i)->GetData());
            // This returns at once and takes precedence over a failure recorded earlier. Modes
            // before it in the list have already run.
            return kStatusInvalidDiagnosticSystem;
        }
        ObdiiStatus status = RunDtcRoutine(routine, this, GetInstance());
        // A clear that failed must not look done; a read whose request never left, that nobody
        // answered or that was refused must not look like a vehicle without codes. Other read
        // results (a mode for another bus) pass.
        bool reported = list == ObdiiDtcModeList::Clear || status == kStatusCommunicationError ||
                        status == kStatusNoResponse || status == kStatusGeneralResponse;
        // Only the first failure is kept: if one mode gets no reply and the next cannot send, the
        // result is the missing reply.
        if (status != kStatusSuccess && reported && result == kStatusSuccess)
            result = status;
    }
    return result;
}

ObdiiStatus ObdiiDiagnosticSystem::ReadTroubleCodes()
{
    // The list value and the mode array have to belong together: the value picks the column in
    // kDtcModes, the array supplies the names looked up there. The three methods below follow the
    // same rule.
    return RunDtcModes(ObdiiDtcModeList::Stored, m_readDtcModes, u"Reading trouble codes",
                       u"read DTC mode");
}

ObdiiStatus ObdiiDiagnosticSystem::ReadPendingTroubleCodes()
{
    return RunDtcModes(ObdiiDtcModeList::Pending, m_pendingDtcModes, u"Reading pending codes",
                       u"read pending DTC mode");
}

ObdiiStatus ObdiiDiagnosticSystem::ReadPermanentTroubleCodes()
{
    return RunDtcModes(ObdiiDtcModeList::Permanent, m_permanentDtcModes,
                       u"Reading permanent codes", u"read permanent DTC mode");
}

ObdiiStatus ObdiiDiagnosticSystem::ClearTroubleCodes()
{
    return RunDtcModes(ObdiiDtcModeList::Clear, m_clearDtcModes, u"Clearing trouble codes",
                       u"clear DTC mode");
}

ObdiiStatus ObdiiDiagnosticSystem::DetectEcuInformation()
{
    // An unsupported protocol is reported here as an invalid system, not with the protocol status
    // that ApplyMessageFilters uses.
    if (!IsProtocolSupported())
        return kStatusInvalidDiagnosticSystem;
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"DIAGSYS: Detecting ECU information on diagnostic system '%s'.\n",
                    m_systemId.GetData());
    for (uint32_t i = 0; i < m_ecuInfoModes.GetCount(); ++i) {
        const PString &mode = *m_ecuInfoModes.GetAt(i);
        ObdiiVehicleInfoManager manager;
        if (mode.CompareNoCase(u"OBDII") == 0) {
            // What the detection calls achieve does not influence the status. An ECU that stays
            // silent still ends in success; only an unknown mode name makes this method fail.
            manager.DetectObdiiInformation(this);
        } else if (mode.CompareNoCase(u"PING") == 0) {
            manager.DetectEcuByPing(this);
        } else {
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Diagnostic system '%s' contains unknown ECU info mode '%s'. "
                            u"PLEASE NOTIFY TECH SUPPORT!\n",
                            m_systemId.GetData(), mode.GetData());
            return kStatusInvalidDiagnosticSystem;
        }
    }
    return kStatusSuccess;
}

namespace {

enum class PingKind {
    Unknown,
    Obdii,
    Mode01,
    Mode22,
    BmwIdent,
    SsmPing,
};

// A ping request as a table row. Only the first count bytes of data are sent, so count must not
// exceed the five the array holds.
struct PingMode
{
    const char16_t *name;
    PingKind kind;
    uint8_t count;
    uint8_t data[5];
};

// "OBDII" and "01_00" send the same two bytes, 01 00. They differ in kind: the first goes out
// functionally, the second to the system's physical address.
constexpr PingMode kPingModes[] = {
    {u"OBDII", PingKind::Obdii, 2, {0x01, 0x00}},
    {u"01_00", PingKind::Mode01, 2, {0x01, 0x00}},
    {u"22_00_00", PingKind::Mode22, 3, {0x22, 0x00, 0x00}},
    {u"BMW_IDENT", PingKind::BmwIdent, 2, {0x1A, 0x80}},
    {u"SSM_PING", PingKind::SsmPing, 5, {0xA8, 0x00, 0x00, 0x00, 0x0E}},
};

} // namespace

// Sends the system's ping request and waits for one reply, whose content is not judged. Success
// therefore means that something answered.
ObdiiStatus ObdiiDiagnosticSystem::PingEcu(uint32_t *ecuAddress)
{
    ObdiiTracePrint(kObdiiTraceTiming, u"DIAGSYS: Pinging ECU for diagnostic system '%s'.\n",
                    m_systemId.GetData());
    const PingMode *mode = nullptr;
    // The loop does not stop at a match, so the names in the table must stay distinct; of two
    // equal ones the later would win.
    for (const PingMode &entry : kPingModes) {
        if (m_ecuPing.CompareNoCase(entry.name) == 0)
            mode = &entry;
    }
    if (!mode) {
        ObdiiTracePrint(kObdiiTraceError,
                        u"ERROR: Diagnostic system '%s' contains unknown ping ECU mode '%s'. "
                        u"PLEASE NOTIFY TECH SUPPORT!\n",
                        m_systemId.GetData(), m_ecuPing.GetData());
        return kStatusInvalidDiagnosticSystem;
    }

    // Assigning a derived message to the base type copies only the base part. The difference
    // between functional and physical must therefore lie in the fields of ObdiiMessage itself.
    ObdiiMessage request;
    if (mode->kind == PingKind::Obdii)
        request = ObdiiMessageFunctional();
    else
        request = ObdiiMessagePhysical();
    PArrayUint32 protocols;
    GetProtocolList(protocols);
    request.SetValidProtocolList(protocols);
    // Set for functional pings as well, unlike in the session exchange. With the target "FUNC" on
    // 11-bit CAN this is 0x7DF.
    request.SetEcuAddress(GetTargetAddress());
    request.SetDataBytes(mode->count, mode->data);
    bool physical = mode->kind != PingKind::Obdii;
    // An SSM ping goes without an extended address even if the target has one. The choice of the
    // reported address further down repeats this condition, and the two must stay in step.
    if (physical && mode->kind != PingKind::SsmPing && IsExtendedTarget())
        request.SetExtendedAddress(GetExtendedAddress());

    ObdiiInterface *interface = GetInterface();
    if (!interface || !interface->SendObdiiMessage(request, true)) {
        ObdiiTracePrint(kObdiiTraceInfo, u"DIAGSYS: Ping failed!\n");
        return kStatusCommunicationError;
    }
    ObdiiMessage response;
    if (!interface->ReceiveResponseToRequest(request, response, -1)) {
        ObdiiTracePrint(kObdiiTraceInfo, u"DIAGSYS: Ping failed!\n");
        return kStatusNoResponse;
    }
    // A functional ping is not aimed at one ECU, so it leaves the caller's variable untouched, as
    // the failing paths do. Callers should set it beforehand.
    if (ecuAddress && mode->kind != PingKind::Obdii) {
        // With extended addressing the ECU is identified by its own configured byte and not by the
        // reply's address: "EXTENDED($6F1,$12)" reports 0x12.
        bool extended = mode->kind != PingKind::SsmPing && IsExtendedTarget();
        *ecuAddress = extended ? GetExtendedAddress() : response.GetEcuAddress();
    }
    ObdiiTracePrint(kObdiiTraceTiming, u"DIAGSYS: Ping successful!\n");
    return kStatusSuccess;
}

// Opens the session the system asks for and records the outcome in m_sessionInitialized, which
// KeepAliveSession consults. Calling it again repeats the request.
ObdiiStatus ObdiiDiagnosticSystem::InitializeSession()
{
    // No initialisation command means the system needs no session, which is a success and leaves
    // the flag alone.
    if (m_sessionInit.IsEmpty())
        return kStatusSuccess;
    ObdiiDiagnosticSession session(GetInstance(), this);
    ObdiiStatus status = session.InitializeDiagnosticSession(m_sessionInit);
    if (status != kStatusSuccess) {
        // The line break is appended after translation, so the lookup text stays free of it. The
        // translated text is used as the format, so a translation must keep %s and %u in this
        // order.
        ObdiiTracePrint(kObdiiTraceError,
                        PString(ObdiiTranslateString(
                                    u"WARNING: Failed to initialize diagnostic session for "
                                    u"diagnostic system \"%s\"! Error: %u"))
                            .Append(u'\n')
                            .GetData(),
                        m_systemName.GetData(), status);
        ObdiiTracePrint(kObdiiTraceError, u"%s\n",
                        ObdiiTranslateString(
                            u"WARNING: Diagnostics for this system may be unavailable!"));
        m_sessionInitialized = false;
    } else {
        m_sessionInitialized = true;
    }
    return status;
}

// Meant to be called repeatedly: it sends only when a session is open and its interval has passed,
// and otherwise returns without traffic.
ObdiiStatus ObdiiDiagnosticSystem::KeepAliveSession()
{
    if (m_sessionInit.IsEmpty())
        return kStatusSuccess;
    // A needed session that is not open is reported as an error, since a keep-alive cannot open
    // it; InitializeSession has to run first.
    if (!m_sessionInitialized)
        return kStatusDiagnosticSessionInitFailed;
    // An interval of 0, also the result of leaving it out of the session text, turns keep-alives
    // off.
    if (m_sessionInterval == 0)
        return kStatusSuccess;
    int64_t now = NowMs();
    // With an interval of 2000 and the last success at 10000, a call at 11999 does nothing and a
    // call at 12000 sends.
    if (now - m_lastSessionKeepAlive < static_cast<int64_t>(m_sessionInterval))
        return kStatusSuccess;
    ObdiiDiagnosticSession session(GetInstance(), this);
    ObdiiStatus status = session.KeepAliveDiagnosticSession(m_sessionKeepAlive);
    if (status == kStatusSuccess) {
        // The time was taken before the exchange, so the interval runs from the start of the
        // sending and a slow reply does not stretch it. Because only a success stores it, a failed
        // keep-alive is due again at the very next call.
        m_lastSessionKeepAlive = now;
        return kStatusSuccess;
    }
    // A failure is traced and returned but leaves m_sessionInitialized set, so later calls keep
    // trying without a new initialisation.
    ObdiiTracePrint(kObdiiTraceError,
                    PString(ObdiiTranslateString(
                                u"WARNING: Failed to send session keep-alive for diagnostic "
                                u"system \"%s\"! Error: %u"))
                        .Append(u'\n')
                        .GetData(),
                    m_systemName.GetData(), status);
    ObdiiTracePrint(kObdiiTraceError, u"%s\n",
                    ObdiiTranslateString(u"WARNING: Diagnostics for this system may be unavailable!"));
    return status;
}
