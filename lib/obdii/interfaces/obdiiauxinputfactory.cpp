/*
 * Creates aux inputs and hands them to an instance. A type name is looked up to a code, the code
 * and port name decide whether a port is needed, the port is opened, and only then is the object
 * built and given away, so a failed open adds nothing to the instance. Unique pointers hold the
 * port and the input until each has its next owner. The Proceiver address is a process-wide
 * setting behind a mutex, read at the time an input is created.
 */
#include "obdii/interfaces/obdiiauxinputfactory.h"

#include <memory>
#include <mutex>

#include "base/ports/pdataport.h"
#include "obdii/interfaces/obdiiauxinputaem.h"
#include "obdii/interfaces/obdiiauxinputlm1.h"
#include "obdii/interfaces/obdiiauxinputplx.h"
#include "obdii/interfaces/obdiiauxinputproceiver.h"
#include "obdii/interfaces/obdiiauxinputtechedge.h"
#include "obdii/interfaces/obdiiauxinputzeitronix.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"

namespace {

struct AuxInputTypeName
{
    const char16_t *name;
    uint32_t code;
};

constexpr AuxInputTypeName kTypeNames[] = {
    {u"Innovate MTS", 1}, {u"AEM", 2},       {u"TechEdge", 3},
    {u"PLX", 4},          {u"Zeitronix", 5}, {u"Proceiver", 6},
};

// The Proceiver module's address and port on the wireless network it opens.
constexpr const char16_t *kDefaultProceiverUrl = u"udp://192.168.4.1:2000";

struct ProceiverSetting
{
    std::mutex lock;
    PString url;
};

ProceiverSetting &GetProceiverSetting()
{
    // Constructed on first use, so it is ready even for a call made during static initialisation
    // elsewhere.
    static ProceiverSetting setting;
    return setting;
}

} // namespace

PString GetObdiiProceiverWifiUrl()
{
    ProceiverSetting &setting = GetProceiverSetting();
    std::lock_guard<std::mutex> guard(setting.lock);
    // The return value is built while the guard is still held, so a concurrent set cannot change
    // the text in mid-copy.
    return setting.url.IsEmpty() ? PString(kDefaultProceiverUrl) : setting.url;
}

void SetObdiiProceiverWifiUrl(const PString &url)
{
    ProceiverSetting &setting = GetProceiverSetting();
    std::lock_guard<std::mutex> guard(setting.lock);
    setting.url = url;
}

uint32_t GetObdiiAuxInputTypeCode(const PString &typeName)
{
    for (const AuxInputTypeName &entry : kTypeNames) {
        if (typeName == entry.name)
            return entry.code;
    }
    return 0;
}

ObdiiStatus NewObdiiAuxInputByTypeName(const PString &portName, const PString &typeName,
                                       ObdiiInstance *instance, bool asImport)
{
    const uint32_t code = GetObdiiAuxInputTypeCode(typeName);
    if (code == 0)
        return kStatusUnknownAuxInputType;
    return CreateObdiiAuxInput(portName, code, instance, asImport);
}

ObdiiStatus CreateObdiiAuxInput(const PString &portName, uint32_t typeCode,
                                ObdiiInstance *instance, bool asImport)
{
    // The switch below sends every code it does not name to the Proceiver, so codes outside 1 to 6
    // must be turned away here.
    if (typeCode < kObdiiAuxInputTypeInnovateMts || typeCode > kObdiiAuxInputTypeProceiver) {
        ObdiiTracePrint(kObdiiTraceInfo, u"CreateObdiiAuxInput(): unknown aux input type %u\n",
                        typeCode);
        return kStatusUnknownAuxInputType;
    }
    const bool wifi = portName.CompareNoCase(u"WIFI") == 0;
    // Two pairings have no port of their own: PLX on "WIFI" and Innovate on "OBDII". "WIFI" with
    // the Proceiver does open one, from the URL setting.
    const bool portless = (typeCode == kObdiiAuxInputTypePlx && wifi) ||
                          (typeCode == kObdiiAuxInputTypeInnovateMts &&
                           portName.CompareNoCase(u"OBDII") == 0);
    std::unique_ptr<PDataPort> port;
    if (!portless) {
        const PString name = typeCode == kObdiiAuxInputTypeProceiver && wifi
                                 ? GetObdiiProceiverWifiUrl()
                                 : portName;
        const bool noAsync = instance && instance->IsAsyncDataPortIoDisabled();
        port.reset(PDataPort::Create(name.c_str(), noAsync ? PDataPort::FlagAsyncDisabled : 0));
        if (!port)
            return kStatusDataPortOpenFailed;
    }

    std::unique_ptr<ObdiiAuxInput> input;
    switch (typeCode) {
    case kObdiiAuxInputTypeInnovateMts: {
        // For "OBDII" the released pointer is null, which the input accepts; the flag then lets
        // its PollObdiiDevice fetch packets through the vehicle interface.
        auto lm1 = std::make_unique<ObdiiAuxInputLM1>(instance, port.release());
        lm1->SetReadThroughObdiiDevice(portless);
        input = std::move(lm1);
        break;
    }
    case kObdiiAuxInputTypeAem:
        input = std::make_unique<ObdiiAuxInputAEM>(instance, port.release());
        break;
    case kObdiiAuxInputTypeTechEdge:
        input = std::make_unique<ObdiiAuxInputTechEdge>(instance, port.release());
        break;
    case kObdiiAuxInputTypePlx:
        if (portless)
            input = std::make_unique<ObdiiAuxInputPLX>(instance);
        else
            input = std::make_unique<ObdiiAuxInputPLX>(instance, port.release());
        break;
    case kObdiiAuxInputTypeZeitronix:
        input = std::make_unique<ObdiiAuxInputZeitronix>(instance, port.release());
        break;
    default:
        input = std::make_unique<ObdiiAuxInputProceiver>(instance, port.release());
        break;
    }
    // With no instance to take it, the input is destroyed on return.
    if (!instance)
        return kStatusUnknownAuxInputType;
    if (asImport)
        instance->SetImportAuxInput(std::move(input));
    else
        instance->AddAuxInput(input.release());
    return kStatusSuccess;
}
