/*
 * Interprets the text fields of a diagnostic system: its session, target and response addresses,
 * and protocol name. ParseDiagnosticSession stores its three parts in members, while the address
 * getters parse their text anew on each call. A functional target is the case that depends on live
 * state, reached from the database through the instance to the interface's active protocol.
 * Protocol names are resolved by the protocol table lookups.
 */
#include "obdii/obdiidiagnosticsystem.h"

#include "obdii/obdiidatabase.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinterface.h"
#include "obdii/obdiiprotocol.h"
#include "obdii/obdiireftext.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr char16_t kExtendedPrefix[] = u"EXTENDED(";

// a and b of "EXTENDED(a,b)"; false for any other form.
bool ParseExtended(const PString &text, PString &first, PString &second)
{
    if (!text.StartsWith(kExtendedPrefix))
        return false;
    PString inner = text.Mid(WideLength(kExtendedPrefix), text.GetLength());
    if (!inner.EndsWith(u')'))
        return false;
    inner.RemoveRight(1);
    // Checked before the outputs are written, so they stay untouched when the result is false.
    // Further commas remain in the second part: "EXTENDED(1,2,3)" gives "1" and "2,3".
    if (inner.Find(u',') < 0)
        return false;
    first = inner.BeforeFirst(u',');
    second = inner.AfterFirst(u',');
    return true;
}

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
    return m_database ? m_database->GetInstance() : nullptr;
}

void ObdiiDiagnosticSystem::ParseDiagnosticSession(const PString &text)
{
    // Clearing first means that text without brackets, or with fewer than three parts, leaves
    // nothing from an earlier call.
    m_sessionInit.Empty();
    m_sessionKeepAlive.Empty();
    m_sessionInterval = 0;
    if (!text.StartsWith(u'(') || !text.EndsWith(u')') || text.GetLength() < 2)
        return;
    PString inner = text.Mid(1, text.GetLength() - 2);
    // Spaces are dropped inside the parts too: "(10 03, 3E, 2000)" gives init "1003", keep-alive
    // "3E" and interval 2000, read as decimal.
    inner.Replace(u" ", u"");
    PArrayString parts = ObdiiSplitRefList(inner, u',');
    if (parts.GetCount() > 0)
        m_sessionInit = *parts.GetAt(0);
    if (parts.GetCount() > 1)
        m_sessionKeepAlive = *parts.GetAt(1);
    if (parts.GetCount() > 2)
        m_sessionInterval = parts.GetAt(2)->ToULong(10);
}

bool ObdiiDiagnosticSystem::IsFunctionalTarget() const
{
    return m_targetAddress.CompareNoCase(u"FUNC") == 0;
}

bool ObdiiDiagnosticSystem::IsExtendedTarget() const
{
    // Looks at the prefix alone; ParseExtended decides whether two parts can be read.
    return m_targetAddress.StartsWith(u"EXTENDED");
}

uint32_t ObdiiDiagnosticSystem::GetTargetAddress() const
{
    if (IsFunctionalTarget()) {
        ObdiiInstance *instance = GetInstance();
        ObdiiInterface *interface = instance ? instance->GetInterface() : nullptr;
        if (!interface)
            return 0;
        // Uses the protocol active on the interface, not this system's own protocol name. 0x33 is
        // a single target byte, as in the header 18 DB 33 F1, whereas 11-bit CAN needs the whole
        // identifier 0x7DF.
        switch (ObdiiProtocol::GetFormat(interface->GetActiveProtocol())) {
        case ObdiiProtocol::kFormatJ1850Vpw:
        case ObdiiProtocol::kFormatJ1850Pwm:
        case ObdiiProtocol::kFormatIso9141:
        case ObdiiProtocol::kFormatIso14230:
        case ObdiiProtocol::kFormatCan29Bit:
            return 0x33;
        case ObdiiProtocol::kFormatCan11Bit:
            return 0x7DF;
        default:
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"Unsupported protocol type in "
                            u"ObdiiDiagnosticSystem::GetTargetAddress()\n");
            // The same 0 is returned when there is no interface; only this case leaves a trace
            // line.
            return 0;
        }
    }
    PString first, second;
    if (ParseExtended(m_targetAddress, first, second))
        return ObdiiParseRefNumber(first);
    return ObdiiParseRefNumber(m_targetAddress);
}

uint8_t ObdiiDiagnosticSystem::GetExtendedAddress() const
{
    PString first, second;
    if (!ParseExtended(m_targetAddress, first, second))
        return 0;
    // Keeps the low byte only, so a parsed 0x1F1 becomes 0xF1.
    return static_cast<uint8_t>(ObdiiParseRefNumber(second));
}

uint32_t ObdiiDiagnosticSystem::GetResponseAddress() const
{
    if (m_responseAddress.IsEmpty())
        return 0;
    PString first, second;
    if (ParseExtended(m_responseAddress, first, second))
        return ObdiiParseRefNumber(first);
    return ObdiiParseRefNumber(m_responseAddress);
}

uint32_t ObdiiDiagnosticSystem::GetProtocolList(PArrayUint32 &list) const
{
    // Appends to whatever list already holds; duplicates are removed only when the name is the
    // group.
    return ParseProtocolList(m_protocol.GetData(), list);
}

uint32_t ObdiiDiagnosticSystem::GetProtocolId() const
{
    uint32_t id = 0xFFFFFFFF;
    // The status can be ignored because a failed lookup sets id to 0xFFFFFFFF itself.
    GetProtocolIdFromName(m_protocol.GetData(), id);
    return id;
}

void ObdiiDiagnosticSystem::DumpToTrace() const
{
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ObdiiDiagnosticSystem::DumpToTrace(): SYSTEM_ID: %s SYSTEM_NAME: %s "
                    u"MANUFACTURER_NAME: %s SYSTEM_PRIORITY: %u\n",
                    m_systemId.GetData(), m_systemName.GetData(), m_manufacturerName.GetData(),
                    m_systemPriority);
    // The temporaries from JoinList live until the end of this full expression, so their GetData
    // pointers stay valid during the call.
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"ObdiiDiagnosticSystem::DumpToTrace(): TARGET_ADDRESS: %s "
                    u"RESPONSE_ADDRESS: %s PROTOCOL: %s PARAMETERS: %s DTC_DESCRIPTIONS: %s\n",
                    m_targetAddress.GetData(), m_responseAddress.GetData(), m_protocol.GetData(),
                    JoinList(m_parameters).GetData(), JoinList(m_dtcDescriptions).GetData());
}
