#include "obdii/interfaces/obdiiauxinputfactory.h"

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

} // namespace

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

ObdiiStatus CreateObdiiAuxInput(const PString &portName, uint32_t typeCode, ObdiiInstance *,
                                bool)
{
    // The device kinds are not part of this build: nothing is opened for them.
    ObdiiTracePrint(kObdiiTraceInfo, u"CreateObdiiAuxInput(): no aux input of type %u on %s\n",
                    typeCode, portName.GetData());
    return kStatusUnknownAuxInputType;
}
