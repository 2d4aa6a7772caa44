#pragma once
// Creating an aux input from the type name the application stores ("Innovate MTS", "AEM",
// "TechEdge", "PLX", "Zeitronix", "Proceiver"; compared case-sensitively) and a port name: a
// serial port or URL, or the special names (ignoring case) "OBDII" for the Innovate MTS (read
// through the Innovate vehicle interface) and "WIFI" for the PLX (through a PLX Kiwi adapter) and
// the Proceiver (UDP to the URL below).
#include <cstdint>

#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiInstance;

// The type code of the name (1 to 6), or 0.
uint32_t GetObdiiAuxInputTypeCode(const PString &typeName);
// 800 for an unknown name; otherwise CreateObdiiAuxInput with the name's code.
ObdiiStatus NewObdiiAuxInputByTypeName(const PString &portName, const PString &typeName,
                                       ObdiiInstance *instance, bool asImport);
// The UDP URL of the Proceiver for the port name "WIFI". A setting: the default is the module's
// own address on its wireless network; an empty text restores it.
PString GetObdiiProceiverWifiUrl();
void SetObdiiProceiverWifiUrl(const PString &url);

// Opens the input's port and gives the new input to the instance: as its import input (the
// previous one is deleted) or appended to its aux inputs. 800 for a code without a kind, 100 when
// the port cannot be opened.
ObdiiStatus CreateObdiiAuxInput(const PString &portName, uint32_t typeCode,
                                ObdiiInstance *instance, bool asImport);
