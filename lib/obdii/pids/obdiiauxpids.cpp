/*
 * Fills a list with the parameters of one aux input type, chosen by name. The names are tried in
 * turn, and the match decides which kind is constructed and for which sub-types or channels. Each
 * object is created with new and handed to the list's Add; no pointer is kept here.
 */
#include "obdii/pids/obdiiauxpids.h"

#include "obdii/pids/obdiipidaem.h"
#include "obdii/pids/obdiipidj2534input.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidlm1.h"
#include "obdii/pids/obdiipidplx.h"
#include "obdii/pids/obdiipidproceiver.h"
#include "obdii/pids/obdiipidtechedge.h"
#include "obdii/pids/obdiipidzeitronix.h"

namespace {

// Both ends are included: 11 to 21 adds eleven parameters. The last value must stay below the
// uint32_t maximum, or the loop would never end.
template <typename Kind>
void AddRange(ObdiiInstance *instance, ObdiiPidList &list, uint32_t first, uint32_t last)
{
    for (uint32_t subType = first; subType <= last; ++subType)
        list.Add(new Kind(instance, subType));
}

} // namespace

void MakeObdiiAuxPids(ObdiiInstance *instance, const PString &name, ObdiiPidList &list)
{
    if (name.CompareNoCase(u"Innovate MTS") == 0) {
        AddRange<ObdiiPidLM1>(instance, list, 1, 8);
    } else if (name.CompareNoCase(u"AEM") == 0) {
        AddRange<ObdiiPidAEM>(instance, list, 1, 2);
    } else if (name.CompareNoCase(u"TechEdge") == 0) {
        AddRange<ObdiiPidTechEdge>(instance, list, 1, 5);
    } else if (name.CompareNoCase(u"PLX") == 0) {
        // Sub-types come from the sensor map, so a change in its rows needs no change here.
        for (uint32_t i = 0; i < ObdiiPidPLX::GetSensorMapCount(); ++i)
            list.Add(new ObdiiPidPLX(instance, ObdiiPidPLX::GetSensorMapRow(i).subType, false));
    } else if (name.CompareNoCase(u"Zeitronix") == 0) {
        AddRange<ObdiiPidZeitronix>(instance, list, 1, 5);
        // Sub-types 6 to 10 are skipped, giving sixteen parameters in all.
        AddRange<ObdiiPidZeitronix>(instance, list, 11, 21);
    } else if (name.CompareNoCase(u"TempDAQ") == 0) {
        for (uint32_t channel = 1; channel <= 6; ++channel) {
            list.Add(new ObdiiPidJ2534Input(instance, channel, kObdiiJ2534InputTempDaqVoltage));
            list.Add(
                new ObdiiPidJ2534Input(instance, channel, kObdiiJ2534InputTempDaqTemperature));
        }
    } else if (name.CompareNoCase(u"EEPod") == 0) {
        for (uint32_t channel = 1; channel <= 4; ++channel)
            list.Add(new ObdiiPidJ2534Input(instance, channel, kObdiiJ2534InputEePodVoltage));
    } else if (name.CompareNoCase(u"Proceiver") == 0) {
        AddRange<ObdiiPidProceiver>(instance, list, 1, 14);
    }
}
