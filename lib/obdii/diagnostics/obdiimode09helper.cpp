#include "obdii/diagnostics/obdiimode09helper.h"

#include "obdii/database/obdiirefschema.h"
#include "obdii/database/obdiivehicleselection.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/diagnostics/obdiivehicleinfomanager.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

// A module that keeps answering must not grow the list without end: eight ECUs sending their
// longest values stay far below this.
constexpr uint32_t kMaxRepliesPerInfoType = 256;

bool IsCanFormat(uint8_t format)
{
    return format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit ||
           format == ObdiiProtocol::kFormatGmSwCan || format == ObdiiProtocol::kFormatCan29BitOther;
}

} // namespace

ObdiiMode09Helper::~ObdiiMode09Helper() = default;

bool ObdiiMode09Helper::IsMode09Disabled(ObdiiInstance *instance)
{
    bool disabled = false;
    instance->GetEnvironment()->GetBool(kObdiiEnvDisableMode09, disabled);
    if (disabled)
        return true;
    ObdiiVehicleSelection *vehicle = instance->GetVehicleSelection();
    return vehicle && vehicle->IsVehicleSelected() &&
           vehicle->HasVehicleVariable(kObdiiRefVarNoMode09W);
}

ObdiiStatus ObdiiMode09Helper::CollectMessages(ObdiiInstance *instance, uint8_t infoType,
                                               ObdiiMessageList &out)
{
    ObdiiVerbosePrint(u"Collecting Mode $09 messages for InfoType $%02X...\n", infoType);
    ObdiiInterface *interface = instance ? instance->GetInterface() : nullptr;
    if (!interface)
        return kStatusCommunicationError;
    if (IsMode09Disabled(instance)) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Mode $09 has been disabled for this vehicle!\n");
        return kStatusInvalidMessageType;
    }
    out.Clear();
    ObdiiMessageJ1979 request(0x09, infoType);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    if (!interface->SendObdiiMessage(request, true))
        return kStatusCommunicationError;
    ObdiiMessage reply;
    while (out.GetCount() < kMaxRepliesPerInfoType &&
           interface->ReceiveResponseToRequest(request, reply, -1))
        out.Add(reply);
    return out.IsEmpty() ? kStatusNoResponse : kStatusSuccess;
}

PArrayUint32 ObdiiMode09Helper::GetEcuAddresses(const ObdiiMessageList &messages)
{
    PArrayUint32 addresses;
    for (uint32_t i = 0; i < messages.GetCount(); ++i) {
        uint32_t ecu = messages.GetAt(i).GetEcuAddress();
        bool known = false;
        for (uint32_t j = 0; j < addresses.GetCount() && !known; ++j)
            known = addresses[j] == ecu;
        if (!known)
            addresses.Add(ecu);
    }
    return addresses;
}

bool ObdiiMode09Helper::GetEcuMessage(const ObdiiMessageList &messages, uint32_t ecu, uint32_t n,
                                      ObdiiMessage &out)
{
    for (uint32_t i = 0; i < messages.GetCount(); ++i) {
        ObdiiMessage message = messages.GetAt(i);
        if (message.GetEcuAddress() != ecu)
            continue;
        if (n == 0) {
            out = message;
            return true;
        }
        --n;
    }
    return false;
}

ObdiiStatus ObdiiMode09Helper::ReadInfoType(ObdiiVehicleInfoManager *manager,
                                            ObdiiDiagnosticSystem *system, uint32_t key,
                                            uint8_t infoType, uint32_t valueLength, bool asText,
                                            const PString &name)
{
    ObdiiInstance *instance = system ? system->GetInstance() : nullptr;
    if (!manager)
        return kStatusCommunicationError;
    if (valueLength == 0)
        return kStatusModuleInfoValueNotFound;
    ObdiiMessageList messages;
    ObdiiStatus status = CollectMessages(instance, infoType, messages);
    if (status != kStatusSuccess) {
        ObdiiVerbosePrint(u"Failed to collect Mode $09 messages for InfoType $%02X!\n", infoType);
        return status;
    }
    bool can = IsCanFormat(ObdiiProtocol::GetFormat(instance->GetInterface()->GetActiveProtocol()));
    uint32_t stored = 0;
    PArrayUint32 ecus = GetEcuAddresses(messages);
    for (uint32_t e = 0; e < ecus.GetCount(); ++e) {
        uint32_t ecu = ecus[e];
        ObdiiVerbosePrint(u"Parsing Mode $09 messages from ECU $%02X...\n", ecu);
        PString text;
        uint32_t count = 0;
        ObdiiMessage reply;
        for (uint32_t n = 0; GetEcuMessage(messages, ecu, n, reply); ++n) {
            uint32_t last = reply.GetDataByteCount();
            if (!can && last > 7)
                last = 7;
            for (uint32_t i = 3; i < last; ++i) {
                uint8_t byte = reply.GetDataByte(i);
                if (!asText)
                    text.Append(PString::Format(u"%02X", byte));
                else if (IsPrintable(byte))
                    text.Append(static_cast<char16_t>(byte));
                if (++count < valueLength)
                    continue;
                ObdiiVerbosePrint(u"Found full InfoType value for InfoType $%02X! ECU = $%02X "
                                  u"Value = %s\n",
                                  infoType, ecu, text.GetData());
                if (!text.IsEmpty()) {
                    manager->RecordEcuData(system, ecu, key, name, text);
                    ++stored;
                }
                text.Empty();
                count = 0;
            }
        }
    }
    return stored ? kStatusSuccess : kStatusModuleInfoValueNotFound;
}
