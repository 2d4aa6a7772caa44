#pragma once
// The parameter sets of the aux-input type names, made by the aux-input parameter kinds; the
// core instance registers it as the parameter list's aux maker.
#include "base/text/pstring.h"

class ObdiiInstance;
class ObdiiPidList;

// "Innovate MTS" LM1 1-8, "AEM" 1-2, "TechEdge" 1-5, "PLX" the 36 sensor-map rows, "Zeitronix"
// 1-5 and 11-21, "TempDAQ" channels 1-6 each voltage then temperature, "EEPod" channels 1-4,
// "Proceiver" 1-14 (names compared ignoring case); any other name adds nothing.
void MakeObdiiAuxPids(ObdiiInstance *instance, const PString &auxTypeName, ObdiiPidList &list);
