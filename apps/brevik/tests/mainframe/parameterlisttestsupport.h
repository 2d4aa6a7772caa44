#pragma once
// The worker's answer to the parameter list request that the PID Config page's English or Metric
// posts, handed to a real main window as the worker's result event: speed, coolant and air flow,
// each with its English and metric units, all in the one unit system.
#include <cstdint>
#include <iterator>
#include <memory>

#include "brevik/app/obdiiresultevents.h"
#include "brevik/mainframe/torvanefrm.h"
#include "pidinfotestsupport.h"
#include "recordingpage.h"

inline void SendSpeedCoolantAirParameterList(TorvaneFrame *frame, int32_t unitSystem)
{
    const PidRow rows[] = {
        {u"SAE.VSS", u"Vehicle speed", u"", u"", 100, 1, u"mph", u"km/h", unitSystem},
        {u"SAE.ECT", u"Coolant temperature", u"", u"", 100, 1, u"\u00b0F", u"\u00b0C", unitSystem},
        {u"SAE.MAF", u"Air flow rate", u"", u"", 100, 1, u"lb/min", u"g/s", unitSystem},
    };
    std::shared_ptr<ObdiiPidInfoRecord[]> records(new ObdiiPidInfoRecord[std::size(rows)]);
    for (size_t i = 0; i < std::size(rows); ++i)
        records[i] = MakePidRecord(rows[i]);
    ObdiiGetParameterListEvent list(records, static_cast<int32_t>(std::size(rows)));
    frame->GetEventHandler()->ProcessEvent(list);
    ProcessEventsAndIdle();
}
